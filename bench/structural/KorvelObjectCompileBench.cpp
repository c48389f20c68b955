// Compiling 10^4 structural members of 12 to 500 triangles each: the time to
// weld each member's records into its packed block, and the host memory a
// member holds as records and, once compiled, as its block.

#include "core/CRyRuntime.h"
#include "host/ReferenceHost.h"
#include "structural/CRyDatasetKorvelObject.h"
#include "structural/CRyLayerKorvelOrigins.h"
#include "structural/CRyLibExtKorvel.h"
#include "tests/structural/KorvelTestMeshes.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

const int kMembers = 10000;
// Prisms of 4 to 126 sides have 4 n - 4 triangles: 12 to 500.
const int kFewestSides = 4;
const int kMostSides = 126;

const std::vector<korveltest::Mesh>& memberShapes()
{
    static const std::vector<korveltest::Mesh> shapes = [] {
        std::vector<korveltest::Mesh> made;
        for (int sides = kFewestSides; sides <= kMostSides; ++sides) {
            made.push_back(korveltest::prism(sides, 0.15f, 6.0f));
        }
        return made;
    }();
    return shapes;
}

// Member i takes a shape spread over the whole range, so that the mix of
// sizes is the same in every run.
const korveltest::Mesh& shapeOf(int member)
{
    const std::vector<korveltest::Mesh>& shapes = memberShapes();
    return shapes[static_cast<std::size_t>(member * 37) % shapes.size()];
}

std::size_t heldBytes(const qvethost::ReferenceHost& host)
{
    std::size_t bytes = 0;
    for (const auto& block : host.liveBlocks()) {
        bytes += block.size;
    }
    return bytes;
}

struct Layer {
    explicit Layer(qvethost::ReferenceHost& host)
    {
        CRyRuntime::instance().fill(nullptr, host.services(), host.tables());
        getLibraryExtFactoryKorvel()->setRuntime(&CRyRuntime::instance());
        const double origin[3] = {0, 0, 0};
        for (int i = 0; i < kMembers; ++i) {
            members.emplace_back(new CRyDatasetKorvelObject(i + 1, &origins));
            members.back()->chooseOrigin(origin);
        }
    }

    void addRecords()
    {
        for (int i = 0; i < kMembers; ++i) {
            const korveltest::Mesh& shape = shapeOf(i);
            for (const objecttriangle_t& triangle : shape.triangles) {
                members[i]->addTriangle(triangle);
            }
            for (const objectline_t& line : shape.lines) {
                members[i]->addLine(line);
            }
        }
    }

    CRyLayerKorvelOrigins origins;
    std::vector<std::unique_ptr<CRyDatasetKorvelObject>> members;
};

void BM_CompileMembers(benchmark::State& state)
{
    double recordBytes = 0;
    double blockBytes = 0;
    long triangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        qvethost::ReferenceHost host;
        host.setEcho(false);
        auto layer = std::make_unique<Layer>(host);
        layer->addRecords();
        recordBytes = static_cast<double>(heldBytes(host));
        state.ResumeTiming();

        for (auto& member : layer->members) {
            member->compile();
        }

        state.PauseTiming();
        blockBytes = static_cast<double>(heldBytes(host));
        triangles = 0;
        for (auto& member : layer->members) {
            triangles += member->block()->triangleIndexCount / 3;
        }
        layer.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
    state.counters["record bytes/member"] = recordBytes / kMembers;
    state.counters["block bytes/member"] = blockBytes / kMembers;
    state.counters["triangles/member"] = static_cast<double>(triangles) / kMembers;
    state.counters["time/member"] = benchmark::Counter(
        static_cast<double>(kMembers), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CompileMembers)->Unit(benchmark::kMillisecond);

// The whole way from the host's records to the blocks, as a layer filled and
// drawn once goes it.
void BM_AddRecordsAndCompileMembers(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        qvethost::ReferenceHost host;
        host.setEcho(false);
        auto layer = std::make_unique<Layer>(host);
        state.ResumeTiming();

        layer->addRecords();
        for (auto& member : layer->members) {
            member->compile();
        }

        state.PauseTiming();
        layer.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
    state.counters["time/member"] = benchmark::Counter(
        static_cast<double>(kMembers), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AddRecordsAndCompileMembers)->Unit(benchmark::kMillisecond);

} // namespace
