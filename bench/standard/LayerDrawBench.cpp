// What the pipe and object-library datasets cost to draw, through a drawing
// interface that keeps nothing, each beside the least a drawing of the same
// geometry must do: writing the records from precomputed geometry.
// BM_*VsBaseline runs both in one process and prints their ratio.

#include "CRyVector3f.h"
#include "IRyRenderingInterfaceStd3d.h"
#include "host/ReferenceHost.h"
#include "standard/layers/CRyObjectTemplate.h"
#include "standard/layers/PipeDataset.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Takes every call and reads one value of it, so that nothing handed over
// can be optimised away; measureDetail answers a size that gives pipes
// their full 20 sides.
class NullStd3d : public IRyRenderingInterfaceStd3d {
public:
    // Every draw path adds into this one value, and each benchmark hands it to DoNotOptimize after
    // its loop, so the drawing stays observable. It runs on across iterations and its value means
    // nothing.
    float sum = 0.0f;

    void setOrigin(const double origin[3]) override { sum += static_cast<float>(origin[0]); }
    void measureDetail(const float*, const float*, float, float* scale, float* threshold) override
    {
        *scale = 100.0f;
        *threshold = 1.0f;
    }
    // Reads the last point without a check, so pointCount must be at least 1.
    void drawLines(int pointCount, const float points[][3]) override { sum += points[pointCount - 1][0]; }
    void drawLines2D(float, int, const float[][2]) override {}
    void drawTriangle2D(float, const float*, const float*, const float*) override {}
    void drawTexturedTriangle2D(float, const float*, const float*, const float*, const float*, const float*,
                                const float*) override
    {
    }
    void drawPoint(const float*) override {}
    void drawPoints(int, const float[][3]) override {}
    void drawSilhouetteEdge(const float*, const float*, const float*, const float*, float) override {}
    void drawEdge(const float*, const float*, const float*, const float*, bool, float) override {}
    // Touches one float of the last record, which keeps the sink's own cost per call small and
    // equal for the datasets and the baseline. The count must be at least 1.
    void drawTriangles(int count, const triangle3D_t triangles[]) override
    {
        sum += triangles[count - 1].position[2][2];
    }
    void drawTexturedTriangles(int count, const texturedtriangle3D_t triangles[]) override
    {
        sum += triangles[count - 1].position[2][2];
    }
    void drawIndexedTriangles(int, const float[][6], int, const std::uint32_t[]) override {}
    void drawMesh(int, int, std::uint16_t, int, const float[][3], const float[][3], const std::uint16_t[][2],
                  const std::uint16_t[]) override
    {
    }
    void drawEdgeList(int, int, int, int, int, const float[][3], const float[][3], const std::uint16_t[], bool,
                      float) override
    {
    }
};

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Pipes

const int PIPES = 100000;
// Taken from the dataset, so that the baseline writes as many sides as a pipe drawn in full
// detail. It also sizes arrays, so it has to stay a compile-time constant.
const int SIDES = PipeDataset::MAX_SIDES;

struct PipeInput {
    double start[3];
    double end[3];
    double radius;
};

// Built on the first call and shared from then on: makePipes and precomputeTubes both read it,
// which is what makes the two sides of the ratio draw the same geometry.
const std::vector<PipeInput>& pipeInputs()
{
    static const std::vector<PipeInput> inputs = [] {
        // The fixed seed repeats the same pipes on every run of one build, so results of separate
        // runs can be compared.
        std::mt19937 random(24);
        std::uniform_real_distribution<double> place(-1000.0, 1000.0);
        std::uniform_real_distribution<double> step(-5.0, 5.0);
        std::vector<PipeInput> result(PIPES);
        for (PipeInput& p : result) {
            for (int axis = 0; axis < 3; ++axis) {
                p.start[axis] = place(random);
                p.end[axis] = p.start[axis] + step(random);
            }
            // The step's size lies between 0 and 5, so the radius lies between 0.1 and 0.35: a
            // step of -3 gives 0.1 + 3 * 0.05 = 0.25.
            p.radius = 0.1 + std::fabs(step(random)) * 0.05;
        }
        return result;
    }();
    return inputs;
}

