#pragma once

#include "BRyScene.h"
#include "BRySceneContext.h"
#include "BRySceneState.h"
#include "CRyAutoVector.h"
#include "CRyVector4d.h"
#include "IRySceneInterfacePresentation.h"
#include "core/CRyWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace qvettest {

// The standard extension's scene subtype.
inline constexpr int kStandardScene = 1;

// A scene context of a world as a host reaches it: its state and the
// state's presentation interface; null members when the world lacks the
// context.
struct SceneAccess {
    BRyScene* scene = nullptr;
    BRySceneContext* context = nullptr;
    BRySceneState* state = nullptr;
    IRySceneInterfacePresentation* presentation = nullptr;

    SceneAccess(IRyCRT* crt, CRyWorld* world, int sceneId, int contextId)
    {
        scene = world->findScene(sceneId);
        context = world->findSceneContext(sceneId, contextId);
        state = context != nullptr ? context->getState() : nullptr;
        presentation = state != nullptr
                           ? IRySceneInterfacePresentation::cast(
                                 crt, state->getInterface(IRySceneInterfacePresentation::INTERFACE_ID))
                           : nullptr;
    }

    bool complete() const { return scene != nullptr && presentation != nullptr; }

    // The scene's render into a device context with the given side planes.
    int render(int deviceId, int deviceContextId, const std::vector<CRyVector4d>& planes) const
    {
        return scene->render(deviceId, deviceContextId, state, static_cast<int>(planes.size()), planes.data());
    }

    // Replaces the state's dynamic clipping planes.
    int setClippingPlanes(IRyCRT* crt, const std::vector<CRyVector4d>& planes) const
    {
        CRyAutoVector<CRyVector4d> vector(crt);
        for (const CRyVector4d& plane : planes) {
            vector.add(plane, __FILE__, __LINE__);
        }
        return presentation->setDynamicClippingPlanes(vector);
    }
};

} // namespace qvettest
