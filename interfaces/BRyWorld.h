#pragma once

#include "BRyExtensionObject.h"
#include "CRyAutoVector.h"
#include "RyObjectKind.h"

class BRyContextObserver;
class BRyIndex;
class BRyIndexContext;
class BRyInteractor;
class BRyLayer;
class BRyNotifyReason;
class BRyRenderer;
class BRyRendererContext;
class BRyRenderingDevice;
class BRyRenderingDeviceContext;
class BRyResource;
class BRyResourceManager;
class BRyScene;
class BRySceneContext;
class BRyView;
class BRyWindow;

// A world as the objects in it see it: the library's operations without the
// world argument. Objects keep the ids of the objects they use and look them
// up here on every use, so a deleted object shows up as a failed lookup.
// Creates answer 0 when an object was made (its id goes to *id) and 2 when
// none was; everything else answers what the library answers. The
// declaration order is the slot order, after the destructor of the head.
class BRyWorld : public BRyExtensionObject {
public:
    virtual int createLayer(int type, int* id, const char* file, int line) = 0;                  // slot 1
    virtual int createIndex(int type, int* id) = 0;                                              // slot 2
    virtual int createIndexContext(int indexId, int* id) = 0;                                    // slot 3
    virtual int createRenderer(int type, int* id) = 0;                                           // slot 4
    virtual int createRendererContext(int rendererId, int* id) = 0;                              // slot 5
    virtual int createScene(int type, int* id, const char* file, int line) = 0;                  // slot 6
    virtual int createSceneContext(int sceneId, int* id, const char* file, int line) = 0;        // slot 7
    virtual int createInteractor(int type, int* id, const char* file, int line) = 0;             // slot 8
    virtual int createRenderingDevice(int type, int* id, const char* file, int line) = 0;        // slot 9
    virtual int createRenderingDeviceContext(int deviceId, int* id, const char* file, int line) = 0; // slot 10
    virtual int createView(int type, int* id, const char* file, int line) = 0;                   // slot 11
    virtual int createWindow(int type, int* id, const char* file, int line) = 0;                 // slot 12
    virtual int createResourceManager(int type, int* id, const char* file, int line) = 0;        // slot 13
    virtual int nextSerial() = 0;                                                                // slot 14

    virtual BRyLayer* findLayer(int id) = 0;                                                     // slot 15
    virtual BRyIndex* findIndex(int id) = 0;                                                     // slot 16
    // Contexts are found only with the kind of their parent.
    virtual BRyIndexContext* findIndexContext(int parentId, int contextId) = 0;                  // slot 17
    virtual BRyRenderer* findRenderer(int id) = 0;                                               // slot 18
    virtual BRyRendererContext* findRendererContext(int parentId, int contextId) = 0;            // slot 19
    virtual BRyScene* findScene(int id) = 0;                                                     // slot 20
    virtual BRySceneContext* findSceneContext(int parentId, int contextId) = 0;                  // slot 21
    virtual BRyInteractor* findInteractor(int id) = 0;                                           // slot 22
    virtual BRyRenderingDevice* findRenderingDevice(int id) = 0;                                 // slot 23
    virtual BRyRenderingDeviceContext* findRenderingDeviceContext(int parentId, int contextId) = 0; // slot 24
    virtual BRyView* findView(int id) = 0;                                                       // slot 25
    virtual BRyWindow* findWindow(int id) = 0;                                                   // slot 26
    virtual BRyResourceManager* findResourceManager(int id) = 0;                                 // slot 27

    virtual int deleteLayer(int id) = 0;                                                         // slot 28
    virtual int deleteIndex(int id) = 0;                                                         // slot 29
    virtual int deleteIndexContext(int parentId, int contextId) = 0;                             // slot 30
    virtual int deleteRenderer(int id) = 0;                                                      // slot 31
    virtual int deleteRendererContext(int parentId, int contextId) = 0;                          // slot 32
    virtual int deleteScene(int id) = 0;                                                         // slot 33
    virtual int deleteSceneContext(int parentId, int contextId) = 0;                             // slot 34
    virtual int deleteInteractor(int id) = 0;                                                    // slot 35
    virtual int deleteRenderingDevice(int id) = 0;                                               // slot 36
    virtual int deleteRenderingDeviceContext(int parentId, int contextId) = 0;                   // slot 37
    virtual int deleteView(int id) = 0;                                                          // slot 38
    virtual int deleteWindow(int id) = 0;                                                        // slot 39
    virtual int deleteResourceManager(int id) = 0;                                               // slot 40
    virtual int reserved41() = 0;                                                                // slot 41

    virtual bool getSceneLayers(int sceneId, CRyAutoVector<int>& layers) = 0;                    // slot 42
    virtual bool getObservers(int objectId, int contextId, CRyAutoVector<BRyContextObserver*>& observers) = 0; // slot 43
    virtual bool notifyObservers(int objectId, int contextId, const BRyNotifyReason* reason) = 0; // slot 44
    virtual bool getContexts(int objectId, CRyAutoVector<int>& contexts) = 0;                     // slot 45
    virtual int addObserver(int objectId, int contextId, BRyContextObserver* observer) = 0;      // slot 46
    virtual int removeObserver(int objectId, int contextId, BRyContextObserver* observer) = 0;   // slot 47
    virtual int removeObservers(int objectId, int contextId) = 0;                                // slot 48
    virtual int addLayerToScene(int sceneId, int layerId) = 0;                                   // slot 49
    virtual int removeLayerFromScene(int sceneId, int layerId) = 0;                              // slot 50
    virtual int notifyRedrawArea(int layerId, const double min[3], const double max[3], const char* text) = 0; // slot 51
    virtual int notifyRedrawArea2D(int layerId, const double point[3], const float low[2], const float high[2],
                                   const char* text) = 0;                                        // slot 52
    virtual int notifyRedrawLayer(int layerId, const char* text) = 0;                            // slot 53
    virtual int reserved54(int value) = 0;                                                       // slot 54
    virtual int reserved55(int value) = 0;                                                       // slot 55
    virtual BRyResource* findResource(int handle) = 0;                                           // slot 56

protected:
    // A world is its own world: its world id is its id.
    BRyWorld(IRyCRT* crt, int id) : BRyExtensionObject(crt, RY_KIND_WORLD, id, id)
    {
        debugNode()->composeName(crt, "World ", nullptr, id);
    }
};
