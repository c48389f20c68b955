/*
 * Builds a small steel frame in a world of its own, draws it into a bitmap and deletes it again.
 * build() runs model, scene and window in that order, because each stage uses ids the previous
 * ones stored in members. Those ids start at 0 and double as a record of what exists, which lets
 * destroy() clean up after a build that stopped early. Rendering, pixel reads and file output go
 * through the bitmap interface that the window stage obtains.
 */
#include "SteelFrameScene.h"

#include "BRyLayer.h"
#include "BRyLibrary.h"
#include "BRyRenderer.h"
#include "BRyRenderingDeviceContext.h"
#include "BRySceneContext.h"
#include "BRySceneState.h"
#include "BRyView.h"
#include "BRyWindow.h"
#include "HProfileMesh.h"
#include "IRyLayerInterfaceKorvelObjects.h"
#include "IRyLayerInterfacePoint.h"
#include "IRyRendererInterfacePresentation.h"
#include "IRyRenderingInterfaceOpenGLSettings.h"
#include "IRySceneInterfacePresentation.h"
#include "IRyViewInterfaceBitmapWin32.h"
#include "IRyWindowInterfaceCamera.h"
#include "core/CRyWorld.h"  // createWorld answers a CRyWorld; the example keeps it as the BRyWorld interface

#include <cstring>

namespace qvetexample {
namespace {

// Subtypes of the built-in extensions.
constexpr int kOpenGLDevice = 1;
constexpr int kStandardScene = 1;
constexpr int kStandardWindow = 1;
constexpr int kBitmapView = 3;
// These two are interface numbers rather than subtypes: they go to getInterface, the first on the
// window and the second on the point layer's renderer.
constexpr int kCameraInterface = 3;
constexpr int kPresentationInterface = 2;

// Packs four colour bytes in memory order, so R stays at the lowest address whatever the machine's
// byte order. On a little-endian machine the steel colour 70, 110, 160, 255 becomes 0xFFA06E46.
// The array parameter is really a pointer and its size is not checked, so the source must hold
// four bytes; the three-byte light colour is therefore passed on directly.
std::uint32_t colourOf(const std::uint8_t bytes[4])
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes, 4);
    return value;
}

// A rolled section of about 300 mm depth, in metres.
constexpr HProfile kColumnSection{0.30, 0.30, 0.02, 0.012};
constexpr HProfile kBeamSection{0.36, 0.20, 0.018, 0.010};

// Answers 1 every time, so a failing step can record its reason and leave in a single return
// statement.
int fail(std::string& failure, const char* what)
{
    failure = what;
    return 1;
}

} // namespace

// Stops at the first stage that fails and leaves what was already made in place; the caller still
// has to call destroy(). The text in failure is written only on failure.
int SteelFrameScene::build(std::string& failure)
{
    m_world = m_library->createWorld(&m_worldId, __FILE__, __LINE__);
    if (m_world == nullptr) {
        failure = "no world";
        return 1;
    }
    if (buildModel(failure) != 0 || buildScene(failure) != 0 || buildWindow(failure) != 0) {
        return 1;
    }
    return 0;
}

