#pragma once

#include "opengl/CRyRenderingInterfaceStd3dOpenGL.h"
#include "platform/win32/gl.h"
#include "tests/core/QvetLibraryFixture.h"
#include "tests/platform/GlTestSupport.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qvettest {

using Rgb = std::array<int, 3>;

// A box from lo to hi in the three forms datasets hand geometry over: a
// mesh of corners, indexed vertices and single triangles, every face wound
// counter-clockwise seen from outside.
struct BoxGeometry {
    float vertices[8][3];
    float normals[6][3];
    std::uint16_t corners[24][2];
    std::uint16_t indices[36];

    BoxGeometry(const float lo[3], const float hi[3]);
    std::vector<float> indexedVertices() const; // 24 x (normal, position)
    std::vector<std::uint32_t> indexedIndices() const;
    std::vector<triangle3D_t> triangles() const;
};

// A flat quad in the plane z = z from (x0, y0) to (x1, y1), as two
// triangles with the normal (0, 0, nz); wound counter-clockwise seen from
// +z unless clockwise is set.
std::vector<triangle3D_t> quad(float x0, float y0, float x1, float y1, float z, float nz = 1.0f,
                               bool clockwise = false);

std3dmaterial_t material(std::array<std::uint8_t, 4> colour, bool lighting = false);

} // namespace qvettest

// The library on the reference host, and a GL context current on a DIB
// section of a memory DC, which the tests draw into through the std3d
// interface and read back from the DIB's own bytes.
class Std3dTest : public QvetLibraryTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the drawable by a width x height DIB of bits per pixel.
    void useBitmap(int width, int height, int bits);

    // Looking down -z from (0, 0, 10) at 1/16 unit a pixel over the whole
    // bitmap.
    CRyRenderingInterfaceStd3dOpenGL::View orthographicView() const;
    CRyRenderingInterfaceStd3dOpenGL::View perspectiveView(const double eye[3], float fieldOfView) const;

    // What the region renderer does before a layer: the fixed state and a
    // plain background.
    void beginRegion(std::array<std::uint8_t, 4> background = {0, 0, 0, 255});
    // Opaque pass state: depth writes, colour writes, LESS, no blending.
    static void opaquePass(CRyRenderingInterfaceStd3dOpenGL& std3d);

    // Finishes the drawing into the DIB; the readers below read the DIB
    // as the last finish left it.
    void finish();
    // A pixel of the DIB, client coordinates (y downwards), widened to 8
    // bits a channel for 16-bit DIBs as (v << 3).
    qvettest::Rgb pixel(int x, int y);
    // Whether the pixel differs from the background colour given.
    bool covered(int x, int y, const qvettest::Rgb& background);
    // The columns and rows of pixels that differ from the background:
    // {left, top, right, bottom} inclusive, or all -1 when none does.
    std::array<int, 4> coverage(const qvettest::Rgb& background);

    int std3dReports() const;

    int width = 0;
    int height = 0;
    int bits = 0;
    qvet::platformtest::GlBitmap bitmap;
};
