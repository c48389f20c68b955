#pragma once

// WGL on EGL. Every context is created in one share group, so display lists
// and textures are shared between all contexts whether or not wglShareLists
// is called. A context draws into framebuffers the layer keeps for each
// window and each DIB section: front and back colour buffers, depth and
// stencil, sized to the window's client area or the bitmap.
//
// Making a context current on a memory DC loads the DIB section's memory
// into its colour buffer; releasing it, glFlush, glFinish and SwapBuffers on
// it write the GL output back into the DIB section's memory.

#include "platform/win32/types.h"

typedef const char*(WINAPI* PFNWGLGETEXTENSIONSSTRINGARBPROC)(HDC hdc);

extern "C" {

// Fails when the DC has no pixel format or one without PFD_SUPPORT_OPENGL.
QVET_PLATFORM_API HGLRC WINAPI wglCreateContext(HDC hdc);
// A context current on this thread is released first.
QVET_PLATFORM_API BOOL WINAPI wglDeleteContext(HGLRC hglrc);
// Fails when the DC's pixel format is unset or differs from the context's,
// or when a memory DC has no DIB section selected. On failure the thread is
// left with no current context.
QVET_PLATFORM_API BOOL WINAPI wglMakeCurrent(HDC hdc, HGLRC hglrc);
QVET_PLATFORM_API HGLRC WINAPI wglGetCurrentContext(void);
QVET_PLATFORM_API HDC WINAPI wglGetCurrentDC(void);
// All contexts already share everything; this only checks both contexts.
QVET_PLATFORM_API BOOL WINAPI wglShareLists(HGLRC hglrc1, HGLRC hglrc2);
// Null without a current context and for the OpenGL 1.1 functions, which
// are exported directly. Knows "wglGetExtensionsStringARB" and
// "glAddSwapHintRectWIN" besides the driver's own entry points.
QVET_PLATFORM_API PROC WINAPI wglGetProcAddress(LPCSTR lpszProc);

}
