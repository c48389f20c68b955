// The OpenGL exports the layer takes over, because their meaning depends on
// the window or bitmap a context draws into: the draw and read buffers, the
// state queries that report them, the extension string, and the flushes
// that end a frame in a DIB section; and the error query, which reports
// the errors a test planned before the driver's.

#include <algorithm>

#include "platform/gl/GlEntryPoints.h"
#include "platform/gl/GlErrorInjection.h"
#include "platform/gl/GlTrace.h"
#include "platform/wgl/Drawable.h"
#include "platform/wgl/GlContext.h"
#include "platform/wgl/WglState.h"
#include "platform/win32/gl.h"

using namespace qvet::platform;

namespace {

// The context, when the layer's framebuffer is the one drawn into.
GlContext* contextDrawingOwnFramebuffer()
{
    GlContext* context = currentGlContext();
    return context != nullptr && context->drawable && context->ownDrawFramebufferBound ? context : nullptr;
}

// The read side has its own flag because GL_READ_FRAMEBUFFER can be bound apart from the draw
// side. A null answer here tells glReadBuffer to pass the call on unchanged.
GlContext* contextReadingOwnFramebuffer()
{
    GlContext* context = currentGlContext();
    return context != nullptr && context->drawable && context->ownReadFramebufferBound ? context : nullptr;
}

// Values the driver would report for the layer's framebuffer object, given
// as they would be for a window's default framebuffer.
bool framebufferState(GLenum pname, GLint* value)
{
    GlContext* context = currentGlContext();
    if (context == nullptr || !context->drawable) {
        return false;
    }
    switch (pname) {
    case GL_DRAW_BUFFER:
    case GL_DRAW_BUFFER0:
        // While an application's framebuffer object is bound the driver's own answer is right, and
        // false sends the query there. Otherwise the caller gets the name it set, such as GL_BACK,
        // not the attachment that stands for it.
        if (!context->ownDrawFramebufferBound) {
            return false;
        }
        *value = static_cast<GLint>(context->drawBuffer);
        return true;
    case GL_READ_BUFFER:
        if (!context->ownReadFramebufferBound) {
            return false;
        }
        *value = static_cast<GLint>(context->readBuffer);
        return true;
    case GL_DOUBLEBUFFER:
        if (!context->ownDrawFramebufferBound) {
            return false;
        }
        *value = context->isDoubleBuffered() ? GL_TRUE : GL_FALSE;
        return true;
    case GL_DRAW_FRAMEBUFFER_BINDING:
        // The driver would answer the number of the layer's object. Code that saves the binding
        // and restores it later gets 0 instead, which bindFramebuffer turns into the layer's
        // object again.
        if (!context->ownDrawFramebufferBound) {
            return false;
        }
        *value = 0;
        return true;
    case GL_READ_FRAMEBUFFER_BINDING:
        if (!context->ownReadFramebufferBound) {
            return false;
        }
        *value = 0;
        return true;
    default:
        // The lower bound is strict because GL_DRAW_BUFFER0 has a case of its own above; the test
        // relies on these enum values being consecutive.
        if (pname > GL_DRAW_BUFFER0 && pname <= GL_DRAW_BUFFER15 && context->ownDrawFramebufferBound) {
            *value = GL_NONE;
            return true;
        }
        return false;
    }
}

// Keeps the two flags that decide, in the functions around it, whether a call is translated or
// goes to the driver as it is. GL_FRAMEBUFFER sets both flags; binding 0 to GL_READ_FRAMEBUFFER
// alone leaves the draw flag untouched.
void APIENTRY bindFramebuffer(GLenum target, GLuint framebuffer)
{
    QVET_GL_TRACE("glBindFramebuffer", (target, framebuffer));
    GlContext* context = currentGlContext();
    const bool draw = target == GL_FRAMEBUFFER || target == GL_DRAW_FRAMEBUFFER;
    const bool read = target == GL_FRAMEBUFFER || target == GL_READ_FRAMEBUFFER;
    // A target that is neither draw nor read goes to the driver, which reports GL_INVALID_ENUM,
    // and the flags keep their values.
    if (context == nullptr || !context->drawable || (!draw && !read)) {
        realGl().BindFramebuffer(target, framebuffer);
        return;
    }
    // Framebuffer 0 is the window or bitmap the context is current on.
    const bool own = framebuffer == 0;
    realGl().BindFramebuffer(target, own ? context->framebufferOf(*context->drawable) : framebuffer);
    if (draw) {
        context->ownDrawFramebufferBound = own;
    }
    if (read) {
        context->ownReadFramebufferBound = own;
    }
}

// Maps the whole list before it changes anything, so a call refused halfway leaves both
// context->drawBuffer and the driver's draw buffers as they were.
void APIENTRY drawBuffers(GLsizei count, const GLenum* buffers)
{
    QVET_GL_TRACE("glDrawBuffers", (count, buffers));
    GlContext* context = contextDrawingOwnFramebuffer();
    // The upper bound also keeps the loop inside the two slots of attachments.
    if (context == nullptr || count < 1 || count > 2 || buffers == nullptr) {
        realGl().DrawBuffers(count, buffers);
        return;
    }
    GLenum attachments[2];
    for (GLsizei i = 0; i < count; ++i) {
        GLenum mapped[2];
        GLsizei mappedCount = 0;
        bool exists = false;
        // Each entry feeds one fragment output, so a name that can cover several buffers, such as
        // GL_FRONT_AND_BACK, is not accepted here. That is why mapped[0] is enough below.
        const bool single = buffers[i] == GL_FRONT_LEFT || buffers[i] == GL_BACK_LEFT || buffers[i] == GL_NONE;
        if (!single || !context->drawAttachments(buffers[i], mapped, &mappedCount, &exists) || !exists) {
            // Let the driver report the error a window's framebuffer would.
            realGl().DrawBuffers(count, buffers);
            return;
        }
        attachments[i] = mapped[0];
    }
    // GL_DRAW_BUFFER means the same as GL_DRAW_BUFFER0, so the first name is the one to remember.
    context->drawBuffer = buffers[0];
    realGl().DrawBuffers(count, attachments);
}

} // namespace

