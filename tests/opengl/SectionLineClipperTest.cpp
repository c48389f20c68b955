// The section-line clipper: which segments a triangle leaves for a list of
// planes, checked on a small table and on random meshes against a
// reference computed here in double precision, through every surface
// operation of the drawing contract.
#include "DoubleVectors.h"
#include "opengl/CRyRenderingInterfaceStd3dClipper.h"
#include "opengl/IRenderingInterfaceStd3dClipperCB.h"
#include "tests/support/HostTest.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using qvettest::add;
using qvettest::dot;
using qvettest::length;
using qvettest::scale;
using qvettest::sub;
using qvettest::value;
using qvettest::Vec;

// Both ends are in world coordinates. The order of start and end matters to the table test, which
// compares them end for end; compareWithReference accepts either direction.
struct Segment {
    Vec start;
    Vec end;
};

// Keeps the segments in world coordinates, with the origin they came with.
class SegmentSink : public IRenderingInterfaceStd3dClipperCB {
public:
    // The origin applies to segments that arrive after this call; those already stored keep the
    // origin they were computed with. The call count lets a test see that a repeated origin was
    // still forwarded.
    void setOrigin(const double origin[3]) override
    {
        ++origins;
        m_origin = {origin[0], origin[1], origin[2]};
    }

    void addSegment(const float start[3], const float end[3]) override
    {
        // The sum of origin and float offset is done in double. Near 1e6 a float has steps of
        // 0.0625, so a sum in float would swamp the 2e-3 tolerance of the random test.
        segments.push_back({world(start), world(end)});
        relative.push_back({Vec{start[0], start[1], start[2]}, Vec{end[0], end[1], end[2]}});
    }

    int origins = 0;
    std::vector<Segment> segments;
    // The offsets as received, before the origin is added. They share indices with segments only
    // while neither list is cleared by itself; several tests clear segments alone, so don't pair
    // the two lists there.
    std::vector<Segment> relative;

private:
    Vec world(const float p[3]) const { return {m_origin[0] + p[0], m_origin[1] + p[1], m_origin[2] + p[2]}; }

    // Zero until setOrigin is called, which cutTriangle relies on: it never sets an origin and
    // reads the offsets as world coordinates.
    Vec m_origin{0, 0, 0};
};

// The reference: where plane i cuts the triangle, as a parameter interval
// on the segment a-b of the cut, clipped to every other plane. False when
// nothing of the cut is left.
struct Cut {
    // a and b are where the plane crosses the triangle's edges; the part kept by the other planes
    // runs from a + t0 * (b - a) to a + t1 * (b - a), with both parameters within 0..1.
    Vec a;
    Vec b;
    double t0;
    double t1;
};

// Inside means a value above zero. Take the triangle (0,0,0), (2,0,0), (0,2,0) and the plane x >
// 1: the edges cross at a = (1,0,0) and b = (1,1,0). A second plane y > 0.5 gives -0.5 at a and
// 0.5 at b, so t = 0.5 raises t0 and the upper half of the cut remains.
bool referenceCut(const Vec tri[3], const std::vector<CRyVector4d>& planes, std::size_t i, Cut& cut)
{
    const CRyVector4d& plane = planes[i];
    std::vector<Vec> crossings;
    for (int e = 0; e < 3; ++e) {
        const Vec& p = tri[e];
        const Vec& q = tri[(e + 1) % 3];
        const double sp = value(plane, p);
        const double sq = value(plane, q);
        // A corner exactly on the plane counts as outside, as the table test also expects of the
        // clipper. Because one value is positive and the other is not, sp - sq below can't be
        // zero.
        if ((sp > 0) != (sq > 0)) {
            crossings.push_back(add(p, scale(sub(q, p), sp / (sp - sq))));
        }
    }
    // Going round three edges changes side either twice or not at all, so anything but two
    // crossings means the plane doesn't separate the corners.
    if (crossings.size() != 2) {
        return false;
    }
    cut.a = crossings[0];
    cut.b = crossings[1];
    cut.t0 = 0.0;
    cut.t1 = 1.0;
    for (std::size_t j = 0; j < planes.size(); ++j) {
        if (j == i) {
            continue;
        }
        const double sa = value(planes[j], cut.a);
        const double sb = value(planes[j], cut.b);
        // The plane's value varies linearly from a to b, so two ends outside mean the whole cut is
        // outside.
        if (sa <= 0 && sb <= 0) {
            return false;
        }
        if ((sa > 0) != (sb > 0)) {
            const double t = sa / (sa - sb);
            // With a inside, the kept part ends at the crossing, so t1 comes down; with b inside
            // it begins there, so t0 goes up. Taking min and max intersects the limits of several
            // planes whatever their order.
            if (sa > 0) {
                cut.t1 = std::min(cut.t1, t);
            } else {
                cut.t0 = std::max(cut.t0, t);
            }
        }
    }
    // Two planes may keep opposite parts of the cut, which leaves t1 below t0. Equal values are a
    // single point and count as nothing.
    return cut.t1 > cut.t0;
}

