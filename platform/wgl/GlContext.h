#pragma once

#include <EGL/egl.h>
#include <GL/gl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/core/HandleTable.h"
#include "platform/win32/gdi32.h"

namespace qvet::platform {

class Bitmap;
class Drawable;

// A WGL rendering context: an EGL context plus what WGL knows on top of it
// — the pixel format it was made for, the DC and drawable it is current
// on, and the draw and read buffers as the program set them (GL_FRONT,
// GL_BACK, ...), which map onto the drawable's attachments.
class GlContext {
public:
    GlContext(EGLContext eglContext, int pixelFormat, const PIXELFORMATDESCRIPTOR& descriptor);

    HGLRC handle = nullptr;
    const EGLContext egl;
    const int pixelFormat;
    const PIXELFORMATDESCRIPTOR descriptor;

    // While current: the thread, the DC, what it draws into and, for a
    // memory DC, the DIB section whose pixels follow the drawing.
    DWORD thread = 0;
    HDC dc = nullptr;
    std::shared_ptr<Drawable> drawable;
    std::shared_ptr<Bitmap> dib;

    GLenum drawBuffer;
    GLenum readBuffer;
    // Whether the layer's framebuffer of the drawable is the one bound for
    // drawing and for reading; a host binding its own framebuffer object
    // clears them, and the GL_FRONT/GL_BACK mapping stands aside.
    bool ownDrawFramebufferBound = false;
    bool ownReadFramebufferBound = false;
    bool everCurrent = false;

    bool isDoubleBuffered() const { return (descriptor.dwFlags & PFD_DOUBLEBUFFER) != 0; }

    // With the context current: binds the layer's framebuffer of the
    // drawable (made on first use) and points its draw and read buffers.
    void bindDrawable(const std::shared_ptr<Drawable>& target);
    // Points the bound framebuffer's draw and read buffers at the
    // attachments the logical buffers stand for now.
    void applyBuffers();
    GLuint framebufferOf(const Drawable& target) const;

    // Attachment lists for a logical draw buffer; false when the buffer
    // does not exist in this context's drawable (GL_BACK when single
    // buffered) or is not one of the names mapped here.
    bool drawAttachments(GLenum buffer, GLenum* attachments, GLsizei* count, bool* exists) const;
    bool readAttachment(GLenum buffer, GLenum* attachment, bool* exists) const;

    // The extension string with or without "GL_WIN_swap_hint", kept so the
    // pointer handed out stays valid for the context's life.
    const GLubyte* extensions(bool withSwapHint);

private:
    struct Framebuffer {
        std::weak_ptr<Drawable> drawable;
        GLuint name = 0;
        std::uint64_t appliedGeneration = 0;
    };

    // Deletes the framebuffers of drawables that are gone (context current).
    void dropDeadFramebuffers();

    std::map<std::uint64_t, Framebuffer> m_framebuffers;
    std::string m_extensions[2];
    bool m_extensionsKnown = false;
};

HandleTable<GlContext>& glContexts();

// The context current on the calling thread, or null.
GlContext* currentGlContext();
void setCurrentGlContext(std::shared_ptr<GlContext> context);
std::shared_ptr<GlContext> currentGlContextShared();

} // namespace qvet::platform
