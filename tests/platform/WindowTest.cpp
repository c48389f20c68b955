/*
 * Follows windows from creation to destruction: the messages they get, in which order, and what
 * becomes of their handles, DCs, timers and children. The procedure behind recordingClass records
 * the messages it receives, and a hook set with setMessageHook runs inside it, where it can act on
 * the window or set its handled flag to answer in its place. Tests clear the record when earlier
 * messages would get in the way, act, and then compare what was recorded. The hooks capture
 * nothing, so they pass data to their test through static variables.
 */
#include <set>

#include "PlatformTestSupport.h"

namespace qvet::platformtest {
namespace {

class WindowTest : public PlatformTest {};

// Valid only for WM_NCCREATE and WM_CREATE, whose lParam points to a CREATESTRUCTA. With another
// message the cast would read unrelated memory.
LPVOID keyFromCreate(LPARAM lParam)
{
    return reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams;
}

TEST_F(WindowTest, CreationSendsItsMessagesBeforeReturningWithTheCreationParameter)
{
    // Starts at -1, so the 0 expected later proves that the hook ran and read the value.
    static LONG userDataSeenAtNcCreate = -1;
    static std::vector<LPVOID> keys;
    // A static vector keeps its contents when the test is repeated in one process.
    keys.clear();
    setMessageHook([](HWND window, UINT message, WPARAM, LPARAM lParam, bool*) -> LRESULT {
        if (message == WM_NCCREATE) {
            userDataSeenAtNcCreate = GetWindowLongA(window, GWL_USERDATA);
            keys.push_back(keyFromCreate(lParam));
        }
        if (message == WM_CREATE) {
            keys.push_back(keyFromCreate(lParam));
            // The value is stored while CreateWindowExA is still running. Reading 7 afterwards
            // shows that the rest of the creation does not reset it.
            SetWindowLongA(window, GWL_USERDATA,
                static_cast<LONG>(reinterpret_cast<LONG_PTR>(keyFromCreate(lParam))));
        }
        // As an answer to WM_NCCREATE, 0 would refuse the window. The handled flag is left alone,
        // so this value is not used.
        return 0;
    });
    HWND window = CreateWindowExA(0, recordingClass(), "a title", WS_POPUP, 5, 6, 640, 480, nullptr, nullptr,
        nullptr, reinterpret_cast<LPVOID>(7));
    ASSERT_NE(window, nullptr);

    // The size is reported before the position, and all four messages arrive before
    // CreateWindowExA returns.
    EXPECT_EQ(recordedMessageNumbers(), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
    const std::vector<RecordedMessage>& messages = recordedMessages();
    EXPECT_EQ(keys, (std::vector<LPVOID>{reinterpret_cast<LPVOID>(7), reinterpret_cast<LPVOID>(7)}));
    EXPECT_EQ(messages[2].wParam, static_cast<WPARAM>(SIZE_RESTORED));
    EXPECT_EQ(messages[2].lParam, MAKELPARAM(640, 480));
    EXPECT_EQ(userDataSeenAtNcCreate, 0);
    EXPECT_EQ(GetWindowLongA(window, GWL_USERDATA), 7);

    // Created hidden; a popup without border has its client area at 0, 0.
    EXPECT_FALSE(IsWindowVisible(window));
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client, (RECT{0, 0, 640, 480}));
    RECT placed{};
    GetWindowRect(window, &placed);
    // Right and bottom are position plus size: 5 + 640 = 645 and 6 + 480 = 486.
    EXPECT_EQ(placed, (RECT{5, 6, 645, 486}));
    char text[32] = {};
    GetClassNameA(window, text, sizeof text);
    EXPECT_STREQ(text, recordingClass());
    GetWindowTextA(window, text, sizeof text);
    EXPECT_STREQ(text, "a title");
    // Titles are compared without regard to case.
    EXPECT_EQ(FindWindowA(recordingClass(), "A TITLE"), window);
    EXPECT_EQ(qvetTestLastCreatedWindow(), window);
}

TEST_F(WindowTest, ProcedureRefusingCreationGivesNoWindow)
{
    // A message to refuse, the answer that refuses it, and the messages that must follow. Refusal
    // is FALSE for WM_NCCREATE but -1 for WM_CREATE. Only a window that got as far as WM_CREATE is
    // sent WM_DESTROY.
    struct Case {
        UINT refusedMessage;
        LRESULT refusal;
        std::vector<UINT> expected;
    };
    const Case cases[] = {
        {WM_NCCREATE, FALSE, {WM_NCCREATE, WM_NCDESTROY}},
        {WM_CREATE, -1, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
    };
    for (const Case& testCase : cases) {
        clearRecording();
        // Static because the hook cannot capture. It is assigned on a line of its own, since an
        // initializer would run only in the first round.
        static const Case* current;
        current = &testCase;
        setMessageHook([](HWND, UINT message, WPARAM, LPARAM, bool* handled) -> LRESULT {
            *handled = message == current->refusedMessage;
            return current->refusal;
        });
        HWND window = CreateWindowExA(0, recordingClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
            nullptr);
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(recordedMessageNumbers(), testCase.expected);
        // A refused window must not stay behind in the list of windows.
        EXPECT_EQ(qvetTestWindows(nullptr, 0), 0);
    }
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
        nullptr);
}

TEST_F(WindowTest, DestroyedWindowLosesTimersMessagesRegionAndDcAndItsHandleFailsQuietly)
{
    HWND window = createPopup(100, 100, CS_OWNDC);
    SetWindowLongA(window, GWL_USERDATA, 42);
    ShowWindow(window, SW_SHOW);
    SetTimer(window, 0, 10, nullptr);
    PostMessageA(window, WM_USER, 0, 0);
    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    clearRecording();
    static LONG userDataDuringDestroy = 0;
    setMessageHook([](HWND destroyed, UINT message, WPARAM, LPARAM, bool*) -> LRESULT {
        if (message == WM_DESTROY) {
            userDataDuringDestroy = GetWindowLongA(destroyed, GWL_USERDATA);
        }
        return 0;
    });

    ASSERT_TRUE(DestroyWindow(window));
    // Shown with activation, the window had the focus and loses it first.
    EXPECT_EQ(recordedMessageNumbers(), (std::vector<UINT>{WM_KILLFOCUS, WM_DESTROY, WM_NCDESTROY}));
    // The user data can still be read during WM_DESTROY, so a procedure can find its object there
    // and clean up.
    EXPECT_EQ(userDataDuringDestroy, 42);

    // 50 ms is five times the timer's period. A surviving timer would give the peek below a
    // WM_TIMER, just as a surviving post would give it WM_USER.
    qvetTestAdvanceClockMs(50);
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetDC(window), nullptr);
    EXPECT_FALSE(InvalidateRect(window, nullptr, FALSE));
    EXPECT_FALSE(ValidateRect(window, nullptr));
    EXPECT_FALSE(DestroyWindow(window));
    // Even an own DC loses its window when the window is destroyed.
    EXPECT_EQ(WindowFromDC(dc), nullptr);
    EXPECT_EQ(qvetTestTimerCount(window), 0);
}

TEST_F(WindowTest, WindowMayDestroyItselfAndCreateAnotherInsideItsOwnProcedure)
{
    static HWND replacement = nullptr;
    // Reset by hand because the static keeps its value over repeated runs, and the hook acts only
    // while it is null.
    replacement = nullptr;
    setMessageHook([](HWND window, UINT message, WPARAM, LPARAM, bool* handled) -> LRESULT {
        // The null check limits this to one replacement, so the new window is not replaced in turn
        // if the message reaches it.
        if (message == WM_DISPLAYCHANGE && replacement == nullptr) {
            // WM_DESTROY and WM_NCDESTROY run through this same hook before DestroyWindow returns.
            EXPECT_TRUE(DestroyWindow(window));
            replacement = CreateWindowExA(0, recordingClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                nullptr, nullptr);
            // The dead window's own data must still be readable here.
            EXPECT_FALSE(IsWindow(window));
            *handled = true;
        }
        return 0;
    });
    HWND first = createPopup(10, 10);

    qvetTestBroadcast(WM_DISPLAYCHANGE, 32, MAKELPARAM(1920, 1080));
    ASSERT_NE(replacement, nullptr);
    EXPECT_NE(replacement, first);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(replacement));
    // The new window was made during the broadcast and did not hear it.
    int displayChanges = 0;
    for (const RecordedMessage& message : recordedMessages()) {
        displayChanges += message.message == WM_DISPLAYCHANGE;
    }
    EXPECT_EQ(displayChanges, 1);