// The plane a segment lies on: the one its two ends are closest to.
std::size_t planeOf(const Segment& segment, const std::vector<CRyVector4d>& planes)
{
    std::size_t best = 0;
    double bestDistance = 1e300;
    for (std::size_t i = 0; i < planes.size(); ++i) {
        // The farther end decides. A segment clipped by another plane touches that plane with one
        // end, so judging by the nearer end could credit it to the wrong plane. On a tie the lower
        // index wins.
        const double distance = std::max(std::fabs(value(planes[i], segment.start)),
                                          std::fabs(value(planes[i], segment.end)));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// Checks that the segments of one triangle are, plane by plane, the
// reference cut: every piece on the cut's line, and their union the cut's
// interval without gaps. Answers a description of the first difference.
std::string compareWithReference(const Vec tri[3], const std::vector<CRyVector4d>& planes,
                                 const std::vector<Segment>& segments, double tolerance)
{
    // The sink receives no plane number with a segment, so the pieces are sorted to planes by
    // geometry. The pointers refer into segments, which must not change while they are in use. At
    // least one plane is needed if there are segments.
    std::vector<std::vector<const Segment*>> byPlane(planes.size());
    for (const Segment& segment : segments) {
        byPlane[planeOf(segment, planes)].push_back(&segment);
    }
    for (std::size_t i = 0; i < planes.size(); ++i) {
        Cut cut{};
        const bool expected = referenceCut(tri, planes, i, cut);
        const double cutLength = expected ? length(sub(cut.b, cut.a)) * (cut.t1 - cut.t0) : 0.0;
        // Close to a corner, float rounding decides whether a tiny cut appears at all. Cuts
        // shorter than the tolerance are therefore treated like absent ones, and pieces found
        // there may add up to no more than twice the tolerance.
        if (!expected || cutLength < tolerance) {
            double total = 0.0;
            for (const Segment* piece : byPlane[i]) {
                total += length(sub(piece->end, piece->start));
            }
            if (total > 2 * tolerance) {
                return "plane " + std::to_string(i) + ": pieces of length " + std::to_string(total) +
                       " where the reference has none";
            }
            continue;
        }
        const Vec direction = sub(cut.b, cut.a);
        const double length2 = dot(direction, direction);
        std::vector<std::pair<double, double>> intervals;
        for (const Segment* piece : byPlane[i]) {
            double t[2];
            const Vec ends[2] = {piece->start, piece->end};
            for (int k = 0; k < 2; ++k) {
                // Projects the end onto the cut's line, giving the same parameter that t0 and t1
                // use. For a = (1,0,0) and b = (1,1,0), the end (1,0.5,0) gets 0.5.
                t[k] = dot(sub(ends[k], cut.a), direction) / length2;
                const Vec onLine = add(cut.a, scale(direction, t[k]));
                // The projection alone would hide a sideways offset, so the distance from the
                // projected point to the real end is checked as well.
                if (length(sub(onLine, ends[k])) > tolerance) {
                    return "plane " + std::to_string(i) + ": a piece leaves the cut's line by " +
                           std::to_string(length(sub(onLine, ends[k])));
                }
            }
            // Ordering the two parameters drops the direction of the piece; only its extent along
            // the cut is compared.
            intervals.emplace_back(std::min(t[0], t[1]), std::max(t[0], t[1]));
        }
        if (intervals.empty()) {
            return "plane " + std::to_string(i) + ": no piece for a cut of length " + std::to_string(cutLength);
        }
        // The sweep for gaps below works in one pass only if the pieces come in order of their
        // beginnings.
        std::sort(intervals.begin(), intervals.end());
        const double tTolerance = tolerance / std::sqrt(length2);
        if (std::fabs(intervals.front().first - cut.t0) > tTolerance) {
            return "plane " + std::to_string(i) + ": the pieces begin at " + std::to_string(intervals.front().first) +
                   ", the cut at " + std::to_string(cut.t0);
        }
        // The farthest parameter covered so far. It needs the maximum in the loop because a piece
        // may lie within an earlier one; overlaps are accepted, only gaps are not.
        double reached = intervals.front().second;
        for (std::size_t k = 1; k < intervals.size(); ++k) {
            if (intervals[k].first > reached + tTolerance) {
                return "plane " + std::to_string(i) + ": a gap in the pieces";
            }
            reached = std::max(reached, intervals[k].second);
        }
        if (std::fabs(reached - cut.t1) > tTolerance) {
            return "plane " + std::to_string(i) + ": the pieces end at " + std::to_string(reached) + ", the cut at " +
                   std::to_string(cut.t1);
        }
    }
    // An empty text means agreement; the random test asserts exactly that.
    return "";
}

// The surface operations a dataset may draw a triangle through.
enum class Route { Triangles, TexturedTriangles, IndexedTriangles, Mesh, Triangle2D, TexturedTriangle2D };

// A new route needs an entry here as well as a case in routeName and drawThrough. The order also
// fixes which random numbers each route's mesh gets, so changing it changes the meshes tested.
const Route kRoutes[] = {Route::Triangles, Route::TexturedTriangles, Route::IndexedTriangles,
                         Route::Mesh,      Route::Triangle2D,        Route::TexturedTriangle2D};

const char* routeName(Route route)
{
    switch (route) {
    case Route::Triangles: return "drawTriangles";
    case Route::TexturedTriangles: return "drawTexturedTriangles";
    case Route::IndexedTriangles: return "drawIndexedTriangles";
    case Route::Mesh: return "drawMesh";
    case Route::Triangle2D: return "drawTriangle2D";
    case Route::TexturedTriangle2D: return "drawTexturedTriangle2D";
    }
    return "?";
}

// A mesh relative to its origin: shared vertices and triangles over them.
struct Mesh {
    std::vector<std::array<float, 3>> vertices;
    // 16 bits wide, as drawMesh takes its indices; drawIndexedTriangles gets them widened to 32
    // bits.
    std::vector<std::array<std::uint16_t, 3>> triangles;
};

// A small grid of randomly displaced vertices; for the 2D routes all in the
// plane z = 0, as screen-aligned triangles come out.
Mesh randomMesh(std::mt19937& random, bool flat)
{
    // The grid spacing is 2, so a shift of up to 0.4 at both ends leaves neighbours in a row at
    // least 1.2 apart in x. The sequence from a seed also depends on the standard library, which
    // is free to choose how its distributions use the generator.
    std::uniform_real_distribution<float> jitter(-0.4f, 0.4f);
    std::uniform_real_distribution<float> height(-3.0f, 3.0f);
    // Four by four vertices, from -3 to 3 before the shift, make 9 cells and 18 triangles.
    const int side = 4;
    Mesh mesh;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            mesh.vertices.push_back({2.0f * x - 3.0f + jitter(random), 2.0f * y - 3.0f + jitter(random),
                                     flat ? 0.0f : height(random)});
        }
    }
    for (int y = 0; y + 1 < side; ++y) {
        for (int x = 0; x + 1 < side; ++x) {
            // For x = 1, y = 2 the cell's corners are a = 9, b = 10, c = 13 and d = 14. Its
            // triangles (9, 10, 14) and (9, 14, 13) share the diagonal a-d and run the same way
            // round.
            const std::uint16_t a = static_cast<std::uint16_t>(y * side + x);
            const std::uint16_t b = static_cast<std::uint16_t>(a + 1);
            const std::uint16_t c = static_cast<std::uint16_t>(a + side);
            const std::uint16_t d = static_cast<std::uint16_t>(c + 1);
            mesh.triangles.push_back({a, b, d});
            mesh.triangles.push_back({a, d, c});
        }
    }
    return mesh;
}

