#pragma once

#include "BRyScene.h"

class CRyRenderingPolicyLayerContainer;
class CRyWorld;
class IRySceneInterfacePresentation;

// A scene of the standard extension (subtype 1). Its layers are the
// registry's membership rows; how they are drawn comes from the scene state
// of the context a window shows. Once per region and view the scene builds
// the render list from both and hands it to the rendering-device context.
// It keeps only ids and finds its world through the extension's runtime on
// every call.
class CRyScene : public BRyScene {
public:
    enum { SUBTYPE = 1 };
    // The scene hands the device at most this many lights.
    enum { MAXIMUM_LIGHTS = 16 };

    CRyScene(int id, int worldId);

    // Reaches the observers of every context of the scene; always 0.
    int notify(const BRyNotifyReason* reason) override;
    // 0 when the list was built whole and handed over; 1, without drawing,
    // on bad arguments, when the state has no presentation interface, the
    // world does not know the scene's layers, the host refused room for part
    // of the list, or the device context or its window interface is missing.
    int render(int deviceId, int deviceContextId, BRySceneState* state, int planeCount,
               const CRyVector4d* planes) override;

private:
    // Each fills its part of the list; false when the step failed.
    bool collectLayers(CRyWorld* world, BRySceneState* state, CRyRenderingPolicyLayerContainer& list);
    bool collectLights(BRySceneState* state, CRyRenderingPolicyLayerContainer& list);
    bool collectClippingPlanes(BRySceneState* state, CRyRenderingPolicyLayerContainer& list);

    static IRySceneInterfacePresentation* presentation(BRySceneState* state);
};
