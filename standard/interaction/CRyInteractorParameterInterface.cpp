/*
 * Puts the host-facing interactor calls on top of the navigation state behind m_state. A setter
 * hands its value on, some after a null or finite check; a getter writes through the caller's
 * pointer and answers 1 when that pointer is null. The active-window queries go further: they take
 * the active window's row from the state, find its camera and ask it for the viewport or the pick
 * ray. Replacing the user handler calls out to the old one, so the interactor is looked up again
 * before the state is touched.
 */
#include "standard/interaction/CRyInteractorParameterInterface.h"

#include "IRyInteractorUserHandler.h"
#include "IRyWindowInterfaceCamera.h"
#include "standard/interaction/CRyInteractorMolvaneState.h"

#include <cmath>
#include <cstring>

namespace {

// The value arrives as a copy, so the state's getter has already run when a null out is refused. T
// is deduced from both arguments, so pointer and value must agree in type.
template <class T>
std::int32_t copyOut(T* out, T value)
{
    if (out == nullptr) {
        return 1;
    }
    *out = value;
    return 0;
}

// A vector read into out; 1 for a null out.
template <class Read>
std::int32_t copyVector(double* out, Read read)
{
    if (out == nullptr) {
        return 1;
    }
    read(out);
    return 0;
}

} // namespace

std::int32_t CRyInteractorParameterInterface::setUserHandler(IRyInteractorUserHandler* handler)
{
    // Both ids are copied before released() runs: if that call deletes the interactor, m_state can
    // no longer be asked for them.
    const std::int32_t worldId = m_state->worldId();
    const std::int32_t interactorId = m_state->interactorId();
    if (IRyInteractorUserHandler* previous = m_state->userHandler()) {
        previous->released();
        // The released handler may have deleted the interactor.
        if (!CRyInteractorMolvaneState::interactorLives(worldId, interactorId)) {
            // The new handler is not stored in this case, yet the answer is 0.
            return 0;
        }
    }
    m_state->setUserHandler(handler);
    return 0;
}

std::int32_t CRyInteractorParameterInterface::removeUserHandler(IRyInteractorUserHandler* handler)
{
    // A handler that was already replaced does not clear its successor: with B registered,
    // removing A changes nothing and still answers 0. released() is not called on this path.
    if (m_state->userHandler() == handler) {
        m_state->setUserHandler(nullptr);
    }
    return 0;
}

std::int32_t CRyInteractorParameterInterface::getActiveWindowInfo(std::int32_t* windowId, std::int32_t* x,
                                                                  std::int32_t* y, std::int32_t* width,
                                                                  std::int32_t* height)
{
    if (windowId == nullptr || x == nullptr || y == nullptr || width == nullptr || height == nullptr) {
        return 1;
    }
    *windowId = *x = *y = *width = *height = 0;
    interactorwindowrecord_t row;
    IRyWindowInterfaceCamera* camera = nullptr;
    // The order matters: row is used only once findActiveWindow has succeeded, and findCamera
    // answers 0 with a null camera for a window without one, hence the separate null test.
    if (m_state->findActiveWindow(&row) != 0 || m_state->findCamera(row.windowId, &camera) != 0 ||
        camera == nullptr) {
        return 1;
    }
    std::int32_t w = 0;
    std::int32_t h = 0;
    // The size goes into locals first, so a failed query leaves the five outputs at the zeros set
    // above.
    if (camera->getViewportSize(0, &w, &h) != 0) {
        return 1;
    }
    *windowId = row.windowId;
    *x = row.mouseX;
    *y = row.mouseY;
    *width = w;
    *height = h;
    return 0;
}

std::int32_t CRyInteractorParameterInterface::getMouseRay(std::int32_t* windowId, double origin[3],
                                                          double direction[3])
{
    if (windowId == nullptr || origin == nullptr || direction == nullptr) {
        return 1;
    }
    *windowId = -1;
    interactorwindowrecord_t row;
    IRyWindowInterfaceCamera* camera = nullptr;
    if (m_state->findActiveWindow(&row) != 0 || m_state->findCamera(row.windowId, &camera) != 0 ||
        camera == nullptr) {
        return 1;
    }
    *windowId = row.windowId;
    // windowId is already set here, so when the pick ray fails the caller gets the camera's result
    // together with the window's id, not -1.
    return camera->getPickRay(0, row.mouseX, row.mouseY, origin, direction);
}

