#include "standard/CRyLibExtMolvane.h"

#include "RyPlacement.h"
#include "core/CRyRuntime.h"
#include "core/CRyWorld.h"
#include "standard/presentation/CRyRendererContextPresentation.h"
#include "standard/presentation/CRyRendererPresentation.h"
#include "standard/resources/CRyResourceManagerExternal.h"

namespace {

CRyRuntime* g_runtime = nullptr;

IRyCRT* hostServices()
{
    return g_runtime != nullptr ? g_runtime->crt() : nullptr;
}

int hostPool()
{
    return g_runtime != nullptr ? g_runtime->pool() : 0;
}

} // namespace

CRyRuntime* molvaneRuntime()
{
    return g_runtime;
}

CRyLibraryExtMolvane::CRyLibraryExtMolvane(IRyCRT* crt)
    : m_name(crt, "Molvane", __FILE__, __LINE__),
      m_vendor(crt, "Halvo", __FILE__, __LINE__)
{
}

CRyLibraryExtMolvane::~CRyLibraryExtMolvane() = default;

bool CRyLibraryExtMolvane::isValid() const
{
    return m_name.isValid() && m_vendor.isValid();
}

CRyString* CRyLibraryExtMolvane::getName()
{
    return &m_name;
}

CRyString* CRyLibraryExtMolvane::getVendor()
{
    return &m_vendor;
}

// Every kind comes with its own classes; until they exist nothing is made
// here and the library asks the next extension.
BRyLayer* CRyLibraryExtMolvane::createLayer(int, int, int) { return nullptr; }
BRyIndex* CRyLibraryExtMolvane::createIndex(int, int, int) { return nullptr; }
BRyIndexContext* CRyLibraryExtMolvane::createIndexContext(int, int, int) { return nullptr; }
BRyRenderer* CRyLibraryExtMolvane::createRenderer(int type, int id, int worldId)
{
    if (type != CRyRendererPresentation::SUBTYPE) {
        return nullptr;
    }
    return ryPlacementNew<CRyRendererPresentation>(hostServices(), hostPool(), __FILE__, __LINE__, g_runtime, id,
                                                   worldId);
}

BRyRendererContext* CRyLibraryExtMolvane::createRendererContext(int worldId, int parentId, int contextId)
{
    BRyWorld* world = g_runtime != nullptr ? g_runtime->findWorld(worldId) : nullptr;
    BRyRenderer* parent = world != nullptr ? world->findRenderer(parentId) : nullptr;
    if (parent == nullptr || parent->subtype() != CRyRendererPresentation::SUBTYPE) {
        return nullptr;
    }
    // Subtypes belong to their extension; only a renderer made here is ours.
    CRyRendererPresentation* renderer = dynamic_cast<CRyRendererPresentation*>(parent);
    if (renderer == nullptr) {
        return nullptr;
    }
    return ryPlacementNew<CRyRendererContextPresentation>(hostServices(), hostPool(), __FILE__, __LINE__, renderer,
                                                          contextId, parentId, worldId);
}
BRyScene* CRyLibraryExtMolvane::createScene(int, int, int) { return nullptr; }
BRySceneContext* CRyLibraryExtMolvane::createSceneContext(int, int, int) { return nullptr; }
BRyInteractor* CRyLibraryExtMolvane::createInteractor(int, int, int) { return nullptr; }
BRyRenderingDevice* CRyLibraryExtMolvane::createRenderingDevice(int, int, int) { return nullptr; }
BRyRenderingDeviceContext* CRyLibraryExtMolvane::createRenderingDeviceContext(int, int, int) { return nullptr; }
BRyView* CRyLibraryExtMolvane::createView(int, int, int) { return nullptr; }
BRyWindow* CRyLibraryExtMolvane::createWindow(int, int, int) { return nullptr; }
BRyResourceManager* CRyLibraryExtMolvane::createResourceManager(int type, int id, int worldId)
{
    if (type != CRyResourceManagerExternal::SUBTYPE) {
        return nullptr;
    }
    return ryPlacementNew<CRyResourceManagerExternal>(hostServices(), hostPool(), __FILE__, __LINE__, g_runtime, id,
                                                      worldId);
}

// Nothing is made here yet, so nothing handed in is ours.
int CRyLibraryExtMolvane::deleteLayer(BRyLayer*) { return 1; }
int CRyLibraryExtMolvane::deleteIndex(BRyIndex*) { return 1; }
int CRyLibraryExtMolvane::deleteIndexContext(BRyIndexContext*) { return 1; }
int CRyLibraryExtMolvane::deleteRenderer(BRyRenderer* renderer)
{
    if (renderer == nullptr || renderer->subtype() != CRyRendererPresentation::SUBTYPE) {
        if (IRyCRT* crt = hostServices()) {
            crt->error(__FILE__, __LINE__);
        }
        return 1;
    }
    ryPlacementDelete(hostServices(), renderer, 0, __FILE__, __LINE__);
    return 0;
}

int CRyLibraryExtMolvane::deleteRendererContext(BRyRendererContext* context)
{
    if (context == nullptr) {
        return 1;
    }
    ryPlacementDelete(hostServices(), context, 0, __FILE__, __LINE__);
    return 0;
}
int CRyLibraryExtMolvane::deleteScene(BRyScene*) { return 1; }
int CRyLibraryExtMolvane::deleteSceneContext(BRySceneContext*) { return 1; }
int CRyLibraryExtMolvane::deleteInteractor(BRyInteractor*) { return 1; }
int CRyLibraryExtMolvane::deleteRenderingDevice(BRyRenderingDevice*) { return 1; }
int CRyLibraryExtMolvane::deleteRenderingDeviceContext(BRyRenderingDeviceContext*) { return 1; }
int CRyLibraryExtMolvane::deleteView(BRyView*) { return 1; }
int CRyLibraryExtMolvane::deleteWindow(BRyWindow*) { return 1; }
int CRyLibraryExtMolvane::deleteResourceManager(BRyResourceManager* manager)
{
    if (manager == nullptr || manager->subtype() != CRyResourceManagerExternal::SUBTYPE) {
        if (IRyCRT* crt = hostServices()) {
            crt->error(__FILE__, __LINE__);
        }
        return 1;
    }
    ryPlacementDelete(hostServices(), manager, 0, __FILE__, __LINE__);
    return 0;
}

CRyLibraryExtFactoryMolvane::~CRyLibraryExtFactoryMolvane() = default;

void CRyLibraryExtFactoryMolvane::setRuntime(CRyRuntime* runtime)
{
    g_runtime = runtime;
}

BRyLibraryExt* CRyLibraryExtFactoryMolvane::createExtension()
{
    IRyCRT* crt = hostServices();
    return ryPlacementNew<CRyLibraryExtMolvane>(crt, hostPool(), __FILE__, __LINE__, crt);
}

void CRyLibraryExtFactoryMolvane::destroyExtension(BRyLibraryExt* extension)
{
    ryPlacementDelete(hostServices(), extension, hostPool(), __FILE__, __LINE__);
}

CRyLibraryExtFactoryMolvane* getLibraryExtFactoryMolvane()
{
    static CRyLibraryExtFactoryMolvane factory;
    return &factory;
}
