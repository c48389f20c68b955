#pragma once

#include "BRyExtensionObject.h"
#include "RyObjectKind.h"

#include <cstdint>

class IRyWindowInterface;

// The base of windows: a scene context shown through a view, drawn by a
// rendering-device context and navigated by an interactor.
class BRyWindow : public BRyExtensionObject {
public:
    virtual IRyWindowInterface* getInterface(int interfaceType) = 0;            // slot 1
    virtual int setScene(int sceneId) = 0;                                      // slot 2
    virtual int getScene(int* sceneId) = 0;                                     // slot 3
    virtual int setSceneContext(int sceneContextId) = 0;                        // slot 4
    virtual int getSceneContext(int* sceneContextId) = 0;                       // slot 5
    virtual int setInteractor(int interactorId) = 0;                            // slot 6
    virtual int getInteractor(int* interactorId) = 0;                           // slot 7
    // 0 detaches.
    virtual int setView(int viewId) = 0;                                        // slot 8
    virtual int getView(int* viewId) = 0;                                       // slot 9
    // (0, 0) detaches.
    virtual int setRenderingDeviceContext(int deviceId, int deviceContextId) = 0; // slot 10
    virtual int getRenderingDeviceContext(int* deviceId, int* deviceContextId) = 0; // slot 11

    int subtype() const { return m_subtype; }

protected:
    BRyWindow(IRyCRT* crt, int subtype, int id, int worldId)
        : BRyExtensionObject(crt, RY_KIND_WINDOW, id, worldId), m_subtype(subtype)
    {
        debugNode()->composeName(crt, "Window ", nullptr, id);
    }

private:
    std::int32_t m_subtype;
};
