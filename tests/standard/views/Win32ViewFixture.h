#pragma once

#include "IRyViewInterfaceEventSink.h"
#include "IRyViewInterfaceScreen.h"
#include "IRyViewInterfaceWin32.h"
#include "tests/standard/views/RecordingViewEventHandler.h"
#include "tests/standard/views/ViewTestFixture.h"

// A Win32 view made by the world with a recording handler registered, on
// the layer's virtual clock so that its timer ticks only when a test moves
// time.
class Win32ViewTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        qvetTestUseVirtualClock(TRUE);
        view = makeView(1, &viewId);
        ASSERT_NE(nullptr, view);
        screen = interfaceOf<IRyViewInterfaceScreen>(view);
        sink = interfaceOf<IRyViewInterfaceEventSink>(view);
        win32 = interfaceOf<IRyViewInterfaceWin32>(view);
        ASSERT_TRUE(screen && sink && win32);
        ASSERT_EQ(0, sink->registerHandler(&handler));
    }

    void TearDown() override
    {
        if (view != nullptr) {
            EXPECT_EQ(0, world->deleteView(viewId));
        }
        ViewTest::TearDown();
    }

    // Creates the view's window and takes the messages of its showing, so
    // that tests start with a painted, valid window and an empty record.
    HWND openWindow()
    {
        EXPECT_EQ(0, screen->createWindow(1));
        HWND window = qvetTestLastCreatedWindow();
        qvetTestPumpMessages(100);
        handler.clear();
        qvetTestClearCallLog();
        return window;
    }

    // What the handler heard while the layer dispatched what was waiting.
    std::vector<std::string> pumped()
    {
        handler.clear();
        qvetTestPumpMessages(100);
        return handler.calls;
    }

    BRyView* view = nullptr;
    int viewId = 0;
    IRyViewInterfaceScreen* screen = nullptr;
    IRyViewInterfaceEventSink* sink = nullptr;
    IRyViewInterfaceWin32* win32 = nullptr;
    RecordingViewEventHandler handler;
};