    // The same through a posted message and DispatchMessageA.
    HWND replaced = replacement;
    // Null again, so that the hook acts a second time, now on the replacement.
    replacement = nullptr;
    PostMessageA(replaced, WM_DISPLAYCHANGE, 0, 0);
    EXPECT_EQ(qvetTestPumpMessages(10), 1);
    EXPECT_FALSE(IsWindow(replaced));
    EXPECT_TRUE(IsWindow(replacement));
}

TEST_F(WindowTest, HandlesAreNeverReused)
{
    std::set<HWND> seen;
    for (int i = 0; i < 50; ++i) {
        HWND window = createPopup(1, 1);
        // The second value is false if the handle was seen before. The set also keeps the handles
        // of destroyed windows, so reuse is noticed.
        EXPECT_TRUE(seen.insert(window).second);
        DestroyWindow(window);
    }
    qvetTestReset();
    // A reset does not start the handles over either.
    EXPECT_TRUE(seen.insert(createPopup(1, 1)).second);
}

TEST_F(WindowTest, ShowingAndResizingSendSizeAndInvalidateAsTheClassStylesSay)
{
    HWND window = createPopup(40, 30, CS_HREDRAW | CS_VREDRAW);
    // A hidden window gathers no update region.
    EXPECT_TRUE(updateRects(window).empty());
    clearRecording();

    // The zeros for place and size are ignored because of the two NO flags. SWP_NOACTIVATE is
    // absent, so the window also comes to the foreground.
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(qvetTestIsTopmost(window));
    EXPECT_EQ(updateRects(window), (std::vector<RECT>{{0, 0, 40, 30}}));
    EXPECT_EQ(GetForegroundWindow(), window);

    ValidateRect(window, nullptr);
    clearRecording();
    SetWindowPos(window, nullptr, 10, 20, 100, 50, SWP_NOACTIVATE | SWP_NOZORDER);
    ASSERT_FALSE(recordedMessages().empty());
    // Other messages may come along with WM_SIZE, so it is searched for instead of comparing the
    // whole list.
    bool sized = false;
    for (const RecordedMessage& message : recordedMessages()) {
        if (message.message == WM_SIZE) {
            sized = true;
            EXPECT_EQ(message.lParam, MAKELPARAM(100, 50));
        }
    }
    EXPECT_TRUE(sized);
    RECT placed{};
    GetWindowRect(window, &placed);
    EXPECT_EQ(placed, (RECT{10, 20, 110, 70}));
    // Both redraw styles are set, so the change of size makes the whole new client area invalid.
    EXPECT_EQ(updateRects(window), (std::vector<RECT>{{0, 0, 100, 50}}));
    // SWP_NOZORDER kept the window topmost although the second argument was null.
    EXPECT_TRUE(qvetTestIsTopmost(window));

    // Without the redraw styles only the uncovered strip becomes invalid.
    HWND plain = createPopup(40, 30);
    ShowWindow(plain, SW_SHOW);
    ValidateRect(plain, nullptr);
    SetWindowPos(plain, nullptr, 0, 0, 50, 30, SWP_NOMOVE | SWP_NOZORDER);
    // The width grew from 40 to 50, so only x from 40 to 50 is new.
    EXPECT_EQ(updateRects(plain), (std::vector<RECT>{{40, 0, 50, 30}}));
    clearRecording();
    // Moving alone sends no WM_SIZE.
    SetWindowPos(plain, nullptr, 3, 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(recordedMessageNumbers(), (std::vector<UINT>{WM_MOVE}));
}

TEST_F(WindowTest, FocusMovesWithSetFocusAndKillFocus)
{
    HWND first = createPopup(1, 1);
    HWND second = createPopup(1, 1);
    clearRecording();
    SetForegroundWindow(first);
    SetForegroundWindow(second);
    ASSERT_EQ(recordedMessages().size(), 3u);
    EXPECT_EQ(recordedMessages()[0].window, first);
    EXPECT_EQ(recordedMessages()[0].message, static_cast<UINT>(WM_SETFOCUS));
    EXPECT_EQ(recordedMessages()[1].window, first);
    EXPECT_EQ(recordedMessages()[1].message, static_cast<UINT>(WM_KILLFOCUS));
    // WM_KILLFOCUS names the window that takes the focus, and it arrives before that window's
    // WM_SETFOCUS.
    EXPECT_EQ(recordedMessages()[1].wParam, reinterpret_cast<WPARAM>(second));
    EXPECT_EQ(recordedMessages()[2].window, second);
    EXPECT_EQ(recordedMessages()[2].message, static_cast<UINT>(WM_SETFOCUS));
    EXPECT_EQ(GetFocus(), second);
    DestroyWindow(second);
    // The focus does not go back to the first window, though that one still exists.
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
}

TEST_F(WindowTest, OwnDcIsTheSameEveryTimeAndSurvivesReleaseWhileCommonDcsDoNot)
{
    HWND owning = createPopup(8, 8, CS_OWNDC);
    HDC own = GetDC(owning);
    EXPECT_EQ(GetDC(owning), own);
    EXPECT_EQ(ReleaseDC(owning, own), 1);
    EXPECT_EQ(WindowFromDC(own), owning);
    // An own DC belongs to its window and cannot be deleted separately.
    EXPECT_FALSE(DeleteDC(own));

    HWND plain = createPopup(8, 8);
    HDC common = GetDC(plain);
    HDC another = GetDC(plain);
    // Without CS_OWNDC each GetDC gives a new handle, and releasing one ends it: a second release
    // returns 0.
    EXPECT_NE(common, another);
    EXPECT_EQ(WindowFromDC(common), plain);
    EXPECT_EQ(ReleaseDC(plain, common), 1);
    EXPECT_EQ(WindowFromDC(common), nullptr);
    EXPECT_EQ(ReleaseDC(plain, common), 0);

    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(WindowFromDC(screen), nullptr);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

TEST_F(WindowTest, ResetKeepsRegisteredClasses)
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "KeptAcrossResets";
    // A system colour can stand for a brush if 1 is added, which keeps colour 0 from looking like
    // a null brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // The class may already exist from an earlier repetition of this test.
    static ATOM atom = RegisterClassExA(&windowClass);
    ASSERT_NE(atom, 0);
    EXPECT_EQ(RegisterClassExA(&windowClass), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

    qvetTestReset();
    // Written in lower case: class names are found without regard to case.
    EXPECT_NE(CreateWindowExA(0, "keptacrossresets", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    EXPECT_NE(CreateWindowExA(0, MAKEINTATOM(atom), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), windowClass.hCursor);
    // Two windows of the class still exist, and a class in use cannot be unregistered.
    EXPECT_FALSE(UnregisterClassA("KeptAcrossResets", nullptr));
}

TEST_F(WindowTest, ChildWindowsFollowTheirParent)
{
    HWND parent = createPopup(50, 50);
    HWND child = CreateWindowExA(0, recordingClass(), "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, parent, nullptr,
        nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(IsChild(parent, child));
    EXPECT_EQ(GetParent(child), parent);
    // WS_VISIBLE alone is not enough: a child counts as visible only while its parent is too.
    EXPECT_FALSE(IsWindowVisible(child));
    ShowWindow(parent, SW_SHOWNA);
    EXPECT_TRUE(IsWindowVisible(child));
    SetWindowPos(parent, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT placed{};
    GetWindowRect(child, &placed);
    // The child keeps its place at (10, 10) inside the parent, so with the parent at (100, 100) it
    // covers 110 to 130 both ways.
    EXPECT_EQ(placed, (RECT{110, 110, 130, 130}));

    clearRecording();
    DestroyWindow(parent);
    std::vector<std::pair<HWND, UINT>> order;
    for (const RecordedMessage& message : recordedMessages()) {
        order.emplace_back(message.window, message.message);
    }
    // The parent hears WM_DESTROY while its child still exists. The child is then destroyed
    // completely before the parent gets WM_NCDESTROY, so clean-up that needs the child belongs in
    // WM_DESTROY.
    EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{
                         {parent, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}}));
    EXPECT_FALSE(IsWindow(child));
}

} // namespace
} // namespace qvet::platformtest