// count planes through random points near the mesh, in world coordinates.
std::vector<CRyVector4d> randomPlanes(std::mt19937& random, int count, const Vec& origin)
{
    std::normal_distribution<double> normal(0.0, 1.0);
    std::uniform_real_distribution<double> offset(-2.5, 2.5);
    std::uniform_real_distribution<double> height(-0.5, 0.5);
    std::vector<CRyVector4d> planes;
    for (int i = 0; i < count; ++i) {
        Vec n{normal(random), normal(random), normal(random)};
        // Unit normals make a plane's value a true distance, which planeOf and the tolerances in
        // world units depend on.
        n = scale(n, 1.0 / length(n));
        // The point stays within the extent of the grid and close to z = 0, so that flat meshes
        // are likely to be cut as well as the uneven ones.
        const Vec through = add(origin, Vec{offset(random), offset(random), height(random)});
        // The fourth component is chosen so that the value at the point is zero: dot(n, through) -
        // dot(n, through).
        planes.emplace_back(n[0], n[1], n[2], -dot(n, through));
    }
    return planes;
}

// Draws triangles first..last of the mesh (or all of them) through one
// route, as a dataset would: origin first.
void drawThrough(CRyRenderingInterfaceStd3dClipper& clipper, Route route, const Mesh& mesh, const Vec& origin,
                 std::size_t first, std::size_t last)
{
    clipper.setOrigin(origin.data());
    std::vector<float> flatVertices;
    std::vector<std::array<float, 6>> indexedVertices;
    std::vector<std::array<std::uint16_t, 2>> corners;
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
        const auto& p = mesh.vertices[v];
        // Six floats per vertex: the normal first, then the position. Swapping the halves would
        // make the indexed route cut a mesh of identical points.
        indexedVertices.push_back({0.0f, 0.0f, 1.0f, p[0], p[1], p[2]});
        // Corners pair a vertex with a normal; listed backwards so that a
        // corner's index is not its vertex's.
        corners.push_back({static_cast<std::uint16_t>(mesh.vertices.size() - 1 - v), 0});
    }
    const float normals[1][3] = {{0, 0, 1}};
    // last is included, so a single triangle is passed as t, t. Each triangle gets a draw call of
    // its own, and a longer range shares the one setOrigin above.
    for (std::size_t t = first; t <= last; ++t) {
        const auto& triangle = mesh.triangles[t];
        const auto& a = mesh.vertices[triangle[0]];
        const auto& b = mesh.vertices[triangle[1]];
        const auto& c = mesh.vertices[triangle[2]];
        switch (route) {
        case Route::Triangles: {
            triangle3D_t record;
            for (int k = 0; k < 3; ++k) {
                record.position[0][k] = a[k];
                record.position[1][k] = b[k];
                record.position[2][k] = c[k];
            }
            clipper.drawTriangles(1, &record);
            break;
        }
        case Route::TexturedTriangles: {
            texturedtriangle3D_t record;
            for (int k = 0; k < 3; ++k) {
                record.position[0][k] = a[k];
                record.position[1][k] = b[k];
                record.position[2][k] = c[k];
            }
            clipper.drawTexturedTriangles(1, &record);
            break;
        }
        case Route::IndexedTriangles: {
            const std::uint32_t indices[3] = {triangle[0], triangle[1], triangle[2]};
            // The vertex array is passed whole, and the 3 counts indices rather than triangles.
            clipper.drawIndexedTriangles(static_cast<int>(indexedVertices.size()),
                                         reinterpret_cast<const float(*)[6]>(indexedVertices.data()), 3, indices);
            break;
        }
        case Route::Mesh: {
            // The corner of vertex v is the one listing v.
            std::uint16_t indices[3];
            // Finds the corner for a vertex by search. With 16 vertices, corner 6 lists vertex 9,
            // so vertex 9 becomes index 6. Each vertex is listed exactly once, so indices is
            // always filled.
            for (int k = 0; k < 3; ++k) {
                for (std::size_t corner = 0; corner < corners.size(); ++corner) {
                    if (corners[corner][0] == triangle[k]) {
                        indices[k] = static_cast<std::uint16_t>(corner);
                    }
                }
            }
            clipper.drawMesh(static_cast<int>(mesh.vertices.size()), 1, static_cast<std::uint16_t>(corners.size()), 3,
                             reinterpret_cast<const float(*)[3]>(mesh.vertices.data()), normals,
                             reinterpret_cast<const std::uint16_t(*)[2]>(corners.data()), indices);
            break;
        }
        case Route::Triangle2D: {
            // z is dropped, which is right only for meshes made with flat set; otherwise the
            // reference would be computed for a different triangle.
            const float p0[2] = {a[0], a[1]};
            const float p1[2] = {b[0], b[1]};
            const float p2[2] = {c[0], c[1]};
            // The first argument must not move the result: the reference takes these triangles at
            // z = 0 relative to the origin.
            clipper.drawTriangle2D(1000.0f, p0, p1, p2);
            break;
        }
        case Route::TexturedTriangle2D: {
            const float p0[2] = {a[0], a[1]};
            const float p1[2] = {b[0], b[1]};
            const float p2[2] = {c[0], c[1]};
            // One texture coordinate serves all three corners, since the comparison looks at
            // positions only.
            const float st[2] = {0.5f, 0.5f};
            clipper.drawTexturedTriangle2D(1000.0f, p0, st, p1, st, p2, st);
            break;
        }
        }
    }
}

