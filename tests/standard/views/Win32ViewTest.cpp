// The Win32 view: its window, the messages it turns into handler calls,
// invalidation, painting, update and the message loop.
#include "standard/views/CRyViewWin32.h"
#include "standard/views/CRyViewWin32Map.h"
#include "tests/standard/views/Win32ViewFixture.h"
#include "tests/support/RecordLayoutCheck.h"

#include <algorithm>
#include <cstddef>
#include <functional>

// Both operators stand outside the unnamed namespace because gtest finds them by
// argument-dependent lookup, which searches the namespace of RECT and would miss them in there.
inline bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& out, const RECT& r)
{
    return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

using Calls = std::vector<std::string>;

// The expected record of a paint of the whole window, whose area is also its single rectangle:
// paintOf(640, 480, 1, 0) gives "onPaint({0, 0, 640, 480}, 1, 0, 1, {0, 0, 640, 480})".
std::string paintOf(int width, int height, int fullRedraw, int allowPreemption)
{
    const std::string area = "{0, 0, " + std::to_string(width) + ", " + std::to_string(height) + "}";
    return "onPaint(" + area + ", " + std::to_string(fullRedraw) + ", " + std::to_string(allowPreemption) + ", 1, " +
           area + ")";
}

// Asks for the count alone, with no buffer to fill; 0 means that no part of the window waits to be
// painted.
long updateRectCount(HWND window) { return qvetTestUpdateRegionRects(window, nullptr, 0); }

// The exit code of the WM_QUIT waiting behind the other messages (the
// characters the key messages were translated into); -1 when none waits.
int takeQuit()
{
    MSG message{};
    // Messages ahead of the quit are removed without being dispatched, so the handler hears
    // nothing of them. The limit of 100 ends the search if messages keep coming.
    for (int i = 0; i < 100 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != FALSE; ++i) {
        if (message.message == WM_QUIT) {
            return static_cast<int>(message.wParam);
        }
    }
    return -1;
}

TEST_F(Win32ViewTest, HandsOutScreenEventSinkAndWin32InterfacesOnly)
{
    EXPECT_EQ(1, view->getInterface(1)->interfaceType());
    EXPECT_EQ(4, view->getInterface(4)->interfaceType());
    EXPECT_EQ(5, view->getInterface(5)->interfaceType());
    for (int type : {0, 2, 3, 6, 7}) {
        SCOPED_TRACE(type);
        // Cleared on each round, so that each refused type must report exactly one error of its
        // own.
        host.clearErrors();
        EXPECT_EQ(nullptr, view->getInterface(type));
        ASSERT_EQ(1u, errorCount());
        EXPECT_NE(std::string::npos, host.errors()[0].file.find("CRyViewWin32"));
    }
}

TEST_F(Win32ViewTest, WithoutAWindowTheScreenTouchesNothing)
{
    const CRyRect rect(1, 2, 3, 4);
    // Making the view in the fixture may have logged calls; from here on an empty log proves that
    // none of the screen's methods reached the window system.
    qvetTestClearCallLog();
    EXPECT_EQ(nullptr, screen->getDC());
    EXPECT_EQ(0, screen->releaseDC(nullptr));
    EXPECT_EQ(0, screen->invalidate("test"));
    EXPECT_EQ(0, screen->invalidateRect(&rect, "test"));
    EXPECT_EQ(0, screen->validateRect(&rect));
    EXPECT_EQ(0, screen->destroyWindow());
    EXPECT_EQ(0, screen->setMouseShape(3));
    EXPECT_EQ(0, screen->cursorChanged());
    // gtest evaluates the streamed text only when the check fails, and then the log has a first
    // entry to show.
    EXPECT_EQ(0u, qvetTestCallLogLength()) << qvetTestCallLog().front();
    EXPECT_TRUE(handler.calls.empty());
}

TEST_F(Win32ViewTest, CreateWindowMakesAShownTopmostPopupOfTheClassWithOneTenMillisecondTimer)
{
    ASSERT_EQ(0, screen->createWindow(1));
    HWND window = qvetTestLastCreatedWindow();
    ASSERT_NE(nullptr, window);
    // Only the first two events are compared, since showing the window may bring more after them.
    EXPECT_EQ((Calls{"onCreate()", "onSize(640, 480)"}), Calls(handler.calls.begin(), handler.calls.begin() + 2));
    char text[64];
    GetClassNameA(window, text, sizeof text);
    EXPECT_STREQ("QVetWin32Wnd", text);
    GetWindowTextA(window, text, sizeof text);
    EXPECT_STREQ("qvet win32 window", text);
    // WS_VISIBLE is masked out because the window is already shown; the rest must be WS_POPUP and
    // nothing else.
    EXPECT_EQ(LONG(WS_POPUP), GetWindowLongA(window, GWL_STYLE) & ~LONG(WS_VISIBLE));
    RECT placed{};
    GetWindowRect(window, &placed);
    EXPECT_EQ((RECT{0, 0, 640, 480}), placed);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(qvetTestIsTopmost(window));
    EXPECT_EQ(window, GetForegroundWindow());
    EXPECT_EQ(1, qvetTestTimerCount(window));
    EXPECT_EQ(10u, qvetTestTimerInterval(window, 0));
    auto* win32View = dynamic_cast<Molvane::CRyViewWin32*>(view);
    ASSERT_NE(nullptr, win32View);
    // The window carries the view's key in its user data, not a pointer; CRyViewWin32Map::find
    // turns such a key back into the view.
    EXPECT_EQ(win32View->key(), GetWindowLongA(window, GWL_USERDATA));

    // The window's own DC, every time.
    HDC dc = screen->getDC();
    EXPECT_NE(nullptr, dc);
    EXPECT_EQ(dc, screen->getDC());
    EXPECT_EQ(window, WindowFromDC(dc));
    EXPECT_EQ(1, screen->releaseDC(dc));

    // A second window would be orphaned.
    host.clearErrors();
    EXPECT_EQ(1, screen->createWindow(1));
    EXPECT_EQ(1u, errorCount());
    EXPECT_EQ(1, qvetTestWindows(nullptr, 0));
}

TEST_F(Win32ViewTest, TheTimerTicksEveryTenMilliseconds)
{
    openWindow();
    // Nothing is due after 9 ms, and the tenth brings one tick. The virtual clock stands still
    // between these steps, so the counts do not depend on how fast the test runs.
    qvetTestAdvanceClockMs(9);
    EXPECT_TRUE(pumped().empty());
    qvetTestAdvanceClockMs(1);
    EXPECT_EQ(Calls{"onTimer()"}, pumped());
    qvetTestAdvanceClockMs(10);
    EXPECT_EQ(Calls{"onTimer()"}, pumped());
}

TEST_F(Win32ViewTest, InputAndSystemMessagesReachTheHandlerAsTheirEvents)
{
    HWND window = openWindow();
    struct Case {
        const char* name;
        std::function<void()> send;
        Calls expected;
    };
    // Each case runs `send` in the loop below and lists every event it must cause, in order. The
    // far mouse move shows that coordinates are taken as unsigned 16-bit values: read as signed,
    // 65000 and 40000 would come out as -536 and -25536.
    const Case cases[] = {
        {"mouse move", [&] { qvetTestMouseMove(window, 5, 7); }, {"onMouseMove(5, 7, 2)"}},
        {"far mouse move", [&] { PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(65000, 40000)); },
         {"onMouseMove(65000, 40000, 2)"}},
        {"left button",
         [&] {
             // The handler's button numbers are 0 for left, 1 for middle and 2 for right, as this
             // case and the next two show.
             qvetTestMouseButton(window, QVET_TEST_LEFT_BUTTON, TRUE);
             qvetTestMouseButton(window, QVET_TEST_LEFT_BUTTON, FALSE);
         },
         {"onButtonDown(0)", "onButtonUp(0)"}},
        {"middle button",
         [&] {
             qvetTestMouseButton(window, QVET_TEST_MIDDLE_BUTTON, TRUE);
             qvetTestMouseButton(window, QVET_TEST_MIDDLE_BUTTON, FALSE);
         },
         {"onButtonDown(1)", "onButtonUp(1)"}},
        {"right button",
         [&] {
             qvetTestMouseButton(window, QVET_TEST_RIGHT_BUTTON, TRUE);
             qvetTestMouseButton(window, QVET_TEST_RIGHT_BUTTON, FALSE);
         },
         {"onButtonDown(2)", "onButtonUp(2)"}},
        {"right double click",
         [&] {
             // The second press arrives as a double-click message in place of a button-down, so
             // two full clicks give one onButtonDown, one onDoubleClick and two onButtonUp.
             for (int i = 0; i < 2; ++i) {
                 qvetTestMouseButton(window, QVET_TEST_RIGHT_BUTTON, TRUE);
                 qvetTestMouseButton(window, QVET_TEST_RIGHT_BUTTON, FALSE);
             }
         },
         {"onButtonDown(2)", "onButtonUp(2)", "onDoubleClick(2)", "onButtonUp(2)"}},
        {"left and middle double clicks",
         [&] {
             PostMessageA(window, WM_LBUTTONDBLCLK, 0, 0);
             PostMessageA(window, WM_MBUTTONDBLCLK, 0, 0);
         },
         {"onDoubleClick(0)", "onDoubleClick(1)"}},
        {"wheel towards the user", [&] { qvetTestMouseWheel(window, -WHEEL_DELTA); }, {"onWheel(-120)"}},
        {"two notches away", [&] { qvetTestMouseWheel(window, 2 * WHEEL_DELTA); }, {"onWheel(240)"}},
        {"keys X, Y, Z",
         [&] {
             for (int key : {'X', 'Y', 'Z'}) {
                 qvetTestKey(window, key, TRUE);
                 qvetTestKey(window, key, FALSE);
             }
         },
         {"onKeyDown(26)", "onKeyUp(26)", "onKeyDown(25)", "onKeyUp(25)", "onKeyDown(24)", "onKeyUp(24)"}},
        // The window system reports Shift for either side.
        {"right shift",
         [&] {
             // The key table does hold 79 for VK_RSHIFT, but the message carries VK_SHIFT, so 78
             // is what the handler hears.
             qvetTestKey(window, VK_RSHIFT, TRUE);
             qvetTestKey(window, VK_RSHIFT, FALSE);
         },
         {"onKeyDown(78)", "onKeyUp(78)"}},
        {"a key the library has no code for", [&] { qvetTestKey(window, VK_RETURN, TRUE); }, {"onKeyDown(0)"}},
        // Alt and F10 come as system keys, which the view leaves alone.
        {"alt and F10",
         [&] {
             qvetTestKey(window, VK_MENU, TRUE);
             qvetTestKey(window, VK_MENU, FALSE);
             qvetTestKey(window, VK_F10, TRUE);
             qvetTestKey(window, VK_F10, FALSE);
         },
         {}},
        {"focus",
         [&] {
             // SendMessageA runs the window procedure before it returns, so these events are
             // recorded before the loop pumps.
             SendMessageA(window, WM_KILLFOCUS, 0, 0);
             SendMessageA(window, WM_SETFOCUS, 0, 0);
         },
         {"onKillFocus()", "onSetFocus()"}},
        {"background erase", [&] { SendMessageA(window, WM_ERASEBKGND, 0, 0); }, {"onEraseBackground()"}},
        {"display change broadcast", [&] { qvetTestBroadcast(WM_DISPLAYCHANGE, 32, MAKELPARAM(1920, 1080)); },
         {"onDisplayChanged()"}},
        // Palettes, cursors and everything else are not the handler's.
        {"palette broadcasts",
         [&] {
             qvetTestBroadcast(WM_QUERYNEWPALETTE, 0, 0);
             qvetTestBroadcast(WM_PALETTECHANGED, 0, 0);
         },
         {}},
        {"other messages", [&] { PostMessageA(window, WM_USER + 5, 1, 2); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clicks of one case are no double click with the last one's.
        qvetTestAdvanceClockMs(1000);
        // Moving the clock also makes the view's timer due. Its tick is taken here and then
        // cleared, or every case would find an extra onTimer() in its record.
        qvetTestPumpMessages(100);
        handler.clear();
        c.send();
        qvetTestPumpMessages(100);
        EXPECT_EQ(c.expected, handler.calls);
    }
    // The two control colour messages are answered with the system's background brush by the view
    // itself, without asking the handler.
    const LRESULT brush = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BACKGROUND));
    handler.clear();
    EXPECT_EQ(brush, SendMessageA(window, WM_CTLCOLORBTN, 0, 0));
    EXPECT_EQ(brush, SendMessageA(window, WM_CTLCOLORSTATIC, 0, 0));
    EXPECT_TRUE(handler.calls.empty());
}

