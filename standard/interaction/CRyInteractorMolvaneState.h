#pragma once

#include "IRyInteractorParameterInterface.h"
#include "IRyTableStore.h"
#include "standard/interaction/RyInteractorRecords.h"

#include <cstdint>

class BRyWindow;
class CRyDebugAttributeStringReadOnly;
class CRyDebugNode;
class CRyWorld;
class IRyCRT;
class IRyInteractorUserHandler;
class IRyWindowInterfaceCamera;

// The navigation state of an interactor: the windows attached to it (rows of
// a host table with a unique index on the window id) and which of them is
// active, the last mouse position and step time per window, the pressed
// keys, the interactor mode with its speeds, and the feedback mode with the
// mouse shape and cursor figure it gives every attached window.
//
// Windows, views and cameras are found by id through the world on each use.
// Host code (callbacks, a view's mouse shape) is called only after the
// table's cursor is closed, and a walk stops when that code deleted the
// interactor.
class CRyInteractorMolvaneState {
public:
    enum { KEY_COUNT = 256 };

    CRyInteractorMolvaneState(std::int32_t interactorId, std::int32_t worldId, CRyDebugNode* node);
    ~CRyInteractorMolvaneState();

    CRyInteractorMolvaneState(const CRyInteractorMolvaneState&) = delete;
    CRyInteractorMolvaneState& operator=(const CRyInteractorMolvaneState&) = delete;

    // False when the host refused the window table, its index or the mode
    // attribute; nothing of them is kept then.
    bool isValid() const { return m_windows != 0 && m_byWindow != 0 && m_modeAttribute != nullptr; }

    std::int32_t interactorId() const { return m_interactorId; }
    std::int32_t worldId() const { return m_worldId; }

    // Windows.
    // 1 when the world or window is missing, or (reported) the host refused
    // the row; 0 when added or already attached.
    std::int32_t attachWindow(std::int32_t windowId);
    // 1, reported, when the window has no row or it cannot be removed.
    std::int32_t detachWindow(std::int32_t windowId);
    std::int32_t findActiveWindow(interactorwindowrecord_t* row);
    std::int32_t getActiveWindow();
    std::int32_t setWindowActive(std::int32_t windowId, std::int32_t active);
    std::int32_t onMouseMove(std::int32_t windowId, std::int32_t x, std::int32_t y);
    // Seconds since the window's previous step, within [0, 1]; renews its
    // stamp. 0 for a window without a row.
    double frameTime(std::int32_t windowId);

    // Keys.
    std::int32_t keyDown(std::int32_t windowId, std::int32_t key);
    std::int32_t keyUp(std::int32_t windowId, std::int32_t key);
    std::int32_t isKeyDown(std::int32_t key) const;

    // Modes.
    std::int32_t setInteractorMode(std::int32_t mode);
    std::int32_t getInteractorMode() const { return m_interactorMode; }
    std::int32_t setFeedbackMode(std::int32_t mode);
    std::int32_t getFeedbackMode() const { return m_feedbackMode; }
    std::int32_t setFeedbackPolyline(std::int32_t n, const double* segments);
    std::int32_t refreshFeedback();
    std::int32_t drawFeedback(std::int32_t shape);

    // Plain values.
    void getAnchor(std::int32_t* x, std::int32_t* y) const;
    IRyInteractorUserHandler* userHandler() const { return m_userHandler; }
    void setUserHandler(IRyInteractorUserHandler* handler) { m_userHandler = handler; }
    void setRectangleCallback(RyInteractorRectangleCallback callback) { m_rectangleCallback = callback; }
    void setPickCallback(RyInteractorPickCallback callback) { m_pickCallback = callback; }
    void setNotifyCallback(RyInteractorNotifyCallback callback) { m_notifyCallback = callback; }
    // The setters of numbers answer 1 and store nothing for a value that is
    // not finite.
    std::int32_t setRotationCenter(const double centre[3]);
    void getRotationCenter(double centre[3]) const;
    std::int32_t setDragSpeed(double speed);
    double dragSpeed() const { return m_dragSpeed; }
    std::int32_t setScrollSpeed(double speed);
    double scrollSpeed() const { return m_scrollSpeed; }
    std::int32_t setFlyDirection(const double direction[3]);
    void getFlyDirection(double direction[3]) const;
    std::int32_t setFlySpeed(double speed);
    double flySpeed() const { return m_flySpeed; }
    std::int32_t setClimbSpeed(double speed);
    double climbSpeed() const { return m_climbSpeed; }
    std::int32_t setTurnSpeed(double speed);
    double turnSpeed() const { return m_turnSpeed; }
    void setCursorStyle(std::int32_t style) { m_cursorStyle = style; }
    std::int32_t cursorStyle() const { return m_cursorStyle; }
    void setScrollVelocity(double x, double y);
    double scrollVelocityX() const { return m_scrollVelocityX; }
    double scrollVelocityY() const { return m_scrollVelocityY; }
    // The mouse position the navigation handlers saw last, and in which window.
    std::int32_t lastMouseWindow() const { return m_lastMouseWindow; }
    void getLastMouse(std::int32_t* x, std::int32_t* y) const;
    void setLastMouse(std::int32_t windowId, std::int32_t x, std::int32_t y);

