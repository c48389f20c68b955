/*
 * Maps the draw and read buffer names a program sets onto attachments of a framebuffer object kept
 * per context and drawable, and records which context is current on each thread. bindDrawable
 * finds or makes the framebuffer, attaches the drawable's textures when its generation has moved
 * on, and calls applyBuffers, which resolves the names through drawAttachments and readAttachment.
 * The GL calls act on whatever context EGL has current, so the caller must make this one current
 * first; setCurrentGlContext only records it and does not touch EGL.
 */
#include "platform/wgl/GlContext.h"

#include "platform/gl/GlEntryPoints.h"
#include "platform/wgl/Drawable.h"

namespace qvet::platform {

namespace {
// Holds a reference, so a context stays alive while it is current here even after its handle has
// left the table.
thread_local std::shared_ptr<GlContext> t_current;
} // namespace

GlContext::GlContext(EGLContext eglContext, int format, const PIXELFORMATDESCRIPTOR& formatDescriptor)
    : egl(eglContext), pixelFormat(format), descriptor(formatDescriptor),
      drawBuffer((formatDescriptor.dwFlags & PFD_DOUBLEBUFFER) ? GL_BACK : GL_FRONT),
      readBuffer((formatDescriptor.dwFlags & PFD_DOUBLEBUFFER) ? GL_BACK : GL_FRONT)
{
}

// Framebuffer objects, unlike textures, are not shared between contexts, so each context has to
// delete its own once the drawable has died.
void GlContext::dropDeadFramebuffers()
{
    const GlEntryPoints& gl = realGl();
    for (auto it = m_framebuffers.begin(); it != m_framebuffers.end();) {
        if (it->second.drawable.expired()) {
            gl.DeleteFramebuffers(1, &it->second.name);
            it = m_framebuffers.erase(it);
        } else {
            ++it;
        }
    }
}

void GlContext::bindDrawable(const std::shared_ptr<Drawable>& target)
{
    const GlEntryPoints& gl = realGl();
    dropDeadFramebuffers();
    Framebuffer& framebuffer = m_framebuffers[target->id()];
    // A new entry has name 0 and appliedGeneration 0, while a Drawable starts at generation 1, so
    // the attachments below are set on first use.
    if (framebuffer.name == 0) {
        gl.CreateFramebuffers(1, &framebuffer.name);
        framebuffer.drawable = target;
    }
    if (framebuffer.appliedGeneration != target->generation()) {
        // Attachment 0 always holds texture 0 and attachment 1 texture 1;
        // only the front and back roles move between them.
        gl.NamedFramebufferTexture(framebuffer.name, GL_COLOR_ATTACHMENT0, target->texture(0), 0);
        // Texture name 0 detaches, so a drawable without a second texture leaves attachment 1
        // empty.
        gl.NamedFramebufferTexture(framebuffer.name, GL_COLOR_ATTACHMENT1, target->texture(1), 0);
        gl.NamedFramebufferRenderbuffer(framebuffer.name, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
            target->depthStencil());
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer.name);
    ownDrawFramebufferBound = true;
    ownReadFramebufferBound = true;
    drawable = target;
    applyBuffers();
    if (!everCurrent) {
        // As a context's first window sets its viewport and scissor box.
        everCurrent = true;
        gl.Viewport(0, 0, target->width(), target->height());
        gl.Scissor(0, 0, target->width(), target->height());
    }
}

GLuint GlContext::framebufferOf(const Drawable& target) const
{
    auto found = m_framebuffers.find(target.id());
    return found == m_framebuffers.end() ? 0 : found->second.name;
}

bool GlContext::drawAttachments(GLenum buffer, GLenum* attachments, GLsizei* count, bool* exists) const
{
    if (!drawable) {
        return false;
    }
    const GLenum front = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(drawable->attachmentOf(ColourBuffer::Front));
    // A single-buffered context sees no back buffer, even if another context gave the drawable
    // one. The index is then -1 and `back` is not a valid attachment, so callers must look at
    // `exists` before using the list.
    const int backIndex = isDoubleBuffered() ? drawable->attachmentOf(ColourBuffer::Back) : -1;
    const GLenum back = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(backIndex);
    *exists = true;
    switch (buffer) {
    case GL_FRONT:
    case GL_FRONT_LEFT:
        attachments[0] = front;
        *count = 1;
        return true;
    case GL_BACK:
    case GL_BACK_LEFT:
        *exists = backIndex >= 0;
        attachments[0] = back;
        *count = 1;
        return true;
    case GL_LEFT:
    case GL_FRONT_AND_BACK:
        // With the front on attachment 1 and the back on 0, this gives attachment 1, then 0, and a
        // count of 2; with no back buffer only the front counts.
        attachments[0] = front;
        attachments[1] = back;
        *count = backIndex >= 0 ? 2 : 1;
        return true;
    case GL_NONE:
        attachments[0] = GL_NONE;
        *count = 1;
        return true;
    default: return false;
    }
}

bool GlContext::readAttachment(GLenum buffer, GLenum* attachment, bool* exists) const
{
    GLenum attachments[2];
    GLsizei count = 0;
    // Reading takes a single buffer, so GL_FRONT_AND_BACK is refused; GL_LEFT passes and reads the
    // front, which comes first in its list.
    if (buffer == GL_FRONT_AND_BACK || !drawAttachments(buffer, attachments, &count, exists)) {
        return false;
    }
    *attachment = attachments[0];
    return true;
}

void GlContext::applyBuffers()
{
    if (!drawable) {
        return;
    }
    auto found = m_framebuffers.find(drawable->id());
    if (found == m_framebuffers.end()) {
        return;
    }
    const GlEntryPoints& gl = realGl();
    GLenum attachments[2];
    GLsizei count = 0;
    bool exists = false;
    // A name that is not mapped, or whose buffer does not exist, leaves the framebuffer's earlier
    // setting in place.
    if (drawAttachments(drawBuffer, attachments, &count, &exists) && exists) {
        gl.NamedFramebufferDrawBuffers(found->second.name, count, attachments);
    }
    GLenum attachment = GL_NONE;
    if (readAttachment(readBuffer, &attachment, &exists) && exists) {
        gl.NamedFramebufferReadBuffer(found->second.name, attachment);
    }
    found->second.appliedGeneration = drawable->generation();
}

const GLubyte* GlContext::extensions(bool withSwapHint)
{
    if (!m_extensionsKnown) {
        const GLubyte* driver = realGl().GetString(GL_EXTENSIONS);
        // Nothing is cached on failure, so a later call asks the driver again.
        if (driver == nullptr) {
            return nullptr;
        }
        m_extensions[0] = reinterpret_cast<const char*>(driver);
        m_extensions[1] = m_extensions[0] + (m_extensions[0].empty() ? "" : " ") + "GL_WIN_swap_hint";
        m_extensionsKnown = true;
    }
    return reinterpret_cast<const GLubyte*>(m_extensions[withSwapHint ? 1 : 0].c_str());
}

HandleTable<GlContext>& glContexts()
{
    // Never destroyed, so that lookups still work while static destructors run at exit.
    static HandleTable<GlContext>* table = new HandleTable<GlContext>;
    return *table;
}

GlContext* currentGlContext()
{
    return t_current.get();
}

std::shared_ptr<GlContext> currentGlContextShared()
{
    return t_current;
}

void setCurrentGlContext(std::shared_ptr<GlContext> context)
{
    t_current = std::move(context);
}

} // namespace qvet::platform
