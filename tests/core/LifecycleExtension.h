/*
 * Stands in for a real extension in the lifecycle tests, making test objects on request and
 * keeping a record the tests compare with the library's registry. The create overrides lead to
 * make or makeContext and the delete overrides to unmake, and these three share the call log, the
 * live count and the refusal switches. Objects are built and freed through the same host services.
 * The library hands objects back here for deletion, so the extension has to stay alive until
 * shut-down has finished.
 */
#pragma once

#include "BRyLibraryExt.h"
#include "CRyString.h"
#include "RyPlacement.h"
#include "tests/core/TestObjects.h"

#include <string>
#include <vector>

// A test extension that makes objects and contexts of every kind. It serves
// the subtypes in `served` (any subtype when empty) and refuses the rest;
// every object comes from the host allocator, as an extension's must, so
// refused allocations reach the library. It records each create and delete
// it is asked for, and can be told to refuse deletes.
class LifecycleExtension : public BRyLibraryExt {
public:
    // The host services are borrowed, and the name and vendor strings are built on them too. The
    // extension must therefore be destroyed before its host, and before a test checks that the
    // host holds no live blocks.
    LifecycleExtension(IRyCRT* crt, const char* name)
        : m_crt(crt), m_name(crt, name, __FILE__, __LINE__), m_vendor(crt, "Tests", __FILE__, __LINE__)
    {
    }

    CRyString* getName() override { return &m_name; }
    CRyString* getVendor() override { return &m_vendor; }

    BRyLayer* createLayer(int type, int id, int worldId) override { return make<TestLayer>("layer", type, id, worldId); }
    BRyIndex* createIndex(int type, int id, int worldId) override { return make<TestIndex>("index", type, id, worldId); }
    BRyRenderer* createRenderer(int type, int id, int worldId) override
    {
        return make<TestRenderer>("renderer", type, id, worldId);
    }
    BRyScene* createScene(int type, int id, int worldId) override { return make<TestScene>("scene", type, id, worldId); }
    BRyInteractor* createInteractor(int type, int id, int worldId) override
    {
        return make<TestInteractor>("interactor", type, id, worldId);
    }
    BRyRenderingDevice* createRenderingDevice(int type, int id, int worldId) override
    {
        return make<TestRenderingDevice>("renderingdevice", type, id, worldId);
    }
    BRyView* createView(int type, int id, int worldId) override { return make<TestView>("view", type, id, worldId); }
    BRyWindow* createWindow(int type, int id, int worldId) override
    {
        return make<TestWindow>("window", type, id, worldId);
    }
    BRyResourceManager* createResourceManager(int type, int id, int worldId) override
    {
        TestResourceManager* manager = make<TestResourceManager>("resourcemanager", type, id, worldId);
        if (manager != nullptr) {
            // The switch is copied into the manager at creation, so changing it later affects only
            // managers made afterwards.
            manager->answersForeignInterface = managersAnswerForeignInterface;
            // Set only on success, so after a refused create it still names the previous manager.
            lastManager = manager;
        }
        return manager;
    }

    // Context creates carry no subtype, so served does not apply to them. Only refusesContexts or
    // a failed allocation makes them answer null.
    BRyIndexContext* createIndexContext(int worldId, int parentId, int contextId) override
    {
        return makeContext<TestIndexContext>("indexcontext", worldId, parentId, contextId);
    }
    BRyRendererContext* createRendererContext(int worldId, int parentId, int contextId) override
    {
        return makeContext<TestRendererContext>("renderercontext", worldId, parentId, contextId);
    }
    BRySceneContext* createSceneContext(int worldId, int parentId, int contextId) override
    {
        return makeContext<TestSceneContext>("scenecontext", worldId, parentId, contextId);
    }
    BRyRenderingDeviceContext* createRenderingDeviceContext(int worldId, int parentId, int contextId) override
    {
        return makeContext<TestRenderingDeviceContext>("renderingdevicecontext", worldId, parentId, contextId);
    }

