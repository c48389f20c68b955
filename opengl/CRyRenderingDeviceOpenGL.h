#pragma once

#include "BRyRenderingDevice.h"
#include "opengl/CRyRenderingDeviceContextWGL.h"
#include "opengl/CRyRenderingDeviceTextureManager.h"

class CRyRenderingDeviceContextOpenGL;

// The OpenGL rendering device (rendering-device subtype 1). It owns the
// texture manager and the WGL table that every one of its contexts binds
// its view through; the device itself serves no interface. A device deleted
// while contexts remain takes their WGL records with it: the contexts find
// it gone and draw nothing.
class CRyRenderingDeviceOpenGL : public BRyRenderingDevice {
public:
    enum { SUBTYPE = 1 };

    CRyRenderingDeviceOpenGL(IRyCRT* crt, int id, int worldId);
    ~CRyRenderingDeviceOpenGL() override;

    // False when the host refused the head, the texture table or the WGL
    // table.
    bool isValid() const;

    // Null for every type.
    IRyRenderingInterface* getInterface(int interfaceType) override;

    // A new context of this device; null when it could not be made whole.
    CRyRenderingDeviceContextOpenGL* createContext(int contextId);

    CRyRenderingDeviceTextureManager& textures() { return m_textures; }
    CRyRenderingDeviceContextWGL& wgl() { return m_wgl; }

private:
    CRyRenderingDeviceTextureManager m_textures;
    CRyRenderingDeviceContextWGL m_wgl;
};
