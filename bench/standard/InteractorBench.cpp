// A Drag-mode mouse move through the interactor's input side down to the
// moved camera, with 1 and 8 attached windows, beside the camera calls a
// drag makes (direction, up and location read, location written, twice)
// made straight through the window camera, timed in alternating batches in
// one run. The ratios are printed at the end, with and without the four
// key-state reads every move makes first (the platform layer logs every API
// call, which makes them dear), timed alone in a third batch.
#include "BRyInteractor.h"
#include "BRyLibrary.h"
#include "BRyWindow.h"
#include "IRyInteractorInterfaceView.h"
#include "IRyInteractorParameterInterface.h"
#include "RyPlacement.h"
#include "bench/support/QuietHost.h"
#include "core/CRyLibraryExtNamed.h"
#include "core/CRyWorld.h"
#include "core/QvetExports.h"
#include "platform/win32/user32.h"
#include "standard/CRyLibExtMolvane.h"
#include "standard/window/CRyWindowInterfaceCamera.h"
#include "standard/window/IRyWindowCameraOwner.h"
#include "tests/support/ExtensionPriority.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// A window with a camera and nothing else: what the navigation reads and
// moves.
class CameraWindow : public BRyWindow, public IRyWindowCameraOwner {
public:
    enum { SUBTYPE = 72 };

    // The bases are built before m_camera, so worldId() and id() already answer if the camera asks
    // its owner for them while it is being constructed. The main view gets its size and
    // perspective projection here, which dragByHand relies on when it stands for a perspective
    // drag.
    CameraWindow(IRyCRT* crt, int id, int worldId) : BRyWindow(crt, SUBTYPE, id, worldId), m_camera(molvaneRuntime(), this)
    {
        m_camera.setMainViewSize(1280, 1024);
        m_camera.setProjectionMode(0, IRyWindowInterfaceCamera::PROJECTION_PERSPECTIVE);
    }
    bool isValid() const { return m_camera.isValid(); }

    // Hands out a pointer to the member camera, so it must not be used after the window is
    // deleted. Any other interface type gets null.
    IRyWindowInterface* getInterface(int type) override
    {
        return type == IRyWindowInterfaceCamera::INTERFACE_ID ? &m_camera : nullptr;
    }
    int setScene(int) override { return 1; }
    int getScene(int*) override { return 1; }
    int setSceneContext(int) override { return 1; }
    int getSceneContext(int*) override { return 1; }
    int setInteractor(int) override { return 1; }
    int getInteractor(int*) override { return 1; }
    int setView(int) override { return 1; }
    // Names view 0, the same view the constructor sets up and dragByHand moves, so both sides of
    // the comparison can work on one view. The neighbouring getters return 1 and leave their
    // outputs unwritten.
    int getView(int* id) override
    {
        *id = 0;
        return 0;
    }
    int setRenderingDeviceContext(int, int) override { return 1; }
    int getRenderingDeviceContext(int*, int*) override { return 1; }
    std::int32_t cameraWorldId() const override { return worldId(); }
    std::int32_t cameraWindowId() const override { return id(); }
    // Reports 0 without drawing, which keeps redraw work out of the measured times.
    std::int32_t requestRedraw(const char*) override { return 0; }

    IRyWindowInterfaceCamera* camera() { return &m_camera; }

private:
    CRyWindowInterfaceCamera m_camera;
};

class CameraWindows : public CRyLibraryExtNamed {
public:
    explicit CameraWindows(IRyCRT* crt) : CRyLibraryExtNamed(crt, "Camera windows", "Bench", __FILE__, __LINE__), m_crt(crt) {}
    // Builds a window for subtype 72 and answers null for other types. The memory comes through
    // m_crt, so deleteWindow has to release it through the same m_crt.
    BRyWindow* createWindow(int type, int id, int worldId) override
    {
        return type == CameraWindow::SUBTYPE ? ryPlacementNew<CameraWindow>(m_crt, 0, __FILE__, __LINE__, m_crt, id, worldId)
                                             : nullptr;
    }
    int deleteWindow(BRyWindow* window) override
    {
        ryPlacementDelete(m_crt, window, 0, __FILE__, __LINE__);
        return 0;
    }

private:
    IRyCRT* m_crt;
};

