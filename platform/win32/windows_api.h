#pragma once

// The whole Win32 surface of the layer: user32, gdi32, kernel32, WGL and
// OpenGL 1.1.

#include "platform/win32/types.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/user32.h"
#include "platform/win32/gdi32.h"
#include "platform/win32/wgl.h"
#include "platform/win32/gl.h"
