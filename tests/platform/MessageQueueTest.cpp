/*
 * Drives the message queue of the platform layer through the Win32 calls and checks what comes
 * out, in which order and when. The tests queue work by posting, by simulated input, by
 * invalidating and by setting timers, then take it out with GetMessageA, PeekMessageA or the pump
 * hook. WM_PAINT and WM_TIMER are not stored like posted messages: they appear when a visible
 * window has an update region or a timer is due. Time is virtual and moves when a test advances it
 * or when a blocking wait jumps ahead, so the exact millisecond counts below hold on a machine of
 * any speed.
 */
#include "PlatformTestSupport.h"

namespace qvet::platformtest {
namespace {

class MessageQueueTest : public PlatformTest {
protected:
    // The base reset comes first and the virtual clock is switched on after it. A test that calls
    // qvetTestReset in its own loop starts afresh and must switch the clock on again if it depends
    // on time.
    void SetUp() override
    {
        PlatformTest::SetUp();
        qvetTestUseVirtualClock(TRUE);
    }

    // A visible window with nothing to paint yet.
    HWND shownWindow(UINT classStyle = 0)
    {
        // Showing the window can leave an update region behind, so it is validated last. Without
        // that step a WM_PAINT would turn up in tests that expect an empty queue.
        HWND window = createPopup(50, 40, classStyle);
        ShowWindow(window, SW_SHOWNA);
        ValidateRect(window, nullptr);
        return window;
    }
};

// Work is queued in nearly the reverse of the expected order, so the result cannot come from the
// order of the calls. The mouse move keeps its place between the two posted messages, while the
// quit request waits for both although it was made before them.
TEST_F(MessageQueueTest, RetrievalOrderIsPostedThenQuitThenPaintThenTimer)
{
    HWND window = shownWindow();
    SetTimer(window, 0, 10, nullptr);
    qvetTestAdvanceClockMs(10);
    InvalidateRect(window, nullptr, FALSE);
    PostQuitMessage(3);
    PostMessageA(window, WM_USER + 1, 0, 0);
    qvetTestMouseMove(window, 4, 5);
    PostMessageA(window, WM_USER + 2, 0, 0);

    std::vector<UINT> order;
    MSG message;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
        order.push_back(message.message);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_MOUSEMOVE, WM_USER + 2}));
    // GetMessageA returns FALSE for WM_QUIT yet still fills in the message, with the exit code 3
    // in wParam.
    EXPECT_FALSE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 3u);

    // WM_PAINT before WM_TIMER, and again and again until validated.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
        EXPECT_EQ(message.message, static_cast<UINT>(WM_PAINT));
        EXPECT_EQ(message.hwnd, window);
    }
    // Validating empties the update region, which ends the stream of paints and lets the timer
    // tick through.
    ValidateRect(window, nullptr);
    ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_TIMER));
    // For WM_TIMER, wParam is the timer id, here 0, and lParam the timer procedure, null because
    // none was given.
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_EQ(message.lParam, 0);
}

