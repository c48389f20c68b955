/*
 * Turns a scene's layers and one scene state into a render list and passes it to the window
 * interface of a device context. The render method checks its arguments, then runs collectLayers,
 * collectLights and collectClippingPlanes on a list that lives on its stack. The first step that
 * fails ends the call before the device context is looked up, so a list cut short by a failure is
 * not drawn. Each step fetches the presentation interface from the state anew.
 */
#include "standard/scene/CRyScene.h"

#include "BRyLayer.h"
#include "BRyRenderingDeviceContext.h"
#include "BRySceneState.h"
#include "IRyRenderingInterfaceWindow.h"
#include "IRySceneInterfacePresentation.h"
#include "core/CRyModuleHost.h"
#include "core/CRyWorld.h"
#include "standard/CRyLibExtMolvane.h"
#include "standard/scene/CRyRenderingPolicyLayerContainer.h"
#include "standard/scene/RyPlaneList.h"

namespace {

using MolvaneHost = CRyModuleHost<molvaneRuntime>;

// Stays silent when the runtime has no host services. The line is passed in so that the report
// points at the failing check and not at this helper.
void reportError(int line)
{
    if (IRyCRT* crt = MolvaneHost::services()) {
        crt->error(__FILE__, line);
    }
}

// These must match the type numbers that getLightType answers.
const int POINT_LIGHT = 1;
const int DIRECTIONAL_LIGHT = 2;

} // namespace

CRyScene::CRyScene(int id, int worldId) : BRyScene(MolvaneHost::services(), SUBTYPE, id, worldId) {}

int CRyScene::notify(const BRyNotifyReason* reason)
{
    if (CRyWorld* world = MolvaneHost::findWorld(worldId())) {
        // Context id 0 addresses the observers of all the scene's contexts. When the world is
        // gone, nobody is told and the answer is still 0.
        world->notifyObservers(id(), 0, reason);
    }
    return 0;
}

int CRyScene::render(int deviceId, int deviceContextId, BRySceneState* state, int planeCount,
                     const CRyVector4d* planes)
{
    IRyCRT* crt = MolvaneHost::services();
    CRyWorld* world = MolvaneHost::findWorld(worldId());
    if (crt == nullptr || world == nullptr) {
        return 1;
    }
    // A null planes pointer is accepted only together with a count of 0.
    if (state == nullptr || planeCount < 0 || (planeCount > 0 && planes == nullptr)) {
        reportError(__LINE__);
        return 1;
    }
    // The planes are tested before anything is collected, so one bad plane refuses the whole call.
    for (int i = 0; i < planeCount; ++i) {
        if (!isFinitePlane(planes[i])) {
            reportError(__LINE__);
            return 1;
        }
    }

    // The list lives for this call only; the device copies what it keeps.
    CRyRenderingPolicyLayerContainer list(crt, MolvaneHost::pool());
    if (!collectLayers(world, state, list) || !collectLights(state, list) || !collectClippingPlanes(state, list)) {
        return 1;
    }
    BRyRenderingDeviceContext* context = world->findRenderingDeviceContext(deviceId, deviceContextId);
    IRyRenderingInterfaceWindow* window =
        context != nullptr
            ? IRyRenderingInterfaceWindow::cast(crt, context->getInterface(IRyRenderingInterfaceWindow::INTERFACE_ID))
            : nullptr;
    if (window == nullptr) {
        return 1;
    }
    // The caller's planes travel beside the list; those of the scene state are inside it.
    window->renderLayers(planeCount, planes, &list);
    return 0;
}

IRySceneInterfacePresentation* CRyScene::presentation(BRySceneState* state)
{
    return IRySceneInterfacePresentation::cast(
        MolvaneHost::services(), state->getInterface(IRySceneInterfacePresentation::INTERFACE_ID));
}

