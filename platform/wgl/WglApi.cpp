/*
 * Implements the WGL entry points and SwapBuffers on top of EGL contexts and the drawables of
 * windows and DIB sections. A handle from wglCreateContext names a GlContext in a shared table;
 * wglMakeCurrent checks it against the DC, finds or makes the DC's drawable, detaches the thread's
 * earlier context and binds the new one. A DIB section's pixels are loaded into its drawable when
 * a context is attached, and written back on detach, on a swap and by storeCurrentDib. SwapBuffers
 * starts from the DC and does not need a current context.
 */
#include <cstring>
#include <string>
#include <unordered_set>

#include "platform/core/ApiCall.h"
#include "platform/gdi32/Bitmap.h"
#include "platform/gdi32/DeviceContext.h"
#include "platform/gdi32/PixelFormatCatalogue.h"
#include "platform/gl/GlEntryPoints.h"
#include "platform/user32/Window.h"
#include "platform/wgl/Drawable.h"
#include "platform/wgl/GlContext.h"
#include "platform/wgl/GlRuntime.h"
#include "platform/wgl/WglState.h"
#include "platform/win32/gl.h"
#include "platform/win32/kernel32.h"

namespace qvet::platform {

// Defined with the GL exports: wrappers that keep "framebuffer 0" and the
// GL_FRONT/GL_BACK names meaning the window or bitmap the context is on.
PROC framebufferBindingWrapper();
PROC drawBuffersWrapper();

WglExtensionSettings& wglExtensionSettings()
{
    // One object for the whole process, never destroyed; wglGetProcAddress reads it on each call,
    // so a change affects later lookups but not pointers already handed out.
    static WglExtensionSettings* settings = new WglExtensionSettings;
    return *settings;
}

namespace {

// Detaches the current context from its DC and drawable; with
// `releaseEgl`, also leaves EGL with no current context.
void detachCurrent(bool releaseEgl)
{
    std::shared_ptr<GlContext> current = currentGlContextShared();
    if (!current) {
        return;
    }
    // The pixels go back to the bitmap first, while the context still holds both references; the
    // resets below may drop the last ones.
    if (current->dib && current->drawable) {
        current->drawable->storeToDib(*current->dib);
    }
    // Whatever another context does next with the drawable must see all of
    // this context's drawing.
    realGl().Finish();
    // Thread 0 marks the context as free, so that wglMakeCurrent and wglDeleteContext accept it
    // from any thread. This comes after the finish, when the drawing is complete.
    current->thread = 0;
    current->dc = nullptr;
    current->drawable.reset();
    current->dib.reset();
    current->ownDrawFramebufferBound = false;
    current->ownReadFramebufferBound = false;
    setCurrentGlContext(nullptr);
    if (releaseEgl) {
        GlRuntime::instance().makeCurrent(EGL_NO_CONTEXT);
    }
}

// What a DC draws into. `dib` is set only for a memory DC with a DIB section, and tells the caller
// that pixels have to be copied between the bitmap and the drawable; for a window it stays null.
struct Target {
    std::shared_ptr<Drawable> drawable;
    std::shared_ptr<Bitmap> dib;
};

// The framebuffer a DC draws into, made on first use: the window's for a
// window DC, the selected DIB section's for a memory DC.
bool resolveTarget(const DeviceContext& dc, int colourBuffers, Target* target)
{
    if (dc.kind == DeviceContextKind::Window) {
        std::shared_ptr<Window> window = dc.window.lock();
        if (!window || window->destroyed) {
            return false;
        }
        // The window owns one drawable for all contexts used on it. If a single-buffered context
        // comes first, it is made with 1 colour buffer, and a later double-buffered context asks
        // for 2 through ensureColourBuffers.
        if (!window->drawable) {
            window->drawable = std::make_shared<Drawable>(window->width(), window->height(), colourBuffers);
        } else {
            window->drawable->ensureColourBuffers(colourBuffers);
        }
        target->drawable = window->drawable;
        return true;
    }
    // A memory DC whose bitmap is not a DIB section has no target, and wglMakeCurrent then fails
    // with ERROR_INVALID_HANDLE.
    if (dc.kind == DeviceContextKind::Memory && dc.bitmap && dc.bitmap->isDibSection()) {
        Bitmap& bitmap = *dc.bitmap;
        if (!bitmap.drawable) {
            bitmap.drawable = std::make_shared<Drawable>(bitmap.width(), bitmap.height(), colourBuffers);
        } else {
            bitmap.drawable->ensureColourBuffers(colourBuffers);
        }
        target->drawable = bitmap.drawable;
        target->dib = dc.bitmap;
        return true;
    }
    return false;
}

// The drawable a DC has, without making one.
Target existingTarget(const DeviceContext& dc)
{
    Target target;
    if (dc.kind == DeviceContextKind::Window) {
        if (std::shared_ptr<Window> window = dc.window.lock()) {
            target.drawable = window->drawable;
        }
    } else if (dc.kind == DeviceContextKind::Memory && dc.bitmap && dc.bitmap->isDibSection()) {
        target.drawable = dc.bitmap->drawable;
        target.dib = dc.bitmap;
    }
    return target;
}

bool describeFormat(const DeviceContext& dc, int format, PIXELFORMATDESCRIPTOR* descriptor)
{
    const auto formats = PixelFormatCatalogue::instance().formatsFor(dc);
    // Pixel formats count from 1 and the list from 0: of 10 formats, format 1 reads entry 0 and
    // format 10 entry 9, while 0 and 11 are refused. SwapBuffers relies on the refusal of 0, as it
    // does not test for it first.
    if (format < 1 || format > static_cast<int>(formats->size())) {
        return false;
    }
    *descriptor = (*formats)[static_cast<std::size_t>(format - 1)];
    return true;
}

const char* WINAPI getExtensionsStringArb(HDC hdc)
{
    ApiCall call("wglGetExtensionsStringARB", hdc);
    if (call.injectedFailure()) {
        return call.result<const char*>(nullptr);
    }
    // GL_WIN_swap_hint is missing here because it is a GL extension, and GlContext::extensions
    // adds it to the GL string instead.
    return call.result("WGL_ARB_extensions_string");
}

void APIENTRY addSwapHintRect(GLint x, GLint y, GLsizei width, GLsizei height)
{
    ApiCall call("glAddSwapHintRectWIN", x, y, width, height);
    GlContext* context = currentGlContext();
    // Hints are kept on the drawable, not the context, so that SwapBuffers can find them from the
    // DC alone. With no drawable current the call does nothing.
    if (context != nullptr && context->drawable) {
        context->drawable->addSwapHint(x, y, width, height);
    }
}

const std::unordered_set<std::string>& openGl11Names()
{
    // Built from the function list itself: both macros turn an entry into its name string, so an
    // entry named Clear would become "glClear", whether it is forwarded or intercepted.
    static const auto* names = new std::unordered_set<std::string>{
#define QVET_GL_FORWARDED(result, name, parameters, arguments) "gl" #name,
#define QVET_GL_INTERCEPTED QVET_GL_FORWARDED
#include "platform/gl/Gl11Functions.inc"
#undef QVET_GL_INTERCEPTED
#undef QVET_GL_FORWARDED
    };
    return *names;
}

} // namespace

void releaseCurrentGlContext()
{
    detachCurrent(true);
}

// Brings the bitmap's pixels up to date while the context stays current. Does nothing when the
// thread has no context or its context is on a window.
void storeCurrentDib()
{
    GlContext* current = currentGlContext();
    if (current != nullptr && current->dib && current->drawable) {
        current->drawable->storeToDib(*current->dib);
    }
}

void deleteAllGlContexts()
{
    releaseCurrentGlContext();
    // Looping over a snapshot lets entries leave the table meanwhile, and the snapshot's own
    // reference keeps each context alive until its EGL context is destroyed. Only the calling
    // thread's context is detached first.
    for (const auto& entry : glContexts().snapshot()) {
        glContexts().remove(entry.first);
        GlRuntime::instance().destroyContext(entry.second->egl);
    }
}

} // namespace qvet::platform

