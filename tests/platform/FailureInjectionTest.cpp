/*
 * Plans failures of Win32, WGL and GL calls through the test hooks and checks that callers see
 * what the real functions would give them. A table of small cases covers one function each, a
 * second test checks how a plan counts calls, and a third checks the queue of planned GL errors.
 * Plans are kept by function name outside the test code, so a case arranges its objects first,
 * plans second and makes the call last. Whatever plan is left must be cleared before unrelated
 * calls run.
 */
#include <functional>
#include <string>

#include "GlTestSupport.h"

namespace qvet::platformtest {
namespace {

// Adds nothing to PlatformTest; it gives these tests a suite name of their own.
class FailureInjectionTest : public PlatformTest {};

// Describes a 32 x 2 bitmap at 24 bits. A row takes 32 * 3 = 96 bytes, already a multiple of 4, so
// DIB row alignment adds no padding and the whole image is 192 bytes.
BITMAPINFO smallDib()
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 32;
    info.bmiHeader.biHeight = 2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    return info;
}

// Each case arranges what the call needs, plans the failure of the next
// call and makes it; it answers whether the call failed the way the real
// function fails.
struct Case {
    // Only a label for the failure trace. The lambda names the function to fail again in its own
    // plan, so the two strings have to be kept in step by hand.
    const char* function;
    // True means the failure was seen as expected. The plan belongs directly before the tested
    // call, since an arranging call to the same function would use it up.
    std::function<bool()> failedCall;
};

TEST_F(FailureInjectionTest, EveryInjectedFailureIsAnsweredAsTheRealFunctionFails)
{
    // Static, so the lambdas can use it without a capture.
    static const BITMAPINFO info = smallDib();
    const Case cases[] = {
        {"RegisterClassExA",
            [] {
                WNDCLASSEXA windowClass{};
                windowClass.cbSize = sizeof windowClass;
                windowClass.lpfnWndProc = DefWindowProcA;
                windowClass.lpszClassName = "NeverRegistered";
                qvetTestFailCall("RegisterClassExA", 0, 1);
                // Unregistering must fail as well, which shows that the refused registration left
                // no class behind.
                return RegisterClassExA(&windowClass) == 0 && UnregisterClassA("NeverRegistered", nullptr) == FALSE;
            }},
        {"CreateWindowExA",
            [] {
                const char* name = recordingClass();
                qvetTestFailCall("CreateWindowExA", 0, 1);
                return CreateWindowExA(0, name, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr) ==
                    nullptr;
            }},
        {"DestroyWindow",
            [] {
                HWND window = createPopup(1, 1);
                qvetTestFailCall("DestroyWindow", 0, 1);
                // The window has to outlive a refused destroy.
                return !DestroyWindow(window) && IsWindow(window);
            }},
        {"GetDC",
            [] {
                HWND window = createPopup(1, 1);
                qvetTestFailCall("GetDC", 0, 1);
                return GetDC(window) == nullptr;
            }},
        {"InvalidateRect",
            [] {
                HWND window = createPopup(1, 1);
                qvetTestFailCall("InvalidateRect", 0, 1);
                return !InvalidateRect(window, nullptr, FALSE);
            }},
        {"GetUpdateRgn",
            [] {
                HWND window = createPopup(1, 1);
                InvalidateRect(window, nullptr, FALSE);
                HRGN region = CreateRectRgn(0, 0, 1, 1);
                qvetTestFailCall("GetUpdateRgn", 0, 1);
                return GetUpdateRgn(window, region, FALSE) == ERROR;
            }},
        {"GetRegionData",
            [] {
                // Room enough for the 32-byte header and one 16-byte rectangle, so a result of 0
                // can't come from a short buffer.
                char buffer[64];
                HRGN region = CreateRectRgn(0, 0, 1, 1);
                qvetTestFailCall("GetRegionData", 0, 1);
                return GetRegionData(region, sizeof buffer, reinterpret_cast<RGNDATA*>(buffer)) == 0;
            }},
        {"GetUpdateRect",
            [] {
                HWND window = createPopup(1, 1);
                // Without a pending update GetUpdateRect returns FALSE anyway, and the case would
                // pass with no failure injected.
                InvalidateRect(window, nullptr, FALSE);
                qvetTestFailCall("GetUpdateRect", 0, 1);
                return !GetUpdateRect(window, nullptr, FALSE);
            }},
        {"SetTimer",
            [] {
                HWND window = createPopup(1, 1);
                qvetTestFailCall("SetTimer", 0, 1);
                // A failed call must not leave a timer running on the window.
                return SetTimer(window, 0, 10, nullptr) == 0 && qvetTestTimerCount(window) == 0;
            }},
        {"CreateCompatibleDC",
            [] {
                qvetTestFailCall("CreateCompatibleDC", 0, 1);
                return CreateCompatibleDC(nullptr) == nullptr;
            }},
        {"CreateDIBSection",
            [] {
                void* bits = nullptr;
                qvetTestFailCall("CreateDIBSection", 0, 1);
                return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0) == nullptr &&
                    bits == nullptr;
            }},
        {"SetDIBits",
            [] {
                HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
                // Two rows of 96 bytes, the size that smallDib describes.
                std::vector<std::uint8_t> pixels(32 * 3 * 2);
                qvetTestFailCall("SetDIBits", 0, 1);
                return SetDIBits(nullptr, bitmap, 0, 2, pixels.data(), &info, DIB_RGB_COLORS) == 0;
            }},
        {"GetDIBits",
            [] {
                HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
                // A copy, because GetDIBits takes a writable header and the shared one is const.
                BITMAPINFO asked = info;
                qvetTestFailCall("GetDIBits", 0, 1);
                return GetDIBits(nullptr, bitmap, 0, 2, nullptr, &asked, DIB_RGB_COLORS) == 0;
            }},
        {"GetObjectA",
            [] {
                HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
                BITMAP description{};
                qvetTestFailCall("GetObjectA", 0, 1);
                return GetObjectA(bitmap, sizeof description, &description) == 0;
            }},
        {"CreatePalette",
            [] {
                LOGPALETTE palette{0x300, 1, {{1, 2, 3, 0}}};
                qvetTestFailCall("CreatePalette", 0, 1);
                return CreatePalette(&palette) == nullptr;
            }},
        {"DescribePixelFormat",
            [] {
                // The third call fails, as when an enumeration breaks off midway.
                HDC dc = CreateCompatibleDC(nullptr);
                PIXELFORMATDESCRIPTOR format{};
                // Skips two calls and fails one. The && chain runs left to right, so formats 1 and
                // 2 are described, 3 answers 0, and 4 works again because the plan has run out.
                qvetTestFailCall("DescribePixelFormat", 2, 1);
                return DescribePixelFormat(dc, 1, sizeof format, &format) > 0 &&
                    DescribePixelFormat(dc, 2, sizeof format, &format) > 0 &&
                    DescribePixelFormat(dc, 3, sizeof format, &format) == 0 &&
                    DescribePixelFormat(dc, 4, sizeof format, &format) > 0;
            }},
        {"SetPixelFormat",
            [] {
                HDC dc = GetDC(createPopup(1, 1, CS_OWNDC));
                qvetTestFailCall("SetPixelFormat", 0, 1);
                // A pixel format of 0 means none is set, so the refused call changed nothing on
                // the DC.
                return !SetPixelFormat(dc, 1, nullptr) && GetPixelFormat(dc) == 0;
            }},
        {"wglCreateContext",
            [] {
                HDC dc = GetDC(createPopup(1, 1, CS_OWNDC));
                // A DC needs a pixel format before it can have a context; without this the call
                // could fail for that reason instead of the planned one.
                SetPixelFormat(dc, 1, nullptr);
                qvetTestFailCall("wglCreateContext", 0, 1);
                return wglCreateContext(dc) == nullptr;
            }},
        {"wglMakeCurrent",
            [] {
                // Comes before the plan and leaves its context current, so the null context
                // checked below is the work of the failed call.
                GlWindow gl = makeGlWindow(4, 4, 0, 0);
                qvetTestFailCall("wglMakeCurrent", 0, 1);
                // A failure leaves no context current.
                return !wglMakeCurrent(gl.dc, gl.context) && wglGetCurrentContext() == nullptr;
            }},
        {"SwapBuffers",
            [] {
                GlWindow gl = makeGlWindow(4, 4, PFD_DOUBLEBUFFER, 0);
                qvetTestFailCall("SwapBuffers", 0, 1);
                return !SwapBuffers(gl.dc);
            }},
        {"OpenClipboard",
            [] {
                qvetTestFailCall("OpenClipboard", 0, 1);
                return !OpenClipboard(nullptr) && !qvetTestClipboardIsOpen();
            }},
        {"SetClipboardData",
            [] {
                OpenClipboard(nullptr);
                HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
                qvetTestFailCall("SetClipboardData", 0, 1);
                // The system takes over the block only on success. After a failure it still
                // belongs to the caller, so its size must still read 4.
                const bool failed = SetClipboardData(CF_TEXT, block) == nullptr && GlobalSize(block) == 4;
                CloseClipboard();
                return failed;
            }},
        {"GlobalAlloc",
            [] {
                qvetTestFailCall("GlobalAlloc", 0, 1);
                return GlobalAlloc(GMEM_MOVEABLE, 4) == nullptr;
            }},
        {"GlobalLock",
            [] {
                HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
                qvetTestFailCall("GlobalLock", 0, 1);
                // The second lock succeeds, as the plan covers one call and the block itself is
                // unharmed.
                return GlobalLock(block) == nullptr && GlobalLock(block) != nullptr;
            }},
        {"GlobalReAlloc",
            [] {
                HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
                qvetTestFailCall("GlobalReAlloc", 0, 1);
                // The old block stays as it was.
                return GlobalReAlloc(block, 400, 0) == nullptr && GlobalSize(block) == 4;
            }},
        {"CreateFileA",
            [] {
                qvetTestFailCall("CreateFileA", 0, 1);
                return CreateFileA("/tmp", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr) == INVALID_HANDLE_VALUE;
            }},
        {"ReadFile",
            [] {
                HANDLE file = CreateFileA("/proc/self/status", GENERIC_READ, FILE_SHARE_READ, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                char buffer[16];
                // Starts at a value other than 0, so the check shows that the failing call itself
                // cleared the count.
                DWORD read = 9;
                qvetTestFailCall("ReadFile", 0, 1);
                const bool failed = !ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read == 0;
                CloseHandle(file);
                return failed;
            }},
        {"ReadFile#short",
            [] {
                HANDLE file = CreateFileA("/proc/self/status", GENERIC_READ, FILE_SHARE_READ, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                char buffer[16];
                DWORD read = 0;
                // A plan under this name doesn't make ReadFile fail: the call succeeds but
                // delivers 8 of the 16 bytes asked for. The file is longer than that, so its end
                // can't be the cause.
                qvetTestFailCall("ReadFile#short", 0, 1);
                const bool shortened = ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read == 8;
                CloseHandle(file);
                return shortened;
            }},
        {"WriteFile",
            [] {
                HANDLE file = CreateFileA("/dev/null", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
                // Nonzero for the same reason as in the ReadFile case.
                DWORD written = 9;
                qvetTestFailCall("WriteFile", 0, 1);
                const bool failed = !WriteFile(file, "x", 1, &written, nullptr) && written == 0;
                CloseHandle(file);
                return failed;
            }},
        {"LoadLibraryExA",
            [] {
                qvetTestFailCall("LoadLibraryExA", 0, 1);
                return LoadLibraryExA("libc.so.6", nullptr, 0) == nullptr;
            }},
        {"GetProcAddress",
            [] {
                // Loaded before the plan, and strlen is exported by libc, so a null address can
                // only be the injected failure.
                HMODULE libc = LoadLibraryExA("libc.so.6", nullptr, 0);
                qvetTestFailCall("GetProcAddress", 0, 1);
                return GetProcAddress(libc, "strlen") == nullptr;
            }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.function);
        // Runs before every case, because many of them leave windows, regions or bitmaps behind.
        qvetTestReset();
        // EXPECT rather than ASSERT, so one failing case doesn't keep the rest from running.
        EXPECT_TRUE(testCase.failedCall());
        // Ends a plan that the case didn't use up, before the next case starts arranging.
        qvetTestClearFailures();
    }
}

// A plan's first number is how many calls pass before it takes effect, its second how many then
// fail.
TEST_F(FailureInjectionTest, PlansSkipCountAndRunOut)
{
    // One call passes and two fail: the first region is made, the second and third are null, and
    // the fourth is made again.
    qvetTestFailCall("CreateRectRgn", 1, 2);
    HRGN first = CreateRectRgn(0, 0, 1, 1);
    HRGN second = CreateRectRgn(0, 0, 1, 1);
    HRGN third = CreateRectRgn(0, 0, 1, 1);
    HRGN fourth = CreateRectRgn(0, 0, 1, 1);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(third, nullptr);
    EXPECT_NE(fourth, nullptr);

    // A count of -1 never runs out; only clearing the failures ends it.
    qvetTestFailCall("CreateRectRgn", 0, -1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(CreateRectRgn(0, 0, 1, 1), nullptr);
    }
    qvetTestClearFailures();
    EXPECT_NE(CreateRectRgn(0, 0, 1, 1), nullptr);
    // Failed calls count too, and clearing failures keeps the count: 4 + 5 + 1 = 10.
    EXPECT_EQ(qvetTestCallCount("CreateRectRgn"), 10);
}

// Planned GL errors come before the driver's own: a number of them, then
// the driver's pending error, then none; an endless plan answers the error
// on every call until it is ended. Every query is counted.
TEST_F(FailureInjectionTest, PlannedGlErrorsComeBeforeTheDriversOwn)
{
    const GlWindow gl = makeGlWindow(8, 8, PFD_DOUBLEBUFFER, 0);
    ASSERT_NE(gl.context, nullptr);
    glEnable(0xFFFFu); // the driver's GL_INVALID_ENUM, left pending
    qvetTestInjectGlErrors(GL_OUT_OF_MEMORY, 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_OUT_OF_MEMORY));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_OUT_OF_MEMORY));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Two planned errors, the driver's one and the final GL_NO_ERROR make four queries.
    EXPECT_EQ(qvetTestGlErrorQueries(), 4);

    qvetTestInjectGlErrors(GL_INVALID_OPERATION, -1);
    // ASSERT stops at the first wrong answer instead of reporting up to a thousand.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
    }
    // 1000 and not 1004, since making a new plan starts the query count afresh.
    EXPECT_EQ(qvetTestGlErrorQueries(), 1000);
    // A count of 0 ends the endless plan, and the driver, with no error pending, answers for
    // itself again.
    qvetTestInjectGlErrors(GL_NO_ERROR, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
} // namespace qvet::platformtest
