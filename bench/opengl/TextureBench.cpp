// The texture manager's two costs beside what they are made of:
// - a bind of a loaded texture beside a bare glBindTexture plus one find in
//   a host table of the same shape (target: at most 4 times);
// - a first 1024 x 1024 RGBA upload beside fetching its pixels and
//   uploading 11 levels prepared beforehand (target: at most 2 times).
// Both ratios are printed after the runs, from the medians when the runs
// are repeated (--benchmark_repetitions).
#include "BRyLibrary.h"
#include "BRyResourceManager.h"
#include "IRyResourceManagerExternalManagement.h"
#include "IRyResourceTexture.h"
#include "IRyTableStore.h"
#include "RyPlacement.h"
#include "core/CRyWorld.h"
#include "core/QvetExports.h"
#include "host/ReferenceHost.h"
#include "opengl/CRyRenderingDeviceTextureManager.h"
#include "platform/testing/PlatformTestHooks.h"
#include "platform/win32/gl.h"
#include "platform/win32/windows_api.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

const int kEdge = 1024;
const int kGroup = 1;

const char* benchClass()
{
    static const ATOM atom = [] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "TextureBenchWindow";
        return RegisterClassExA(&windowClass);
    }();
    return atom != 0 ? "TextureBenchWindow" : nullptr;
}

// The library on a reference host, a world with an external resource
// manager holding one 1024 x 1024 RGBA data texture, a window whose GL
// context is current, and the world's texture manager.
struct TextureSession {
    TextureSession()
    {
        host.setEcho(false);
        qvetTestReset();
        library = initializeQvet(host.services(), host.tables());
        world = library->createWorld(&worldId, __FILE__, __LINE__);
        int managerId = 0;
        world->createResourceManager(1, &managerId, __FILE__, __LINE__);
        auto* resources = IRyResourceManagerExternalManagement::cast(
            host.services(), world->findResourceManager(managerId)->getInterface(2));
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kEdge) * kEdge * 4);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
        }
        resources->createDataResource(3, kEdge, kEdge, pixels.data(), &resourceId);
        texture = IRyResourceTexture::cast(host.services(), world->findResource(resourceId));

        window = CreateWindowExA(0, benchClass(), "bench", WS_POPUP | WS_VISIBLE, 0, 0, 64, 64, nullptr, nullptr,
                                 nullptr, nullptr);
        dc = GetDC(window);
        SetPixelFormat(dc, 1, nullptr);
        context = wglCreateContext(dc);
        if (texture == nullptr || context == nullptr || !wglMakeCurrent(dc, context)) {
            std::abort();
        }
        manager = ryPlacementNew<CRyRenderingDeviceTextureManager>(host.services(), 0, __FILE__, __LINE__, worldId);
    }

    ~TextureSession()
    {
        ryPlacementDelete(host.services(), manager, 0, __FILE__, __LINE__);
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context);
        DestroyWindow(window);
        shutdownQvet(library);
        qvetTestReset();
    }

    qvethost::ReferenceHost host;
    BRyLibrary* library = nullptr;
    CRyWorld* world = nullptr;
    int worldId = 0;
    std::int32_t resourceId = 0;
    IRyResourceTexture* texture = nullptr;
    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
    CRyRenderingDeviceTextureManager* manager = nullptr;
};

void bindLoaded(benchmark::State& state)
{
    TextureSession session;
    if (!session.manager->bindTexture(kGroup, session.resourceId)) {
        state.SkipWithError("no texture");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(session.manager->bindTexture(kGroup, session.resourceId));
    }
}
BENCHMARK(bindLoaded);

