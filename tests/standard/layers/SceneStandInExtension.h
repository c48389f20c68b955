/*
 * Hands the library bare scenes and scene contexts, built with ryPlacementNew on the runtime given
 * to the constructor and destroyed through unmake on that same runtime. Both kinds do next to
 * nothing: notify, render and the observer calls return constants, and getState gives null. The
 * create and delete calls for other kinds of object answer nullptr and 1 and touch nothing.
 */
#pragma once

#include "BRyLibraryExt.h"
#include "BRyScene.h"
#include "BRySceneContext.h"
#include "CRyString.h"
#include "RyPlacement.h"

// Scenes and scene contexts for tests of what layers tell the windows,
// until the standard scene extension makes its own. It makes only scenes of
// its one subtype and their contexts, so every other request goes on to the
// built-in extensions; a layer notice reaches the observers of these
// contexts through the library like any other.
class SceneStandInExtension : public BRyLibraryExt {
public:
    enum { SCENE_SUBTYPE = 901 };

    // The runtime is borrowed, not owned, and has to outlive the extension, because unmake still
    // needs it for scenes deleted late.
    explicit SceneStandInExtension(IRyCRT* crt)
        : m_crt(crt), m_name(crt, "SceneStandIn", __FILE__, __LINE__), m_vendor(crt, "Tests", __FILE__, __LINE__)
    {
    }

    // Both getters lend a member's address, so the pointer lasts as long as the extension and the
    // caller must not free it.
    CRyString* getName() override { return &m_name; }
    CRyString* getVendor() override { return &m_vendor; }

    BRyScene* createScene(int type, int id, int worldId) override
    {
        // Scene takes no type because its constructor fills in SCENE_SUBTYPE itself: a request for
        // 901 gets an object, one for 900 gets nullptr.
        return type == SCENE_SUBTYPE ? ryPlacementNew<Scene>(m_crt, 0, __FILE__, __LINE__, m_crt, id, worldId)
                                     : nullptr;
    }
    BRySceneContext* createSceneContext(int worldId, int parentId, int contextId) override
    {
        // The constructor wants id, parent, world, the reverse of this method's parameters. All
        // three are ints, so a swap would compile and mix up the ids.
        return ryPlacementNew<SceneContext>(m_crt, 0, __FILE__, __LINE__, m_crt, contextId, parentId, worldId);
    }
    int deleteScene(BRyScene* scene) override { return unmake(scene); }
    int deleteSceneContext(BRySceneContext* context) override { return unmake(context); }

    BRyLayer* createLayer(int, int, int) override { return nullptr; }
    BRyIndex* createIndex(int, int, int) override { return nullptr; }
    BRyIndexContext* createIndexContext(int, int, int) override { return nullptr; }
    BRyRenderer* createRenderer(int, int, int) override { return nullptr; }
    BRyRendererContext* createRendererContext(int, int, int) override { return nullptr; }
    BRyInteractor* createInteractor(int, int, int) override { return nullptr; }
    BRyRenderingDevice* createRenderingDevice(int, int, int) override { return nullptr; }
    BRyRenderingDeviceContext* createRenderingDeviceContext(int, int, int) override { return nullptr; }
    BRyView* createView(int, int, int) override { return nullptr; }
    BRyWindow* createWindow(int, int, int) override { return nullptr; }
    BRyResourceManager* createResourceManager(int, int, int) override { return nullptr; }

    // The 1 stands against the 0 that unmake returns: the object was not destroyed here.
    int deleteLayer(BRyLayer*) override { return 1; }
    int deleteIndex(BRyIndex*) override { return 1; }
    int deleteIndexContext(BRyIndexContext*) override { return 1; }
    int deleteRenderer(BRyRenderer*) override { return 1; }
    int deleteRendererContext(BRyRendererContext*) override { return 1; }
    int deleteInteractor(BRyInteractor*) override { return 1; }
    int deleteRenderingDevice(BRyRenderingDevice*) override { return 1; }
    int deleteRenderingDeviceContext(BRyRenderingDeviceContext*) override { return 1; }
    int deleteView(BRyView*) override { return 1; }
    int deleteWindow(BRyWindow*) override { return 1; }
    int deleteResourceManager(BRyResourceManager*) override { return 1; }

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
        // The observer is not stored, so the 0 reports success without any registration in this
        // object.
        int attachObserver(BRyContextObserver*) override { return 0; }
        int detachObserver(BRyContextObserver*) override { return 0; }
        BRySceneState* getState() override { return nullptr; }
    };

    // T is deduced as the library's base class, BRyScene or BRySceneContext, since that is the
    // pointer handed back.
    template <class T>
    int unmake(T* object)
    {
        ryPlacementDelete(m_crt, object, 0, __FILE__, __LINE__);
        return 0;
    }

    IRyCRT* m_crt;
    CRyString m_name;
    CRyString m_vendor;
};
