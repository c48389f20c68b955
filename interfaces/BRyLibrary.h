#pragma once

#include "CRyAutoVector.h"

class BRyLibraryExt;
class CRyString;
class CRyWorld;
class BRyContext;
class BRyContextObserver;
class BRyNotifyReason;
class BRyResource;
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

// The library interface, handed to the host by initializeQvet and to
// extension modules by their entry point. Objects are addressed by (world
// id, object id), contexts by (world id, parent id, context id). file and
// line name the caller's source position, recorded with the object. Results:
// 0 success and 1 failure unless said otherwise; finds and creates answer
// the object or null. The declaration order is the slot order.
class BRyLibrary {
public:
    virtual ~BRyLibrary() {}                                                                        // slot 0
    virtual int cleanUp() = 0;                                                                      // slot 1
    virtual CRyWorld* createWorld(int* id, const char* file, int line) = 0;                         // slot 2
    virtual CRyWorld* findWorld(int worldId) = 0;                                                   // slot 3
    virtual int deleteWorld(int worldId) = 0;                                                       // slot 4

    virtual BRyLayer* createLayer(int type, int worldId, int* id, const char* file, int line) = 0;  // slot 5
    virtual BRyIndex* createIndex(int type, int worldId, int* id) = 0;                              // slot 6
    virtual BRyIndexContext* createIndexContext(int worldId, int indexId, int* id) = 0;             // slot 7
    virtual BRyRenderer* createRenderer(int type, int worldId, int* id) = 0;                        // slot 8
    virtual BRyRendererContext* createRendererContext(int worldId, int rendererId, int* id) = 0;    // slot 9
    virtual BRyScene* createScene(int type, int worldId, int* id, const char* file, int line) = 0;  // slot 10
    virtual BRySceneContext* createSceneContext(int worldId, int sceneId, int* id, const char* file, int line) = 0; // slot 11
    virtual BRyInteractor* createInteractor(int type, int worldId, int* id, const char* file, int line) = 0; // slot 12
    virtual BRyRenderingDevice* createRenderingDevice(int type, int worldId, int* id, const char* file, int line) = 0; // slot 13
    virtual BRyRenderingDeviceContext* createRenderingDeviceContext(int worldId, int deviceId, int* id, const char* file, int line) = 0; // slot 14
    virtual BRyView* createView(int type, int worldId, int* id, const char* file, int line) = 0;    // slot 15
    virtual BRyWindow* createWindow(int type, int worldId, int* id, const char* file, int line) = 0; // slot 16
    virtual BRyResourceManager* createResourceManager(int type, int worldId, int* id, const char* file, int line) = 0; // slot 17
    virtual int nextSerial() = 0;                                                                   // slot 18

    virtual int deleteLayer(int worldId, int id) = 0;                                               // slot 19
    virtual int deleteIndex(int worldId, int id) = 0;                                               // slot 20
    virtual int deleteIndexContext(int worldId, int parentId, int contextId) = 0;                   // slot 21
    virtual int deleteRenderer(int worldId, int id) = 0;                                            // slot 22
    virtual int deleteRendererContext(int worldId, int parentId, int contextId) = 0;                // slot 23
    virtual int deleteScene(int worldId, int id) = 0;                                               // slot 24
    virtual int deleteSceneContext(int worldId, int parentId, int contextId) = 0;                   // slot 25
    virtual int deleteInteractor(int worldId, int id) = 0;                                          // slot 26
    virtual int deleteRenderingDevice(int worldId, int id) = 0;                                     // slot 27
    virtual int deleteRenderingDeviceContext(int worldId, int parentId, int contextId) = 0;         // slot 28
    virtual int deleteView(int worldId, int id) = 0;                                                // slot 29
    virtual int deleteWindow(int worldId, int id) = 0;                                              // slot 30
    virtual int deleteResourceManager(int worldId, int id) = 0;                                     // slot 31
    virtual int reserved32() = 0;                                                                   // slot 32, answers 0

    virtual BRyLayer* findLayer(int worldId, int id) = 0;                                           // slot 33
    virtual BRyIndex* findIndex(int worldId, int id) = 0;                                           // slot 34
    virtual BRyRenderer* findRenderer(int worldId, int id) = 0;                                     // slot 35
    virtual BRyScene* findScene(int worldId, int id) = 0;                                           // slot 36
    virtual BRyInteractor* findInteractor(int worldId, int id) = 0;                                 // slot 37
    virtual BRyView* findView(int worldId, int id) = 0;                                             // slot 38
    virtual BRyWindow* findWindow(int worldId, int id) = 0;                                         // slot 39
    virtual BRyRenderingDevice* findRenderingDevice(int worldId, int id) = 0;                       // slot 40
    virtual BRyResourceManager* findResourceManager(int worldId, int id) = 0;                       // slot 41

    // The vectors are cleared and filled; false when the registry table is missing.
    virtual bool getSceneLayers(int sceneId, CRyAutoVector<int>& layers) = 0;                       // slot 42
    virtual bool getObservers(int worldId, int objectId, int contextId, CRyAutoVector<BRyContextObserver*>& observers) = 0; // slot 43
    // contextId 0 reaches every context of the object.
    virtual bool notifyObservers(int worldId, int objectId, int contextId, const BRyNotifyReason* reason) = 0; // slot 44
    virtual bool getContexts(int worldId, int objectId, CRyAutoVector<int>& contexts) = 0;          // slot 45
    virtual int addLayerToScene(int worldId, int sceneId, int layerId) = 0;                         // slot 46
    virtual int removeLayerFromScene(int worldId, int sceneId, int layerId) = 0;                    // slot 47
    virtual int findContext(int worldId, int parentId, int contextId, BRyContext** context) = 0;    // slot 48
    virtual int addObserver(int worldId, int objectId, int contextId, BRyContextObserver* observer) = 0; // slot 49
    virtual int removeObserver(int worldId, int objectId, int contextId, BRyContextObserver* observer) = 0; // slot 50
    virtual int removeObservers(int worldId, int objectId, int contextId) = 0;                      // slot 51
    virtual int notifyRedrawArea(int worldId, int layerId, const double min[3], const double max[3], const char* text) = 0; // slot 52
    virtual int notifyRedrawArea2D(int worldId, int layerId, const double point[3], const float low[2], const float high[2], const char* text) = 0; // slot 53
    virtual int notifyRedrawLayer(int worldId, int layerId, const char* text) = 0;                  // slot 54
    virtual int reserved55(int worldId, int value) = 0;                                             // slot 55, answers 1
    virtual int reserved56(int worldId, int value) = 0;                                             // slot 56, answers 1
    virtual BRyResource* findResource(int worldId, int handle) = 0;                                 // slot 57

    virtual int loadExtension(const char* moduleName) = 0;                                          // slot 58
    virtual int registerExtension(BRyLibraryExt* extension, CRyString* name, CRyString* vendor) = 0; // slot 59
    virtual int unregisterExtension(BRyLibraryExt* extension) = 0;                                  // slot 60
};
