/*
 * Input events enter here and leave as changes to the interactor's state, calls to the host's user
 * handler and camera navigation. Methods with work left after a host call take the pair of world
 * and interactor ids first, then go on with the pointer that find returns instead of this. The
 * callout count kept by CRyInteractorMolvaneState tells whether host code has run: while it is
 * unchanged, pointers looked up earlier are still used, otherwise they are looked up again. The
 * navigation itself belongs to the parallel or the perspective handler, picked by the projection
 * at the time of the event.
 */
#include "standard/interaction/CRyInteractorInterface.h"

#include "BRyWindow.h"
#include "IRyInteractorParameterInterface.h"
#include "IRyInteractorUserHandler.h"
#include "IRyWindowInterfaceCamera.h"
#include "RyKeyCodes.h"
#include "core/CRyModuleHost.h"
#include "core/CRyWorld.h"
#include "platform/win32/user32.h"
#include "standard/CRyLibExtMolvane.h"
#include "standard/interaction/CRyInteractorMolvane.h"
#include "standard/interaction/CRyInteractorMolvaneState.h"

#include <cstdint>

namespace {

using MolvaneHost = CRyModuleHost<molvaneRuntime>;
using Modes = IRyInteractorParameterInterface;

// The modifier keys kept in step with the window system, in the order they
// are compared.
struct ModifierKey {
    // What GetKeyState is asked for.
    int virtualKey;
    // The same key as the state's key table and the user handler know it.
    std::int32_t code;
};
// Left and right Control, left and right Shift.
const ModifierKey kModifierKeys[] = {
    {VK_LCONTROL, RY_KEY_CONTROL},
    {VK_RCONTROL, RY_KEY_RCONTROL},
    {VK_LSHIFT, RY_KEY_SHIFT},
    {VK_RSHIFT, RY_KEY_RSHIFT},
};

// The window's camera; null for none or no window.
IRyWindowInterfaceCamera* cameraOfWindow(BRyWindow* window)
{
    return window != nullptr ? IRyWindowInterfaceCamera::cast(
                                   MolvaneHost::services(), window->getInterface(IRyWindowInterfaceCamera::INTERFACE_ID))
                             : nullptr;
}

// The projection of the camera's main view; 0 when it cannot be read.
std::int32_t projectionOf(IRyWindowInterfaceCamera* camera)
{
    // A failed read and a value outside 0 to 2 both end as 0: a mode of 3 read successfully still
    // gives 0.
    std::int32_t mode = 0;
    if (camera->getProjectionMode(0, &mode) == 0 && mode >= 0 && mode <= 2) {
        return mode;
    }
    return 0;
}

// The modes in which mouseMove runs a timer step of its own. They are the ones the perspective
// onTimer moves by elapsed time; the parallel one acts on MODE_SCROLL alone.
bool continuesOnMouseMove(std::int32_t mode)
{
    return mode == Modes::MODE_SCROLL || mode == Modes::MODE_FLY || mode == Modes::MODE_FLY_ROTATE_DIRECTION ||
           mode == Modes::MODE_FLY_ROTATE_CAMERA;
}

} // namespace

// The state is shared with both handlers and not owned. In CRyInteractorMolvane it is a member
// declared before this object, so it is built earlier and destroyed later.
CRyInteractorInterface::CRyInteractorInterface(CRyInteractorMolvaneState* state)
    : m_state(state), m_parallel(state), m_perspective(state)
{
}

// Copies the ids out of the state, so it has to be called before host code runs; afterwards the
// state may no longer exist.
CRyInteractorInterface::Identity CRyInteractorInterface::identity() const
{
    return Identity{m_state->worldId(), m_state->interactorId()};
}

// Null covers a world that is gone, an id no longer in it and an interactor of another kind, so
// callers need only one test.
CRyInteractorInterface* CRyInteractorInterface::find(const Identity& who)
{
    CRyInteractorMolvane* interactor = CRyInteractorMolvane::find(who.worldId, who.interactorId);
    return interactor != nullptr ? &interactor->viewInterface() : nullptr;
}