using namespace qvet::platform;

extern "C" {

HGLRC WINAPI wglCreateContext(HDC hdc)
{
    ApiCall call("wglCreateContext", hdc);
    if (call.injectedFailure()) {
        return call.result<HGLRC>(nullptr);
    }
    std::shared_ptr<DeviceContext> dc = findDeviceContext(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return call.result<HGLRC>(nullptr);
    }
    const int format = pixelFormatOf(*dc);
    PIXELFORMATDESCRIPTOR descriptor{};
    // The DC must already have a pixel format, and one that supports OpenGL; a format of 0 means
    // it has none.
    if (format == 0 || !describeFormat(*dc, format, &descriptor) || !(descriptor.dwFlags & PFD_SUPPORT_OPENGL)) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return call.result<HGLRC>(nullptr);
    }
    const EGLContext egl = GlRuntime::instance().createContext();
    if (egl == EGL_NO_CONTEXT) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return call.result<HGLRC>(nullptr);
    }
    // Format and descriptor are fixed for the context's life. They decide whether it is double
    // buffered and which DCs wglMakeCurrent accepts for it.
    auto context = std::make_shared<GlContext>(egl, format, descriptor);
    // The table issues the handle, so it can be stored in the context only after the context has
    // been added.
    context->handle = toHandle<HGLRC>(glContexts().add(context));
    return call.result(context->handle);
}

