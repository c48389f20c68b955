// Both drawing passes of one bolt with a body, two washers, a nut and a
// slot at the finest level (18 segments) through a drawing interface that
// draws nothing, beside a loop that writes the same vertex and index counts
// from ready-made rings and makes the same edge calls from ready-made
// points. The ratio of the two is what generating the solids costs over
// merely handing them on; "allocations/draw" shows that drawing asks the
// host for no memory.

#include "NullStd3d.h"
#include "core/CRyRuntime.h"
#include "host/ReferenceHost.h"
#include "structural/CRyDatasetKorvelBolt.h"
#include "structural/CRyLibExtKorvel.h"
#include "structural/IBoltLayer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Gives the bolt its origin as a pointer into this object, so it has to outlive the bolt.
class FixedOrigin : public IBoltLayer {
public:
    const double* getOrigin() override { return m_origin; }

private:
    double m_origin[3] = {1000.0, 2000.0, 3.0};
};

// What both passes hand over: per solid its vertex and index counts, and
// the number of edge and silhouette calls.
struct Counts {
    // Parallel to indices: entry s of both belongs to the same drawIndexedTriangles call.
    std::vector<int> vertices;
    std::vector<int> indices;
    int edges = 0;
    int silhouettes = 0;
};

// Counts each call and then passes it on. It serves one untimed draw before the measurement, so
// the growth of its vectors does not enter the times.
class CountingStd3d : public NullStd3d {
public:
    CountingStd3d() : NullStd3d(100.0f) {}
    void drawIndexedTriangles(int vertexCount, const float v[][6], int indexCount, const std::uint32_t i[]) override
    {
        counts.vertices.push_back(vertexCount);
        counts.indices.push_back(indexCount);
        NullStd3d::drawIndexedTriangles(vertexCount, v, indexCount, i);
    }
    void drawEdge(const float p0[3], const float p1[3], const float* n0, const float* n1, bool a, float f) override
    {
        ++counts.edges;
        NullStd3d::drawEdge(p0, p1, n0, n1, a, f);
    }
    void drawSilhouetteEdge(const float p0[3], const float p1[3], const float* n0, const float* n1, float f) override
    {
        ++counts.silhouettes;
        NullStd3d::drawSilhouetteEdge(p0, p1, n0, n1, f);
    }
    Counts counts;
};

struct Session {
    Session()
    {
        host.setEcho(false);
        // The runtime is filled from this host and handed to the Korvel factory before the bolt is
        // made. The allocation counter is read from the same host.
        CRyRuntime::instance().fill(nullptr, host.services(), host.tables());
        getLibraryExtFactoryKorvel()->setRuntime(&CRyRuntime::instance());
        bolt = new CRyDatasetKorvelBolt(&origin, 1, 1);
        const float position[3] = {5, 6, 7};
        const float x[3] = {1, 0, 0};
        const float y[3] = {0, 1, 0};
        bolt->setFrame(position, x, y);
        const float body[5] = {24, 10, 16, 60, 0};
        const float washer[5] = {20, 17, 30, 3, 0};
        const float second[5] = {36, 17, 30, 3, 0};
        const float nut[5] = {23, 16, 24, 13, 0};
        const float slot[5] = {0, 20, 0, 30, 10};
        bolt->addPart(boltpart_t::BODY, body);
        bolt->addPart(boltpart_t::WASHER, washer);
        bolt->addPart(boltpart_t::WASHER, second);
        bolt->addPart(boltpart_t::NUT, nut);
        bolt->addPart(boltpart_t::SLOT, slot);
        // Comes after the last addPart, so that the extents can take in all five parts.
        bolt->computeExtents();
    }
    // The body runs before the members are destroyed, so the bolt goes while the origin and host
    // it depends on still exist.
    ~Session() { delete bolt; }

    qvethost::ReferenceHost host;
    FixedOrigin origin;
    CRyDatasetKorvelBolt* bolt = nullptr;
};

