#pragma once

#include "core/CRyLibraryExtFactoryOf.h"
#include "core/CRyLibraryExtNamed.h"

// The standard scene extension "Molvane". It makes every object kind and
// context of the standard scene: layers, octree indexes, presentation
// renderers, scenes, interactors, the picking device, views, windows and the
// external resource manager.
class CRyLibraryExtMolvane : public CRyLibraryExtNamed {
public:
    explicit CRyLibraryExtMolvane(IRyCRT* crt);

    BRyLayer* createLayer(int type, int id, int worldId) override;
    BRyIndex* createIndex(int type, int id, int worldId) override;
    BRyIndexContext* createIndexContext(int worldId, int parentId, int contextId) override;
    BRyRenderer* createRenderer(int type, int id, int worldId) override;
    BRyRendererContext* createRendererContext(int worldId, int parentId, int contextId) override;
    BRyScene* createScene(int type, int id, int worldId) override;
    BRySceneContext* createSceneContext(int worldId, int parentId, int contextId) override;
    BRyInteractor* createInteractor(int type, int id, int worldId) override;
    BRyRenderingDevice* createRenderingDevice(int type, int id, int worldId) override;
    BRyRenderingDeviceContext* createRenderingDeviceContext(int worldId, int parentId, int contextId) override;
    BRyView* createView(int type, int id, int worldId) override;
    BRyWindow* createWindow(int type, int id, int worldId) override;
    BRyResourceManager* createResourceManager(int type, int id, int worldId) override;

    int deleteLayer(BRyLayer* layer) override;
    int deleteIndex(BRyIndex* index) override;
    int deleteIndexContext(BRyIndexContext* context) override;
    int deleteRenderer(BRyRenderer* renderer) override;
    int deleteRendererContext(BRyRendererContext* context) override;
    int deleteScene(BRyScene* scene) override;
    int deleteSceneContext(BRySceneContext* context) override;
    int deleteInteractor(BRyInteractor* interactor) override;
    int deleteRenderingDevice(BRyRenderingDevice* device) override;
    int deleteRenderingDeviceContext(BRyRenderingDeviceContext* context) override;
    int deleteView(BRyView* view) override;
    int deleteWindow(BRyWindow* window) override;
    int deleteResourceManager(BRyResourceManager* manager) override;

    ~CRyLibraryExtMolvane() override;
};

class CRyLibraryExtFactoryMolvane : public CRyLibraryExtFactoryOf<CRyLibraryExtMolvane> {
public:
    ~CRyLibraryExtFactoryMolvane() override;
    BRyLibraryExt* createExtension() override;
    void destroyExtension(BRyLibraryExt* extension) override;
};

// The process-wide factory, built on the first call.
CRyLibraryExtFactoryMolvane* getLibraryExtFactoryMolvane();

// The runtime this extension reaches the host through; null before
// setRuntime.
CRyRuntime* molvaneRuntime();