TEST_F(MessageQueueTest, PeekWithoutRemovingSeesWhatGetMessageTakesNext)
{
    HWND window = shownWindow();
    SetTimer(window, 0, 10, nullptr);
    PostMessageA(window, WM_USER, 1, 0);
    qvetTestAdvanceClockMs(10);
    InvalidateRect(window, nullptr, FALSE);
    MSG peeked;
    MSG taken;
    // Peeking twice shows that the first peek took nothing away. Each round then removes the
    // message, except for WM_PAINT, which GetMessageA cannot remove: unless the window is
    // validated, the third round would meet the paint again instead of the timer.
    for (UINT expected : {static_cast<UINT>(WM_USER), static_cast<UINT>(WM_PAINT), static_cast<UINT>(WM_TIMER)}) {
        ASSERT_TRUE(PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE));
        ASSERT_TRUE(PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE));
        ASSERT_TRUE(GetMessageA(&taken, nullptr, 0, 0));
        EXPECT_EQ(peeked.message, expected);
        EXPECT_EQ(taken.message, expected);
        EXPECT_EQ(taken.hwnd, peeked.hwnd);
        if (expected == WM_PAINT) {
            ValidateRect(window, nullptr);
        }
    }
    // The one due tick has been taken and the clock stands still, so nothing is left.
    EXPECT_FALSE(PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(MessageQueueTest, FiltersSelectWindowsChildrenAndRangesAlsoForSynthesisedMessages)
{
    HWND parent = shownWindow();
    HWND child = CreateWindowExA(0, recordingClass(), "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, parent, nullptr,
        nullptr, nullptr);
    HWND other = shownWindow();
    // The child is created visible, so its own update region has to go as well. Otherwise the
    // later WM_PAINT peek filtered on the parent would find the child's paint.
    ValidateRect(child, nullptr);
    // Two messages that do not belong to the parent are queued ahead of the child's mouse move.
    // The first peek has to skip both, which shows that the filter searches the queue and does not
    // just test its head.
    PostMessageA(other, WM_USER, 0, 0);
    PostMessageA(nullptr, WM_USER + 1, 0, 0);
    qvetTestMouseMove(child, 1, 1);
    InvalidateRect(other, nullptr, FALSE);
    SetTimer(other, 9, 10, nullptr);
    qvetTestAdvanceClockMs(20);

    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, parent, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.hwnd, child);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_MOUSEMOVE));
    // Thread messages pass only the null and the (HWND)-1 filter.
    ASSERT_TRUE(PeekMessageA(&message, reinterpret_cast<HWND>(-1), 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_USER + 1));
    EXPECT_EQ(message.hwnd, nullptr);
    // The paint of the other window is found by its range although its WM_USER is still queued,
    // and the next peek finds the timer past the pending paint in the same way.
    ASSERT_TRUE(PeekMessageA(&message, other, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    EXPECT_EQ(message.hwnd, other);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_EQ(message.wParam, 9u);
    EXPECT_FALSE(PeekMessageA(&message, parent, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    EXPECT_FALSE(PeekMessageA(&message, parent, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_NOREMOVE));

    // The quit message passes any range, so it pre-empts a mouse-move peek.
    PostQuitMessage(0);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_NOREMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    // A window filter still holds the quit message back. It is pending at this point, because the
    // peek before it did not remove it.
    EXPECT_FALSE(PeekMessageA(&message, parent, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_NOREMOVE));
}

// The window is invalidated while hidden. Its region stays at the full 10 by 10 client area
// without producing a message, and showing the window is what makes the paint available.
TEST_F(MessageQueueTest, HiddenWindowsKeepTheirUpdateRegionButGetNoPaint)
{
    HWND window = createPopup(10, 10);
    InvalidateRect(window, nullptr, FALSE);
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(updateRects(window), (std::vector<RECT>{{0, 0, 10, 10}}));
    ShowWindow(window, SW_SHOWNA);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_PAINT));
    // Handling the paint through DefWindowProcA validates, so it does not loop.
    DispatchMessageA(&message);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

// The timer is set at 0 ms with an interval of 10, so nothing is due at 9. At 3009 a single tick
// comes out for the whole pause, and the next follows at 3019.
TEST_F(MessageQueueTest, TimerTicksComeOneAtATimeAndDoNotPileUp)
{
    HWND window = shownWindow();
    SetTimer(window, 0, 10, nullptr);
    EXPECT_EQ(qvetTestTimerInterval(window, 0), 10u);
    MSG message;
    qvetTestAdvanceClockMs(9);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    // A long pause gives one tick, and the next is an interval after it.
    qvetTestAdvanceClockMs(3000);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_TIMER));
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    qvetTestAdvanceClockMs(10);
    EXPECT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));

    // Setting the same timer again restarts it; killing it stops it.
    qvetTestAdvanceClockMs(8);
    // The clock stands at 3027 and the running interval would end at 3029. Setting the timer again
    // moves that to 3037, so the peek at 3035 finds nothing.
    SetTimer(window, 0, 10, nullptr);
    qvetTestAdvanceClockMs(8);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_TRUE(KillTimer(window, 0));
    qvetTestAdvanceClockMs(100);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    // The second kill reports failure because the timer is already gone.
    EXPECT_FALSE(KillTimer(window, 0));
}

TEST_F(MessageQueueTest, WaitingOnTheVirtualClockJumpsToTheNextTimer)
{
    HWND window = shownWindow();
    SetTimer(window, 0, 10, nullptr);
    const long long before = qvetTestClockNanoseconds();
    MSG message;
    // Nothing is queued, so the wait itself moves the clock to the due time: 10 ms, or 10000000
    // ns. The message carries the time after the jump, which is why it equals the tick count.
    ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(qvetTestClockNanoseconds() - before, 10000000);
    EXPECT_EQ(static_cast<DWORD>(GetMessageTime()), GetTickCount());
}

