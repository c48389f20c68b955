// Input on the window of a real Win32 view, through the window system, to a
// real window's interactor and its user handler.
#include "BRyInteractor.h"
#include "IRyInteractorParameterInterface.h"
#include "IRyViewInterfaceScreen.h"
#include "IRyWindowInterfaceCamera.h"
#include "platform/win32/user32.h"
#include "standard/window/CRyWindow.h"
#include "tests/standard/interaction/LoggingUserHandler.h"
#include "tests/standard/views/ViewTestFixture.h"

namespace interactortest {
namespace {

// Joins one view, one window and one interactor by id and opens the view's screen window, so that
// input sent to hwnd comes out as lines in log through the user handler.
class Win32InteractionTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        qvetTestUseVirtualClock(TRUE);
        ASSERT_NE(nullptr, makeView(1, &viewId));
        ASSERT_EQ(0, world->createWindow(CRyWindow::SUBTYPE, &windowId, __FILE__, __LINE__));
        ASSERT_EQ(0, world->createInteractor(1, &interactorId, __FILE__, __LINE__));
        BRyWindow* window = world->findWindow(windowId);
        ASSERT_EQ(0, window->setView(viewId));
        ASSERT_EQ(0, window->setInteractor(interactorId));
        parameters = IRyInteractorParameterInterface::cast(
            host.services(), world->findInteractor(interactorId)->getInterface(2));
        ASSERT_EQ(0, parameters->setUserHandler(&user));
        IRyViewInterfaceScreen* screen = interfaceOf<IRyViewInterfaceScreen>(world->findView(viewId));
        ASSERT_EQ(0, screen->createWindow(1));
        // Takes whichever window was created last, so nothing that creates another may come
        // between createWindow and this call.
        hwnd = qvetTestLastCreatedWindow();
        // Messages left over from opening the window are handled here and their lines dropped
        // below, so a test starts with an empty log.
        qvetTestPumpMessages(100);
        log.clear();
    }
    void TearDown() override
    {
        // The handler is a member of this fixture, so it is taken off while the interactor still
        // exists. The window goes before the interactor and the view it was joined to.
        parameters->removeUserHandler(&user);
        EXPECT_EQ(0, world->deleteWindow(windowId));
        EXPECT_EQ(0, world->deleteInteractor(interactorId));
        EXPECT_EQ(0, world->deleteView(viewId));
        ViewTest::TearDown();
    }
    // What the user handler heard, by name and arguments only.
    EventLog heard() const
    {
        EventLog calls;
        for (const std::string& l : log) {
            // A line without the separator is kept whole, because find then gives npos and substr
            // runs to the end.
            calls.push_back(l.substr(0, l.find(" |")));
        }
        return calls;
    }
    std::string call(const std::string& event, const std::string& rest = "") const
    {
        return line(event, worldId, interactorId, windowId) + (rest.empty() ? "" : " " + rest);
    }

    int viewId = 0;
    int windowId = 0;
    int interactorId = 0;
    HWND hwnd = nullptr;
    EventLog log;
    // Writes into log, which therefore has to be declared, and so constructed, before it.
    LoggingUserHandler user{log, noPose};
    IRyInteractorParameterInterface* parameters = nullptr;
};

// The mouse and the keys of the view's window reach the user handler; a
// right Shift, which the view reports as Shift (78), is put right by the
// next mouse event as 78 up and 79 down.
TEST_F(Win32InteractionTest, MouseAndKeysOfTheWindowReachTheUserHandler)
{
    qvetTestMouseMove(hwnd, 5, 7);
    qvetTestMouseButton(hwnd, 0, TRUE);
    qvetTestMouseButton(hwnd, 0, FALSE);
    qvetTestPumpMessages(100);
    qvetTestKey(hwnd, VK_RSHIFT, TRUE);
    qvetTestPumpMessages(100);
    qvetTestMouseMove(hwnd, 6, 7);
    qvetTestPumpMessages(100);
    const EventLog calls = heard();
    ASSERT_FALSE(calls.empty());
    // Gives the index of the first equal line, or calls.size() when there is none. That is why the
    // loop below checks every index against size before the order is compared.
    auto position = [&](const std::string& what) {
        return std::find(calls.begin(), calls.end(), what) - calls.begin();
    };
    const long move = position(call("mouseMove", "5 7 5 7"));
    const long down = position(call("buttonDown", "0"));
    const long up = position(call("buttonUp", "0"));
    const long shift = position(call("keyDown", "78"));
    const long corrected = position(call("keyUp", "78"));
    const long right = position(call("keyDown", "79"));
    const long second = position(call("mouseMove", "6 7 6 7"));
    const long size = static_cast<long>(calls.size());
    for (long at : {move, down, up, shift, corrected, right, second}) {
        EXPECT_LT(at, size) << ::testing::PrintToString(calls);
    }
    EXPECT_LT(move, down);
    EXPECT_LT(down, up);
    EXPECT_LT(up, shift);
    EXPECT_LT(shift, corrected);
    // Stricter than the order checks above: the two correcting events must stand directly before
    // the second move, with nothing in between.
    EXPECT_EQ(corrected + 1, right);
    EXPECT_EQ(right + 1, second);
    std::int32_t downNow = 0;
    // The interactor's own key state has to follow the correction too, and the key has not been
    // released yet.
    ASSERT_EQ(0, parameters->isKeyDown(79, &downNow));
    EXPECT_EQ(1, downNow);
    // Sends the matching release, so the test does not end with a key press left open.
    qvetTestKey(hwnd, VK_RSHIFT, FALSE);
    qvetTestPumpMessages(100);
}

} // namespace
} // namespace interactortest
