// A Drag-mode mouse move, pushed into the view event handler of a standard
// window as a view delivers it and carried through the interactor down to the
// moved camera, with 1 and 8 windows attached, beside the camera calls a drag
// makes (direction, up and location read, location written, twice) made
// straight through the same window's camera, timed in alternating batches in
// one run. The windows are the standard extension's own, each showing an
// external-style view whose screen does nothing, so every camera change
// takes the window's whole redraw road (the interactor's feedback, the view
// invalidated) on both sides. The ratios are printed at the end, with and
// without the four key-state reads every move makes first, timed alone in a
// third batch.
#include "BRyInteractor.h"
#include "BRyLibrary.h"
#include "BRyView.h"
#include "IRyInteractorParameterInterface.h"
#include "IRyViewEventHandler.h"
#include "IRyViewInterfaceEventSink.h"
#include "IRyViewInterfaceScreen.h"
#include "IRyWindowInterfaceCamera.h"
#include "RyPlacement.h"
#include "bench/support/QuietHost.h"
#include "core/CRyWorld.h"
#include "core/QvetExports.h"
#include "platform/win32/user32.h"
#include "standard/CRyLibExtMolvane.h"
#include "standard/window/CRyWindow.h"
#include "tests/support/ExtensionPriority.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// An external-style view (subtype 2) whose screen does nothing and whose
// sink keeps the one handler registered, for the bench to push events into.
class QuietView : public BRyView {
public:
    enum { SUBTYPE = 2 };

    QuietView(IRyCRT* crt, int id, int worldId) : BRyView(crt, SUBTYPE, id, worldId) {}

    IRyViewInterface* getInterface(int type) override
    {
        switch (type) {
        case IRyViewInterfaceScreen::INTERFACE_ID: return &m_screen;
        case IRyViewInterfaceEventSink::INTERFACE_ID: return &m_sink;
        default: return nullptr;
        }
    }
    IRyViewEventHandler* handler() const { return m_sink.handler; }

private:
    class Screen : public IRyViewInterfaceScreen {
    public:
        HDC getDC() override { return nullptr; }
        std::int32_t releaseDC(HDC) override { return 0; }
        std::int32_t createWindow(std::int32_t) override { return 0; }
        std::int32_t destroyWindow() override { return 0; }
        std::int32_t invalidate(const char*) override { return 0; }
        std::int32_t invalidateRect(const CRyRect*, const char*) override { return 0; }
        std::int32_t validateRect(const CRyRect*) override { return 0; }
        std::int32_t setMouseShape(std::int32_t) override { return 0; }
        std::int32_t cursorChanged() override { return 0; }
    };
    class Sink : public IRyViewInterfaceEventSink {
    public:
        std::int32_t registerHandler(IRyViewEventHandler* added) override
        {
            handler = added;
            return 0;
        }
        std::int32_t unregisterHandler(IRyViewEventHandler* removed) override
        {
            if (removed != handler) {
                return 1;
            }
            handler = nullptr;
            return 0;
        }
        IRyViewEventHandler* handler = nullptr;
    };

    Screen m_screen;
    Sink m_sink;
};

// The standard extension with quiet views in place of its own.
class QuietViews : public CRyLibraryExtMolvane {
public:
    explicit QuietViews(IRyCRT* crt) : CRyLibraryExtMolvane(crt), m_crt(crt) {}
    BRyView* createView(int type, int id, int worldId) override
    {
        return type == QuietView::SUBTYPE ? ryPlacementNew<QuietView>(m_crt, 0, __FILE__, __LINE__, m_crt, id, worldId)
                                          : nullptr;
    }
    int deleteView(BRyView* view) override
    {
        ryPlacementDelete(m_crt, view, 0, __FILE__, __LINE__);
        return 0;
    }

private:
    IRyCRT* m_crt;
};

// A world with one interactor in Drag mode and the given number of standard
// windows with their views, all served by it; the mouse moves in the first.
struct Session {
    explicit Session(int windows)
    {
        qvethost::ReferenceHost& host = qvetbench::quietHost();
        views = std::make_unique<QuietViews>(host.services());
        library = initializeQvet(host.services(), host.tables());
        registerInPlaceOfStandard(library, views.get());
        world = library->createWorld(&worldId, __FILE__, __LINE__);
        world->createInteractor(1, &interactorId, __FILE__, __LINE__);
        BRyInteractor* interactor = world->findInteractor(interactorId);
        IRyInteractorParameterInterface::cast(host.services(), interactor->getInterface(2))
            ->setInteractorMode(IRyInteractorParameterInterface::MODE_DRAG);
        for (int i = 0; i < windows; ++i) {
            int viewId = 0;
            int id = 0;
            world->createView(QuietView::SUBTYPE, &viewId, __FILE__, __LINE__);
            world->createWindow(CRyWindow::SUBTYPE, &id, __FILE__, __LINE__);
            BRyWindow* window = world->findWindow(id);
            window->setView(viewId);
            window->setInteractor(interactorId);
            IRyWindowInterfaceCamera* made =
                IRyWindowInterfaceCamera::cast(host.services(), window->getInterface(IRyWindowInterfaceCamera::INTERFACE_ID));
            IRyViewEventHandler* events = static_cast<QuietView*>(world->findView(viewId))->handler();
            events->onSize(1280, 1024);
            made->setProjectionMode(0, IRyWindowInterfaceCamera::PROJECTION_PERSPECTIVE);
            // Looking along +y with z up, so that every drag moves the camera.
            const double location[3] = {0.0, 0.0, 0.0};
            const double direction[3] = {0.0, 1.0, 0.0};
            const double up[3] = {0.0, 0.0, 1.0};
            made->setCameraOrientation(0, location, direction, up);
            if (i == 0) {
                windowId = id;
                camera = made;
                handler = events;
            }
        }
    }
    ~Session() { shutdownQvet(library); }