TEST_F(MessageQueueTest, WaitingWithNothingToComeAsksTheIdleCallbackAndThenGivesUp)
{
    // A lambda can become a plain function pointer only without captures, so the counter is static
    // and is set back by hand for repeated runs in one process. The window travels through the
    // context pointer instead.
    static int idleCalls = 0;
    idleCalls = 0;
    qvetTestSetIdleCallback(
        [](void* context) {
            ++idleCalls;
            PostMessageA(static_cast<HWND>(context), WM_USER, 0, 0);
        },
        shownWindow());
    MSG message;
    ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_USER));
    EXPECT_EQ(idleCalls, 1);

    qvetTestSetIdleCallback(nullptr, nullptr);
    // With no message, timer or callback the wait could never end, so it returns as if quit had
    // been posted and counts one starved wait. The test compares against the count read just
    // before.
    const long starved = qvetTestStarvedWaitCount();
    EXPECT_FALSE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(qvetTestStarvedWaitCount(), starved + 1);
}

// The two input moves collapse into one that keeps the latest position, (3, 4). The posted ones
// have the same message number but stay separate and in order. Positions are compared as lParam,
// with x in the low word and y in the high word.
TEST_F(MessageQueueTest, InputMouseMovesMergeButPostedOnesDoNot)
{
    HWND window = shownWindow();
    qvetTestMouseMove(window, 1, 2);
    qvetTestMouseMove(window, 3, 4);
    PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(5, 6));
    PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(7, 8));
    std::vector<LPARAM> positions;
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
        positions.push_back(message.lParam);
    }
    EXPECT_EQ(positions, (std::vector<LPARAM>{MAKELPARAM(3, 4), MAKELPARAM(5, 6), MAKELPARAM(7, 8)}));
}

TEST_F(MessageQueueTest, SecondQuickPressOnADoubleClickClassIsADoubleClick)
{
    struct Case {
        const char* what;
        UINT classStyle;
        DWORD pauseMs;
        int secondX;
        UINT secondMessage;
    };
    // The first press is at (10, 10). A second press 100 ms later and one pixel away still counts,
    // while a pause of 501 ms or a shift of three pixels does not.
    const Case cases[] = {
        {"quick and close", CS_DBLCLKS, 100, 11, WM_LBUTTONDBLCLK},
        {"too slow", CS_DBLCLKS, 501, 10, WM_LBUTTONDOWN},
        {"too far", CS_DBLCLKS, 100, 13, WM_LBUTTONDOWN},
        {"class without double clicks", 0, 100, 10, WM_LBUTTONDOWN},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // The reset drops the window, the held button and the clock of the case before. As in
        // SetUp, the virtual clock has to be switched on after it.
        qvetTestReset();
        qvetTestUseVirtualClock(TRUE);
        HWND window = shownWindow(testCase.classStyle);
        qvetTestMouseMove(window, 10, 10);
        qvetTestMouseButton(window, QVET_TEST_LEFT_BUTTON, TRUE);
        qvetTestMouseButton(window, QVET_TEST_LEFT_BUTTON, FALSE);
        qvetTestAdvanceClockMs(testCase.pauseMs);
        qvetTestMouseMove(window, testCase.secondX, 10);
        qvetTestMouseButton(window, QVET_TEST_LEFT_BUTTON, TRUE);
        std::vector<UINT> buttons;
        MSG message;
        // Moves are left out so that the list holds button messages alone. The double click takes
        // the place of the second button-down message and does not follow it.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message != WM_MOUSEMOVE) {
                buttons.push_back(message.message);
            }
        }
        EXPECT_EQ(buttons, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, testCase.secondMessage}));
        // The second press is never released, so the button still reads as down, which GetKeyState
        // shows by a negative value.
        EXPECT_LT(GetKeyState(VK_LBUTTON), 0);
    }
}

TEST_F(MessageQueueTest, WheelTowardsTheUserIsANegativeDelta)
{
    HWND window = shownWindow();
    // The delta is a signed number in the high word of wParam, so one notch of 120 towards the
    // user must come back as -120 and not as a large positive number.
    qvetTestMouseWheel(window, -WHEEL_DELTA);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, window, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_REMOVE));
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(message.wParam), -120);
}

