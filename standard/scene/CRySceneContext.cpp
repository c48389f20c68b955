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

// The world an observer is registered in; null, after a report, for a null
// observer or a world that is gone.
CRyWorld* CRySceneContext::observerWorld(const BRyContextObserver* observer) const
{
    CRyWorld* world = observer != nullptr ? MolvaneHost::findWorld(worldId()) : nullptr;
    if (world == nullptr) {
        if (IRyCRT* crt = MolvaneHost::services()) {
            crt->error(__FILE__, __LINE__);
        }
    }
    return world;
}

int CRySceneContext::attachObserver(BRyContextObserver* observer)
{
    CRyWorld* world = observerWorld(observer);
    return world != nullptr ? world->addObserver(parentId(), id(), observer) : 1;
}

int CRySceneContext::detachObserver(BRyContextObserver* observer)
{
    CRyWorld* world = observerWorld(observer);
    return world != nullptr ? world->removeObserver(parentId(), id(), observer) : 1;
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
