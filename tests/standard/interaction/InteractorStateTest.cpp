// The navigation state through the interactor's interfaces: windows and the
// active one, keys, modes with their attribute, feedback per view and window.
#include "CRyDebugNode.h"
#include "tests/standard/interaction/InteractorFixture.h"
#include "tests/support/RecordLayoutCheck.h"

#include <algorithm>
#include <limits>

namespace interactortest {
namespace {

class InteractorStateTest : public InteractorTest {
protected:
    CRyInteractorMolvaneState& state() { return static_cast<CRyInteractorMolvane*>(interactor)->state(); }

    std::string modeAttribute()
    {
        CRyDebugNode* node = interactor->debugNode();
        for (int i = 0; i < node->attributeCount(); ++i) {
            if (std::string(node->attribute(i)->name()) == "interactor mode") {
                return static_cast<CRyDebugAttributeStringReadOnly*>(node->attribute(i))->value();
            }
        }
        return "(none)";
    }

    static std::vector<std::string> sorted(std::vector<std::string> lines)
    {
        std::sort(lines.begin(), lines.end());
        return lines;
    }
};

TEST_F(InteractorStateTest, WindowRowHoldsOneFieldPerColumn)
{
    EXPECT_TRUE(recordFollowsColumns(kInteractorWindowColumns, sizeof(interactorwindowrecord_t),
                                     {RY_RECORD_FIELD(interactorwindowrecord_t, windowId),
                                      RY_RECORD_FIELD(interactorwindowrecord_t, mouseX),
                                      RY_RECORD_FIELD(interactorwindowrecord_t, mouseY),
                                      RY_RECORD_FIELD(interactorwindowrecord_t, flags),
                                      RY_RECORD_FIELD(interactorwindowrecord_t, stamp)}));
    EXPECT_EQ(500, kInteractorWindowTable[0]);
    EXPECT_EQ(500, kInteractorWindowTable[1]);
}

// Attaching twice keeps one row; detaching a window without a row is
// reported; missing windows and worlds are refused quietly.
TEST_F(InteractorStateTest, AttachAndDetachWindows)
{
    const int a = addWindow();
    const std::size_t tablesBefore = host.liveTables();
    EXPECT_EQ(0, interactor->attachWindow(a));
    EXPECT_EQ(0, interactor->detachWindow(a));
    EXPECT_TRUE(host.errors().empty());
    EXPECT_EQ(1, interactor->detachWindow(a)) << "the second attach added no second row";
    EXPECT_EQ(1u, host.errors().size());
    EXPECT_EQ(1, interactor->attachWindow(9999));
    EXPECT_EQ(tablesBefore, host.liveTables());
}

// The active window is the one the mouse moved in or entered last; leaving
// it leaves none. Its info is the stored mouse position and the main view's
// size; without one all five values are 0.
TEST_F(InteractorStateTest, ActiveWindowFollowsTheMouse)
{
    const int a = addWindow();
    const int b = addWindow();
    std::int32_t id = -1, x = -1, y = -1, w = -1, h = -1;
    EXPECT_EQ(1, parameters->getActiveWindowInfo(&id, &x, &y, &w, &h));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0}), (std::vector<int>{id, x, y, w, h}));

    ASSERT_EQ(0, handler(a)->onMouseMove(11, 12, IRyViewEventHandler::MOUSE_MOVE));
    ASSERT_EQ(0, handler(b)->onMouseMove(21, 22, IRyViewEventHandler::MOUSE_MOVE));
    EXPECT_EQ(0, parameters->getActiveWindowInfo(&id, &x, &y, &w, &h));
    EXPECT_EQ((std::vector<int>{b, 21, 22, 400, 300}), (std::vector<int>{id, x, y, w, h}));

    ASSERT_EQ(0, input->mouseEnter(worldId, a));
    EXPECT_EQ(0, parameters->getActiveWindowInfo(&id, &x, &y, &w, &h));
    EXPECT_EQ((std::vector<int>{a, 11, 12}), (std::vector<int>{id, x, y}));

    double origin[3], direction[3], refOrigin[3], refDirection[3];
    std::int32_t rayWindow = 0;
    EXPECT_EQ(0, parameters->getMouseRay(&rayWindow, origin, direction));
    EXPECT_EQ(a, rayWindow);
    ASSERT_EQ(0, camera(a)->getPickRay(0, 11, 12, refOrigin, refDirection));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(refOrigin[i], origin[i]);
        EXPECT_EQ(refDirection[i], direction[i]);
    }

    ASSERT_EQ(0, input->mouseLeave(worldId, a));
    EXPECT_EQ(1, parameters->getActiveWindowInfo(&id, &x, &y, &w, &h));
    EXPECT_EQ(0, id);
    EXPECT_EQ(1, parameters->getMouseRay(&rayWindow, origin, direction));
    EXPECT_EQ(-1, rayWindow);
}

