#pragma once

#include "IRyCRT.h"
#include "IRyViewInterface.h"
#include "IRyViewInterfaceScreen.h"

#include <cstdint>

// How the host binds its own surface to an external view (interface id 2).
class IRyViewInterfaceExternalInit : public IRyViewInterface {
public:
    enum { INTERFACE_ID = RY_VIEW_INTERFACE_EXTERNAL_INIT };

    // The host's screen interface, handed out as the view's interface 1.
    // Replaces an earlier one; null unbinds. The view never releases it.
    virtual std::int32_t setScreen(IRyViewInterfaceScreen* screen) = 0;  // slot 1

    // Null for null; the interface when its id is 2; otherwise an error
    // report here and null.
    static IRyViewInterfaceExternalInit* cast(IRyCRT* crt, IRyViewInterface* candidate)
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
        return static_cast<IRyViewInterfaceExternalInit*>(candidate);
    }

protected:
    IRyViewInterfaceExternalInit() : IRyViewInterface(INTERFACE_ID) {}
};
