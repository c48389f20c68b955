// Drawing 10^4 reinforcing bars of 12 points with 10 quarter bends as tubes
// of 16 sides through a drawing interface that draws nothing, beside a loop
// that writes the same vertices and indices from ready-made ring directions
// and ring centres. The ratio of the two is what bending the tube costs
// over merely writing it; "allocations/bar" shows that bars within the
// scratch limit ask the host for no memory while they are drawn.

#include "NullStd3d.h"
#include "core/CRyRuntime.h"
#include "host/ReferenceHost.h"
#include "structural/CRyDatasetKorvelRebar.h"
#include "structural/CRyKorvelScratch.h"
#include "structural/CRyLibExtKorvel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Both halves of the benchmark run over this count and the per-bar figures divide by it, so
// changing it keeps the ratio meaningful. The z offset grows with it, to 15 * 9999 = 149985 for
// the last bar.
const int kBars = 10000;
const int kPoints = 12;
const int kSides = 16;

// A zigzag of legs of 100 in the plane, bends of radius 20 for a bar of
// radius 6, each bar one step further along z.
std::vector<double> barPoints(int bar)
{
    // Flat x, y, z triples. The halved indices make x and y step in turn: k = 0 to 3 gives (0,0),
    // (100,0), (100,100), (200,100), so each inner point is a right-angled corner and 12 points
    // have 10 of them.
    std::vector<double> points;
    for (int k = 0; k < kPoints; ++k) {
        points.push_back(100.0 * ((k + 1) / 2));
        points.push_back(100.0 * (k / 2));
        points.push_back(15.0 * bar);
    }
    return points;
}

// Members are destroyed in reverse order, so the bars go before the scratch they were given and
// before the host. Keep bars declared last.
struct Session {
    Session()
    {
        host.setEcho(false);
        CRyRuntime::instance().fill(nullptr, host.services(), host.tables());
        getLibraryExtFactoryKorvel()->setRuntime(&CRyRuntime::instance());
        // One radius per point, the two end points included, although just the 10 inner points are
        // corners.
        const std::vector<double> bends(kPoints, 20.0);
        for (int i = 0; i < kBars; ++i) {
            const std::vector<double> points = barPoints(i);
            bars.emplace_back(new CRyDatasetKorvelRebar(i + 1, 1, 6.0, kPoints,
                                                        reinterpret_cast<const double(*)[3]>(points.data()),
                                                        bends.data(), &scratch));
        }
    }

    qvethost::ReferenceHost host;
    CRyKorvelScratch scratch;
    std::vector<std::unique_ptr<CRyDatasetKorvelRebar>> bars;
};

