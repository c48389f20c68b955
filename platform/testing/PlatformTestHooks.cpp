/*
 * Passes C-callable requests on to the singletons and registries that own the layer's state, and
 * keeps none itself. A setter changes the owner's state, and the intercepted API calls act on it
 * later: an injected GL error, for example, waits until glGetError takes it. Text goes back to the
 * caller through copyLine and pixels through readDrawable, both into memory the caller provides.
 * qvetTestReset undoes the settings between tests and takes the live objects down in a fixed
 * order.
 */
#include "platform/testing/PlatformTestHooks.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/CallLog.h"
#include "platform/core/FailureInjector.h"
#include "platform/core/LayerClock.h"
#include "platform/gdi32/Bitmap.h"
#include "platform/gdi32/DeviceContext.h"
#include "platform/gdi32/GdiObject.h"
#include "platform/gdi32/PixelFormatCatalogue.h"
#include "platform/gl/GlErrorInjection.h"
#include "platform/gl/GlTrace.h"
#include "platform/kernel32/GlobalMemory.h"
#include "platform/kernel32/ModuleLoader.h"
#include "platform/user32/Clipboard.h"
#include "platform/user32/InputDevices.h"
#include "platform/user32/MessageQueue.h"
#include "platform/user32/Window.h"
#include "platform/wgl/Drawable.h"
#include "platform/wgl/GlContext.h"
#include "platform/wgl/GlRuntime.h"
#include "platform/wgl/WglState.h"

using namespace qvet::platform;

namespace {

// Answers the uncut length, so a caller can ask with a null buffer first and then allocate that
// length plus one. An 8-character line copied with size 5 stores 4 characters and the terminator,
// and still answers 8.
size_t copyLine(const std::string& line, char* buffer, size_t size)
{
    // The size test also keeps size - 1 from wrapping round to a huge number when size is 0.
    if (buffer != nullptr && size > 0) {
        const size_t length = std::min(line.size(), size - 1);
        std::memcpy(buffer, line.data(), length);
        buffer[length] = '\0';
    }
    return line.size();
}

// Shared by the window and DC read-backs. The caller's rgba must hold width * height * 4 bytes.
// Any buffer value other than QVET_TEST_BACK_BUFFER reads the front buffer.
bool readDrawable(Drawable& drawable, int buffer, int x, int y, int width, int height, BYTE* rgba, bool topDown)
{
    if (rgba == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    const ColourBuffer which = buffer == QVET_TEST_BACK_BUFFER ? ColourBuffer::Back : ColourBuffer::Front;
    // OpenGL counts rows from the bottom. In a drawable 100 high, a rectangle at y 10 with height
    // 20 starts at GL row 100 - 10 - 20 = 70 and covers rows 70 to 89, which are rows 10 to 29
    // from the top.
    const int glY = topDown ? drawable.height() - y - height : y;
    if (!drawable.readPixels(which, x, glY, width, height, rgba)) {
        return false;
    }
    if (topDown) {
        const size_t stride = static_cast<size_t>(width) * 4;
        std::string row(stride, '\0');
        // Rows arrive bottom first, so they are swapped in pairs from the outside in, with one
        // spare row as scratch space. With 5 rows, 0 and 4 change places, then 1 and 3, and row 2
        // stays.
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            BYTE* upper = rgba + static_cast<size_t>(top) * stride;
            BYTE* lower = rgba + static_cast<size_t>(bottom) * stride;
            std::memcpy(&row[0], upper, stride);
            std::memcpy(upper, lower, stride);
            std::memcpy(lower, row.data(), stride);
        }
    }
    return true;
}

} // namespace

