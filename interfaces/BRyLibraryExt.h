#pragma once

class CRyString;
class BRyLayer;
class BRyIndex;
class BRyIndexContext;
class BRyRenderer;
class BRyRendererContext;
class BRyScene;
class BRySceneContext;
class BRyInteractor;
class BRyRenderingDevice;
class BRyRenderingDeviceContext;
class BRyView;
class BRyWindow;
class BRyResourceManager;

// An extension: it names itself and makes and unmakes the objects and
// contexts of the subtypes it knows. A create answers null when this
// extension does not make the object, so that the library asks the next one;
// a delete answers 0 when the object was this extension's and is gone, 1
// otherwise. The declaration order is the slot order; the destructor comes
// last.
class BRyLibraryExt {
public:
    virtual CRyString* getName() = 0;                                                              // slot 0
    virtual CRyString* getVendor() = 0;                                                            // slot 1

    // Objects take (subtype, object id, world id); contexts (world id, parent id, context id).
    virtual BRyLayer* createLayer(int type, int id, int worldId) = 0;                              // slot 2
    virtual BRyIndex* createIndex(int type, int id, int worldId) = 0;                              // slot 3
    virtual BRyIndexContext* createIndexContext(int worldId, int parentId, int contextId) = 0;     // slot 4
    virtual BRyRenderer* createRenderer(int type, int id, int worldId) = 0;                        // slot 5
    virtual BRyRendererContext* createRendererContext(int worldId, int parentId, int contextId) = 0; // slot 6
    virtual BRyScene* createScene(int type, int id, int worldId) = 0;                              // slot 7
    virtual BRySceneContext* createSceneContext(int worldId, int parentId, int contextId) = 0;     // slot 8
    virtual BRyInteractor* createInteractor(int type, int id, int worldId) = 0;                    // slot 9
    virtual BRyRenderingDevice* createRenderingDevice(int type, int id, int worldId) = 0;          // slot 10
    virtual BRyRenderingDeviceContext* createRenderingDeviceContext(int worldId, int parentId, int contextId) = 0; // slot 11
    virtual BRyView* createView(int type, int id, int worldId) = 0;                                // slot 12
    virtual BRyWindow* createWindow(int type, int id, int worldId) = 0;                            // slot 13
    virtual BRyResourceManager* createResourceManager(int type, int id, int worldId) = 0;          // slot 14

    virtual int deleteLayer(BRyLayer* layer) = 0;                                                  // slot 15
    virtual int deleteIndex(BRyIndex* index) = 0;                                                  // slot 16
    virtual int deleteIndexContext(BRyIndexContext* context) = 0;                                  // slot 17
    virtual int deleteRenderer(BRyRenderer* renderer) = 0;                                         // slot 18
    virtual int deleteRendererContext(BRyRendererContext* context) = 0;                            // slot 19
    virtual int deleteScene(BRyScene* scene) = 0;                                                  // slot 20
    virtual int deleteSceneContext(BRySceneContext* context) = 0;                                  // slot 21
    virtual int deleteInteractor(BRyInteractor* interactor) = 0;                                   // slot 22
    virtual int deleteRenderingDevice(BRyRenderingDevice* device) = 0;                             // slot 23
    virtual int deleteRenderingDeviceContext(BRyRenderingDeviceContext* context) = 0;              // slot 24
    virtual int deleteView(BRyView* view) = 0;                                                     // slot 25
    virtual int deleteWindow(BRyWindow* window) = 0;                                               // slot 26
    virtual int deleteResourceManager(BRyResourceManager* manager) = 0;                            // slot 27

    virtual ~BRyLibraryExt() {}                                                                    // slot 28
};
