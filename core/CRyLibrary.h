#pragma once

#include "BRyLibrary.h"
#include "IRyResourceManagerAPI.h"
#include "core/CRyRegistry.h"

class BRyExtensionObject;
class CRyDebugNode;

#include <cstdint>

// The library object: one per process, built on the first initialisation
// and never freed by the library. It creates, finds and deletes objects and
// contexts through the registered extensions, keeps the registry and the id
// and serial counters, and loads extension modules.
class CRyLibrary : public BRyLibrary, public IRyResourceManagerAPI::IRyManagerInterface {
public:
    static CRyLibrary& instance();

    ~CRyLibrary() override;

    // Both counters back to 1 and the registry tables built, for a new
    // initialisation.
    void start();
    // The registry tables released, at shut-down.
    void stop();

    CRyRegistry& registry() { return m_registry; }

    int cleanUp() override;
    CRyWorld* createWorld(int* id, const char* file, int line) override;
    CRyWorld* findWorld(int worldId) override;
    int deleteWorld(int worldId) override;

    BRyLayer* createLayer(int type, int worldId, int* id, const char* file, int line) override;
    BRyIndex* createIndex(int type, int worldId, int* id) override;
    BRyIndexContext* createIndexContext(int worldId, int indexId, int* id) override;
    BRyRenderer* createRenderer(int type, int worldId, int* id) override;
    BRyRendererContext* createRendererContext(int worldId, int rendererId, int* id) override;
    BRyScene* createScene(int type, int worldId, int* id, const char* file, int line) override;
    BRySceneContext* createSceneContext(int worldId, int sceneId, int* id, const char* file, int line) override;
    BRyInteractor* createInteractor(int type, int worldId, int* id, const char* file, int line) override;
    BRyRenderingDevice* createRenderingDevice(int type, int worldId, int* id, const char* file, int line) override;
    BRyRenderingDeviceContext* createRenderingDeviceContext(int worldId, int deviceId, int* id, const char* file, int line) override;
    BRyView* createView(int type, int worldId, int* id, const char* file, int line) override;
    BRyWindow* createWindow(int type, int worldId, int* id, const char* file, int line) override;
    BRyResourceManager* createResourceManager(int type, int worldId, int* id, const char* file, int line) override;
    int nextSerial() override;

    int deleteLayer(int worldId, int id) override;
    int deleteIndex(int worldId, int id) override;
    int deleteIndexContext(int worldId, int parentId, int contextId) override;
    int deleteRenderer(int worldId, int id) override;
    int deleteRendererContext(int worldId, int parentId, int contextId) override;
    int deleteScene(int worldId, int id) override;
    int deleteSceneContext(int worldId, int parentId, int contextId) override;
    int deleteInteractor(int worldId, int id) override;
    int deleteRenderingDevice(int worldId, int id) override;
    int deleteRenderingDeviceContext(int worldId, int parentId, int contextId) override;
    int deleteView(int worldId, int id) override;
    int deleteWindow(int worldId, int id) override;
    int deleteResourceManager(int worldId, int id) override;
    int reserved32() override;

    BRyLayer* findLayer(int worldId, int id) override;
    BRyIndex* findIndex(int worldId, int id) override;
    BRyRenderer* findRenderer(int worldId, int id) override;
    BRyScene* findScene(int worldId, int id) override;
    BRyInteractor* findInteractor(int worldId, int id) override;
    BRyView* findView(int worldId, int id) override;
    BRyWindow* findWindow(int worldId, int id) override;
    BRyRenderingDevice* findRenderingDevice(int worldId, int id) override;
    BRyResourceManager* findResourceManager(int worldId, int id) override;

    bool getSceneLayers(int sceneId, CRyAutoVector<int>& layers) override;
    bool getObservers(int worldId, int objectId, int contextId, CRyAutoVector<BRyContextObserver*>& observers) override;
    bool notifyObservers(int worldId, int objectId, int contextId, const BRyNotifyReason* reason) override;
    bool getContexts(int worldId, int objectId, CRyAutoVector<int>& contexts) override;
    int addLayerToScene(int worldId, int sceneId, int layerId) override;
    int removeLayerFromScene(int worldId, int sceneId, int layerId) override;
    int findContext(int worldId, int parentId, int contextId, BRyContext** context) override;
    int addObserver(int worldId, int objectId, int contextId, BRyContextObserver* observer) override;
    int removeObserver(int worldId, int objectId, int contextId, BRyContextObserver* observer) override;
    int removeObservers(int worldId, int objectId, int contextId) override;
    int notifyRedrawArea(int worldId, int layerId, const double min[3], const double max[3], const char* text) override;
    int notifyRedrawArea2D(int worldId, int layerId, const double point[3], const float low[2], const float high[2], const char* text) override;
    int notifyRedrawLayer(int worldId, int layerId, const char* text) override;
    int reserved55(int worldId, int value) override;
    int reserved56(int worldId, int value) override;
    BRyResource* findResource(int worldId, int handle) override;

    int loadExtension(const char* moduleName) override;
    int registerExtension(BRyLibraryExt* extension, CRyString* name, CRyString* vendor) override;
    int unregisterExtension(BRyLibraryExt* extension) override;

    // IRyResourceManagerAPI::IRyManagerInterface
    int registerResource(int worldId, int managerId) override;
    int reservedManagerSlot2(int first, int second, int third) override;

private:
    CRyLibrary();

    // The kind-independent halves of the object and context operations;
    // the slots above pick the kind and the extension's operation.
    template <class T>
    T* createObject(int kind, int type, int worldId, int* id, const char* file, int line,
                    T* (BRyLibraryExt::*create)(int, int, int), int (BRyLibraryExt::*remove)(T*));
    template <class T>
    T* createContext(int parentKind, int worldId, int parentId, int* id, const char* file, int line,
                     T* (BRyLibraryExt::*create)(int, int, int), int (BRyLibraryExt::*remove)(T*));
    template <class T>
    T* findObject(int kind, int worldId, int id);
    template <class T>
    int deleteObject(int kind, int worldId, int id, int (BRyLibraryExt::*remove)(T*));
    template <class T>
    int deleteContext(int parentKind, int worldId, int parentId, int contextId, int (BRyLibraryExt::*remove)(T*));

    int takeId();
    // Hangs or unhangs an object's node under its world's node; nothing when
    // the world is gone.
    void attachToWorld(int worldId, BRyExtensionObject* object);
    void detachFromWorld(int worldId, BRyExtensionObject* object);
    // The node of a context's parent, found through the parent's kind.
    CRyDebugNode* parentNode(int parentKind, int worldId, int parentId);
    // A resource manager must hand out its library interface; one that does
    // not is not kept.
    bool acceptResourceManager(BRyResourceManager* manager);
    // The scene's layers hear of the scene's new context.
    void announceSceneContext(int worldId, int sceneId, int contextId);
    // Checks the parent of a context and removes the context's row; null
    // when any check fails (the failure is printed).
    BRyContext* takeContext(int parentKind, int worldId, const CRyRegistry::ObjectRow& parent, int contextId);
    // Deletes the objects of one kind that are still registered.
    void cleanUpKind(int kind);
    void lateDelete(const CRyRegistry::ObjectRow& row);
    void destroyWorld(CRyWorld* world);

    CRyLibrary(const CRyLibrary&) = delete;
    CRyLibrary& operator=(const CRyLibrary&) = delete;

    CRyRegistry m_registry;
    std::int32_t m_nextId;
    std::int32_t m_nextSerial;
};
