// The bitmap view's outputs beside the plainest way to move the same bytes:
// writeFile of a 1920 x 1088 24-bit image beside a POSIX write of a header
// and the pixels (target: at most 1.2 times as long), and copyToClipboard
// beside two memcpy of the pixels (target: at most 2 times). The ratios are
// printed after the runs.

#include "BRyLibrary.h"
#include "BRyView.h"
#include "IRyViewInterfaceBitmapWin32.h"
#include "core/CRyWorld.h"
#include "core/QvetExports.h"
#include "host/ReferenceHost.h"
#include "platform/testing/PlatformTestHooks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One Session, held in g_session, serves all four benchmarks: main builds it before the runs and
// deletes it after the ratios are printed. Each benchmark first asks ready, which skips it when
// the setup stopped short. During the runs RatioReporter gathers the time per iteration by
// function name, and printRatio then divides a subject by its baseline. The names passed in main
// must therefore match the benchmark functions.
const int kWidth = 1920;
const int kHeight = 1088;
// Comes to 6,266,880 bytes. A row is 5760 bytes, a multiple of 4, so a 24-bit bitmap of this width
// has no row padding and the pixels form one unbroken block.
const std::size_t kImageBytes = std::size_t(kWidth) * kHeight * 3;

// A library with one bitmap view of the benchmark's size, its pixels filled
// with a pattern, and a scratch file.
struct Session {
    qvethost::ReferenceHost host;
    BRyLibrary* library = nullptr;
    CRyWorld* world = nullptr;
    int worldId = 0;
    int viewId = 0;
    // Doubles as the success flag: it stays null, or is set back to null, when a setup step fails,
    // and ready tests it.
    IRyViewInterfaceBitmapWin32* bitmap = nullptr;
    std::uint8_t* pixels = nullptr;
    std::string file;

    Session()
    {
        host.setEcho(false);
        library = initializeQvet(host.services(), host.tables());
        world = library->createWorld(&worldId, __FILE__, __LINE__);
        if (world == nullptr || world->createView(3, &viewId, __FILE__, __LINE__) != 0) {
            return;
        }
        bitmap = IRyViewInterfaceBitmapWin32::cast(host.services(), world->findView(viewId)->getInterface(6));
        void* memory = nullptr;
        BITMAPINFO* info = nullptr;
        // The size is set before the bits are asked for, so the pointer belongs to the full-size
        // image. On failure viewId keeps its value, and the destructor still deletes the view.
        if (bitmap->setSize(kWidth, kHeight) != 0 || bitmap->getBits(&memory, &info) != 0) {
            bitmap = nullptr;
            return;
        }
        pixels = static_cast<std::uint8_t*>(memory);
        for (std::size_t i = 0; i < kImageBytes; ++i) {
            // The shifted term moves the pattern by one every 2048 bytes, so the 256-byte cycle of
            // i * 7 does not simply repeat: byte 0 is 0, while byte 2048 is 14336 + 1, which
            // truncates to 1.
            pixels[i] = static_cast<std::uint8_t>(i * 7 + (i >> 11));
        }
        char pattern[] = "/tmp/qvet-bitmap-bench-XXXXXX";
        // mkstemp creates the file and writes its final name into pattern, hence the writable
        // array. The descriptor is closed at once because the benchmarks open the file by name. If
        // creation fails, file stays empty and ready skips the runs.
        const int descriptor = mkstemp(pattern);
        if (descriptor >= 0) {
            close(descriptor);
            file = pattern;
        }
    }

    ~Session()
    {
        if (!file.empty()) {
            std::remove(file.c_str());
        }
        // A nonzero id can come only from createView, so world is not null here. The view goes
        // before the library that owns its world is shut down.
        if (viewId != 0) {
            world->deleteView(viewId);
        }
        shutdownQvet(library);
    }
};

Session* g_session = nullptr;

// Callers must return at once on false, because the benchmark has then been marked as skipped and
// g_session may not be usable.
bool ready(benchmark::State& state)
{
    if (g_session == nullptr || g_session->bitmap == nullptr || g_session->file.empty()) {
        state.SkipWithError("no bitmap view");
        return false;
    }
    return true;
}

