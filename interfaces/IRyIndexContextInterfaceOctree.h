#pragma once

#include "CRyVector4d.h"
#include "IRyCRT.h"
#include "IRyIndexContextInterface.h"

#include <cstdint>

// The query side of an octree index, held by an index context: a query of
// clipping planes, then the items one at a time with their boxes, and the
// planes that can still cut the current item.
// Interface id 1. The declaration order is the slot order.
class IRyIndexContextInterfaceOctree : public IRyIndexContextInterface {
public:
    enum { INTERFACE_ID = 1, MAX_QUERY_PLANES = 16, MAX_WALKED_PLANES = 12 };

    // Up to 16 planes, kept side a x + b y + c z + d >= 0; the first 12 of
    // them take part in the walk. The first keepCount planes stay active at
    // every node; any other plane leaves a node that lies wholly on its kept
    // side. More than 16 planes: an error report, the first 16 are kept.
    // Takes effect at the first next; a later call leaves the walk alone. 0.
    virtual int setQuery(unsigned planeCount, int keepCount, const CRyVector4d planes[]) = 0;  // slot 1
    // 0 and the next item whose box is not wholly outside a plane, with the
    // box as minimum corner and size; 1 at the end of the walk and on every
    // later call, the outputs zeroed.
    virtual int next(std::intptr_t* item, double minimum[3], double size[3]) = 0;              // slot 2
    // The planes still active at the node of the item next gave last, at
    // most maximum of them, in their order, with the query's keep count; 0
    // (count 0 after the end of the walk). 1 with an error report before the
    // first next, and over an index that held nothing when the walk began.
    virtual int getActivePlanes(unsigned maximum, unsigned* count, int* keepCount,
                                CRyVector4d planes[]) = 0;                                     // slot 3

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
