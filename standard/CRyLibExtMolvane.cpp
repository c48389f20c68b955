#include "standard/CRyLibExtMolvane.h"

#include "RyPlacement.h"
#include "core/CRyRuntime.h"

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
BRyRenderer* CRyLibraryExtMolvane::createRenderer(int, int, int) { return nullptr; }
BRyRendererContext* CRyLibraryExtMolvane::createRendererContext(int, int, int) { return nullptr; }
BRyScene* CRyLibraryExtMolvane::createScene(int, int, int) { return nullptr; }
BRySceneContext* CRyLibraryExtMolvane::createSceneContext(int, int, int) { return nullptr; }
BRyInteractor* CRyLibraryExtMolvane::createInteractor(int, int, int) { return nullptr; }
BRyRenderingDevice* CRyLibraryExtMolvane::createRenderingDevice(int, int, int) { return nullptr; }
BRyRenderingDeviceContext* CRyLibraryExtMolvane::createRenderingDeviceContext(int, int, int) { return nullptr; }
BRyView* CRyLibraryExtMolvane::createView(int, int, int) { return nullptr; }
BRyWindow* CRyLibraryExtMolvane::createWindow(int, int, int) { return nullptr; }
BRyResourceManager* CRyLibraryExtMolvane::createResourceManager(int, int, int) { return nullptr; }

// Nothing is made here yet, so nothing handed in is ours.
int CRyLibraryExtMolvane::deleteLayer(BRyLayer*) { return 1; }
int CRyLibraryExtMolvane::deleteIndex(BRyIndex*) { return 1; }
int CRyLibraryExtMolvane::deleteIndexContext(BRyIndexContext*) { return 1; }
int CRyLibraryExtMolvane::deleteRenderer(BRyRenderer*) { return 1; }
int CRyLibraryExtMolvane::deleteRendererContext(BRyRendererContext*) { return 1; }
int CRyLibraryExtMolvane::deleteScene(BRyScene*) { return 1; }
int CRyLibraryExtMolvane::deleteSceneContext(BRySceneContext*) { return 1; }
int CRyLibraryExtMolvane::deleteInteractor(BRyInteractor*) { return 1; }
int CRyLibraryExtMolvane::deleteRenderingDevice(BRyRenderingDevice*) { return 1; }
int CRyLibraryExtMolvane::deleteRenderingDeviceContext(BRyRenderingDeviceContext*) { return 1; }
int CRyLibraryExtMolvane::deleteView(BRyView*) { return 1; }
int CRyLibraryExtMolvane::deleteWindow(BRyWindow*) { return 1; }
int CRyLibraryExtMolvane::deleteResourceManager(BRyResourceManager*) { return 1; }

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