namespace qvet::platform {

// bindFramebuffer has internal linkage, so other files can get its address only through this
// function.
PROC framebufferBindingWrapper()
{
    return toProc(&bindFramebuffer);
}

PROC drawBuffersWrapper()
{
    return toProc(&drawBuffers);
}

} // namespace qvet::platform

extern "C" {

// Translates a window's buffer name into attachments. One mode can stand for two of them, so the
// result goes out through DrawBuffers with a count, not through DrawBuffer.
void GLAPIENTRY glDrawBuffer(GLenum mode)
{
    // Traced before the mapping, so the log shows the name the caller passed and not the
    // attachments.
    QVET_GL_TRACE("glDrawBuffer", (hex(mode)));
    GlContext* context = contextDrawingOwnFramebuffer();
    if (context == nullptr) {
        realGl().DrawBuffer(mode);
        return;
    }
    GLenum attachments[2];
    GLsizei count = 0;
    bool exists = false;
    if (!context->drawAttachments(mode, attachments, &count, &exists)) {
        // Not a name of a window's buffers: the driver reports the error.
        realGl().DrawBuffer(mode);
        return;
    }
    if (!exists) {
        // GL_BACK on a single-buffered format: the driver's
        // GL_INVALID_OPERATION for a buffer the framebuffer lacks.
        realGl().DrawBuffer(GL_BACK);
        return;
    }
    // Stored in the window's terms for framebufferState to give back, and only once the name is
    // known to be valid.
    context->drawBuffer = mode;
    realGl().DrawBuffers(count, attachments);
}

void GLAPIENTRY glReadBuffer(GLenum mode)
{
    QVET_GL_TRACE("glReadBuffer", (hex(mode)));
    GlContext* context = contextReadingOwnFramebuffer();
    if (context == nullptr) {
        realGl().ReadBuffer(mode);
        return;
    }
    GLenum attachment = GL_NONE;
    bool exists = false;
    // Pixels are read from a single buffer, so one attachment is enough where glDrawBuffer needs
    // two.
    if (!context->readAttachment(mode, &attachment, &exists)) {
        realGl().ReadBuffer(mode);
        return;
    }
    if (!exists) {
        // GL_BACK is not a buffer of a framebuffer object, so the driver reports the error and
        // context->readBuffer keeps its old value.
        realGl().ReadBuffer(GL_BACK);
        return;
    }
    context->readBuffer = mode;
    realGl().ReadBuffer(attachment);
}

// This and the three queries after it share framebufferState and differ in the type they convert
// to. A null params skips the layer's answer and goes to the driver.
void GLAPIENTRY glGetIntegerv(GLenum pname, GLint* params)
{
    QVET_GL_TRACE("glGetIntegerv", (hex(pname), params));
    GLint value = 0;
    if (params != nullptr && framebufferState(pname, &value)) {
        *params = value;
        return;
    }
    realGl().GetIntegerv(pname, params);
}

// Follows OpenGL's conversion rule: GL_BACK is not zero and becomes GL_TRUE, a binding of 0
// becomes GL_FALSE.
void GLAPIENTRY glGetBooleanv(GLenum pname, GLboolean* params)
{
    QVET_GL_TRACE("glGetBooleanv", (hex(pname), params));
    GLint value = 0;
    if (params != nullptr && framebufferState(pname, &value)) {
        *params = value != 0 ? GL_TRUE : GL_FALSE;
        return;
    }
    realGl().GetBooleanv(pname, params);
}

// Enum values are small enough for a float to hold exactly: GL_BACK, 0x0405, comes out as 1029.0.
void GLAPIENTRY glGetFloatv(GLenum pname, GLfloat* params)
{
    QVET_GL_TRACE("glGetFloatv", (hex(pname), params));
    GLint value = 0;
    if (params != nullptr && framebufferState(pname, &value)) {
        *params = static_cast<GLfloat>(value);
        return;
    }
    realGl().GetFloatv(pname, params);
}

void GLAPIENTRY glGetDoublev(GLenum pname, GLdouble* params)
{
    QVET_GL_TRACE("glGetDoublev", (hex(pname), params));
    GLint value = 0;
    if (params != nullptr && framebufferState(pname, &value)) {
        *params = static_cast<GLdouble>(value);
        return;
    }
    realGl().GetDoublev(pname, params);
}

const GLubyte* GLAPIENTRY glGetString(GLenum name)
{
    QVET_GL_TRACE("glGetString", (hex(name)));
    GlContext* context = currentGlContext();
    if (name == GL_EXTENSIONS && context != nullptr) {
        // The setting is read on each call, so a test may change it while the context is current.
        return context->extensions(wglExtensionSettings().swapHintAdvertised);
    }
    return realGl().GetString(name);
}

void GLAPIENTRY glFlush(void)
{
    QVET_GL_TRACE("glFlush", ());
    realGl().Flush();
    // Comes after the driver's flush, so that the commands issued so far have been submitted
    // before the bitmap is stored.
    storeCurrentDib();
}

void GLAPIENTRY glFinish(void)
{
    QVET_GL_TRACE("glFinish", ());
    realGl().Finish();
    storeCurrentDib();
}

GLenum GLAPIENTRY glGetError(void)
{
    QVET_GL_TRACE("glGetError", ());
    GLenum planned = GL_NO_ERROR;
    // While a plan lasts the driver is not asked, so an error it has recorded itself waits there.
    // With a plan of two, the third call is the first to reach it.
    if (GlErrorInjection::take(&planned)) {
        return planned;
    }
    return realGl().GetError();
}

}
