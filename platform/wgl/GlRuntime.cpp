/*
 * Brings up EGL without window surfaces and hands out OpenGL contexts that share objects through
 * one root context. The first call to available runs initialiseLocked, and createContext,
 * makeCurrent and withUtilityContext all ask it before using the display. withUtilityContext moves
 * the calling thread to a context of its own for a piece of work, and first deletes the textures
 * and renderbuffers that the retire methods have queued.
 */
#include "platform/wgl/GlRuntime.h"

#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>

namespace qvet::platform {

namespace {

const EGLint kContextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
    EGL_NONE};

} // namespace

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
        // Set before the attempt and not cleared afterwards, so a failure is final: later calls
        // return false without trying again.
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
    // Reached with no display when the surfaceless platform is not offered or could not be opened.
    if (m_display == EGL_NO_DISPLAY) {
        m_display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (m_display == EGL_NO_DISPLAY || !eglInitialize(m_display, &major, &minor)) {
        std::fprintf(stderr, "qvet platform: no EGL display (set EGL_PLATFORM=surfaceless)\n");
        return false;
    }
    // Contexts are created here without a config and made current without a surface, so both
    // extensions are required. They are display extensions, which can be queried only once the
    // display is initialised.
    const char* extensions = eglQueryString(m_display, EGL_EXTENSIONS);
    if (extensions == nullptr || std::strstr(extensions, "EGL_KHR_surfaceless_context") == nullptr ||
        std::strstr(extensions, "EGL_KHR_no_config_context") == nullptr) {
        std::fprintf(stderr, "qvet platform: EGL lacks surfaceless, configless contexts\n");
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        return false;
    }
    m_root = eglCreateContext(m_display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, kContextAttributes);
    if (m_root == EGL_NO_CONTEXT) {
        std::fprintf(stderr, "qvet platform: cannot create an OpenGL context (EGL error 0x%x)\n", eglGetError());
        return false;
    }
    return true;
}

EGLContext GlRuntime::utilityContext()
{
    // One per thread: an EGL context is current on one thread at a time.
    thread_local EGLContext utility = EGL_NO_CONTEXT;
    // A failed creation leaves EGL_NO_CONTEXT behind, so the thread's next call tries again.
    if (utility == EGL_NO_CONTEXT) {
        utility = eglCreateContext(m_display, EGL_NO_CONFIG_KHR, m_root, kContextAttributes);
    }
    return utility;
}

EGLContext GlRuntime::createContext()
{
    if (!available()) {
        return EGL_NO_CONTEXT;
    }
    // EGL keeps the bound API per thread, and initialiseLocked bound it only on the thread that
    // ran it. Elsewhere the default is OpenGL ES, and the context would be created for the wrong
    // API.
    eglBindAPI(EGL_OPENGL_API);
    return eglCreateContext(m_display, EGL_NO_CONFIG_KHR, m_root, kContextAttributes);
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
        // Without EGL there is nothing to release, so a release succeeds and any real context
        // fails.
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
    const EGLContext utility = utilityContext();
    if (utility == EGL_NO_CONTEXT) {
        return;
    }
    const EGLContext previous = eglGetCurrentContext();
    // A nested call finds the utility context already current and runs its work in place, with no
    // switch and no finish.
    if (previous != utility) {
        if (previous != EGL_NO_CONTEXT) {
            realGl().Finish();
        }
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, utility);
    }
    deleteRetiredObjects();
    work();
    if (previous != utility) {
        realGl().Finish();
        // `previous` may be EGL_NO_CONTEXT, which leaves the thread without a context again.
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
        // Swapping under the lock hands each queued name to one caller only, so none is deleted
        // twice, and keeps the GL calls outside the lock, so threads retiring objects do not wait
        // for the driver.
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