int SteelFrameScene::buildModel(std::string& failure)
{
    if (m_world->createLayer(BRyLayer::TYPE_STRUCTURAL_OBJECTS, &m_structuralLayer, __FILE__, __LINE__) != 0) {
        return fail(failure, "no structural-objects layer");
    }
    BRyLayer* structural = m_world->findLayer(m_structuralLayer);
    IRyLayerInterfaceKorvelObjects* korvel = IRyLayerInterfaceKorvelObjects::cast(
        m_crt, structural->getInterface(IRyLayerInterfaceKorvelObjects::INTERFACE_ID));
    // Kept before the checks below, because destroy() needs this interface to delete the
    // presentation even if a later step is refused.
    m_korvel = korvel;
    int materialId = 0;
    const std::uint32_t steel = colourOf(FrameLook::kSteel);
    // The chain stops at the first refusal, so the null test must stay in front. The colour and
    // lighting calls need the presentation and material ids written by the calls before them.
    if (korvel == nullptr || korvel->createIndex(&m_indexId) != 0 ||
        korvel->createPresentation(&m_structuralPresentation, __FILE__, __LINE__) != 0 ||
        korvel->createMaterial(&materialId, 0, 0) != 0 ||
        korvel->setMaterialColor(m_structuralPresentation, materialId, 0, &steel) != 0 ||
        korvel->setMaterialLighting(m_structuralPresentation, materialId, 0, 1) != 0) {
        return fail(failure, "no steel material");
    }

    const double half = FrameLook::kSpan / 2.0;
    const double top = FrameLook::kHeightOfFrame;
    // Columns turn their flanges to the camera; the beam stands on its web.
    const struct {
        HProfile section;
        Member member;
    } members[] = {
        {kColumnSection, {{0.0, -half, 0.0}, {0.0, -half, top}, {1.0, 0.0, 0.0}}},
        {kColumnSection, {{0.0, half, 0.0}, {0.0, half, top}, {1.0, 0.0, 0.0}}},
        {kBeamSection, {{0.0, -half, top}, {0.0, half, top}, {0.0, 0.0, 1.0}}},
    };
    // Each member becomes an object of its own, all sharing one index and one material. A column's
    // web direction is x, so its 0.30 depth runs from x = -0.15 to 0.15 and its 0.30 wide flange
    // faces the camera, 10 pixels across at 0.03 units per pixel. The beam's web direction is z,
    // so its 0.36 depth is centred on z = 6 and reaches from 5.82 to 6.18.
    for (const auto& m : members) {
        int objectId = 0;
        if (addHProfileMember(korvel, m_indexId, materialId, m.section, m.member, &objectId) != 0) {
            return fail(failure, "a member was refused");
        }
        ++m_members;
    }

    // The joints: a point set at the feet and one at the knees, in the
    // point layer's material from its presentation renderer.
    if (m_world->createLayer(BRyLayer::TYPE_POINT, &m_pointLayer, __FILE__, __LINE__) != 0) {
        return fail(failure, "no point layer");
    }
    BRyLayer* points = m_world->findLayer(m_pointLayer);
    // The layer makes its index and presentation renderer with its interface.
    IRyLayerInterfacePoint* pointSets =
        IRyLayerInterfacePoint::cast(m_crt, points->getInterface(IRyLayerInterfacePoint::INTERFACE_ID));
    int pointIndex = 0;
    int rendererId = 0;
    if (points->getIndex(0, &pointIndex, &rendererId) != 0) {
        return fail(failure, "the point layer has no renderer");
    }
    // A renderer that is not found gives a null presentation interface, which the combined check
    // below reports. The member copy is what destroy() uses to delete the joint presentation.
    BRyRenderer* renderer = m_world->findRenderer(rendererId);
    IRyRendererInterfacePresentation* presentation = m_jointRenderer =
        renderer != nullptr ? IRyRendererInterfacePresentation::cast(m_crt, renderer->getInterface(kPresentationInterface))
                            : nullptr;
    int jointMaterial = 0;
    const std::uint32_t joint = colourOf(FrameLook::kJoint);
    if (presentation == nullptr || pointSets == nullptr ||
        presentation->createPresentation(&m_jointPresentation, __FILE__, __LINE__) != 0 ||
        presentation->createMaterial(&jointMaterial, 0, 0) != 0 ||
        presentation->setMaterialColor(m_jointPresentation, jointMaterial, 0, &joint) != 0 ||
        presentation->setMaterialLineWidth(m_jointPresentation, jointMaterial, 0, 9) != 0 ||
        presentation->setMaterialFrontBuffer(m_jointPresentation, jointMaterial, 0, 1) != 0) {
        return fail(failure, "no joint material");
    }
    // The points lie on the members' axes: the feet at z = 0, and the knees at z = 6, where the
    // column axes end on the beam's axis. The 2 passed with each array is its number of points and
    // must follow its size.
    const double feet[2][3] = {{0.0, -half, 0.0}, {0.0, half, 0.0}};
    const double knees[2][3] = {{0.0, -half, top}, {0.0, half, top}};
    int feetId = 0;
    int kneesId = 0;
    if (pointSets->createPointSet(&feetId, jointMaterial, 2, feet) != 0 ||
        pointSets->createPointSet(&kneesId, jointMaterial, 2, knees) != 0) {
        return fail(failure, "the joints were refused");
    }
    return 0;
}

