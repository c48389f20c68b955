// The external view: the host's screen handed out as the view's, and the
// host's events passed on to the registered handler, the wheel in notches.
#include "standard/views/CRyViewExternal.h"

#include "IRyViewInterfaceExternalInit.h"
#include "platform/win32/gl.h"
#include "tests/standard/views/RecordingViewEventHandler.h"
#include "tests/standard/views/ViewTestFixture.h"

#include <functional>
#include <limits>

namespace {

using Calls = std::vector<std::string>;

// A host's screen over a window of its own class, whose procedure pushes
// the window's events into the view's event handler.
class HostScreen : public IRyViewInterfaceScreen {
public:
    // One entry per call from outside, in order, with the arguments that matter. Tests that expect
    // the view to leave the host alone check that it is empty.
    std::vector<std::string> calls;
    // Null until createWindow succeeds and again after destroyWindow, so TearDown can tell whether
    // a window is left over.
    HWND window = nullptr;
    // Static because the window procedure has no object to work with. While it is null, messages
    // get the default treatment. A test sets it before it creates the window, and TearDown clears
    // it.
    static IRyViewEventHandler* events;

    HDC getDC() override
    {
        calls.push_back("getDC");
        return window != nullptr ? GetDC(window) : nullptr;
    }
    std::int32_t releaseDC(HDC dc) override
    {
        calls.push_back("releaseDC");
        return ReleaseDC(window, dc);
    }
    std::int32_t createWindow(std::int32_t partial) override
    {
        calls.push_back("createWindow(" + std::to_string(partial) + ")");
        // Windows calls the procedure while the window is being created, so the first onSize
        // reaches the view before this call returns and before the member is set. A popup without
        // a border has a client area of the full 96 x 64.
        window = CreateWindowExA(0, hostClass(), "host surface", WS_POPUP | WS_VISIBLE, 0, 0, 96, 64, nullptr,
                                 nullptr, nullptr, nullptr);
        return window != nullptr ? 0 : 1;
    }
    std::int32_t destroyWindow() override
    {
        calls.push_back("destroyWindow");
        DestroyWindow(window);
        window = nullptr;
        return 0;
    }
    std::int32_t invalidate(const char* reason) override
    {
        calls.push_back(std::string("invalidate(") + reason + ")");
        return InvalidateRect(window, nullptr, FALSE) ? 0 : 1;
    }
    std::int32_t invalidateRect(const CRyRect* rect, const char*) override
    {
        // The two rectangle calls just record what they are given and leave the window's update
        // region alone.
        calls.push_back("invalidateRect" + RecordingViewEventHandler::rect(rect));
        return 0;
    }
    std::int32_t validateRect(const CRyRect* rect) override
    {
        calls.push_back("validateRect" + RecordingViewEventHandler::rect(rect));
        return 0;
    }
    std::int32_t setMouseShape(std::int32_t shape) override
    {
        calls.push_back("setMouseShape(" + std::to_string(shape) + ")");
        return 0;
    }
    std::int32_t cursorChanged() override
    {
        calls.push_back("cursorChanged");
        return 0;
    }

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (events == nullptr) {
            return DefWindowProcA(window, message, wParam, lParam);
        }
        switch (message) {
        case WM_SIZE:
            // WM_SIZE packs the client width into the low word and the height into the high word.
            events->onSize(LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_MOUSEWHEEL:
            // The signed delta is passed on in raw units, 120 to a notch. Turning it into notches
            // is left to the view.
            events->onWheel(GET_WHEEL_DELTA_WPARAM(wParam));
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // BeginPaint also validates the update region. Without it Windows would go on sending
            // WM_PAINT for the same area.
            BeginPaint(window, &paint);
            const CRyRect area(paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right, paint.rcPaint.bottom);
            EndPaint(window, &paint);
            // The event goes out after EndPaint, so the rectangle was copied from the paint
            // structure before. It serves both as the area and as the one entry of the rectangle
            // list, whose count is the fourth argument.
            events->onPaint(&area, 0, 1, 1, &area);
            return 0;
        }
        default:
            return DefWindowProcA(window, message, wParam, lParam);
        }
    }