std::vector<PipeDataset> makePipes()
{
    std::vector<PipeDataset> pipes;
    // Room for all pipes at once, so that no dataset is moved while the vector fills.
    pipes.reserve(PIPES);
    int id = 1;
    for (const PipeInput& p : pipeInputs()) {
        pipes.emplace_back(id++, 1, p.start, p.end, p.radius);
    }
    return pipes;
}

// The same tubes with their rings already computed: the records of one pipe
// are written from them into a buffer of 80 and handed over in one call.
struct PrecomputedTube {
    CRyVector3f a;
    CRyVector3f b;
    // Unit vector from a to b; it is the end cap's normal and, negated, the start cap's.
    CRyVector3f axis;
    // Offsets from the centre line, not positions: the same ring is added to a and to b, which
    // gives both ends of the tube.
    CRyVector3f ring[SIDES];
    // normal[k] belongs to the flat side between ring[k] and the next ring entry, not to a corner.
    CRyVector3f normal[SIDES];
};

// All trigonometry and normalising happens here, before any timed loop, so that the baseline pays
// for nothing but writing and handing over records.
std::vector<PrecomputedTube> precomputeTubes()
{
    std::vector<PrecomputedTube> tubes(PIPES);
    for (int i = 0; i < PIPES; ++i) {
        const PipeInput& p = pipeInputs()[i];
        PrecomputedTube& t = tubes[i];
        t.a.setFromDouble(p.start);
        t.b.setFromDouble(p.end);
        t.b.subtract(t.axis, t.a);
        t.axis.normalize();
        CRyVector3f o;
        // Any vector across the pipe will do as the first ring offset. The cross product with x
        // gives one as long as the pipe is not parallel to x, where it would be zero; the random
        // directions are relied on for that.
        CRyVector3f::cross(o, t.axis, CRyVector3f(1.0f, 0.0f, 0.0f));
        o.normalize();
        o.scale(static_cast<float>(p.radius));
        for (int k = 0; k < SIDES; ++k) {
            t.ring[k] = o;
            // Turns the offset by one side's share of a full circle, 18 degrees for 20 sides. Each
            // step starts from the previous offset, so the stored one must be copied before the
            // turn.
            CRyVector3f::rotateAroundAxis(o, t.axis, 6.2831855f / SIDES);
        }
        // A second loop, because a side's normal needs the following ring entry and the last side
        // wraps round to entry 0. Two neighbouring offsets have equal length, so their sum points
        // midway between them, straight out of the flat side.
        for (int k = 0; k < SIDES; ++k) {
            t.ring[k].add(t.normal[k], t.ring[(k + 1) % SIDES]);
            t.normal[k].normalize();
        }
    }
    return tubes;
}

void put(float out[3], const CRyVector3f& p, const CRyVector3f& offset)
{
    out[0] = p.x + offset.x;
    out[1] = p.y + offset.y;
    out[2] = p.z + offset.z;
}

// All three corners get the same normal, so each triangle is flat shaded.
void putNormals(triangle3D_t& t, const CRyVector3f& n)
{
    for (int c = 0; c < 3; ++c) {
        t.normal[c][0] = n.x;
        t.normal[c][1] = n.y;
        t.normal[c][2] = n.z;
    }
}