// The key table holds the keys of one window: keys of another clear it.
// Codes outside 0..255 reach the user handler and leave the table alone.
TEST_F(InteractorStateTest, KeyTableOfOneWindow)
{
    const int a = addWindow();
    const int b = addWindow();
    LoggingUserHandler user(log, noPose);
    ASSERT_EQ(0, parameters->setUserHandler(&user));
    auto down = [&](int key) {
        std::int32_t out = -1;
        EXPECT_EQ(0, parameters->isKeyDown(key, &out));
        return out;
    };
    ASSERT_EQ(0, handler(a)->onKeyDown(5));
    ASSERT_EQ(0, handler(a)->onKeyDown(255));
    EXPECT_EQ(1, down(5));
    EXPECT_EQ(1, down(255));
    ASSERT_EQ(0, handler(a)->onKeyUp(5));
    EXPECT_EQ(0, down(5));

    log.clear();
    ASSERT_EQ(0, handler(a)->onKeyDown(-1));
    ASSERT_EQ(0, handler(a)->onKeyDown(256));
    EXPECT_EQ(1, down(255));
    EXPECT_EQ(0, down(256));
    EXPECT_EQ(0, down(-1));
    EXPECT_EQ(2u, log.size()) << "the user handler hears keys outside the table";

    ASSERT_EQ(0, handler(b)->onKeyDown(7));
    EXPECT_EQ(0, down(255)) << "a key of another window clears the table";
    EXPECT_EQ(1, down(7));
    EXPECT_EQ(1, parameters->isKeyDown(7, nullptr));
    ASSERT_EQ(0, parameters->setUserHandler(nullptr));
}

// Modes: the attribute names the mode; modes that need an active window
// fall back to None without one, keeping the attribute's text; values
// without a name are stored with the text unchanged.
TEST_F(InteractorStateTest, InteractorModesAndTheirAttribute)
{
    std::int32_t mode = -1;
    EXPECT_EQ("None", modeAttribute());
    ASSERT_EQ(0, parameters->setInteractorMode(4));
    EXPECT_EQ("Rotate", modeAttribute());
    for (int needsWindow : {3, 5, 6}) {
        SCOPED_TRACE(needsWindow);
        host.clearPrinted();
        EXPECT_EQ(0, parameters->setInteractorMode(needsWindow));
        EXPECT_EQ(0, parameters->getInteractorMode(&mode));
        EXPECT_EQ(1, mode);
        EXPECT_EQ("Rotate", modeAttribute());
        EXPECT_EQ("**Error: Cant set mode because no active window.\n", host.printedText());
        ASSERT_EQ(0, parameters->setInteractorMode(4));
    }
    ASSERT_EQ(0, parameters->setInteractorMode(8));
    EXPECT_EQ(0, parameters->getInteractorMode(&mode));
    EXPECT_EQ(8, mode);
    EXPECT_EQ("Rotate", modeAttribute());

    const int a = addWindow();
    orient(a, {0, 0, 0}, {0, 3, 4}, {0, 0, 1});
    ASSERT_EQ(0, handler(a)->onMouseMove(7, 9, IRyViewEventHandler::MOUSE_MOVE));
    ASSERT_EQ(0, parameters->setInteractorMode(6));
    EXPECT_EQ("Fly Rotate Direction", modeAttribute());
    double fly[3];
    ASSERT_EQ(0, parameters->getFlyDirection(fly));
    EXPECT_EQ((std::vector<double>{0, 3, 4}), (std::vector<double>{fly[0], fly[1], fly[2]}));
    std::int32_t ax = -1, ay = -1;
    state().getAnchor(&ax, &ay);
    EXPECT_EQ(7, ax);
    EXPECT_EQ(9, ay);
    EXPECT_EQ(1, parameters->getInteractorMode(nullptr));
}

