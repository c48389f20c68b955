#pragma once

#include "BRyExtensionObject.h"
#include "RyObjectKind.h"

#include <cstdint>

class IRyInteractorInterface;

// The base of interactors, which turn the input events of the windows they
// serve into navigation.
class BRyInteractor : public BRyExtensionObject {
public:
    virtual int attachWindow(int windowId) = 0;                                  // slot 1
    virtual int detachWindow(int windowId) = 0;                                  // slot 2
    virtual IRyInteractorInterface* getInterface(int interfaceType) = 0;         // slot 3

    int subtype() const { return m_subtype; }

protected:
    BRyInteractor(IRyCRT* crt, int subtype, int id, int worldId)
        : BRyExtensionObject(crt, RY_KIND_INTERACTOR, id, worldId), m_subtype(subtype)
    {
        debugNode()->composeName(crt, "Interactor ", nullptr, id);
    }

private:
    std::int32_t m_subtype;
};
