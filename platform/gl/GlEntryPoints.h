#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

namespace qvet::platform {

// The driver's entry points, fetched once when the layer is loaded. Every
// OpenGL call the layer makes, its own and those it forwards, goes through
// this table: calling a gl function by name inside the layer would reach
// the layer's own export of that name.
struct GlEntryPoints {
#define QVET_GL_FORWARDED(result, name, parameters, arguments) result(GLAPIENTRY* name) parameters = nullptr;
#define QVET_GL_INTERCEPTED QVET_GL_FORWARDED
#include "platform/gl/Gl11Functions.inc"
#undef QVET_GL_INTERCEPTED
#undef QVET_GL_FORWARDED

    // Beyond OpenGL 1.1: what the window and bitmap framebuffers are made of.
    PFNGLCREATEFRAMEBUFFERSPROC CreateFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLNAMEDFRAMEBUFFERTEXTUREPROC NamedFramebufferTexture = nullptr;
    PFNGLNAMEDFRAMEBUFFERRENDERBUFFERPROC NamedFramebufferRenderbuffer = nullptr;
    PFNGLNAMEDFRAMEBUFFERDRAWBUFFERPROC NamedFramebufferDrawBuffer = nullptr;
    PFNGLNAMEDFRAMEBUFFERDRAWBUFFERSPROC NamedFramebufferDrawBuffers = nullptr;
    PFNGLNAMEDFRAMEBUFFERREADBUFFERPROC NamedFramebufferReadBuffer = nullptr;
    PFNGLDRAWBUFFERSPROC DrawBuffers = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
    PFNGLCREATERENDERBUFFERSPROC CreateRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLNAMEDRENDERBUFFERSTORAGEPROC NamedRenderbufferStorage = nullptr;
    PFNGLTEXTURESUBIMAGE2DPROC TextureSubImage2D = nullptr;
    PFNGLGETTEXTUREIMAGEPROC GetTextureImage = nullptr;
    PFNGLGETTEXTURESUBIMAGEPROC GetTextureSubImage = nullptr;
    PFNGLCLEARTEXIMAGEPROC ClearTexImage = nullptr;
    PFNGLCOPYIMAGESUBDATAPROC CopyImageSubData = nullptr;
    PFNGLBINDBUFFERPROC BindBuffer = nullptr;

    // True when every entry point above was found.
    bool complete = false;
};

// The table, loaded on first use.
const GlEntryPoints& realGl();

} // namespace qvet::platform
