/*
 * Connects the OpenGL renderer to its host. A process-wide factory makes and frees the extension,
 * and the extension makes and frees the OpenGL device and its contexts. Services, memory pool and
 * worlds are all reached through OpenGLHost, which is bound to the runtime the factory holds. A
 * context is made by its parent device, so the device has to exist in the world first.
 */
#include "opengl/CRyLibExtOpenGL.h"

#include "RyPlacement.h"
#include "core/CRyModuleHost.h"
#include "core/CRyWorld.h"
#include "opengl/CRyRenderingDeviceContextOpenGL.h"
#include "opengl/CRyRenderingDeviceOpenGL.h"

namespace {

using OpenGLHost = CRyModuleHost<openGLRuntime>;

} // namespace

CRyRuntime* openGLRuntime()
{
    return CRyLibraryExtFactoryOpenGL::runtime();
}

CRyLibraryExtOpenGL::CRyLibraryExtOpenGL(IRyCRT* crt)
    : CRyLibraryExtNamed(crt, "OpenGL", "R&D/Halvo", __FILE__, __LINE__)
{
}

CRyLibraryExtOpenGL::~CRyLibraryExtOpenGL() = default;

BRyRenderingDevice* CRyLibraryExtOpenGL::createRenderingDevice(int type, int id, int worldId)
{
    // Another device type gets null without an error report.
    if (type != CRyRenderingDeviceOpenGL::SUBTYPE) {
        return nullptr;
    }
    // The services go in twice: first for the allocation, then as the first argument of the
    // device's constructor.
    return ryPlacementNew<CRyRenderingDeviceOpenGL>(OpenGLHost::services(), OpenGLHost::pool(), __FILE__, __LINE__,
                                                    OpenGLHost::services(), id, worldId);
}

BRyRenderingDeviceContext* CRyLibraryExtOpenGL::createRenderingDeviceContext(int worldId, int parentId, int contextId)
{
    CRyWorld* world = OpenGLHost::findWorld(worldId);
    BRyRenderingDevice* device = world != nullptr ? world->findRenderingDevice(parentId) : nullptr;
    if (device == nullptr) {
        return nullptr;
    }
    // The subtype is tested before the static_cast below, which would otherwise treat a foreign
    // device as an OpenGL one. A missing world or device gives a silent null; a wrong subtype is
    // reported as well.
    if (device->subtype() != CRyRenderingDeviceOpenGL::SUBTYPE) {
        if (IRyCRT* services = OpenGLHost::services()) {
            services->error(__FILE__, __LINE__);
        }
        return nullptr;
    }
    return static_cast<CRyRenderingDeviceOpenGL*>(device)->createContext(contextId);
}

// The library hands these only objects this extension made.
int CRyLibraryExtOpenGL::deleteRenderingDevice(BRyRenderingDevice* device)
{
    // This has to name the same pool that createRenderingDevice allocated from.
    ryPlacementDelete(OpenGLHost::services(), device, OpenGLHost::pool(), __FILE__, __LINE__);
    return 0;
}

int CRyLibraryExtOpenGL::deleteRenderingDeviceContext(BRyRenderingDeviceContext* context)
{
    ryPlacementDelete(OpenGLHost::services(), context, OpenGLHost::pool(), __FILE__, __LINE__);
    return 0;
}

CRyLibraryExtFactoryOpenGL::~CRyLibraryExtFactoryOpenGL() = default;

BRyLibraryExt* CRyLibraryExtFactoryOpenGL::createExtension()
{
    return allocateExtension(__FILE__, __LINE__);
}

void CRyLibraryExtFactoryOpenGL::destroyExtension(BRyLibraryExt* extension)
{
    releaseExtension(extension, __FILE__, __LINE__);
}

CRyLibraryExtFactoryOpenGL* getLibraryExtFactoryOpenGL()
{
    static CRyLibraryExtFactoryOpenGL factory;
    return &factory;
}
