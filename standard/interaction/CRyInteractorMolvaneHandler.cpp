/*
 * Mouse offsets, key states and elapsed time become camera moves here, with a common base and one
 * handler for each projection. Drags and rotations follow the distance from the previous mouse
 * position, while scrolling and flying are timed steps that use speeds kept in the shared state.
 * In MODE_FLY_ROTATE_DIRECTION the steering step writes the fly speed, climb speed and direction
 * that flyStep reads in the same tick, so it must run first. Whatever is needed after a camera
 * move is copied out of the state beforehand.
 */
#include "standard/interaction/CRyInteractorMolvaneHandler.h"

#include "IRyInteractorParameterInterface.h"
#include "IRyWindowInterfaceCamera.h"
#include "core/CRyModuleHost.h"
#include "platform/win32/user32.h"
#include "standard/CRyLibExtMolvane.h"
#include "standard/interaction/CRyInteractorMolvaneState.h"
#include "standard/interaction/CRyNavigationMath.h"

#include <cmath>
#include <cstdint>

namespace {

using MolvaneHost = CRyModuleHost<molvaneRuntime>;
using Modes = IRyInteractorParameterInterface;

// Degrees of rotation per pixel of mouse motion.
const double kDegreesPerPixel = 0.25;
// Offsets of at most this many pixels from the anchor do not scroll.
const int kScrollDeadZone = 9;
// Pixels per second of scroll velocity per pixel of offset.
const double kScrollVelocityFactor = 5.0;
// A view that looks more steeply than this gives no level course.
const double kSteepestCourse = 1.0471975803375244;
// Shorter horizontal up vectors give no course either.
const double kSmallestHorizontalUp = 1e-8;
// Pixels of the anchor's offset that do not steer.
const int kFlyRotateDeadZone = 5;

// Negative means the high bit is set, so the key is down at this moment. The key table is compared
// with GetKeyState instead, which follows the messages the thread has taken from its queue.
bool keyIsDown(int virtualKey) { return GetAsyncKeyState(virtualKey) < 0; }

// The offset with the dead zone taken off towards 0.
double deadZoned(std::int64_t offset, std::int64_t zone)
{
    // With a zone of 5, an offset of 12 gives 7, -12 gives -7 and 3 gives 0. The result grows from
    // 0 at the edge of the zone, without a jump.
    if (offset > 0) {
        return static_cast<double>(offset - zone > 0 ? offset - zone : 0);
    }
    return static_cast<double>(offset + zone < 0 ? offset + zone : 0);
}

} // namespace

// Common parts ----------------------------------------------------------------

std::int32_t CRyInteractorMolvaneHandler::modeNow() const { return m_state->getInteractorMode(); }

// The state holds a single scroll velocity, so it is cleared whichever window and button are
// named.
std::int32_t CRyInteractorMolvaneHandler::stopScroll(std::int32_t, std::int32_t, std::int32_t)
{
    m_state->setScrollVelocity(0.0, 0.0);
    return 0;
}

// The first move in a window reports the current position as the previous one. After (10, 10) in
// window 1, a move to (300, 40) in window 2 gives (300, 40) and so no motion.
void CRyInteractorMolvaneHandler::takePreviousMouse(std::int32_t windowId, std::int32_t x, std::int32_t y,
                                                    std::int32_t* px, std::int32_t* py)
{
    // Positions of another window, or the unset one, are not a motion here.
    if (m_state->lastMouseWindow() == windowId) {
        m_state->getLastMouse(px, py);
    } else {
        *px = x;
        *py = y;
    }
    // Must follow the read above, or each motion would come out as 0.
    m_state->setLastMouse(windowId, x, y);
}

void CRyInteractorMolvaneHandler::updateScrollVelocity(std::int32_t x, std::int32_t y)
{
    std::int32_t ax = 0;
    std::int32_t ay = 0;
    m_state->getAnchor(&ax, &ay);
    // Subtracted as doubles, so far apart coordinates cannot overflow an integer.
    const double ex = static_cast<double>(x) - ax;
    const double ey = static_cast<double>(y) - ay;
    // Beyond the dead zone the whole offset counts, not just the excess: 9 pixels give 0, 10 give
    // 50.
    const double vx = std::fabs(ex) > kScrollDeadZone ? kScrollVelocityFactor * ex : 0.0;
    // The sign turns because window y grows downwards while the velocity runs along the camera's
    // up vector. A mouse 30 pixels above the anchor gives 150.
    const double vy = std::fabs(ey) > kScrollDeadZone ? kScrollVelocityFactor * -ey : 0.0;
    m_state->setScrollVelocity(vx, vy);
}