TEST_F(Win32ViewTest, BetweenTwoPaintsAtMostFiveRectanglesReachTheWindowSystemThenTheWholeWindowOnce)
{
    HWND window = openWindow();
    // Seven rectangles are offered and all are answered with 0, but only the first five become
    // InvalidateRect calls. The whole-window request after them makes the sixth and last call,
    // which also covers the two held back.
    for (int i = 0; i < 7; ++i) {
        const CRyRect rect(10 * i, 1, 10 * i + 5, 4);
        EXPECT_EQ(0, screen->invalidateRect(&rect, "test"));
    }
    EXPECT_EQ(0, screen->invalidate("test"));
    const Calls calls = qvetTestCallLog("InvalidateRect");
    ASSERT_EQ(6u, calls.size());
    for (int i = 0; i < 5; ++i) {
        const std::string rect =
            "{" + std::to_string(10 * i) + ", 1, " + std::to_string(10 * i + 5) + ", 4}, 0) = 1";
        EXPECT_NE(std::string::npos, calls[i].find(rect)) << calls[i];
    }
    EXPECT_NE(std::string::npos, calls[5].find(", NULL, 0) = 1")) << calls[5];

    EXPECT_EQ(Calls{paintOf(640, 480, 0, 1)}, pumped());
    // The paint must also validate the window, or the window system would go on producing paint
    // messages for it.
    EXPECT_EQ(0, updateRectCount(window));
    // After the paint a rectangle goes through again, and two whole-window
    // invalidations make one call.
    qvetTestClearCallLog();
    const CRyRect again(3, 3, 9, 9);
    screen->invalidateRect(&again, "test");
    screen->invalidate("first");
    screen->invalidate("second");
    EXPECT_EQ(2u, qvetTestCallLog("InvalidateRect").size());
    RECT region[4];
    ASSERT_EQ(1, qvetTestUpdateRegionRects(window, region, 4));
    EXPECT_EQ((RECT{0, 0, 640, 480}), region[0]);
    // Takes the waiting paint, which starts a new count of five for the rectangles below.
    pumped();

    // Five rectangles make the window system's update region by
    // themselves; validating takes them away again.
    for (int i = 0; i < 5; ++i) {
        const CRyRect rect(100 * i, 10, 100 * i + 20, 30);
        screen->invalidateRect(&rect, "test");
    }
    // The return value is the full number of rectangles, 5, although the buffer has room for only
    // 4.
    ASSERT_EQ(5, qvetTestUpdateRegionRects(window, region, 4));
    for (int i = 0; i < 5; ++i) {
        const CRyRect rect(100 * i, 10, 100 * i + 20, 30);
        EXPECT_EQ(0, screen->validateRect(&rect));
    }
    EXPECT_EQ(0, updateRectCount(window));
    host.clearErrors();
    // Win32 itself takes a null rectangle to mean the whole window; the view refuses it with 1 and
    // one reported error.
    EXPECT_EQ(1, screen->invalidateRect(nullptr, "test"));
    EXPECT_EQ(1, screen->validateRect(nullptr));
    EXPECT_EQ(2u, errorCount());
}