// Adds one entry for each visible pair of index and renderer in each layer. A layer with the pairs
// (0, 3) and (1, 4) whose index 1 is hidden gives one entry, for index 0 and renderer 3.
bool CRyScene::collectLayers(CRyWorld* world, BRySceneState* state, CRyRenderingPolicyLayerContainer& list)
{
    IRySceneInterfacePresentation* scene = presentation(state);
    if (scene == nullptr) {
        return false;
    }
    CRyAutoVector<int> layers(MolvaneHost::services());
    if (!world->getSceneLayers(id(), layers)) {
        return false;
    }
    const int layerCount = layers.size();
    for (int i = 0; i < layerCount; ++i) {
        const int layerId = *layers.at(i);
        BRyLayer* layer = world->findLayer(layerId);
        if (layer == nullptr) {
            // A membership row may name a layer the world does not find; it is logged and skipped
            // so that the other layers are still drawn.
            MolvaneHost::services()->printf("Layer %d attached to Scene %d but not found.\n", layerId, id());
            continue;
        }
        // Starts at 0, so a count that is not filled in yields no pairs.
        int pairs = 0;
        layer->getIndexCount(&pairs);
        for (int j = 0; j < pairs; ++j) {
            int indexId = 0;
            int rendererId = 0;
            if (layer->getIndex(j, &indexId, &rendererId) != 0) {
                continue;
            }
            // The getters fall back to the layer's index 0 and then to the
            // defaults, so their answers need no look.
            bool visible = true;
            scene->getLayerVisibility(layerId, indexId, &visible);
            if (!visible) {
                continue;
            }
            int presentationId = 0;
            int stateBlockId = 0;
            scene->getLayerPresentation(layerId, indexId, &presentationId);
            scene->getLayerStateblock(layerId, indexId, &stateBlockId);
            if (list.addLayer(layerId, indexId, rendererId, presentationId, stateBlockId) != 0) {
                return false;
            }
        }
    }
    return true;
}

bool CRyScene::collectLights(BRySceneState* state, CRyRenderingPolicyLayerContainer& list)
{
    IRySceneInterfacePresentation* scene = presentation(state);
    if (scene == nullptr) {
        return false;
    }
    std::uint32_t ambient = 0;
    scene->getAmbientLight(&ambient);
    list.setAmbientLight(&ambient);

    int ids[MAXIMUM_LIGHTS] = {};
    int count = 0;
    // The array size bounds what is drawn: with 20 lights in the state, 16 ids come back and the
    // rest are left out.
    if (scene->getLights(ids, MAXIMUM_LIGHTS, &count) != 0) {
        reportError(__LINE__);
        return false;
    }
    // The second test keeps the loop inside ids even if count came back larger than the array.
    for (int i = 0; i < count && i < MAXIMUM_LIGHTS; ++i) {
        int type = 0;
        std::uint32_t colour = 0;
        // A light that cannot be read is passed over, unlike a refused append below, which ends
        // the frame.
        if (scene->getLightType(ids[i], &type) != 0 || scene->getLightColor(ids[i], &colour) != 0) {
            continue;
        }
        float vector[3] = {0.0f, 0.0f, 0.0f};
        int appended = 0;
        if (type == POINT_LIGHT) {
            scene->getLightPosition(ids[i], vector);
            appended = list.addPointLight(&colour, vector);
        } else if (type == DIRECTIONAL_LIGHT) {
            scene->getLightDirection(ids[i], vector);
            appended = list.addDirectionalLight(&colour, vector);
        } else if (type == 0) {
            // Type 0 is reported, while other unknown types are dropped without a report. In both
            // cases appended stays 0 and the loop goes on.
            reportError(__LINE__);
        }
        if (appended != 0) {
            return false;
        }
    }
    return true;
}

bool CRyScene::collectClippingPlanes(BRySceneState* state, CRyRenderingPolicyLayerContainer& list)
{
    IRySceneInterfacePresentation* scene = presentation(state);
    if (scene == nullptr) {
        return false;
    }
    // The planes pass through a local vector because the list keeps its own copies. A failed read
    // and a failed copy both stop the frame.
    CRyAutoVector<CRyVector4d> planes(MolvaneHost::services());
    if (scene->getDynamicClippingPlanes(planes) != 0) {
        return false;
    }
    return list.setClippingPlanes(planes) == 0;
}