    static const char* hostClass()
    {
        // The static runs the registration once per process, because registering the same class
        // name a second time would fail. A failed registration gives atom 0 and a null name, so
        // createWindow then answers 1.
        static const ATOM atom = [] {
            WNDCLASSEXA windowClass{};
            windowClass.cbSize = sizeof windowClass;
            // Each window keeps a DC of its own, so the pixel format set on it is still there the
            // next time the DC is fetched.
            windowClass.style = CS_OWNDC;
            windowClass.lpfnWndProc = &HostScreen::procedure;
            windowClass.lpszClassName = "ExternalViewTestHost";
            return RegisterClassExA(&windowClass);
        }();
        return atom != 0 ? "ExternalViewTestHost" : nullptr;
    }
};

IRyViewEventHandler* HostScreen::events = nullptr;

// Makes an external view and fetches its interfaces, but binds no screen and registers no handler;
// each test does what it needs. The handler and the screen are members, so they still exist when
// TearDown deletes the view, and a test may leave them attached.
class ExternalViewTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        view = makeView(2, &viewId);
        ASSERT_NE(nullptr, view);
        init = interfaceOf<IRyViewInterfaceExternalInit>(view);
        events = interfaceOf<IRyViewEventHandler>(view);
        sink = interfaceOf<IRyViewInterfaceEventSink>(view);
        ASSERT_TRUE(init && events && sink);
        // The concrete type is needed to read wheelRemainder, the units the view keeps between
        // wheel events.
        external = static_cast<CRyViewExternalEventHandler*>(events);
    }

    void TearDown() override
    {
        // The order matters. Cutting the procedure off first keeps the messages sent by
        // DestroyWindow from reaching the view, which is deleted next. The window is still there
        // when a test has stopped early.
        HostScreen::events = nullptr;
        if (screen.window != nullptr) {
            DestroyWindow(screen.window);
        }
        if (view != nullptr) {
            EXPECT_EQ(0, world->deleteView(viewId));
        }
        ViewTest::TearDown();
    }

    // Pushes the deltas into the view and answers what the handler heard.
    Calls wheel(std::initializer_list<std::int32_t> deltas)
    {
        // This clears the record but not the units left over in the view, so a result can depend
        // on earlier calls.
        handler.clear();
        for (std::int32_t delta : deltas) {
            EXPECT_EQ(0, events->onWheel(delta));
        }
        return handler.calls;
    }

    BRyView* view = nullptr;
    int viewId = 0;
    IRyViewInterfaceExternalInit* init = nullptr;
    IRyViewEventHandler* events = nullptr;
    IRyViewInterfaceEventSink* sink = nullptr;
    CRyViewExternalEventHandler* external = nullptr;
    RecordingViewEventHandler handler;
    HostScreen screen;
};

TEST_F(ExternalViewTest, HandsOutTheHostsScreenAndItsOwnInterfaces)
{
    host.clearErrors();
    host.clearPrinted();
    // Without a bound screen, asking for interface 1 is answered with null, one printed line and
    // one error report.
    EXPECT_EQ(nullptr, view->getInterface(1));
    EXPECT_EQ(Calls{"**Error; no external interface bindings for view\n"}, host.printed());
    ASSERT_EQ(1u, errorCount());
    EXPECT_NE(std::string::npos, host.errors()[0].file.find("CRyViewExternal"));

    ASSERT_EQ(0, init->setScreen(&screen));
    // The view hands out the host's own object, not a wrapper around it.
    EXPECT_EQ(&screen, view->getInterface(1));
    EXPECT_EQ(2, view->getInterface(2)->interfaceType());
    EXPECT_EQ(3, view->getInterface(3)->interfaceType());
    EXPECT_EQ(4, view->getInterface(4)->interfaceType());
    struct Case {
        int type;
        std::size_t errors;
    };
    // All six types are answered with null, but 0, 5 and 6 are reported while 7, -1 and 100 are
    // refused silently. None of them prints the line about missing bindings.
    for (const Case& c : {Case{0, 1}, Case{5, 1}, Case{6, 1}, Case{7, 0}, Case{-1, 0}, Case{100, 0}}) {
        SCOPED_TRACE(c.type);
        host.clearErrors();
        host.clearPrinted();
        EXPECT_EQ(nullptr, view->getInterface(c.type));
        EXPECT_EQ(c.errors, errorCount());
        EXPECT_TRUE(host.printed().empty());
    }
    // Unbinding brings the report back.
    ASSERT_EQ(0, init->setScreen(nullptr));
    host.clearErrors();
    EXPECT_EQ(nullptr, view->getInterface(1));
    EXPECT_EQ(1u, errorCount());
    // Binding, handing out and unbinding the screen must not call into it.
    EXPECT_TRUE(screen.calls.empty());
}