// Speeds, centre and directions: plain copies; values that are not finite
// and null arrays are refused with nothing stored.
TEST_F(InteractorStateTest, ParametersRefuseValuesThatAreNotFinite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    ASSERT_EQ(0, parameters->setFlySpeed(2.5));
    EXPECT_EQ(2.5, state().climbSpeed());
    double value = 0;
    EXPECT_EQ(0, parameters->getFlySpeed(&value));
    EXPECT_EQ(2.5, value);
    EXPECT_EQ(1, parameters->setFlySpeed(nan));
    EXPECT_EQ(1, parameters->setDragSpeed(inf));
    EXPECT_EQ(1, parameters->setScrollSpeed(nan));
    EXPECT_EQ(1, parameters->setTurnSpeed(-inf));
    EXPECT_EQ(0, parameters->getFlySpeed(&value));
    EXPECT_EQ(2.5, value);
    EXPECT_EQ(0, parameters->getDragSpeed(&value));
    EXPECT_EQ(0.1, value);
    EXPECT_EQ(0, parameters->getScrollSpeed(&value));
    EXPECT_EQ(0.1, value);
    EXPECT_EQ(0, parameters->getTurnSpeed(&value));
    EXPECT_EQ(0.125, value);

    const double centre[3] = {1, 2, 3};
    const double bad[3] = {1, nan, 3};
    ASSERT_EQ(0, parameters->setRotationCenter(centre));
    EXPECT_EQ(1, parameters->setRotationCenter(bad));
    EXPECT_EQ(1, parameters->setRotationCenter(nullptr));
    EXPECT_EQ(1, parameters->setFlyDirection(bad));
    double out[3] = {0, 0, 0};
    ASSERT_EQ(0, parameters->getRotationCenter(out));
    EXPECT_EQ((std::vector<double>{1, 2, 3}), (std::vector<double>{out[0], out[1], out[2]}));
    ASSERT_EQ(0, parameters->getFlyDirection(out));
    EXPECT_EQ((std::vector<double>{0, 0, 0}), (std::vector<double>{out[0], out[1], out[2]}));
    EXPECT_EQ(1, parameters->getRotationCenter(nullptr));
    EXPECT_EQ(1, parameters->getDragSpeed(nullptr));
    std::int32_t style = 0;
    ASSERT_EQ(0, parameters->getCursorStyle(&style));
    EXPECT_EQ(1, style);
}

// Setting the same handler again tells it released once and keeps it;
// removing another handler changes nothing.
TEST_F(InteractorStateTest, UserHandlerReplacement)
{
    LoggingUserHandler first(log, noPose);
    LoggingUserHandler second(log, noPose);
    ASSERT_EQ(0, parameters->setUserHandler(&first));
    ASSERT_EQ(0, parameters->setUserHandler(&first));
    EXPECT_EQ((EventLog{"released"}), log);
    EXPECT_EQ(0, parameters->removeUserHandler(&second));
    EXPECT_EQ(&first, state().userHandler());
    EXPECT_EQ(0, parameters->removeUserHandler(&first));
    EXPECT_EQ(nullptr, state().userHandler());
    EXPECT_EQ(1u, log.size()) << "removal does not tell released";
}

struct FeedbackCase {
    int mode;
    // Per view and window: the mouse shape, then the cursor line of the
    // active window a and of the inactive window b.
    int shape;
    std::string cursorA;
    std::string cursorB;
};

