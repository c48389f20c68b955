#pragma once

// Test hooks of the platform layer: control over what a real Win32 system
// would leave to the user, the hardware and time, and a view of what the
// layer was asked to do. Not part of the Win32 surface; names start with
// qvetTest.

#include "platform/testing/DebuggerHooks.h"
#include "platform/win32/gdi32.h"
#include "platform/win32/user32.h"

#ifdef __cplusplus
#include <string>
#include <vector>
#endif

// Colour buffers for the pixel read-back.
#define QVET_TEST_FRONT_BUFFER 0
#define QVET_TEST_BACK_BUFFER 1

// Scopes of an installed pixel-format list.
#define QVET_TEST_ALL_DCS 0
#define QVET_TEST_WINDOW_DCS 1
#define QVET_TEST_MEMORY_DCS 2

// Mouse buttons.
#define QVET_TEST_LEFT_BUTTON 0
#define QVET_TEST_MIDDLE_BUTTON 1
#define QVET_TEST_RIGHT_BUTTON 2

extern "C" {

// Back to the state of a fresh process, except that window classes stay
// registered (callers keep their atoms), handles are never reused, the clock
// goes back to real time from its present reading (it never goes backwards)
// and the DebugBreak count keeps counting: every window, DC, GDI object, GL
// context, queued message, timer, clipboard block, key state, log entry,
// planned failure, installed pixel-format list and extension setting goes.
// Windows are destroyed without messages, so no window procedure runs.
QVET_PLATFORM_API void qvetTestReset(void);

// The layer clock: real time by default. On the virtual clock time moves
// only on request, and a GetMessage with nothing to wait for but a timer
// jumps to the timer's due time.
QVET_PLATFORM_API void qvetTestUseVirtualClock(BOOL useVirtual);
QVET_PLATFORM_API void qvetTestAdvanceClock(long long nanoseconds);
QVET_PLATFORM_API void qvetTestAdvanceClockMs(DWORD milliseconds);
// The clock reading, for hosts that stamp time with the same clock.
QVET_PLATFORM_API long long qvetTestClockNanoseconds(void);

// Takes and dispatches the calling thread's messages until none is left, a
// WM_QUIT comes (it stays queued) or `maxMessages` have been dispatched;
// answers how many were. Due timers count; the clock is not moved.
QVET_PLATFORM_API int qvetTestPumpMessages(int maxMessages);
QVET_PLATFORM_API BOOL qvetTestPumpOneMessage(void);
// Called by a GetMessage on the virtual clock that has nothing to wait for;
// it may post messages. Without one, or if it posts nothing, GetMessage
// answers WM_QUIT instead of hanging and the starved count goes up.
QVET_PLATFORM_API void qvetTestSetIdleCallback(void (*callback)(void* context), void* context);
QVET_PLATFORM_API long qvetTestStarvedWaitCount(void);

// Input as the hardware would give it, queued for the window's thread.
// Positions are in client coordinates. A move replaces a move of the same
// window still waiting at the end of the queue; a second press within the
// double-click time and distance on a CS_DBLCLKS window arrives as a double
// click. Key presses update the physical key state at once and the
// thread's key state when taken from the queue; they carry the generic key
// (VK_SHIFT for VK_RSHIFT), and Alt, keys held with Alt, and F10 come as
// WM_SYSKEYDOWN/WM_SYSKEYUP.
QVET_PLATFORM_API void qvetTestMouseMove(HWND window, int x, int y);
QVET_PLATFORM_API void qvetTestMouseButton(HWND window, int button, BOOL down);
// `delta` in wheel units: WHEEL_DELTA (120) per notch, positive away from
// the user.
QVET_PLATFORM_API void qvetTestMouseWheel(HWND window, int delta);
QVET_PLATFORM_API void qvetTestKey(HWND window, int virtualKey, BOOL down);

// Key state without messages: the calling thread's (GetKeyState) and the
// physical one (GetAsyncKeyState). Left/right keys also set the generic one.
QVET_PLATFORM_API void qvetTestSetKeyState(int virtualKey, BOOL down);
QVET_PLATFORM_API void qvetTestSetAsyncKeyState(int virtualKey, BOOL down);

// Windows.
QVET_PLATFORM_API HWND qvetTestLastCreatedWindow(void);
// Live windows in creation order; answers their number, filling at most
// `capacity`.
QVET_PLATFORM_API int qvetTestWindows(HWND* windows, int capacity);
QVET_PLATFORM_API BOOL qvetTestIsTopmost(HWND window);
// Live objects that a caller made and must give back: GL contexts not
// deleted, and palettes (stock ones aside) not deleted.
QVET_PLATFORM_API int qvetTestLiveGlContexts(void);
QVET_PLATFORM_API int qvetTestLivePalettes(void);
QVET_PLATFORM_API int qvetTestTimerCount(HWND window);
// The timer's interval in milliseconds, 0 when there is no such timer.
QVET_PLATFORM_API UINT qvetTestTimerInterval(HWND window, UINT_PTR id);
// The update region as its canonical rectangles; -1 for no such window.
QVET_PLATFORM_API int qvetTestUpdateRegionRects(HWND window, RECT* rects, int capacity);
// Sends a message to every top-level window, as the system broadcasts
// WM_DISPLAYCHANGE or the palette messages. Windows made or destroyed by
// the handlers are handled safely.
QVET_PLATFORM_API void qvetTestBroadcast(UINT message, WPARAM wParam, LPARAM lParam);

// The call log: every API call with its arguments and result, as
// "Name(arg, ...) = result", oldest first (the most recent 65536 are kept).
QVET_PLATFORM_API long qvetTestCallCount(const char* function);
QVET_PLATFORM_API size_t qvetTestCallLogLength(void);
// Copies entry `index` (terminated, cut to `size`); answers its full length.
QVET_PLATFORM_API size_t qvetTestCallLogEntry(size_t index, char* buffer, size_t size);
QVET_PLATFORM_API void qvetTestClearCallLog(void);

// Failure injection: after `skip` calls that work, the next `count` calls
// of `function` fail as that function fails (a negative count: all later
// calls). Every function with a failure result takes part; those without
// one (GetKeyState, ShowWindow, DispatchMessageA, ...) ignore plans. Some
// take a qualifier: "SetClipboardData#8" fails only for CF_DIB,
// "ReadFile#short" makes reads stop halfway with TRUE.
QVET_PLATFORM_API void qvetTestFailCall(const char* function, long skip, long count);
QVET_PLATFORM_API void qvetTestClearFailures(void);

// Pixel formats: the list offered to window DCs, memory DCs or both, or to
// one DC; and the default list.
QVET_PLATFORM_API void qvetTestSetPixelFormats(int scope, const PIXELFORMATDESCRIPTOR* formats, int count);
QVET_PLATFORM_API BOOL qvetTestSetPixelFormatsForDC(HDC dc, const PIXELFORMATDESCRIPTOR* formats, int count);
QVET_PLATFORM_API void qvetTestResetPixelFormats(void);
QVET_PLATFORM_API int qvetTestDefaultPixelFormats(PIXELFORMATDESCRIPTOR* formats, int capacity);

// Extensions: "GL_WIN_swap_hint" in the extension string, and whether
// wglGetProcAddress knows "glAddSwapHintRectWIN" or
// "wglGetExtensionsStringARB".
QVET_PLATFORM_API void qvetTestSetSwapHintAdvertised(BOOL advertised);
QVET_PLATFORM_API void qvetTestSetWglFunctionAvailable(const char* name, BOOL available);

// Reads a colour buffer of a window or of the drawable behind a DC as RGBA
// bytes, after the drawing so far has finished. With `topDown`, x and y are
// client coordinates (y from the top) and rows come top first; otherwise
// they are GL window coordinates and rows come bottom first. FALSE when
// nothing was drawn there yet or the rectangle is not inside.
QVET_PLATFORM_API BOOL qvetTestReadWindowPixels(HWND window, int buffer, int x, int y, int width, int height,
    BYTE* rgba, BOOL topDown);
QVET_PLATFORM_API BOOL qvetTestReadPixels(HDC dc, int buffer, int x, int y, int width, int height, BYTE* rgba,
    BOOL topDown);

// The OpenGL calls made through the layer, with arguments, while enabled.
QVET_PLATFORM_API void qvetTestEnableGlTrace(BOOL enabled);
QVET_PLATFORM_API size_t qvetTestGlTraceLength(void);
QVET_PLATFORM_API size_t qvetTestGlTraceEntry(size_t index, char* buffer, size_t size);
QVET_PLATFORM_API void qvetTestClearGlTrace(void);

// OpenGL errors as a faulty driver reports them: the next `count` glGetError
// calls answer `error` (a negative count: every later call) before the
// driver's own errors come again; a count of 0 ends the plan. The number of
// glGetError calls since the last plan, whatever they answered.
QVET_PLATFORM_API void qvetTestInjectGlErrors(unsigned error, long count);
QVET_PLATFORM_API long qvetTestGlErrorQueries(void);

// The clipboard, read without opening it.
// Copies the block of a format; answers its size (0 when there is none).
QVET_PLATFORM_API size_t qvetTestClipboardData(UINT format, void* buffer, size_t size);
QVET_PLATFORM_API BOOL qvetTestClipboardIsOpen(void);
QVET_PLATFORM_API long qvetTestClipboardOpenCount(void);
QVET_PLATFORM_API long qvetTestClipboardCloseCount(void);
// While held, OpenClipboard fails as if another program had it open.
QVET_PLATFORM_API void qvetTestHoldClipboard(BOOL held);

// Module loading: a directory searched first, and the loader's message of
// the last failed LoadLibraryExA.
QVET_PLATFORM_API void qvetTestSetModuleDirectory(const char* directory);
QVET_PLATFORM_API size_t qvetTestLastModuleError(char* buffer, size_t size);

}

#ifdef __cplusplus
// The call log as strings, optionally only the entries of one function.
inline std::vector<std::string> qvetTestCallLog(const char* function = nullptr)
{
    std::vector<std::string> lines;
    const std::string prefix = function != nullptr ? std::string(function) + "(" : std::string();
    const size_t length = qvetTestCallLogLength();
    for (size_t i = 0; i < length; ++i) {
        std::string line(qvetTestCallLogEntry(i, nullptr, 0), '\0');
        qvetTestCallLogEntry(i, &line[0], line.size() + 1);
        if (prefix.empty() || line.compare(0, prefix.size(), prefix) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

inline std::vector<std::string> qvetTestGlTrace()
{
    std::vector<std::string> lines;
    const size_t length = qvetTestGlTraceLength();
    for (size_t i = 0; i < length; ++i) {
        std::string line(qvetTestGlTraceEntry(i, nullptr, 0), '\0');
        qvetTestGlTraceEntry(i, &line[0], line.size() + 1);
        lines.push_back(line);
    }
    return lines;
}
#endif
