#pragma once

#include "IRyCRT.h"
#include "IRyRenderingInterface.h"

// Through which a window sets the camera and projection and a scene hands
// over its render list.
// Interface id 2. Its operations are declared with the rendering device's classes.
class IRyRenderingInterfaceWindow : public IRyRenderingInterface {
public:
    enum { INTERFACE_ID = 2 };

    // Null for null; the interface when its id is 2; otherwise an error
    // report here and null.
    static IRyRenderingInterfaceWindow* cast(IRyCRT* crt, IRyRenderingInterface* candidate)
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
        return static_cast<IRyRenderingInterfaceWindow*>(candidate);
    }

protected:
    IRyRenderingInterfaceWindow() : IRyRenderingInterface(INTERFACE_ID) {}
};
