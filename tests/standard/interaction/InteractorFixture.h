/*
 * Drives one interactor against windows and views whose cursor and screen append to one shared
 * log, so a test can compare feedback and handler calls in the order they happened. SetUp builds
 * the world and the interactor through the library, and StandInExtension makes the windows and
 * views the tests ask for; addWindow then attaches, sizes and aims one. The extension, windows and
 * views hold references to the fixture's log, so TearDown shuts the library down before it frees
 * the extension, and only then checks the host for leftovers.
 */
#pragma once

// An interactor of the standard extension on the reference host, serving
// stand-in windows of a test extension: each window has a real window camera
// and a cursor that logs the figures it is given, and may show a stand-in
// view whose screen logs mouse shapes. Input goes straight into the
// interactor's view interface; keys come from the platform's key state, the
// host clock from the platform's virtual clock.
#include "BRyInteractor.h"
#include "BRyView.h"
#include "BRyWindow.h"
#include "IRyInteractorInterfaceView.h"
#include "IRyInteractorParameterInterface.h"
#include "IRyInteractorUserHandler.h"
#include "IRyViewInterfaceScreen.h"
#include "IRyWindowInterfaceCamera.h"
#include "IRyWindowInterfaceCursor.h"
#include "RyPlacement.h"
#include "core/CRyLibraryExtNamed.h"
#include "core/CRyWorld.h"
#include "platform/testing/PlatformTestHooks.h"
#include "standard/CRyLibExtMolvane.h"
#include "standard/interaction/CRyInteractorMolvane.h"
#include "standard/window/CRyWindowInterfaceCamera.h"
#include "standard/window/IRyWindowCameraOwner.h"
#include "tests/core/QvetLibraryFixture.h"
#include "tests/support/ExtensionPriority.h"
#include "tests/standard/interaction/LoggingUserHandler.h"

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace interactortest {

using Vec = std::array<double, 3>;

// Turns cursor calls into log lines that carry the window's id, so feedback drawn in several
// windows can be told apart.
class LoggingCursor : public IRyWindowInterfaceCursor {
public:
    LoggingCursor(EventLog& log, std::int32_t windowId) : m_log(log), m_windowId(windowId) {}

    std::int32_t clearCursor() override { return add(line("clear")); }
    std::int32_t setCursorPolyline(std::int32_t style, std::int32_t n, const double* segments) override
    {
        std::ostringstream out;
        out << "polyline " << style << " " << n;
        // A segment is two points of three coordinates, hence six figures: style 1 with one
        // segment 1..6 logs "polyline 1 1 1 2 3 4 5 6". With n 0 or null segments only style and
        // count remain, as in "polyline 1 0".
        for (int i = 0; i < n * 6 && segments != nullptr; ++i) {
            out << " " << segments[i];
        }
        return add(out.str());
    }
    std::int32_t setCursorArrow(std::int32_t style, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                std::int32_t y1) override
    {
        return add(line("arrow", style, x0, y0, x1, y1));
    }
    std::int32_t setCursorLine(std::int32_t style, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                               std::int32_t y1) override
    {
        return add(line("line", style, x0, y0, x1, y1));
    }
    std::int32_t setCursorCross(std::int32_t style, const double c[3], const double a[3], const double b[3]) override
    {
        return add(line("cross", style, c[0], c[1], c[2], a[0], a[1], a[2], b[0], b[1], b[2]));
    }
    std::int32_t setCursorRectangle(std::int32_t style, const CRyRect* r) override
    {
        return add(line("rectangle", style, r->left, r->top, r->right, r->bottom));
    }

private:
    std::int32_t add(const std::string& what)
    {
        // The answer is always 0, so the interactor never sees a cursor refuse.
        m_log.push_back(line("window", m_windowId, "cursor", what));
        return 0;
    }

    EventLog& m_log;
    std::int32_t m_windowId;
};

// A window of the test extension: a real camera, a logging cursor, a view id
// the test sets.
class StandInWindow : public BRyWindow, public IRyWindowCameraOwner {
public:
    // The extension makes a window only for this number; views can use 71 too because they are
    // created through a separate call.
    enum { SUBTYPE = 71 };

    // The camera receives this window as its owner during construction; the base classes are
    // already built by then, so the ids it may ask for are set.
    StandInWindow(IRyCRT* crt, EventLog& log, int id, int worldId)
        : BRyWindow(crt, SUBTYPE, id, worldId), m_camera(molvaneRuntime(), this), m_cursor(log, id)
    {
    }

    // The camera alone decides; the cursor has nothing that can fail.
    bool isValid() const { return m_camera.isValid(); }

    // Clearing hasCursor or hasCamera makes the window answer null, as one without that interface
    // would.
    IRyWindowInterface* getInterface(int type) override
    {
        switch (type) {
        case IRyWindowInterfaceCursor::INTERFACE_ID:
            return hasCursor ? &m_cursor : nullptr;
        case IRyWindowInterfaceCamera::INTERFACE_ID:
            return hasCamera ? &m_camera : nullptr;
        default:
            return nullptr;
        }
    }
    // Scenes and scene contexts are refused with 1, and the getters leave the caller's variable
    // unwritten.
    int setScene(int) override { return 1; }
    int getScene(int*) override { return 1; }
    int setSceneContext(int) override { return 1; }
    int getSceneContext(int*) override { return 1; }
    int setInteractor(int id) override
    {
        interactorId = id;
        return 0;
    }
    int getInteractor(int* id) override
    {
        *id = interactorId;
        return 0;
    }
    int setView(int id) override
    {
        viewId = id;
        return 0;
    }
    int getView(int* id) override
    {
        *id = viewId;
        return 0;
    }
    int setRenderingDeviceContext(int, int) override { return 1; }
    int getRenderingDeviceContext(int*, int*) override { return 1; }

    std::int32_t cameraWorldId() const override { return worldId(); }
    std::int32_t cameraWindowId() const override { return id(); }
    // Counts requests instead of drawing; the text passed along is dropped.
    std::int32_t requestRedraw(const char*) override
    {
        ++redraws;
        return 0;
    }

    CRyWindowInterfaceCamera& camera() { return m_camera; }

    // Stays 0, meaning no view was set, until addView or setView stores an id.
    int viewId = 0;
    int interactorId = 0;
    int redraws = 0;
    bool hasCamera = true;
    bool hasCursor = true;

private:
    CRyWindowInterfaceCamera m_camera;
    LoggingCursor m_cursor;
};

// Logs mouse shapes only; the other calls do nothing and succeed, and getDC has no device context
// to give.
class LoggingScreen : public IRyViewInterfaceScreen {
public:
    LoggingScreen(EventLog& log, std::int32_t viewId) : m_log(log), m_viewId(viewId) {}

    HDC getDC() override { return nullptr; }
    std::int32_t releaseDC(HDC) override { return 0; }
    std::int32_t createWindow(std::int32_t) override { return 0; }
    std::int32_t destroyWindow() override { return 0; }
    std::int32_t invalidate(const char*) override { return 0; }
    std::int32_t invalidateRect(const CRyRect*, const char*) override { return 0; }
    std::int32_t validateRect(const CRyRect*) override { return 0; }
    std::int32_t setMouseShape(std::int32_t shape) override
    {
        m_log.push_back(line("view", m_viewId, "shape", shape));
        // Runs after the line is logged, so the shape is on record even when the callback deletes
        // the interactor.
        if (onShape) {
            onShape();
        }
        return 0;
    }
    std::int32_t cursorChanged() override { return 0; }

    std::function<void()> onShape;

private:
    EventLog& m_log;
    std::int32_t m_viewId;
};

class StandInView : public BRyView {
public:
    enum { SUBTYPE = 71 };

    StandInView(IRyCRT* crt, EventLog& log, int id, int worldId)
        : BRyView(crt, SUBTYPE, id, worldId), screen(log, id)
    {
    }
    IRyViewInterface* getInterface(int type) override
    {
        return type == IRyViewInterfaceScreen::INTERFACE_ID ? &screen : nullptr;
    }

    // Public so that a test can reach onShape through the view.
    LoggingScreen screen;
};

// Must outlive the windows and views it made, since they are handed back to it for deletion.
class StandInExtension : public CRyLibraryExtNamed {
public:
    StandInExtension(IRyCRT* crt, EventLog& log)
        : CRyLibraryExtNamed(crt, "Stand-ins", "Tests", __FILE__, __LINE__), m_crt(crt), m_log(log)
    {
    }

    BRyWindow* createWindow(int type, int id, int worldId) override
    {
        // The first m_crt is the host service used for the placement, the second the window's own
        // constructor argument. Other subtypes get null.
        return type == StandInWindow::SUBTYPE
                   ? ryPlacementNew<StandInWindow>(m_crt, 0, __FILE__, __LINE__, m_crt, m_log, id, worldId)
                   : nullptr;
    }
    BRyView* createView(int type, int id, int worldId) override
    {
        return type == StandInView::SUBTYPE
                   ? ryPlacementNew<StandInView>(m_crt, 0, __FILE__, __LINE__, m_crt, m_log, id, worldId)
                   : nullptr;
    }
    int deleteWindow(BRyWindow* window) override { return unmake(window); }
    int deleteView(BRyView* view) override { return unmake(view); }

private:
    template <class T>
    int unmake(T* object)
    {
        // Uses the same host services as creation, which keeps the host's count of live blocks
        // balanced.
        ryPlacementDelete(m_crt, object, 0, __FILE__, __LINE__);
        return 0;
    }

    IRyCRT* m_crt;
    EventLog& m_log;
};

class InteractorTest : public QvetLibraryTest {
protected:
    void SetUp() override
    {
        host.setEcho(false);
        // The platform state is reset before the virtual clock is switched on, and the host gets
        // that clock before the library starts, so no step of the setup reads real time.
        qvetTestReset();
        qvetTestUseVirtualClock(TRUE);
        host.setClock([] { return qvetTestClockNanoseconds(); });
        QvetLibraryTest::SetUp();
        standIns = std::make_unique<StandInExtension>(host.services(), log);
        // Has to happen before a test creates a window or view, or nothing would answer for
        // subtype 71.
        registerAheadOfBuiltIns(library, standIns.get());
        world = library->createWorld(&worldId, __FILE__, __LINE__);
        ASSERT_NE(nullptr, world);
        ASSERT_EQ(0, world->createInteractor(1, &interactorId, __FILE__, __LINE__));
        interactor = world->findInteractor(interactorId);
        ASSERT_NE(nullptr, interactor);
        // Interface 1 takes input and 2 takes parameters; both belong to the interactor and end
        // with it.
        input = IRyInteractorInterfaceView::cast(host.services(), interactor->getInterface(1));
        parameters = IRyInteractorParameterInterface::cast(host.services(), interactor->getInterface(2));
        ASSERT_NE(nullptr, input);
        ASSERT_NE(nullptr, parameters);
        // Drops what setup printed or reported, so tests that count error reports see only their
        // own.
        host.clearPrinted();
        host.clearErrors();
    }

    void TearDown() override
    {
        // Shutdown comes first because remaining windows and views need the extension to delete
        // them; the leak checks come last, when nothing should be left.
        shutdown();
        standIns.reset();
        host.setClock(nullptr);
        qvetTestReset();
        expectNoLiveBlocks(host);
        // A test that makes the host refuse a cursor close clears this flag; then only live tables
        // are checked, not open cursors.
        if (expectsClosedCursors) {
            EXPECT_TRUE(hasNoOpenTables(host));
        } else {
            EXPECT_EQ(0u, host.liveTables());
        }
        // Goes straight to HostTest because the library was already shut down above.
        HostTest::TearDown();
    }

    // A stand-in window attached to the interactor, showing a stand-in
    // view, its main view in the
    // given projection, looking along +y from the origin with z up.
    int addWindow(int projection = IRyWindowInterfaceCamera::PROJECTION_PERSPECTIVE)
    {
        // Checks here use EXPECT because ASSERT cannot be used in a function that returns a value.
        int id = 0;
        EXPECT_EQ(0, world->createWindow(StandInWindow::SUBTYPE, &id, __FILE__, __LINE__));
        EXPECT_EQ(0, interactor->attachWindow(id));
        CRyWindowInterfaceCamera* cam = camera(id);
        EXPECT_EQ(0, cam->setProjectionMode(0, projection));
        EXPECT_EQ(0, cam->setMainViewSize(400, 300));
        orient(id, {0, 0, 0}, {0, 1, 0}, {0, 0, 1});
        addView(id);
        return id;
    }

    // A stand-in view shown by the window.
    StandInView* addView(int windowId)
    {
        int id = 0;
        EXPECT_EQ(0, world->createView(StandInView::SUBTYPE, &id, __FILE__, __LINE__));
        // Writes the id straight into the window, so the interactor is not told of the view.
        window(windowId)->viewId = id;
        return static_cast<StandInView*>(world->findView(id));
    }

    StandInWindow* window(int id) { return static_cast<StandInWindow*>(world->findWindow(id)); }
    CRyWindowInterfaceCamera* camera(int id) { return &window(id)->camera(); }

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
    bool expectsClosedCursors = true;
    std::unique_ptr<StandInExtension> standIns;
    // The world and the pointers below are borrowed from the library. After deleting the
    // interactor, a test must create another and fetch interactor, input and parameters again
    // before using them.
    CRyWorld* world = nullptr;
    int worldId = 0;
    int interactorId = 0;
    BRyInteractor* interactor = nullptr;
    IRyInteractorInterfaceView* input = nullptr;
    IRyInteractorParameterInterface* parameters = nullptr;
};

} // namespace interactortest
