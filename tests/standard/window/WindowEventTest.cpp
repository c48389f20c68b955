// The window's view events reaching its interactor and the host's window
// callback: order, the exact event words, windows without interactors and
// host code deleting the window during an event.
#include "BRyInteractor.h"
#include "IRyInteractorParameterInterface.h"
#include "IRyWindowInterfaceEventHandler.h"
#include "tests/standard/interaction/LoggingUserHandler.h"
#include "tests/standard/window/WindowFixture.h"

#include <array>

namespace windowtest {
namespace {

using interactortest::EventLog;
using interactortest::line;
using interactortest::LoggingUserHandler;

struct HeardEvent {
    std::int32_t worldId;
    std::int32_t windowId;
    std::intptr_t userData;
    std::array<std::int32_t, 8> words;
    std::string camera;
};

std::vector<HeardEvent>* g_heard = nullptr;
std::function<std::string()> g_cameraNow;

std::int32_t hearWindowEvent(std::int32_t worldId, std::int32_t windowId, std::intptr_t userData,
                             windowevent_t event)
{
    HeardEvent heard{worldId, windowId, userData, {}, g_cameraNow ? g_cameraNow() : ""};
    heard.words[0] = event.kind;
    for (int i = 0; i < 7; ++i) {
        heard.words[i + 1] = event.data[i];
    }
    g_heard->push_back(heard);
    return 0;
}

class WindowEventTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        g_heard = &heard;
        g_cameraNow = [this] { return cameraText(); };
        events = IRyWindowInterfaceEventHandler::cast(host.services(), window->getInterface(1));
        ASSERT_NE(nullptr, events);
        ASSERT_EQ(0, world->createInteractor(1, &interactorId, __FILE__, __LINE__));
        interactor = world->findInteractor(interactorId);
        parameters = IRyInteractorParameterInterface::cast(host.services(), interactor->getInterface(2));
        user = std::make_unique<LoggingUserHandler>(userLog, [this](int) { return cameraText(); });
        ASSERT_EQ(0, parameters->setUserHandler(user.get()));
    }
    void TearDown() override
    {
        if (world->findInteractor(interactorId) != nullptr) {
            parameters->removeUserHandler(user.get());
        }
        g_heard = nullptr;
        g_cameraNow = nullptr;
        WindowTest::TearDown();
    }

    std::string cameraText()
    {
        if (world->findWindow(windowId) == nullptr) {
            return "gone";
        }
        double l[3];
        camera->getCameraLocation(0, l);
        return line("at", l[0], l[1], l[2]);
    }
    std::string heardUser(const std::string& event, const std::string& rest = "")
    {
        return line(event, worldId, interactorId, windowId) + (rest.empty() ? "" : " " + rest) + " | " +
               cameraText();
    }
    void listen(std::intptr_t userData)
    {
        const windoweventcallback_t registration = {userData, hearWindowEvent};
        ASSERT_EQ(0, events->setEventCallback(&registration));
    }

    IRyWindowInterfaceEventHandler* events = nullptr;
    int interactorId = 0;
    BRyInteractor* interactor = nullptr;
    IRyInteractorParameterInterface* parameters = nullptr;
    EventLog userLog;
    std::unique_ptr<LoggingUserHandler> user;
    std::vector<HeardEvent> heard;
};

// Timer, create and destroy reach the host as 32-byte events with the
// window's ids and the user data; a null callback turns them off.
TEST_F(WindowEventTest, HostEventsCarryTheirExactWords)
{
    static_assert(sizeof(windowevent_t) == 32, "eight 32-bit words");
    attachAll();
    listen(0x5eed);
    ASSERT_EQ(0, handler()->onTimer());
    ASSERT_EQ(0, handler()->onCreate());
    ASSERT_EQ(0, handler()->onDestroy());
    ASSERT_EQ(3u, heard.size());
    const std::array<std::int32_t, 8> expected[3] = {
        {1, 0, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 3, 0}, {3, 0, 0, 0, 0, 0, 0, 3}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(worldId, heard[i].worldId);
        EXPECT_EQ(windowId, heard[i].windowId);
        EXPECT_EQ(0x5eed, heard[i].userData);
        EXPECT_EQ(expected[i], heard[i].words);
    }
    const windoweventcallback_t off = {7, nullptr};
    ASSERT_EQ(0, events->setEventCallback(&off));
    ASSERT_EQ(0, handler()->onTimer());
    ASSERT_EQ(0, handler()->onDestroy());
    EXPECT_EQ(3u, heard.size());
    EXPECT_EQ(1, events->setEventCallback(nullptr));
    EXPECT_TRUE(host.errors().empty());
}

