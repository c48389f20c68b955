#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "PlatformTestSupport.h"

namespace qvet::platformtest {

using Rgba = std::array<std::uint8_t, 4>;

// The first format whose flags include all of `required` and none of
// `excluded`; 0 when there is none.
int findPixelFormat(HDC dc, DWORD required, DWORD excluded);

// A window with a pixel format set and a context current on its DC.
struct GlWindow {
    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
};
GlWindow makeGlWindow(int width, int height, DWORD required, DWORD excluded);

// A memory DC with a DIB section of `bits` per pixel selected, a bitmap
// format set and a context made for it (not current).
struct GlBitmap {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ replaced = nullptr;
    std::uint8_t* pixels = nullptr;
    HGLRC context = nullptr;
};
GlBitmap makeGlBitmap(int width, int height, int bits);

// Projection and modelview that map GL coordinates to window pixels.
void usePixelCoordinates(int width, int height);
// A white-lit red triangle with its corners at the given pixels.
void drawLitTriangle(float x0, float y0, float x1, float y1, float x2, float y2);

std::vector<Rgba> readPixels(HWND window, int buffer, int x, int y, int width, int height);
Rgba pixelAt(HWND window, int buffer, int x, int y);

} // namespace qvet::platformtest