TEST_F(Win32ViewTest, APaintThatCannotReadTheUpdateRegionStillValidatesTheWindow)
{
    HWND window = openWindow();
    // Each of these calls is made to fail in a round of its own, so every step of reading the
    // region is tried as the one that breaks the paint.
    for (const char* failing : {"CreateRectRgn", "GetUpdateRgn", "GetRegionData", "GetUpdateRect"}) {
        SCOPED_TRACE(failing);
        screen->invalidate("test");
        qvetTestFailCall(failing, 0, 1);
        handler.clear();
        // Exactly one message is dispatched. A window left invalid would get a new paint message
        // each time, and the pump would run on to its limit of 100.
        EXPECT_EQ(1, qvetTestPumpMessages(100));
        qvetTestClearFailures();
        EXPECT_TRUE(handler.calls.empty());
        EXPECT_EQ(0, updateRectCount(window));
        // The next invalidation goes through: the paint began a new period.
        qvetTestClearCallLog();
        screen->invalidate("test");
        EXPECT_EQ(1u, qvetTestCallLog("InvalidateRect").size());
        // Takes the paint just asked for, so that the next round starts from a valid window.
        pumped();
    }
    // A paint message with nothing to paint paints nothing.
    PostMessageA(window, WM_PAINT, 0, 0);
    EXPECT_TRUE(pumped().empty());
}

