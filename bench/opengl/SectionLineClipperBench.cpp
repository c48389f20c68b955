// Section lines of 10^4 members of 12 to 500 triangles that straddle 1 and 6
// dynamic clipping planes, each drawn once into a section-line clipper that
// fills a clipper dataset of a region layer, as the collection of a frame
// does; beside a bare single-precision classify-and-clip loop that makes the
// same segments into standard vectors. The library runs once on the C
// allocator, as the baseline does, and once on the reference host's tracked
// memory.
#include "IRyGeometryClipperSink.h"
#include "bench/opengl/BenchRatio.h"
#include "bench/opengl/MallocHost.h"
#include "bench/support/QuietHost.h"
#include "opengl/CRyClipperDataset.h"
#include "opengl/CRyRenderingInterfaceStd3dClipper.h"
#include "opengl/DrawRequestRegionLayer.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

const int kMembers = 10000;
// At 10^6 neighbouring floats are 0.0625 apart, too coarse for the 0.3 offsets of the planes.
// Planes and origins are therefore held in double, and the bare loop narrows to float only after
// moving to the member's origin.
const double kSite = 1.0e6;

qvethost::ReferenceHost& host() { return qvetbench::quietHost(); }

// A member as a compiled mesh: a prism 10 long and 1 x 1 across, split into
// sections along x; 8 triangles per section and 4 for the two ends.
struct MemberMesh {
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<float, 3>> normals;
    std::vector<std::array<std::uint16_t, 2>> corners;
    std::vector<std::uint16_t> indices;

    // sections must be at least 1. Each triangle gets three corners of its own, so 62 sections
    // make 500 triangles and 1500 corners. The 16-bit corner numbers suffice up to 2730 sections:
    // 24 * 2730 + 12 = 65532.
    explicit MemberMesh(int sections)
    {
        normals = {{0, -1, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}};
        const float ring[4][2] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
        for (int s = 0; s <= sections; ++s) {
            const float x = 10.0f * static_cast<float>(s) / static_cast<float>(sections);
            for (const auto& r : ring) {
                vertices.push_back({x, r[0], r[1]});
            }
        }
        auto corner = [&](int vertex, int normal) {
            corners.push_back({static_cast<std::uint16_t>(vertex), static_cast<std::uint16_t>(normal)});
            return static_cast<std::uint16_t>(corners.size() - 1);
        };
        // a and b are neighbours on one ring, c and d the same two on the next. The modulo joins
        // side 3 back to the first ring corner: in section 0 it has a = 3, b = 0, c = 7, d = 4.
        // The winding is counter-clockwise seen from outside, in agreement with normals[side].
        for (int s = 0; s < sections; ++s) {
            for (int side = 0; side < 4; ++side) {
                const int a = 4 * s + side;
                const int b = 4 * s + (side + 1) % 4;
                const int c = a + 4;
                const int d = b + 4;
                indices.insert(indices.end(), {corner(a, side), corner(c, side), corner(d, side)});
                indices.insert(indices.end(), {corner(a, side), corner(d, side), corner(b, side)});
            }
        }
        const int last = 4 * sections;
        // The ends list the same ring corners in opposite order, so that one faces -x and the
        // other +x, as normals 4 and 5 do.
        indices.insert(indices.end(), {corner(0, 4), corner(1, 4), corner(2, 4)});
        indices.insert(indices.end(), {corner(0, 4), corner(2, 4), corner(3, 4)});
        indices.insert(indices.end(), {corner(last, 5), corner(last + 2, 5), corner(last + 1, 5)});
        indices.insert(indices.end(), {corner(last, 5), corner(last + 3, 5), corner(last + 2, 5)});
    }

    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

struct Scene {
    std::vector<MemberMesh> meshes;       // 1 to 62 sections: 12 to 500 triangles
    std::vector<std::array<double, 3>> origins;

