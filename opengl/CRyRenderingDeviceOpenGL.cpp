/*
 * Builds the OpenGL device from a texture manager and a WGL table, and makes contexts that get the
 * device's id and world id, not a pointer to it.
 */
#include "opengl/CRyRenderingDeviceOpenGL.h"

#include "RyPlacement.h"
#include "core/CRyModuleHost.h"
#include "opengl/CRyLibExtOpenGL.h"
#include "opengl/CRyRenderingDeviceContextOpenGL.h"

using OpenGLHost = CRyModuleHost<openGLRuntime>;

// Members are built in declaration order, so m_textures must stay declared before m_wgl, which is
// handed its address.
CRyRenderingDeviceOpenGL::CRyRenderingDeviceOpenGL(IRyCRT* crt, int id, int worldId)
    : BRyRenderingDevice(crt, SUBTYPE, id, worldId), m_textures(worldId), m_wgl(worldId, &m_textures)
{
}

// Members go in reverse: the WGL table first, which releases every record
// still kept, then the texture manager.
CRyRenderingDeviceOpenGL::~CRyRenderingDeviceOpenGL() = default;

bool CRyRenderingDeviceOpenGL::isValid() const
{
    // The constructor cannot return failure, so refused tables show up only here.
    return BRyRenderingDevice::isValid() && m_textures.isValid() && m_wgl.isValid();
}

IRyRenderingInterface* CRyRenderingDeviceOpenGL::getInterface(int)
{
    return nullptr;
}

CRyRenderingDeviceContextOpenGL* CRyRenderingDeviceOpenGL::createContext(int contextId)
{
    return ryPlacementNew<CRyRenderingDeviceContextOpenGL>(OpenGLHost::services(), OpenGLHost::pool(), __FILE__,
                                                           __LINE__, openGLRuntime(), contextId, id(), worldId());
}
