// One render of a scene of 1000 point layers, each with a state record, 16
// lights and 6 clipping planes, into a device context whose window interface
// does nothing; beside its lower bound in the same run: for every pair a
// lookup of its layer and of its visibility, then its entry appended to a
// render list. The run ends with both times and their ratio.

#include "BRyLayer.h"
#include "BRyLibrary.h"
#include "BRyRenderingDeviceContext.h"
#include "BRyScene.h"
#include "BRySceneContext.h"
#include "BRySceneState.h"
#include "IRyRenderingInterfaceWindow.h"
#include "IRySceneInterfacePresentation.h"
#include "core/CRyWorld.h"
#include "core/QvetExports.h"
#include "host/ReferenceHost.h"
#include "standard/scene/CRyRenderingPolicyLayerContainer.h"
#include "tests/support/ExtensionPriority.h"
#include "tests/support/TestDeviceExtension.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const int LAYERS = 1000;
const int LIGHTS = 16;
const int PLANES = 6;

// A device context whose window interface takes the list and draws
// nothing.
class NoopDeviceContext : public BRyRenderingDeviceContext {
public:
    struct Nothing {};

    NoopDeviceContext(IRyCRT* crt, Nothing&, int id, int parentId, int worldId)
        : BRyRenderingDeviceContext(crt, id, parentId, worldId)
    {
    }

    IRyRenderingInterface* getInterface(int type) override
    {
        return type == IRyRenderingInterface::TYPE_WINDOW ? &m_window : nullptr;
    }

private:
    class Window : public IRyRenderingInterfaceWindow {
    public:
        int setProjectionType(int) override { return 0; }
        int setOrthoHeight(double) override { return 0; }
        int setFieldOfView(double) override { return 0; }
        int setDetailThreshold(double) override { return 0; }
        int setPixelSize(double, double) override { return 0; }
        int setCamera(const double*, const float*, const float*) override { return 0; }
        int renderLayers(int, const CRyVector4d*, IRyRenderingLayerContainer* list) override
        {
            benchmark::DoNotOptimize(list);
            return 0;
        }
    };

    Window m_window;
};

const int NOOP_DEVICE = 903;
using NoopDeviceExtension = qvettest::TestDeviceExtension<NoopDeviceContext, NoopDeviceContext::Nothing>;

struct Pair {
    int layerId;
    int indexId;
    int rendererId;
};

// The library with one world, the no-op device and its context, and a scene
// of the standard extension with one context whose state holds a record
// per pair, the lights and the planes.
class SceneSession {
public:
    SceneSession() : m_devices(m_host.services(), "NoopDevice", NOOP_DEVICE, m_nothing)
    {
        m_host.setEcho(false);
        m_library = initializeQvet(m_host.services(), m_host.tables());
        registerAheadOfBuiltIns(m_library, &m_devices);
        m_world = m_library->createWorld(&m_worldId, __FILE__, __LINE__);
        m_world->createRenderingDevice(NOOP_DEVICE, &m_deviceId, __FILE__, __LINE__);
        m_world->createRenderingDeviceContext(m_deviceId, &m_deviceContextId, __FILE__, __LINE__);
        m_world->createScene(1, &m_sceneId, __FILE__, __LINE__);
        m_world->createSceneContext(m_sceneId, &m_contextId, __FILE__, __LINE__);
        m_state = m_world->findSceneContext(m_sceneId, m_contextId)->getState();
        m_presentation = IRySceneInterfacePresentation::cast(m_host.services(), m_state->getInterface(1));

        for (int i = 0; i < LAYERS; ++i) {
            Pair pair{0, 0, 0};
            m_world->createLayer(BRyLayer::TYPE_POINT, &pair.layerId, __FILE__, __LINE__);
            m_world->addLayerToScene(m_sceneId, pair.layerId);
            BRyLayer* layer = m_world->findLayer(pair.layerId);
            layer->getInterface(BRyLayer::TYPE_POINT);
            layer->getIndex(0, &pair.indexId, &pair.rendererId);
            m_presentation->setLayerPresentation(pair.layerId, pair.indexId, 1 + i % 7);
            m_pairs.push_back(pair);
        }
        for (int i = 0; i < LIGHTS; ++i) {
            int light = 0;
            m_presentation->createLight(&light);
            m_presentation->setLightType(light, 1 + i % 2);
        }
        CRyAutoVector<CRyVector4d> planes(m_host.services());
        for (int i = 0; i < PLANES; ++i) {
            planes.add(CRyVector4d(i % 3 == 0, i % 3 == 1, i % 3 == 2, 100.0 * i), __FILE__, __LINE__);
        }
        m_presentation->setDynamicClippingPlanes(planes);
    }