// A world with one interactor in Drag mode and the given number of camera
// windows attached to it; the mouse moves in the first.
struct Session {
    explicit Session(int windows)
    {
        qvethost::ReferenceHost& host = qvetbench::quietHost();
        library = initializeQvet(host.services(), host.tables());
        extension = std::make_unique<CameraWindows>(host.services());
        // The library gets a raw pointer while the session keeps ownership. Registration has to
        // precede the createWindow calls below, because this extension is what builds SUBTYPE
        // windows.
        registerAheadOfBuiltIns(library, extension.get());
        world = library->createWorld(&worldId, __FILE__, __LINE__);
        world->createInteractor(1, &interactorId, __FILE__, __LINE__);
        BRyInteractor* interactor = world->findInteractor(interactorId);
        input = IRyInteractorInterfaceView::cast(host.services(), interactor->getInterface(1));
        IRyInteractorParameterInterface::cast(host.services(), interactor->getInterface(2))
            ->setInteractorMode(IRyInteractorParameterInterface::MODE_DRAG);
        // With an argument of 8, eight windows are attached but the ids and camera of the first
        // alone are kept, so the other seven affect the timing merely by being attached.
        for (int i = 0; i < windows; ++i) {
            int id = 0;
            world->createWindow(CameraWindow::SUBTYPE, &id, __FILE__, __LINE__);
            interactor->attachWindow(id);
            if (i == 0) {
                windowId = id;
                // The downcast relies on CameraWindows having built this window, which the subtype
                // passed to createWindow selects.
                camera = static_cast<CameraWindow*>(world->findWindow(id))->camera();
            }
        }
    }
    ~Session()
    {
        // The library holds the extension's raw pointer and may need its deleteWindow while
        // shutting down, so the extension is released afterwards.
        shutdownQvet(library);
        extension.reset();
    }

    BRyLibrary* library = nullptr;
    std::unique_ptr<CameraWindows> extension;
    CRyWorld* world = nullptr;
    int worldId = 0;
    int interactorId = 0;
    int windowId = 0;
    // Both pointers are borrowed from objects inside the world and must not be used once the
    // library has been shut down.
    IRyInteractorInterfaceView* input = nullptr;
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
        // The three batches share their boundary time points, so the end of one is the start of
        // the next. Each has the same size, which lets one count, moves, divide all three sums.
        for (int i = 0; i < batch; ++i) {
            dragByHand(s.camera, 0.1, -0.1);
        }
        const Clock::time_point handMade = Clock::now();
        for (int i = 0; i < batch; ++i) {
            // Stepping x first gives each move a new position. The masks keep it inside the 1280 x
            // 1024 view: 1023 gives (1023, 511) and 1024 wraps to (0, 0).
            ++x;
            benchmark::DoNotOptimize(s.input->mouseMove(s.worldId, s.windowId, x & 1023, x & 511));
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
    // Table calls are counted on one extra drag and one extra move after the timed loop. The
    // counter is cumulative, so readings of 1000, 1007 and 1019 would give 7 for the hand-made
    // drag and 12 for the move.
    const long beforeHand = host.tableCalls();
    dragByHand(s.camera, 0.1, -0.1);
    const long hand = host.tableCalls() - beforeHand;
    ++x;
    s.input->mouseMove(s.worldId, s.windowId, x & 1023, x & 511);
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
    // Key time is subtracted from the move alone, since dragByHand reads no keys. For a move of
    // 900 ns, keys of 300 ns and camera calls of 400 ns, the ratio falls from 2.25 to 1.5.
    state.counters["ratio_without_keys"] = (moveNs - keysNs) / directNs;
}
BENCHMARK(mouseMoveBesideCameraCalls)->Arg(1)->Arg(8)->Repetitions(5)->ReportAggregatesOnly(true);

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
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                // The key is the argument text, "1" or "8", without the benchmark's name, so a
                // second benchmark with equal arguments would overwrite these entries. The counter
                // names must match those set in the benchmark, because at() throws on a missing
                // one. The ratio is the median of the repetitions' ratios and can differ slightly
                // from the quotient of the two median times.
                times[run.run_name.args] =
                    Times{run.counters.at("camera_ns"), run.counters.at("move_ns"), run.counters.at("ratio"),
                          run.counters.at("keys_ns"), run.counters.at("ratio_without_keys")};
            }
        }
        // Passing the runs on keeps the usual console table.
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
