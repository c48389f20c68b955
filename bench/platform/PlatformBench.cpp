// What the layer costs on top of the driver: SwapBuffers of a window and the
// write-back of a DIB section, each beside the bare GL operation of the same
// size in the same run (a framebuffer blit, a glReadPixels into memory).
// Run with EGL_PLATFORM=surfaceless. The layer's share should stay under 10%.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/testing/PlatformTestHooks.h"
#include "platform/win32/windows_api.h"

namespace {

// Four timed loops run at two sizes, and each pairs a call into the layer with a bare GL
// counterpart: swapBuffers with bareBlit, dibWriteBack with bareReadPixels. Every benchmark takes
// its size from kSizes by its argument, then calls currentWindow or currentBitmap, which resets
// the layer and leaves a context current on the thread. All setup stays ahead of the timed loop.
// Each benchmark reports bytes processed with the same formula as its partner, so their
// throughputs compare directly.
struct Size {
    int width;
    int height;
};

// The benchmark argument is an index into this table, so the DenseRange(0, 1) registrations at the
// end must change along with its length.
const Size kSizes[] = {{640, 480}, {1920, 1080}};

LRESULT CALLBACK benchWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

const char* benchClass()
{
    // The static initializer registers the class once, on the first call, and later windows reuse
    // the name. A failed registration gives a null name from then on.
    static const ATOM atom = [] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = benchWindowProcedure;
        windowClass.lpszClassName = "PlatformBenchWindow";
        return RegisterClassExA(&windowClass);
    }();
    return atom != 0 ? "PlatformBenchWindow" : nullptr;
}

int formatWith(HDC dc, DWORD required, DWORD excluded)
{
    PIXELFORMATDESCRIPTOR format{};
    // With a null descriptor the call returns the highest format index. Indices start at 1, which
    // is why the loop below includes count itself.
    const int count = DescribePixelFormat(dc, 1, sizeof format, nullptr);
    for (int index = 1; index <= count; ++index) {
        DescribePixelFormat(dc, index, sizeof format, &format);
        // All required bits must be present and no excluded bit. For the window formats, one that
        // is double buffered but lacks PFD_SWAP_COPY is passed over. The first match wins, and 0
        // means none, since 0 is not a valid index.
        if ((format.dwFlags & required) == required && (format.dwFlags & excluded) == 0) {
            return index;
        }
    }
    return 0;
}

// A shown window of the size with a swap-copy format and its context current.
HDC currentWindow(const Size& size)
{
    qvetTestReset();
    HWND window = CreateWindowExA(0, benchClass(), "bench", WS_POPUP | WS_VISIBLE, 0, 0, size.width, size.height,
        nullptr, nullptr, nullptr, nullptr);
    HDC dc = GetDC(window);
    // The pixel format has to be set before wglCreateContext, because the context is created for
    // the format the device context has at that moment.
    SetPixelFormat(dc, formatWith(dc, PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER | PFD_SWAP_COPY, 0), nullptr);
    HGLRC context = wglCreateContext(dc);
    // Without a current context the GL calls that follow would measure nothing, so the whole run
    // stops here.
    if (context == nullptr || !wglMakeCurrent(dc, context)) {
        std::abort();
    }
    return dc;
}

// wglGetProcAddress resolves names for the current context, so call this after currentWindow, as
// bareBlit does.
template <class Function>
Function entryPoint(const char* name)
{
    return procAs<Function>(wglGetProcAddress(name));
}

void swapBuffers(benchmark::State& state)
{
    const Size size = kSizes[state.range(0)];
    HDC dc = currentWindow(size);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Drains the clear, so that its cost is not charged to the first timed swap.
    glFinish();
    for (auto _ : state) {
        SwapBuffers(dc);
        // Waits for the swap's GL work to complete; otherwise the loop could time just the
        // queueing of commands. bareBlit finishes each pass the same way.
        glFinish();
    }
    state.SetBytesProcessed(state.iterations() * size.width * size.height * 4);
}

void bareBlit(benchmark::State& state)
{
    const Size size = kSizes[state.range(0)];
    currentWindow(size);
    auto genFramebuffers = entryPoint<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
    auto bindFramebuffer = entryPoint<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
    auto framebufferTexture = entryPoint<PFNGLFRAMEBUFFERTEXTURE2DPROC>("glFramebufferTexture2D");
    auto blitFramebuffer = entryPoint<PFNGLBLITFRAMEBUFFERPROC>("glBlitFramebuffer");
    GLuint textures[2];
    GLuint framebuffers[2];
    glGenTextures(2, textures);
    genFramebuffers(2, framebuffers);
    for (int i = 0; i < 2; ++i) {
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        bindFramebuffer(GL_FRAMEBUFFER, framebuffers[i]);
        // Each texture backs one framebuffer. The null pixel pointer above allocates storage
        // without an upload, which is enough because the blit's cost is measured, not its image.
        framebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[i], 0);
    }
    // Binding to GL_FRAMEBUFFER in the loop set both the read and the draw target, leaving
    // framebuffers[1] on both. These two calls split them, so the blit copies texture 0 into
    // texture 1.
    bindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
    bindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[1]);
    glFinish();
    for (auto _ : state) {
        blitFramebuffer(0, 0, size.width, size.height, 0, 0, size.width, size.height, GL_COLOR_BUFFER_BIT,
            GL_NEAREST);
        glFinish();
    }
    state.SetBytesProcessed(state.iterations() * size.width * size.height * 4);
}

// A DIB section of the size with a bitmap context current on it.
HDC currentBitmap(const Size& size, int bits)
{
    qvetTestReset();
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.width;
    info.bmiHeader.biHeight = size.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits);
    // The bitmap is selected before the format and context are set up, since the context draws
    // into the bitmap the device context holds. The positive biHeight makes the rows bottom-up,
    // the order in which GL also numbers them.
    SelectObject(dc, CreateDIBSection(dc, &info, DIB_RGB_COLORS, nullptr, nullptr, 0));
    SetPixelFormat(dc, formatWith(dc, PFD_DRAW_TO_BITMAP, 0), nullptr);
    HGLRC context = wglCreateContext(dc);
    if (context == nullptr || !wglMakeCurrent(dc, context)) {
        std::abort();
    }
    return dc;
}

void dibWriteBack(benchmark::State& state)
{
    const Size size = kSizes[state.range(0)];
    currentBitmap(size, 24);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    for (auto _ : state) {
        // glFinish writes the drawing into the DIB section's memory.
        glFinish();
    }
    state.SetBytesProcessed(state.iterations() * size.width * size.height * 3);
}

void bareReadPixels(benchmark::State& state)
{
    const Size size = kSizes[state.range(0)];
    currentBitmap(size, 24);
    // Rows are padded to 4 bytes both in a DIB and under GL's default pack alignment. At 24 bits
    // the two widths give 1920 and 5760 bytes, already multiples of 4, so width * height * 3
    // covers the image. A width that needs padding would need a larger buffer.
    std::vector<std::uint8_t> memory(static_cast<size_t>(size.width) * static_cast<size_t>(size.height) * 3 + 4);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    for (auto _ : state) {
        glReadPixels(0, 0, size.width, size.height, GL_BGR, GL_UNSIGNED_BYTE, memory.data());
        benchmark::DoNotOptimize(memory.data());
    }
    state.SetBytesProcessed(state.iterations() * size.width * size.height * 3);
}

BENCHMARK(swapBuffers)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(bareBlit)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(dibWriteBack)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(bareReadPixels)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

} // namespace
