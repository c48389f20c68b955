#pragma once

// An interactor of the standard extension on the reference host, serving
// standard windows (subtype 1, made through the world) that show recording
// views and draw through recording device contexts, all recording into one
// rendering call log. The fixture plays the views' host: it logs the mouse
// shapes the views are given and, whenever a window tells its view that the
// cursor changed, asks the window to hand its cursor to the device and logs
// the figure drawn there. View events go into the handler each window
// registered with its view; keys come from the platform's key state, the
// host clock from the platform's virtual clock.
#include "BRyInteractor.h"
#include "BRyView.h"
#include "BRyWindow.h"
#include "IRyInteractorInterfaceView.h"
#include "IRyInteractorParameterInterface.h"
#include "IRyInteractorUserHandler.h"
#include "IRyViewEventHandler.h"
#include "IRyWindowInterfaceCamera.h"
#include "core/CRyWorld.h"
#include "platform/testing/PlatformTestHooks.h"
#include "standard/interaction/CRyInteractorMolvane.h"
#include "standard/window/CRyWindow.h"
#include "tests/core/QvetLibraryFixture.h"
#include "tests/standard/interaction/CursorFigureText.h"
#include "tests/standard/interaction/LoggingUserHandler.h"
#include "tests/support/ExtensionPriority.h"
#include "tests/support/RecordingRenderingDevice.h"
#include "tests/support/RecordingViews.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace interactortest {

using Vec = std::array<double, 3>;

class InteractorTest : public QvetLibraryTest {
protected:
    void SetUp() override
    {
        host.setEcho(false);
        qvetTestReset();
        qvetTestUseVirtualClock(TRUE);
        host.setClock([] { return qvetTestClockNanoseconds(); });
        QvetLibraryTest::SetUp();
        rendering = qvettest::RenderingCallLog(host.services());
        rendering.onAnswer = [this](const std::string& operation) { heardFromView(operation); };
        devices = std::make_unique<qvettest::RecordingDeviceExtension>(host.services(), rendering);
        views = std::make_unique<qvettest::RecordingViewExtension>(host.services(), rendering);
        registerAheadOfBuiltIns(library, devices.get());
        registerInPlaceOfStandard(library, views.get());
        world = library->createWorld(&worldId, __FILE__, __LINE__);
        ASSERT_NE(nullptr, world);
        ASSERT_EQ(0, world->createRenderingDevice(qvettest::RecordingDeviceExtension::DEVICE_SUBTYPE, &deviceId,
                                                  __FILE__, __LINE__));
        ASSERT_EQ(0, world->createInteractor(1, &interactorId, __FILE__, __LINE__));
        interactor = world->findInteractor(interactorId);
        ASSERT_NE(nullptr, interactor);
        input = IRyInteractorInterfaceView::cast(host.services(), interactor->getInterface(1));
        parameters = IRyInteractorParameterInterface::cast(host.services(), interactor->getInterface(2));
        ASSERT_NE(nullptr, input);
        ASSERT_NE(nullptr, parameters);
        host.clearPrinted();
        host.clearErrors();
    }

    void TearDown() override
    {
        // Windows go before their views and device contexts, contexts before
        // their device, as a host deletes them; the extensions outlive the
        // library.
        onShape = nullptr;
        if (world != nullptr) {
            for (const auto& [windowId, viewId] : viewOfWindow) {
                if (world->findWindow(windowId) != nullptr) {
                    EXPECT_EQ(0, world->deleteWindow(windowId));
                }
                if (world->findView(viewId) != nullptr) {
                    EXPECT_EQ(0, world->deleteView(viewId));
                }
            }
            for (int contextId : deviceContextIds) {
                if (world->findRenderingDeviceContext(deviceId, contextId) != nullptr) {
                    EXPECT_EQ(0, world->deleteRenderingDeviceContext(deviceId, contextId));
                }
            }
            EXPECT_EQ(0, world->deleteRenderingDevice(deviceId));
        }
        rendering.onAnswer = nullptr;
        shutdown();
        devices.reset();
        views.reset();
        extensions.clear();
        host.setClock(nullptr);
        qvetTestReset();
        expectNoLiveBlocks(host);
        if (expectsClosedCursors) {
            EXPECT_TRUE(hasNoOpenTables(host));
        } else {
            EXPECT_EQ(0u, host.liveTables());
        }
        HostTest::TearDown();
    }

