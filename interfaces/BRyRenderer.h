#pragma once

#include "BRyExtensionObject.h"
#include "RyObjectKind.h"

#include <cstdint>

class IRyRendererInterface;

// The base of renderers, which give the items of a layer their materials.
class BRyRenderer : public BRyExtensionObject {
public:
    // Null for an id this object does not serve.
    virtual IRyRendererInterface* getInterface(int interfaceType) = 0;  // slot 1

    int subtype() const { return m_subtype; }

protected:
    BRyRenderer(IRyCRT* crt, int subtype, int id, int worldId)
        : BRyExtensionObject(crt, RY_KIND_RENDERER, id, worldId), m_subtype(subtype)
    {
        debugNode()->composeName(crt, "Renderer ", nullptr, id);
    }

private:
    std::int32_t m_subtype;
};