TEST_F(Win32ViewTest, AWindowWithoutItsViewHandlesItsMessagesWithoutCalls)
{
    openWindow();
    // The creation parameter is where a window gets its view's key. No view has the key -5, so the
    // window's user data stays 0 and its messages find no view.
    HWND stray = CreateWindowExA(0, "QVetWin32Wnd", "stray", WS_POPUP | WS_VISIBLE, 0, 0, 64, 64, nullptr, nullptr,
                                 nullptr, reinterpret_cast<LPVOID>(std::intptr_t{-5}));
    ASSERT_NE(nullptr, stray);
    EXPECT_EQ(0, GetWindowLongA(stray, GWL_USERDATA));
    SetTimer(stray, 0, 10, nullptr);
    qvetTestMouseMove(stray, 1, 1);
    qvetTestKey(stray, 'A', TRUE);
    // Makes both timers due at once, the stray window's and the view's, yet only one onTimer() may
    // reach the handler.
    qvetTestAdvanceClockMs(10);
    handler.clear();
    // The stray window's paint, input and timer, and the view's own timer.
    qvetTestPumpMessages(100);
    EXPECT_EQ(Calls{"onTimer()"}, handler.calls);
    EXPECT_EQ(0, updateRectCount(stray));
    // No view owns the stray window, so the test ends it itself.
    DestroyWindow(stray);
}

