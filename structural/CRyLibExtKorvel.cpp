#include "structural/CRyLibExtKorvel.h"

#include "BRyRenderer.h"
#include "IRyRendererInterfacePresentation.h"
#include "RyPlacement.h"
#include "core/CRyRuntime.h"
#include "core/CRyWorld.h"
#include "structural/CRyLayerKorvelObjects.h"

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

CRyRuntime* korvelRuntime()
{
    return g_runtime;
}

CRyLibraryExtKorvel::CRyLibraryExtKorvel(IRyCRT* crt)
    : m_name(crt, "Korvel", __FILE__, __LINE__),
      m_vendor(crt, "R&D/Halvo ", __FILE__, __LINE__)
{
}

CRyLibraryExtKorvel::~CRyLibraryExtKorvel() = default;

bool CRyLibraryExtKorvel::isValid() const
{
    return m_name.isValid() && m_vendor.isValid();
}

CRyString* CRyLibraryExtKorvel::getName()
{
    return &m_name;
}

CRyString* CRyLibraryExtKorvel::getVendor()
{
    return &m_vendor;
}

BRyLayer* CRyLibraryExtKorvel::createLayer(int type, int id, int worldId)
{
    IRyCRT* crt = hostServices();
    switch (type) {
    case BRyLayer::TYPE_STRUCTURAL_OBJECTS:
        return ryPlacementNew<CRyLayerKorvelObjects>(crt, hostPool(), __FILE__, __LINE__, id, worldId);
    // Reinforcing bars (5) and bolts (7) are made here once their layer
    // classes exist; until then the library hears that no layer was made.
    case BRyLayer::TYPE_REINFORCING_BARS:
    case BRyLayer::TYPE_BOLTS:
    default:
        return nullptr;
    }
}

BRyIndex* CRyLibraryExtKorvel::createIndex(int, int, int) { return nullptr; }
BRyIndexContext* CRyLibraryExtKorvel::createIndexContext(int, int, int) { return nullptr; }
BRyRenderer* CRyLibraryExtKorvel::createRenderer(int, int, int) { return nullptr; }
BRyRendererContext* CRyLibraryExtKorvel::createRendererContext(int, int, int) { return nullptr; }
BRyScene* CRyLibraryExtKorvel::createScene(int, int, int) { return nullptr; }
BRySceneContext* CRyLibraryExtKorvel::createSceneContext(int, int, int) { return nullptr; }
BRyInteractor* CRyLibraryExtKorvel::createInteractor(int, int, int) { return nullptr; }
BRyRenderingDevice* CRyLibraryExtKorvel::createRenderingDevice(int, int, int) { return nullptr; }
BRyRenderingDeviceContext* CRyLibraryExtKorvel::createRenderingDeviceContext(int, int, int) { return nullptr; }
BRyView* CRyLibraryExtKorvel::createView(int, int, int) { return nullptr; }
BRyWindow* CRyLibraryExtKorvel::createWindow(int, int, int) { return nullptr; }
BRyResourceManager* CRyLibraryExtKorvel::createResourceManager(int, int, int) { return nullptr; }

int CRyLibraryExtKorvel::deleteLayer(BRyLayer* layer)
{
    // Reinforcing-bar and bolt layers join this case with their classes;
    // until then no layer of those types can come from here.
    if (layer != nullptr && layer->layerType() == BRyLayer::TYPE_STRUCTURAL_OBJECTS) {
        ryPlacementDelete(hostServices(), layer, hostPool(), __FILE__, __LINE__);
        return 0;
    }
    if (IRyCRT* crt = hostServices()) {
        crt->error(__FILE__, __LINE__);
    }
    return 1;
}

int CRyLibraryExtKorvel::deleteIndex(BRyIndex*) { return 1; }
int CRyLibraryExtKorvel::deleteIndexContext(BRyIndexContext*) { return 1; }
int CRyLibraryExtKorvel::deleteRenderer(BRyRenderer*) { return 1; }
int CRyLibraryExtKorvel::deleteRendererContext(BRyRendererContext*) { return 1; }
int CRyLibraryExtKorvel::deleteScene(BRyScene*) { return 1; }
int CRyLibraryExtKorvel::deleteSceneContext(BRySceneContext*) { return 1; }
int CRyLibraryExtKorvel::deleteInteractor(BRyInteractor*) { return 1; }
int CRyLibraryExtKorvel::deleteRenderingDevice(BRyRenderingDevice*) { return 1; }
int CRyLibraryExtKorvel::deleteRenderingDeviceContext(BRyRenderingDeviceContext*) { return 1; }
int CRyLibraryExtKorvel::deleteView(BRyView*) { return 1; }
int CRyLibraryExtKorvel::deleteWindow(BRyWindow*) { return 1; }
int CRyLibraryExtKorvel::deleteResourceManager(BRyResourceManager*) { return 1; }

CRyLibraryExtFactoryKorvel::~CRyLibraryExtFactoryKorvel() = default;

void CRyLibraryExtFactoryKorvel::setRuntime(CRyRuntime* runtime)
{
    g_runtime = runtime;
}

BRyLibraryExt* CRyLibraryExtFactoryKorvel::createExtension()
{
    IRyCRT* crt = hostServices();
    return ryPlacementNew<CRyLibraryExtKorvel>(crt, hostPool(), __FILE__, __LINE__, crt);
}

void CRyLibraryExtFactoryKorvel::destroyExtension(BRyLibraryExt* extension)
{
    ryPlacementDelete(hostServices(), extension, hostPool(), __FILE__, __LINE__);
}

CRyLibraryExtFactoryKorvel* getLibraryExtFactoryKorvel()
{
    static CRyLibraryExtFactoryKorvel factory;
    return &factory;
}

IRyRendererInterfacePresentation* findPresentationInterface(int worldId, int rendererId)
{
    if (g_runtime == nullptr) {
        return nullptr;
    }
    CRyWorld* world = g_runtime->findWorld(worldId);
    if (world == nullptr) {
        return nullptr;
    }
    BRyRenderer* renderer = world->findRenderer(rendererId);
    if (renderer == nullptr) {
        return nullptr;
    }
    return IRyRendererInterfacePresentation::cast(
        hostServices(), renderer->getInterface(IRyRendererInterfacePresentation::INTERFACE_ID));
}
