// Clipping 10^6 triangles against one plane and against the six planes of a
// box, beside a naive clip of the same triangles: a Sutherland-Hodgman polygon
// clip that keeps its polygon in a heap vector and fans the result into
// triangles.

#include "standard/picking/CRyGeometryClipper.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Both benchmarks clip the same generated triangles and pass the pieces to a SummingSink, so what
// differs between them is the clipping itself. The argument named planes says how many leading
// rows of kPlanes apply. BM_GeometryClipperTriangles hands each triangle to CRyGeometryClipper,
// while BM_NaivePolygonClip calls naiveClip. The pieces_per_run counters show how many pieces each
// method produces for the same input.
typedef std::array<float, 3> Point;

struct Triangle {
    Point c[3];
};

// A row holds a, b, c, d, and naiveClip keeps points where ax + by + cz + d > 0. The first row
// keeps x > -1 and the second x < 1; all six bound the box from -1 to 1 on each axis. With an
// argument of 1 only x > -1 applies.
const float kPlanes[6][4] = {
    {1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1},
};

// Triangles of edge up to about 0.6 spread over [-1.5, 1.5]: against the box
// roughly a third lie wholly inside, a third straddle and a third lie outside.
const std::vector<Triangle>& millionTriangles()
{
    // Built on the first call, which both benchmarks make ahead of their timed loop. The fixed
    // seed gives the same triangles in each run.
    static const std::vector<Triangle> triangles = [] {
        std::mt19937 random(9);
        std::uniform_real_distribution<float> centre(-1.5f, 1.5f);
        std::uniform_real_distribution<float> offset(-0.3f, 0.3f);
        std::vector<Triangle> result(1000000);
        for (Triangle& t : result) {
            // Braced lists are evaluated left to right, so the draws go to x, y and z in a fixed
            // order. Plain function arguments would not guarantee that.
            const Point m{centre(random), centre(random), centre(random)};
            for (Point& p : t.c) {
                p = {m[0] + offset(random), m[1] + offset(random), m[2] + offset(random)};
            }
        }
        return result;
    }();
    return triangles;
}

// Sums what arrives so that no piece can be optimised away.
class SummingSink : public IRyGeometryClipperSink {
public:
    void clippedTriangle(const float p0[3], const float p1[3], const float p2[3], unsigned char flag0,
                         unsigned char flag1, unsigned char flag2) override
    {
        ++pieces;
        sum += p0[0] + p1[1] + p2[2] + flag0 + flag1 + flag2;
    }
    void clippedLine(const float p0[3], const float p1[3], unsigned char, unsigned char) override
    {
        ++pieces;
        sum += p0[0] + p1[0];
    }

    std::int64_t pieces = 0;
    double sum = 0;
};

void BM_GeometryClipperTriangles(benchmark::State& state)
{
    const int planeCount = static_cast<int>(state.range(0));
    const std::vector<Triangle>& triangles = millionTriangles();
    // The sink outlives the iterations, so pieces adds up over all of them; kAvgIterations below
    // divides the total back to one pass.
    SummingSink sink;
    for (auto _ : state) {
        CRyGeometryClipper clipper(&sink);
        clipper.setLevel(0, planeCount);
        for (const Triangle& t : triangles) {
            clipper.clipTriangle(planeCount, kPlanes, t.c[0].data(), t.c[1].data(), t.c[2].data(), 0, 0, 0);
        }
        benchmark::DoNotOptimize(sink.sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(triangles.size()));
    state.counters["pieces_per_run"] =
        benchmark::Counter(static_cast<double>(sink.pieces), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GeometryClipperTriangles)->ArgName("planes")->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

// Clips the polygon by one plane at a time, each plane working on what the last one left. Each
// plane can add at most one corner to the convex polygon, so six planes turn 3 corners into 9 at
// the most.
void naiveClip(int planeCount, const Triangle& t, SummingSink& sink)
{
    std::vector<Point> polygon(t.c, t.c + 3);
    for (int i = 0; i < planeCount && !polygon.empty(); ++i) {
        const float* plane = kPlanes[i];
        std::vector<Point> kept;
        for (std::size_t k = 0; k < polygon.size(); ++k) {
            const Point& a = polygon[k];
            const Point& b = polygon[(k + 1) % polygon.size()];
            const float da = plane[0] * a[0] + plane[1] * a[1] + plane[2] * a[2] + plane[3];
            const float db = plane[0] * b[0] + plane[1] * b[1] + plane[2] * b[2] + plane[3];
            if (da > 0) {
                kept.push_back(a);
            }
            // The edge crosses the plane when its ends fall on different sides, so da - db cannot
            // be zero. From x = -3 to x = 1 against x > -1, da is -2 and db is 2, f is 0.5 and the
            // new corner lies at x = -1. A corner exactly on the plane counts as outside, but an
            // edge from it to an inside corner gives f = 0 and so restores it.
            if ((da > 0) != (db > 0)) {
                const float f = da / (da - db);
                kept.push_back({a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f});
            }
        }
        polygon.swap(kept);
    }
    // Fans the polygon from corner 0: four corners give (0, 1, 2) and (0, 2, 3). Fewer than three
    // corners, including none, give no piece.
    for (std::size_t k = 2; k < polygon.size(); ++k) {
        sink.clippedTriangle(polygon[0].data(), polygon[k - 1].data(), polygon[k].data(), 0, 0, 0);
    }
}

void BM_NaivePolygonClip(benchmark::State& state)
{
    const int planeCount = static_cast<int>(state.range(0));
    const std::vector<Triangle>& triangles = millionTriangles();
    SummingSink sink;
    for (auto _ : state) {
        for (const Triangle& t : triangles) {
            naiveClip(planeCount, t, sink);
        }
        benchmark::DoNotOptimize(sink.sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(triangles.size()));
    state.counters["pieces_per_run"] =
        benchmark::Counter(static_cast<double>(sink.pieces), benchmark::Counter::kAvgIterations);
}
// The argument is also the loop bound over kPlanes, so it must not exceed that table's six rows.
BENCHMARK(BM_NaivePolygonClip)->ArgName("planes")->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

} // namespace