// Only keys that differ from the table are reported. A key pressed or released while another
// window had the input is thus made up for at the next mouse or button event, before that event
// reaches the handler.
CRyInteractorInterface* CRyInteractorInterface::syncModifierKeys(std::int32_t worldId, std::int32_t windowId)
{
    const Identity who = identity();
    CRyInteractorInterface* self = this;
    for (const ModifierKey& key : kModifierKeys) {
        // GetKeyState sets the high bit of its signed 16-bit result for a key that is down, which
        // makes the value negative.
        const bool down = GetKeyState(key.virtualKey) < 0;
        if (down == (self->m_state->isKeyDown(key.code) != 0)) {
            continue;
        }
        // Counted anew for each key, since each report may run host code.
        const std::uint32_t callouts = CRyInteractorMolvaneState::calloutCount();
        if (down) {
            self->keyDown(worldId, windowId, key.code);
        } else {
            self->keyUp(worldId, windowId, key.code);
        }
        // With no callout since, self is still good and the lookup is spared. Once the interactor
        // is gone, the remaining keys are not reported.
        if (CRyInteractorMolvaneState::calloutCount() != callouts && (self = find(who)) == nullptr) {
            return nullptr;
        }
    }
    return self;
}

std::int32_t CRyInteractorInterface::projectionMode(std::int32_t windowId)
{
    std::int32_t mode = 0;
    m_state->getProjectionMode(windowId, &mode);
    return mode;
}

// The order is modifier keys, window check, state, user handler, timed step, navigation. An
// interactor that vanishes on the way ends the event with 0; only a window that cannot be found
// gives 1.
std::int32_t CRyInteractorInterface::mouseMove(std::int32_t worldId, std::int32_t windowId, std::int32_t x,
                                               std::int32_t y)
{
    const Identity who = identity();
    CRyInteractorInterface* self = syncModifierKeys(worldId, windowId);
    if (self == nullptr) {
        return 0;
    }
    // Looked up after the modifier keys, because telling the handler of those may already have
    // closed the window.
    CRyWorld* world = MolvaneHost::findWorld(worldId);
    BRyWindow* window = world != nullptr ? world->findWindow(windowId) : nullptr;
    if (window == nullptr) {
        if (IRyCRT* crt = MolvaneHost::services()) {
            crt->error(__FILE__, __LINE__);
        }
        return 1;
    }
    // Taken right after the window lookup, so an equal count later on vouches for the window
    // pointer.
    const std::uint32_t callouts = CRyInteractorMolvaneState::calloutCount();
    self->m_state->onMouseMove(windowId, x, y);
    // The interactor's world as found after the last host code, with the
    // callout count then; null while nothing was looked up since.
    CRyWorld* foundAfter = nullptr;
    // Equal to the first count until a lookup happens, which is why the choice of camera below
    // also tests foundAfter for null.
    std::uint32_t calloutsAtFind = callouts;
    if (CRyInteractorMolvaneState::calloutCount() != callouts) {
        calloutsAtFind = CRyInteractorMolvaneState::calloutCount();
        foundAfter = MolvaneHost::findWorld(who.worldId);
        CRyInteractorMolvane* interactor = CRyInteractorMolvane::findIn(foundAfter, who.interactorId);
        if (interactor == nullptr) {
            return 0;
        }
        self = &interactor->viewInterface();
    }
    self = self->tellUser(who, [&](IRyInteractorUserHandler* user, std::int32_t interactorId) {
        user->mouseMove(worldId, interactorId, windowId, x, y, x, y);
    });
    if (self == nullptr) {
        return 0;
    }
    if (continuesOnMouseMove(self->m_state->getInteractorMode())) {
        // The step moves the camera, whose change reaches host code.
        self->timerTick(worldId, windowId);
        // Looked up whatever the count says, as self is used again for navigation.
        if ((self = find(who)) == nullptr) {
            return 0;
        }
    }
    // The camera to navigate: that of the window found above while no host
    // code has run since, else found afresh in the interactor's world.
    IRyWindowInterfaceCamera* camera = nullptr;
    // Say the count was 5. If it still is, the window found first serves, provided the event's
    // world is the interactor's own. If the state's feedback made it 6 and no user handler is set,
    // foundAfter serves. With a handler the count has moved past both, and the camera is looked up
    // by id.
    const std::uint32_t now = CRyInteractorMolvaneState::calloutCount();
    if (now == callouts && worldId == who.worldId) {
        camera = cameraOfWindow(window);
    } else if (now == calloutsAtFind && foundAfter != nullptr) {
        camera = cameraOfWindow(foundAfter->findWindow(windowId));
    } else {
        camera = CRyInteractorMolvaneState::cameraOf(who.worldId, windowId);
    }
    if (camera == nullptr) {
        return 0;
    }
    // Read from the very camera about to be moved, since host code may have changed the projection
    // during this event.
    switch (projectionOf(camera)) {
    case IRyWindowInterfaceCamera::PROJECTION_PERSPECTIVE:
        self->m_perspective.onMouseMove(worldId, windowId, x, y, camera);
        break;
    case IRyWindowInterfaceCamera::PROJECTION_PARALLEL:
        self->m_parallel.onMouseMove(worldId, windowId, x, y, camera);
        break;
    default:
        break;
    }
    return 0;
}