// One table of feedback modes: the mouse shape every view is given and the
// cursor figure each window draws. Window a is active with its mouse at
// (30, 40); the anchor is (10, 20), where Scroll was entered.
TEST_F(InteractorStateTest, FeedbackModesGiveShapesAndFigures)
{
    const int a = addWindow();
    const int b = addWindow();
    const int viewA = viewOf(a);
    const int viewB = viewOf(b);
    ASSERT_EQ(0, handler(b)->onMouseMove(5, 6, IRyViewEventHandler::MOUSE_MOVE));
    ASSERT_EQ(0, handler(a)->onMouseMove(10, 20, IRyViewEventHandler::MOUSE_MOVE));
    ASSERT_EQ(0, parameters->setInteractorMode(3));
    ASSERT_EQ(0, parameters->setInteractorMode(1));
    ASSERT_EQ(0, handler(a)->onMouseMove(30, 40, IRyViewEventHandler::MOUSE_MOVE));
    const double segments[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(0, parameters->setFeedbackPolyline(1, segments));
    const std::vector<FeedbackCase> cases = {
        {4, 2, "clear", "clear"},
        {5, 3, "clear", "clear"},
        {6, 4, "clear", "clear"},
        {7, 1, "arrow 1 10 20 30 40", "clear"},
        {3, 7, "clear", "clear"}, // no pick callback: no valid point
        {10, 7, "polyline 1 1 1 2 3 4 5 6", "polyline 1 1 1 2 3 4 5 6"},
        // A line is drawn as the arrow figure.
        {12, 6, "arrow 1 10 20 30 40", "clear"},
        {13, 6, "arrow 1 10 20 30 40", "clear"},
        {2, 6, "clear", "clear"},
        {99, 6, "clear", "clear"},
        {1, 1, "clear", "clear"},
    };
    for (const FeedbackCase& c : cases) {
        SCOPED_TRACE(c.mode);
        log.clear();
        ASSERT_EQ(0, parameters->setFeedbackMode(c.mode));
        const EventLog expected = {line("view", viewA, "shape", c.shape), line("view", viewB, "shape", c.shape),
                                   line("window", a, "cursor", c.cursorA), line("window", b, "cursor", c.cursorB)};
        EXPECT_EQ(sorted(expected), sorted(log));
    }

    // The same mode again and a move to the same place redraw nothing.
    log.clear();
    ASSERT_EQ(0, parameters->setFeedbackMode(1));
    ASSERT_EQ(0, handler(a)->onMouseMove(30, 40, IRyViewEventHandler::MOUSE_MOVE));
    EXPECT_TRUE(log.empty());

    // A cursor style goes to every figure.
    ASSERT_EQ(0, parameters->setCursorStyle(3));
    ASSERT_EQ(0, parameters->setFeedbackMode(7));
    log.clear();
    ASSERT_EQ(0, handler(b)->onMouseMove(8, 9, IRyViewEventHandler::MOUSE_MOVE));
    EXPECT_EQ(sorted({line("view", viewA, "shape", 1), line("view", viewB, "shape", 1),
                      line("window", a, "cursor", "clear"), line("window", b, "cursor", "arrow 3 10 20 8 9")}),
              sorted(log));
}

// Before any mode set an anchor, arrows start at (0, 0).
TEST_F(InteractorStateTest, AnchorStartsAtZero)
{
    const int a = addWindow();
    ASSERT_EQ(0, handler(a)->onMouseMove(30, 40, IRyViewEventHandler::MOUSE_MOVE));
    log.clear();
    ASSERT_EQ(0, parameters->setFeedbackMode(12));
    EXPECT_EQ(sorted({line("window", a, "cursor", "arrow 1 0 0 30 40"), line("view", viewOf(a), "shape", 6)}),
              sorted(log));
}

EventLog* g_callbackLog = nullptr;
std::int32_t g_pickAnswer = 0;

std::int32_t logRectangle(std::int32_t world, std::int32_t interactor, std::int32_t window, const CRyRect* r)
{
    g_callbackLog->push_back(line("rectangle callback", world, interactor, window, r->left, r->top, r->right,
                                  r->bottom));
    return 0;
}

std::int32_t pickPoint(std::int32_t world, std::int32_t interactor, double point[3])
{
    g_callbackLog->push_back(line("pick callback", world, interactor));
    point[0] = 1.5;
    point[1] = -2;
    point[2] = 3;
    return g_pickAnswer;
}

std::int32_t notifyPolyline(std::int32_t world, std::int32_t interactor)
{
    g_callbackLog->push_back(line("notify callback", world, interactor));
    return 0;
}

// The rubber band runs from where the mouse was when mode 9 was set to
// where it is, in the window it was set in; the host hears of it first.
TEST_F(InteractorStateTest, RectangleFeedbackTellsTheCallbackFirst)
{
    g_callbackLog = &log;
    const int a = addWindow();
    const int b = addWindow();
    ASSERT_EQ(0, parameters->setRectangleCallback(logRectangle));
    EXPECT_EQ(0, parameters->setFeedbackMode(9)) << "refused by the state without an active window";
    std::int32_t mode = 0;
    ASSERT_EQ(0, parameters->getFeedbackMode(&mode));
    EXPECT_EQ(1, mode);

    ASSERT_EQ(0, handler(a)->onMouseMove(30, 40, IRyViewEventHandler::MOUSE_MOVE));
    ASSERT_EQ(0, parameters->setFeedbackMode(9));
    log.clear();
    ASSERT_EQ(0, handler(a)->onMouseMove(12, 50, IRyViewEventHandler::MOUSE_MOVE));
    const EventLog expectedA = {line("rectangle callback", worldId, interactorId, a, 12, 40, 30, 50),
                                line("window", a, "cursor", "rectangle 1 12 40 30 50")};
    EventLog ofA;
    std::copy_if(log.begin(), log.end(), std::back_inserter(ofA),
                 [&](const std::string& l) { return l.compare(0, 4, "view") != 0 && l.find(line("window", b)) != 0; });
    EXPECT_EQ(expectedA, ofA);
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), line("window", b, "cursor", "clear")));
    g_callbackLog = nullptr;
}