    Scene()
    {
        for (int sections = 1; sections <= 62; ++sections) {
            meshes.emplace_back(sections);
        }
        for (int i = 0; i < kMembers; ++i) {
            // A hundred members to a row, 20 apart along x, with rows 5 apart along y: member 205
            // is moved by 100 and 10. Members are 10 long and 1 wide, so none overlap.
            origins.push_back({kSite + 20.0 * (i % 100), kSite + 5.0 * (i / 100), 3.0});
        }
    }

    const MemberMesh& meshOf(int member) const { return meshes[static_cast<std::size_t>(member) % meshes.size()]; }
};

const Scene& scene()
{
    static const Scene made;
    return made;
}

// Planes of one member in world coordinates, all straddling it.
std::vector<CRyVector4d> memberPlanes(const std::array<double, 3>& o, int count)
{
    const std::vector<CRyVector4d> all = {
        {1, 0, 0, -(o[0] + 5.0)},     {-1, 0, 0, o[0] + 8.0},  {0, 1, 0, -(o[1] - 0.3)},
        {0, -1, 0, o[1] + 0.3},       {0, 0, 1, -(o[2] - 0.3)}, {-1, -1, -1, o[0] + o[1] + o[2] + 7.0},
    };
    return std::vector<CRyVector4d>(all.begin(), all.begin() + count);
}

// The plain host is a function static, so the pointer handed out stays valid for all later runs.
IRyCRT* hostServices(bool tracked)
{
    static qvetbench::MallocHost plain(host().services());
    return tracked ? host().services() : static_cast<IRyCRT*>(&plain);
}

std::size_t clipWithTheSectionLineClipper(IRyCRT* crt, int planeCount)
{
    const Scene& members = scene();
    // The layer lives until the return, so its destruction falls inside the timed call.
    DrawRequestRegionLayer layer(crt, 0);
    std::size_t segments = 0;
    const double eye[3] = {kSite - 100.0, kSite - 100.0, 50.0};
    const float direction[3] = {0.7f, 0.7f, -0.1f};
    const float up[3] = {0, 0, 1};
    for (int i = 0; i < kMembers; ++i) {
        CRyClipperDataset* section = layer.createClipperDataset();
        const std::vector<CRyVector4d> planes = memberPlanes(members.origins[static_cast<std::size_t>(i)], planeCount);
        {
            // The clipper has a block of its own, so its destructor has run before the segments
            // are counted. The planes are declared outside the block and outlive it.
            CRyRenderingInterfaceStd3dClipper clipper(crt, 0, section);
            clipper.setProjectionType(1);
            clipper.setCamera(eye, direction, up);
            clipper.setPixelSize(0.0f, 0.001f);
            clipper.setPlanes(planeCount, planes.data());
            const MemberMesh& mesh = members.meshOf(i);
            clipper.setOrigin(members.origins[static_cast<std::size_t>(i)].data());
            clipper.drawMesh(static_cast<int>(mesh.vertices.size()), static_cast<int>(mesh.normals.size()),
                             static_cast<std::uint16_t>(mesh.corners.size()), static_cast<int>(mesh.indices.size()),
                             reinterpret_cast<const float(*)[3]>(mesh.vertices.data()),
                             reinterpret_cast<const float(*)[3]>(mesh.normals.data()),
                             reinterpret_cast<const std::uint16_t(*)[2]>(mesh.corners.data()), mesh.indices.data());
        }
        segments += section->segmentCount();
    }
    return segments;
}

// The bare loop: the same classification and cut, without the drawing
// contract, the sink interface or host memory.
using Segment = std::array<float, 6>;

// Clips a segment against the k planes left and stores what remains. The test is strict, so an end
// exactly on a plane counts as outside. Two outer ends drop the segment, two inner ends move on to
// the next plane, and a mixed pair is cut and its inner part handed to the remaining planes by
// recursion.
void bareSegment(int k, const float (*planes)[4], const float* p, const float* q, std::vector<Segment>& out)
{
    for (; k > 0; --k, ++planes) {
        const float* plane = *planes;
        const float sp = plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2];
        const float sq = plane[0] * q[0] + plane[1] * q[1] + plane[2] * q[2];
        const bool pIn = sp > -plane[3];
        const bool qIn = sq > -plane[3];
        if (!pIn && !qIn) {
            return;
        }
        if (pIn != qIn) {
            float x[3];
            if (pIn) {
                // The kept end is passed first, here and in bareTriangle, so an edge shared by two
                // triangles is cut with the same operands and gives the same point.
                intersectPlaneEdge(p, q, x, sp, sq, plane[3]);
                bareSegment(k - 1, planes + 1, p, x, out);
            } else {
                intersectPlaneEdge(q, p, x, sq, sp, plane[3]);
                bareSegment(k - 1, planes + 1, x, q, out);
            }
            return;
        }
    }
    out.push_back({p[0], p[1], p[2], q[0], q[1], q[2]});
}

