// Welding 10^6 points with the point tree, beside two naive welds run on the
// same data: a hash map over quantised coordinates, and a linear scan of all
// earlier points (on a smaller n, with its time scaled to 10^6 points).

#include "core/CRyPointTree.h"

#include "tests/core/TestAllocatorCRT.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

typedef std::array<float, 3> Point;

// Mesh-like input: every distinct vertex comes back four times with a jitter
// far below the weld distance, the repeats spread over the whole stream.
std::vector<Point> meshVertices(std::size_t count)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> coordinate(-1000.0f, 1000.0f);
    std::uniform_real_distribution<float> jitter(-0.000001f, 0.000001f);
    std::vector<Point> distinct(count / 4);
    for (Point& p : distinct) {
        p = {coordinate(random), coordinate(random), coordinate(random)};
    }
    std::vector<Point> points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (i % 4 == 0) {
            points.push_back(distinct[i / 4]);
        } else {
            // A repeat of a vertex that has already appeared.
            const Point& p = distinct[std::uniform_int_distribution<std::size_t>(0, i / 4)(random)];
            points.push_back({p[0] + jitter(random), p[1] + jitter(random), p[2]});
        }
    }
    return points;
}

const std::vector<Point>& millionPoints()
{
    static const std::vector<Point> points = meshVertices(1000000);
    return points;
}

void BM_PointTreeWeld(benchmark::State& state)
{
    const std::vector<Point>& points = millionPoints();
    int distinct = 0;
    for (auto _ : state) {
        TestAllocatorCRT crt;
        CRyPointTree tree(&crt, 3, 0.0001f);
        for (const Point& p : points) {
            benchmark::DoNotOptimize(tree.add(p.data()));
        }
        distinct = tree.count();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
    state.counters["distinct"] = distinct;
}
BENCHMARK(BM_PointTreeWeld)->Unit(benchmark::kMillisecond);

struct CellKey {
    std::int64_t x, y, z;
    bool operator==(const CellKey& other) const { return x == other.x && y == other.y && z == other.z; }
};

struct CellHash {
    std::size_t operator()(const CellKey& key) const
    {
        std::uint64_t h = static_cast<std::uint64_t>(key.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<std::uint64_t>(key.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= static_cast<std::uint64_t>(key.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

void BM_NaiveHashWeld(benchmark::State& state)
{
    const std::vector<Point>& points = millionPoints();
    const double cell = 0.00001;
    std::size_t distinct = 0;
    for (auto _ : state) {
        std::unordered_map<CellKey, int, CellHash> cells;
        std::vector<Point> stored;
        for (const Point& p : points) {
            const CellKey key{std::llround(p[0] / cell), std::llround(p[1] / cell), std::llround(p[2] / cell)};
            auto inserted = cells.emplace(key, static_cast<int>(stored.size()));
            if (inserted.second) {
                stored.push_back(p);
            }
            benchmark::DoNotOptimize(inserted.first->second);
        }
        distinct = stored.size();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
    state.counters["distinct"] = static_cast<double>(distinct);
}
BENCHMARK(BM_NaiveHashWeld)->Unit(benchmark::kMillisecond);

// Compares every point with all earlier distinct ones: quadratic, so it runs
// on n points and reports the time 10^6 points would take.
void BM_NaiveScanWeld(benchmark::State& state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const std::vector<Point> points = meshVertices(n);
    for (auto _ : state) {
        std::vector<Point> stored;
        for (const Point& p : points) {
            int found = -1;
            for (std::size_t i = 0; i < stored.size() && found < 0; ++i) {
                const float s = std::fabs(stored[i][0] - p[0]) + std::fabs(stored[i][1] - p[1]) +
                                std::fabs(stored[i][2] - p[2]);
                if (s < 0.00001) {
                    found = static_cast<int>(i);
                }
            }
            if (found < 0) {
                stored.push_back(p);
            }
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
    // Seconds per run times (10^6 / n)^2.
    const double scale = (1e6 / static_cast<double>(n)) * (1e6 / static_cast<double>(n));
    state.counters["s_scaled_to_1e6"] = benchmark::Counter(
        1.0 / scale, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NaiveScanWeld)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