    std::unique_ptr<QuietViews> views;
    BRyLibrary* library = nullptr;
    CRyWorld* world = nullptr;
    int worldId = 0;
    int interactorId = 0;
    int windowId = 0;
    IRyViewEventHandler* handler = nullptr;
    IRyWindowInterfaceCamera* camera = nullptr;
};

// What a perspective drag does to the camera, called straight: move along
// right (direction, up, location read, location written), then along up
// (up, location read, location written).
void dragByHand(IRyWindowInterfaceCamera* camera, double dx, double dy)
{
    double direction[3], up[3], location[3];
    camera->getCameraDirection(0, direction);
    camera->getCameraUpVector(0, up);
    // Right is the cross product direction x up: direction (0, 0, -1) and up (0, 1, 0) give (1, 0,
    // 0). It has unit length when the two are perpendicular unit vectors.
    double right[3] = {direction[1] * up[2] - direction[2] * up[1], direction[2] * up[0] - direction[0] * up[2],
                       direction[0] * up[1] - direction[1] * up[0]};
    camera->getCameraLocation(0, location);
    for (int i = 0; i < 3; ++i) {
        location[i] += dx * right[i];
    }
    camera->setCameraLocation(0, location);
    // Up and location are read again although their values are known, to match the calls of a
    // drag. That makes seven camera calls in total; dropping these two would shrink the baseline
    // and inflate the ratio.
    camera->getCameraUpVector(0, up);
    camera->getCameraLocation(0, location);
    for (int i = 0; i < 3; ++i) {
        location[i] += dy * up[i];
    }
    camera->setCameraLocation(0, location);
}

void mouseMoveBesideCameraCalls(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const int batch = 128;
    Session s(static_cast<int>(state.range(0)));
    Clock::duration direct{};
    Clock::duration through{};
    Clock::duration keys{};
    std::int64_t moves = 0;
    int x = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < batch; ++i) {
            dragByHand(s.camera, 0.1, -0.1);
        }
        const Clock::time_point handMade = Clock::now();
        for (int i = 0; i < batch; ++i) {
            ++x;
            benchmark::DoNotOptimize(s.handler->onMouseMove(x & 1023, x & 511, IRyViewEventHandler::MOUSE_MOVE));
        }
        const Clock::time_point moved = Clock::now();
        for (int i = 0; i < batch; ++i) {
            benchmark::DoNotOptimize(GetKeyState(VK_LCONTROL) | GetKeyState(VK_RCONTROL) | GetKeyState(VK_LSHIFT) |
                                     GetKeyState(VK_RSHIFT));
        }
        const Clock::time_point keysRead = Clock::now();
        direct += handMade - start;
        through += moved - handMade;
        keys += keysRead - moved;
        moves += batch;
    }
    qvethost::ReferenceHost& host = qvetbench::quietHost();
    const long beforeHand = host.tableCalls();
    dragByHand(s.camera, 0.1, -0.1);
    const long hand = host.tableCalls() - beforeHand;
    ++x;
    s.handler->onMouseMove(x & 1023, x & 511, IRyViewEventHandler::MOUSE_MOVE);
    const long move = host.tableCalls() - beforeHand - hand;
    state.counters["camera_table_calls"] = static_cast<double>(hand);
    state.counters["move_table_calls"] = static_cast<double>(move);
    const double directNs = std::chrono::duration<double, std::nano>(direct).count() / moves;
    const double moveNs = std::chrono::duration<double, std::nano>(through).count() / moves;
    state.counters["camera_ns"] = directNs;
    state.counters["move_ns"] = moveNs;
    const double keysNs = std::chrono::duration<double, std::nano>(keys).count() / moves;
    state.counters["ratio"] = moveNs / directNs;
    state.counters["keys_ns"] = keysNs;
    state.counters["ratio_without_keys"] = (moveNs - keysNs) / directNs;
}
// Measured with --benchmark_repetitions=3 --benchmark_report_aggregates_only=true.
BENCHMARK(mouseMoveBesideCameraCalls)->Arg(1)->Arg(8);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Times {
        double camera;
        double move;
        double ratio;
        double keys;
        double ratioWithoutKeys;
    };
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // The median of repeated runs, or the one run there is.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || (run.run_type == Run::RT_Iteration && times.count(run.run_name.args) == 0)) {
                times[run.run_name.args] =
                    Times{run.counters.at("camera_ns"), run.counters.at("move_ns"), run.counters.at("ratio"),
                          run.counters.at("keys_ns"), run.counters.at("ratio_without_keys")};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Times> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nMedians; target: a drag move through the interactor at most 2 x its camera calls at 1 window\n");
    // The map is filled while the benchmarks run, so a filter that matches none leaves just the
    // heading. Keys sort as text: "1" precedes "8", but "16" would too.
    for (const auto& [windows, t] : reporter.times) {
        std::printf("%s window(s): move %7.1f ns, camera calls %7.1f ns: %.2f x; "
                    "less the key reads (%6.1f ns): %.2f x\n",
                    windows.c_str(), t.move, t.camera, t.ratio, t.keys, t.ratioWithoutKeys);
    }
    return 0;
}
