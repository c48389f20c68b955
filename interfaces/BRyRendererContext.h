#pragma once

#include "BRyContext.h"
#include "RyObjectKind.h"

class IRyRendererContextInterface;

// The base of renderer contexts: a renderer bound to one layer's
// presentation while a frame asks for materials.
class BRyRendererContext : public BRyContext {
public:
    // Null for an id this object does not serve.
    virtual IRyRendererContextInterface* getInterface(int interfaceType) = 0;  // slot 1

protected:
    // The parent's kind is the context's kind.
    BRyRendererContext(IRyCRT* crt, int id, int parentId, int worldId)
        : BRyContext(crt, RY_KIND_RENDERER, id, parentId, worldId)
    {
        debugNode()->composeName(crt, "RendererContext ", nullptr, id);
    }
};