// A camera under which a 2D point (x, y) is (x, y, 0) relative to the
// origin: right (1, 0, 0), up (0, 1, 0), one world unit per pixel.
void configureScreen(CRyRenderingInterfaceStd3dClipper& clipper)
{
    // Direction cross up gives the right vector: (0,0,-1) x (0,1,0) = (1,0,0). Changing either
    // vector would turn or mirror the 2D triangles away from the reference.
    const double eye[3] = {0, 0, 0};
    const float direction[3] = {0, 0, -1};
    const float up[3] = {0, 1, 0};
    clipper.setCamera(eye, direction, up);
    clipper.setPixelSize(1.0f, 0.0f);
}

} // namespace

class SectionLineClipperTest : public HostTest {
protected:
    void SetUp() override { host.setEcho(false); }
    void TearDown() override
    {
        // The clippers are locals of the test bodies and helpers, so they are already destroyed
        // here and a block still live was not released.
        expectNoLiveBlocks(host);
        HostTest::TearDown();
    }

    // One triangle A, B, C (relative to the origin 0) through drawTriangles.
    std::vector<Segment> cutTriangle(const std::vector<CRyVector4d>& planes, const Vec& a, const Vec& b,
                                     const Vec& c)
    {
        // Declared before the clipper, so it is destroyed after it and the pointer handed over
        // stays valid for the clipper's whole life.
        SegmentSink sink;
        CRyRenderingInterfaceStd3dClipper clipper(host.services(), 0, &sink);
        configureScreen(clipper);
        // A fatal assertion can't be used in a function that returns a value, so a refused plane
        // list is recorded and the helper carries on.
        EXPECT_TRUE(clipper.setPlanes(static_cast<int>(planes.size()), planes.data()));
        triangle3D_t record;
        const Vec corners[3] = {a, b, c};
        for (int v = 0; v < 3; ++v) {
            for (int k = 0; k < 3; ++k) {
                record.position[v][k] = static_cast<float>(corners[v][k]);
            }
        }
        clipper.drawTriangles(1, &record);
        return sink.segments;
    }
};