    // Camera of view 0 of a window. 1 when the world or window is missing;
    // 0 with nothing done when the window has no camera. Values that are not
    // finite are never written to the camera.
    std::int32_t getCameraLocation(std::int32_t windowId, double out[3]);
    std::int32_t getCameraDirection(std::int32_t windowId, double out[3]);
    std::int32_t getCameraUpVector(std::int32_t windowId, double out[3]);
    std::int32_t getProjectionMode(std::int32_t windowId, std::int32_t* mode);
    std::int32_t getViewScale(std::int32_t windowId, double* scale);
    std::int32_t setViewScale(std::int32_t windowId, double scale);
    std::int32_t setCameraLocation(std::int32_t windowId, const double location[3]);
    std::int32_t getCameraRight(std::int32_t windowId, double out[3]);
    std::int32_t translateCamera(std::int32_t windowId, const double v[3]);
    std::int32_t moveAlongUp(std::int32_t windowId, double amount);
    std::int32_t moveAlongRight(std::int32_t windowId, double amount);
    std::int32_t rotateAroundVertical(std::int32_t windowId, const double centre[3], double degrees);
    std::int32_t rotateAroundRight(std::int32_t windowId, const double centre[3], double degrees);
    // A camera of the window, or null; result as the camera operations.
    std::int32_t findCamera(std::int32_t windowId, IRyWindowInterfaceCamera** camera);

    // The camera of a window of a world, found without the state: for the
    // steps after a camera change, whose host code may have deleted the
    // interactor. Null when there is none.
    static IRyWindowInterfaceCamera* cameraOf(std::int32_t worldId, std::int32_t windowId);

    // The same moves on a camera already found (not null), for a handler
    // that makes several of them in one step.
    enum class OrbitAxis { Vertical, Right };
    static std::int32_t cameraRight(IRyWindowInterfaceCamera* camera, double out[3]);
    static std::int32_t translateCamera(IRyWindowInterfaceCamera* camera, const double v[3]);
    static std::int32_t moveAlongUp(IRyWindowInterfaceCamera* camera, double amount);
    static std::int32_t moveAlongRight(IRyWindowInterfaceCamera* camera, double amount);
    static std::int32_t orbit(IRyWindowInterfaceCamera* camera, const double centre[3], double degrees,
                              OrbitAxis axis);

    // Host code (user handler, callbacks, a view's screen, a window cursor)
    // may delete the interactor; every call out to it counts here, so that
    // a caller that sees the count unchanged knows nothing was deleted.
    static std::uint32_t calloutCount();
    static void noteCallout();

    // True while the interactor of (worldId, interactorId) exists: host code
    // may delete it whenever it is called.
    static bool interactorLives(std::int32_t worldId, std::int32_t interactorId);
    // Its world while it lives, else null.
    static CRyWorld* worldOfLiving(std::int32_t worldId, std::int32_t interactorId);

private:
    IRyCRT* crt() const;
    IRyTableStore* tables() const;
    void reportError(int line) const;
    CRyWorld* world() const;
    bool findRow(std::int32_t windowId, interactorwindowrecord_t* row) const;
    std::int32_t setKey(std::int32_t windowId, std::int32_t key, std::int32_t down);
    // setWindowActive, leaving the window's row as written in own and
    // whether it has one in ownFound.
    std::int32_t setWindowActive(std::int32_t windowId, std::int32_t active, interactorwindowrecord_t* own,
                                 bool* ownFound);
    // The mouse shape of the feedback mode, with its preparation run.
    std::int32_t feedbackShape();
    std::int32_t pickFeedbackPoint();
    // visit(world id, interactor id) for every active row whose window has a
    // camera, on copied rows, until it answers false (the interactor is gone).
    template <class Visit>
    std::int32_t forActiveCameraWindows(Visit visit);
    std::int32_t notifyFeedback();
    void releaseTables();

    RyInteractorRectangleCallback m_rectangleCallback;
    RyInteractorPickCallback m_pickCallback;
    RyInteractorNotifyCallback m_notifyCallback;
    std::int32_t m_interactorId;
    std::int32_t m_worldId;
    std::int32_t m_keyTableWindow;
    std::int32_t m_keys[KEY_COUNT];
    std::int32_t m_lastMouseWindow;
    std::int32_t m_lastMouseX;
    std::int32_t m_lastMouseY;
    std::int32_t m_anchorX;
    std::int32_t m_anchorY;
    std::int32_t m_pickPointValid;
    double m_pickPoint[3];
    double m_rotationCentre[3];
    double m_dragSpeed;
    double m_scrollSpeed;
    double m_flyDirection[3];
    double m_flySpeed;
    double m_climbSpeed;
    double m_turnSpeed;
    double m_scrollVelocityX;
    double m_scrollVelocityY;
    double* m_polyline;
    std::int32_t m_polylineCount;
    std::int32_t m_rectangleAnchorX;
    std::int32_t m_rectangleAnchorY;
    std::int32_t m_rectangleWindow;
    std::int32_t m_interactorMode;
    std::int32_t m_feedbackMode;
    IRyInteractorUserHandler* m_userHandler;
    std::int32_t m_cursorStyle;
    RyTableHandle m_windows;
    RyTableHandle m_byWindow;
    CRyDebugNode* m_node;
    CRyDebugAttributeStringReadOnly* m_modeAttribute;
};
