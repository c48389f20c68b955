#pragma once

#include "IRyCRT.h"
#include "IRyIndexContextInterface.h"

// The query side of an octree index, held by an index context: a query of
// clipping planes, then the items one at a time with their boxes.
// Interface id 1. Its operations are declared with the octree index's classes.
class IRyIndexContextInterfaceOctree : public IRyIndexContextInterface {
public:
    enum { INTERFACE_ID = 1 };

    // Null for null; the interface when its id is 1; otherwise an error
    // report here and null.
    static IRyIndexContextInterfaceOctree* cast(IRyCRT* crt, IRyIndexContextInterface* candidate)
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
        return static_cast<IRyIndexContextInterfaceOctree*>(candidate);
    }

protected:
    IRyIndexContextInterfaceOctree() : IRyIndexContextInterface(INTERFACE_ID) {}
};
