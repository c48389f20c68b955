#pragma once

#include "BRyContext.h"
#include "RyObjectKind.h"

class IRyRenderingInterface;

// The base of rendering-device contexts: what one window draws with.
class BRyRenderingDeviceContext : public BRyContext {
public:
    // Null for an id this object does not serve.
    virtual IRyRenderingInterface* getInterface(int interfaceType) = 0;  // slot 1

protected:
    // The parent's kind is the context's kind.
    BRyRenderingDeviceContext(IRyCRT* crt, int id, int parentId, int worldId)
        : BRyContext(crt, RY_KIND_RENDERING_DEVICE, id, parentId, worldId)
    {
        debugNode()->composeName(crt, "RenderingdeviceContext ", nullptr, id);
    }
};