int SteelFrameScene::buildScene(std::string& failure)
{
    if (m_world->createScene(kStandardScene, &m_sceneId, __FILE__, __LINE__) != 0 ||
        m_world->addLayerToScene(m_sceneId, m_structuralLayer) != 0 ||
        m_world->addLayerToScene(m_sceneId, m_pointLayer) != 0 ||
        m_world->createSceneContext(m_sceneId, &m_sceneContextId, __FILE__, __LINE__) != 0) {
        return fail(failure, "no scene");
    }
    // Layers belong to the scene, but their presentations and the lights are set on the state of
    // this scene context. A missing context or state falls through as null to the check below.
    BRySceneContext* context = m_world->findSceneContext(m_sceneId, m_sceneContextId);
    BRySceneState* state = context != nullptr ? context->getState() : nullptr;
    IRySceneInterfacePresentation* scene =
        state != nullptr ? IRySceneInterfacePresentation::cast(
                               m_crt, state->getInterface(IRySceneInterfacePresentation::INTERFACE_ID))
                         : nullptr;
    const std::uint32_t ambient = colourOf(FrameLook::kAmbient);
    int lightId = 0;
    if (scene == nullptr || scene->setLayerPresentation(m_structuralLayer, 0, m_structuralPresentation) != 0 ||
        scene->setLayerPresentation(m_pointLayer, 0, m_jointPresentation) != 0 ||
        scene->setAmbientLight(&ambient) != 0 || scene->createLight(&lightId) != 0 ||
        scene->setLightType(lightId, 2) != 0 || scene->setLightColor(lightId, FrameLook::kLight) != 0 ||
        scene->setLightDirection(lightId, FrameLook::kLightVector) != 0) {
        return fail(failure, "the scene's presentation or light was refused");
    }
    return 0;
}

int SteelFrameScene::buildWindow(std::string& failure)
{
    // The context is created on the device, so the device id must be known first. The window later
    // needs both ids to be attached to them.
    if (m_world->createRenderingDevice(kOpenGLDevice, &m_deviceId, __FILE__, __LINE__) != 0 ||
        m_world->createRenderingDeviceContext(m_deviceId, &m_deviceContextId, __FILE__, __LINE__) != 0) {
        return fail(failure, "no OpenGL rendering device");
    }
    // Background, pixel format and statistics are the device context's.
    BRyRenderingDeviceContext* context = m_world->findRenderingDeviceContext(m_deviceId, m_deviceContextId);
    m_settings = IRyRenderingInterfaceOpenGLSettings::cast(
        m_crt, context->getInterface(IRyRenderingInterfaceOpenGLSettings::INTERFACE_ID));
    const std::uint32_t background = colourOf(FrameLook::kBackground);
    if (m_settings == nullptr || m_settings->setBackgroundColor(&background) != 0) {
        return fail(failure, "the device has no settings");
    }

    if (m_world->createView(kBitmapView, &m_viewId, __FILE__, __LINE__) != 0) {
        return fail(failure, "no bitmap view");
    }
    BRyView* view = m_world->findView(m_viewId);
    m_bitmap = IRyViewInterfaceBitmapWin32::cast(m_crt, view->getInterface(IRyViewInterfaceBitmapWin32::INTERFACE_ID));
    if (m_bitmap == nullptr || m_bitmap->setSize(FrameLook::kWidth, FrameLook::kHeight) != 0 ||
        m_bitmap->setBitsPerPixel(24) != 0) {
        return fail(failure, "the bitmap was refused");
    }

    if (m_world->createWindow(kStandardWindow, &m_windowId, __FILE__, __LINE__) != 0) {
        return fail(failure, "no window");
    }
    BRyWindow* window = m_world->findWindow(m_windowId);
    IRyWindowInterfaceCamera* camera =
        IRyWindowInterfaceCamera::cast(m_crt, window->getInterface(kCameraInterface));
    // The window ties the earlier pieces together: what to show, where to show it and which device
    // context draws it. The scene is set before the scene context, whose id was handed out for
    // that scene.
    if (camera == nullptr || window->setScene(m_sceneId) != 0 || window->setSceneContext(m_sceneContextId) != 0 ||
        window->setView(m_viewId) != 0 || window->setRenderingDeviceContext(m_deviceId, m_deviceContextId) != 0) {
        return fail(failure, "the window was refused");
    }
    // At 0.03 units per pixel the 320 by 256 picture covers 9.6 by 7.68 units. Centred on y = 0
    // and z = 3, it shows y from -4.8 to 4.8 and z from -0.84 to 6.84, which leaves a margin
    // around columns reaching y = 4.15 and a beam reaching z = 6.18. A larger span or height needs
    // a new scale or location.
    if (camera->setCameraOrientation(0, FrameLook::kLocation, FrameLook::kDirection, FrameLook::kUp) != 0 ||
        camera->setProjectionMode(0, IRyWindowInterfaceCamera::PROJECTION_PARALLEL) != 0 ||
        camera->setViewScale(0, FrameLook::kUnitsPerPixel) != 0) {
        return fail(failure, "the camera was refused");
    }
    // The window learns the view's size from the view's handler.
    if (m_bitmap->setSize(FrameLook::kWidth, FrameLook::kHeight) != 0) {
        return fail(failure, "the attached bitmap was refused");
    }
    return 0;
}

