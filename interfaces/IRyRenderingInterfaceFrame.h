#pragma once

#include "IRyCRT.h"
#include "IRyRenderingInterface.h"

// Through which a window opens, fills and executes a draw request and
// attaches its view.
// Interface id 7. Its operations are declared with the rendering device's classes.
class IRyRenderingInterfaceFrame : public IRyRenderingInterface {
public:
    enum { INTERFACE_ID = 7 };

    // Null for null; the interface when its id is 7; otherwise an error
    // report here and null.
    static IRyRenderingInterfaceFrame* cast(IRyCRT* crt, IRyRenderingInterface* candidate)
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
        return static_cast<IRyRenderingInterfaceFrame*>(candidate);
    }

protected:
    IRyRenderingInterfaceFrame() : IRyRenderingInterface(INTERFACE_ID) {}
};
