#pragma once

#include "BRyExtensionObject.h"
#include "RyObjectKind.h"

#include <cstdint>

class IRyRenderingInterface;

// The base of rendering devices; windows draw through their contexts.
class BRyRenderingDevice : public BRyExtensionObject {
public:
    // Null for an id this object does not serve.
    virtual IRyRenderingInterface* getInterface(int interfaceType) = 0;  // slot 1

    int subtype() const { return m_subtype; }

protected:
    BRyRenderingDevice(IRyCRT* crt, int subtype, int id, int worldId)
        : BRyExtensionObject(crt, RY_KIND_RENDERING_DEVICE, id, worldId), m_subtype(subtype)
    {
        debugNode()->composeName(crt, "Renderingdevice ", nullptr, id);
    }

private:
    std::int32_t m_subtype;
};