// A camera change reaches host code (the view's change callback, the
// window's redraw), which may delete the interactor or the window: the
// second move of a step uses nothing of the state and finds the camera anew.
void CRyInteractorMolvaneHandler::rotate(std::int32_t windowId, std::int32_t x, std::int32_t y, std::int32_t px,
                                         std::int32_t py, IRyWindowInterfaceCamera* camera)
{
    // Read, like the centre below, before the first orbit, after which the state may be gone.
    const std::int32_t worldId = m_state->worldId();
    double centre[3];
    m_state->getRotationCenter(centre);
    using State = CRyInteractorMolvaneState;
    bool changed = false;
    if (y != py) {
        // A motion of 40 pixels turns the camera by 10 degrees.
        State::orbit(camera, centre, kDegreesPerPixel * (static_cast<double>(y) - py), State::OrbitAxis::Right);
        changed = true;
    }
    if (x != px) {
        // Without a first orbit no host code has run here, so the camera passed in is still good.
        if (changed) {
            camera = State::cameraOf(worldId, windowId);
        }
        if (camera != nullptr) {
            State::orbit(camera, centre, kDegreesPerPixel * (static_cast<double>(x) - px),
                         State::OrbitAxis::Vertical);
        }
    }
}

std::int32_t CRyInteractorMolvaneHandler::moveRightThenUp(std::int32_t windowId, IRyWindowInterfaceCamera* camera,
                                                         double alongRight, double alongUp)
{
    const std::int32_t worldId = m_state->worldId();
    using State = CRyInteractorMolvaneState;
    State::moveAlongRight(camera, alongRight);
    if ((camera = State::cameraOf(worldId, windowId)) != nullptr) {
        State::moveAlongUp(camera, alongUp);
    }
    return 0;
}

std::int32_t CRyInteractorMolvaneHandler::scrollBy(std::int32_t windowId, double factor, double seconds)
{
    if (m_state->getActiveWindow() != windowId) {
        return 0;
    }
    // Both components are read up front, because the move to the right may delete the interactor
    // and its state with it.
    const double vx = m_state->scrollVelocityX();
    const double vy = m_state->scrollVelocityY();
    const std::int32_t worldId = m_state->worldId();
    using State = CRyInteractorMolvaneState;
    if (vx != 0.0) {
        if (IRyWindowInterfaceCamera* camera = State::cameraOf(worldId, windowId)) {
            State::moveAlongRight(camera, vx * factor * seconds);
        }
    }
    if (vy != 0.0) {
        if (IRyWindowInterfaceCamera* camera = State::cameraOf(worldId, windowId)) {
            State::moveAlongUp(camera, vy * factor * seconds);
        }
    }
    return 0;
}

// Parallel projection -----------------------------------------------------------

std::int32_t CRyInteractorMolvaneHandlerParallel::onMouseMove(std::int32_t, std::int32_t windowId, std::int32_t x,
                                                              std::int32_t y, IRyWindowInterfaceCamera* camera)
{
    // Starting from 0 makes a scale that is not filled in a drag of no length.
    double scale = 0.0;
    camera->getViewScale(0, &scale);
    return navigateMove(windowId, x, y, camera, [&](std::int32_t px, std::int32_t py) {
        double right[3] = {0.0, 0.0, 0.0};
        double up[3] = {0.0, 0.0, 0.0};
        if (CRyInteractorMolvaneState::cameraRight(camera, right) != 0 || camera->getCameraUpVector(0, up) != 0) {
            return;
        }
        // The camera moves against the mouse, so the scene follows it. At a scale of 0.5, going
        // from x 100 to 110 gives -5 along right, and from y 50 to 60 gives 5 along up.
        const double alongRight = (static_cast<double>(px) - x) * scale;
        const double alongUp = (static_cast<double>(y) - py) * scale;
        // Both parts are added into one translation, so a drag changes the camera once; the
        // perspective drag makes two moves.
        const double v[3] = {alongRight * right[0] + alongUp * up[0], alongRight * right[1] + alongUp * up[1],
                             alongRight * right[2] + alongUp * up[2]};
        CRyInteractorMolvaneState::translateCamera(camera, v);
    });
}