void writeFile(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    for (auto _ : state) {
        if (g_session->bitmap->writeFile(g_session->file.c_str()) != 0) {
            state.SkipWithError("writeFile failed");
            break;
        }
    }
    // 54 is the size of a BMP's file header (14) plus its info header (40), so each pass counts
    // 6,266,934 bytes, the same as plainWrite.
    state.SetBytesProcessed(state.iterations() * std::int64_t(54 + kImageBytes));
}
BENCHMARK(writeFile)->Unit(benchmark::kMillisecond);

// The same bytes through open, write and close.
void plainWrite(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    // Just the two signature bytes are set and the rest are zero. The header is here for its
    // length, as nothing in this benchmark reads the file back as an image.
    std::uint8_t header[54] = {'B', 'M'};
    for (auto _ : state) {
        // O_TRUNC empties the file on each pass, so every iteration writes the same bytes from the
        // start.
        const int descriptor = open(g_session->file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A short write counts as a failure, and each step runs only if the one before it
        // succeeded. The descriptor is closed below in either case.
        const bool written = descriptor >= 0 && write(descriptor, header, sizeof header) == ssize_t(sizeof header) &&
                             write(descriptor, g_session->pixels, kImageBytes) == ssize_t(kImageBytes);
        if (descriptor >= 0) {
            close(descriptor);
        }
        if (!written) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(54 + kImageBytes));
}
BENCHMARK(plainWrite)->Unit(benchmark::kMillisecond);

void copyToClipboard(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    for (auto _ : state) {
        if (g_session->bitmap->copyToClipboard() != 0) {
            state.SkipWithError("copyToClipboard failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kImageBytes));
}
BENCHMARK(copyToClipboard)->Unit(benchmark::kMillisecond);

// The copies the clipboard needs at the least: into a temporary bitmap and
// from it into the packed block.
void twoMemcpy(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    // Both buffers are allocated and zero-filled before the loop, so neither allocation nor the
    // first touch of their pages is timed.
    std::vector<std::uint8_t> first(kImageBytes);
    std::vector<std::uint8_t> second(kImageBytes);
    for (auto _ : state) {
        std::memcpy(first.data(), g_session->pixels, kImageBytes);
        std::memcpy(second.data(), first.data(), kImageBytes);
        benchmark::DoNotOptimize(second.data());
        // Makes the compiler treat the copied bytes as observed, so it cannot drop the copies as
        // dead stores.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kImageBytes));
}
BENCHMARK(twoMemcpy)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's real time per iteration for the ratios: the mean
// of its repetitions when there are several, else its one run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Skips failed runs and also guards the division below against zero iterations.
            if (run.error_occurred || run.iterations <= 0) {
                continue;
            }
            const double perIteration = run.real_accumulated_time / double(run.iterations);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean") {
                means[run.run_name.function_name] = perIteration;
            } else if (run.run_type == Run::RT_Iteration) {
                seconds[run.run_name.function_name] = perIteration;
            }
        }
        // Each repetition overwrites the previous one in seconds, so the means are copied over
        // last. Without repetitions means is empty and the single run stands.
        for (const auto& mean : means) {
            seconds[mean.first] = mean.second;
        }
    }

private:
    std::map<std::string, double> means;
};

// Prints nothing when either name has no time, for instance when a filter left it out or its run
// was skipped. Times are held in seconds and shown in milliseconds: 0.0055 over 0.005 prints as
// 5.500 ms / 5.000 ms = 1.10, which meets a target of 1.2.
void printRatio(const RatioReporter& reporter, const char* subject, const char* baseline, double target)
{
    const auto measured = reporter.seconds.find(subject);
    const auto reference = reporter.seconds.find(baseline);
    if (measured == reporter.seconds.end() || reference == reporter.seconds.end() || reference->second <= 0) {
        return;
    }
    const double ratio = measured->second / reference->second;
    std::printf("%s / %s = %.3f ms / %.3f ms = %.2f (target <= %.1f: %s)\n", subject, baseline,
                measured->second * 1e3, reference->second * 1e3, ratio, target, ratio <= target ? "met" : "missed");
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // Created after the arguments are checked, so a bad command line exits before the library is
    // started or a scratch file made.
    g_session = new Session;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter, "writeFile", "plainWrite", 1.2);
    printRatio(reporter, "copyToClipboard", "twoMemcpy", 2.0);
    delete g_session;
    g_session = nullptr;
    benchmark::Shutdown();
    return 0;
}