TEST_F(Win32ViewTest, UpdateTakesWhatWaitedAndPaintsInFullWithoutPreemption)
{
    HWND window = openWindow();
    qvetTestKey(window, 'A', TRUE);
    screen->invalidate("test");
    EXPECT_EQ(0, win32->update());
    // The waiting key is handled before the paint. That paint has fullRedraw 1 and allowPreemption
    // 0, where a paint from the ordinary message pump has 0 and 1.
    EXPECT_EQ((Calls{"onKeyDown(1)", paintOf(640, 480, 1, 0)}), handler.calls);
    // The waiting paint was this one.
    EXPECT_EQ(0, updateRectCount(window));
    EXPECT_TRUE(pumped().empty());
}

TEST_F(Win32ViewTest, UpdateLeavesTheQuitForTheHostsLoop)
{
    HWND window = openWindow();
    qvetTestKey(window, 'B', TRUE);
    // Taking messages off the queue could swallow the quit, and the host's own loop would then
    // never end. After update() it must still be there with its exit code, 7.
    PostQuitMessage(7);
    EXPECT_EQ(0, win32->update());
    EXPECT_EQ((Calls{"onKeyDown(2)", paintOf(640, 480, 1, 0)}), handler.calls);
    EXPECT_EQ(7, takeQuit());

    // A quit posted by a handler during update is kept as well.
    handler.clear();
    qvetTestKey(window, 'C', TRUE);
    // This quit is not yet in the queue when update() starts; it appears while the key is being
    // dispatched.
    handler.afterCall = [](const std::string& call) {
        if (call == "onKeyDown(3)") {
            PostQuitMessage(9);
        }
    };
    EXPECT_EQ(0, win32->update());
    EXPECT_EQ((Calls{"onKeyDown(3)", paintOf(640, 480, 1, 0)}), handler.calls);
    EXPECT_EQ(9, takeQuit());
}

TEST_F(Win32ViewTest, UpdateEndsWhileAHandlerKeepsPostingAndLeavesTheNewMessagesWaiting)
{
    HWND window = openWindow();
    // Every key-down posts another, so an update() that ran until the queue was empty would never
    // return. It handles the two keys that were waiting, A and B, and leaves the two posted D
    // messages.
    handler.afterCall = [window](const std::string& call) {
        if (call.rfind("onKeyDown", 0) == 0) {
            PostMessageA(window, WM_KEYDOWN, 'D', 0);
        }
    };
    qvetTestKey(window, 'A', TRUE);
    qvetTestKey(window, 'B', TRUE);
    EXPECT_EQ(0, win32->update());
    EXPECT_EQ((Calls{"onKeyDown(1)", "onKeyDown(2)", paintOf(640, 480, 1, 0)}), handler.calls);
    // Removed before pumping, or each D would post one more and the list would not end at two.
    handler.afterCall = nullptr;
    EXPECT_EQ((Calls{"onKeyDown(4)", "onKeyDown(4)"}), pumped());
}

