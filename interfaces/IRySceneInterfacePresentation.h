#pragma once

#include "IRyCRT.h"
#include "IRySceneInterface.h"

// The host's interface to a scene state: lights, per-layer visibility,
// presentation and state block, clipping planes.
// Interface id 1. Its operations are declared with the scene state.
class IRySceneInterfacePresentation : public IRySceneInterface {
public:
    enum { INTERFACE_ID = 1 };

    // Null for null; the interface when its id is 1; otherwise an error
    // report here and null.
    static IRySceneInterfacePresentation* cast(IRyCRT* crt, IRySceneInterface* candidate)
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
        return static_cast<IRySceneInterfacePresentation*>(candidate);
    }

protected:
    IRySceneInterfacePresentation() : IRySceneInterface(INTERFACE_ID) {}
};
