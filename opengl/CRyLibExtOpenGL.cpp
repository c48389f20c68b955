#include "opengl/CRyLibExtOpenGL.h"

CRyRuntime* openGLRuntime()
{
    return CRyLibraryExtFactoryOpenGL::runtime();
}

CRyLibraryExtOpenGL::CRyLibraryExtOpenGL(IRyCRT* crt)
    : CRyLibraryExtNamed(crt, "OpenGL", "R&D/Halvo", __FILE__, __LINE__)
{
}

CRyLibraryExtOpenGL::~CRyLibraryExtOpenGL() = default;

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

// Nothing is made here yet, so nothing handed in is ours.
int CRyLibraryExtOpenGL::deleteRenderingDevice(BRyRenderingDevice*)
{
    return 1;
}

int CRyLibraryExtOpenGL::deleteRenderingDeviceContext(BRyRenderingDeviceContext*)
{
    return 1;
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
