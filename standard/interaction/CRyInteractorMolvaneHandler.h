#pragma once

#include "IRyInteractorParameterInterface.h"

#include <cstdint>

class CRyInteractorMolvaneState;
class IRyWindowInterfaceCamera;

// The navigation of one window's main view by mouse motion and timer ticks,
// as the interactor mode of the state says. A handler holds nothing but the
// state; the interactor's input side picks the handler that matches the
// projection of the window's main view for every event.
class CRyInteractorMolvaneHandler {
public:
    enum {
        MODE_DRAG = IRyInteractorParameterInterface::MODE_DRAG,
        MODE_SCROLL = IRyInteractorParameterInterface::MODE_SCROLL,
        MODE_ROTATE = IRyInteractorParameterInterface::MODE_ROTATE
    };

    explicit CRyInteractorMolvaneHandler(CRyInteractorMolvaneState* state) : m_state(state) {}

    // Buttons stop scrolling until the mouse moves again.
    std::int32_t stopScroll(std::int32_t worldId, std::int32_t windowId, std::int32_t button);
    // Double clicks, the wheel and keys do not navigate.
    std::int32_t ignore() { return 0; }

protected:
    // A mouse move in the interactor mode: drag(px, py) with the previous
    // position for Drag, the scroll velocities for Scroll, the orbit for
    // Rotate, nothing otherwise; 0.
    template <class Drag>
    std::int32_t navigateMove(std::int32_t windowId, std::int32_t x, std::int32_t y, IRyWindowInterfaceCamera* camera,
                              Drag drag)
    {
        const std::int32_t mode = modeNow();
        std::int32_t px = 0;
        std::int32_t py = 0;
        takePreviousMouse(windowId, x, y, &px, &py);
        if (mode == MODE_DRAG) {
            drag(px, py);
        } else if (mode == MODE_SCROLL) {
            updateScrollVelocity(x, y);
        } else if (mode == MODE_ROTATE) {
            rotate(windowId, x, y, px, py, camera);
        }
        return 0;
    }
    std::int32_t modeNow() const;

    // The previous position of the mouse in this window (the position
    // itself when the last move was in another window or there was none),
    // stored as the last one.
    void takePreviousMouse(std::int32_t windowId, std::int32_t x, std::int32_t y, std::int32_t* px,
                           std::int32_t* py);
    // Scroll velocities from the offset to the anchor.
    void updateScrollVelocity(std::int32_t x, std::int32_t y);
    // The first turn on the camera given, the second on the camera found
    // afresh: the first change reaches host code.
    void rotate(std::int32_t windowId, std::int32_t x, std::int32_t y, std::int32_t px, std::int32_t py,
                IRyWindowInterfaceCamera* camera);
    // A move of the camera given along its right, then one along the up
    // vector of the window's camera found afresh.
    std::int32_t moveRightThenUp(std::int32_t windowId, IRyWindowInterfaceCamera* camera, double alongRight,
                                 double alongUp);
    // Moves the active window by the scroll velocities times factor and t.
    std::int32_t scrollBy(std::int32_t windowId, double factor, double seconds);

    CRyInteractorMolvaneState* m_state;
};

// Parallel projection: drag and scroll move by the view scale.
class CRyInteractorMolvaneHandlerParallel : public CRyInteractorMolvaneHandler {
public:
    using CRyInteractorMolvaneHandler::CRyInteractorMolvaneHandler;

    // A move in the window whose camera (not null) the caller found with
    // no host code run since.
    std::int32_t onMouseMove(std::int32_t worldId, std::int32_t windowId, std::int32_t x, std::int32_t y,
                             IRyWindowInterfaceCamera* camera);
    std::int32_t onTimer(std::int32_t worldId, std::int32_t windowId);
    std::int32_t scrollStep(std::int32_t windowId, double seconds);
};

// Perspective projection: drag and scroll move by their speeds; the fly
// modes move the camera continuously.
class CRyInteractorMolvaneHandlerPerspective : public CRyInteractorMolvaneHandler {
public:
    using CRyInteractorMolvaneHandler::CRyInteractorMolvaneHandler;

    // As the parallel one.
    std::int32_t onMouseMove(std::int32_t worldId, std::int32_t windowId, std::int32_t x, std::int32_t y,
                             IRyWindowInterfaceCamera* camera);
    std::int32_t onTimer(std::int32_t worldId, std::int32_t windowId);
    std::int32_t scrollStep(std::int32_t windowId, double seconds);
    // Control climbs, no Shift flies level along the view, Shift flies along
    // the fly direction; the keyboard is read at the moment of the step.
    std::int32_t flyStep(std::int32_t worldId, std::int32_t windowId, double seconds);
    std::int32_t flyRotateDirectionStep(std::int32_t windowId, double seconds, std::int32_t anchorX,
                                        std::int32_t anchorY, std::int32_t mouseX, std::int32_t mouseY);
};
