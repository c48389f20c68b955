#pragma once

#include <EGL/egl.h>

#include <functional>
#include <mutex>
#include <vector>

#include "platform/gl/GlEntryPoints.h"

namespace qvet::platform {

// OpenGL underneath WGL: Mesa through EGL on the surfaceless platform, with
// compatibility-profile contexts and no surfaces at all; every drawable is
// a set of framebuffer attachments. All contexts share one group with a
// hidden root context, so objects made in any context, including the
// layer's own utility context, are visible in all of them.
class GlRuntime {
public:
    static GlRuntime& instance();

    // Opens the display on first use; false when there is no usable EGL
    // or the driver lacks what the framebuffers need.
    bool available();

    // A new context in the share group, or EGL_NO_CONTEXT.
    EGLContext createContext();
    void destroyContext(EGLContext context);
    // EGL_NO_CONTEXT releases the thread's context.
    bool makeCurrent(EGLContext context);

    // Runs `work` with the calling thread's utility context current and
    // then makes current again whatever context was. Before switching, the caller's context is
    // finished, so that the work sees everything it drew; the work is
    // finished before switching back. The caller's GL state and error flags
    // are untouched.
    void withUtilityContext(const std::function<void()>& work);

    // GL objects to delete at the next chance: a drawable may die when no
    // context is current.
    void retireTextures(const std::vector<GLuint>& textures);
    void retireRenderbuffer(GLuint renderbuffer);

    const GlEntryPoints& gl() const { return realGl(); }

private:
    GlRuntime() = default;
    bool initialiseLocked();
    EGLContext utilityContext();
    void deleteRetiredObjects();

    std::mutex m_mutex;
    bool m_initialised = false;
    bool m_available = false;
    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLContext m_root = EGL_NO_CONTEXT;
    std::mutex m_retiredMutex;
    std::vector<GLuint> m_retiredTextures;
    std::vector<GLuint> m_retiredRenderbuffers;
};

} // namespace qvet::platform
