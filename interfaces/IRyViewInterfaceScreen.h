#pragma once

#include "IRyCRT.h"
#include "IRyViewInterface.h"

// What a view offers the window and the rendering device: device context,
// window creation, invalidation, mouse shape.
// Interface id 1. Its operations are declared with the view classes.
class IRyViewInterfaceScreen : public IRyViewInterface {
public:
    enum { INTERFACE_ID = 1 };

    // Null for null; the interface when its id is 1; otherwise an error
    // report here and null.
    static IRyViewInterfaceScreen* cast(IRyCRT* crt, IRyViewInterface* candidate)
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
        return static_cast<IRyViewInterfaceScreen*>(candidate);
    }

protected:
    IRyViewInterfaceScreen() : IRyViewInterface(INTERFACE_ID) {}
};