TEST_F(Win32ViewTest, UpdateWithoutAWindowPaintsNothing)
{
    // A message for no window gives update() something to take from the queue; with no window to
    // paint it still answers 1.
    PostMessageA(nullptr, WM_USER, 0, 0);
    EXPECT_EQ(1, win32->update());
    EXPECT_TRUE(handler.calls.empty());
}

TEST_F(Win32ViewTest, AHandlerMayDeleteTheViewWhileUpdateDispatches)
{
    HWND window = openWindow();
    handler.afterCall = [&](const std::string& call) {
        if (call == "onKeyDown(1)") {
            EXPECT_EQ(0, world->deleteView(viewId));
            // Tells TearDown that the view is gone, so it is not deleted a second time.
            view = nullptr;
        }
    };
    qvetTestKey(window, 'A', TRUE);
    qvetTestKey(window, 'B', TRUE);
    // The view ends inside its own update(), which must then stop without touching it: it answers
    // 1, the waiting B is never heard and there is no paint.
    EXPECT_EQ(1, win32->update());
    EXPECT_EQ(Calls{"onKeyDown(1)"}, handler.calls);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(Win32ViewTest, TheMessageLoopDispatchesUntilTheQuit)
{
    HWND window = openWindow();
    qvetTestKey(window, 'E', TRUE);
    qvetTestMouseWheel(window, WHEEL_DELTA);
    // Posted before the loop starts, because nothing else here would end it. The key and the wheel
    // still come first, although the quit is already pending.
    PostQuitMessage(0);
    EXPECT_EQ(0, win32->runMessageLoop());
    EXPECT_EQ((Calls{"onKeyDown(5)", "onWheel(120)"}), handler.calls);
}

TEST_F(Win32ViewTest, SetWindowRectSizesTheWindowToComeAndMovesTheWindowThatIs)
{
    // Only the size of this rectangle counts for a window still to be made: 110 - 10 by 70 - 20
    // gives 100 by 50, placed at 0, 0. For a window that exists the position counts too.
    const CRyRect before(10, 20, 110, 70);
    ASSERT_EQ(0, win32->setWindowRect(&before));
    ASSERT_EQ(0, screen->createWindow(1));
    HWND window = qvetTestLastCreatedWindow();
    RECT placed{};
    GetWindowRect(window, &placed);
    EXPECT_EQ((RECT{0, 0, 100, 50}), placed);
    EXPECT_EQ("onSize(100, 50)", handler.calls.at(1));
    // Takes the first paint, so that the paint checked further down can only come from the resize.
    qvetTestPumpMessages(100);

    handler.clear();
    const CRyRect moved(5, 6, 205, 106);
    ASSERT_EQ(0, win32->setWindowRect(&moved));
    GetWindowRect(window, &placed);
    EXPECT_EQ((RECT{5, 6, 205, 106}), placed);
    EXPECT_EQ(Calls{"onSize(200, 100)"}, handler.calls);
    // A new size makes the whole window paint again, at the new size.
    EXPECT_EQ(Calls{paintOf(200, 100, 0, 1)}, pumped());

    // A rectangle given backwards collapses; a missing one is refused.
    handler.clear();
    // Right and bottom lie 40 before left and top; the size becomes 0 by 0 instead of negative.
    const CRyRect backwards(50, 50, 10, 10);
    ASSERT_EQ(0, win32->setWindowRect(&backwards));
    EXPECT_EQ(Calls{"onSize(0, 0)"}, handler.calls);
    host.clearErrors();
    EXPECT_EQ(1, win32->setWindowRect(nullptr));
    EXPECT_EQ(1u, errorCount());
}

TEST_F(Win32ViewTest, AnEndedWindowIsForgottenAndANewOneComesOnTheNextCreate)
{
    HWND first = openWindow();
    EXPECT_EQ(0, screen->destroyWindow());
    // The focus leaves the window as it goes.
    EXPECT_EQ((Calls{"onKillFocus()", "onDestroy()"}), handler.calls);
    EXPECT_FALSE(IsWindow(first));
    qvetTestClearCallLog();
    EXPECT_EQ(nullptr, screen->getDC());
    screen->invalidate("test");
    EXPECT_EQ(0u, qvetTestCallLogLength());

    ASSERT_EQ(0, screen->createWindow(1));
    HWND second = qvetTestLastCreatedWindow();
    EXPECT_NE(first, second);
    // The record was not cleared after the first window ended, so its two closing events stand
    // before the two opening events of the second.
    EXPECT_EQ((Calls{"onKillFocus()", "onDestroy()", "onCreate()", "onSize(640, 480)"}),
              Calls(handler.calls.begin(), handler.calls.begin() + 4));
    EXPECT_EQ(1, qvetTestTimerCount(second));
    qvetTestPumpMessages(100);

    // A window destroyed behind the view's back is forgotten as well.
    handler.clear();
    // Bypasses the view, which can learn of the end only through the window's own messages. It
    // must then drop its handle, or getDC() would use a dead window and createWindow() would
    // refuse.
    DestroyWindow(second);
    EXPECT_EQ((Calls{"onKillFocus()", "onDestroy()"}), handler.calls);
    EXPECT_EQ(nullptr, screen->getDC());
    EXPECT_EQ(0, screen->createWindow(1));
}

TEST_F(Win32ViewTest, ADestroyWindowThatFailsKeepsTheWindowAndAnswersOne)
{
    HWND window = openWindow();
    // Only the first attempt fails. The view has to keep its handle after that, as getDC() shows,
    // so that the second destroyWindow() can still end the window.
    qvetTestFailCall("DestroyWindow", 0, 1);
    host.clearErrors();
    EXPECT_EQ(1, screen->destroyWindow());
    EXPECT_EQ(1u, errorCount());
    EXPECT_TRUE(IsWindow(window));
    EXPECT_NE(nullptr, screen->getDC());
    EXPECT_EQ(0, screen->destroyWindow());
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(Win32ViewTest, TheLastRegistrationWinsAndAnyUnregisterEndsIt)
{
    HWND window = openWindow();
    RecordingViewEventHandler other;
    // Replaces the first handler without unregistering it; from here on only `other` hears events.
    ASSERT_EQ(0, sink->registerHandler(&other));
    qvetTestKey(window, 'A', TRUE);
    qvetTestPumpMessages(100);
    EXPECT_TRUE(handler.calls.empty());
    EXPECT_EQ(Calls{"onKeyDown(1)"}, other.calls);
    // Answers 1 because this handler is not the registered one, yet it ends the registration of
    // `other` too: the next key leaves other.calls at one entry.
    EXPECT_EQ(1, sink->unregisterHandler(&handler));
    qvetTestKey(window, 'A', TRUE);
    qvetTestPumpMessages(100);
    EXPECT_EQ(1u, other.calls.size());
    EXPECT_EQ(1, sink->unregisterHandler(&other));
    EXPECT_EQ(0, sink->registerHandler(&other));
    // Unregistering the current handler answers 0. It also keeps the registration from outliving
    // `other`, which ends with this test while the fixture deletes the view later.
    EXPECT_EQ(0, sink->unregisterHandler(&other));
}

TEST_F(Win32ViewTest, ADeletedViewTakesItsWindowWithItAndTellsNoOne)
{
    HWND window = openWindow();
    const std::size_t tables = host.liveTables();
    ASSERT_EQ(0, world->deleteView(viewId));
    view = nullptr;
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(0, qvetTestTimerCount(window));
    // Unlike destroyWindow(), which brings onKillFocus() and onDestroy(), deleting the view ends
    // its window in silence.
    EXPECT_TRUE(handler.calls.empty());
    // The map of views goes with its last view and takes one table with it.
    EXPECT_EQ(tables - 1, host.liveTables());
    qvetTestAdvanceClockMs(20);
    EXPECT_TRUE(pumped().empty());
}

TEST_F(Win32ViewTest, AViewLeftToTheShutDownTakesItsWindowWithIt)
{
    HWND window = openWindow();
    // Keeps TearDown from deleting a view that the shut-down has already taken.
    view = nullptr;
    shutdown();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(0, qvetTestWindows(nullptr, 0));
    EXPECT_TRUE(handler.calls.empty());
    EXPECT_EQ(0u, host.liveTables());
    qvetTestAdvanceClockMs(20);
    qvetTestPumpMessages(100);
    EXPECT_TRUE(handler.calls.empty());
}

TEST_F(Win32ViewTest, KeysAreNeverReusedAndTheMapLivesAsLongAsItsViews)
{
    auto* first = dynamic_cast<Molvane::CRyViewWin32*>(view);
    ASSERT_NE(nullptr, first);
    const std::size_t withOne = host.liveTables();
    int secondId = 0;
    auto* second = dynamic_cast<Molvane::CRyViewWin32*>(makeView(1, &secondId));
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(first->key() + 1, second->key());
    // The second view is filed in the map the first one made, so no table is added.
    EXPECT_EQ(withOne, host.liveTables());
    const std::int32_t firstKey = first->key();

    ASSERT_EQ(0, world->deleteView(viewId));
    view = nullptr;
    EXPECT_EQ(withOne, host.liveTables());
    EXPECT_TRUE(Molvane::CRyViewWin32Map::exists());
    ASSERT_EQ(0, world->deleteView(secondId));
    EXPECT_FALSE(Molvane::CRyViewWin32Map::exists());
    EXPECT_EQ(withOne - 1, host.liveTables());

    view = makeView(1, &viewId);
    auto* third = dynamic_cast<Molvane::CRyViewWin32*>(view);
    ASSERT_NE(nullptr, third);
    // The map was deleted and made again in between, but the key count goes on: with a first key
    // of 1, the second view has 2 and this one 3. A late message with an old key can therefore not
    // find a newer view.
    EXPECT_EQ(firstKey + 2, third->key());
    EXPECT_EQ(withOne, host.liveTables());
    // Its window carries the new key and finds the view.
    screen = interfaceOf<IRyViewInterfaceScreen>(view);
    sink = interfaceOf<IRyViewInterfaceEventSink>(view);
    ASSERT_EQ(0, sink->registerHandler(&handler));
    handler.clear();
    ASSERT_EQ(0, screen->createWindow(1));
    EXPECT_EQ(third->key(), GetWindowLongA(qvetTestLastCreatedWindow(), GWL_USERDATA));
    EXPECT_EQ("onCreate()", handler.calls.at(0));
}

TEST(Win32ViewMapRowTest, FollowsItsColumns)
{
    using Row = Molvane::CRyViewWin32MapRow;
    // The row struct and COLUMNS describe the same row, so a new column has to be added to both
    // and to the field list here.
    EXPECT_TRUE(recordFollowsColumns(Molvane::CRyViewWin32Map::COLUMNS, sizeof(Row),
                                     {RY_RECORD_FIELD(Row, key), RY_RECORD_FIELD(Row, view)}));
}

TEST_F(Win32ViewTest, AViewWhoseMapOrRowIsRefusedLeavesNothing)
{
    // With no other view the first store call makes the map table, the
    // second its index, the third files the row.
    ASSERT_EQ(0, world->deleteView(viewId));
    view = nullptr;
    const std::size_t tables = host.liveTables();
    const std::size_t blocks = host.liveBlockCount();
    // Each round breaks one of the three steps and must put the counts back and leave no map,
    // whichever step it was.
    for (long nth = 1; nth <= 3; ++nth) {
        SCOPED_TRACE(nth);
        host.failTableCall(nth);
        int id = 0;
        EXPECT_EQ(2, world->createView(1, &id, __FILE__, __LINE__));
        host.clearTableFailures();
        EXPECT_EQ(tables, host.liveTables());
        EXPECT_EQ(blocks, host.liveBlockCount());
        EXPECT_FALSE(Molvane::CRyViewWin32Map::exists());
    }
    // With a view in the map, a refused row leaves the map to it.
    view = makeView(1, &viewId);
    ASSERT_NE(nullptr, view);
    // The map exists now, so the first store call is already the one that files the row.
    host.failTableCall(1);
    int id = 0;
    EXPECT_EQ(2, world->createView(1, &id, __FILE__, __LINE__));
    host.clearTableFailures();
    EXPECT_TRUE(Molvane::CRyViewWin32Map::exists());
    auto* kept = dynamic_cast<Molvane::CRyViewWin32*>(view);
    // The refused view must not take the first view's row with it; its key still finds it.
    EXPECT_EQ(kept, Molvane::CRyViewWin32Map::find(kept->key()));
    sink = interfaceOf<IRyViewInterfaceEventSink>(view);
    screen = interfaceOf<IRyViewInterfaceScreen>(view);
}

TEST_F(Win32ViewTest, EveryRefusedAllocationOnTheWayToAWin32ViewLeavesNothing)
{
    // The fixture's own view lives on meanwhile, so the map already exists and the refusals fall
    // on a second view that joins it.
    expectRefusedAllocationsLeaveNothing(1);
}

} // namespace
