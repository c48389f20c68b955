#pragma once

#include "CRyVector4d.h"
#include "IRyCRT.h"
#include "IRyIndexInterface.h"

#include <cstdint>

// Decides whether a depth query looks at an item: 0 ignores it.
typedef unsigned char (*RyIndexItemFilter)(void* argument, std::intptr_t item);

// The octree index of a layer: insert a box with an item, remove an item,
// bounds and depth-range query. Items are opaque to the index; layers store
// their dataset pointers, so an item is as wide as a pointer. Boxes are
// given by their minimum and maximum corners.
// Interface id 1. The declaration order is the slot order.
class IRyIndexInterfaceOctree : public IRyIndexInterface {
public:
    enum { INTERFACE_ID = 1 };

    // 0 stored; 1 refused: the item is in the index already, a coordinate is
    // not finite, or the host refused memory.
    virtual int insert(const double minimum[3], const double maximum[3], std::intptr_t item) = 0;  // slot 1
    // 0 removed; 1 when the item is not in the index.
    virtual int remove(std::intptr_t item) = 0;                                                   // slot 2
    // 0 and the union box of all items; 1 with both corners zero when empty.
    virtual int getBounds(double minimum[3], double maximum[3]) = 0;                              // slot 3
    // Looks along direction from eye at the items not outside the planes
    // that the filter accepts (a null filter accepts every item): depth
    // becomes the largest mid-depth of those wholly inside the planes, far
    // the largest far depth of all of them. fresh starts both at -1e8,
    // otherwise at the values passed in. Only the first eleven planes cull
    // the walk. 0.
    virtual int queryDepthRange(int planeCount, const CRyVector4d planes[], const double eye[3],
                                const double direction[3], char fresh, double* depth, double* far,
                                void* filterArgument, RyIndexItemFilter filter) = 0;             // slot 4
    // Prints the tree through IRyCRT::printf. 0.
    virtual int dump() = 0;                                                                       // slot 5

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