// One event and the text the recording handler writes for it. The same text also names the case in
// a failure trace.
struct Forward {
    const char* expected;
    std::function<std::int32_t(IRyViewEventHandler*)> call;
};

// These stand at namespace scope so that the lambdas in the table can use them without a capture.
const CRyRect kArea(1, 2, 30, 40);
const CRyRect kRects[2] = {CRyRect(1, 2, 3, 4), CRyRect(5, 6, 7, 8)};

// The table leaves out onWheel, because the view changes its argument and answers by itself. The
// values are picked to expose damage on the way: -4 must keep its sign, 70000 does not fit in 16
// bits, and the two rectangles of onPaint show that the whole list arrives.
const std::vector<Forward>& forwards()
{
    static const std::vector<Forward> all = {
        {"onCreate()", [](IRyViewEventHandler* h) { return h->onCreate(); }},
        {"onPaint({1, 2, 30, 40}, 1, 0, 2, {1, 2, 3, 4}, {5, 6, 7, 8})",
         [](IRyViewEventHandler* h) { return h->onPaint(&kArea, 1, 0, 2, kRects); }},
        {"updateCursor(-3)", [](IRyViewEventHandler* h) { return h->updateCursor(-3); }},
        {"onSize(800, 600)", [](IRyViewEventHandler* h) { return h->onSize(800, 600); }},
        {"onSetFocus()", [](IRyViewEventHandler* h) { return h->onSetFocus(); }},
        {"onKillFocus()", [](IRyViewEventHandler* h) { return h->onKillFocus(); }},
        {"onEraseBackground()", [](IRyViewEventHandler* h) { return h->onEraseBackground(); }},
        {"onDestroy()", [](IRyViewEventHandler* h) { return h->onDestroy(); }},
        {"onTimer()", [](IRyViewEventHandler* h) { return h->onTimer(); }},
        {"onMouseMove(-4, 70000, 1)", [](IRyViewEventHandler* h) { return h->onMouseMove(-4, 70000, 1); }},
        {"onMouseMove(5, 6, 3)", [](IRyViewEventHandler* h) { return h->onMouseMove(5, 6, 3); }},
        {"onButtonUp(2)", [](IRyViewEventHandler* h) { return h->onButtonUp(2); }},
        {"onButtonDown(1)", [](IRyViewEventHandler* h) { return h->onButtonDown(1); }},
        {"onDoubleClick(0)", [](IRyViewEventHandler* h) { return h->onDoubleClick(0); }},
        {"onKeyUp(99)", [](IRyViewEventHandler* h) { return h->onKeyUp(99); }},
        {"onKeyDown(26)", [](IRyViewEventHandler* h) { return h->onKeyDown(26); }},
        {"onDisplayChanged()", [](IRyViewEventHandler* h) { return h->onDisplayChanged(); }},
        {"onQueryNewPalette()", [](IRyViewEventHandler* h) { return h->onQueryNewPalette(); }},
        {"onPaletteChanged()", [](IRyViewEventHandler* h) { return h->onPaletteChanged(); }},
    };
    return all;
}

TEST_F(ExternalViewTest, EveryEventGoesToTheRegisteredHandlerWithItsAnswer)
{
    ASSERT_EQ(0, sink->registerHandler(&handler));
    // 7 differs from the 0 and 1 that the view answers when no handler is registered, so it can
    // only come from the handler. The wheel helper, in contrast, expects 0 from onWheel even now.
    handler.answer = 7;
    for (const Forward& forward : forwards()) {
        SCOPED_TRACE(forward.expected);
        handler.clear();
        EXPECT_EQ(7, forward.call(events));
        EXPECT_EQ(Calls{forward.expected}, handler.calls);
    }
    // The wheel answers for itself.
    EXPECT_EQ(Calls{"onWheel(1)"}, wheel({120}));
}

TEST_F(ExternalViewTest, EventsWithoutARegisteredHandlerAreDropped)
{
    for (const Forward& forward : forwards()) {
        SCOPED_TRACE(forward.expected);
        // Without a handler, onCreate is the one event answered with 1; the others answer 0.
        EXPECT_EQ(std::string(forward.expected) == "onCreate()" ? 1 : 0, forward.call(events));
    }
    // A delta that nobody hears must not be saved up. If these 100 units were kept, the 100 sent
    // after the registration would make 200, which is one notch and 80 left, instead of no notch
    // and 100 left.
    EXPECT_EQ(0, events->onWheel(100));
    EXPECT_EQ(0, external->wheelRemainder());
    ASSERT_EQ(0, sink->registerHandler(&handler));
    // Registering replays no earlier event and, unlike in the bitmap view, reports no size.
    EXPECT_TRUE(handler.calls.empty());
    EXPECT_TRUE(wheel({100}).empty());
    EXPECT_EQ(100, external->wheelRemainder());
}

