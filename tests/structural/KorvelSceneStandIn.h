/*
 * Gives tests a library extension with inert scenes and contexts, and an observer that stores what
 * it is told. A scene has to be created before its context: createScene records the id, and
 * createSceneContext looks up the parent id in that record. Deleting the scene drops the id again.
 * The recorder is independent of the extension and turns each notice into a plain value that a
 * test can read after the call has returned.
 */
#pragma once

#include "BRyContextObserver.h"
#include "BRyLibraryExt.h"
#include "BRyScene.h"
#include "BRySceneContext.h"
#include "CRyString.h"
#include "IRyNotifyReasonInvalidateArea.h"
#include "IRyNotifyReasonInvalidateLayer.h"
#include "IRyNotifyReasonInvalidateVolume.h"
#include "RyPlacement.h"

#include <set>
#include <string>
#include <vector>

// Scenes and scene contexts of one subtype of its own, so that the notices
// the structural layers send reach an observer through the library as they
// reach a window. Every other request goes on to the other extensions.
class KorvelSceneStandIn : public BRyLibraryExt {
public:
    // createScene accepts this type and no other, and Scene hands the same value to its base, so
    // the two have to change together.
    enum { SCENE_SUBTYPE = 4711 };

    explicit KorvelSceneStandIn(IRyCRT* crt)
        : m_crt(crt), m_name(crt, "KorvelSceneStandIn", __FILE__, __LINE__), m_vendor(crt, "Tests", __FILE__, __LINE__)
    {
    }

    CRyString* getName() override { return &m_name; }
    CRyString* getVendor() override { return &m_vendor; }

    // Returns null for a foreign type without recording the id. For its own type the id goes into
    // m_scenes, which is what later lets createSceneContext accept it as a parent.
    BRyScene* createScene(int type, int id, int worldId) override
    {
        if (type != SCENE_SUBTYPE) {
            return nullptr;
        }
        m_scenes.insert(id);
        return ryPlacementNew<Scene>(m_crt, 0, __FILE__, __LINE__, m_crt, id, worldId);
    }
    // The request carries no subtype, so ownership is decided by the parent: an id that
    // createScene never recorded, or that deleteScene has erased, yields null.
    BRySceneContext* createSceneContext(int worldId, int parentId, int contextId) override
    {
        if (m_scenes.count(parentId) == 0) {
            return nullptr;
        }
        return ryPlacementNew<SceneContext>(m_crt, 0, __FILE__, __LINE__, m_crt, contextId, parentId, worldId);
    }
    // The id is read and erased first, because the scene can no longer be asked for it once it has
    // been destroyed.
    int deleteScene(BRyScene* scene) override
    {
        m_scenes.erase(scene->id());
        ryPlacementDelete(m_crt, scene, 0, __FILE__, __LINE__);
        return 0;
    }
    int deleteSceneContext(BRySceneContext* context) override
    {
        ryPlacementDelete(m_crt, context, 0, __FILE__, __LINE__);
        return 0;
    }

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

    // These kinds are never created here, so there is nothing to free: the pointer is left
    // untouched and the result is 1, where the two deletions that do work return 0.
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
        int attachObserver(BRyContextObserver*) override { return 0; }
        int detachObserver(BRyContextObserver*) override { return 0; }
        // There is no state behind this context, so code under test that asks for one has to cope
        // with null.
        BRySceneState* getState() override { return nullptr; }
    };

    // Used to place every object and to release it again, so both must go through the same
    // pointer. It is kept but not owned.
    IRyCRT* m_crt;
    CRyString m_name;
    CRyString m_vendor;
    // Ids of the scenes created and not yet deleted. Being a set, it holds a repeated id once, and
    // a single erase removes it.
    std::set<int> m_scenes;
};

// Keeps a copy of every area and layer notice, since a notice lives only
// for its call.
class KorvelNoticeRecorder : public BRyContextObserver {
public:
    // Fields that a notice does not supply keep their zero defaults: a layer notice leaves min and
    // max at 0.
    struct Notice {
        int type = 0;
        int layerId = 0;
        double min[3] = {};
        double max[3] = {};
        std::string text;
    };

    explicit KorvelNoticeRecorder(IRyCRT* crt) : m_crt(crt) {}

    // The type is tested before the matching cast, and text goes into a std::string so that it
    // outlasts the reason. A notice of any other type is still appended, with only its type filled
    // in.
    int onNotify(int, int, const BRyNotifyReason* reason) override
    {
        Notice notice;
        notice.type = reason->type();
        if (reason->type() == RY_NOTIFY_INVALIDATE_VOLUME) {
            const IRyNotifyReasonInvalidateVolume* volume = IRyNotifyReasonInvalidateVolume::cast(m_crt, reason);
            volume->get(&notice.layerId, notice.min, notice.max);
            notice.text = volume->text();
        } else if (reason->type() == RY_NOTIFY_INVALIDATE_LAYER) {
            const IRyNotifyReasonInvalidateLayer* layer = IRyNotifyReasonInvalidateLayer::cast(m_crt, reason);
            layer->get(&notice.layerId);
            notice.text = layer->text();
        }
        notices.push_back(notice);
        return 0;
    }

    // In order of arrival. Nothing here empties it, so a test interested only in later notices has
    // to clear it first.
    std::vector<Notice> notices;

private:
    IRyCRT* m_crt;
};
