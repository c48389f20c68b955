/*
 * Declares the world as a thin implementation of the BRyWorld interface whose only own data is a
 * pointer to the library. Callers create an object, receive its id through newId and use that id
 * for later finds, context calls and deletes. Contexts are addressed by two ids, the parent
 * object's and their own, and the world's id is supplied by the implementation.
 */
#pragma once

#include "BRyWorld.h"

// Pointers to these two classes are enough here; the source file includes the full definitions,
// which it needs for the kind() call and the library calls.
class BRyContext;
class CRyLibrary;

// The world object: every call goes to the library with this world's id in
// front. The world adds two things of its own: creates answer 0 or 2 rather
// than the object, and the context finds check the kind of what they find.
class CRyWorld : public BRyWorld {
public:
    // The library has to outlive the world, since nearly every method goes through this pointer.
    CRyWorld(IRyCRT* crt, int id, CRyLibrary* library);
    ~CRyWorld() override;

    // Calls made directly on this pointer bypass the world, so the caller must supply the world id
    // itself.
    CRyLibrary* library() const { return m_library; }
    // Answers 0 when the library returned an object and 2 when it returned null; the new id comes
    // back through newId. The other creates answer the same way.
    int createLayer(int type, int* newId, const char* file, int line) override;
    int createIndex(int type, int* newId) override;
    int createIndexContext(int indexId, int* newId) override;
    int createRenderer(int type, int* newId) override;
    int createRendererContext(int rendererId, int* newId) override;
    int createScene(int type, int* newId, const char* file, int line) override;
    int createSceneContext(int sceneId, int* newId, const char* file, int line) override;
    int createInteractor(int type, int* newId, const char* file, int line) override;
    int createRenderingDevice(int type, int* newId, const char* file, int line) override;
    int createRenderingDeviceContext(int deviceId, int* newId, const char* file, int line) override;
    int createView(int type, int* newId, const char* file, int line) override;
    int createWindow(int type, int* newId, const char* file, int line) override;
    int createResourceManager(int type, int* newId, const char* file, int line) override;
    int nextSerial() override;

    BRyLayer* findLayer(int id) override;
    BRyIndex* findIndex(int id) override;
    // Null also when the two ids name a context of another kind, as for the other three context
    // finds.
    BRyIndexContext* findIndexContext(int parentId, int contextId) override;
    BRyRenderer* findRenderer(int id) override;
    BRyRendererContext* findRendererContext(int parentId, int contextId) override;
    BRyScene* findScene(int id) override;
    BRySceneContext* findSceneContext(int parentId, int contextId) override;
    BRyInteractor* findInteractor(int id) override;
    BRyRenderingDevice* findRenderingDevice(int id) override;
    BRyRenderingDeviceContext* findRenderingDeviceContext(int parentId, int contextId) override;
    BRyView* findView(int id) override;
    BRyWindow* findWindow(int id) override;
    BRyResourceManager* findResourceManager(int id) override;

    // The deletes return the library's code unchanged.
    int deleteLayer(int id) override;
    int deleteIndex(int id) override;
    int deleteIndexContext(int parentId, int contextId) override;
    int deleteRenderer(int id) override;
    int deleteRendererContext(int parentId, int contextId) override;
    int deleteScene(int id) override;
    int deleteSceneContext(int parentId, int contextId) override;
    int deleteInteractor(int id) override;
    int deleteRenderingDevice(int id) override;
    int deleteRenderingDeviceContext(int parentId, int contextId) override;
    int deleteView(int id) override;
    int deleteWindow(int id) override;
    int deleteResourceManager(int id) override;
    int reserved41() override;

    // The one query here that passes no world id on, because scene membership is stored by scene
    // and layer id only.
    bool getSceneLayers(int sceneId, CRyAutoVector<int>& layers) override;
    bool getObservers(int objectId, int contextId, CRyAutoVector<BRyContextObserver*>& observers) override;
    bool notifyObservers(int objectId, int contextId, const BRyNotifyReason* reason) override;
    bool getContexts(int objectId, CRyAutoVector<int>& contexts) override;
    int addObserver(int objectId, int contextId, BRyContextObserver* observer) override;
    int removeObserver(int objectId, int contextId, BRyContextObserver* observer) override;
    int removeObservers(int objectId, int contextId) override;
    int addLayerToScene(int sceneId, int layerId) override;
    int removeLayerFromScene(int sceneId, int layerId) override;
    int notifyRedrawArea(int layerId, const double min[3], const double max[3], const char* text) override;
    int notifyRedrawArea2D(int layerId, const double point[3], const float low[2], const float high[2],
                           const char* text) override;
    int notifyRedrawLayer(int layerId, const char* text) override;
    int reserved54(int value) override;
    int reserved55(int value) override;
    BRyResource* findResource(int handle) override;

private:
    // The context (parent, context) of this world when its kind is kind.
    BRyContext* findContextOfKind(int parentId, int contextId, int kind);

    // Not owned: the destructor leaves the library alone.
    CRyLibrary* m_library;
};