std::int32_t CRyInteractorInterface::stopScroll(std::int32_t worldId, std::int32_t windowId, std::int32_t button)
{
    switch (projectionMode(windowId)) {
    case IRyWindowInterfaceCamera::PROJECTION_PERSPECTIVE:
        return m_perspective.stopScroll(worldId, windowId, button);
    case IRyWindowInterfaceCamera::PROJECTION_PARALLEL:
        return m_parallel.stopScroll(worldId, windowId, button);
    default:
        return 0;
    }
}

// The reference to the ids must not point into the interactor: it is read once more after the host
// call, when the interactor may be gone.
template <class Tell>
CRyInteractorInterface* CRyInteractorInterface::tellUser(const Identity& who, Tell tell)
{
    // Without a handler no host code runs, so this stays valid and the callout count is left
    // alone.
    IRyInteractorUserHandler* user = m_state->userHandler();
    if (user == nullptr) {
        return this;
    }
    // Noted before the call, so that comparisons made by events nested inside the handler already
    // see it.
    CRyInteractorMolvaneState::noteCallout();
    tell(user, who.interactorId);
    return find(who);
}

// The ids are taken before the keys are brought in step, as that can already delete the
// interactor; the handler is then not told of the event.
template <class Tell>
CRyInteractorInterface* CRyInteractorInterface::syncThenTell(std::int32_t worldId, std::int32_t windowId, Tell tell)
{
    const Identity who = identity();
    CRyInteractorInterface* self = syncModifierKeys(worldId, windowId);
    return self != nullptr ? self->tellUser(who, tell) : nullptr;
}

std::int32_t CRyInteractorInterface::buttonUp(std::int32_t worldId, std::int32_t windowId, std::int32_t button)
{
    if (CRyInteractorInterface* self =
            syncThenTell(worldId, windowId, [&](IRyInteractorUserHandler* user, std::int32_t interactorId) {
                user->buttonUp(worldId, interactorId, windowId, button);
            })) {
        // Comes last, so the handler still sees the interactor scrolling when it hears of the
        // button.
        self->stopScroll(worldId, windowId, button);
    }
    return 0;
}

std::int32_t CRyInteractorInterface::buttonDown(std::int32_t worldId, std::int32_t windowId, std::int32_t button)
{
    if (CRyInteractorInterface* self =
            syncThenTell(worldId, windowId, [&](IRyInteractorUserHandler* user, std::int32_t interactorId) {
                user->buttonDown(worldId, interactorId, windowId, button);
            })) {
        self->stopScroll(worldId, windowId, button);
    }
    return 0;
}

