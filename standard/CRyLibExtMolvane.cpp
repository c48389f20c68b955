#include "standard/CRyLibExtMolvane.h"

#include "BRyInteractor.h"
#include "BRyLayer.h"
#include "BRyRenderingDevice.h"
#include "BRyRenderingDeviceContext.h"
#include "BRyScene.h"
#include "BRySceneContext.h"
#include "BRyView.h"
#include "BRyWindow.h"
#include "RyPlacement.h"
#include "core/CRyModuleHost.h"
#include "core/CRyRuntime.h"
#include "core/CRyWorld.h"
#include "standard/index/CRyIndexContextOctree.h"
#include "standard/index/CRyIndexOctree.h"
#include "standard/interaction/CRyInteractorMolvane.h"
#include "standard/layers/CRyLayerObjectLibrary.h"
#include "standard/layers/CRyLayerPipe.h"
#include "standard/layers/CRyLayerPoint.h"
#include "standard/layers/CRyLayerSymbolLibrary.h"
#include "standard/picking/CRyRenderingDeviceContextPicker.h"
#include "standard/picking/CRyRenderingDevicePicker.h"
#include "standard/presentation/CRyRendererContextPresentation.h"
#include "standard/presentation/CRyRendererPresentation.h"
#include "standard/resources/CRyResourceManagerExternal.h"
#include "standard/scene/CRyScene.h"
#include "standard/scene/CRySceneContext.h"
#include "standard/views/CRyViewBitmapWin32.h"
#include "standard/views/CRyViewExternal.h"
#include "standard/views/CRyViewWin32.h"
#include "standard/window/CRyWindow.h"

namespace {

using MolvaneHost = CRyModuleHost<molvaneRuntime>;

void reportError(int line)
{
    if (IRyCRT* crt = MolvaneHost::services()) {
        crt->error(__FILE__, line);
    }
}

// Every object and context of this extension goes back to the host the same
// way, through its virtual destructor; pool 0 is where all of them came from.
template <class T>
int destroy(T* object, int line)
{
    ryPlacementDelete(MolvaneHost::services(), object, 0, __FILE__, line);
    return 0;
}

// Rendering-device subtypes: 3 is the picking device made here, 2 the
// OpenGL device, whose requests reach this extension too and are let pass.
const int kPickingDevice = 3;
const int kOpenGLDevice = 2;

} // namespace

CRyRuntime* molvaneRuntime()
{
    return CRyLibraryExtFactoryMolvane::runtime();
}

CRyLibraryExtMolvane::CRyLibraryExtMolvane(IRyCRT* crt)
    : CRyLibraryExtNamed(crt, "Molvane", "Halvo", __FILE__, __LINE__)
{
}

CRyLibraryExtMolvane::~CRyLibraryExtMolvane() = default;

// A subtype this extension does not make answers null without a report, so
// that the library asks the next extension; only the rendering device and
// its context report foreign subtypes. Rows whose class is not built yet
// answer null as well, so the library goes on as for a foreign subtype.

// Layer types 4, 5 and 7 belong to the structural-object extension.
BRyLayer* CRyLibraryExtMolvane::createLayer(int type, int id, int worldId)
{
    switch (type) {
    case 8:
        return ryPlacementNew<CRyLayerPoint>(MolvaneHost::services(), MolvaneHost::pool(), __FILE__, __LINE__,
                                             molvaneRuntime(), id, worldId);
    case 6:
        return ryPlacementNew<CRyLayerPipe>(MolvaneHost::services(), MolvaneHost::pool(), __FILE__, __LINE__,
                                            molvaneRuntime(), id, worldId);
    case 2:
        return ryPlacementNew<CRyLayerObjectLibrary>(MolvaneHost::services(), MolvaneHost::pool(), __FILE__,
                                                     __LINE__, molvaneRuntime(), id, worldId);
    case 3:
        return ryPlacementNew<CRyLayerSymbolLibrary>(MolvaneHost::services(), MolvaneHost::pool(), __FILE__,
                                                     __LINE__, molvaneRuntime(), id, worldId);
    default:
        return nullptr;
    }
}