TEST_F(ExternalViewTest, TheWheelIsPassedOnInWholeNotches)
{
    ASSERT_EQ(0, sink->registerHandler(&handler));
    struct Case {
        std::initializer_list<std::int32_t> deltas;
        Calls expected;
        std::int32_t remainder;
    };
    // The cases run on one view and each starts with the remainder of the one before, so their
    // order matters. -250 gives two notches and leaves -10; the next 10 brings that to 0 and 360
    // gives three. Later 100 and -250 add up to -150, one notch back with -30 left. The remainder
    // keeps the sign of the sum, and each notch is a call of its own with 1 or -1.
    const Case cases[] = {
        {{60, 60}, {"onWheel(1)"}, 0},
        {{-250}, {"onWheel(-1)", "onWheel(-1)"}, -10},
        {{10, 360}, {"onWheel(1)", "onWheel(1)", "onWheel(1)"}, 0},
        {{119}, {}, 119},
        {{-119}, {}, 0},
        {{100, -250}, {"onWheel(-1)"}, -30},
        {{30, 120}, {"onWheel(1)"}, 0},
    };
    for (const Case& c : cases) {
        const Calls heard = wheel(c.deltas);
        EXPECT_EQ(c.expected, heard);
        EXPECT_EQ(c.remainder, external->wheelRemainder());
    }
}

TEST_F(ExternalViewTest, TheLargestDeltasNeitherOverflowNorLoseNotches)
{
    ASSERT_EQ(0, sink->registerHandler(&handler));
    // Storing a string for each of about 18 million calls would take far too much memory, so the
    // handler just keeps their number and sum.
    handler.keepWheelCalls = false;
    const std::int32_t largest = std::numeric_limits<std::int32_t>::max();
    const std::int32_t smallest = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::int32_t delta;
        std::int64_t calls;
        std::int64_t total;
        std::int32_t remainder;
    };
    // 2^31 - 1 = 17895697 * 120 + 7; twice that leaves 14; -2^31 takes the
    // 14 to -2147483634 = -17895696 * 120 - 114, and the next to
    // -2147483762 = -17895698 * 120 - 2.
    const Case cases[] = {
        {largest, 17895697, 17895697, 7},
        {largest, 17895697, 17895697, 14},
        {smallest, 17895696, -17895696, -114},
        {smallest, 17895698, -17895698, -2},
    };
    // The remainder carries over here too. In the second case 7 + 2147483647 = 2147483654 is more
    // than 32 bits can hold, so the view has to add in a wider type to get the right notches.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        handler.clear();
        EXPECT_EQ(0, events->onWheel(c.delta));
        EXPECT_EQ(c.calls, handler.wheelCalls);
        EXPECT_EQ(c.total, handler.wheelTotal);
        EXPECT_EQ(c.remainder, external->wheelRemainder());
    }
}

TEST_F(ExternalViewTest, AHandlerThatUnregistersDuringTheWheelEndsItsNotches)
{
    ASSERT_EQ(0, sink->registerHandler(&handler));
    // The handler leaves during its first notch. The view must look again for a handler before
    // each further notch rather than hold on to the one it started with.
    handler.afterCall = [&](const std::string&) { EXPECT_EQ(0, sink->unregisterHandler(&handler)); };
    EXPECT_EQ(Calls{"onWheel(1)"}, wheel({400}));
    // The two whole notches still due are dropped with the handler; 40
    // units remain.
    EXPECT_EQ(40, external->wheelRemainder());
    // Otherwise the next notch would unregister the handler again.
    handler.afterCall = nullptr;
    ASSERT_EQ(0, sink->registerHandler(&handler));
    // The 40 units kept from before and these 80 make exactly one notch, so a change of
    // registration does not reset the remainder.
    EXPECT_EQ(Calls{"onWheel(1)"}, wheel({80}));
}