BOOL WINAPI wglDeleteContext(HGLRC hglrc)
{
    ApiCall call("wglDeleteContext", hglrc);
    if (call.injectedFailure()) {
        return call.result(FALSE);
    }
    std::shared_ptr<GlContext> context = glContexts().find(hglrc);
    // A context current on another thread cannot be deleted from here; one that is free, or
    // current on this thread, can.
    if (!context || (context->thread != 0 && context->thread != GetCurrentThreadId())) {
        SetLastError(ERROR_INVALID_HANDLE);
        return call.result(FALSE);
    }
    // Detaching comes before destruction, because writing back the DIB and finishing the drawing
    // still need the context.
    if (currentGlContext() == context.get()) {
        detachCurrent(true);
    }
    glContexts().remove(hglrc);
    GlRuntime::instance().destroyContext(context->egl);
    return call.result(TRUE);
}

BOOL WINAPI wglMakeCurrent(HDC hdc, HGLRC hglrc)
{
    ApiCall call("wglMakeCurrent", hdc, hglrc);
    // Any failure leaves the thread with no current context, as WGL does.
    auto fail = [&](DWORD error) {
        detachCurrent(true);
        // Set after detaching, since calls made on the way could change the thread's last error.
        SetLastError(error);
        return call.result(FALSE);
    };
    if (call.injectedFailure()) {
        return fail(ERROR_INVALID_HANDLE);
    }
    if (hglrc == nullptr) {
        detachCurrent(true);
        return call.result(TRUE);
    }
    std::shared_ptr<GlContext> context = glContexts().find(hglrc);
    if (!context || (context->thread != 0 && context->thread != GetCurrentThreadId())) {
        return fail(ERROR_INVALID_HANDLE);
    }
    std::shared_ptr<DeviceContext> dc = findDeviceContext(hdc);
    if (!dc) {
        return fail(ERROR_INVALID_HANDLE);
    }
    // The numbers must be equal; a DC with a different format is refused even if the two
    // descriptors would match.
    if (pixelFormatOf(*dc) != context->pixelFormat) {
        return fail(ERROR_INVALID_PIXEL_FORMAT);
    }
    Target target;
    // Asks for two colour buffers only for a double-buffered context, so a drawable used by
    // single-buffered contexts alone has no back buffer.
    if (!resolveTarget(*dc, context->isDoubleBuffered() ? 2 : 1, &target)) {
        return fail(ERROR_INVALID_HANDLE);
    }
    // Repeating the same binding costs no finish and no DIB copying. The drawable is compared as
    // well as the DC, because a memory DC can have another bitmap selected under the same handle.
    if (currentGlContext() == context.get() && context->dc == hdc && context->drawable == target.drawable) {
        return call.result(TRUE);
    }
    // The old target is written back before the new one is loaded. If both are the same DIB
    // section, loading first would read pixels that lack the old context's drawing.
    detachCurrent(false);
    if (target.dib) {
        target.drawable->loadFromDib(*target.dib);
    }
    if (!GlRuntime::instance().makeCurrent(context->egl)) {
        return fail(ERROR_INVALID_HANDLE);
    }
    context->thread = GetCurrentThreadId();
    context->dc = hdc;
    context->dib = target.dib;
    setCurrentGlContext(context);
    // Comes after makeCurrent, because its GL calls act on the current EGL context. It also sets
    // the context's drawable, which is why that is not assigned above.
    context->bindDrawable(target.drawable);
    return call.result(TRUE);
}

HGLRC WINAPI wglGetCurrentContext(void)
{
    GlContext* context = currentGlContext();
    return context != nullptr ? context->handle : nullptr;
}

