#pragma once

#include "IRyCRT.h"
#include "IRyIndexInterface.h"

// The octree index of a layer: insert a box with an item, remove an item,
// bounds and depth-range query.
// Interface id 1. Its operations are declared with the octree index's classes.
class IRyIndexInterfaceOctree : public IRyIndexInterface {
public:
    enum { INTERFACE_ID = 1 };

    // Null for null; the interface when its id is 1; otherwise an error
    // report here and null.
    static IRyIndexInterfaceOctree* cast(IRyCRT* crt, IRyIndexInterface* candidate)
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
        return static_cast<IRyIndexInterfaceOctree*>(candidate);
    }

protected:
    IRyIndexInterfaceOctree() : IRyIndexInterface(INTERFACE_ID) {}
};
