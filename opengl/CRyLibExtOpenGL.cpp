#include "opengl/CRyLibExtOpenGL.h"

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

CRyRuntime* openGLRuntime()
{
    return g_runtime;
}

CRyLibraryExtOpenGL::CRyLibraryExtOpenGL(IRyCRT* crt)
    : m_name(crt, "OpenGL", __FILE__, __LINE__),
      m_vendor(crt, "R&D/Halvo", __FILE__, __LINE__)
{
}

CRyLibraryExtOpenGL::~CRyLibraryExtOpenGL() = default;

bool CRyLibraryExtOpenGL::isValid() const
{
    return m_name.isValid() && m_vendor.isValid();
}

CRyString* CRyLibraryExtOpenGL::getName()
{
    return &m_name;
}

CRyString* CRyLibraryExtOpenGL::getVendor()
{
    return &m_vendor;
}

BRyLayer* CRyLibraryExtOpenGL::createLayer(int, int, int) { return nullptr; }
BRyIndex* CRyLibraryExtOpenGL::createIndex(int, int, int) { return nullptr; }
BRyIndexContext* CRyLibraryExtOpenGL::createIndexContext(int, int, int) { return nullptr; }
BRyRenderer* CRyLibraryExtOpenGL::createRenderer(int, int, int) { return nullptr; }
BRyRendererContext* CRyLibraryExtOpenGL::createRendererContext(int, int, int) { return nullptr; }
BRyScene* CRyLibraryExtOpenGL::createScene(int, int, int) { return nullptr; }
BRySceneContext* CRyLibraryExtOpenGL::createSceneContext(int, int, int) { return nullptr; }
BRyInteractor* CRyLibraryExtOpenGL::createInteractor(int, int, int) { return nullptr; }

// The OpenGL rendering device and its context come with their own classes;
// until then nothing is made here and the library asks the next extension.
BRyRenderingDevice* CRyLibraryExtOpenGL::createRenderingDevice(int, int, int)
{
    return nullptr;
}

BRyRenderingDeviceContext* CRyLibraryExtOpenGL::createRenderingDeviceContext(int, int, int)
{
    return nullptr;
}

BRyView* CRyLibraryExtOpenGL::createView(int, int, int) { return nullptr; }
BRyWindow* CRyLibraryExtOpenGL::createWindow(int, int, int) { return nullptr; }
BRyResourceManager* CRyLibraryExtOpenGL::createResourceManager(int, int, int) { return nullptr; }

int CRyLibraryExtOpenGL::deleteLayer(BRyLayer*) { return 1; }
int CRyLibraryExtOpenGL::deleteIndex(BRyIndex*) { return 1; }
int CRyLibraryExtOpenGL::deleteIndexContext(BRyIndexContext*) { return 1; }
int CRyLibraryExtOpenGL::deleteRenderer(BRyRenderer*) { return 1; }
int CRyLibraryExtOpenGL::deleteRendererContext(BRyRendererContext*) { return 1; }
int CRyLibraryExtOpenGL::deleteScene(BRyScene*) { return 1; }
int CRyLibraryExtOpenGL::deleteSceneContext(BRySceneContext*) { return 1; }
int CRyLibraryExtOpenGL::deleteInteractor(BRyInteractor*) { return 1; }

// Nothing is made here yet, so nothing handed in is ours.
int CRyLibraryExtOpenGL::deleteRenderingDevice(BRyRenderingDevice*)
{
    return 1;
}

int CRyLibraryExtOpenGL::deleteRenderingDeviceContext(BRyRenderingDeviceContext*)
{
    return 1;
}

int CRyLibraryExtOpenGL::deleteView(BRyView*) { return 1; }
int CRyLibraryExtOpenGL::deleteWindow(BRyWindow*) { return 1; }
int CRyLibraryExtOpenGL::deleteResourceManager(BRyResourceManager*) { return 1; }

CRyLibraryExtFactoryOpenGL::~CRyLibraryExtFactoryOpenGL() = default;

void CRyLibraryExtFactoryOpenGL::setRuntime(CRyRuntime* runtime)
{
    g_runtime = runtime;
}

BRyLibraryExt* CRyLibraryExtFactoryOpenGL::createExtension()
{
    IRyCRT* crt = hostServices();
    return ryPlacementNew<CRyLibraryExtOpenGL>(crt, hostPool(), __FILE__, __LINE__, crt);
}

void CRyLibraryExtFactoryOpenGL::destroyExtension(BRyLibraryExt* extension)
{
    ryPlacementDelete(hostServices(), extension, hostPool(), __FILE__, __LINE__);
}

CRyLibraryExtFactoryOpenGL* getLibraryExtFactoryOpenGL()
{
    static CRyLibraryExtFactoryOpenGL factory;
    return &factory;
}