// A table of the manager's shape with the one row, and glBindTexture.
void bareBindAndFind(benchmark::State& state)
{
    TextureSession session;
    session.manager->bindTexture(kGroup, session.resourceId);
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    IRyTableStore* tables = session.host.tables();
    const int descriptor[] = {50, 50};
    const int columns[] = {0, 0, 0, 0, 0, 0, 0, 0, RY_COLUMN_END, 0};
    const int unique[] = {1, 1};
    const int keys[] = {0, 1, RY_KEY_LIST_END};
    const RyTableHandle table = tables->createTable(descriptor, columns, __FILE__, __LINE__);
    const RyTableHandle index = tables->createIndex(table, unique, keys, __FILE__, __LINE__);
    CRyRenderingDeviceTextureManager::texturerow_t row{kGroup, session.resourceId, name, 0};
    tables->insert(table, &row);
    for (auto _ : state) {
        CRyRenderingDeviceTextureManager::texturerow_t found{kGroup, session.resourceId, 0, 0};
        tables->find(index, &found);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(found.textureName));
        benchmark::DoNotOptimize(found);
    }
    tables->destroyIndex(index);
    tables->destroyTable(table);
}
BENCHMARK(bareBindAndFind);

// What every bind asks of the library before its own find: the resource
// by its id, through the world and the resource's manager.
void resourceLookup(benchmark::State& state)
{
    TextureSession session;
    for (auto _ : state) {
        benchmark::DoNotOptimize(session.world->findResource(session.resourceId));
    }
}
BENCHMARK(resourceLookup);

void firstUpload(benchmark::State& state)
{
    TextureSession session;
    for (auto _ : state) {
        session.manager->bindTexture(kGroup, session.resourceId);
        glFinish();
        state.PauseTiming();
        session.manager->deleteShareGroup(kGroup);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kEdge * kEdge * 4);
}
BENCHMARK(firstUpload)->Unit(benchmark::kMillisecond);

// The same texture's pixels fetched, then its 11 levels, made beforehand,
// uploaded into a new name.
void preparedUpload(benchmark::State& state)
{
    TextureSession session;
    std::vector<std::vector<std::uint8_t>> levels;
    for (int edge = kEdge; edge >= 1; edge /= 2) {
        levels.emplace_back(static_cast<std::size_t>(edge) * edge * 4, std::uint8_t(edge));
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kEdge) * kEdge * 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (auto _ : state) {
        session.texture->getTexturePixels(3, kEdge, kEdge, pixels.data());
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        for (std::size_t level = 0; level < levels.size(); ++level) {
            const int edge = kEdge >> level;
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 4, edge, edge, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         levels[level].data());
        }
        glFinish();
        state.PauseTiming();
        glDeleteTextures(1, &name);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kEdge * kEdge * 4);
}
BENCHMARK(preparedUpload)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's real time per iteration for the ratios: the
// median when the runs are repeated, else the one run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            const double perIteration = run.real_accumulated_time / static_cast<double>(run.iterations);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[name] = perIteration;
            } else if (run.run_type == Run::RT_Iteration) {
                seconds[name] = perIteration;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Target 0: the ratio is shown without one.
    void printRatio(const char* label, const std::string& measured, const std::vector<std::string>& baseline,
                    double target) const
    {
        const std::map<std::string, double>& times = medians.empty() ? seconds : medians;
        const auto m = times.find(measured);
        double base = 0.0;
        for (const std::string& part : baseline) {
            const auto b = times.find(part);
            if (b == times.end()) {
                return;
            }
            base += b->second;
        }
        if (m == times.end() || base <= 0.0) {
            return;
        }
        const double ratio = m->second / base;
        if (target <= 0.0) {
            std::printf("%s: %.2f x\n", label, ratio);
            return;
        }
        std::printf("%s: %.2f x (target at most %.0f x: %s)\n", label, ratio, target,
                    ratio <= target ? "met" : "missed");
    }

    std::map<std::string, double> seconds;
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("bind of a loaded texture / bare bind and find", "bindLoaded", {"bareBindAndFind"}, 4.0);
    reporter.printRatio("bind of a loaded texture / (resource lookup + bare bind and find)", "bindLoaded",
                        {"resourceLookup", "bareBindAndFind"}, 0.0);
    reporter.printRatio("first 1024 RGBA upload / fetch and prepared levels", "firstUpload", {"preparedUpload"}, 2.0);
    benchmark::Shutdown();
    return 0;
}
