// One volume notice to a window, with 1 and 16 camera views, beside the
// same notice to an observer that does nothing and beside the bare work a
// notice needs (one read of the view's camera row, eight projected corners,
// one rounding), all in one run. The window's cost above the no-op observer
// is printed as a ratio to the bare work.
#include "BRyContextObserver.h"
#include "BRyLibrary.h"
#include "BRySceneContext.h"
#include "BRyView.h"
#include "IRyViewInterfaceEventSink.h"
#include "IRyViewInterfaceScreen.h"
#include "RoundToInt.h"
#include "RyPlacement.h"
#include "core/CRyLibraryExtNamed.h"
#include "core/CRyWorld.h"
#include "core/QvetExports.h"
#include "host/ReferenceHost.h"
#include "IRyNotifyReasonInvalidateVolume.h"
#include "standard/window/CRyWindow.h"
#include "tests/support/ExtensionPriority.h"
#include "tests/support/RecordingRenderingDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// A Win32-subtype view whose screen takes every call and does nothing.
class QuietView : public BRyView {
public:
    // The 1 passed to BRyView is the same type number that QuietViews::createView accepts and that
    // Session asks the world for.
    QuietView(IRyCRT* crt, int id, int worldId) : BRyView(crt, 1, id, worldId) {}
    IRyViewInterface* getInterface(int type) override
    {
        // The casts give both branches one pointer type, as Screen and Sink are unrelated structs.
        // Any other interface id yields null.
        return type == IRyViewInterfaceScreen::INTERFACE_ID ? static_cast<IRyViewInterface*>(&m_screen)
               : type == IRyViewInterfaceEventSink::INTERFACE_ID ? static_cast<IRyViewInterface*>(&m_sink)
                                                                 : nullptr;
    }

private:
    struct Screen : IRyViewInterfaceScreen {
        HDC getDC() override { return nullptr; }
        std::int32_t releaseDC(HDC) override { return 0; }
        std::int32_t createWindow(std::int32_t) override { return 0; }
        std::int32_t destroyWindow() override { return 0; }
        std::int32_t invalidate(const char*) override { return 0; }
        std::int32_t invalidateRect(const CRyRect* rect, const char*) override
        {
            // Reading the rectangle and marking it as used stops the compiler from dropping the
            // work that produced it. The pointer must not be null here.
            benchmark::DoNotOptimize(rect->left);
            return 0;
        }
        std::int32_t validateRect(const CRyRect*) override { return 0; }
        std::int32_t setMouseShape(std::int32_t) override { return 0; }
        std::int32_t cursorChanged() override { return 0; }
    } m_screen;
    struct Sink : IRyViewInterfaceEventSink {
        std::int32_t registerHandler(IRyViewEventHandler*) override { return 0; }
        std::int32_t unregisterHandler(IRyViewEventHandler*) override { return 0; }
    } m_sink;
};

// Library extension through which the world gets its QuietView. Session registers it before it
// asks the world for a view.
class QuietViews : public CRyLibraryExtNamed {
public:
    explicit QuietViews(IRyCRT* crt) : CRyLibraryExtNamed(crt, "QuietViews", "Bench", __FILE__, __LINE__), m_crt(crt) {}
    BRyView* createView(int type, int id, int worldId) override
    {
        // The view's memory comes from the host's runtime, not from plain new, so deleteView has
        // to release it through the same m_crt. Types other than 1 give null.
        return type == 1 ? ryPlacementNew<QuietView>(m_crt, 0, __FILE__, __LINE__, m_crt, id, worldId) : nullptr;
    }
    int deleteView(BRyView* view) override
    {
        ryPlacementDelete(m_crt, view, 0, __FILE__, __LINE__);
        return 0;
    }

private:
    IRyCRT* m_crt;
};

// Stands for the cost of delivering a notice alone; the benchmark subtracts its time from the
// window's.
class NoOpObserver : public BRyContextObserver {
public:
    int onNotify(int, int, const BRyNotifyReason* reason) override
    {
        benchmark::DoNotOptimize(reason);
        return 0;
    }
};

