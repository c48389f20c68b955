#pragma once

#include "BRyExtensionObject.h"
#include "RyObjectKind.h"

#include <cstdint>

class IRyResourceManagerInterface;

// The base of resource managers, which hold the resources (textures) that
// materials name by handle.
class BRyResourceManager : public BRyExtensionObject {
public:
    // Null for an id this object does not serve.
    virtual IRyResourceManagerInterface* getInterface(int interfaceType) = 0;  // slot 1

    int subtype() const { return m_subtype; }

protected:
    BRyResourceManager(IRyCRT* crt, int subtype, int id, int worldId)
        : BRyExtensionObject(crt, RY_KIND_RESOURCE_MANAGER, id, worldId), m_subtype(subtype)
    {
        debugNode()->composeName(crt, "ResourceManager ", subtypeWord(subtype), id);
    }

    // "(Unknown) " and "(External) " for the known subtypes, nothing else.
    static const char* subtypeWord(int subtype)
    {
        switch (subtype) {
        case 0: return "(Unknown) ";
        case 1: return "(External) ";
        default: return nullptr;
        }
    }

private:
    std::int32_t m_subtype;
};