// This test fixes the order and direction of the segments, which the random test ignores. Seen
// from +z, with A, B, C counter-clockwise, the plane's inner side lies to the left of each
// expected segment.
TEST_F(SectionLineClipperTest, SegmentsOfOneTriangleByPlaneCase)
{
    const Vec a{0, 0, 0};
    const Vec b{2, 0, 0};
    const Vec c{0, 2, 0};
    struct Case {
        const char* what;
        // Each plane keeps the points where x, y and z times the first three numbers plus the
        // fourth is above zero: {1, 0, 0, -1} keeps x > 1.
        std::vector<CRyVector4d> planes;
        // Listed in the order of the planes. In the two-plane case, x = 1 is kept from y = 1 down
        // to 0.5; then y = 0.5, which spans x = 0 to 1.5 in the triangle, is kept from 1 on.
        std::vector<Segment> expected;
    };
    const std::vector<Case> cases = {
        {"inside every plane", {{1, 0, 0, 1}, {0, 1, 0, 1}}, {}},
        {"outside the first plane", {{1, 0, 0, -5}, {0, 1, 0, -1}}, {}},
        {"one plane, B inside", {{1, 0, 0, -1}}, {{{1, 1, 0}, {1, 0, 0}}}},
        {"one plane, A and C inside", {{-1, 0, 0, 1}}, {{{1, 0, 0}, {1, 1, 0}}}},
        // The second plane clips the first plane's line, and cuts the part
        // the first plane keeps.
        {"two planes", {{1, 0, 0, -1}, {0, 1, 0, -0.5}}, {{{1, 1, 0}, {1, 0.5, 0}}, {{1, 0.5, 0}, {1.5, 0.5, 0}}}},
        // A and C lie on the plane and count as outside: the cut runs along
        // their edge.
        {"two corners on the plane, B inside", {{1, 0, 0, 0}}, {{{0, 2, 0}, {0, 0, 0}}}},
        {"one corner on the plane, the others outside", {{-1, 0, 0, 0}}, {}},
        {"the line beyond the second plane", {{1, 0, 0, -1}, {0, -1, 0, -3}}, {}},
    };
    for (const Case& test : cases) {
        const std::vector<Segment> segments = cutTriangle(test.planes, a, b, c);
        // Fatal, because the loop below indexes both lists by the same i.
        ASSERT_EQ(test.expected.size(), segments.size()) << test.what;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(test.expected[i].start[k], segments[i].start[k], 1e-6) << test.what;
                EXPECT_NEAR(test.expected[i].end[k], segments[i].end[k], 1e-6) << test.what;
            }
        }
    }
}

TEST_F(SectionLineClipperTest, LinesPointsAndEdgesLeaveNothing)
{
    SegmentSink sink;
    CRyRenderingInterfaceStd3dClipper clipper(host.services(), 0, &sink);
    const CRyVector4d plane(1, 0, 0, -1);
    ASSERT_TRUE(clipper.setPlanes(1, &plane));
    // Points 0-1 and 2-3 lie on opposite sides of x = 1. The lines between them do cross the
    // plane, so an empty sink shows that line operations emit nothing, not that there was nothing
    // to cut.
    const float points[4][3] = {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {3, 1, 0}};
    const float points2D[2][2] = {{0, 0}, {5, 5}};
    const float normals[2][3] = {{0, 0, 1}, {0, 0, -1}};
    const std::uint16_t edges[6] = {0, 1, 0, 1, 2, 3};
    clipper.drawLines(4, points);
    clipper.drawLines2D(10.0f, 2, points2D);
    clipper.drawPoint(points[1]);
    clipper.drawPoints(4, points);
    clipper.drawSilhouetteEdge(points[0], points[1], normals[0], normals[1], 1.0f);
    clipper.drawEdge(points[0], points[1], normals[0], normals[1], true, 1.0f);
    clipper.drawEdgeList(4, 2, 1, 0, 1, points, normals, edges, true, 1.0f);
    EXPECT_TRUE(sink.segments.empty());

    // And with no planes no triangle leaves anything.
    ASSERT_TRUE(clipper.setPlanes(0, nullptr));
    // The plane x > 1 set before would cut this triangle, so an empty sink also shows that setting
    // zero planes removed it.
    triangle3D_t triangle;
    triangle.position[1][0] = 2.0f;
    triangle.position[2][1] = 2.0f;
    clipper.drawTriangles(1, &triangle);
    EXPECT_TRUE(sink.segments.empty());
}

