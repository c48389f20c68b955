#pragma once

#include "IRyCRT.h"
#include "IRyWindowInterface.h"

#include <cstdint>

// A window event handed to the host's window callback, by value: the kind,
// then seven data words, all 0 except data[5] = 3 for a create and
// data[6] = 3 for a destroy.
struct windowevent_t {
    enum { KIND_TIMER = 1, KIND_CREATE = 2, KIND_DESTROY = 3 };

    std::int32_t kind;
    std::int32_t data[7];
};
static_assert(sizeof(windowevent_t) == 32, "a window event is 32 bytes");

extern "C" {
// (world id, window id, user data, event), C calling convention; the result
// is not used.
typedef std::int32_t (*RyWindowEventCallback)(std::int32_t worldId, std::int32_t windowId, std::intptr_t userData,
                                              windowevent_t event);
}

// What the host registers with setEventCallback.
struct windoweventcallback_t {
    std::intptr_t userData;
    RyWindowEventCallback callback;
};

// The host's window events: timer ticks of the window's view and the
// creation and destruction of the view's window. Interface id 1.
class IRyWindowInterfaceEventHandler : public IRyWindowInterface {
public:
    enum { INTERFACE_ID = 1 };

    // Replaces any earlier registration; a null callback turns the events
    // off. 1 for a null record, else 0.
    virtual std::int32_t setEventCallback(const windoweventcallback_t* registration) = 0; // slot 1

    // Null for null; the interface when its id is 1; otherwise an error
    // report here and null.
    static IRyWindowInterfaceEventHandler* cast(IRyCRT* crt, IRyWindowInterface* candidate)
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
        return static_cast<IRyWindowInterfaceEventHandler*>(candidate);
    }

protected:
    IRyWindowInterfaceEventHandler() : IRyWindowInterface(INTERFACE_ID) {}
};