    // The deletes pass the interface type, such as BRyLayer, to unmake, while the creates name the
    // concrete test class.
    int deleteLayer(BRyLayer* object) override { return unmake("layer", object); }
    int deleteIndex(BRyIndex* object) override { return unmake("index", object); }
    int deleteIndexContext(BRyIndexContext* object) override { return unmake("indexcontext", object); }
    int deleteRenderer(BRyRenderer* object) override { return unmake("renderer", object); }
    int deleteRendererContext(BRyRendererContext* object) override { return unmake("renderercontext", object); }
    int deleteScene(BRyScene* object) override { return unmake("scene", object); }
    int deleteSceneContext(BRySceneContext* object) override { return unmake("scenecontext", object); }
    int deleteInteractor(BRyInteractor* object) override { return unmake("interactor", object); }
    int deleteRenderingDevice(BRyRenderingDevice* object) override { return unmake("renderingdevice", object); }
    int deleteRenderingDeviceContext(BRyRenderingDeviceContext* object) override
    {
        return unmake("renderingdevicecontext", object);
    }
    int deleteView(BRyView* object) override { return unmake("view", object); }
    int deleteWindow(BRyWindow* object) override { return unmake("window", object); }
    int deleteResourceManager(BRyResourceManager* object) override { return unmake("resourcemanager", object); }

    // Destroys and frees an object whose delete this extension refused.
    template <class T>
    void release(T* object)
    {
        // Works even while refusesDeletes is set. It neither logs the call nor lowers live, so a
        // test that uses it must allow for that when it reads live.
        ryPlacementDelete(m_crt, object, 0, __FILE__, __LINE__);
    }

    // Subtypes this extension makes; empty: all.
    std::vector<int> served;
    // While set, a delete is logged and answered with 1, and the object stays allocated and
    // counted in live.
    bool refusesDeletes = false;
    // Affects contexts only, so a test can make a parent object and then have its context refused.
    bool refusesContexts = false;
    bool managersAnswerForeignInterface = false;
    // Borrowed, and not reset when the manager is deleted, so use it only while that manager
    // exists.
    TestResourceManager* lastManager = nullptr;
    // Objects and contexts made and not yet deleted.
    int live = 0;
    // "create layer 5", "delete layer 5", in call order.
    std::vector<std::string> calls;

private:
    // With served holding 8 and 9, type 8 is made and type 1 refused. An empty list accepts any
    // type.
    bool serves(int type) const
    {
        if (served.empty())
            return true;
        for (int candidate : served)
            if (candidate == type)
                return true;
        return false;
    }

    // Common path of the object creates. Answers null both for a subtype not served and for a
    // refused allocation, so the caller cannot tell them apart, but only an object really made
    // raises live.
    template <class T>
    T* make(const char* kind, int type, int id, int worldId)
    {
        // Logged before the subtype check, so the log also shows requests that were refused.
        calls.push_back(std::string("create ") + kind + " " + std::to_string(id));
        if (!serves(type))
            return nullptr;
        T* object = ryPlacementNew<T>(m_crt, 0, __FILE__, __LINE__, m_crt, type, id, worldId);
        live += object != nullptr ? 1 : 0;
        return object;
    }

    // Contexts count in live like objects, but they have no row of their own in the registry. A
    // test comparing the two has to subtract them.
    template <class T>
    T* makeContext(const char* kind, int worldId, int parentId, int contextId)
    {
        calls.push_back(std::string("create ") + kind + " " + std::to_string(contextId));
        if (refusesContexts)
            return nullptr;
        // The order turns round here: the request brings world, parent, context, while the
        // constructor takes context, parent, world. All three are int, so the compiler would not
        // notice a mix-up.
        T* context = ryPlacementNew<T>(m_crt, 0, __FILE__, __LINE__, m_crt, contextId, parentId, worldId);
        live += context != nullptr ? 1 : 0;
        return context;
    }

    // Answers 0 when the object is gone and 1 when it was refused and still belongs to the caller.
    // The object must not be null, since its id is read for the log.
    template <class T>
    int unmake(const char* kind, T* object)
    {
        // The id has to be read before the object is destroyed below. Deleting layer 5 with three
        // live objects logs "delete layer 5" and leaves live at 2.
        calls.push_back(std::string("delete ") + kind + " " + std::to_string(object->id()));
        if (refusesDeletes)
            return 1;
        ryPlacementDelete(m_crt, object, 0, __FILE__, __LINE__);
        --live;
        return 0;
    }

    IRyCRT* m_crt;
    CRyString m_name;
    CRyString m_vendor;
};