    ~SceneSession()
    {
        m_world->deleteSceneContext(m_sceneId, m_contextId);
        m_world->deleteScene(m_sceneId);
        m_world->deleteRenderingDeviceContext(m_deviceId, m_deviceContextId);
        m_world->deleteRenderingDevice(m_deviceId);
        shutdownQvet(m_library);
    }

    int render()
    {
        return m_world->findScene(m_sceneId)->render(m_deviceId, m_deviceContextId, m_state, 4, m_sides);
    }

    IRyCRT* crt() { return m_host.services(); }
    CRyWorld& world() { return *m_world; }
    IRySceneInterfacePresentation& presentation() { return *m_presentation; }
    const std::vector<Pair>& pairs() const { return m_pairs; }

private:
    qvethost::ReferenceHost m_host;
    NoopDeviceContext::Nothing m_nothing;
    NoopDeviceExtension m_devices;
    BRyLibrary* m_library = nullptr;
    CRyWorld* m_world = nullptr;
    int m_worldId = 0;
    int m_deviceId = 0;
    int m_deviceContextId = 0;
    int m_sceneId = 0;
    int m_contextId = 0;
    BRySceneState* m_state = nullptr;
    IRySceneInterfacePresentation* m_presentation = nullptr;
    std::vector<Pair> m_pairs;
    const CRyVector4d m_sides[4] = {{1, 0, 0, 50}, {-1, 0, 0, 50}, {0, 1, 0, 50}, {0, -1, 0, 50}};
};

SceneSession& session()
{
    static SceneSession* made = new SceneSession();
    return *made;
}

void BM_SceneRender(benchmark::State& state)
{
    SceneSession& scene = session();
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.render());
    }
    state.SetItemsProcessed(state.iterations() * LAYERS);
}
BENCHMARK(BM_SceneRender)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_SceneRenderLowerBound(benchmark::State& state)
{
    SceneSession& scene = session();
    CRyWorld& world = scene.world();
    IRySceneInterfacePresentation& presentation = scene.presentation();
    for (auto _ : state) {
        CRyRenderingPolicyLayerContainer list(scene.crt(), 0);
        for (const Pair& pair : scene.pairs()) {
            BRyLayer* layer = world.findLayer(pair.layerId);
            bool visible = false;
            presentation.getLayerVisibility(pair.layerId, pair.indexId, &visible);
            if (layer != nullptr && visible) {
                list.addLayer(pair.layerId, pair.indexId, pair.rendererId, 0, 0);
            }
        }
        benchmark::DoNotOptimize(list.getLayerCount());
    }
    state.SetItemsProcessed(state.iterations() * LAYERS);
}
BENCHMARK(BM_SceneRenderLowerBound)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// Keeps the CPU time per iteration of every repetition it prints: it
// varies less than the wall clock on a busy machine, and the median of the
// repetitions less than any one of them.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                times[run.run_name.function_name].push_back(run.GetAdjustedCPUTime());
            }
        }
    }

    // The median time of a benchmark's repetitions; 0 when it did not run.
    double median(const std::string& name) const
    {
        const auto found = times.find(name);
        if (found == times.end() || found->second.empty()) {
            return 0.0;
        }
        std::vector<double> sorted = found->second;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t middle = sorted.size() / 2;
        return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    }

    std::map<std::string, std::vector<double>> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double render = reporter.median("BM_SceneRender");
    const double bound = reporter.median("BM_SceneRenderLowerBound");
    if (render > 0 && bound > 0) {
        std::printf("render %.1f us, lower bound %.1f us (median CPU time per frame), ratio %.2f (target <= 2)\n",
                    render, bound, render / bound);
    }
    benchmark::Shutdown();
    return 0;
}