TEST_F(SectionLineClipperTest, RandomMeshesMatchTheDoubleReferenceThroughEverySurfaceOperation)
{
    const unsigned seeds[] = {1, 7, 42, 1234, 99991};
    // The second origin is far enough out that world positions no longer fit a float with useful
    // precision; offsets have to stay relative to the origin until they are widened.
    const Vec origins[] = {{0, 0, 0}, {1.0e6, -1.0e6, 1.0e6}};
    const double tolerance = 2e-3;
    for (unsigned seed : seeds) {
        // One generator runs through both origins, the plane counts and the routes. To repeat a
        // failure, the seed has to be run from its beginning, not just the failing combination.
        std::mt19937 random(seed);
        for (const Vec& origin : origins) {
            for (int planeCount = 1; planeCount <= 8; ++planeCount) {
                const std::vector<CRyVector4d> planes = randomPlanes(random, planeCount, origin);
                std::size_t cutTriangles = 0;
                for (Route route : kRoutes) {
                    const bool flat = route == Route::Triangle2D || route == Route::TexturedTriangle2D;
                    const Mesh mesh = randomMesh(random, flat);
                    SegmentSink sink;
                    CRyRenderingInterfaceStd3dClipper clipper(host.services(), 0, &sink);
                    configureScreen(clipper);
                    ASSERT_TRUE(clipper.setPlanes(planeCount, planes.data()));
                    std::vector<std::size_t> perTriangle;
                    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
                        // Emptied before each triangle, so the comparison sees only the pieces of
                        // that triangle.
                        sink.segments.clear();
                        drawThrough(clipper, route, mesh, origin, t, t);
                        Vec tri[3];
                        for (int v = 0; v < 3; ++v) {
                            const auto& p = mesh.vertices[mesh.triangles[t][v]];
                            // Widened to double and moved by the origin just as the sink does it,
                            // so both sides of the comparison start from the same corners.
                            tri[v] = {origin[0] + p[0], origin[1] + p[1], origin[2] + p[2]};
                        }
                        const std::string difference = compareWithReference(tri, planes, sink.segments, tolerance);
                        ASSERT_EQ("", difference) << "seed " << seed << ", origin " << origin[0] << ", "
                                                  << planeCount << " planes, " << routeName(route) << ", triangle "
                                                  << t;
                        perTriangle.push_back(sink.segments.size());
                        cutTriangles += sink.segments.empty() ? 0 : 1;
                    }
                    // The whole mesh in one call leaves the same segments.
                    if (route == Route::IndexedTriangles || route == Route::Triangles) {
                        sink.segments.clear();
                        drawThrough(clipper, route, mesh, origin, 0, mesh.triangles.size() - 1);
                        std::size_t expected = 0;
                        // Only the number of segments is compared here; their positions were
                        // checked triangle by triangle above.
                        for (std::size_t n : perTriangle) {
                            expected += n;
                        }
                        EXPECT_EQ(expected, sink.segments.size());
                    }
                }
                // Matching nothing against nothing would pass too, so this makes sure something
                // was cut among the 6 x 18 triangles. It is limited to one plane because further
                // planes may rightly clip away whatever the others cut.
                if (planeCount == 1) {
                    EXPECT_GT(cutTriangles, 0u) << "seed " << seed << ": a plane through the meshes cuts nothing";
                }
            }
        }
    }
}

TEST_F(SectionLineClipperTest, AClosedMeshCutByOnePlaneGivesClosedLoops)
{
    // The box from (-1, -1, -1) to (1, 2, 3) as 12 triangles, far from the
    // world origin.
    const Vec origin{2.5e6, -3.0e5, 40.0};
    const Vec low{-1, -1, -1};
    const Vec high{1, 2, 3};
    // The three bits of i choose the high or low side in x, y and z: corner 5 is (1, -1, 3).
    auto corner = [&](int i) {
        return std::array<float, 3>{static_cast<float>((i & 1) ? high[0] : low[0]),
                                    static_cast<float>((i & 2) ? high[1] : low[1]),
                                    static_cast<float>((i & 4) ? high[2] : low[2])};
    };
    // Each face goes round its four corners, neighbours differing in one bit, with the normals
    // pointing into the box.
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    std::vector<triangle3D_t> triangles;
    for (const auto& face : faces) {
        // Splits the face along the diagonal from its first to its third corner. Triangles that
        // meet share identical float corners, which lets their cuts meet at the shared edge.
        const int order[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& o : order) {
            triangle3D_t record;
            for (int v = 0; v < 3; ++v) {
                const auto p = corner(face[o[v]]);
                for (int k = 0; k < 3; ++k) {
                    record.position[v][k] = p[k];
                }
            }
            triangles.push_back(record);
        }
    }
    std::mt19937 random(2024);
    for (int trial = 0; trial < 20; ++trial) {
        const std::vector<CRyVector4d> planes = randomPlanes(random, 1, add(origin, Vec{0, 0.5, 1}));
        SegmentSink sink;
        CRyRenderingInterfaceStd3dClipper clipper(host.services(), 0, &sink);
        configureScreen(clipper);
        ASSERT_TRUE(clipper.setPlanes(1, planes.data()));
        clipper.setOrigin(origin.data());
        clipper.drawTriangles(static_cast<int>(triangles.size()), triangles.data());
        // Every end meets exactly one end of another segment.
        std::vector<Vec> ends;
        for (const Segment& segment : sink.segments) {
            ends.push_back(segment.start);
            ends.push_back(segment.end);
        }
        for (std::size_t i = 0; i < ends.size(); ++i) {
            int meeting = 0;
            for (std::size_t j = 0; j < ends.size(); ++j) {
                // Ends 2k and 2k + 1 belong to one segment, so equal halves skip the end itself
                // and its partner: ends 4 and 5 both give 2.
                if (j / 2 != i / 2 && length(sub(ends[i], ends[j])) < 1e-4) {
                    ++meeting;
                }
            }
            // No meeting end would leave the loop open, and more than one would make it branch.
            EXPECT_EQ(1, meeting) << "trial " << trial << ", end " << i;
            EXPECT_NEAR(0.0, value(planes[0], ends[i]), 1e-4);
        }
    }
}

