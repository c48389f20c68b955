#pragma once

#include "platform/win32/gdi32.h"
#include "platform/win32/kernel32.h"

#include <cstdint>

// Turning a bitmap into a packed DIB: one block of movable global memory
// holding a BITMAPINFOHEADER, its colour table and the rows bottom-up, as
// the clipboard's CF_DIB format carries it.

// The packed DIB of a bitmap, its depth raised to 1, 4, 8, 16 or 24 bits,
// read through the palette (the stock DEFAULT_PALETTE when null). Null when
// the bitmap cannot be read or the memory is refused. The block comes back
// unlocked; the caller owns it (freePackedDib, or the clipboard).
HGLOBAL bitmapToPackedDib(HBITMAP bitmap, HPALETTE palette);

// Bytes of the colour table that follows a DIB header: a 12-byte core
// header has three-byte entries, a BITMAPINFOHEADER (or a later, longer
// header) four-byte entries, as many as its colours-used field names or
// else as its bit count needs. 0 for null and for headers of no known size.
std::uint32_t dibColorTableSize(const void* header);

// Frees a block from bitmapToPackedDib; null is ignored.
void freePackedDib(HGLOBAL block);