TEST_F(ExternalViewTest, OneHandlerAtATime)
{
    RecordingViewEventHandler other;
    ASSERT_EQ(0, sink->registerHandler(&handler));
    host.clearErrors();
    // The second handler is refused with a report and the first one stays, as the timer event
    // below shows.
    EXPECT_EQ(1, sink->registerHandler(&other));
    EXPECT_EQ(1u, errorCount());
    EXPECT_EQ(1, sink->unregisterHandler(&other));
    EXPECT_EQ(2u, errorCount());
    events->onTimer();
    EXPECT_EQ(Calls{"onTimer()"}, handler.calls);
    EXPECT_TRUE(other.calls.empty());
    EXPECT_EQ(0, sink->unregisterHandler(&handler));
    // Once the first handler is gone, the place is free for the one refused before.
    ASSERT_EQ(0, sink->registerHandler(&other));
    events->onTimer();
    EXPECT_EQ(Calls{"onTimer()"}, other.calls);
    // This handler is local to the test and would be gone before TearDown deletes the view.
    EXPECT_EQ(0, sink->unregisterHandler(&other));
}

TEST_F(ExternalViewTest, AHostWindowFeedsTheHandlerAndItsDCTakesAGlContext)
{
    ASSERT_EQ(0, init->setScreen(&screen));
    ASSERT_EQ(0, sink->registerHandler(&handler));
    // This has to come before createWindow, or the size sent during creation would go to the
    // default procedure and the check below would find no onSize.
    HostScreen::events = events;
    IRyViewInterfaceScreen* bound = interfaceOf<IRyViewInterfaceScreen>(view);
    ASSERT_EQ(&screen, bound);
    ASSERT_EQ(0, bound->createWindow(1));
    EXPECT_EQ(Calls{"onSize(96, 64)"}, handler.calls);
    HDC dc = bound->getDC();
    ASSERT_NE(nullptr, dc);
    PIXELFORMATDESCRIPTOR format{};
    const int count = DescribePixelFormat(dc, 1, sizeof format, &format);
    int chosen = 0;
    for (int index = 1; index <= count && chosen == 0; ++index) {
        DescribePixelFormat(dc, index, sizeof format, &format);
        // Nothing is drawn in this test, so any format for windows and OpenGL will do,
        // double-buffered or not.
        if ((format.dwFlags & (PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL)) == (PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL)) {
            chosen = index;
        }
    }
    ASSERT_NE(0, chosen);
    ASSERT_TRUE(SetPixelFormat(dc, chosen, &format));
    HGLRC context = wglCreateContext(dc);
    ASSERT_NE(nullptr, context);
    EXPECT_TRUE(wglMakeCurrent(dc, context));
    // The context is released from the thread before it is deleted, and both happen while the
    // window's DC is still held.
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
    bound->releaseDC(dc);

    handler.clear();
    // WM_PAINT comes through the message queue, so the paint event is not heard until messages are
    // pumped. A new window is wholly invalid, which gives the full 96 x 64.
    qvetTestPumpMessages(100);
    EXPECT_EQ(Calls{"onPaint({0, 0, 96, 64}, 0, 1, 1, {0, 0, 96, 64})"}, handler.calls);
    handler.clear();
    // The host sends one message of -360 units, and the view turns it into three separate calls.
    qvetTestMouseWheel(screen.window, -3 * WHEEL_DELTA);
    qvetTestPumpMessages(100);
    EXPECT_EQ((Calls{"onWheel(-1)", "onWheel(-1)", "onWheel(-1)"}), handler.calls);
    // Destroying the window through the screen also clears its handle, so TearDown finds nothing
    // left to destroy.
    EXPECT_EQ(0, bound->destroyWindow());
}

TEST_F(ExternalViewTest, DeletingTheViewTellsNeitherTheHostNorTheHandler)
{
    ASSERT_EQ(0, init->setScreen(&screen));
    ASSERT_EQ(0, sink->registerHandler(&handler));
    // Both the screen and the handler are still attached at this point, and the view must let go
    // of them without a call to either.
    ASSERT_EQ(0, world->deleteView(viewId));
    view = nullptr;
    EXPECT_TRUE(screen.calls.empty());
    EXPECT_TRUE(handler.calls.empty());
}

TEST_F(ExternalViewTest, EveryRefusedAllocationOnTheWayToAnExternalViewLeavesNothing)
{
    // 2 is the kind of view that SetUp passes to makeView for the external view.
    expectRefusedAllocationsLeaveNothing(2);
}

} // namespace
