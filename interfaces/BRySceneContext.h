#pragma once

#include "BRyContext.h"
#include "RyObjectKind.h"

class BRyContextObserver;
class BRySceneState;

// The base of scene contexts: one way of showing a scene (lights,
// per-layer presentation, clipping planes), observed by the windows that
// show it.
class BRySceneContext : public BRyContext {
public:
    virtual int attachObserver(BRyContextObserver* observer) = 0;  // slot 1
    virtual int detachObserver(BRyContextObserver* observer) = 0;  // slot 2
    // Never null.
    virtual BRySceneState* getState() = 0;                         // slot 3

protected:
    // The parent's kind is the context's kind.
    BRySceneContext(IRyCRT* crt, int id, int parentId, int worldId)
        : BRyContext(crt, RY_KIND_SCENE, id, parentId, worldId)
    {
        debugNode()->composeName(crt, "SceneContext ", nullptr, id);
    }
};
