#include "standard/scene/CRySceneContext.h"

#include "core/CRyModuleHost.h"
#include "core/CRyWorld.h"
#include "standard/CRyLibExtMolvane.h"

namespace {
using MolvaneHost = CRyModuleHost<molvaneRuntime>;
} // namespace

CRySceneContext::CRySceneContext(int worldId, int sceneId, int contextId)
    : BRySceneContext(MolvaneHost::services(), contextId, sceneId, worldId),
      m_state(worldId, sceneId, this, debugNode())
{
}

CRySceneContext::~CRySceneContext()
{
    if (CRyWorld* world = MolvaneHost::findWorld(worldId())) {
        world->removeObservers(parentId(), id());
    }
}

int CRySceneContext::attachObserver(BRyContextObserver* observer)
{
    CRyWorld* world = MolvaneHost::findWorld(worldId());
    if (world == nullptr || observer == nullptr) {
        if (IRyCRT* crt = MolvaneHost::services()) {
            crt->error(__FILE__, __LINE__);
        }
        return 1;
    }
    return world->addObserver(parentId(), id(), observer);
}

int CRySceneContext::detachObserver(BRyContextObserver* observer)
{
    CRyWorld* world = MolvaneHost::findWorld(worldId());
    if (world == nullptr || observer == nullptr) {
        if (IRyCRT* crt = MolvaneHost::services()) {
            crt->error(__FILE__, __LINE__);
        }
        return 1;
    }
    return world->removeObserver(parentId(), id(), observer);
}

int CRySceneContext::notify(const BRyNotifyReason* reason)
{
    // The observers may delete this context: nothing of it is read after
    // the call.
    if (CRyWorld* world = MolvaneHost::findWorld(worldId())) {
        world->notifyObservers(parentId(), id(), reason);
    }
    return 0;
}
