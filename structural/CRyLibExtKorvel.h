#pragma once

#include "BRyLibraryExt.h"
#include "BRyLibraryExtFactory.h"
#include "CRyString.h"

class CRyRuntime;
class IRyRendererInterfacePresentation;

// The structural-object extension "Korvel". It makes layers of the
// structural types only (structural objects, reinforcing bars, bolts).
class CRyLibraryExtKorvel : public BRyLibraryExt {
public:
    explicit CRyLibraryExtKorvel(IRyCRT* crt);

    // False when the host refused one of the two strings.
    bool isValid() const;

    CRyString* getName() override;
    CRyString* getVendor() override;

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

    ~CRyLibraryExtKorvel() override;

private:
    CRyString m_name;
    CRyString m_vendor;
};

class CRyLibraryExtFactoryKorvel : public BRyLibraryExtFactory {
public:
    ~CRyLibraryExtFactoryKorvel() override;
    void setRuntime(CRyRuntime* runtime) override;
    BRyLibraryExt* createExtension() override;
    void destroyExtension(BRyLibraryExt* extension) override;
};

// The process-wide factory, built on the first call.
CRyLibraryExtFactoryKorvel* getLibraryExtFactoryKorvel();

// The runtime this extension reaches the host through; null before
// setRuntime.
CRyRuntime* korvelRuntime();

// The presentation interface of a renderer of a world, through which the
// structural layers reach their materials and states; null when the world,
// the renderer or its interface is missing (the lookups report that), and
// after an error report when the renderer hands out another interface.
IRyRendererInterfacePresentation* findPresentationInterface(int worldId, int rendererId);