// Fills exactly 4 * SIDES records, which out must have room for: first two per side, then the
// start cap, then the end cap. With 20 sides these are records 0 to 39, 40 to 59 and 60 to 79.
void writeTube(const PrecomputedTube& t, triangle3D_t* out)
{
    // Relies on a default-constructed vector being zero: the caps' centre corners are a and b
    // themselves, without an offset.
    const CRyVector3f zero;
    CRyVector3f back;
    t.axis.negated(back);
    for (int k = 0; k < SIDES; ++k) {
        // Wraps from the last side to ring entry 0, which closes the tube.
        const int next = (k + 1) % SIDES;
        triangle3D_t* side = out + 2 * k;
        // The side's quad is cut along the diagonal from the next corner at a to this corner at b;
        // both halves contain those two points.
        put(side[0].position[0], t.a, t.ring[k]);
        put(side[0].position[1], t.a, t.ring[next]);
        put(side[0].position[2], t.b, t.ring[k]);
        put(side[1].position[0], t.b, t.ring[k]);
        put(side[1].position[1], t.a, t.ring[next]);
        put(side[1].position[2], t.b, t.ring[next]);
        putNormals(side[0], t.normal[k]);
        putNormals(side[1], t.normal[k]);
        triangle3D_t& start = out[2 * SIDES + k];
        put(start.position[0], t.a, t.ring[k]);
        put(start.position[1], t.a, zero);
        put(start.position[2], t.a, t.ring[next]);
        putNormals(start, back);
        // The centre comes last here but second in the start cap. The two caps face opposite ways,
        // so their corners have to run in opposite turns.
        triangle3D_t& end = out[3 * SIDES + k];
        put(end.position[0], t.b, t.ring[k]);
        put(end.position[1], t.b, t.ring[next]);
        put(end.position[2], t.b, zero);
        putNormals(end, t.axis);
    }
}

void drawPipes(std::vector<PipeDataset>& pipes, NullStd3d& drawing)
{
    for (PipeDataset& pipe : pipes) {
        pipe.draw(&drawing);
    }
}

void writeTubes(const std::vector<PrecomputedTube>& tubes, NullStd3d& drawing)
{
    // One buffer on the stack serves all tubes, so the baseline allocates nothing per pipe or per
    // frame.
    triangle3D_t records[4 * SIDES];
    for (const PrecomputedTube& t : tubes) {
        writeTube(t, records);
        drawing.drawTriangles(4 * SIDES, records);
    }
}

void BM_PipeDraw(benchmark::State& state)
{
    std::vector<PipeDataset> pipes = makePipes();
    NullStd3d drawing;
    for (auto _ : state) {
        drawPipes(pipes, drawing);
    }
    benchmark::DoNotOptimize(drawing.sum);
    // Counts pipes, not frames, so the reported rate is pipes per second.
    state.SetItemsProcessed(state.iterations() * PIPES);
}
BENCHMARK(BM_PipeDraw)->Unit(benchmark::kMillisecond);

void BM_PipeBaselinePrecomputedRings(benchmark::State& state)
{
    const std::vector<PrecomputedTube> tubes = precomputeTubes();
    NullStd3d drawing;
    for (auto _ : state) {
        writeTubes(tubes, drawing);
    }
    benchmark::DoNotOptimize(drawing.sum);
    state.SetItemsProcessed(state.iterations() * PIPES);
}
BENCHMARK(BM_PipeBaselinePrecomputedRings)->Unit(benchmark::kMillisecond);

// Target: ratio <= 2.
void BM_PipeDrawVsBaseline(benchmark::State& state)
{
    std::vector<PipeDataset> pipes = makePipes();
    const std::vector<PrecomputedTube> tubes = precomputeTubes();
    NullStd3d drawing;
    double drawn = 0.0;
    double baseline = 0.0;
    for (auto _ : state) {
        // The middle time stamp ends one measurement and starts the next. Alternating both within
        // each iteration exposes them to the same machine conditions; the time the library itself
        // reports for this benchmark covers the two together.
        const auto t0 = std::chrono::steady_clock::now();
        drawPipes(pipes, drawing);
        const auto t1 = std::chrono::steady_clock::now();
        writeTubes(tubes, drawing);
        const auto t2 = std::chrono::steady_clock::now();
        drawn += seconds(t1 - t0);
        baseline += seconds(t2 - t1);
    }
    benchmark::DoNotOptimize(drawing.sum);
    // A quotient of the summed times, not a mean of per-iteration ratios, so one disturbed
    // iteration weighs only by its length.
    state.counters["ratio"] = drawn / baseline;
}
BENCHMARK(BM_PipeDrawVsBaseline)->Unit(benchmark::kMillisecond);

// Library objects

const int INSTANCES = 10000;
const int GRID = 10; // 10 x 10 quads of a height field: 200 triangles, 121 vertices

// Depends on the grid point alone, so neighbouring quads compute identical heights for a shared
// corner. The values run from 0 to 0.4: point (1, 2) gives 13 % 5 = 3 and so 0.3.
float height(int i, int j)
{
    return 0.1f * static_cast<float>((i * 7 + j * 3) % 5);
}