TEST_F(SectionLineClipperTest, TheOriginIsAlwaysPassedOnAndThePlanesFollowIt)
{
    SegmentSink sink;
    CRyRenderingInterfaceStd3dClipper clipper(host.services(), 0, &sink);
    configureScreen(clipper);
    // x > 1000001 in world coordinates.
    const CRyVector4d plane(1, 0, 0, -1000001.0);
    ASSERT_TRUE(clipper.setPlanes(1, &plane));
    const double origin[3] = {1000000.0, 5.0, 0.0};
    // Only two coordinates are set; the cut expected below relies on the record starting with its
    // positions at zero.
    triangle3D_t triangle;
    triangle.position[1][0] = 2.0f;
    triangle.position[2][1] = 2.0f;
    // The second round repeats the same origin. It must reach the sink again, so skipping
    // unchanged origins would fail the count.
    for (int round = 0; round < 2; ++round) {
        clipper.setOrigin(origin);
        EXPECT_EQ(round + 1, sink.origins);
        clipper.drawTriangles(1, &triangle);
    }
    ASSERT_EQ(2u, sink.relative.size());
    for (const Segment& segment : sink.relative) {
        // Relative to the origin the cut lies at x = 1.
        EXPECT_FLOAT_EQ(1.0f, static_cast<float>(segment.start[0]));
        EXPECT_FLOAT_EQ(1.0f, static_cast<float>(segment.end[0]));
    }
    // Index 1 is the segment of the second round. Its relative end is (1, 0, 0), so y in the world
    // is just the origin's 5; the start would give 6.
    EXPECT_DOUBLE_EQ(1000001.0, sink.segments[1].start[0]);
    EXPECT_DOUBLE_EQ(5.0, sink.segments[1].end[1]);
}

TEST_F(SectionLineClipperTest, DetailMeasuresTheSegmentsPlainSizeAndNeverDividesByZero)
{
    SegmentSink sink;
    const double eye[3] = {0, 0, 10};
    const float direction[3] = {0, 0, -1};
    const float up[3] = {0, 1, 0};
    struct Case {
        const char* what;
        int projection;
        float constant;
        float perDepth;
        std::array<float, 3> p0;
        std::array<float, 3> p1;
        float size;
        // The size divided by the size of a pixel. Orthographic takes the constant: 2 / 0.5 = 4.
        // Perspective takes perDepth times the distance from the eye to the nearest point of the
        // segment: 1 / (0.01 * 10) = 10. The distance counts as at least 0.001, and a pixel of no
        // size gives 10000 whatever the size passed.
        float expected;
    };
    const Case cases[] = {
        {"orthographic", 2, 0.5f, 0.0f, {0, 0, 0}, {1, 0, 0}, 2.0f, 4.0f},
        {"orthographic, pixels of no size", 2, 0.0f, 0.0f, {0, 0, 0}, {1, 0, 0}, 2.0f, 10000.0f},
        // The segment's nearest point to the eye is its middle, 10 away.
        {"perspective, through the segment", 1, 0.0f, 0.01f, {-5, 0, 0}, {5, 0, 0}, 1.0f, 10.0f},
        // Eye behind p0 along the segment: measured from p0, sqrt(101) away.
        {"perspective, eye before p0", 1, 0.0f, 0.01f, {1, 0, 0}, {5, 0, 0}, 1.0f,
         static_cast<float>(1.0 / (0.01 * std::sqrt(101.0)))},
        // Beyond p1: measured from p1.
        {"perspective, eye beyond p1", 1, 0.0f, 0.01f, {-5, 0, 0}, {-1, 0, 0}, 1.0f,
         static_cast<float>(1.0 / (0.01 * std::sqrt(101.0)))},
        {"perspective, a zero-length segment", 1, 0.0f, 0.01f, {3, 4, 10}, {3, 4, 10}, 1.0f, 20.0f},
        {"perspective, at the eye", 1, 0.0f, 0.01f, {0, 0, 10}, {0, 0, 10}, 1.0f, 1.0f / (0.01f * 0.001f)},
        {"perspective, pixels of no size", 1, 1.0f, 0.0f, {0, 0, 0}, {1, 0, 0}, 1.0f, 10000.0f},
        {"another projection", 3, 1.0f, 1.0f, {0, 0, 0}, {1, 0, 0}, 1.0f, 10000.0f},
    };
    for (const Case& test : cases) {
        // A fresh clipper for each case keeps the settings of one from reaching the next.
        CRyRenderingInterfaceStd3dClipper clipper(host.services(), 0, &sink);
        clipper.setCamera(eye, direction, up);
        clipper.setProjectionType(test.projection);
        clipper.setPixelSize(test.constant, test.perDepth);
        clipper.setDetailThreshold(0.75);
        // Neither result is ever expected to be -1, so an output left unwritten fails the checks.
        float scale = -1.0f;
        float threshold = -1.0f;
        clipper.measureDetail(test.p0.data(), test.p1.data(), test.size, &scale, &threshold);
        // The tolerance grows with the value, from 4e-5 for 4 to about 1 for 100000. The threshold
        // can be compared exactly because 0.75 has an exact float.
        EXPECT_NEAR(test.expected, scale, test.expected * 1e-5f) << test.what;
        EXPECT_EQ(0.75f, threshold) << test.what;
    }
}