BRyIndex* CRyLibraryExtMolvane::createIndex(int type, int id, int worldId)
{
    if (type != CRyIndexOctree::SUBTYPE) {
        return nullptr;
    }
    return ryPlacementNew<CRyIndexOctree>(MolvaneHost::services(), MolvaneHost::pool(), __FILE__, __LINE__, id, worldId);
}

BRyIndexContext* CRyLibraryExtMolvane::createIndexContext(int worldId, int parentId, int contextId)
{
    CRyWorld* world = MolvaneHost::findWorld(worldId);
    BRyIndex* parent = world != nullptr ? world->findIndex(parentId) : nullptr;
    if (parent == nullptr || parent->subtype() != CRyIndexOctree::SUBTYPE) {
        return nullptr;
    }
    // Subtypes belong to their extension; only an index made here is ours.
    CRyIndexOctree* index = dynamic_cast<CRyIndexOctree*>(parent);
    if (index == nullptr) {
        return nullptr;
    }
    return ryPlacementNew<CRyIndexContextOctree>(MolvaneHost::services(), MolvaneHost::pool(), __FILE__, __LINE__, index, contextId,
                                                 parentId, worldId);
}

BRyRenderer* CRyLibraryExtMolvane::createRenderer(int type, int id, int worldId)
{
    if (type != CRyRendererPresentation::SUBTYPE) {
        return nullptr;
    }
    return ryPlacementNew<CRyRendererPresentation>(MolvaneHost::services(), MolvaneHost::pool(), __FILE__, __LINE__,
                                                   molvaneRuntime(), id, worldId);
}

BRyRendererContext* CRyLibraryExtMolvane::createRendererContext(int worldId, int parentId, int contextId)
{
    BRyWorld* world = MolvaneHost::findWorld(worldId);
    BRyRenderer* parent = world != nullptr ? world->findRenderer(parentId) : nullptr;
    if (parent == nullptr || parent->subtype() != CRyRendererPresentation::SUBTYPE) {
        return nullptr;
    }
    // Subtypes belong to their extension; only a renderer made here is ours.
    CRyRendererPresentation* renderer = dynamic_cast<CRyRendererPresentation*>(parent);
    if (renderer == nullptr) {
        return nullptr;
    }
    return ryPlacementNew<CRyRendererContextPresentation>(MolvaneHost::services(), MolvaneHost::pool(), __FILE__, __LINE__, renderer,
                                                          contextId, parentId, worldId);
}

BRyScene* CRyLibraryExtMolvane::createScene(int type, int id, int worldId)
{
    if (type != CRyScene::SUBTYPE) {
        return nullptr;
    }
    return ryPlacementNew<CRyScene>(MolvaneHost::services(), MolvaneHost::pool(), __FILE__, __LINE__, id, worldId);
}

// Made for any scene of the world, whatever its subtype: the parent is not
// looked up. A context whose state the host refused is freed again.
BRySceneContext* CRyLibraryExtMolvane::createSceneContext(int worldId, int parentId, int contextId)
{
    return ryPlacementNew<CRySceneContext>(MolvaneHost::services(), MolvaneHost::pool(), __FILE__, __LINE__, worldId,
                                           parentId, contextId);
}

BRyInteractor* CRyLibraryExtMolvane::createInteractor(int type, int id, int worldId)
{
    if (type != CRyInteractorMolvane::SUBTYPE) {
        return nullptr;
    }
    return ryPlacementNew<CRyInteractorMolvane>(MolvaneHost::services(), MolvaneHost::pool(), __FILE__, __LINE__,
                                                MolvaneHost::services(), id, worldId);
}

BRyRenderingDevice* CRyLibraryExtMolvane::createRenderingDevice(int type, int id, int worldId)
{
    if (type == kPickingDevice) {
        return ryPlacementNew<RenderingDevicePicker::CRyRenderingDevicePicker>(MolvaneHost::services(), MolvaneHost::pool(), __FILE__,
                                                                               __LINE__, MolvaneHost::services(), id, worldId);
    }
    if (type != kOpenGLDevice) {
        reportError(__LINE__);
    }
    return nullptr;
}

