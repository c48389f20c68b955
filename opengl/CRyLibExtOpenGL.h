#pragma once

#include "core/CRyLibraryExtFactoryOf.h"
#include "core/CRyLibraryExtNamed.h"

// The OpenGL rendering extension "OpenGL". It makes the OpenGL rendering
// device (rendering-device type 1) and that device's contexts.
class CRyLibraryExtOpenGL : public CRyLibraryExtNamed {
public:
    explicit CRyLibraryExtOpenGL(IRyCRT* crt);

    BRyRenderingDevice* createRenderingDevice(int type, int id, int worldId) override;
    BRyRenderingDeviceContext* createRenderingDeviceContext(int worldId, int parentId, int contextId) override;

    int deleteRenderingDevice(BRyRenderingDevice* device) override;
    int deleteRenderingDeviceContext(BRyRenderingDeviceContext* context) override;

    ~CRyLibraryExtOpenGL() override;
};

class CRyLibraryExtFactoryOpenGL : public CRyLibraryExtFactoryOf<CRyLibraryExtOpenGL> {
public:
    ~CRyLibraryExtFactoryOpenGL() override;
    BRyLibraryExt* createExtension() override;
    void destroyExtension(BRyLibraryExt* extension) override;
};

// The process-wide factory, built on the first call.
CRyLibraryExtFactoryOpenGL* getLibraryExtFactoryOpenGL();

// The runtime this extension reaches the host through; null before
// setRuntime.
CRyRuntime* openGLRuntime();
