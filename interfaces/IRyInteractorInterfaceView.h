#pragma once

#include "IRyCRT.h"
#include "IRyInteractorInterface.h"

#include <cstdint>

// The input side of an interactor, called by a window's view event handler
// for the events of the window's view. Every operation takes the world id
// and the id of the calling window first. Each event is told to the host's
// user handler first and then to the navigation of the window's main view.
// Interface id 1.
class IRyInteractorInterfaceView : public IRyInteractorInterface {
public:
    enum { INTERFACE_ID = 1 };

    // 1, reported, when the world or the window does not exist.
    virtual std::int32_t mouseMove(std::int32_t worldId, std::int32_t windowId, std::int32_t x,
                                   std::int32_t y) = 0;                                           // slot 1
    virtual std::int32_t buttonUp(std::int32_t worldId, std::int32_t windowId, std::int32_t button) = 0;   // slot 2
    virtual std::int32_t buttonDown(std::int32_t worldId, std::int32_t windowId, std::int32_t button) = 0; // slot 3
    virtual std::int32_t doubleClick(std::int32_t worldId, std::int32_t windowId, std::int32_t button) = 0; // slot 4
    virtual std::int32_t wheel(std::int32_t worldId, std::int32_t windowId, std::int32_t delta) = 0;       // slot 5
    virtual std::int32_t mouseEnter(std::int32_t worldId, std::int32_t windowId) = 0;                      // slot 6
    virtual std::int32_t mouseLeave(std::int32_t worldId, std::int32_t windowId) = 0;                      // slot 7
    virtual std::int32_t keyUp(std::int32_t worldId, std::int32_t windowId, std::int32_t key) = 0;         // slot 8
    virtual std::int32_t keyDown(std::int32_t worldId, std::int32_t windowId, std::int32_t key) = 0;       // slot 9
    // 1 without a report when the world, the window or its view id is missing.
    virtual std::int32_t resize(std::int32_t worldId, std::int32_t windowId, std::int32_t width,
                                std::int32_t height) = 0;                                         // slot 10
    virtual std::int32_t timerTick(std::int32_t worldId, std::int32_t windowId) = 0;              // slot 11
    // Redraws the feedback of every attached window.
    virtual std::int32_t refresh(std::int32_t worldId, std::int32_t windowId) = 0;                // slot 12

    // Null for null; the interface when its id is 1; otherwise an error
    // report here and null.
    static IRyInteractorInterfaceView* cast(IRyCRT* crt, IRyInteractorInterface* candidate)
    {
        if (candidate == nullptr) {
            return nullptr;
        }
        if (candidate->interfaceType() != INTERFACE_ID) {
            if (crt != nullptr) {
                crt->error(__FILE__, __LINE__);
            }
            return nullptr;
        }
        return static_cast<IRyInteractorInterfaceView*>(candidate);
    }

protected:
    IRyInteractorInterfaceView() : IRyInteractorInterface(INTERFACE_ID) {}
};