// The pick cross shows the point of a pick callback in every window; a pick
// of 0 clears every cursor. The notify callback comes before the polyline.
TEST_F(InteractorStateTest, PickAndNotifyCallbacks)
{
    g_callbackLog = &log;
    const int a = addWindow();
    const int b = addWindow();
    ASSERT_EQ(0, handler(a)->onMouseMove(3, 4, IRyViewEventHandler::MOUSE_MOVE));
    ASSERT_EQ(0, parameters->setPickCallback(pickPoint));
    ASSERT_EQ(0, parameters->setNotifyCallback(notifyPolyline));
    g_pickAnswer = 1;
    log.clear();
    ASSERT_EQ(0, parameters->setFeedbackMode(3));
    const std::string cross = "cross 1 1.5 -2 3 1 0 0 0 1 0";
    EXPECT_EQ(line("pick callback", worldId, interactorId), log.at(0)) << "once, for the active window";
    EXPECT_EQ(sorted({line("pick callback", worldId, interactorId), line("window", a, "cursor", cross),
                      line("window", b, "cursor", cross), line("view", viewOf(a), "shape", 7),
                      line("view", viewOf(b), "shape", 7)}),
              sorted(log));
    g_pickAnswer = 0;
    log.clear();
    ASSERT_EQ(0, handler(a)->onMouseMove(5, 4, IRyViewEventHandler::MOUSE_MOVE));
    EXPECT_EQ(sorted({line("pick callback", worldId, interactorId), line("window", a, "cursor", "clear"),
                      line("window", b, "cursor", "clear"), line("view", viewOf(a), "shape", 7),
                      line("view", viewOf(b), "shape", 7)}),
              sorted(log));

    log.clear();
    ASSERT_EQ(0, parameters->setFeedbackMode(10));
    EXPECT_EQ(line("notify callback", worldId, interactorId), log.at(0));
    EXPECT_EQ(5u, log.size()) << "the notice, then shape and polyline in both windows";
    g_callbackLog = nullptr;
}

// Bad polylines leave an empty one: negative counts, null segments, and
// counts whose byte size does not fit a size_t (on i386) or that the host
// cannot give (on x86-64).
TEST_F(InteractorStateTest, BadPolylinesLeaveAnEmptyOne)
{
    const int a = addWindow();
    ASSERT_EQ(0, handler(a)->onMouseMove(1, 1, IRyViewEventHandler::MOUSE_MOVE));
    ASSERT_EQ(0, parameters->setFeedbackMode(10));
    const double segments[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const bool narrowSizes = sizeof(std::size_t) == 4;
    struct Case {
        std::int32_t n;
        const double* segments;
        bool allocates;
    };
    for (const Case c : {Case{-1, segments, false}, Case{2, nullptr, false},
                         Case{89478486, segments, !narrowSizes},
                         Case{std::numeric_limits<std::int32_t>::max(), segments, !narrowSizes}}) {
        SCOPED_TRACE(c.n);
        ASSERT_EQ(0, parameters->setFeedbackPolyline(2, segments));
        log.clear();
        const long allocationsBefore = host.allocationCalls();
        if (c.allocates) {
            host.failAllocation(1);
        }
        EXPECT_EQ(1, parameters->setFeedbackPolyline(c.n, c.segments));
        host.clearAllocationFailures();
        EXPECT_EQ(allocationsBefore + (c.allocates ? 1 : 0), host.allocationCalls());
        ASSERT_EQ(0, input->refresh(worldId, a));
        // The empty polyline draws nothing, as a cleared cursor does.
        EXPECT_EQ(sorted({line("window", a, "cursor", "clear"), line("view", viewOf(a), "shape", 7)}),
                  sorted(log));
    }
    log.clear();
    ASSERT_EQ(0, parameters->setFeedbackPolyline(0, nullptr));
    EXPECT_TRUE(log.empty()) << "an empty polyline is not drawn";
}

// Frame times run from the window's previous step, within [0, 1].
TEST_F(InteractorStateTest, FrameTimes)
{
    const int a = addWindow();
    advanceMs(20);
    EXPECT_NEAR(0.02, state().frameTime(a), 1e-12);
    EXPECT_EQ(0.0, state().frameTime(a));
    advanceMs(5000);
    EXPECT_EQ(1.0, state().frameTime(a));
    EXPECT_EQ(0.0, state().frameTime(12345));
}

} // namespace
} // namespace interactortest