// Like writeFile and readPixel, answers 1 while there is no bitmap interface, that is before the
// window stage has obtained it and again after destroy().
int SteelFrameScene::render() { return m_bitmap != nullptr ? m_bitmap->render() : 1; }

int SteelFrameScene::writeFile(const char* path) { return m_bitmap != nullptr ? m_bitmap->writeFile(path) : 1; }

int SteelFrameScene::readPixel(int x, int y, std::uint8_t rgb[3])
{
    return m_bitmap != nullptr ? m_bitmap->getPixel(x, y, &rgb[0], &rgb[1], &rgb[2]) : 1;
}

// Takes things down from the users to the used: window, view, device, scene, presentations,
// layers, world. Without a world there is nothing to delete and the answer is 0, so a second call
// does no harm.
int SteelFrameScene::destroy()
{
    if (m_world == nullptr) {
        return 0;
    }
    int refused = 0;
    // Refusals are counted rather than returned at once, so one refused deletion does not keep the
    // later ones from being tried.
    auto check = [&refused](int result) { refused += result != 0 ? 1 : 0; };
    // The window lets go of its view and device context before they go.
    if (m_windowId != 0) {
        check(m_world->deleteWindow(m_windowId));
    }
    if (m_viewId != 0) {
        check(m_world->deleteView(m_viewId));
    }
    if (m_deviceContextId != 0) {
        check(m_world->deleteRenderingDeviceContext(m_deviceId, m_deviceContextId));
    }
    if (m_deviceId != 0) {
        check(m_world->deleteRenderingDevice(m_deviceId));
    }
    // The context goes before its scene, and the scene before the layers that were added to it.
    if (m_sceneContextId != 0) {
        check(m_world->deleteSceneContext(m_sceneId, m_sceneContextId));
    }
    if (m_sceneId != 0) {
        check(m_world->deleteScene(m_sceneId));
    }
    // Presentations belong to their renderers' tables, not to the layers.
    if (m_jointPresentation != 0) {
        // A non-zero id means createPresentation was called through this same pointer, so it needs
        // no null test here. The same holds for the structural presentation, whose interface came
        // from the structural layer and must be used before that layer is deleted.
        check(m_jointRenderer->deletePresentation(m_jointPresentation));
    }
    if (m_structuralPresentation != 0) {
        check(m_korvel->deletePresentation(m_structuralPresentation));
    }
    if (m_pointLayer != 0) {
        check(m_world->deleteLayer(m_pointLayer));
    }
    if (m_structuralLayer != 0) {
        check(m_world->deleteLayer(m_structuralLayer));
    }
    // Comes last because the deletions above go through the world or through interfaces obtained
    // from its objects.
    check(m_library->deleteWorld(m_worldId));
    // Clearing these makes later draw or read calls answer 1 and settings() answer null, instead
    // of reaching into the deleted world.
    m_world = nullptr;
    m_bitmap = nullptr;
    m_settings = nullptr;
    return refused == 0 ? 0 : 1;
}

} // namespace qvetexample