// Cuts a triangle with the first plane, hands the cut line to bareSegment for the later planes,
// and recurses with the kept part. Earlier planes need no second test, because the triangle has
// already been cut by them. What is left after the last plane is dropped: only cut lines are
// output.
void bareTriangle(int k, const float (*planes)[4], const float* a, const float* b, const float* c,
                  std::vector<Segment>& out)
{
    if (k <= 0) {
        return;
    }
    const float* plane = *planes;
    const float sa = plane[0] * a[0] + plane[1] * a[1] + plane[2] * a[2];
    const float sb = plane[0] * b[0] + plane[1] * b[1] + plane[2] * b[2];
    const float sc = plane[0] * c[0] + plane[1] * c[1] + plane[2] * c[2];
    // One bit per kept vertex: a and c inside with b outside give 1 | 4 = 5. For the plane x > 5
    // the middle ring of a two-section member lies at x = 5 and counts as outside, so only the
    // second section is cut.
    const int code = (sa > -plane[3] ? 1 : 0) | (sb > -plane[3] ? 2 : 0) | (sc > -plane[3] ? 4 : 0);
    const float d = plane[3];
    const float (*rest)[4] = planes + 1;
    float x[3];
    float y[3];
    switch (code) {
    case 0:
        return;
    case 7:
        bareTriangle(k - 1, rest, a, b, c, out);
        return;
    case 1:
        intersectPlaneEdge(a, b, x, sa, sb, d);
        intersectPlaneEdge(a, c, y, sa, sc, d);
        // In each cut case x is where the outline a, b, c leaves the kept side and y where it
        // comes back, so the segments run the same way round. The smaller triangles keep the
        // winding too.
        bareSegment(k - 1, rest, x, y, out);
        bareTriangle(k - 1, rest, a, x, y, out);
        return;
    case 2:
        intersectPlaneEdge(b, c, x, sb, sc, d);
        intersectPlaneEdge(b, a, y, sb, sa, d);
        bareSegment(k - 1, rest, x, y, out);
        bareTriangle(k - 1, rest, y, b, x, out);
        return;
    case 4:
        intersectPlaneEdge(c, a, x, sc, sa, d);
        intersectPlaneEdge(c, b, y, sc, sb, d);
        bareSegment(k - 1, rest, x, y, out);
        bareTriangle(k - 1, rest, x, y, c, out);
        return;
    case 3:
        intersectPlaneEdge(b, c, x, sb, sc, d);
        intersectPlaneEdge(a, c, y, sa, sc, d);
        bareSegment(k - 1, rest, x, y, out);
        // Two kept vertices leave a quad, split here along the diagonal from b to y. A later plane
        // that crosses both halves makes two segments instead of one, so the choice of diagonal
        // affects the count that is compared with the clipper's.
        bareTriangle(k - 1, rest, y, b, x, out);
        bareTriangle(k - 1, rest, a, b, y, out);
        return;
    case 5:
        intersectPlaneEdge(a, b, x, sa, sb, d);
        intersectPlaneEdge(c, b, y, sc, sb, d);
        bareSegment(k - 1, rest, x, y, out);
        bareTriangle(k - 1, rest, a, x, y, out);
        bareTriangle(k - 1, rest, a, y, c, out);
        return;
    default:
        intersectPlaneEdge(c, a, x, sc, sa, d);
        intersectPlaneEdge(b, a, y, sb, sa, d);
        bareSegment(k - 1, rest, x, y, out);
        bareTriangle(k - 1, rest, x, y, c, out);
        bareTriangle(k - 1, rest, y, b, c, out);
        return;
    }
}