std::int32_t CRyInteractorMolvaneHandlerParallel::onTimer(std::int32_t, std::int32_t windowId)
{
    const double seconds = m_state->frameTime(windowId);
    if (m_state->getInteractorMode() == Modes::MODE_SCROLL) {
        scrollStep(windowId, seconds);
    }
    return 0;
}

std::int32_t CRyInteractorMolvaneHandlerParallel::scrollStep(std::int32_t windowId, double seconds)
{
    double scale = 0.0;
    // Without a scale there is no way to turn pixels into a distance, so this tick does not
    // scroll.
    if (m_state->getViewScale(windowId, &scale) != 0) {
        return 0;
    }
    return scrollBy(windowId, scale, seconds);
}

// Perspective projection --------------------------------------------------------

std::int32_t CRyInteractorMolvaneHandlerPerspective::onMouseMove(std::int32_t, std::int32_t windowId,
                                                                 std::int32_t x, std::int32_t y,
                                                                 IRyWindowInterfaceCamera* camera)
{
    // In perspective the distance per pixel is the drag speed setting, in place of the view scale
    // used by the parallel handler.
    const double speed = m_state->dragSpeed();
    return navigateMove(windowId, x, y, camera, [&](std::int32_t px, std::int32_t py) {
        moveRightThenUp(windowId, camera, (static_cast<double>(px) - x) * speed,
                        (static_cast<double>(y) - py) * speed);
    });
}

std::int32_t CRyInteractorMolvaneHandlerPerspective::onTimer(std::int32_t worldId, std::int32_t windowId)
{
    const double seconds = m_state->frameTime(windowId);
    switch (m_state->getInteractorMode()) {
    case Modes::MODE_SCROLL:
        scrollStep(windowId, seconds);
        break;
    case Modes::MODE_FLY:
    case Modes::MODE_FLY_ROTATE_CAMERA:
        flyStep(worldId, windowId, seconds);
        break;
    case Modes::MODE_FLY_ROTATE_DIRECTION:
        // Steering follows the mouse of the window it was last in.
        if (m_state->lastMouseWindow() == windowId) {
            std::int32_t ax = 0;
            std::int32_t ay = 0;
            std::int32_t mx = 0;
            std::int32_t my = 0;
            m_state->getAnchor(&ax, &ay);
            m_state->getLastMouse(&mx, &my);
            // Kept as copies because the steering step turns the camera, which may delete the
            // interactor. Without the check that follows, flyStep could use a state that is gone.
            const std::int32_t ownWorld = m_state->worldId();
            const std::int32_t interactorId = m_state->interactorId();
            flyRotateDirectionStep(windowId, seconds, ax, ay, mx, my);
            if (CRyInteractorMolvaneState::interactorLives(ownWorld, interactorId)) {
                flyStep(worldId, windowId, seconds);
            }
        }
        break;
    default:
        break;
    }
    return 0;
}

std::int32_t CRyInteractorMolvaneHandlerPerspective::scrollStep(std::int32_t windowId, double seconds)
{
    return scrollBy(windowId, m_state->scrollSpeed(), seconds);
}

