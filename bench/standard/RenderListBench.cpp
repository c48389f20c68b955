// One frame's render list: made, filled with n layer entries, the ambient
// colour, 16 lights and 6 clipping planes, read back whole through its
// interface as a device context reads it, and released; beside the same
// frame in growing standard vectors. The host-allocation counter shows that
// the list's arrays are allocated once per frame, not per entry, until more
// than 64 entries of a kind arrive.

#include "host/ReferenceHost.h"
#include "standard/scene/CRyRenderingPolicyLayerContainer.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

qvethost::ReferenceHost& host()
{
    static qvethost::ReferenceHost* reference = [] {
        qvethost::ReferenceHost* made = new qvethost::ReferenceHost();
        made->setEcho(false);
        return made;
    }();
    return *reference;
}

const int LIGHTS = 16;
const int PLANES = 6;

void BM_RenderListFrame(benchmark::State& state)
{
    const int layers = static_cast<int>(state.range(0));
    IRyCRT* crt = host().services();
    CRyAutoVector<CRyVector4d> planes(crt);
    for (int i = 0; i < PLANES; ++i)
        planes.add(CRyVector4d(1, 0, 0, -i), __FILE__, __LINE__);
    CRyAutoVector<CRyVector4d> readPlanes(crt);
    const std::uint32_t colour = 0xffffffffu;
    const float position[3] = {1, 2, 3};
    const long allocationsBefore = host().allocationCalls();

    for (auto _ : state) {
        CRyRenderingPolicyLayerContainer list(crt, 0);
        for (int i = 0; i < layers; ++i)
            list.addLayer(i + 1, 1000 + i, 2000 + i, 0, 0);
        list.setAmbientLight(&colour);
        for (int i = 0; i < LIGHTS; ++i) {
            if (i % 2 == 0)
                list.addPointLight(&colour, position);
            else
                list.addDirectionalLight(&colour, position);
        }
        list.setClippingPlanes(planes);

        IRyRenderingLayerContainer& reading = list;
        std::int64_t sum = 0;
        for (int i = 0; i < reading.getLayerCount(); ++i)
            sum += reading.getLayer(i).indexId;
        for (int i = 0; i < reading.getPointLightCount(); ++i)
            sum += static_cast<std::int64_t>(reading.getPointLight(i).x);
        for (int i = 0; i < reading.getDirectionalLightCount(); ++i)
            sum += static_cast<std::int64_t>(reading.getDirectionalLight(i).z);
        sum += reading.getClippingPlanes(readPlanes);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["host allocations per frame"] = benchmark::Counter(
        static_cast<double>(host().allocationCalls() - allocationsBefore) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RenderListFrame)->ArgName("layers")->Arg(16)->Arg(64)->Arg(65)->Arg(512);

// The same frame in standard vectors that start empty and grow.
void BM_VectorFrame(benchmark::State& state)
{
    const int layers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<layerentry_t> entries;
        std::vector<lightentry_t> pointLights;
        std::vector<lightentry_t> directionalLights;
        std::vector<CRyVector4d> planes;
        for (int i = 0; i < layers; ++i)
            entries.push_back(layerentry_t{i + 1, 1000 + i, 2000 + i, 0, 0});
        for (int i = 0; i < LIGHTS; ++i)
            (i % 2 == 0 ? pointLights : directionalLights).push_back(lightentry_t{0xffffffffu, 1, 2, 3});
        for (int i = 0; i < PLANES; ++i)
            planes.emplace_back(1, 0, 0, -i);
        std::int64_t sum = 0;
        for (const layerentry_t& entry : entries)
            sum += entry.indexId;
        for (const lightentry_t& light : pointLights)
            sum += static_cast<std::int64_t>(light.x);
        for (const lightentry_t& light : directionalLights)
            sum += static_cast<std::int64_t>(light.z);
        sum += static_cast<std::int64_t>(planes.size());
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_VectorFrame)->ArgName("layers")->Arg(16)->Arg(64)->Arg(65)->Arg(512);

} // namespace
