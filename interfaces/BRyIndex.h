#pragma once

#include "BRyExtensionObject.h"
#include "RyObjectKind.h"

#include <cstdint>

class IRyIndexInterface;

// The base of spatial indexes, which locate the items of a layer.
class BRyIndex : public BRyExtensionObject {
public:
    // Null for an id this object does not serve.
    virtual IRyIndexInterface* getInterface(int interfaceType) = 0;  // slot 1

    int subtype() const { return m_subtype; }

protected:
    BRyIndex(IRyCRT* crt, int subtype, int id, int worldId)
        : BRyExtensionObject(crt, RY_KIND_INDEX, id, worldId), m_subtype(subtype)
    {
        debugNode()->composeName(crt, "Index ", nullptr, id);
    }

private:
    std::int32_t m_subtype;
};
