#include "platform/wgl/GlRuntime.h"

#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>

namespace qvet::platform {

GlRuntime& GlRuntime::instance()
{
    // Never destroyed: tearing EGL down from a static destructor races the
    // driver's own exit handlers.
    static GlRuntime* runtime = new GlRuntime;
    return *runtime;
}

bool GlRuntime::available()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_initialised) {
        m_initialised = true;
        m_available = initialiseLocked();
    }
    return m_available;
}

bool GlRuntime::initialiseLocked()
{
    if (!realGl().complete) {
        std::fprintf(stderr, "qvet platform: the OpenGL driver lacks framebuffer functions\n");
        return false;
    }
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (clientExtensions != nullptr && std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless") != nullptr) {
        m_display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    if (m_display == EGL_NO_DISPLAY) {
        m_display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (m_display == EGL_NO_DISPLAY || !eglInitialize(m_display, &major, &minor)) {
        std::fprintf(stderr, "qvet platform: no EGL display (set EGL_PLATFORM=surfaceless)\n");
        return false;
    }
    const char* extensions = eglQueryString(m_display, EGL_EXTENSIONS);
    if (extensions == nullptr || std::strstr(extensions, "EGL_KHR_surfaceless_context") == nullptr ||
        std::strstr(extensions, "EGL_KHR_no_config_context") == nullptr) {
        std::fprintf(stderr, "qvet platform: EGL lacks surfaceless, configless contexts\n");
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        return false;
    }
    const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
        EGL_NONE};
    m_root = eglCreateContext(m_display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (m_root == EGL_NO_CONTEXT) {
        std::fprintf(stderr, "qvet platform: cannot create an OpenGL context (EGL error 0x%x)\n", eglGetError());
        return false;
    }
    m_utility = eglCreateContext(m_display, EGL_NO_CONFIG_KHR, m_root, attributes);
    return m_utility != EGL_NO_CONTEXT;
}

EGLContext GlRuntime::createContext()
{
    if (!available()) {
        return EGL_NO_CONTEXT;
    }
    eglBindAPI(EGL_OPENGL_API);
    const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
        EGL_NONE};
    return eglCreateContext(m_display, EGL_NO_CONFIG_KHR, m_root, attributes);
}

void GlRuntime::destroyContext(EGLContext context)
{
    if (context != EGL_NO_CONTEXT) {
        eglDestroyContext(m_display, context);
    }
}

bool GlRuntime::makeCurrent(EGLContext context)
{
    if (!available()) {
        return context == EGL_NO_CONTEXT;
    }
    eglBindAPI(EGL_OPENGL_API);
    return eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
}

void GlRuntime::withUtilityContext(const std::function<void()>& work)
{
    if (!available()) {
        return;
    }
    eglBindAPI(EGL_OPENGL_API);
    const EGLContext previous = eglGetCurrentContext();
    if (previous != m_utility) {
        if (previous != EGL_NO_CONTEXT) {
            realGl().Finish();
        }
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_utility);
    }
    deleteRetiredObjects();
    work();
    if (previous != m_utility) {
        realGl().Finish();
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, previous);
    }
}

void GlRuntime::retireTextures(const std::vector<GLuint>& textures)
{
    std::lock_guard<std::mutex> lock(m_retiredMutex);
    m_retiredTextures.insert(m_retiredTextures.end(), textures.begin(), textures.end());
}

void GlRuntime::retireRenderbuffer(GLuint renderbuffer)
{
    std::lock_guard<std::mutex> lock(m_retiredMutex);
    m_retiredRenderbuffers.push_back(renderbuffer);
}

void GlRuntime::deleteRetiredObjects()
{
    std::vector<GLuint> textures;
    std::vector<GLuint> renderbuffers;
    {
        std::lock_guard<std::mutex> lock(m_retiredMutex);
        textures.swap(m_retiredTextures);
        renderbuffers.swap(m_retiredRenderbuffers);
    }
    if (!textures.empty()) {
        realGl().DeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    }
    if (!renderbuffers.empty()) {
        realGl().DeleteRenderbuffers(static_cast<GLsizei>(renderbuffers.size()), renderbuffers.data());
    }
}

} // namespace qvet::platform