void BM_BoltBothPassesBesideWritingTheSameCounts(benchmark::State& state)
{
    Session session;
    CountingStd3d counting;
    // One counted run of both passes, with the same edge arguments as the timed loop, sets how
    // much the baseline has to write and how many edge calls it makes.
    session.bolt->draw(&counting);
    session.bolt->drawEdges(&counting, 1, 0);
    const Counts counts = counting.counts;

    // The baseline's source: one ring of 36 directions and the buffers of
    // the largest solid, filled once.
    int mostVertices = 0;
    // One pair of buffers, sized for the largest solid, serves every solid, so the baseline loop
    // allocates nothing.
    int mostIndices = 0;
    for (std::size_t i = 0; i < counts.vertices.size(); ++i) {
        mostVertices = std::max(mostVertices, counts.vertices[i]);
        mostIndices = std::max(mostIndices, counts.indices[i]);
    }
    std::vector<float> ring(36 * 6);
    for (int j = 0; j < 36; ++j) {
        // Steps of 10 degrees. Row 9 is at 90 degrees and holds about (0, 1, 0, 0, 8, 0): a unit
        // direction, then the same direction at radius 8.
        const float angle = 6.2831855f * static_cast<float>(j) / 36.0f;
        const float row[6] = {std::cos(angle), std::sin(angle), 0, 8 * std::cos(angle), 8 * std::sin(angle), 0};
        std::copy(row, row + 6, ring.begin() + 6 * j);
    }
    std::vector<float> vertices(static_cast<std::size_t>(mostVertices) * 6);
    std::vector<std::uint32_t> indices(static_cast<std::size_t>(mostIndices));
    const float a[3] = {1, 2, 3};
    const float b[3] = {4, 5, 6};
    const float n[3] = {0, 0, 1};

    // Both halves of the timed loop draw into this one plain sink, so its own cost falls on both.
    NullStd3d sink(100.0f);
    // Read after the setup and the counting run, so that their allocations are left out of the
    // difference.
    const long allocationsBefore = session.host.allocationCalls();
    double boltSeconds = 0;
    double baselineSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        session.bolt->draw(&sink);
        session.bolt->drawEdges(&sink, 1, 0);
        const auto middle = std::chrono::steady_clock::now();
        for (std::size_t s = 0; s < counts.vertices.size(); ++s) {
            const int v = counts.vertices[s];
            for (int k = 0; k < v; ++k) {
                // Goes round the ring again once its 36 rows are used up: vertex 72 reads row 0.
                const float* from = &ring[static_cast<std::size_t>(k % 36) * 6];
                float* to = &vertices[static_cast<std::size_t>(k) * 6];
                for (int c = 0; c < 6; ++c) {
                    // The solid's number is added so that each solid writes different values and
                    // every float costs a read, an addition and a write.
                    to[c] = from[c] + static_cast<float>(s);
                }
            }
            const int i = counts.indices[s];
            for (int k = 0; k < i; ++k) {
                // The remainder keeps each index within the solid's own vertices: with 40
                // vertices, k = 85 gives 5. A solid with indices must therefore have at least one
                // vertex.
                indices[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(k % v);
            }
            // The flat buffer is passed as rows of six floats, the layout the ring rows were
            // copied in.
            sink.drawIndexedTriangles(v, reinterpret_cast<const float(*)[6]>(vertices.data()), i, indices.data());
        }
        for (int e = 0; e < counts.edges; ++e) {
            sink.drawEdge(a, b, n, n, true, 1.0f);
        }
        for (int e = 0; e < counts.silhouettes; ++e) {
            sink.drawSilhouetteEdge(a, b, n, n, 1.0f);
        }
        const auto end = std::chrono::steady_clock::now();
        boltSeconds += std::chrono::duration<double>(middle - start).count();
        baselineSeconds += std::chrono::duration<double>(end - middle).count();
        // Reports the bolt's share alone, so the baseline does not count in the benchmark's time
        // or in its choice of iteration count.
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    // Marks the sink's sum as used, so that the work feeding it cannot be dropped.
    benchmark::DoNotOptimize(sink.sum);
    const double iterations = static_cast<double>(state.iterations());
    state.counters["baseline_us"] = baselineSeconds / iterations * 1e6;
    // Both totals cover the same iterations, so they divide directly: 3 ms against 1.5 ms gives 2.
    state.counters["ratio"] = boltSeconds / baselineSeconds;
    // Averaged over all iterations; 0 means that no draw went to the host for memory.
    state.counters["allocations/draw"] =
        static_cast<double>(session.host.allocationCalls() - allocationsBefore) / iterations;
    int vertexSum = 0;
    for (int v : counts.vertices) {
        vertexSum += v;
    }
    state.counters["vertices"] = vertexSum;
    state.counters["edge calls"] = counts.edges + counts.silhouettes;
}
// Manual time is what makes the library use the values given to SetIterationTime instead of its
// own clock.
BENCHMARK(BM_BoltBothPassesBesideWritingTheSameCounts)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
