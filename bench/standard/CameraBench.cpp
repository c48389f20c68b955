// The camera's per-call reads: worldToScreen and getPickRay through the
// camera's interface on a window of 64 views, beside one find of a row of
// the same layout in a host table of 64 such rows, run in the same process.
// Every camera call reads its view's row from the host, so the find is the
// floor; the ratios are printed at the end.
#include "BRyLibrary.h"
#include "IRyTableStore.h"
#include "RyPlacement.h"
#include "core/QvetExports.h"
#include "host/ReferenceHost.h"
#include "standard/CRyLibExtMolvane.h"
#include "standard/window/CRyWindowInterfaceCamera.h"
#include "standard/window/IRyWindowCameraOwner.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

const int kViews = 64;
const int kMeasuredView = 32;

class QuietOwner : public IRyWindowCameraOwner {
public:
    std::int32_t cameraWorldId() const override { return 1; }
    std::int32_t cameraWindowId() const override { return 2; }
    std::int32_t requestRedraw(const char*) override { return 0; }
};

// A library on a reference host with one camera of 64 views, all
// perspective views of a 1280 x 1024 window, and a plain host table of 64
// rows of the camera's layout.
struct Session {
    Session()
    {
        host.setEcho(false);
        library = initializeQvet(host.services(), host.tables());
        camera = ryPlacementNew<CRyWindowInterfaceCamera>(host.services(), 0, __FILE__, __LINE__, molvaneRuntime(),
                                                          &owner);
        camera->setMainViewSize(1280, 1024);
        const double location[3] = {1e6, -2e6, 3e5};
        const double direction[3] = {0.0, 0.6, 0.8};
        const double up[3] = {0.0, 0.8, -0.6};
        for (int view = 0; view < kViews; ++view) {
            std::int32_t id = 0;
            if (view > 0) {
                camera->createDetailView(&id);
                // Even views are placed from the window's right edge, odd ones
                // from its left.
                camera->setDetailViewPosition(id, view % 2 == 0 ? -300 : 40, 20 + view, 256, 200);
            }
            camera->setCameraOrientation(id, location, direction, up);
            camera->setProjectionMode(id, IRyWindowInterfaceCamera::PROJECTION_PERSPECTIVE);
        }

        IRyTableStore* store = host.tables();
        const int table[] = {50, 50};
        const int unique[] = {1, 1};
        const int key[] = {0, RY_KEY_LIST_END};
        baseline = store->createTable(table, viewRecordColumns(), __FILE__, __LINE__);
        baselineIndex = store->createIndex(baseline, unique, key, __FILE__, __LINE__);
        for (int view = 0; view < kViews; ++view) {
            const viewrecord_t row = CRyCameraView::detailViewDefaults(view).toRecord();
            store->insert(baseline, &row);
        }
    }

    ~Session()
    {
        host.tables()->destroyIndex(baselineIndex);
        host.tables()->destroyTable(baseline);
        ryPlacementDelete(host.services(), camera, 0, __FILE__, __LINE__);
        shutdownQvet(library);
    }

    qvethost::ReferenceHost host;
    BRyLibrary* library = nullptr;
    QuietOwner owner;
    CRyWindowInterfaceCamera* camera = nullptr;
    RyTableHandle baseline = 0;
    RyTableHandle baselineIndex = 0;
};

Session& session()
{
    static Session* shared = new Session();
    return *shared;
}

// One host find of the row of a view: the floor of every camera call on
// that view, since each reads the view's row afresh.
void findRow(Session& s, std::int32_t view)
{
    viewrecord_t row;
    row.viewId = view;
    benchmark::DoNotOptimize(s.host.tables()->find(s.baselineIndex, &row));
    benchmark::DoNotOptimize(row);
}

// Times batches of host finds and of camera calls in turn, so that both see
// the same load of a shared machine; reports the time of each per call and
// their ratio.
template <class Call>
void besideHostFind(benchmark::State& state, std::int32_t view, Call call)
{
    using Clock = std::chrono::steady_clock;
    const int batch = 256;
    Session& s = session();
    Clock::duration findTime{};
    Clock::duration callTime{};
    std::int64_t calls = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < batch; ++i) {
            findRow(s, view);
        }
        const Clock::time_point found = Clock::now();
        for (int i = 0; i < batch; ++i) {
            call(s.camera, i);
        }
        const Clock::time_point called = Clock::now();
        findTime += found - start;
        callTime += called - found;
        calls += batch;
    }
    const double findNs = std::chrono::duration<double, std::nano>(findTime).count() / calls;
    const double callNs = std::chrono::duration<double, std::nano>(callTime).count() / calls;
    state.counters["find_ns"] = findNs;
    state.counters["call_ns"] = callNs;
    state.counters["ratio"] = callNs / findNs;
}

void worldToScreen(benchmark::State& state)
{
    const double point[3] = {1e6 + 3.0, -2e6 + 40.0, 3e5 + 25.0};
    besideHostFind(state, kMeasuredView, [&](IRyWindowInterfaceCamera* camera, int) {
        double out[3];
        benchmark::DoNotOptimize(camera->worldToScreen(kMeasuredView, point, out));
        benchmark::DoNotOptimize(out);
    });
}
BENCHMARK(worldToScreen)->Repetitions(5)->ReportAggregatesOnly(true);

// The main view and a detail view placed from the window's left edge read
// their own row; a detail view placed from the right edge also reads view
// 0's, whose width places it.
void pickRay(benchmark::State& state)
{
    const std::int32_t view = static_cast<std::int32_t>(state.range(0));
    besideHostFind(state, view, [&](IRyWindowInterfaceCamera* camera, int i) {
        double origin[3];
        double direction[3];
        benchmark::DoNotOptimize(camera->getPickRay(view, 1000 + (i & 63), 100, origin, direction));
        benchmark::DoNotOptimize(direction);
    });
}
BENCHMARK(pickRay)->Arg(0)->Arg(kMeasuredView)->Arg(kMeasuredView + 1)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the median counters of each benchmark for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Times {
        double find;
        double call;
        double ratio;
    };

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") {
                continue;
            }
            const std::string name =
                run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            times[name] = Times{run.counters.at("find_ns"), run.counters.at("call_ns"), run.counters.at("ratio")};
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
    std::printf("\nMedians; target: each camera call at most 1.5 x one host find of its row\n");
    for (const auto& [name, t] : reporter.times) {
        std::printf("%-16s %7.1f ns, host find %6.1f ns: %.2f x", name.c_str(), t.call, t.find, t.ratio);
        if (name == "pickRay/" + std::to_string(kMeasuredView)) {
            // Placed from the right edge by view 0, whose row it reads too.
            std::printf(" (%.2f x two finds: the view and view 0)", t.ratio / 2.0);
        }
        std::printf("\n");
    }
    benchmark::Shutdown();
    delete &session();
    return 0;
}
