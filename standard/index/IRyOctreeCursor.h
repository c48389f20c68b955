#pragma once

#include "CRyVector4d.h"

// What a node walk asks of the cursor that owns it: the planes by index, so
// that the walk keeps only one-byte indices per node.
class IRyOctreeCursor {
public:
    virtual ~IRyOctreeCursor() {}                           // slot 0
    virtual const CRyVector4d& plane(int index) const = 0;  // slot 1
};