std::int32_t CRyInteractorParameterInterface::setInteractorMode(std::int32_t mode)
{
    m_state->setInteractorMode(mode);
    return 0;
}

std::int32_t CRyInteractorParameterInterface::getInteractorMode(std::int32_t* mode)
{
    return copyOut(mode, m_state->getInteractorMode());
}

std::int32_t CRyInteractorParameterInterface::setRotationCenter(const double centre[3])
{
    // A null centre is refused here, before the state reads from it; a centre that is not finite
    // is refused by the state, also with 1.
    return centre != nullptr ? m_state->setRotationCenter(centre) : 1;
}

std::int32_t CRyInteractorParameterInterface::getRotationCenter(double centre[3])
{
    return copyVector(centre, [&](double* out) { m_state->getRotationCenter(out); });
}

std::int32_t CRyInteractorParameterInterface::setDragSpeed(double speed) { return m_state->setDragSpeed(speed); }

std::int32_t CRyInteractorParameterInterface::getDragSpeed(double* speed)
{
    return copyOut(speed, m_state->dragSpeed());
}

std::int32_t CRyInteractorParameterInterface::setScrollSpeed(double speed) { return m_state->setScrollSpeed(speed); }

std::int32_t CRyInteractorParameterInterface::getScrollSpeed(double* speed)
{
    return copyOut(speed, m_state->scrollSpeed());
}

std::int32_t CRyInteractorParameterInterface::setFlyDirection(const double direction[3])
{
    return direction != nullptr ? m_state->setFlyDirection(direction) : 1;
}

std::int32_t CRyInteractorParameterInterface::getFlyDirection(double direction[3])
{
    return copyVector(direction, [&](double* out) { m_state->getFlyDirection(out); });
}

// Flight climbs as fast as it flies until steering sets them apart.
std::int32_t CRyInteractorParameterInterface::setFlySpeed(double speed)
{
    // Tested here because the results of the two calls below are not looked at. A speed of 5 goes
    // to both the fly and the climb speed; NaN or infinity answers 1 and changes neither.
    if (!std::isfinite(speed)) {
        return 1;
    }
    m_state->setFlySpeed(speed);
    m_state->setClimbSpeed(speed);
    return 0;
}

std::int32_t CRyInteractorParameterInterface::getFlySpeed(double* speed)
{
    return copyOut(speed, m_state->flySpeed());
}

std::int32_t CRyInteractorParameterInterface::setTurnSpeed(double speed) { return m_state->setTurnSpeed(speed); }

std::int32_t CRyInteractorParameterInterface::getTurnSpeed(double* speed)
{
    return copyOut(speed, m_state->turnSpeed());
}

std::int32_t CRyInteractorParameterInterface::isKeyDown(std::int32_t key, std::int32_t* down)
{
    // The return value tells only whether down was usable; the answer about the key is in *down.
    return copyOut(down, m_state->isKeyDown(key));
}

std::int32_t CRyInteractorParameterInterface::setFeedbackMode(std::int32_t mode)
{
    m_state->setFeedbackMode(mode);
    return 0;
}

std::int32_t CRyInteractorParameterInterface::getFeedbackMode(std::int32_t* mode)
{
    return copyOut(mode, m_state->getFeedbackMode());
}

std::int32_t CRyInteractorParameterInterface::setRectangleCallback(RyInteractorRectangleCallback callback)
{
    m_state->setRectangleCallback(callback);
    return 0;
}

std::int32_t CRyInteractorParameterInterface::setPickCallback(RyInteractorPickCallback callback)
{
    m_state->setPickCallback(callback);
    return 0;
}

std::int32_t CRyInteractorParameterInterface::setNotifyCallback(RyInteractorNotifyCallback callback)
{
    m_state->setNotifyCallback(callback);
    return 0;
}

std::int32_t CRyInteractorParameterInterface::setFeedbackPolyline(std::int32_t n, const double* segments)
{
    return m_state->setFeedbackPolyline(n, segments);
}

std::int32_t CRyInteractorParameterInterface::setCursorStyle(std::int32_t style)
{
    m_state->setCursorStyle(style);
    return 0;
}

std::int32_t CRyInteractorParameterInterface::getCursorStyle(std::int32_t* style)
{
    return copyOut(style, m_state->cursorStyle());
}
