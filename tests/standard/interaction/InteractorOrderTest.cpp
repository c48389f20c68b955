// The order in which the host's user handler hears input, the camera as it
// was at each call, and input that arrives while host code deletes what the
// event is about.
#include "platform/win32/user32.h"
#include "tests/standard/interaction/InteractorFixture.h"

namespace interactortest {
namespace {

class InteractorOrderTest : public InteractorTest {
protected:
    void SetUp() override
    {
        InteractorTest::SetUp();
        user = std::make_unique<LoggingUserHandler>(log, [this](int id) { return poseText(id); });
        ASSERT_EQ(0, parameters->setUserHandler(user.get()));
    }
    void TearDown() override
    {
        if (world != nullptr && world->findInteractor(interactorId) != nullptr) {
            parameters->removeUserHandler(user.get());
        }
        InteractorTest::TearDown();
    }
    std::string heard(const std::string& event, int window, const std::string& rest, const std::string& at)
    {
        return line(event, worldId, interactorId, window) + (rest.empty() ? "" : " " + rest) + " | " + at;
    }

    // Error reports made by the interactor's own sources.
    std::size_t interactorReports() const
    {
        std::size_t n = 0;
        for (const auto& report : host.errors()) {
            n += report.file.find("interaction/") != std::string::npos ? 1 : 0;
        }
        return n;
    }

    // What the user handler heard, without the feedback drawn meanwhile.
    EventLog userCalls() const
    {
        EventLog calls;
        for (const std::string& l : log) {
            if (l.find(" | ") != std::string::npos) {
                calls.push_back(l);
            }
        }
        return calls;
    }

