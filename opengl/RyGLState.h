#pragma once

#include <cstdint>

// Fixed-function state shared by everything that draws a region.

// Drops pending OpenGL errors. Bounded: a lost context can answer an error
// on every call.
void dropGLErrors();

// The state every region starts from: no clip planes, byte-aligned unpacks,
// the checkerboard stipple of the transparent passes, smooth shading, back
// faces culled, linear black fog, polygon offset (1, 1), alpha test above
// 0.01, source-alpha blending, a local viewer with one-sided lighting and
// the current colour as ambient and diffuse material on both faces, and no
// client arrays but those the drawing interface switches on itself.
void initGLState();

// Fills the viewport (x, y from the bottom left, GL window coordinates) with
// the background: one colour for a 1 x 1 grid, otherwise a smoothly shaded
// quad per grid cell with the RGBA colours of the grid's corners, row 0 at
// the top. A grid with fewer than two columns or rows (other than 1 x 1), or
// without colours, draws nothing.
void clearBackground(int x, int y, int width, int height, int columns, int rows, const std::uint8_t* colours);