extern "C" {

void qvetTestReset(void)
{
    // Contexts go first, while the windows and bitmaps whose drawables they refer to are still
    // there.
    deleteAllGlContexts();
    for (const auto& entry : windows().snapshot()) {
        retireWindow(entry.second);
    }
    // Cleared after the windows, so that anything queued while they were being retired is dropped
    // too.
    for (const std::shared_ptr<MessageQueue>& queue : MessageQueue::all()) {
        queue->clear();
    }
    // Device contexts go before the GDI objects because a memory DC can still have a bitmap
    // selected.
    destroyAllDeviceContexts();
    deleteAllGdiObjects();
    Clipboard::instance().reset();
    InputDevices::instance().clear();
    // Emptied after the teardown above, so that no entry from it can show up in the next test's
    // log.
    CallLog::instance().clear();
    FailureInjector::instance().clear();
    GlTrace::enable(false);
    GlTrace::clear();
    GlErrorInjection::clear();
    PixelFormatCatalogue::instance().reset();
    WglExtensionSettings& extensions = wglExtensionSettings();
    extensions.swapHintAdvertised = true;
    extensions.swapHintFunction = true;
    extensions.extensionsStringFunction = true;
    setModuleSearchDirectory(std::string());
    setIdleCallback(nullptr, nullptr);
    noteCreatedWindow(nullptr);
    qvetTestSetDebuggerPresent(FALSE);
    qvetTestSetDebugBreakRaisesTrap(FALSE);
    LayerClock::instance().setVirtual(false);
}

void qvetTestUseVirtualClock(BOOL useVirtual)
{
    LayerClock::instance().setVirtual(useVirtual != FALSE);
}

void qvetTestAdvanceClock(long long nanoseconds)
{
    LayerClock::instance().advance(nanoseconds);
}

void qvetTestAdvanceClockMs(DWORD milliseconds)
{
    // Widened before the multiplication: 5000 ms is 5,000,000,000 ns, which no longer fits in 32
    // bits.
    LayerClock::instance().advance(static_cast<long long>(milliseconds) * 1000000);
}

long long qvetTestClockNanoseconds(void)
{
    return LayerClock::instance().nanoseconds();
}

int qvetTestPumpMessages(int maxMessages)
{
    std::shared_ptr<MessageQueue> queue = MessageQueue::current();
    int dispatched = 0;
    MSG message;
    // The count is tested before peek, whose last argument takes the message off the queue; the
    // other way round, a message over the limit would be lost. WM_QUIT is not counted: two
    // messages and then a quit answer 2.
    while (dispatched < maxMessages && queue->peek(&message, nullptr, 0, 0, true)) {
        if (message.message == WM_QUIT) {
            // Left for the caller's own loop to find.
            queue->postQuit(static_cast<int>(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
        ++dispatched;
    }
    return dispatched;
}

// FALSE means that nothing was dispatched, which is also the answer when the next message is
// WM_QUIT.
BOOL qvetTestPumpOneMessage(void)
{
    return qvetTestPumpMessages(1) == 1 ? TRUE : FALSE;
}

void qvetTestSetIdleCallback(void (*callback)(void* context), void* context)
{
    setIdleCallback(callback, context);
}

long qvetTestStarvedWaitCount(void)
{
    return starvedWaitCount();
}

HWND qvetTestLastCreatedWindow(void)
{
    return lastCreatedWindow();
}

int qvetTestWindows(HWND* handles, int capacity)
{
    int count = 0;
    for (const auto& entry : windows().snapshot()) {
        if (handles != nullptr && count < capacity) {
            handles[count] = entry.second->handle;
        }
        // Counts on past the capacity, so a call with null handles gives the array size needed.
        ++count;
    }
    return count;
}

int qvetTestLiveGlContexts(void)
{
    return static_cast<int>(glContexts().snapshot().size());
}

int qvetTestLivePalettes(void)
{
    int count = 0;
    for (const auto& entry : gdiObjects().snapshot()) {
        if (entry.second->kind() == GdiObjectKind::Palette && !entry.second->isStock()) {
            ++count;
        }
    }
    return count;
}

BOOL qvetTestIsTopmost(HWND window)
{
    std::shared_ptr<Window> target = findWindow(window);
    return target && target->topmost ? TRUE : FALSE;
}

int qvetTestTimerCount(HWND window)
{
    std::shared_ptr<Window> target = findWindow(window);
    if (!target) {
        return 0;
    }
    // The queue belongs to a thread and can hold timers of several windows, hence the filter on
    // the handle.
    const std::vector<Timer> timers = target->queue->timers();
    return static_cast<int>(std::count_if(timers.begin(), timers.end(),
        [window](const Timer& timer) { return timer.window == window; }));
}

UINT qvetTestTimerInterval(HWND window, UINT_PTR id)
{
    // A timer set without a window is kept in the calling thread's queue, so that is the starting
    // point; a live window's own queue, perhaps another thread's, takes its place.
    std::shared_ptr<MessageQueue> queue = MessageQueue::current();
    if (std::shared_ptr<Window> target = findWindow(window)) {
        queue = target->queue;
    }
    for (const Timer& timer : queue->timers()) {
        if (timer.window == window && timer.id == id) {
            return timer.intervalMs;
        }
    }
    return 0;
}

int qvetTestUpdateRegionRects(HWND window, RECT* rects, int capacity)
{
    std::shared_ptr<Window> target = findWindow(window);
    if (!target) {
        return -1;
    }
    const std::vector<RECT> list = target->updateRegion.rects();
    // With a capacity of 0 nothing is written, so rects may then be null and the call just answers
    // the count. Otherwise rects must have room for capacity entries.
    for (int i = 0; i < capacity && i < static_cast<int>(list.size()); ++i) {
        rects[i] = list[static_cast<size_t>(i)];
    }
    return static_cast<int>(list.size());
}

void qvetTestBroadcast(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The list is taken first: handlers may destroy these windows and make
    // new ones, which do not hear this broadcast.
    for (const std::shared_ptr<Window>& window : topLevelWindows()) {
        // A handler earlier in the loop may have destroyed this window. The shared pointer in the
        // list keeps the object alive, so its flag can still be read.
        if (!window->destroyed) {
            sendToWindow(window, message, wParam, lParam);
        }
    }
}

long qvetTestCallCount(const char* function)
{
    return function != nullptr ? CallLog::instance().count(function) : 0;
}

size_t qvetTestCallLogLength(void)
{
    return CallLog::instance().size();
}

size_t qvetTestCallLogEntry(size_t index, char* buffer, size_t size)
{
    return copyLine(CallLog::instance().line(index), buffer, size);
}

void qvetTestClearCallLog(void)
{
    CallLog::instance().clear();
}

void qvetTestFailCall(const char* function, long skip, long count)
{
    if (function != nullptr) {
        FailureInjector::instance().schedule(function, skip, count);
    }
}

void qvetTestClearFailures(void)
{
    FailureInjector::instance().clear();
}

// Null formats or a count below 1 installs an empty list, which is not the same as a reset. A
// scope that is neither window nor memory counts as all device contexts.
void qvetTestSetPixelFormats(int scope, const PIXELFORMATDESCRIPTOR* formats, int count)
{
    PixelFormatList list;
    if (formats != nullptr && count > 0) {
        list.assign(formats, formats + count);
    }
    const auto which = scope == QVET_TEST_WINDOW_DCS ? PixelFormatCatalogue::Scope::WindowDeviceContexts
        : scope == QVET_TEST_MEMORY_DCS             ? PixelFormatCatalogue::Scope::MemoryDeviceContexts
                                                    : PixelFormatCatalogue::Scope::AllDeviceContexts;
    PixelFormatCatalogue::instance().install(which, std::move(list));
}

BOOL qvetTestSetPixelFormatsForDC(HDC dc, const PIXELFORMATDESCRIPTOR* formats, int count)
{
    std::shared_ptr<DeviceContext> target = findDeviceContext(dc);
    if (!target) {
        return FALSE;
    }
    PixelFormatList list;
    if (formats != nullptr && count > 0) {
        list.assign(formats, formats + count);
    }
    // The DC keeps a pointer to its own list, so an empty list differs from having none. A new
    // list replaces the old one as a whole and never edits it, so code still holding the old one
    // sees no change.
    target->pixelFormats = std::make_shared<const PixelFormatList>(std::move(list));
    return TRUE;
}

void qvetTestResetPixelFormats(void)
{
    PixelFormatCatalogue::instance().reset();
    // Lists set for a single DC are held by that DC, so resetting the catalogue alone would leave
    // them in place.
    for (const auto& entry : deviceContexts().snapshot()) {
        entry.second->pixelFormats.reset();
    }
}

int qvetTestDefaultPixelFormats(PIXELFORMATDESCRIPTOR* formats, int capacity)
{
    const PixelFormatList& defaults = PixelFormatCatalogue::defaults();
    // The null test sits in the loop condition so that a call without an array still answers the
    // number of defaults.
    for (int i = 0; formats != nullptr && i < capacity && i < static_cast<int>(defaults.size()); ++i) {
        formats[i] = defaults[static_cast<size_t>(i)];
    }
    return static_cast<int>(defaults.size());
}

void qvetTestSetSwapHintAdvertised(BOOL advertised)
{
    wglExtensionSettings().swapHintAdvertised = advertised != FALSE;
}

// Knows two names; any other is ignored without a sign to the caller, so a misspelt name changes
// nothing.
void qvetTestSetWglFunctionAvailable(const char* name, BOOL available)
{
    if (name == nullptr) {
        return;
    }
    if (std::strcmp(name, "glAddSwapHintRectWIN") == 0) {
        wglExtensionSettings().swapHintFunction = available != FALSE;
    } else if (std::strcmp(name, "wglGetExtensionsStringARB") == 0) {
        wglExtensionSettings().extensionsStringFunction = available != FALSE;
    }
}

BOOL qvetTestReadWindowPixels(HWND window, int buffer, int x, int y, int width, int height, BYTE* rgba,
    BOOL topDown)
{
    std::shared_ptr<Window> target = findWindow(window);
    if (!target || !target->drawable) {
        return FALSE;
    }
    return readDrawable(*target->drawable, buffer, x, y, width, height, rgba, topDown != FALSE) ? TRUE : FALSE;
}

// Finds the drawable by the kind of DC: a memory DC leads to its selected bitmap, any other to its
// window. The DC holds the window weakly, so once the window is gone lock gives null and the
// answer is FALSE.
BOOL qvetTestReadPixels(HDC dc, int buffer, int x, int y, int width, int height, BYTE* rgba, BOOL topDown)
{
    std::shared_ptr<DeviceContext> target = findDeviceContext(dc);
    if (!target) {
        return FALSE;
    }
    std::shared_ptr<Drawable> drawable;
    if (target->kind == DeviceContextKind::Memory) {
        drawable = target->bitmap ? target->bitmap->drawable : nullptr;
    } else if (std::shared_ptr<Window> window = target->window.lock()) {
        drawable = window->drawable;
    }
    if (!drawable) {
        return FALSE;
    }
    return readDrawable(*drawable, buffer, x, y, width, height, rgba, topDown != FALSE) ? TRUE : FALSE;
}

void qvetTestInjectGlErrors(unsigned error, long count)
{
    GlErrorInjection::inject(static_cast<GLenum>(error), count);
}

long qvetTestGlErrorQueries(void)
{
    return GlErrorInjection::queries();
}

void qvetTestEnableGlTrace(BOOL enabled)
{
    GlTrace::enable(enabled != FALSE);
}

size_t qvetTestGlTraceLength(void)
{
    return GlTrace::size();
}

size_t qvetTestGlTraceEntry(size_t index, char* buffer, size_t size)
{
    return copyLine(GlTrace::line(index), buffer, size);
}

void qvetTestClearGlTrace(void)
{
    GlTrace::clear();
}

// Answers the full size of the block even when the copy was cut: a 100-byte block read with size
// 40 copies 40 bytes and answers 100. The bytes are raw, with no terminator added. A handle that
// is not a global block answers 0, like a format that is absent.
size_t qvetTestClipboardData(UINT format, void* buffer, size_t size)
{
    HGLOBAL block = Clipboard::instance().get(format);
    size_t blockSize = 0;
    const std::uint8_t* bytes = block != nullptr ? globalBlockBytes(block, &blockSize) : nullptr;
    if (bytes == nullptr) {
        return 0;
    }
    if (buffer != nullptr) {
        std::memcpy(buffer, bytes, std::min(size, blockSize));
    }
    return blockSize;
}

BOOL qvetTestClipboardIsOpen(void)
{
    return Clipboard::instance().isOpen() ? TRUE : FALSE;
}

long qvetTestClipboardOpenCount(void)
{
    return Clipboard::instance().openCount();
}

long qvetTestClipboardCloseCount(void)
{
    return Clipboard::instance().closeCount();
}

void qvetTestHoldClipboard(BOOL held)
{
    Clipboard::instance().holdOpenByAnotherProcess(held != FALSE);
}

void qvetTestSetModuleDirectory(const char* directory)
{
    // A std::string must not be built from a null pointer, so null is replaced first.
    setModuleSearchDirectory(directory != nullptr ? directory : "");
}

size_t qvetTestLastModuleError(char* buffer, size_t size)
{
    // The message is a temporary string that lives until copyLine returns, long enough for the
    // copy.
    return copyLine(lastModuleLoadError(), buffer, size);
}

}
