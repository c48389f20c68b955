#pragma once

#include "BRyInteractor.h"
#include "standard/interaction/CRyInteractorInterface.h"
#include "standard/interaction/CRyInteractorMolvaneState.h"
#include "standard/interaction/CRyInteractorParameterInterface.h"

#include <cstdint>

class CRyWorld;

// The interactor of the standard extension (subtype 1): its navigation
// state and the two interfaces over it, the input side (1) and the host's
// parameters (2).
class CRyInteractorMolvane : public BRyInteractor {
public:
    enum { SUBTYPE = 1 };

    CRyInteractorMolvane(IRyCRT* crt, int id, int worldId);
    ~CRyInteractorMolvane() override;

    // False when the state was refused its table, index or attribute.
    bool isValid() const { return m_state.isValid(); }

    int attachWindow(int windowId) override;
    int detachWindow(int windowId) override;
    IRyInteractorInterface* getInterface(int interfaceType) override;

    CRyInteractorInterface& viewInterface() { return m_view; }
    CRyInteractorMolvaneState& state() { return m_state; }

    // The standard interactor of that id in that world, or null.
    static CRyInteractorMolvane* find(std::int32_t worldId, std::int32_t interactorId);
    // The same in a world already found (null: none).
    static CRyInteractorMolvane* findIn(CRyWorld* world, std::int32_t interactorId);

private:
    CRyInteractorMolvaneState m_state;
    CRyInteractorInterface m_view;
    CRyInteractorParameterInterface m_parameters;
};
