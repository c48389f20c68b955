/*
 * One navigation state is wrapped here as an interactor of the standard extension. Both interfaces
 * work on that same state, so a parameter set through one takes effect in the input handled by the
 * other. The static lookups lead from plain ids back to the object, which is how event code checks
 * that it still exists.
 */
#include "standard/interaction/CRyInteractorMolvane.h"

#include "core/CRyModuleHost.h"
#include "core/CRyWorld.h"
#include "standard/CRyLibExtMolvane.h"

namespace {
using MolvaneHost = CRyModuleHost<molvaneRuntime>;
} // namespace

// Both interfaces keep the address of m_state and rely on it being declared before them.
CRyInteractorMolvane::CRyInteractorMolvane(IRyCRT* crt, int id, int worldId)
    : BRyInteractor(crt, SUBTYPE, id, worldId),
      m_state(id, worldId, debugNode()),
      m_view(&m_state),
      m_parameters(&m_state)
{
}

CRyInteractorMolvane::~CRyInteractorMolvane() = default;

int CRyInteractorMolvane::attachWindow(int windowId) { return m_state.attachWindow(windowId); }

int CRyInteractorMolvane::detachWindow(int windowId) { return m_state.detachWindow(windowId); }

IRyInteractorInterface* CRyInteractorMolvane::getInterface(int interfaceType)
{
    switch (interfaceType) {
    case IRyInteractorInterfaceView::INTERFACE_ID:
        return &m_view;
    case IRyInteractorParameterInterface::INTERFACE_ID:
        return &m_parameters;
    // An unknown id is reported as an error and answered with null.
    default:
        if (IRyCRT* crt = MolvaneHost::services()) {
            crt->error(__FILE__, __LINE__);
        }
        return nullptr;
    }
}

CRyInteractorMolvane* CRyInteractorMolvane::find(std::int32_t worldId, std::int32_t interactorId)
{
    return findIn(MolvaneHost::findWorld(worldId), interactorId);
}

CRyInteractorMolvane* CRyInteractorMolvane::findIn(CRyWorld* world, std::int32_t interactorId)
{
    // The subtype number alone is no proof of the class, so dynamic_cast has the last word and
    // gives null for a foreign object.
    BRyInteractor* interactor = world != nullptr ? world->findInteractor(interactorId) : nullptr;
    // Subtypes belong to their extension; only an interactor made here is ours.
    return interactor != nullptr && interactor->subtype() == SUBTYPE ? dynamic_cast<CRyInteractorMolvane*>(interactor)
                                                                      : nullptr;
}
