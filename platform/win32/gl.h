#pragma once

// OpenGL 1.1 as the library sees it.
//
// How calls reach the driver: libqvetplatform.so exports its own definition
// of every OpenGL 1.1 function declared in <GL/gl.h>, with the same names
// and signatures, the way opengl32 does on Windows. Code that includes this
// header and links qvet_platform (and neither libGL nor libOpenGL) therefore
// calls the layer when it writes glDrawBuffer(GL_BACK). Most functions
// forward straight to Mesa; the layer takes over those that must know about
// its window and bitmap framebuffers: glDrawBuffer and glReadBuffer map
// GL_FRONT and GL_BACK onto them, the state queries answer the logical
// values, glGetString(GL_EXTENSIONS) adds "GL_WIN_swap_hint", and glFlush
// and glFinish also write a DIB section's pixels back.
//
// Inside the layer no OpenGL function is ever called by name, since the name
// would resolve to the layer's own export: the driver's entry points are
// fetched once with eglGetProcAddress and called through that table.
//
// Functions beyond OpenGL 1.1 come from wglGetProcAddress, as on Windows.

#include <GL/gl.h>

#include "platform/win32/wgl.h"

#ifndef GL_WIN_swap_hint
#define GL_WIN_swap_hint 1
#endif
typedef void(APIENTRY* PFNGLADDSWAPHINTRECTWINPROC)(GLint x, GLint y, GLsizei width, GLsizei height);