// Input slots reach the interactor: enter comes as enter then move with the
// same position, the host's user handler hearing each; a window without an
// interactor drops input with 1.
TEST_F(WindowEventTest, InputReachesTheInteractor)
{
    attachAll();
    for (int slot = 10; slot <= 16; ++slot) {
        SCOPED_TRACE(slot);
        const int answer = slot == 10   ? handler()->onMouseMove(1, 2, 2)
                           : slot == 11 ? handler()->onButtonUp(0)
                           : slot == 12 ? handler()->onButtonDown(0)
                           : slot == 13 ? handler()->onDoubleClick(0)
                           : slot == 14 ? handler()->onWheel(120)
                           : slot == 15 ? handler()->onKeyUp(5)
                                        : handler()->onKeyDown(5);
        EXPECT_EQ(1, answer) << "no interactor yet";
    }
    EXPECT_EQ(1, window->viewEventHandler().refreshInteractor());
    EXPECT_TRUE(userLog.empty());

    ASSERT_EQ(0, window->setInteractor(interactorId));
    ASSERT_EQ(0, handler()->onMouseMove(10, 20, 1));
    ASSERT_EQ(0, handler()->onMouseMove(11, 21, 2));
    ASSERT_EQ(0, handler()->onButtonDown(2));
    ASSERT_EQ(0, handler()->onButtonUp(2));
    ASSERT_EQ(0, handler()->onDoubleClick(0));
    ASSERT_EQ(0, handler()->onWheel(-120));
    ASSERT_EQ(0, handler()->onKeyDown(7));
    ASSERT_EQ(0, handler()->onKeyUp(7));
    ASSERT_EQ(0, handler()->onMouseMove(11, 21, 3));
    ASSERT_EQ(0, handler()->onMouseMove(11, 21, 9));
    ASSERT_EQ(0, handler()->onSize(320, 240));
    EXPECT_EQ(0, window->viewEventHandler().refreshInteractor());
    const EventLog expected = {
        heardUser("mouseEnter"),       heardUser("mouseMove", "10 20 10 20"), heardUser("mouseMove", "11 21 11 21"),
        heardUser("buttonDown", "2"),  heardUser("buttonUp", "2"),            heardUser("doubleClick", "0"),
        heardUser("wheel", "-120"),    heardUser("keyDown", "7"),             heardUser("keyUp", "7"),
        heardUser("mouseLeave"),       heardUser("resize", line(viewId, 320, 240)),
    };
    EXPECT_EQ(expected, userLog);
    std::int32_t width = 0, height = 0;
    ASSERT_EQ(0, camera->getViewportSize(0, &width, &height));
    EXPECT_EQ(320, width) << "the window took the size before the interactor heard it";
}

// A drag through the window's view moves its real camera by the drag speed
// along right and up.
TEST_F(WindowEventTest, DragThroughTheViewMovesTheCamera)
{
    attachAll();
    ASSERT_EQ(0, window->setInteractor(interactorId));
    const double location[3] = {0, 0, 0}, direction[3] = {0, 1, 0}, up[3] = {0, 0, 1};
    ASSERT_EQ(0, camera->setCameraOrientation(0, location, direction, up));
    ASSERT_EQ(0, camera->setProjectionMode(0, IRyWindowInterfaceCamera::PROJECTION_PERSPECTIVE));
    ASSERT_EQ(0, parameters->setInteractorMode(IRyInteractorParameterInterface::MODE_DRAG));
    ASSERT_EQ(0, parameters->setDragSpeed(0.5));
    ASSERT_EQ(0, handler()->onMouseMove(50, 50, 1));
    ASSERT_EQ(0, handler()->onMouseMove(40, 56, 2));
    // Right is direction x up = (1, 0, 0): 10 px left moves +5 along it,
    // 6 px down moves +3 along up.
    EXPECT_EQ(line("at", 5, 0, 3), cameraText());
}

// The host hears a tick after the interactor stepped: in Fly mode the
// callback sees the camera already moved.
TEST_F(WindowEventTest, TimerStepsTheInteractorThenTellsTheHost)
{
    std::int64_t now = 1'000'000'000;
    host.setClock([&now] { return now; });
    attachAll();
    ASSERT_EQ(0, window->setInteractor(interactorId));
    const double location[3] = {0, 0, 0}, direction[3] = {0, 1, 0}, up[3] = {0, 0, 1};
    ASSERT_EQ(0, camera->setCameraOrientation(0, location, direction, up));
    ASSERT_EQ(0, camera->setProjectionMode(0, IRyWindowInterfaceCamera::PROJECTION_PERSPECTIVE));
    ASSERT_EQ(0, handler()->onMouseMove(5, 5, 1));
    ASSERT_EQ(0, parameters->setInteractorMode(IRyInteractorParameterInterface::MODE_FLY));
    ASSERT_EQ(0, parameters->setFlySpeed(4.0));
    listen(1);
    now += 250'000'000;
    ASSERT_EQ(0, handler()->onTimer());
    ASSERT_EQ(1u, heard.size());
    EXPECT_EQ(line("at", 0, 1, 0), heard[0].camera);
    host.setClock(nullptr);
}

// A window whose interactor was deleted drops input with 1 and still raises
// timer events.
TEST_F(WindowEventTest, DeletedInteractorDropsInputKeepsTimer)
{
    attachAll();
    ASSERT_EQ(0, window->setInteractor(interactorId));
    ASSERT_EQ(0, world->deleteInteractor(interactorId));
    listen(2);
    EXPECT_EQ(1, handler()->onMouseMove(1, 1, 2));
    EXPECT_EQ(1, handler()->onKeyDown(3));
    EXPECT_EQ(0, handler()->onTimer());
    EXPECT_EQ(1u, heard.size());
    EXPECT_TRUE(userLog.empty());
}

// The host may delete the window while it hears of the mouse entering or of
// a tick: the event ends there.
TEST_F(WindowEventTest, HostDeletesTheWindowDuringAnEvent)
{
    attachAll();
    ASSERT_EQ(0, window->setInteractor(interactorId));
    user->actOn = "mouseEnter";
    user->action = [&] { EXPECT_EQ(0, world->deleteWindow(windowId)); };
    IRyViewEventHandler* running = handler();
    const std::string entered = heardUser("mouseEnter");
    EXPECT_EQ(0, running->onMouseMove(3, 4, 1));
    EXPECT_EQ((EventLog{entered}), userLog) << "no move after the window is gone";
    EXPECT_EQ(nullptr, world->findWindow(windowId));
}

} // namespace
} // namespace windowtest