BRyRenderingDeviceContext* CRyLibraryExtMolvane::createRenderingDeviceContext(int worldId, int parentId,
                                                                              int contextId)
{
    CRyWorld* world = MolvaneHost::findWorld(worldId);
    BRyRenderingDevice* parent = world != nullptr ? world->findRenderingDevice(parentId) : nullptr;
    if (parent == nullptr) {
        return nullptr;
    }
    if (parent->subtype() == kPickingDevice) {
        return ryPlacementNew<RenderingDevicePicker::CRyRenderingDeviceContextPicker>(
            MolvaneHost::services(), MolvaneHost::pool(), __FILE__, __LINE__, molvaneRuntime(), contextId, parentId, worldId);
    }
    if (parent->subtype() != kOpenGLDevice) {
        reportError(__LINE__);
    }
    return nullptr;
}

BRyView* CRyLibraryExtMolvane::createView(int type, int id, int worldId)
{
    switch (type) {
    case Molvane::CRyViewWin32::SUBTYPE:
        return ryPlacementNew<Molvane::CRyViewWin32>(MolvaneHost::services(), MolvaneHost::pool(), __FILE__, __LINE__,
                                                     molvaneRuntime(), id, worldId);
    case CRyViewExternal::SUBTYPE:
        return ryPlacementNew<CRyViewExternal>(MolvaneHost::services(), MolvaneHost::pool(), __FILE__, __LINE__,
                                               molvaneRuntime(), id, worldId);
    case Molvane::CRyViewBitmapWin32::SUBTYPE:
        return ryPlacementNew<Molvane::CRyViewBitmapWin32>(MolvaneHost::services(), MolvaneHost::pool(), __FILE__,
                                                           __LINE__, molvaneRuntime(), id, worldId);
    default:
        return nullptr;
    }
}

// A window whose camera the host refused its view table is freed again.
BRyWindow* CRyLibraryExtMolvane::createWindow(int type, int id, int worldId)
{
    if (type != CRyWindow::SUBTYPE) {
        return nullptr;
    }
    return ryPlacementNew<CRyWindow>(MolvaneHost::services(), MolvaneHost::pool(), __FILE__, __LINE__,
                                     molvaneRuntime(), id, worldId);
}

BRyResourceManager* CRyLibraryExtMolvane::createResourceManager(int type, int id, int worldId)
{
    if (type != CRyResourceManagerExternal::SUBTYPE) {
        return nullptr;
    }
    return ryPlacementNew<CRyResourceManagerExternal>(MolvaneHost::services(), MolvaneHost::pool(), __FILE__,
                                                      __LINE__, molvaneRuntime(), id, worldId);
}

// The library asks only the extension that made an object, so a refusal
// below meets only a subtype this extension never makes. A refused object is
// left as it is.

int CRyLibraryExtMolvane::deleteLayer(BRyLayer* layer)
{
    const int type = layer != nullptr ? layer->subtype() : 0;
    if (type != 2 && type != 3 && type != 6 && type != 8) {
        reportError(__LINE__);
        return 1;
    }
    return destroy(layer, __LINE__);
}

int CRyLibraryExtMolvane::deleteIndex(BRyIndex* index)
{
    if (index == nullptr || index->subtype() != CRyIndexOctree::SUBTYPE) {
        reportError(__LINE__);
        return 1;
    }
    return destroy(index, __LINE__);
}

int CRyLibraryExtMolvane::deleteIndexContext(BRyIndexContext* context)
{
    if (context == nullptr) {
        return 1;
    }
    return destroy(context, __LINE__);
}

int CRyLibraryExtMolvane::deleteRenderer(BRyRenderer* renderer)
{
    if (renderer == nullptr || renderer->subtype() != CRyRendererPresentation::SUBTYPE) {
        if (IRyCRT* crt = MolvaneHost::services()) {
            crt->error(__FILE__, __LINE__);
        }
        return 1;
    }
    ryPlacementDelete(MolvaneHost::services(), renderer, 0, __FILE__, __LINE__);
    return 0;
}

