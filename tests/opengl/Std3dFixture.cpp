/*
 * Builds small shapes with known winding and normals, and runs the GL target the drawing tests
 * render to and read back. SetUp makes a bitmap and its context current; a test then calls
 * beginRegion, draws through the interface, calls finish, and only then reads pixels. The width,
 * height and bits kept by useBitmap drive the views, the clear and the readback, so a view taken
 * before a change of bitmap no longer fits.
 */
#include "tests/opengl/Std3dFixture.h"

#include "opengl/RyGLState.h"
#include "tests/opengl/LookDownZ.h"
#include "platform/testing/PlatformTestHooks.h"
#include "tests/opengl/SourceReports.h"

#include <cstring>

namespace qvettest {

// Bits 0, 1 and 2 of a vertex number choose hi or lo for x, y and z, so vertex 5 is (hi, lo, hi).
// Eight positions serve 24 corners because each position meets three faces with different normals.
BoxGeometry::BoxGeometry(const float lo[3], const float hi[3])
{
    for (int v = 0; v < 8; ++v) {
        vertices[v][0] = (v & 1) ? hi[0] : lo[0];
        vertices[v][1] = (v & 2) ? hi[1] : lo[1];
        vertices[v][2] = (v & 4) ? hi[2] : lo[2];
    }
    int corner = 0;
    int index = 0;
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const int face = axis * 2 + side;
            for (int k = 0; k < 3; ++k) {
                normals[face][k] = k == axis ? (side ? 1.0f : -1.0f) : 0.0f;
            }
            // u x v is +axis; the low side runs v, u instead.
            int u = (axis + 1) % 3;
            int v = (axis + 2) % 3;
            if (side == 0) {
                std::swap(u, v);
            }
            // Walks the face in the u, v plane. For axis 0, side 1, u is y and v is z, giving
            // vertices 1, 3, 7, 5; the corners start at 4, so the indices are 4, 5, 6, 4, 6, 7.
            const int square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            const int first = corner;
            for (const auto& uv : square) {
                int bitsOf = side ? (1 << axis) : 0;
                bitsOf |= uv[0] ? (1 << u) : 0;
                bitsOf |= uv[1] ? (1 << v) : 0;
                corners[corner][0] = static_cast<std::uint16_t>(bitsOf);
                corners[corner][1] = static_cast<std::uint16_t>(face);
                ++corner;
            }
            const int order[6] = {0, 1, 2, 0, 2, 3};
            for (int o : order) {
                indices[index++] = static_cast<std::uint16_t>(first + o);
            }
        }
    }
}

// Expands the corners in their stored order, so the same 36 indices address this array unchanged.
std::vector<float> BoxGeometry::indexedVertices() const
{
    std::vector<float> out;
    for (const auto& corner : corners) {
        out.insert(out.end(), normals[corner[1]], normals[corner[1]] + 3);
        out.insert(out.end(), vertices[corner[0]], vertices[corner[0]] + 3);
    }
    return out;
}

std::vector<std::uint32_t> BoxGeometry::indexedIndices() const
{
    return std::vector<std::uint32_t>(indices, indices + 36);
}

std::vector<triangle3D_t> BoxGeometry::triangles() const
{
    std::vector<triangle3D_t> out(12);
    for (int t = 0; t < 12; ++t) {
        for (int k = 0; k < 3; ++k) {
            const auto& corner = corners[indices[t * 3 + k]];
            std::memcpy(out[t].position[k], vertices[corner[0]], sizeof out[t].position[k]);
            std::memcpy(out[t].normal[k], normals[corner[1]], sizeof out[t].normal[k]);
        }
    }
    return out;
}

std::vector<triangle3D_t> quad(float x0, float y0, float x1, float y1, float z, float nz, bool clockwise)
{
    const float p[4][3] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
    const int ccw[2][3] = {{0, 1, 2}, {0, 2, 3}};
    // The same corners with the last two of each triangle swapped, which reverses the winding but
    // leaves the normal to nz alone.
    const int cw[2][3] = {{0, 2, 1}, {0, 3, 2}};
    std::vector<triangle3D_t> out(2);
    for (int t = 0; t < 2; ++t) {
        for (int k = 0; k < 3; ++k) {
            const int at = clockwise ? cw[t][k] : ccw[t][k];
            std::memcpy(out[t].position[k], p[at], sizeof out[t].position[k]);
            out[t].normal[k][2] = nz;
        }
    }
    return out;
}

std3dmaterial_t material(std::array<std::uint8_t, 4> colour, bool lighting)
{
    std3dmaterial_t m{};
    m.noPolygonOffset = 1;
    m.lighting = lighting ? 1 : 0;
    std::memcpy(m.colour, colour.data(), 4);
    // With both colours equal an edge's fade has no visible effect; a test of the fade must
    // overwrite baseColour.
    std::memcpy(m.baseColour, colour.data(), 4);
    m.lineWidth = 1.0f;
    return m;
}

} // namespace qvettest

