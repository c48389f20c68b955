/*
 * Builds small meshes with known geometry as input for tests. The solids are assembled from quads
 * and triangles with explicit normals, and addEdgesFromFaces then derives their edge records, so
 * it has to run after the last face is added. It pairs faces by exactly equal corner coordinates,
 * which is why the builders compute each coordinate once and reuse it. The degenerate mesh skips
 * that step and writes its lines by hand.
 */
#include "KorvelTestMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

namespace korveltest {

namespace {

void set3(float destination[3], const Vec3& source)
{
    destination[0] = source[0];
    destination[1] = source[1];
    destination[2] = source[2];
}

Vec3 get3(const float source[3])
{
    return Vec3{source[0], source[1], source[2]};
}

float dot(const Vec3& a, const Vec3& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

} // namespace

// The normal is stored as given, on all three corners, and is not checked against the winding.
void Mesh::addTriangle(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& normal)
{
    objecttriangle_t triangle;
    const Vec3* positions[3] = {&p0, &p1, &p2};
    for (int k = 0; k < 3; ++k) {
        set3(triangle.corner[k].position, *positions[k]);
        set3(triangle.corner[k].normal, normal);
    }
    triangles.push_back(triangle);
}

// The corners must run round the quad in order, since it is split along the diagonal a-c. That
// diagonal lies between two faces with one normal, so addEdgesFromFaces gives it no record.
void Mesh::addQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal)
{
    addTriangle(a, b, c, normal);
    addTriangle(a, c, d, normal);
}

void Mesh::addLine(std::int32_t type, const Vec3& p0, const Vec3& p1, const Vec3& n0, const Vec3& n1)
{
    objectline_t line;
    line.type = type;
    set3(line.p0, p0);
    set3(line.p1, p1);
    set3(line.n0, n0);
    set3(line.n1, n1);
    lines.push_back(line);
}

// Collects the face normals at each undirected edge, then classifies the edge by the cosine
// between them. Records are appended to lines, so a second call would add them all again.
void Mesh::addEdgesFromFaces()
{
    struct Edge {
        Vec3 p0;
        Vec3 p1;
        std::vector<Vec3> normals;
    };
    std::vector<Edge> edges;
    std::map<std::pair<Vec3, Vec3>, std::size_t> byEnds;
    for (const objecttriangle_t& triangle : triangles) {
        // The first corner's normal stands for the whole face, so this works for flat-shaded
        // triangles only.
        const Vec3 normal = get3(triangle.corner[0].normal);
        for (int k = 0; k < 3; ++k) {
            const Vec3 a = get3(triangle.corner[k].position);
            const Vec3 b = get3(triangle.corner[(k + 1) % 3].position);
            // Neighbouring faces run along a shared edge in opposite directions; putting the
            // smaller end first gives both the same key. The comparison is exact, so corners that
            // differ by rounding would not meet.
            const std::pair<Vec3, Vec3> key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
            auto found = byEnds.find(key);
            if (found == byEnds.end()) {
                found = byEnds.emplace(key, edges.size()).first;
                // The edge keeps the direction in which the first face runs along it, and its
                // place in the vector keeps the output in face order rather than map order.
                edges.push_back(Edge{a, b, {}});
            }
            edges[found->second].normals.push_back(normal);
        }
    }
    const float cos30 = std::cos(30.0f * 3.14159265f / 180.0f);
    for (const Edge& edge : edges) {
        // An edge with one face, or with more than two, has no single angle and gets no record.
        if (edge.normals.size() != 2) {
            continue;
        }
        const float cosine = dot(edge.normals[0], edge.normals[1]);
        // A smaller cosine is a larger angle. Cube faces give 0, below cos 30° ≈ 0.866, hence a
        // feature edge; facets 10° apart give 0.985, hence a silhouette edge. Above 0.99999, about
        // a quarter of a degree, the faces count as one plane.
        if (cosine < cos30) {
            addLine(objectline_t::FEATURE_EDGE, edge.p0, edge.p1, edge.normals[0], edge.normals[1]);
        } else if (cosine < 0.99999f) {
            addLine(objectline_t::SILHOUETTE_EDGE, edge.p0, edge.p1, edge.normals[0], edge.normals[1]);
        }
    }
}

std::vector<objectline_t> Mesh::linesOfType(std::int32_t type) const
{
    std::vector<objectline_t> found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [type](const objectline_t& line) { return line.type == type; });
    return found;
}

// The product is taken in 64 bits because 65536 * 40503 exceeds 32-bit int. For i = 2 it is 81006,
// which leaves 15469. Results stay below 65537, so float holds them exactly.
float scatteredCoordinate(int i)
{
    // Multiplying by a number prime to 65537 permutes the residues.
    return static_cast<float>((static_cast<std::uint64_t>(i) * 40503u) % 65537u);
}

