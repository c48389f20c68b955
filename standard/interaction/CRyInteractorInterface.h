#pragma once

#include "IRyInteractorInterfaceView.h"
#include "standard/interaction/CRyInteractorMolvaneHandler.h"

#include <cstdint>

class CRyInteractorMolvaneState;

// The input side of the standard interactor. Every event is told to the
// host's user handler first, then to the navigation handler of the window's
// projection.
//
// Host code may delete the interactor, the window or the world whenever it
// is called (the user handler, a feedback callback, a view's screen), so
// after each such call the interactor is found again by its id and the rest
// of the event goes to what was found; when it is gone the event ends there.
class CRyInteractorInterface : public IRyInteractorInterfaceView {
public:
    explicit CRyInteractorInterface(CRyInteractorMolvaneState* state);

    std::int32_t mouseMove(std::int32_t worldId, std::int32_t windowId, std::int32_t x, std::int32_t y) override;
    std::int32_t buttonUp(std::int32_t worldId, std::int32_t windowId, std::int32_t button) override;
    std::int32_t buttonDown(std::int32_t worldId, std::int32_t windowId, std::int32_t button) override;
    std::int32_t doubleClick(std::int32_t worldId, std::int32_t windowId, std::int32_t button) override;
    std::int32_t wheel(std::int32_t worldId, std::int32_t windowId, std::int32_t delta) override;
    std::int32_t mouseEnter(std::int32_t worldId, std::int32_t windowId) override;
    std::int32_t mouseLeave(std::int32_t worldId, std::int32_t windowId) override;
    std::int32_t keyUp(std::int32_t worldId, std::int32_t windowId, std::int32_t key) override;
    std::int32_t keyDown(std::int32_t worldId, std::int32_t windowId, std::int32_t key) override;
    std::int32_t resize(std::int32_t worldId, std::int32_t windowId, std::int32_t width,
                        std::int32_t height) override;
    std::int32_t timerTick(std::int32_t worldId, std::int32_t windowId) override;
    std::int32_t refresh(std::int32_t worldId, std::int32_t windowId) override;

private:
    // Who the interactor is, kept apart from it: it may be gone.
    struct Identity {
        std::int32_t worldId;
        std::int32_t interactorId;
    };

    Identity identity() const;
    // This interface of the interactor of `who` when it still exists.
    static CRyInteractorInterface* find(const Identity& who);
    // Brings the key table in step with the modifier keys as the window
    // system has them, telling the user handler of every change; the
    // interface to go on with, null when the interactor is gone.
    CRyInteractorInterface* syncModifierKeys(std::int32_t worldId, std::int32_t windowId);
    // Tells the user handler, if one is set, through tell(handler,
    // interactor id); the interface to go on with, null when it is gone.
    template <class Tell>
    CRyInteractorInterface* tellUser(const Identity& who, Tell tell);
    // The modifier keys brought in step, then the user handler told.
    template <class Tell>
    CRyInteractorInterface* syncThenTell(std::int32_t worldId, std::int32_t windowId, Tell tell);
    // Buttons stop scrolling in both projections.
    std::int32_t stopScroll(std::int32_t worldId, std::int32_t windowId, std::int32_t button);
    // The projection of the window's main view; 0 when it cannot be read.
    std::int32_t projectionMode(std::int32_t windowId);

    CRyInteractorMolvaneState* m_state;
    CRyInteractorMolvaneHandlerParallel m_parallel;
    CRyInteractorMolvaneHandlerPerspective m_perspective;
};