HDC WINAPI wglGetCurrentDC(void)
{
    GlContext* context = currentGlContext();
    return context != nullptr ? context->dc : nullptr;
}

BOOL WINAPI wglShareLists(HGLRC hglrc1, HGLRC hglrc2)
{
    ApiCall call("wglShareLists", hglrc1, hglrc2);
    // Every context is created in the root context's share group, so there is nothing left to join
    // and only the handles are checked.
    if (call.injectedFailure() || !glContexts().find(hglrc1) || !glContexts().find(hglrc2)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return call.result(FALSE);
    }
    return call.result(TRUE);
}

PROC WINAPI wglGetProcAddress(LPCSTR lpszProc)
{
    ApiCall call("wglGetProcAddress", lpszProc);
    // Tested before the string is built: a null pointer, or a small integer passed in place of a
    // name, cannot be read as text.
    if (call.injectedFailure() || currentGlContext() == nullptr || lpszProc == nullptr ||
        IS_INTRESOURCE(lpszProc)) {
        return call.result<PROC>(nullptr);
    }
    const std::string name(lpszProc);
    const WglExtensionSettings& settings = wglExtensionSettings();
    if (name == "wglGetExtensionsStringARB") {
        return call.result(settings.extensionsStringFunction ? toProc(&getExtensionsStringArb)
                                                             : nullptr);
    }
    if (name == "glAddSwapHintRectWIN") {
        return call.result(settings.swapHintFunction ? toProc(&addSwapHintRect) : nullptr);
    }
    // Both spellings get the same wrapper. The driver's own function would bind framebuffer 0
    // itself, which has no window or bitmap behind it here.
    if (name == "glBindFramebuffer" || name == "glBindFramebufferEXT") {
        return call.result(framebufferBindingWrapper());
    }
    if (name == "glDrawBuffers" || name == "glDrawBuffersARB") {
        return call.result(drawBuffersWrapper());
    }
    // The OpenGL 1.1 functions are exported directly, and WGL does not hand
    // them out; other WGL names are unknown here.
    if (name.compare(0, 2, "gl") != 0 || openGl11Names().count(name) != 0) {
        return call.result<PROC>(nullptr);
    }
    return call.result(toProc(eglGetProcAddress(lpszProc)));
}

BOOL WINAPI SwapBuffers(HDC hdc)
{
    ApiCall call("SwapBuffers", hdc);
    if (call.injectedFailure()) {
        return call.result(FALSE);
    }
    std::shared_ptr<DeviceContext> dc = findDeviceContext(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return call.result(FALSE);
    }
    PIXELFORMATDESCRIPTOR descriptor{};
    if (!describeFormat(*dc, pixelFormatOf(*dc), &descriptor)) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return call.result(FALSE);
    }
    // Looks the drawable up without making one, so a swap on an unused DC allocates nothing.
    const Target target = existingTarget(*dc);
    if (!target.drawable) {
        // Nothing was ever drawn here.
        return call.result(TRUE);
    }
    // Taken before the cases below part, so the hints end with this swap even where they are not
    // used; otherwise they would pile up and limit a later copy.
    const std::vector<RECT> hints = target.drawable->takeSwapHints();
    // For a DIB section a swap means writing the front buffer into the bitmap's pixels, whatever
    // the format's flags say.
    if (target.dib) {
        target.drawable->storeToDib(*target.dib);
        return call.result(TRUE);
    }
    if (!(descriptor.dwFlags & PFD_DOUBLEBUFFER)) {
        return call.result(TRUE);
    }
    if (descriptor.dwFlags & PFD_SWAP_EXCHANGE) {
        target.drawable->exchangeBuffers();
        GlContext* current = currentGlContext();
        // After the exchange GL_BACK stands for the other attachment: if it was 1, it is now 0.
        // The current context must be pointed there at once, or it would go on drawing into what
        // is now the front. This is left alone while the program has its own framebuffer bound.
        if (current != nullptr && current->drawable == target.drawable && current->ownDrawFramebufferBound) {
            current->applyBuffers();
        }
    } else {
        // Copy formats, and those that leave the back buffer undefined: only
        // the hinted rectangles reach the front, so front-only drawing
        // outside them (an XOR cursor) survives the swap.
        target.drawable->copyBackToFront(hints);
    }
    return call.result(TRUE);
}

}
