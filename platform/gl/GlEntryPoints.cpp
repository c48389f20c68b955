/*
 * Fills the table of driver functions through eglGetProcAddress and keeps it for the life of the
 * process. The first realGl() call runs loadEntryPoints, which goes through the OpenGL 1.1 list
 * and then the later functions, noting whether a lookup failed. The table is returned even when
 * incomplete, so code that relies on every entry has to look at its complete flag.
 */
#include "platform/gl/GlEntryPoints.h"

#include <EGL/egl.h>

namespace qvet::platform {

namespace {

// Function is deduced from the table member, so the generic pointer is cast to that entry's own
// signature. A failed lookup stores null.
template <class Function>
bool load(Function& function, const char* name)
{
    function = reinterpret_cast<Function>(eglGetProcAddress(name));
    return function != nullptr;
}

GlEntryPoints loadEntryPoints()
{
    GlEntryPoints table;
    bool complete = true;
    // The driver's dispatch entries: with EGL_KHR_get_all_proc_addresses
    // eglGetProcAddress answers core functions too. They dispatch to
    // whichever context is current, and do nothing while none is.
#define QVET_GL_FORWARDED(result, name, parameters, arguments) complete = load(table.name, "gl" #name) && complete;
// Intercepted functions need their driver pointer too, since the layer's versions call on to it.
#define QVET_GL_INTERCEPTED QVET_GL_FORWARDED
#include "platform/gl/Gl11Functions.inc"
#undef QVET_GL_INTERCEPTED
#undef QVET_GL_FORWARDED
    // load stands left of && so that it runs even after an earlier miss. The other way round, the
    // first miss would leave all later pointers null.
    complete = load(table.CreateFramebuffers, "glCreateFramebuffers") && complete;
    complete = load(table.DeleteFramebuffers, "glDeleteFramebuffers") && complete;
    complete = load(table.BindFramebuffer, "glBindFramebuffer") && complete;
    complete = load(table.NamedFramebufferTexture, "glNamedFramebufferTexture") && complete;
    complete = load(table.NamedFramebufferRenderbuffer, "glNamedFramebufferRenderbuffer") && complete;
    complete = load(table.NamedFramebufferDrawBuffer, "glNamedFramebufferDrawBuffer") && complete;
    complete = load(table.NamedFramebufferDrawBuffers, "glNamedFramebufferDrawBuffers") && complete;
    complete = load(table.NamedFramebufferReadBuffer, "glNamedFramebufferReadBuffer") && complete;
    complete = load(table.DrawBuffers, "glDrawBuffers") && complete;
    complete = load(table.BlitFramebuffer, "glBlitFramebuffer") && complete;
    complete = load(table.CreateRenderbuffers, "glCreateRenderbuffers") && complete;
    complete = load(table.DeleteRenderbuffers, "glDeleteRenderbuffers") && complete;
    complete = load(table.NamedRenderbufferStorage, "glNamedRenderbufferStorage") && complete;
    complete = load(table.TextureSubImage2D, "glTextureSubImage2D") && complete;
    complete = load(table.GetTextureImage, "glGetTextureImage") && complete;
    complete = load(table.GetTextureSubImage, "glGetTextureSubImage") && complete;
    complete = load(table.ClearTexImage, "glClearTexImage") && complete;
    complete = load(table.CopyImageSubData, "glCopyImageSubData") && complete;
    complete = load(table.BindBuffer, "glBindBuffer") && complete;
    table.complete = complete;
    return table;
}

} // namespace

const GlEntryPoints& realGl()
{
    static const GlEntryPoints* table = new GlEntryPoints(loadEntryPoints());
    return *table;
}

} // namespace qvet::platform