std::size_t clipWithTheBareLoop(int planeCount)
{
    const Scene& members = scene();
    std::vector<std::vector<Segment>> sections(kMembers);
    std::size_t segments = 0;
    for (int i = 0; i < kMembers; ++i) {
        const auto& o = members.origins[static_cast<std::size_t>(i)];
        const std::vector<CRyVector4d> planes = memberPlanes(o, planeCount);
        float relative[6][4];
        for (int p = 0; p < planeCount; ++p) {
            const CRyVector4d& w = planes[static_cast<std::size_t>(p)];
            relative[p][0] = static_cast<float>(w.a);
            relative[p][1] = static_cast<float>(w.b);
            relative[p][2] = static_cast<float>(w.c);
            // Putting origin + p into the plane equation moves the offset to the member: for the
            // first plane -(o[0] + 5) + o[0] = -5. The large terms cancel in double before the
            // result is narrowed.
            relative[p][3] = static_cast<float>(w.d + w.a * o[0] + w.b * o[1] + w.c * o[2]);
        }
        const MemberMesh& mesh = members.meshOf(i);
        std::vector<Segment>& out = sections[static_cast<std::size_t>(i)];
        for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            // An index names a corner, and entry 0 of the corner names the vertex; the normal in
            // entry 1 is not needed for cutting.
            bareTriangle(planeCount, relative, mesh.vertices[mesh.corners[mesh.indices[t]][0]].data(),
                         mesh.vertices[mesh.corners[mesh.indices[t + 1]][0]].data(),
                         mesh.vertices[mesh.corners[mesh.indices[t + 2]][0]].data(), out);
        }
        segments += out.size();
    }
    return segments;
}

void BM_SectionLinesOfStraddlingMembers(benchmark::State& state)
{
    const int planeCount = static_cast<int>(state.range(0));
    IRyCRT* crt = hostServices(state.range(1) != 0);
    scene();
    // An untimed run for the expected count, which also finds the scene already built. Only the
    // number of segments is compared later, not their coordinates.
    const std::size_t expected = clipWithTheBareLoop(planeCount);
    qvetbench::IterationTimes times;
    std::size_t segments = 0;
    for (auto _ : state) {
        times.time([&] { segments = clipWithTheSectionLineClipper(crt, planeCount); });
    }
    if (segments != expected) {
        state.SkipWithError("the clipper and the bare loop made different segments");
        return;
    }
    // The baseline keeps its standard vectors whichever host memory the library was given, so the
    // ratios of the tracked and untracked lines differ by the library's side.
    const double baseline = qvetbench::medianSeconds(5, [&] { benchmark::DoNotOptimize(clipWithTheBareLoop(planeCount)); });
    qvetbench::reportRatio(state, times.median(), baseline);
    state.counters["segments"] = static_cast<double>(segments);
}

} // namespace

// Arguments: plane count; 1 for the reference host's tracked memory, 0 for
// the C allocator.
BENCHMARK(BM_SectionLinesOfStraddlingMembers)
    ->ArgNames({"planes", "tracked"})
    ->Args({1, 0})
    ->Args({6, 0})
    ->Args({1, 1})
    ->Args({6, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