// Each quad becomes a-b-c and a-c-d, both turning the same way. Corners are written out in full
// for every triangle, 600 in all, and shared ones are exactly equal, so finding the 121 distinct
// vertices is left to the template.
std::vector<std::array<float, 9>> gridTriangles()
{
    std::vector<std::array<float, 9>> triangles;
    for (int i = 0; i < GRID; ++i) {
        for (int j = 0; j < GRID; ++j) {
            const float x0 = static_cast<float>(i);
            const float y0 = static_cast<float>(j);
            const std::array<float, 3> a{x0, y0, height(i, j)};
            const std::array<float, 3> b{x0 + 1, y0, height(i + 1, j)};
            const std::array<float, 3> c{x0 + 1, y0 + 1, height(i + 1, j + 1)};
            const std::array<float, 3> d{x0, y0 + 1, height(i, j + 1)};
            triangles.push_back({a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]});
            triangles.push_back({a[0], a[1], a[2], c[0], c[1], c[2], d[0], d[1], d[2]});
        }
    }
    return triangles;
}

struct Instance {
    // Not of unit length: the baselines normalise it themselves, while the template gets it as it
    // is.
    float axis[3];
    // In degrees, from -180 to 180.
    float angle;
    float scale[3];
};

std::vector<Instance> instances()
{
    std::mt19937 random(25);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> factor(0.5f, 2.0f);
    std::vector<Instance> result(INSTANCES);
    for (Instance& p : result) {
        // Braced initialisers are evaluated left to right, so the order in which the random
        // numbers are drawn is fixed.
        p = {{unit(random), unit(random), unit(random)}, 180.0f * unit(random), {factor(random), factor(random),
                                                                                 factor(random)}};
    }
    return result;
}

// The template's compiled vertices rotated and scaled per instance into one
// buffer, with the rotation built once per instance: what any drawing of
// the instances must do at the least.
void rotateAndScale(const CRyObjectTemplate& shape, const std::vector<Instance>& placed, NullStd3d& drawing)
{
    // Allocated once per frame and overwritten by each instance, so allocation hardly shows in the
    // time per instance.
    std::vector<CRyVector3f> out(static_cast<std::size_t>(shape.vertexCount()));
    for (const Instance& p : placed) {
        CRyVector3f axis(p.axis[0], p.axis[1], p.axis[2]);
        axis.normalize();
        // The stored degrees become radians here: 90 / 360 * 6.2831855 is about 1.5708.
        const CRyVector3f::Rotation rotation = CRyVector3f::Rotation::aroundAxis(axis, p.angle / 360.0f * 6.2831855f);
        for (int i = 0; i < shape.vertexCount(); ++i) {
            CRyVector3f v(shape.vertex(i)[0], shape.vertex(i)[1], shape.vertex(i)[2]);
            rotation.apply(v);
            // Scaling comes after the rotation and along the fixed axes. The three factors differ,
            // so swapping the two steps would give another shape.
            out[i].set(v.x * p.scale[0], v.y * p.scale[1], v.z * p.scale[2]);
        }
        drawing.sum += out.back().z;
    }
}

// The same over every triangle's three corners, as a loop over the
// template's triangles without shared vertices would turn them.
void rotateAndScaleCorners(const CRyObjectTemplate& shape, const std::vector<Instance>& placed, NullStd3d& drawing)
{
    const auto& triangles = shape.triangles();
    // Three slots per triangle, 600 for the grid; corner k of triangle t goes to slot 3 * t + k.
    std::vector<CRyVector3f> out(static_cast<std::size_t>(3 * triangles.count()));
    for (const Instance& p : placed) {
        CRyVector3f axis(p.axis[0], p.axis[1], p.axis[2]);
        axis.normalize();
        const CRyVector3f::Rotation rotation = CRyVector3f::Rotation::aroundAxis(axis, p.angle / 360.0f * 6.2831855f);
        for (int t = 0; t < triangles.count(); ++t) {
            for (int k = 0; k < 3; ++k) {
                const float* q = shape.vertex(triangles[t].vertex[k]);
                CRyVector3f v(q[0], q[1], q[2]);
                rotation.apply(v);
                out[3 * t + k].set(v.x * p.scale[0], v.y * p.scale[1], v.z * p.scale[2]);
            }
        }
        drawing.sum += out.back().z;
    }
}