TEST_F(MessageQueueTest, KeysArriveAsGenericKeysWhileTheStateKeepsTheSides)
{
    struct Case {
        int key;
        UINT message;
        WPARAM reported;
        bool extended;
        int otherSide;
    };
    // The right control key sets the extended flag but the right shift key does not. Alt and F10
    // arrive as system keys. An otherSide of 0 marks a key without a left and right pair.
    const Case cases[] = {
        {VK_RSHIFT, WM_KEYDOWN, VK_SHIFT, false, VK_LSHIFT},
        {VK_LSHIFT, WM_KEYDOWN, VK_SHIFT, false, VK_RSHIFT},
        {VK_RCONTROL, WM_KEYDOWN, VK_CONTROL, true, VK_LCONTROL},
        {VK_LMENU, WM_SYSKEYDOWN, VK_MENU, false, VK_RMENU},
        {VK_F10, WM_SYSKEYDOWN, VK_F10, false, 0},
        {'X', WM_KEYDOWN, 'X', false, 0},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.key);
        qvetTestReset();
        HWND window = shownWindow();
        qvetTestKey(window, testCase.key, TRUE);
        // The physical state changes at once, the thread's when the message is taken.
        EXPECT_LT(GetAsyncKeyState(testCase.key), 0);
        EXPECT_GE(GetKeyState(testCase.key), 0);
        MSG message;
        ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(message.message, testCase.message);
        EXPECT_EQ(message.wParam, testCase.reported);
        // Bit 24 of lParam is the extended-key flag, the one place in the message where right
        // control differs from left.
        EXPECT_EQ((message.lParam >> 24) & 1, testCase.extended ? 1 : 0);
        EXPECT_LT(GetKeyState(testCase.key), 0);
        EXPECT_LT(GetKeyState(static_cast<int>(testCase.reported)), 0);
        if (testCase.otherSide != 0) {
            EXPECT_GE(GetKeyState(testCase.otherSide), 0);
            EXPECT_GE(GetAsyncKeyState(testCase.otherSide), 0);
        }
        qvetTestKey(window, testCase.key, FALSE);
        ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
        // Each key-up number is one above its key-down number, for plain and for system keys
        // alike, so the table needs no second column.
        EXPECT_EQ(message.message, testCase.message + 1);
        EXPECT_GE(GetKeyState(testCase.key), 0);
        EXPECT_GE(GetAsyncKeyState(testCase.key), 0);
    }
}

// Setting the right control key in the thread's view also makes the generic control key read as
// down, but leaves the left key and the physical view alone. The second half shows the same
// separation from the other direction.
TEST_F(MessageQueueTest, KeyStateHooksSetEachViewAlone)
{
    qvetTestSetKeyState(VK_RCONTROL, TRUE);
    EXPECT_LT(GetKeyState(VK_RCONTROL), 0);
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    EXPECT_GE(GetKeyState(VK_LCONTROL), 0);
    EXPECT_GE(GetAsyncKeyState(VK_RCONTROL), 0);
    qvetTestSetAsyncKeyState(VK_LSHIFT, TRUE);
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(MessageQueueTest, DispatchReachesTheProcedureOrTheTimerProcedureAndDropsDeadWindows)
{
    static int timerCalls = 0;
    timerCalls = 0;
    HWND window = shownWindow();
    // A timer without a window gets an id made by SetTimer, which is needed later to kill it. Its
    // tick reaches the procedure through dispatch, so the pump must run before the counter moves.
    UINT_PTR id = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { ++timerCalls; });
    EXPECT_NE(id, 0u);
    qvetTestAdvanceClockMs(10);
    EXPECT_EQ(qvetTestPumpMessages(10), 1);
    EXPECT_EQ(timerCalls, 1);
    KillTimer(nullptr, id);

    PostMessageA(window, WM_USER, 0, 0);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(window);
    // Destroying the window sends messages to the recording procedure, so the list is cleared
    // afterwards. Whatever it held after that could have come only from dispatching the stale
    // message.
    clearRecording();
    EXPECT_EQ(DispatchMessageA(&message), 0);
    EXPECT_TRUE(recordedMessages().empty());
}

TEST_F(MessageQueueTest, PumpStopsAtQuitAndLeavesItQueued)
{
    HWND window = shownWindow();
    PostMessageA(window, WM_USER, 0, 0);
    PostQuitMessage(5);
    PostMessageA(window, WM_USER, 0, 0);
    // Both posted messages are handled, although one was posted after the quit request, and the
    // quit itself is not counted.
    EXPECT_EQ(qvetTestPumpMessages(100), 2);
    MSG message;
    EXPECT_FALSE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(message.wParam, 5u);
    // A paint nobody validates is cut off by the cap.
    static const MessageHook swallowPaint = [](HWND, UINT message, WPARAM, LPARAM, bool* handled) -> LRESULT {
        *handled = message == WM_PAINT;
        return 0;
    };
    // Marking WM_PAINT as handled keeps it from DefWindowProcA, so the region is never validated
    // and the paint comes back until the limit of 25 is reached. The hook is removed by
    // clearRecording in TearDown.
    setMessageHook(swallowPaint);
    InvalidateRect(window, nullptr, FALSE);
    EXPECT_EQ(qvetTestPumpMessages(25), 25);
}

} // namespace
} // namespace qvet::platformtest
