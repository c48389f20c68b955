// One pick with a small pick volume over a structural-objects layer of 10^4
// and 10^5 members (boxes of 12 triangles on a grid, far from the world
// origin as a site model lies), through the picking device. The volume
// touches the same members whatever the layer's size, so the pick's time
// should stay with what it touches plus the octree's descent.
#include "BRyLayer.h"
#include "IRyLayerInterfaceKorvelObjects.h"
#include "IRyRenderingInterfacePicker.h"
#include "bench/support/BoxArrays.h"
#include "bench/support/PickSession.h"
#include "core/CRyWorld.h"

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
    explicit KorvelPickScene(int count)
    {
        CRyWorld& world = m_session.world();
        world.createLayer(BRyLayer::TYPE_STRUCTURAL_OBJECTS, &m_layerId, __FILE__, __LINE__);
        BRyLayer* layer = world.findLayer(m_layerId);
        IRyLayerInterfaceKorvelObjects* korvel = IRyLayerInterfaceKorvelObjects::cast(
            m_session.host().services(), layer->getInterface(IRyLayerInterfaceKorvelObjects::INTERFACE_ID));
        korvel->createIndex(&m_indexId);
        layer->getIndex(0, &m_indexId, &m_rendererId);
        int material = 0;
        const std::uint32_t colour = 0xffffffffu;
        korvel->createPresentation(&m_presentationId, __FILE__, __LINE__);
        korvel->createMaterial(&material, 0, 0);
        korvel->setMaterialColor(m_presentationId, material, 0, &colour);

        const qvetbench::BoxArrays box;
        const int side = qvetbench::gridSide(count);
        for (int i = 0; i < count; ++i) {
            const double x = kSiteOrigin + (i % side) * qvetbench::kGridSpacing;
            const double y = kSiteOrigin + (i / side % side) * qvetbench::kGridSpacing;
            const double z = (i / (side * side)) * qvetbench::kGridSpacing;
            double vertices[8][3];
            for (int v = 0; v < 8; ++v) {
                vertices[v][0] = x + ((v & 1) ? 1.0 : 0.0);
                vertices[v][1] = y + ((v & 2) ? 1.0 : 0.0);
                vertices[v][2] = z + ((v & 4) ? 1.0 : 0.0);
            }
            int member = 0;
            korvel->createObject(&member);
            korvel->createCompiledObject(member, 8, vertices, 6, box.normals, 0, nullptr, 0, nullptr, 0, nullptr, 24,
                                         box.corners, 12, box.triangles);
            korvel->setMaterialID(member, material);
            korvel->addKorvelObject(member, m_indexId);
        }
        m_planes = qvetbench::gridCentreVolume(side, kSiteOrigin);

        IRyRenderingInterfacePicker& picker = m_session.picker();
        picker.setTag(reinterpret_cast<std::intptr_t>(&m_counts));
        picker.setNodeCallback(&countTest);
        picker.setTriangleCallback(&countTriangle);
    }

    void pick() { m_session.pick(m_layerId, m_indexId, m_rendererId, m_presentationId, m_planes); }

    PickCounts& counts() { return m_counts; }

private:
    qvetbench::PickSession m_session;
    int m_layerId = 0;
    int m_indexId = 0;
    int m_rendererId = 0;
    int m_presentationId = 0;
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