// Axis and angle are passed on raw, so whatever the template does to prepare its rotation counts
// as part of the drawing time.
void drawInstances(CRyObjectTemplate& shape, const std::vector<Instance>& placed, NullStd3d& drawing)
{
    for (const Instance& p : placed) {
        shape.draw(&drawing, p.scale, p.axis, p.angle);
    }
}

// A compiled 200-triangle template on a reference host.
struct TemplateSession {
    // Must stay declared before shape, whose initialiser calls host.services(). Members are
    // destroyed in reverse, so the host also outlives the template.
    qvethost::ReferenceHost host;
    CRyObjectTemplate shape{host.services(), 0};

    TemplateSession()
    {
        const std::vector<std::array<float, 9>> triangles = gridTriangles();
        // The cast relies on std::array<float, 9> being nine floats without padding, so that the
        // vector's storage reads as consecutive rows of nine.
        shape.addTriangles(static_cast<int>(triangles.size()), reinterpret_cast<const float(*)[9]>(triangles.data()));
        // Has to follow the last addTriangles and precede any use of the session, since the
        // baselines read the compiled vertices.
        shape.compile();
    }
};

void BM_ObjectInstancesDraw(benchmark::State& state)
{
    TemplateSession session;
    const std::vector<Instance> placed = instances();
    NullStd3d drawing;
    for (auto _ : state) {
        drawInstances(session.shape, placed, drawing);
    }
    benchmark::DoNotOptimize(drawing.sum);
    state.SetItemsProcessed(state.iterations() * INSTANCES);
    // Reported so that a reader can see how far corners were merged, which is what separates the
    // two baselines.
    state.counters["vertices"] = session.shape.vertexCount();
    state.counters["triangles"] = session.shape.triangles().count();
}
BENCHMARK(BM_ObjectInstancesDraw)->Unit(benchmark::kMillisecond);

void BM_ObjectBaselineRotateAndScale(benchmark::State& state)
{
    TemplateSession session;
    const std::vector<Instance> placed = instances();
    NullStd3d drawing;
    for (auto _ : state) {
        rotateAndScale(session.shape, placed, drawing);
    }
    benchmark::DoNotOptimize(drawing.sum);
    state.SetItemsProcessed(state.iterations() * INSTANCES);
}
BENCHMARK(BM_ObjectBaselineRotateAndScale)->Unit(benchmark::kMillisecond);

// Target: ratio <= 2.
void BM_ObjectInstancesVsBaseline(benchmark::State& state)
{
    TemplateSession session;
    const std::vector<Instance> placed = instances();
    NullStd3d drawing;
    double drawn = 0.0;
    double baseline = 0.0;
    double cornersBaseline = 0.0;
    for (auto _ : state) {
        // Four stamps bound three adjacent stretches: the template's drawing, the shared-vertex
        // baseline and the per-corner baseline, each over the same instances.
        const auto t0 = std::chrono::steady_clock::now();
        drawInstances(session.shape, placed, drawing);
        const auto t1 = std::chrono::steady_clock::now();
        rotateAndScale(session.shape, placed, drawing);
        const auto t2 = std::chrono::steady_clock::now();
        rotateAndScaleCorners(session.shape, placed, drawing);
        const auto t3 = std::chrono::steady_clock::now();
        drawn += seconds(t1 - t0);
        baseline += seconds(t2 - t1);
        cornersBaseline += seconds(t3 - t2);
    }
    benchmark::DoNotOptimize(drawing.sum);
    // Against the shared vertices, and against every triangle's corners.
    state.counters["ratio"] = drawn / baseline;
    // The divisor turns 600 corners instead of 121 vertices, about five times the work, so this
    // ratio should come out well below the first.
    state.counters["ratio_corners"] = drawn / cornersBaseline;
}
BENCHMARK(BM_ObjectInstancesVsBaseline)->Unit(benchmark::kMillisecond);

} // namespace