// A window of the given number of camera views on a library on the
// reference host; a second scene context with a no-op observer receives the
// same notice.
struct Session {
    Session(int viewCount, bool worstCase)
    {
        host.setEcho(false);
        library = initializeQvet(host.services(), host.tables());
        devices = std::make_unique<qvettest::RecordingDeviceExtension>(host.services(), log);
        views = std::make_unique<QuietViews>(host.services());
        // Both extensions are registered before the world is asked for a device or a view, so that
        // those requests can reach them.
        registerAheadOfBuiltIns(library, devices.get());
        registerAheadOfBuiltIns(library, views.get());
        world = library->createWorld(&worldId, __FILE__, __LINE__);
        world->createRenderingDevice(qvettest::RecordingDeviceExtension::DEVICE_SUBTYPE, &deviceId, __FILE__,
                                     __LINE__);
        world->createRenderingDeviceContext(deviceId, &deviceContextId, __FILE__, __LINE__);
        world->createScene(1, &sceneId, __FILE__, __LINE__);
        world->createSceneContext(sceneId, &contextId, __FILE__, __LINE__);
        world->createSceneContext(sceneId, &quietContextId, __FILE__, __LINE__);
        // The observer sits on the second context only, so a notice to contextId does not pass
        // through it.
        world->findSceneContext(sceneId, quietContextId)->attachObserver(&noOp);
        world->createView(1, &viewId, __FILE__, __LINE__);
        world->createWindow(CRyWindow::SUBTYPE, &windowId, __FILE__, __LINE__);
        window = dynamic_cast<CRyWindow*>(world->findWindow(windowId));
        window->setScene(sceneId);
        window->setSceneContext(contextId);
        window->setView(viewId);
        window->setRenderingDeviceContext(deviceId, deviceContextId);
        // Half of this size, 640 by 512, is the screen centre that bareWork uses; change the two
        // together.
        window->onSize(1280, 1024);
        CRyWindowInterfaceCamera& camera = window->camera();
        // The camera looks along +x from x = -50, so the notice's box at x 10 to 12 lies 60 to 62
        // in front of it. Every view gets this same frame.
        const double location[3] = {-50.0, 3.0, 4.0};
        const double direction[3] = {1.0, 0.0, 0.0};
        const double up[3] = {0.0, 0.0, 1.0};
        camera.setCameraOrientation(0, location, direction, up);
        camera.setProjectionMode(0, IRyWindowInterfaceCamera::PROJECTION_PERSPECTIVE);
        measuredView = 0;
        // Makes viewCount - 1 detail views beside view 0, so 16 gives 15. Each pass overwrites
        // measuredView, which ends as the id of the last view made and stays 0 when there is one
        // view.
        for (int v = 1; v < viewCount; ++v) {
            camera.createDetailView(&measuredView);
            camera.setDetailViewPosition(measuredView, 10 * v, 10, 200, 150);
            camera.setCameraOrientation(measuredView, location, direction, up);
            camera.setProjectionMode(measuredView, IRyWindowInterfaceCamera::PROJECTION_PERSPECTIVE);
        }
        // View 0 shows the notice's context, as the window observes view 0's
        // context; with worstCase the last detail view does instead, so that
        // the search goes through every view.
        for (int v = 1; v < viewCount; ++v) {
            // Views are addressed by the loop's index, which relies on createDetailView having
            // numbered them 1, 2, 3 and so on.
            camera.setViewScene(v, sceneId, quietContextId);
        }
        // Exchanges the contexts of view 0 and the last view, so that there is still a single
        // match. With one view there is nothing to exchange and the flag has no effect.
        if (worstCase && measuredView != 0) {
            camera.setViewScene(0, sceneId, quietContextId);
            camera.setViewScene(measuredView, sceneId, contextId);
        }
        context = world->findSceneContext(sceneId, contextId);
        quietContext = world->findSceneContext(sceneId, quietContextId);
    }
    // Takes things down in the reverse of their making: the window goes before the view, contexts
    // and scene it was given, and the library goes last. The extensions are members, so they
    // outlive this body and still exist while the view and device are deleted.
    ~Session()
    {
        world->deleteWindow(windowId);
        world->deleteView(viewId);
        world->deleteSceneContext(sceneId, contextId);
        world->deleteSceneContext(sceneId, quietContextId);
        world->deleteScene(sceneId);
        world->deleteRenderingDeviceContext(deviceId, deviceContextId);
        world->deleteRenderingDevice(deviceId);
        shutdownQvet(library);
    }

    // Members are destroyed from the bottom up, so the order here matters: the host outlives both
    // extensions built on its services, and the log outlives the device extension that was given
    // it.
    qvethost::ReferenceHost host;
    BRyLibrary* library = nullptr;
    qvettest::RenderingCallLog log;
    std::unique_ptr<qvettest::RecordingDeviceExtension> devices;
    std::unique_ptr<QuietViews> views;
    NoOpObserver noOp;
    CRyWorld* world = nullptr;
    int worldId = 0, deviceId = 0, deviceContextId = 0, sceneId = 0, contextId = 0, quietContextId = 0;
    int viewId = 0, windowId = 0;
    std::int32_t measuredView = 0;
    CRyWindow* window = nullptr;
    BRySceneContext* context = nullptr;
    BRySceneContext* quietContext = nullptr;
};

// The notice a point layer sends for a moved box.
class VolumeNotice : public IRyNotifyReasonInvalidateVolume {
public:
    int get(int* layerId, double min[3], double max[3]) const override
    {
        *layerId = 1;
        for (int i = 0; i < 3; ++i) {
            min[i] = m_min[i];
            max[i] = m_max[i];
        }
        return 0;
    }
    const char* text() const override { return "setLocation (new)"; }

private:
    // The same box is written out in bareWork; the ratio compares like with like only while the
    // two agree.
    double m_min[3] = {10.0, 1.0, 2.0};
    double m_max[3] = {12.0, 4.0, 5.0};
};