// One of three moves is made for each step: straight up or down with Control, along the stored fly
// direction with Shift, or level flight with neither. Control wins when both are held.
std::int32_t CRyInteractorMolvaneHandlerPerspective::flyStep(std::int32_t, std::int32_t windowId, double seconds)
{
    if (m_state->getActiveWindow() != windowId) {
        return 0;
    }
    if (keyIsDown(VK_LCONTROL) || keyIsDown(VK_RCONTROL)) {
        // Climbing runs along the world's z axis whatever the view, and a negative climb speed
        // sinks.
        const double climb[3] = {0.0, 0.0, seconds * m_state->climbSpeed()};
        return m_state->translateCamera(windowId, climb);
    }
    if (keyIsDown(VK_SHIFT) || keyIsDown(VK_LSHIFT) || keyIsDown(VK_RSHIFT)) {
        double direction[3];
        m_state->getFlyDirection(direction);
        const double k = seconds * m_state->flySpeed();
        const double v[3] = {k * direction[0], k * direction[1], k * direction[2]};
        return m_state->translateCamera(windowId, v);
    }

    // Level flight along the view's course.
    IRyWindowInterfaceCamera* camera = nullptr;
    const std::int32_t found = m_state->findCamera(windowId, &camera);
    // A failed lookup passes its status on; a lookup that succeeds without a camera ends the step
    // with 0.
    if (found != 0 || camera == nullptr) {
        return found;
    }
    double location[3];
    double direction[3];
    if (camera->getCameraLocation(0, location) != 0 || camera->getCameraDirection(0, direction) != 0) {
        return 1;
    }
    // The steepness is that of the unit direction: the camera keeps its
    // direction at any length.
    const double length = std::sqrt(rynav::dot(direction, direction));
    // This is the sine of the angle to the horizontal. A direction of length 0 counts as level and
    // leads to no movement.
    const double steepness = length > 0.0 ? direction[2] / length : 0.0;
    // The limit is about 60 degrees, with a sine of about 0.866. A direction of (0.6, 0, -0.8)
    // stays below it and gives the course (0.6, 0, 0).
    const double steepest = std::sin(kSteepestCourse);
    double course[3] = {direction[0], direction[1], 0.0};
    if (steepness > steepest || steepness < -steepest) {
        double up[3];
        if (camera->getCameraUpVector(0, up) != 0) {
            return 1;
        }
        const double m = std::sqrt(up[0] * up[0] + up[1] * up[1]);
        // Also keeps the division by m below away from 0. With an empty course the camera is set
        // to where it already is.
        if (m < kSmallestHorizontalUp) {
            if (IRyCRT* crt = MolvaneHost::services()) {
                crt->error(__FILE__, __LINE__);
            }
            course[0] = course[1] = 0.0;
        } else {
            // Looking steeply down, the up vector leans forwards; looking steeply up it leans
            // backwards, so its sign is turned to keep the course ahead.
            const double g = direction[2] > 0.0 ? -1.0 : 1.0;
            // Gives the course a length of cos 60 degrees, about 0.5, which is what a unit
            // direction has horizontally at the limit, so the speed does not jump there.
            const double k = std::cos(kSteepestCourse) * g / m;
            course[0] = up[0] * k;
            course[1] = up[1] * k;
        }
    }
    const double k = seconds * m_state->flySpeed();
    // The height is taken over unchanged, which is what keeps this flight level.
    const double moved[3] = {location[0] + k * course[0], location[1] + k * course[1], location[2]};
    return m_state->setCameraLocation(windowId, moved);
}

std::int32_t CRyInteractorMolvaneHandlerPerspective::flyRotateDirectionStep(std::int32_t windowId, double seconds,
                                                                            std::int32_t anchorX,
                                                                            std::int32_t anchorY,
                                                                            std::int32_t mouseX, std::int32_t mouseY)
{
    if (m_state->getActiveWindow() != windowId) {
        return 0;
    }
    const double turnSpeed = m_state->turnSpeed();
    double location[3];
    // Checked before any speed is stored, so a failure leaves the previous steering in place.
    if (m_state->getCameraLocation(windowId, location) != 0) {
        return 1;
    }
    // The difference is formed in 64 bits so it cannot overflow. With the anchor at 100 and the
    // mouse at 130, 25 remains.
    const double ex = deadZoned(static_cast<std::int64_t>(mouseX) - anchorX, kFlyRotateDeadZone);
    const double ey = deadZoned(static_cast<std::int64_t>(mouseY) - anchorY, kFlyRotateDeadZone);
    // Above the anchor flies forwards, below it backwards, faster with the
    // distance.
    const double g = ey < 0.0 ? -1.0 : 1.0;
    const double ey2 = ey * ey;
    // The factor g gives the even powers the sign of ey, so both directions are equally fast. A
    // mouse 105 pixels above the anchor leaves ey at -100 and a speed of 5 + 2 + 0.5 + 0.5 = 8;
    // the same distance below gives -8.
    m_state->setFlySpeed(-(g * ey2 / 2000.0 + ey / 50.0 + ey2 * ey / 2000000.0 + g * ey2 * ey2 / 200000000.0));
    // The same ey of -100 gives a climb speed of 5.
    m_state->setClimbSpeed(ey / -20.0);
    const std::int32_t worldId = m_state->worldId();
    const std::int32_t interactorId = m_state->interactorId();
    // The camera's own location is the centre, so it turns on the spot. The speeds are stored
    // before this because the state may not outlive it.
    m_state->rotateAroundVertical(windowId, location, ex * seconds * turnSpeed);
    if (!CRyInteractorMolvaneState::interactorLives(worldId, interactorId)) {
        return 0;
    }
    double direction[3];
    // Read after the turn so that the fly direction includes it; if the read fails, the previous
    // direction stays.
    if (m_state->getCameraDirection(windowId, direction) == 0) {
        m_state->setFlyDirection(direction);
    }
    return 0;
}
