// One pick with a small pick volume over a structural-objects layer of 10^4
// and 10^5 members (boxes of 12 triangles on a grid, far from the world
// origin as a site model lies), through the picking device. The volume
// touches the same members whatever the layer's size, so the pick's time
// should stay with what it touches plus the octree's descent.
#include "IRyRenderingInterfacePicker.h"
#include "bench/support/KorvelBoxLayer.h"
#include "bench/support/PickSession.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

const double kSiteOrigin = 4.0e6;

struct PickCounts {
    long tested = 0;
    long triangles = 0;
};

int countTest(int, int, int, int, int, int, std::intptr_t tag, double, double, double, double, double, double, int)
{
    ++reinterpret_cast<PickCounts*>(tag)->tested;
    return 0;
}

int countTriangle(int, int, int, int, int, std::intptr_t tag, double, double, double, int, double, double, double,
                  int, double, double, double, int)
{
    ++reinterpret_cast<PickCounts*>(tag)->triangles;
    return 0;
}

// One structural-objects layer of `count` members on a grid, in a pick
// session.
class KorvelPickScene {
public:
    explicit KorvelPickScene(int count) : m_layer(m_session.world(), m_session.host().services())
    {
        const int side = qvetbench::gridSide(count);
        for (int i = 0; i < count; ++i) {
            const double low[3] = {kSiteOrigin + (i % side) * qvetbench::kGridSpacing,
                                   kSiteOrigin + (i / side % side) * qvetbench::kGridSpacing,
                                   (i / (side * side)) * qvetbench::kGridSpacing};
            m_layer.addUnitBox(low);
        }
        m_planes = qvetbench::gridCentreVolume(side, kSiteOrigin);

        IRyRenderingInterfacePicker& picker = m_session.picker();
        picker.setTag(reinterpret_cast<std::intptr_t>(&m_counts));
        picker.setNodeCallback(&countTest);
        picker.setTriangleCallback(&countTriangle);
    }

    void pick()
    {
        m_session.pick(m_layer.layerId(), m_layer.indexId(), m_layer.rendererId(), m_layer.presentationId(), m_planes);
    }

    PickCounts& counts() { return m_counts; }

private:
    qvetbench::PickSession m_session;
    qvetbench::KorvelBoxLayer m_layer;
    std::vector<CRyVector4d> m_planes;
    PickCounts m_counts;
};

void BM_KorvelPickSmallVolume(benchmark::State& state)
{
    KorvelPickScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.counts() = PickCounts();
        scene.pick();
        benchmark::DoNotOptimize(scene.counts().triangles);
    }
    if (scene.counts().triangles == 0) {
        state.SkipWithError("the pick volume touched no member");
    }
    state.counters["members tested"] = static_cast<double>(scene.counts().tested);
    state.counters["triangles"] = static_cast<double>(scene.counts().triangles);
}

} // namespace

BENCHMARK(BM_KorvelPickSmallVolume)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
