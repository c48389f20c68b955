#pragma once

#include "BRyExtensionObject.h"
#include "RyObjectKind.h"

#include <cstdint>

class IRyViewInterface;

// The base of views: the window system side of a window.
class BRyView : public BRyExtensionObject {
public:
    // Null for an id this object does not serve.
    virtual IRyViewInterface* getInterface(int interfaceType) = 0;  // slot 1

    int subtype() const { return m_subtype; }

protected:
    BRyView(IRyCRT* crt, int subtype, int id, int worldId)
        : BRyExtensionObject(crt, RY_KIND_VIEW, id, worldId), m_subtype(subtype)
    {
        debugNode()->composeName(crt, "View ", nullptr, id);
    }

private:
    std::int32_t m_subtype;
};
