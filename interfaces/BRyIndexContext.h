#pragma once

#include "BRyContext.h"
#include "RyObjectKind.h"

class IRyIndexContextInterface;

// The base of index contexts: one query of an index.
class BRyIndexContext : public BRyContext {
public:
    // Null for an id this object does not serve.
    virtual IRyIndexContextInterface* getInterface(int interfaceType) = 0;  // slot 1

protected:
    // The parent's kind is the context's kind.
    BRyIndexContext(IRyCRT* crt, int id, int parentId, int worldId)
        : BRyContext(crt, RY_KIND_INDEX, id, parentId, worldId)
    {
        debugNode()->composeName(crt, "IndexContext ", nullptr, id);
    }
};
