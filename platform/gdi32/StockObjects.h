#pragma once

#include "platform/win32/gdi32.h"

namespace qvet::platform {

// The stock GDI objects, made on first use and never deleted.
HGDIOBJ stockObject(int index);
// The 1x1 monochrome bitmap a memory DC starts with.
HGDIOBJ stockBitmap();

} // namespace qvet::platform