    // A standard window served by the interactor, showing a recording view
    // of 400 x 300 pixels and drawing through a recording device context,
    // its main view in the given projection, looking along +y from the
    // origin with z up.
    int addWindow(int projection = IRyWindowInterfaceCamera::PROJECTION_PERSPECTIVE)
    {
        int id = 0;
        int viewId = 0;
        int contextId = 0;
        EXPECT_EQ(0, world->createView(1, &viewId, __FILE__, __LINE__));
        EXPECT_EQ(0, world->createRenderingDeviceContext(deviceId, &contextId, __FILE__, __LINE__));
        EXPECT_EQ(0, world->createWindow(CRyWindow::SUBTYPE, &id, __FILE__, __LINE__));
        viewOfWindow[id] = viewId;
        deviceContextIds.push_back(contextId);
        CRyWindow* made = window(id);
        EXPECT_EQ(0, made->setView(viewId));
        EXPECT_EQ(0, made->setRenderingDeviceContext(deviceId, contextId));
        EXPECT_EQ(0, made->setInteractor(interactorId));
        EXPECT_EQ(0, handler(id)->onSize(400, 300));
        EXPECT_EQ(0, camera(id)->setProjectionMode(0, projection));
        orient(id, {0, 0, 0}, {0, 1, 0}, {0, 0, 1});
        return id;
    }

    CRyWindow* window(int id) { return dynamic_cast<CRyWindow*>(world->findWindow(id)); }
    CRyWindowInterfaceCamera* camera(int id) { return &window(id)->camera(); }
    int viewOf(int windowId) { return viewOfWindow.at(windowId); }
    // The handler the window registered with its view: where the view's
    // events go.
    IRyViewEventHandler* handler(int windowId)
    {
        auto* view = dynamic_cast<qvettest::RecordingView*>(world->findView(viewOf(windowId)));
        return view != nullptr ? view->handler() : nullptr;
    }

    void orient(int id, const Vec& location, const Vec& direction, const Vec& up)
    {
        // View 0 is the main view. A failed ASSERT leaves only this function; the caller carries
        // on.
        ASSERT_EQ(0, camera(id)->setCameraOrientation(0, location.data(), direction.data(), up.data()));
    }

    struct Pose {
        Vec location, direction, up;
    };
    Pose pose(int id)
    {
        // Starts from zeros, and the answers of the three getters are not checked.
        Pose p{};
        camera(id)->getCameraLocation(0, p.location.data());
        camera(id)->getCameraDirection(0, p.direction.data());
        camera(id)->getCameraUpVector(0, p.up.data());
        return p;
    }
    std::string poseText(int id)
    {
        // A handler may ask for the pose after its window was deleted, so this is tested before
        // pose() touches the camera. Otherwise only the location is told, such as "at 1 0 0" after
        // a drag of one unit along x.
        if (world->findWindow(id) == nullptr) {
            return "gone";
        }
        const Vec l = pose(id).location;
        return line("at", l[0], l[1], l[2]);
    }

    // Moves the host clock too, as it reads the same virtual time: 100 ms at 100 px/s and 0.1 per
    // pixel scrolls 100 * 0.1 * 0.1 = 1 unit.
    void advanceMs(unsigned ms) { qvetTestAdvanceClockMs(ms); }

    EventLog log;
    // Run after a view was given a mouse shape, with the view's id.
    std::function<void(int)> onShape;
    bool expectsClosedCursors = true;
    qvettest::RenderingCallLog rendering;
    std::unique_ptr<qvettest::RecordingDeviceExtension> devices;
    std::unique_ptr<qvettest::RecordingViewExtension> views;
    // Further extensions a test registers; released after the shut-down.
    std::vector<std::unique_ptr<BRyLibraryExt>> extensions;
    CRyWorld* world = nullptr;
    int worldId = 0;
    int deviceId = 0;
    std::vector<int> deviceContextIds;
    std::map<int, int> viewOfWindow;
    int interactorId = 0;
    BRyInteractor* interactor = nullptr;
    IRyInteractorInterfaceView* input = nullptr;
    IRyInteractorParameterInterface* parameters = nullptr;

private:
    // What a view's screen was just told, as its host hears it.
    void heardFromView(const std::string& operation)
    {
        const qvettest::RecordedRenderingCall& call = rendering.calls().back();
        const int viewId = call.viewId;
        if (operation == "setMouseShape") {
            log.push_back(line("view", viewId, "shape", static_cast<int>(call.arguments.at(0))));
            // A copy runs: the hook may clear itself.
            if (const std::function<void(int)> hook = onShape) {
                hook(viewId);
            }
        } else if (operation == "cursorChanged") {
            drawCursorOfWindowShowing(viewId);
        }
    }

    // The window showing the view hands its cursor to its device context;
    // the figure drawn there is logged. Nothing is drawn while the window
    // paints (the paint draws the cursor itself).
    void drawCursorOfWindowShowing(int viewId)
    {
        for (const auto& [windowId, shown] : viewOfWindow) {
            if (shown != viewId || world->findWindow(windowId) == nullptr) {
                continue;
            }
            IRyViewEventHandler* events = handler(windowId);
            if (events == nullptr) {
                continue;
            }
            const std::size_t before = rendering.calls().size();
            events->updateCursor(0);
            for (std::size_t i = before; i < rendering.calls().size(); ++i) {
                if (rendering.calls()[i].operation == "updateCursor") {
                    log.push_back(line("window", windowId, "cursor", cursorFigureText(rendering.calls()[i])));
                }
            }
        }
    }
};

} // namespace interactortest
