// One pick with a small pick volume over a point layer of 10^4 and 10^5
// sets, beside a brute-force test of every set against the same volume.
// The sets lie on a grid of fixed spacing, so the volume touches the same
// sets whatever the layer's size: the pick's time should stay with what it
// touches plus the octree's descent, while the brute force grows with the
// layer.
#include "BRyLayer.h"
#include "IRyLayerInterfacePoint.h"
#include "IRyRenderingInterfacePicker.h"
#include "bench/support/PickSession.h"
#include "core/CRyWorld.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

struct PickCounts {
    long tested = 0;
    long lines = 0;
};

int countTest(int, int, int, int, int, int, std::intptr_t tag, double, double, double, double, double, double, int)
{
    ++reinterpret_cast<PickCounts*>(tag)->tested;
    return 0;
}

int countLine(int, int, int, int, int, std::intptr_t tag, double, double, double, int, double, double, double, int)
{
    ++reinterpret_cast<PickCounts*>(tag)->lines;
    return 0;
}

// A point set: two points, a short step apart along x.
struct PointSet {
    std::array<double, 3> points[2];
};

// One point layer of `count` sets on a grid, in a pick session.
class PickScene {
public:
    explicit PickScene(int count)
    {
        CRyWorld& world = m_session.world();
        world.createLayer(8, &m_layerId, __FILE__, __LINE__);
        BRyLayer* layer = world.findLayer(m_layerId);
        IRyLayerInterfacePoint* points = IRyLayerInterfacePoint::cast(
            m_session.host().services(), layer->getInterface(IRyLayerInterfacePoint::INTERFACE_ID));
        layer->getIndex(0, &m_indexId, &m_rendererId);
        int material = 0;
        const std::uint32_t colour = 0xffffffffu;
        points->createPresentation(&m_presentationId, __FILE__, __LINE__);
        points->createMaterial(&material, 0, 0);
        points->setPointMaterialColor(m_presentationId, material, 0, &colour);

        const int side = qvetbench::gridSide(count);
        m_sets.reserve(count);
        for (int i = 0; i < count; ++i) {
            const double x = (i % side) * qvetbench::kGridSpacing;
            const double y = (i / side % side) * qvetbench::kGridSpacing;
            const double z = (i / (side * side)) * qvetbench::kGridSpacing;
            PointSet set{{{x, y, z}, {x + 1.0, y, z}}};
            int item = 0;
            points->createPointSet(&item, material, 2, reinterpret_cast<const double(*)[3]>(set.points));
            m_sets.push_back(set);
        }
        m_planes = qvetbench::gridCentreVolume(side, 0.0);

        IRyRenderingInterfacePicker& picker = m_session.picker();
        picker.setTag(reinterpret_cast<std::intptr_t>(&m_counts));
        picker.setNodeCallback(&countTest);
        picker.setLineCallback(&countLine);
    }

    void pick() { pick(m_planes); }

    // A volume beside the grid: what a pick costs before it touches an item,
    // its contexts and the octree's descent.
    void pickOutside()
    {
        const std::vector<CRyVector4d> beside = {{1, 0, 0, 1.0e6}, {-1, 0, 0, -1.0e6 + 25.0}};
        pick(beside);
    }

    // Every set's box against every plane, then its points, as a pick
    // without an index would have to.
    long bruteForce() const
    {
        long lines = 0;
        for (const PointSet& set : m_sets) {
            bool outside = false;
            for (const CRyVector4d& plane : m_planes) {
                const double s0 = plane.a * set.points[0][0] + plane.b * set.points[0][1] + plane.c * set.points[0][2] +
                                  plane.d;
                const double s1 = plane.a * set.points[1][0] + plane.b * set.points[1][1] + plane.c * set.points[1][2] +
                                  plane.d;
                if (s0 < 0.0 && s1 < 0.0) {
                    outside = true;
                    break;
                }
            }
            if (outside) {
                continue;
            }
            for (const auto& p : set.points) {
                bool inside = true;
                for (const CRyVector4d& plane : m_planes) {
                    inside = inside && plane.a * p[0] + plane.b * p[1] + plane.c * p[2] + plane.d > 0.0;
                }
                lines += inside ? 1 : 0;
            }
        }
        return lines;
    }

    PickCounts& counts() { return m_counts; }

private:
    void pick(const std::vector<CRyVector4d>& planes)
    {
        m_session.pick(m_layerId, m_indexId, m_rendererId, m_presentationId, planes);
    }

    qvetbench::PickSession m_session;
    int m_layerId = 0;
    int m_indexId = 0;
    int m_rendererId = 0;
    int m_presentationId = 0;
    std::vector<PointSet> m_sets;
    std::vector<CRyVector4d> m_planes;
    PickCounts m_counts;
};

void pickSmallVolume(benchmark::State& state)
{
    PickScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.counts() = PickCounts();
        scene.pick();
        benchmark::DoNotOptimize(scene.counts().lines);
    }
    state.counters["items tested"] = static_cast<double>(scene.counts().tested);
    state.counters["points picked"] = static_cast<double>(scene.counts().lines);
    state.counters["layer sets"] = static_cast<double>(state.range(0));
}

void pickBesideTheLayer(benchmark::State& state)
{
    PickScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.counts() = PickCounts();
        scene.pickOutside();
        benchmark::DoNotOptimize(scene.counts().tested);
    }
    state.counters["items tested"] = static_cast<double>(scene.counts().tested);
    state.counters["layer sets"] = static_cast<double>(state.range(0));
}

void bruteForceEveryItem(benchmark::State& state)
{
    PickScene scene(static_cast<int>(state.range(0)));
    long lines = 0;
    for (auto _ : state) {
        lines = scene.bruteForce();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["points picked"] = static_cast<double>(lines);
    state.counters["layer sets"] = static_cast<double>(state.range(0));
}

BENCHMARK(pickSmallVolume)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(pickBesideTheLayer)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bruteForceEveryItem)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