TEST_F(SectionLineClipperTest, BadPlanesAndBadIndicesAreReportedAndSkipped)
{
    SegmentSink sink;
    CRyRenderingInterfaceStd3dClipper clipper(host.services(), 0, &sink);
    configureScreen(clipper);
    std::vector<CRyVector4d> planes;
    for (int i = 0; i < 10; ++i) {
        planes.emplace_back(1, 0, 0, -0.1 * (i + 1));
    }
    host.clearErrors();
    // Ten planes are accepted with one report, and eight are held. That is a success, unlike the
    // refusals below, which return false.
    ASSERT_TRUE(clipper.setPlanes(10, planes.data()));
    EXPECT_EQ(1u, host.errors().size());
    EXPECT_EQ(8, clipper.planeCount());

    // Refused arrays and bad input keep the planes held.
    host.failAllocation(1);
    EXPECT_FALSE(clipper.setPlanes(2, planes.data()));
    EXPECT_EQ(8, clipper.planeCount());
    EXPECT_FALSE(clipper.setPlanes(-1, planes.data()));
    EXPECT_FALSE(clipper.setPlanes(3, nullptr));
    EXPECT_EQ(8, clipper.planeCount());

    const CRyVector4d one(1, 0, 0, -1);
    ASSERT_TRUE(clipper.setPlanes(1, &one));
    const float vertices[3][6] = {{0, 0, 1, 0, 0, 0}, {0, 0, 1, 2, 0, 0}, {0, 0, 1, 0, 2, 0}};
    // The middle triangle names a vertex beyond the array.
    const std::uint32_t indices[9] = {0, 1, 2, 0, 3, 2, 2, 1, 0};
    host.clearErrors();
    clipper.drawIndexedTriangles(3, vertices, 9, indices);
    EXPECT_EQ(2u, sink.segments.size());
    EXPECT_EQ(1u, host.errors().size());

    sink.segments.clear();
    const float positions[3][3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    const float normals[1][3] = {{0, 0, 1}};
    // Corner 3 pairs vertex 7, beyond the vertices; corner 4 is beyond the
    // corners.
    const std::uint16_t corners[4][2] = {{0, 0}, {1, 0}, {2, 0}, {7, 0}};
    // Only (0, 1, 2) is drawable, so one segment is expected: skipping a bad triangle must not
    // stop the call or lose its neighbours.
    const std::uint16_t meshIndices[9] = {0, 1, 2, 0, 3, 2, 4, 1, 2};
    clipper.drawMesh(3, 1, 4, 9, positions, normals, corners, meshIndices);
    EXPECT_EQ(1u, sink.segments.size());

    // Negative counts and missing arrays draw nothing and are reported.
    sink.segments.clear();
    // Cleared after the mesh call, so the count below covers just the four calls that follow, one
    // report for each. The first has both a negative count and no array, yet is reported once.
    host.clearErrors();
    clipper.drawTriangles(-1, nullptr);
    clipper.drawTriangles(2, nullptr);
    clipper.drawIndexedTriangles(-3, vertices, 3, indices);
    clipper.drawMesh(3, 1, 3, 3, nullptr, normals, corners, meshIndices);
    EXPECT_TRUE(sink.segments.empty());
    EXPECT_EQ(4u, host.errors().size());
}
