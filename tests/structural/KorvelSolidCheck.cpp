/*
 * Rebuilds a solid from one recorded draw call and measures it by its triangles. The shape comes
 * from positions and indices alone; the recorded normals are merely stored, for comparison with
 * faceNormal. isClosed checks the indices before using them, whereas the other two measures rely
 * on a valid list, and signedVolume means an enclosed volume only once the solid is closed.
 */
#include "KorvelSolidCheck.h"

#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

// Each recorded vertex holds its normal in the first three numbers and its position in the next
// three.
KorvelSolid KorvelSolid::of(const qvettest::RecordedStd3dCall& call)
{
    KorvelSolid solid;
    for (const auto& v : call.indexedVertices) {
        solid.normals.push_back({v[0], v[1], v[2]});
        solid.positions.push_back({v[3], v[4], v[5]});
    }
    solid.indices = call.indices;
    return solid;
}

double dot3(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double length3(const std::array<double, 3>& a)
{
    return std::sqrt(dot3(a, a));
}

// Sums a · (b × c), six times the signed volume of the tetrahedron from the origin to each
// triangle. For (1,0,0), (0,1,0), (0,0,1) the product is 1, giving 1/6. On a closed solid the
// parts outside cancel, so the origin may lie anywhere.
double KorvelSolid::signedVolume() const
{
    double volume = 0.0;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const auto& a = positions.at(indices[t]);
        const auto& b = positions.at(indices[t + 1]);
        const auto& c = positions.at(indices[t + 2]);
        volume += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                  a[2] * (b[0] * c[1] - b[1] * c[0]);
    }
    return volume / 6.0;
}

// Cross product of the two edges leaving the first corner, scaled to length 1. A triangle without
// area returns the zero vector instead of dividing by zero.
std::array<double, 3> KorvelSolid::faceNormal(std::size_t triangle) const
{
    const auto& a = positions.at(indices[3 * triangle]);
    const auto& b = positions.at(indices[3 * triangle + 1]);
    const auto& c = positions.at(indices[3 * triangle + 2]);
    const std::array<double, 3> u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const std::array<double, 3> v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    std::array<double, 3> n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double len = length3(n);
    if (len > 0.0) {
        for (double& x : n) {
            x /= len;
        }
    }
    return n;
}

::testing::AssertionResult KorvelSolid::isClosed(double weldTolerance) const
{
    // This and the bounds check come first because the loops below index without checks. An empty
    // list passes both and counts as closed.
    if (indices.size() % 3 != 0) {
        return ::testing::AssertionFailure() << indices.size() << " indices are no whole triangles";
    }
    for (std::uint32_t index : indices) {
        if (index >= positions.size()) {
            return ::testing::AssertionFailure() << "index " << index << " of " << positions.size() << " vertices";
        }
    }
    // Welded ids: positions within the tolerance on every axis are one.
    std::vector<int> weld(positions.size(), -1);
    int next = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // A vertex takes the id of the first earlier one in reach, so welding can chain: at
        // tolerance 0.001, x = 0, 0.0008 and 0.0016 all share one id, though the ends are 0.0016
        // apart.
        for (std::size_t j = 0; j < i && weld[i] < 0; ++j) {
            if (std::fabs(positions[i][0] - positions[j][0]) <= weldTolerance &&
                std::fabs(positions[i][1] - positions[j][1]) <= weldTolerance &&
                std::fabs(positions[i][2] - positions[j][2]) <= weldTolerance) {
                weld[i] = weld[j];
            }
        }
        if (weld[i] < 0) {
            weld[i] = next++;
        }
    }
    // Triangles that welding collapses (between coincident rings) cover
    // nothing and are left out.
    std::map<std::pair<int, int>, int> directed;
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        const int w[3] = {weld[indices[t]], weld[indices[t + 1]], weld[indices[t + 2]]};
        if (w[0] == w[1] || w[1] == w[2] || w[2] == w[0]) {
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            ++directed[{w[k], w[(k + 1) % 3]}];
        }
    }
    // A count of 2 in one direction means flipped or doubled triangles, and a missing reverse
    // means a hole.
    for (const auto& [edge, count] : directed) {
        const auto reverse = directed.find({edge.second, edge.first});
        if (count != 1 || reverse == directed.end() || reverse->second != 1) {
            return ::testing::AssertionFailure()
                   << "edge " << edge.first << "-" << edge.second << " used " << count << " times, reversed "
                   << (reverse == directed.end() ? 0 : reverse->second);
        }
    }
    return ::testing::AssertionSuccess();
}