int CRyLibraryExtMolvane::deleteRendererContext(BRyRendererContext* context)
{
    if (context == nullptr) {
        return 1;
    }
    ryPlacementDelete(MolvaneHost::services(), context, 0, __FILE__, __LINE__);
    return 0;
}

int CRyLibraryExtMolvane::deleteScene(BRyScene* scene)
{
    if (scene == nullptr || scene->subtype() != CRyScene::SUBTYPE) {
        reportError(__LINE__);
        return 1;
    }
    return destroy(scene, __LINE__);
}

int CRyLibraryExtMolvane::deleteSceneContext(BRySceneContext* context)
{
    if (context == nullptr) {
        return 1;
    }
    return destroy(context, __LINE__);
}

int CRyLibraryExtMolvane::deleteInteractor(BRyInteractor* interactor)
{
    if (interactor == nullptr || interactor->subtype() != CRyInteractorMolvane::SUBTYPE) {
        reportError(__LINE__);
        return 1;
    }
    return destroy(interactor, __LINE__);
}

// An OpenGL device is answered as done and left alone: it is not ours to
// destroy.
int CRyLibraryExtMolvane::deleteRenderingDevice(BRyRenderingDevice* device)
{
    const int type = device != nullptr ? device->subtype() : 0;
    if (type == kOpenGLDevice) {
        return 0;
    }
    if (type != kPickingDevice) {
        reportError(__LINE__);
        return 1;
    }
    return destroy(device, __LINE__);
}

// Whose context it is shows only in its parent device's subtype.
int CRyLibraryExtMolvane::deleteRenderingDeviceContext(BRyRenderingDeviceContext* context)
{
    if (context == nullptr) {
        return 1;
    }
    CRyWorld* world = MolvaneHost::findWorld(context->worldId());
    BRyRenderingDevice* parent = world != nullptr ? world->findRenderingDevice(context->parentId()) : nullptr;
    if (parent == nullptr) {
        // The library has already let go of the context, so one the
        // extension would not free here would be lost: a picking context is
        // known by its own type even when its device cannot be looked up.
        if (dynamic_cast<RenderingDevicePicker::CRyRenderingDeviceContextPicker*>(context) != nullptr) {
            return destroy(context, __LINE__);
        }
        return 1;
    }
    if (parent->subtype() == kOpenGLDevice) {
        return 0;
    }
    if (parent->subtype() != kPickingDevice) {
        reportError(__LINE__);
        return 1;
    }
    return destroy(context, __LINE__);
}

int CRyLibraryExtMolvane::deleteView(BRyView* view)
{
    const int type = view != nullptr ? view->subtype() : 0;
    if (type != 1 && type != 2 && type != 3) {
        reportError(__LINE__);
        return 1;
    }
    return destroy(view, __LINE__);
}

int CRyLibraryExtMolvane::deleteWindow(BRyWindow* window)
{
    if (window == nullptr || window->subtype() != 1) {
        reportError(__LINE__);
        return 1;
    }
    return destroy(window, __LINE__);
}
int CRyLibraryExtMolvane::deleteResourceManager(BRyResourceManager* manager)
{
    if (manager == nullptr || manager->subtype() != CRyResourceManagerExternal::SUBTYPE) {
        if (IRyCRT* crt = MolvaneHost::services()) {
            crt->error(__FILE__, __LINE__);
        }
        return 1;
    }
    ryPlacementDelete(MolvaneHost::services(), manager, 0, __FILE__, __LINE__);
    return 0;
}

CRyLibraryExtFactoryMolvane::~CRyLibraryExtFactoryMolvane() = default;

BRyLibraryExt* CRyLibraryExtFactoryMolvane::createExtension()
{
    return allocateExtension(__FILE__, __LINE__);
}

void CRyLibraryExtFactoryMolvane::destroyExtension(BRyLibraryExt* extension)
{
    releaseExtension(extension, __FILE__, __LINE__);
}

CRyLibraryExtFactoryMolvane* getLibraryExtFactoryMolvane()
{
    static CRyLibraryExtFactoryMolvane factory;
    return &factory;
}