void Std3dTest::SetUp()
{
    host.setEcho(false);
    qvetTestReset();
    QvetLibraryTest::SetUp();
    useBitmap(128, 128, 24);
    // Clearing comes last so that reports raised while setting up don't count against the test.
    host.clearErrors();
    host.clearPrinted();
}

void Std3dTest::TearDown()
{
    wglMakeCurrent(nullptr, nullptr);
    qvetTestReset();
    QvetLibraryTest::TearDown();
}

// A failed ASSERT returns from this method only, so the caller carries on.
void Std3dTest::useBitmap(int w, int h, int b)
{
    wglMakeCurrent(nullptr, nullptr);
    if (bitmap.context != nullptr) {
        wglDeleteContext(bitmap.context);
        // GDI won't delete a bitmap still selected into a DC, so the replaced one goes back first.
        SelectObject(bitmap.dc, bitmap.replaced);
        DeleteObject(bitmap.bitmap);
        DeleteDC(bitmap.dc);
    }
    width = w;
    height = h;
    bits = b;
    bitmap = qvet::platformtest::makeGlBitmap(w, h, b);
    ASSERT_NE(nullptr, bitmap.context);
    ASSERT_TRUE(wglMakeCurrent(bitmap.dc, bitmap.context));
}

CRyRenderingInterfaceStd3dOpenGL::View Std3dTest::orthographicView() const
{
    return qvettest::lookDownZ(width, height);
}

CRyRenderingInterfaceStd3dOpenGL::View Std3dTest::perspectiveView(const double eye[3], float fieldOfView) const
{
    CRyRenderingInterfaceStd3dOpenGL::View view = orthographicView();
    for (int k = 0; k < 3; ++k) {
        view.eye[k] = eye[k];
    }
    view.projectionType = CRyRenderingInterfaceStd3dOpenGL::PROJECTION_PERSPECTIVE;
    view.fieldOfView = fieldOfView;
    view.nearDepth = 0.5f;
    view.pixelSizeConstant = 0.0;
    // A pixel spans 0.01 units per unit of depth whatever fieldOfView is: 0.1 units at distance
    // 10.
    view.pixelSizePerDepth = 0.01;
    return view;
}

void Std3dTest::beginRegion(std::array<std::uint8_t, 4> background)
{
    initGLState();
    clearBackground(0, 0, width, height, 1, 1, background.data());
}

void Std3dTest::opaquePass(CRyRenderingInterfaceStd3dOpenGL& std3d)
{
    // Stale depths from an earlier case on the same bitmap would otherwise reject fragments under
    // LESS.
    std3d.clearDepth();
    std3d.setPass(true, true, false, 1, false);
}

void Std3dTest::finish()
{
    // Writes the drawing back into the DIB's bytes.
    glFinish();
}

// The caller keeps x and y inside the bitmap, as nothing is checked here.
qvettest::Rgb Std3dTest::pixel(int x, int y)
{
    // DIB rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes but a stride of 16.
    // Rows are stored bottom up, hence the flipped y below.
    const int stride = ((width * bits + 31) / 32) * 4;
    const std::uint8_t* row = bitmap.pixels + static_cast<std::size_t>(height - 1 - y) * stride;
    if (bits == 16) {
        std::uint16_t value;
        std::memcpy(&value, row + x * 2, 2);
        // Five bits a channel widen to at most 31 << 3 = 248, so white in a 16-bit DIB doesn't
        // equal {255, 255, 255}.
        return {((value >> 10) & 31) << 3, ((value >> 5) & 31) << 3, (value & 31) << 3};
    }
    const std::uint8_t* bgr = row + x * (bits / 8);
    return {bgr[2], bgr[1], bgr[0]};
}

bool Std3dTest::covered(int x, int y, const qvettest::Rgb& background)
{
    return pixel(x, y) != background;
}

std::array<int, 4> Std3dTest::coverage(const qvettest::Rgb& background)
{
    std::array<int, 4> box{-1, -1, -1, -1};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!covered(x, y, background)) {
                continue;
            }
            if (box[0] < 0 || x < box[0]) box[0] = x;
            // Rows are scanned downwards, so the first hit fixes the top and the latest hit the
            // bottom, while columns need a true minimum and maximum. Hits at (5, 2) and (3, 4)
            // give {3, 2, 5, 4}.
            if (box[1] < 0) box[1] = y;
            if (x > box[2]) box[2] = x;
            box[3] = y;
        }
    }
    return box;
}

int Std3dTest::std3dReports() const
{
    return reportsFrom(host, "CRyRenderingInterfaceStd3dOpenGL.cpp");
}