void BM_RebarTubesBesideWritingTheSameRings(benchmark::State& state)
{
    Session session;
    // The bars differ in their z offset alone, so the counts of the first one serve for all.
    const CRyDatasetKorvelRebar::TubeCounts counts = session.bars[0]->tubeCounts(kSides);
    const std::int64_t rings = counts.rings;

    // The baseline's source: the ring directions and a centre per ring.
    float directions[kSides][3];
    for (int j = 0; j < kSides; ++j) {
        const float angle = 6.2831855f * static_cast<float>(j) / kSides;
        directions[j][0] = std::cos(angle);
        directions[j][1] = std::sin(angle);
        directions[j][2] = 0.0f;
    }
    std::vector<float> centres(static_cast<std::size_t>(rings) * 3);
    // The centres are arbitrary numbers, ring 1 getting (3, 4, 5); the baseline measures the
    // writing, not a sensible shape.
    for (std::size_t c = 0; c < centres.size(); ++c) {
        centres[c] = static_cast<float>(c);
    }
    std::vector<float> vertices(static_cast<std::size_t>(counts.vertices) * 6);
    std::vector<std::uint32_t> indices(static_cast<std::size_t>(counts.indices));

    // The sink answers this size to each bar that asks for its detail. The baseline is sized for
    // kSides, so the ratio compares like with like only while bars drawn at this size use kSides
    // sides too.
    NullStd3d sink(1e6f);
    // One draw ahead of the count, so that blocks requested on first use are not charged to the
    // measured loop.
    session.bars[0]->draw(&sink);
    const long allocationsBefore = session.host.allocationCalls();
    double barSeconds = 0;
    double baselineSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& bar : session.bars) {
            bar->draw(&sink);
        }
        const auto middle = std::chrono::steady_clock::now();
        const float r = 6.0f;
        for (int b = 0; b < kBars; ++b) {
            std::size_t v = 0;
            for (std::int64_t ring = 0; ring < rings; ++ring) {
                const float* c = &centres[static_cast<std::size_t>(ring) * 3];
                for (int j = 0; j < kSides; ++j, v += 6) {
                    vertices[v] = directions[j][0];
                    vertices[v + 1] = directions[j][1];
                    vertices[v + 2] = directions[j][2];
                    // The unit direction serves twice: as it stands for the normal, and scaled by
                    // the radius and added to the centre for the position. Adding b to z makes the
                    // values differ from bar to bar.
                    vertices[v + 3] = c[0] + r * directions[j][0];
                    vertices[v + 4] = c[1] + r * directions[j][1];
                    vertices[v + 5] = c[2] + r * directions[j][2] + static_cast<float>(b);
                }
            }
            std::size_t i = 0;
            // Each pass joins a ring to the next with 16 * 6 = 96 indices. The bound leaves out
            // the last three rings as starting rings: 10 rings would give 7 bands, or 672 indices.
            for (std::int64_t ring = 0; ring + 3 < rings; ++ring) {
                for (int j = 0; j < kSides; ++j) {
                    const std::uint32_t a = static_cast<std::uint32_t>(ring * kSides);
                    // Wraps side 15 back to side 0, which closes the tube.
                    const std::uint32_t next = static_cast<std::uint32_t>((j + 1) % kSides);
                    // Two triangles per side: for ring 0 and j = 0 they are 0, 1, 16 and 16, 1,
                    // 17.
                    indices[i++] = a + j;
                    indices[i++] = a + next;
                    indices[i++] = a + kSides + j;
                    indices[i++] = a + kSides + j;
                    indices[i++] = a + next;
                    indices[i++] = a + kSides + next;
                }
            }
            // Fills what the bands left over, so that as many indices are written as a bar has;
            // the modulo keeps them within the vertex count.
            while (i < indices.size()) {
                indices[i] = static_cast<std::uint32_t>(i % static_cast<std::size_t>(counts.vertices));
                ++i;
            }
            sink.drawIndexedTriangles(static_cast<int>(counts.vertices),
                                      reinterpret_cast<const float(*)[6]>(vertices.data()),
                                      static_cast<int>(counts.indices), indices.data());
        }
        const auto end = std::chrono::steady_clock::now();
        barSeconds += std::chrono::duration<double>(middle - start).count();
        baselineSeconds += std::chrono::duration<double>(end - middle).count();
        // With manual timing the reported time is that of the bars alone; the baseline appears
        // through the counters.
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    benchmark::DoNotOptimize(sink.sum);
    const double iterations = static_cast<double>(state.iterations());
    state.counters["baseline_ms"] = baselineSeconds / iterations * 1e3;
    state.counters["ratio"] = barSeconds / baselineSeconds;
    // The count spans the baseline too, but that writes into vectors made before the loop.
    state.counters["allocations/bar"] =
        static_cast<double>(session.host.allocationCalls() - allocationsBefore) / (iterations * kBars);
    state.counters["vertices/bar"] = static_cast<double>(counts.vertices);
    state.counters["indices/bar"] = static_cast<double>(counts.indices);
}
BENCHMARK(BM_RebarTubesBesideWritingTheSameRings)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