// Mean nanoseconds for one call of each kind.
struct Times {
    double window;
    double noOp;
    double bare;
};
// Keyed by view count and worst-case flag. The library may run a benchmark function several times
// while it settles on an iteration count; each run overwrites its entry, so the last one is what
// main prints.
std::map<std::pair<int, bool>, Times> g_times;

using Clock = std::chrono::steady_clock;

// One row read, eight projections of the box's corners with the view's
// frame, one rounding: what a notice needs at the least.
void bareWork(CRyWindowInterfaceCamera& camera)
{
    const double min[3] = {10.0, 1.0, 2.0};
    const double max[3] = {12.0, 4.0, 5.0};
    double location[3];
    camera.getCameraLocation(0, location);
    double lowest = 1e300;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of corner choose min or max for x, y and z. Corner 5 is binary 101, so it
        // takes max x, min y and max z: (12, 1, 5), which is (62, -2, 1) from the camera.
        const double x = ((corner & 1) != 0 ? max[0] : min[0]) - location[0];
        const double y = ((corner & 2) != 0 ? max[1] : min[1]) - location[1];
        const double z = ((corner & 4) != 0 ? max[2] : min[2]) - location[2];
        // As the camera looks along x, x is the depth to divide by and must not be zero. At the
        // near face it is 60, giving a scale of 25.75.
        const double scale = 1545.0 / x;
        // Adding both screen coordinates lets one running minimum depend on each of them. Corner 6
        // is (60, 1, 1) from the camera and gives 1152 - 51.5 = 1100.5, the lowest of the eight.
        lowest = std::min(lowest, 640.0 - scale * y + 512.0 - scale * z);
    }
    // Marking the rounded value as used keeps the whole chain, from the row read to the
    // projections, from being optimised away.
    benchmark::DoNotOptimize(roundToInt(lowest, true));
}

// The three in alternating batches, so that they share the machine's state.
void BM_VolumeNotice(benchmark::State& state)
{
    const int views = static_cast<int>(state.range(0));
    const bool worstCase = state.range(1) != 0;
    Session session(views, worstCase);
    const VolumeNotice notice;
    // Each iteration reads the clock four times; spreading that over 64 calls per batch keeps the
    // clock's own cost out of the per-call figures.
    const int batch = 64;
    Clock::duration windowTime{};
    Clock::duration noOpTime{};
    Clock::duration bareTime{};
    long batches = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i) {
            session.world->notifyObservers(session.sceneId, session.contextId, &notice);
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < batch; ++i) {
            session.world->notifyObservers(session.sceneId, session.quietContextId, &notice);
        }
        const auto t2 = Clock::now();
        for (int i = 0; i < batch; ++i) {
            bareWork(session.window->camera());
        }
        const auto t3 = Clock::now();
        // Neighbouring batches share a time stamp, so no time between them goes uncounted.
        windowTime += t1 - t0;
        noOpTime += t2 - t1;
        bareTime += t3 - t2;
        ++batches;
    }
    // Calls of each kind, not of all three: 1000 batches make 64000.
    const double calls = static_cast<double>(batches) * batch;
    const Times t{std::chrono::duration<double, std::nano>(windowTime).count() / calls,
                  std::chrono::duration<double, std::nano>(noOpTime).count() / calls,
                  std::chrono::duration<double, std::nano>(bareTime).count() / calls};
    state.counters["window_ns"] = t.window;
    state.counters["noop_ns"] = t.noOp;
    state.counters["bare_ns"] = t.bare;
    // With 100 ns for the window, 20 for the no-op observer and 40 for the bare work this is 80 /
    // 40 = 2. The library's own time column covers all three batches together, so the counters are
    // the figures to read.
    state.counters["ratio"] = (t.window - t.noOp) / t.bare;
    g_times[{views, worstCase}] = t;
}

// The pairs are view count and worst-case flag. One view has no worst case, so that pair is left
// out.
BENCHMARK(BM_VolumeNotice)->Args({1, 0})->Args({16, 0})->Args({16, 1});

} // namespace

// Written out in place of the library's stock main because the summary needs the times of all
// finished runs. The target is only printed: missing it does not change the exit code.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nTarget: the window's time above the no-op observer at most 4 x the bare work\n");
    // The map's order puts 1 view first, then 16 views, then 16 with the match in the last view.
    // Benchmarks excluded by a command-line filter leave no row.
    for (const auto& [key, t] : g_times) {
        std::printf("%2d views%s: window %7.1f ns, no-op observer %6.1f ns, bare work %6.1f ns: %.2f x\n",
                    key.first, key.second ? " (match in the last view)" : "", t.window, t.noOp, t.bare,
                    (t.window - t.noOp) / t.bare);
    }
    return 0;
}
