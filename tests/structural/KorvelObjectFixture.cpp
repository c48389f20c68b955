/*
 * Connects the tests to a recording host and turns packed blocks back into coordinates that can be
 * compared with the source records. SetUp() must run before an object is made, since it places the
 * host's services and tables in the shared runtime. Tests then create an object, feed it a mesh
 * and compile it. The resolve functions follow the block's indices to points and normals, and
 * sameTriangles() and sameEdges() compare those with the records in order, within the welding
 * distance.
 */
#include "KorvelObjectFixture.h"

#include "core/CRyRuntime.h"
#include "structural/CRyLibExtKorvel.h"

#include <cmath>
#include <sstream>

using korveltest::Vec3;

namespace {

// The welding distance of the point trees, summed over three coordinates.
const float kWeldDistance = 0.00001f;

Vec3 vec(const float v[3])
{
    return Vec3{v[0], v[1], v[2]};
}

// The three differences are added up, not tested one by one: 0.000004 on each axis sums to
// 0.000012 and is rejected. A NaN coordinate never matches, because the comparison is then false.
bool near(const Vec3& a, const float b[3])
{
    return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) < kWeldDistance;
}

// Streams print six significant digits by default, so two points reported as different can look
// the same: 100.00002 appears as 100.
std::string text(const Vec3& v)
{
    std::ostringstream out;
    out << "(" << v[0] << ", " << v[1] << ", " << v[2] << ")";
    return out.str();
}

std::vector<ResolvedEdge> resolveEdgeSection(const compiledobject_t& block, const std::uint16_t* edges,
                                             std::uint32_t count)
{
    std::vector<ResolvedEdge> resolved;
    for (std::uint32_t i = 0; i < count; ++i) {
        // An edge takes four values, two vertex indices followed by two normal indices, so edge 2
        // begins at value 8.
        const std::uint16_t* edge = edges + 4 * i;
        resolved.push_back(ResolvedEdge{vec(block.vertices()[edge[0]]), vec(block.vertices()[edge[1]]),
                                        vec(block.normals()[edge[2]]), vec(block.normals()[edge[3]])});
    }
    return resolved;
}

} // namespace

// The runtime is one instance shared by all tests, so it has to be pointed at the current
// fixture's host before each of them.
void KorvelObjectTest::SetUp()
{
    CRyRuntime::instance().fill(nullptr, host.services(), host.tables());
    getLibraryExtFactoryKorvel()->setRuntime(&CRyRuntime::instance());
}

// Each object gets a new item id, and its origin is chosen before the caller can add records. The
// caller owns the object and can destroy it early to check what is released.
std::unique_ptr<CRyDatasetKorvelObject> KorvelObjectTest::makeObject(const std::array<double, 3>& origin)
{
    std::unique_ptr<CRyDatasetKorvelObject> object(new CRyDatasetKorvelObject(nextItemId++, &origins));
    object->chooseOrigin(origin.data());
    return object;
}

// Stops at the first refused record and leaves those already added in place. Insertion follows the
// mesh order, on which the later comparisons rely. An empty mesh counts as success.
bool feed(CRyDatasetKorvelObject& object, const korveltest::Mesh& mesh)
{
    for (const objecttriangle_t& triangle : mesh.triangles) {
        if (object.addTriangle(triangle) != 0) {
            return false;
        }
    }
    for (const objectline_t& line : mesh.lines) {
        if (object.addLine(line) != 0) {
            return false;
        }
    }
    return true;
}

std::vector<ResolvedTriangle> resolveTriangles(const compiledobject_t& block)
{
    std::vector<ResolvedTriangle> resolved;
    // Written as i + 3 <= count because the count is unsigned: count - 3 would wrap around for an
    // empty block. With 36 indices, i runs from 0 to 33 and gives 12 triangles.
    for (std::uint32_t i = 0; i + 3 <= block.triangleIndexCount; i += 3) {
        ResolvedTriangle triangle;
        for (int k = 0; k < 3; ++k) {
            // Two steps of lookup: the triangle index selects a corner, and the corner holds a
            // vertex index and a normal index.
            const std::uint16_t* corner = block.corners()[block.triangleIndices()[i + k]];
            triangle.position[k] = vec(block.vertices()[corner[0]]);
            triangle.normal[k] = vec(block.normals()[corner[1]]);
        }
        resolved.push_back(triangle);
    }
    return resolved;
}

// Silhouette and feature edges share the same four-value layout, so one helper reads both
// sections.
std::vector<ResolvedEdge> resolveSilhouetteEdges(const compiledobject_t& block)
{
    return resolveEdgeSection(block, block.silhouetteEdges(), block.silhouetteEdgeCount);
}

std::vector<ResolvedEdge> resolveFeatureEdges(const compiledobject_t& block)
{
    return resolveEdgeSection(block, block.featureEdges(), block.featureEdgeCount);
}

std::vector<ResolvedEdge> resolveLines(const compiledobject_t& block)
{
    std::vector<ResolvedEdge> resolved;
    for (std::uint32_t i = 0; i < block.lineCount; ++i) {
        // Plain lines take only two vertex indices and have no normals in the block. The normals
        // are filled with zeros, so sameEdges() matches such a line only if its record has zero
        // normals as well.
        const std::uint16_t* line = block.lines() + 2 * i;
        resolved.push_back(ResolvedEdge{vec(block.vertices()[line[0]]), vec(block.vertices()[line[1]]), {}, {}});
    }
    return resolved;
}

::testing::AssertionResult sameTriangles(const std::vector<objecttriangle_t>& records,
                                         const std::vector<ResolvedTriangle>& resolved)
{
    // Checked first, so that the loop can index both lists and surplus triangles are noticed too.
    if (records.size() != resolved.size()) {
        return ::testing::AssertionFailure() << resolved.size() << " triangles instead of " << records.size();
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            // Corners are compared place by place, so a triangle with the same points in rotated
            // order counts as different.
            if (!near(resolved[i].position[k], records[i].corner[k].position) ||
                !near(resolved[i].normal[k], records[i].corner[k].normal)) {
                return ::testing::AssertionFailure()
                       << "triangle " << i << " corner " << k << " resolves to " << text(resolved[i].position[k])
                       << " " << text(resolved[i].normal[k]) << " instead of "
                       << text(vec(records[i].corner[k].position)) << " " << text(vec(records[i].corner[k].normal));
            }
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameEdges(const std::vector<objectline_t>& records,
                                     const std::vector<ResolvedEdge>& resolved)
{
    if (records.size() != resolved.size()) {
        return ::testing::AssertionFailure() << resolved.size() << " edges instead of " << records.size();
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        const objectline_t& record = records[i];
        const ResolvedEdge& edge = resolved[i];
        // Direction matters: an edge with its ends or its two normals swapped does not match.
        if (!near(edge.p0, record.p0) || !near(edge.p1, record.p1) || !near(edge.n0, record.n0) ||
            !near(edge.n1, record.n1)) {
            return ::testing::AssertionFailure()
                   << "edge " << i << " resolves to " << text(edge.p0) << "-" << text(edge.p1) << " normals "
                   << text(edge.n0) << " " << text(edge.n1) << " instead of " << text(vec(record.p0)) << "-"
                   << text(vec(record.p1)) << " normals " << text(vec(record.n0)) << " " << text(vec(record.n1));
        }
    }
    return ::testing::AssertionSuccess();
}