// Nothing follows the handler's call, so the returned interface is not needed and the result is 0
// even when the interactor is gone.
std::int32_t CRyInteractorInterface::doubleClick(std::int32_t worldId, std::int32_t windowId, std::int32_t button)
{
    syncThenTell(worldId, windowId, [&](IRyInteractorUserHandler* user, std::int32_t interactorId) {
        user->doubleClick(worldId, interactorId, windowId, button);
    });
    return 0;
}

std::int32_t CRyInteractorInterface::wheel(std::int32_t worldId, std::int32_t windowId, std::int32_t delta)
{
    syncThenTell(worldId, windowId, [&](IRyInteractorUserHandler* user, std::int32_t interactorId) {
        user->wheel(worldId, interactorId, windowId, delta);
    });
    return 0;
}

std::int32_t CRyInteractorInterface::mouseEnter(std::int32_t worldId, std::int32_t windowId)
{
    // The state changes first because the interactor may not survive the handler. Scroll and fly
    // steps move the camera of the active window only.
    m_state->setWindowActive(windowId, 1);
    tellUser(identity(), [&](IRyInteractorUserHandler* user, std::int32_t interactorId) {
        user->mouseEnter(worldId, interactorId, windowId);
    });
    return 0;
}

std::int32_t CRyInteractorInterface::mouseLeave(std::int32_t worldId, std::int32_t windowId)
{
    m_state->setWindowActive(windowId, 0);
    tellUser(identity(), [&](IRyInteractorUserHandler* user, std::int32_t interactorId) {
        user->mouseLeave(worldId, interactorId, windowId);
    });
    return 0;
}

std::int32_t CRyInteractorInterface::keyUp(std::int32_t worldId, std::int32_t windowId, std::int32_t key)
{
    // The table is updated before the handler hears of the key, so an event sent from inside the
    // handler does not find the same difference and report it again.
    m_state->keyUp(windowId, key);
    tellUser(identity(), [&](IRyInteractorUserHandler* user, std::int32_t interactorId) {
        user->keyUp(worldId, interactorId, windowId, key);
    });
    return 0;
}

std::int32_t CRyInteractorInterface::keyDown(std::int32_t worldId, std::int32_t windowId, std::int32_t key)
{
    m_state->keyDown(windowId, key);
    tellUser(identity(), [&](IRyInteractorUserHandler* user, std::int32_t interactorId) {
        user->keyDown(worldId, interactorId, windowId, key);
    });
    return 0;
}

std::int32_t CRyInteractorInterface::resize(std::int32_t worldId, std::int32_t windowId, std::int32_t width,
                                            std::int32_t height)
{
    CRyWorld* world = MolvaneHost::findWorld(worldId);
    BRyWindow* window = world != nullptr ? world->findWindow(windowId) : nullptr;
    std::int32_t viewId = 0;
    // The handler is given the view's id as well; without a window or a readable view it is not
    // told at all.
    if (window == nullptr || window->getView(&viewId) != 0) {
        return 1;
    }
    tellUser(identity(), [&](IRyInteractorUserHandler* user, std::int32_t interactorId) {
        user->resize(worldId, interactorId, windowId, viewId, width, height);
    });
    return 0;
}

// Nothing of this object is used after the step, because moving the camera can delete the
// interactor.
std::int32_t CRyInteractorInterface::timerTick(std::int32_t worldId, std::int32_t windowId)
{
    switch (projectionMode(windowId)) {
    case IRyWindowInterfaceCamera::PROJECTION_PERSPECTIVE:
        m_perspective.onTimer(worldId, windowId);
        break;
    case IRyWindowInterfaceCamera::PROJECTION_PARALLEL:
        m_parallel.onTimer(worldId, windowId);
        break;
    default:
        break;
    }
    return 0;
}

std::int32_t CRyInteractorInterface::refresh(std::int32_t, std::int32_t)
{
    // Concerns the interactor as a whole, so the ids of world and window play no part.
    m_state->refreshFeedback();
    return 0;
}
