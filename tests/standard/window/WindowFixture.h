/*
 * Builds a library with one world that holds a recording device and its context, a scene with two
 * contexts, a view and a window. SetUp leaves these unconnected; attachAll joins the window to
 * scene, context 0, view and device context, and from then on handler() feeds it size and paint
 * events as a screen would. Tests read the effects from one shared call log, which they clear just
 * before the step they examine. TearDown deletes the children before their parents and tolerates
 * objects a test has already removed.
 */
#pragma once

// A window of the standard extension on a library started on the reference
// host, with a recording device context registered ahead of the built-ins
// and recording views in place of the standard extension's own, all
// recording into one call log, and a standard scene with two contexts.
#include "BRyWindow.h"
#include "IRyWindowInterfaceCamera.h"
#include "IRyWindowInterfaceCursor.h"
#include "core/CRyWorld.h"
#include "standard/window/CRyWindow.h"
#include "tests/core/QvetLibraryFixture.h"
#include "tests/support/ExtensionPriority.h"
#include "tests/support/RecordingRenderingDevice.h"
#include "tests/support/RecordingViews.h"
#include "tests/support/SceneAccess.h"

#include <memory>
#include <string>
#include <vector>

namespace windowtest {

using qvettest::RecordedRenderingCall;
using qvettest::RenderingCallLog;

class WindowTest : public QvetLibraryTest {
protected:
    void SetUp() override
    {
        host.setEcho(false);
        QvetLibraryTest::SetUp();
        log = RenderingCallLog(host.services());
        devices = std::make_unique<qvettest::RecordingDeviceExtension>(host.services(), log);
        views = std::make_unique<qvettest::RecordingViewExtension>(host.services(), log);
        // Registered before the world exists, so the device and view created below can come from
        // the recording extensions. The library gets plain pointers; the fixture keeps ownership.
        registerAheadOfBuiltIns(library, devices.get());
        registerInPlaceOfStandard(library, views.get());
        world = library->createWorld(&worldId, __FILE__, __LINE__);
        // A failed assertion only leaves SetUp. GoogleTest still runs TearDown, which is why
        // TearDown tests world for null.
        ASSERT_NE(nullptr, world);
        ASSERT_EQ(0, world->createRenderingDevice(qvettest::RecordingDeviceExtension::DEVICE_SUBTYPE, &deviceId,
                                                  __FILE__, __LINE__));
        ASSERT_EQ(0, world->createRenderingDeviceContext(deviceId, &deviceContextId, __FILE__, __LINE__));
        ASSERT_EQ(0, world->createScene(qvettest::kStandardScene, &sceneId, __FILE__, __LINE__));
        for (int& contextId : contextIds) {
            ASSERT_EQ(0, world->createSceneContext(sceneId, &contextId, __FILE__, __LINE__));
        }
        ASSERT_EQ(0, world->createView(1, &viewId, __FILE__, __LINE__));
        ASSERT_EQ(0, world->createWindow(CRyWindow::SUBTYPE, &windowId, __FILE__, __LINE__));
        // Null if the window is missing or of another class. The world owns the object, so the
        // pointer is valid only until deleteWindow.
        window = dynamic_cast<CRyWindow*>(world->findWindow(windowId));
        ASSERT_NE(nullptr, window);
        camera = IRyWindowInterfaceCamera::cast(host.services(), window->getInterface(3));
        cursor = IRyWindowInterfaceCursor::cast(host.services(), window->getInterface(2));
        ASSERT_NE(nullptr, camera);
        ASSERT_NE(nullptr, cursor);
        host.clearPrinted();
        host.clearErrors();
    }

    void TearDown() override
    {
        // Contexts go before their parents, as a host deletes them; the
        // extensions outlive the library.
        if (world != nullptr) {
            // The window and view go first, since they refer to the scene and device contexts
            // deleted next. The lookups let a test delete a window, view or context itself.
            deleteWindowAndView();
            for (int contextId : contextIds) {
                if (world->findSceneContext(sceneId, contextId) != nullptr) {
                    EXPECT_EQ(0, world->deleteSceneContext(sceneId, contextId));
                }
            }
            EXPECT_EQ(0, world->deleteScene(sceneId));
            if (world->findRenderingDeviceContext(deviceId, deviceContextId) != nullptr) {
                EXPECT_EQ(0, world->deleteRenderingDeviceContext(deviceId, deviceContextId));
            }
            EXPECT_EQ(0, world->deleteRenderingDevice(deviceId));
        }
        shutdown();
        devices.reset();
        views.reset();
        QvetLibraryTest::TearDown();
    }

    // The window shows the scene through context 0 in a view of the given
    // size, drawn by the recording context; the log is cleared.
    void attachAll(int width = 200, int height = 100)
    {
        // The order matters: the window refuses a device context while it has no view. A failed
        // assertion leaves only this helper, not the calling test.
        ASSERT_EQ(0, window->setScene(sceneId));
        ASSERT_EQ(0, window->setSceneContext(contextIds[0]));
        ASSERT_EQ(0, window->setView(viewId));
        ASSERT_EQ(0, window->setRenderingDeviceContext(deviceId, deviceContextId));
        ASSERT_EQ(0, handler()->onSize(width, height));
        log.clear();
        host.clearPrinted();
        host.clearErrors();
    }

    void deleteWindowAndView()
    {
        if (world->findWindow(windowId) != nullptr) {
            EXPECT_EQ(0, world->deleteWindow(windowId));
        }
        if (world->findView(viewId) != nullptr) {
            EXPECT_EQ(0, world->deleteView(viewId));
        }
    }

    // Null for an unknown id or a view of another class. handler() dereferences the result
    // unchecked, so it needs viewId to name a living recording view.
    qvettest::RecordingView* view(int id) { return dynamic_cast<qvettest::RecordingView*>(world->findView(id)); }
    IRyViewEventHandler* handler() { return view(viewId)->handler(); }

    int paint(const CRyRect& area, bool full, const std::vector<CRyRect>& rectangles)
    {
        // An empty list is passed as count 0 with a null pointer.
        return handler()->onPaint(&area, full ? 1 : 0, 0, static_cast<int>(rectangles.size()),
                                  rectangles.empty() ? nullptr : rectangles.data());
    }

    // Calls of the screen only, by name.
    std::vector<const RecordedRenderingCall*> screenCalls(const std::string& name) const
    {
        return log.callsOf(name);
    }

    RenderingCallLog log;
    std::unique_ptr<qvettest::RecordingDeviceExtension> devices;
    std::unique_ptr<qvettest::RecordingViewExtension> views;
    // Still null when SetUp failed early; TearDown then skips the deletions.
    CRyWorld* world = nullptr;
    int worldId = 0;
    int deviceId = 0;
    int deviceContextId = 0;
    int sceneId = 0;
    int contextIds[2] = {0, 0};
    int viewId = 0;
    int windowId = 0;
    CRyWindow* window = nullptr;
    IRyWindowInterfaceCamera* camera = nullptr;
    IRyWindowInterfaceCursor* cursor = nullptr;
};

// Edges in the order left, top, right, bottom as doubles, so that the result compares directly
// with the logged arguments of a call.
inline std::vector<double> rect(int l, int t, int r, int b) { return {double(l), double(t), double(r), double(b)}; }

} // namespace windowtest