// The given corner is the one with the smallest coordinates when edge is positive. Each quad runs
// counter-clockwise seen from outside. Of the 18 distinct triangle edges, the 6 face diagonals
// drop out and 12 records remain.
Mesh cube(float edge, const Vec3& corner)
{
    const float x0 = corner[0], y0 = corner[1], z0 = corner[2];
    const float x1 = x0 + edge, y1 = y0 + edge, z1 = z0 + edge;
    Mesh mesh;
    mesh.addQuad({x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, {0, 0, -1});
    mesh.addQuad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {0, 0, 1});
    mesh.addQuad({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, {0, -1, 0});
    mesh.addQuad({x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {0, 1, 0});
    mesh.addQuad({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {-1, 0, 0});
    mesh.addQuad({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, {1, 0, 0});
    mesh.addEdgesFromFaces();
    return mesh;
}

// Needs at least 3 sides. Neighbouring facets meet at 360/sides degrees, so 8 sides (45°) give
// feature edges along the length and 36 sides (10°) silhouette edges. The total is 4 * sides - 4
// triangles.
Mesh prism(int sides, float radius, float length)
{
    const float pi = 3.14159265f;
    std::vector<float> x(sides), y(sides);
    for (int i = 0; i < sides; ++i) {
        const float angle = 2.0f * pi * static_cast<float>(i) / static_cast<float>(sides);
        x[i] = radius * std::cos(angle);
        y[i] = radius * std::sin(angle);
    }
    Mesh mesh;
    for (int i = 1; i + 1 < sides; ++i) {
        // The lower cap swaps the last two corners so that it faces down while the upper one faces
        // up.
        mesh.addTriangle({x[0], y[0], 0}, {x[i + 1], y[i + 1], 0}, {x[i], y[i], 0}, {0, 0, -1});
        mesh.addTriangle({x[0], y[0], length}, {x[i], y[i], length}, {x[i + 1], y[i + 1], length}, {0, 0, 1});
    }
    for (int i = 0; i < sides; ++i) {
        // Wrapping to index 0 reuses the first corner exactly; computing it from a full turn could
        // round differently and leave the last facet's edge unmatched.
        const int j = (i + 1) % sides;
        const float middle = 2.0f * pi * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides);
        const Vec3 normal{std::cos(middle), std::sin(middle), 0};
        mesh.addQuad({x[i], y[i], 0}, {x[j], y[j], 0}, {x[j], y[j], length}, {x[i], y[i], length}, normal);
    }
    mesh.addEdgesFromFaces();
    return mesh;
}

Mesh lProfileWithHole(float length)
{
    // Outline and hole of the section in the xy-plane.
    const std::vector<std::array<float, 2>> outline = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}};
    const std::vector<std::array<float, 2>> hole = {{2, 0.25f}, {3, 0.25f}, {3, 0.75f}, {2, 0.75f}};
    // The section in convex quads between outline and hole.
    const int O = 0, H = 100;
    // Outline vertices count from 0 and hole vertices from 100, so at() can tell them apart: 102
    // is hole[2], (3, 0.75). Neighbouring quads share whole sides, with no vertex in the middle of
    // one, so every edge finds its partner.
    const int quads[5][4] = {
        {O + 0, O + 1, H + 1, H + 0},
        {O + 1, O + 2, H + 2, H + 1},
        {O + 2, O + 3, H + 3, H + 2},
        {O + 0, H + 0, H + 3, O + 3},
        {O + 0, O + 3, O + 4, O + 5},
    };
    const auto at = [&](int vertex, float z) {
        const std::array<float, 2>& p = vertex >= H ? hole[vertex - H] : outline[vertex];
        return Vec3{p[0], p[1], z};
    };

    Mesh mesh;
    for (const auto& quad : quads) {
        mesh.addQuad(at(quad[0], 0), at(quad[3], 0), at(quad[2], 0), at(quad[1], 0), {0, 0, -1});
        mesh.addQuad(at(quad[0], length), at(quad[1], length), at(quad[2], length), at(quad[3], length), {0, 0, 1});
    }
    // Walls: the outline's face outwards, the hole's into the hole.
    const auto walls = [&](const std::vector<std::array<float, 2>>& ring, int base, float outward) {
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const std::size_t j = (i + 1) % ring.size();
            const float dx = ring[j][0] - ring[i][0];
            const float dy = ring[j][1] - ring[i][1];
            const float span = std::sqrt(dx * dx + dy * dy);
            const Vec3 normal{outward * dy / span, -outward * dx / span, 0};
            const int a = base + static_cast<int>(i);
            const int b = base + static_cast<int>(j);
            mesh.addQuad(at(a, 0), at(b, 0), at(b, length), at(a, length), normal);
        }
    };
    walls(outline, O, 1.0f);
    walls(hole, H, -1.0f);
    mesh.addEdgesFromFaces();
    // Borders no face, so it is added by hand and keeps the default zero normals.
    mesh.addLine(objectline_t::PLAIN_LINE, {0.5f, 0.5f, 0}, {0.5f, 0.5f, length});
    return mesh;
}

// The lines are written out because deriving them would yield none: every triangle has the same
// normal, so no two faces form an angle.
Mesh coincidentAndDegenerate()
{
    Mesh mesh;
    const Vec3 up{0, 0, 1};
    mesh.addTriangle({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, up);
    mesh.addTriangle({0, 0, 0}, {1, 1, 0}, {0, 1, 0}, up);
    mesh.addTriangle({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, up);
    // The offsets are large enough to survive in float near 1, so these corners are close to the
    // originals but do not compare equal.
    mesh.addTriangle({0.000001f, 0, 0}, {1, 1.000001f, 0}, {0, 1, 0.000001f}, up);
    mesh.addTriangle({1, 1, 0}, {1, 1, 0}, {1, 1, 0}, up);
    // Three distinct corners on one line: a test for equal corners would miss it, only the zero
    // area shows it.
    mesh.addTriangle({0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, up);
    mesh.addLine(objectline_t::FEATURE_EDGE, {0, 0, 0}, {1, 0, 0}, up, {0, -1, 0});
    mesh.addLine(objectline_t::FEATURE_EDGE, {0, 0, 0}, {1, 0, 0}, up, {0, -1, 0});
    mesh.addLine(objectline_t::PLAIN_LINE, {0, 1, 0}, {0, 1, 0});
    return mesh;
}

} // namespace korveltest
