#pragma once

#include "BRyScene.h"
#include "BRySceneContext.h"
#include "RyPlacement.h"
#include "core/CRyLibraryExtNamed.h"

// Scenes and scene contexts for tests of what layers tell the windows,
// until the standard scene extension makes its own. It makes only scenes of
// its one subtype and their contexts, so every other request goes on to the
// built-in extensions; a layer notice reaches the observers of these
// contexts through the library like any other.
class SceneStandInExtension : public CRyLibraryExtNamed {
public:
    enum { SCENE_SUBTYPE = 901 };

    explicit SceneStandInExtension(IRyCRT* crt)
        : CRyLibraryExtNamed(crt, "SceneStandIn", "Tests", __FILE__, __LINE__), m_crt(crt)
    {
    }

    BRyScene* createScene(int type, int id, int worldId) override
    {
        return type == SCENE_SUBTYPE ? ryPlacementNew<Scene>(m_crt, 0, __FILE__, __LINE__, m_crt, id, worldId)
                                     : nullptr;
    }
    // The library asks only the extension that made the parent scene.
    BRySceneContext* createSceneContext(int worldId, int parentId, int contextId) override
    {
        return ryPlacementNew<SceneContext>(m_crt, 0, __FILE__, __LINE__, m_crt, contextId, parentId, worldId);
    }
    int deleteScene(BRyScene* scene) override { return unmake(scene); }
    int deleteSceneContext(BRySceneContext* context) override { return unmake(context); }

private:
    class Scene : public BRyScene {
    public:
        Scene(IRyCRT* crt, int id, int worldId) : BRyScene(crt, SCENE_SUBTYPE, id, worldId) {}
        int notify(const BRyNotifyReason*) override { return 0; }
        int render(int, int, BRySceneState*, int, const CRyVector4d*) override { return 1; }
    };

    class SceneContext : public BRySceneContext {
    public:
        SceneContext(IRyCRT* crt, int id, int parentId, int worldId) : BRySceneContext(crt, id, parentId, worldId) {}
        int attachObserver(BRyContextObserver*) override { return 0; }
        int detachObserver(BRyContextObserver*) override { return 0; }
        BRySceneState* getState() override { return nullptr; }
    };

    template <class T>
    int unmake(T* object)
    {
        ryPlacementDelete(m_crt, object, 0, __FILE__, __LINE__);
        return 0;
    }

    IRyCRT* m_crt;
};