    std::unique_ptr<LoggingUserHandler> user;
};

// Modifier keys as the window system has them are told first, as key events,
// in the order left Control, right Control, left Shift, right Shift; a right
// Shift the view reported as Shift (78) comes out as 78 up, 79 down. The
// move is told with its position twice, before the camera moves.
TEST_F(InteractorOrderTest, SynthesisedKeysThenTheMoveThenTheCamera)
{
    const int a = addWindow();
    ASSERT_EQ(0, parameters->setInteractorMode(IRyInteractorParameterInterface::MODE_DRAG));
    ASSERT_EQ(0, handler(a)->onMouseMove(100, 100, IRyViewEventHandler::MOUSE_MOVE));
    ASSERT_EQ(0, handler(a)->onKeyDown(78)); // the view's code for any Shift
    qvetTestSetKeyState(VK_RSHIFT, TRUE);
    qvetTestSetKeyState(VK_LCONTROL, TRUE);
    log.clear();
    ASSERT_EQ(0, handler(a)->onMouseMove(90, 100, IRyViewEventHandler::MOUSE_MOVE));
    const std::string still = line("at", 0, 0, 0);
    EXPECT_EQ((EventLog{heard("keyDown", a, "80", still), heard("keyUp", a, "78", still),
                        heard("keyDown", a, "79", still), heard("mouseMove", a, "90 100 90 100", still)}),
              userCalls());
    EXPECT_EQ(line("at", 1, 0, 0), poseText(a)) << "dragged 10 px left at 0.1 per pixel";

    // In step now: nothing more is synthesised.
    log.clear();
    ASSERT_EQ(0, handler(a)->onButtonDown(2));
    qvetTestSetKeyState(VK_LCONTROL, FALSE);
    ASSERT_EQ(0, handler(a)->onWheel(-120));
    ASSERT_EQ(0, handler(a)->onDoubleClick(0));
    ASSERT_EQ(0, handler(a)->onButtonUp(2));
    const std::string at = line("at", 1, 0, 0);
    EXPECT_EQ((EventLog{heard("buttonDown", a, "2", at), heard("keyUp", a, "80", at), heard("wheel", a, "-120", at),
                        heard("doubleClick", a, "0", at), heard("buttonUp", a, "2", at)}),
              userCalls());
}

// Enter, leave, keys and resize reach the user handler without synthesised
// keys; resize names the window's view.
TEST_F(InteractorOrderTest, EnterLeaveKeysAndResize)
{
    const int a = addWindow();
    qvetTestSetKeyState(VK_LSHIFT, TRUE);
    log.clear();
    ASSERT_EQ(0, input->mouseEnter(worldId, a));
    ASSERT_EQ(0, handler(a)->onKeyDown(12));
    ASSERT_EQ(0, handler(a)->onKeyUp(12));
    ASSERT_EQ(0, input->resize(worldId, a, 640, 480));
    ASSERT_EQ(0, input->mouseLeave(worldId, a));
    const std::string at = line("at", 0, 0, 0);
    EXPECT_EQ((EventLog{heard("mouseEnter", a, "", at), heard("keyDown", a, "12", at), heard("keyUp", a, "12", at),
                        heard("resize", a, line(viewOf(a), 640, 480), at), heard("mouseLeave", a, "", at)}),
              userCalls());
    EXPECT_EQ(1, input->resize(worldId, 4242, 1, 1));
    EXPECT_EQ(1, input->resize(worldId + 100, a, 1, 1));
    EXPECT_EQ(0u, interactorReports()) << "resize refuses without a report of its own";
}

// In Scroll mode a move also steps the scroll (with the velocities of
// before) after the user handler heard it and before the handler sets new ones.
TEST_F(InteractorOrderTest, ScrollMoveStepsBeforeTheHandler)
{
    const int a = addWindow();
    ASSERT_EQ(0, handler(a)->onMouseMove(200, 150, IRyViewEventHandler::MOUSE_MOVE));
    ASSERT_EQ(0, parameters->setInteractorMode(IRyInteractorParameterInterface::MODE_SCROLL));
    ASSERT_EQ(0, handler(a)->onMouseMove(220, 150, IRyViewEventHandler::MOUSE_MOVE)); // 100 px/s to the right
    advanceMs(100);
    log.clear();
    ASSERT_EQ(0, handler(a)->onMouseMove(200, 150, IRyViewEventHandler::MOUSE_MOVE)); // back to the anchor
    EXPECT_EQ((EventLog{heard("mouseMove", a, "200 150 200 150", line("at", 0, 0, 0))}), userCalls());
    // 100 px/s * 0.1 scroll speed * 0.1 s, then the velocity is 0.
    const Pose p = pose(a);
    EXPECT_NEAR(1.0, p.location[0], 1e-12);
    advanceMs(100);
    ASSERT_EQ(0, handler(a)->onTimer());
    EXPECT_NEAR(1.0, pose(a).location[0], 1e-12);
}

// Input for a world or window that does not exist: the move is reported and
// refused; the other events pass without a report of the interactor's own
// (the library's lookups report what they do not find).
TEST_F(InteractorOrderTest, StaleIdsOnInput)
{
    const int a = addWindow();
    log.clear();
    EXPECT_EQ(1, input->mouseMove(worldId, 4242, 1, 2));
    EXPECT_EQ(1u, interactorReports());
    EXPECT_EQ(1, input->mouseMove(worldId + 100, a, 1, 2));
    EXPECT_EQ(2u, interactorReports());
    EXPECT_TRUE(userCalls().empty());
    host.clearErrors();
    EXPECT_EQ(0, input->buttonDown(worldId, 4242, 0));
    EXPECT_EQ(0, input->timerTick(worldId, 4242));
    EXPECT_EQ(0, input->mouseEnter(worldId, 4242));
    EXPECT_EQ(0u, interactorReports());
    EXPECT_EQ(nullptr, interactor->getInterface(3));
    EXPECT_EQ(1u, interactorReports());
}

// Host code called during an event may delete the interactor or the window;
// the event ends without touching what is gone.
TEST_F(InteractorOrderTest, HostDeletesDuringAnEvent)
{
    struct Case {
        const char* actOn;
        const char* what;
    };
    for (const Case c : {Case{"keyDown", "interactor"}, Case{"mouseMove", "interactor"}, Case{"mouseMove", "window"},
                         Case{"buttonDown", "interactor"}}) {
        SCOPED_TRACE(std::string(c.actOn) + " deletes the " + c.what);
        if (world->findInteractor(interactorId) == nullptr) {
            ASSERT_EQ(0, world->createInteractor(1, &interactorId, __FILE__, __LINE__));
            interactor = world->findInteractor(interactorId);
            input = IRyInteractorInterfaceView::cast(host.services(), interactor->getInterface(1));
            parameters = IRyInteractorParameterInterface::cast(host.services(), interactor->getInterface(2));
            ASSERT_EQ(0, parameters->setUserHandler(user.get()));
        }
        const int a = addWindow();
        ASSERT_EQ(0, parameters->setInteractorMode(IRyInteractorParameterInterface::MODE_FLY_ROTATE_CAMERA));
        qvetTestSetKeyState(VK_LCONTROL, TRUE);
        const std::string what = c.what;
        const int worldNow = worldId;
        user->actOn = c.actOn;
        user->action = [&, what, a] {
            if (what == "interactor") {
                EXPECT_EQ(0, world->deleteInteractor(interactorId));
            } else {
                EXPECT_EQ(0, world->deleteWindow(a));
            }
        };
        IRyInteractorInterfaceView* const running = input;
        if (std::string(c.actOn) == "buttonDown") {
            qvetTestSetKeyState(VK_LCONTROL, FALSE);
            running->keyDown(worldNow, a, 80);
            log.clear();
            EXPECT_EQ(0, running->buttonDown(worldNow, a, 0));
        } else {
            EXPECT_EQ(0, running->mouseMove(worldNow, a, 5, 5));
        }
        EXPECT_FALSE(user->action) << "the action ran";
        qvetTestSetKeyState(VK_LCONTROL, FALSE);
        if (what != "window") {
            EXPECT_EQ(0, world->deleteWindow(a));
        }
    }
}

// A handler told it is released may delete the interactor.
TEST_F(InteractorOrderTest, ReleasedHandlerDeletesTheInteractor)
{
    LoggingUserHandler other(log, noPose);
    struct Deleting : LoggingUserHandler {
        using LoggingUserHandler::LoggingUserHandler;
        std::function<void()> onReleased;
        std::int32_t released() override
        {
            onReleased();
            return 0;
        }
    } deleting(log, noPose);
    deleting.onReleased = [&] { EXPECT_EQ(0, world->deleteInteractor(interactorId)); };
    ASSERT_EQ(0, parameters->setUserHandler(&deleting));
    EXPECT_EQ(0, parameters->setUserHandler(&other));
    EXPECT_EQ(nullptr, world->findInteractor(interactorId));
}

// A view's screen or the rectangle callback that deletes the interactor
// ends the feedback walk.
TEST_F(InteractorOrderTest, FeedbackCalloutDeletesTheInteractor)
{
    const int a = addWindow();
    const int b = addWindow();
    ASSERT_EQ(0, parameters->setUserHandler(nullptr));
    ASSERT_EQ(0, handler(a)->onMouseMove(1, 1, IRyViewEventHandler::MOUSE_MOVE));
    onShape = [&](int viewId) {
        if (viewId == viewOf(b)) {
            onShape = nullptr;
            EXPECT_EQ(0, world->deleteInteractor(interactorId));
        }
    };
    log.clear();
    EXPECT_EQ(0, handler(a)->onMouseMove(2, 2, IRyViewEventHandler::MOUSE_MOVE));
    EXPECT_EQ(nullptr, world->findInteractor(interactorId));
    for (const std::string& l : log) {
        EXPECT_NE(0u, l.find(line("window", b))) << "nothing drawn after the deletion";
    }
}

// A view's screen that deletes a window while a drag move redraws the
// feedback: the drag then moves the camera of the window found afresh, or
// nothing when the moving window is gone.
TEST_F(InteractorOrderTest, FeedbackCalloutDeletesAWindowDuringADrag)
{
    ASSERT_EQ(0, parameters->setUserHandler(nullptr));
    for (const bool movingWindow : {false, true}) {
        SCOPED_TRACE(movingWindow ? "the moving window goes" : "the other window goes");
        const int a = addWindow();
        const int b = addWindow();
        ASSERT_EQ(0, parameters->setInteractorMode(IRyInteractorParameterInterface::MODE_DRAG));
        ASSERT_EQ(0, handler(a)->onMouseMove(100, 100, IRyViewEventHandler::MOUSE_MOVE));
        const int doomed = movingWindow ? a : b;
        onShape = [&, doomed](int) {
            onShape = nullptr;
            EXPECT_EQ(0, world->deleteWindow(doomed));
        };
        EXPECT_EQ(0, handler(a)->onMouseMove(90, 100, IRyViewEventHandler::MOUSE_MOVE));
        EXPECT_EQ(nullptr, world->findWindow(doomed));
        if (!movingWindow) {
            EXPECT_EQ(line("at", 1, 0, 0), poseText(a)) << "dragged 10 px left at 0.1 per pixel";
            EXPECT_EQ(0, world->deleteWindow(a));
        } else {
            EXPECT_EQ(0, world->deleteWindow(b));
        }
        ASSERT_EQ(0, parameters->setInteractorMode(IRyInteractorParameterInterface::MODE_NONE));
    }
}

} // namespace
} // namespace interactortest
