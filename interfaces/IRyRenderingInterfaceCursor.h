#pragma once

#include "IRyCRT.h"
#include "IRyRenderingInterface.h"

// Through which a window's cursor hands its 2D and 3D lines to the device
// context and has them drawn.
// Interface id 6. Its operations are declared with the rendering device's classes.
class IRyRenderingInterfaceCursor : public IRyRenderingInterface {
public:
    enum { INTERFACE_ID = 6 };

    // Null for null; the interface when its id is 6; otherwise an error
    // report here and null.
    static IRyRenderingInterfaceCursor* cast(IRyCRT* crt, IRyRenderingInterface* candidate)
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
        return static_cast<IRyRenderingInterfaceCursor*>(candidate);
    }

protected:
    IRyRenderingInterfaceCursor() : IRyRenderingInterface(INTERFACE_ID) {}
};
