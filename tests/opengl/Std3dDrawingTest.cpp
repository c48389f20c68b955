// What the OpenGL drawing interface puts on screen, read back from a DIB and
// held against coverage, projections and lighting worked out here.
#include "tests/opengl/Std3dFixture.h"

#include "opengl/RyGLState.h"
#include "platform/testing/PlatformTestHooks.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <cmath>
#include <string>

using qvettest::BoxGeometry;
using qvettest::Rgb;
using qvettest::material;
using qvettest::quad;
using View = CRyRenderingInterfaceStd3dOpenGL::View;

namespace {

const double kOrigin[3] = {0.0, 0.0, 0.0};
const float kLo[3] = {-2.0f, -2.0f, -2.0f};
const float kHi[3] = {2.0f, 2.0f, 2.0f};
const Rgb kBlack = {0, 0, 0};

// The x of the centre of a pixel column at 1/16 unit a pixel over 128.
float columnX(int column)
{
    return (column + 0.5f) / 16.0f - 4.0f;
}

enum class Path { Mesh, Indexed, Triangles };

void drawBox(CRyRenderingInterfaceStd3dOpenGL& std3d, const BoxGeometry& box, Path path)
{
    switch (path) {
    case Path::Mesh:
        std3d.drawMesh(8, 6, 24, 36, box.vertices, box.normals, box.corners, box.indices);
        break;
    case Path::Indexed: {
        const std::vector<float> vertices = box.indexedVertices();
        const std::vector<std::uint32_t> indices = box.indexedIndices();
        std3d.drawIndexedTriangles(24, reinterpret_cast<const float(*)[6]>(vertices.data()), 36, indices.data());
        break;
    }
    case Path::Triangles: {
        const std::vector<triangle3D_t> triangles = box.triangles();
        std3d.drawTriangles(12, triangles.data());
        break;
    }
    }
    std3d.flushLines();
    std3d.flushTriangles();
}

float clamp01(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

void normalize(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int k = 0; k < 3; ++k) {
        v[k] /= length;
    }
}

float dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

::testing::AssertionResult near(const Rgb& expected, const Rgb& actual, int tolerance)
{
    for (int c = 0; c < 3; ++c) {
        if (std::abs(expected[c] - actual[c]) > tolerance) {
            return ::testing::AssertionFailure() << "expected (" << expected[0] << ", " << expected[1] << ", "
                                                 << expected[2] << "), drawn (" << actual[0] << ", " << actual[1]
                                                 << ", " << actual[2] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

Rgb rgbOf(const float colour[3])
{
    return {static_cast<int>(std::lround(clamp01(colour[0]) * 255.0f)),
            static_cast<int>(std::lround(clamp01(colour[1]) * 255.0f)),
            static_cast<int>(std::lround(clamp01(colour[2]) * 255.0f))};
}

} // namespace

// A box from -2 to 2 at 1/16 unit a pixel in a 128-pixel view covers exactly
// rows and columns 32 to 95, whichever way the dataset hands it over and
// whatever the DIB's depth.
TEST_F(Std3dTest, AnOrthographicBoxCoversExactlyItsPixels)
{
    const BoxGeometry box(kLo, kHi);
    for (int depth : {24, 16}) {
        for (Path path : {Path::Mesh, Path::Indexed, Path::Triangles}) {
            SCOPED_TRACE("DIB of " + std::to_string(depth) + " bits, path " + std::to_string(static_cast<int>(path)));
            useBitmap(128, 128, depth);
            beginRegion();
            {
                CRyRenderingInterfaceStd3dOpenGL std3d(nullptr, orthographicView());
                ASSERT_TRUE(std3d.hasBatches());
                opaquePass(std3d);
                std3d.setMaterial(material({200, 80, 160, 255}));
                std3d.setOrigin(kOrigin);
                drawBox(std3d, box, path);
                EXPECT_EQ(12, std3d.trianglesDrawn());
            }
            finish();
            EXPECT_EQ((std::array<int, 4>{32, 32, 95, 95}), coverage(kBlack));
            // GL rounds to five bits a channel; the reader widens by << 3.
            auto five = [](int v) { return static_cast<int>(std::lround(v * 31.0 / 255.0)) << 3; };
            const Rgb expected = depth == 16 ? Rgb{five(200), five(80), five(160)} : Rgb{200, 80, 160};
            EXPECT_EQ(expected, pixel(64, 64));
        }
    }
    EXPECT_EQ(0, std3dReports());
}

// Perspective boxes against a pinhole projection: the field of view spans
// the longer side of the view, and a layer inside a larger request is
// placed by its own rectangle (window y runs down, GL y up).
TEST_F(Std3dTest, PerspectiveBoxesLandWhereAPinholeCameraPutsThem)
{
    struct Case {
        int width, height;
        CRyRect layer;
        double eye[3];
        float fieldOfView;
        float lo[3], hi[3];
    };
    const Case cases[] = {
        {128, 128, {0, 0, 128, 128}, {0.0, 0.0, 12.0}, 45.0f, {-2, -2, -2}, {2, 2, 2}},
        {128, 128, {0, 0, 128, 128}, {1.5, -0.75, 9.0}, 60.0f, {-2, -1, -2}, {1, 2, 1}},
        {160, 96, {0, 0, 160, 96}, {0.0, 0.5, 15.0}, 50.0f, {-3, -1, -1}, {2, 1, 1}},
        {96, 160, {0, 0, 96, 160}, {-0.5, 0.0, 14.0}, 40.0f, {-1, -3, -1}, {1, 2, 1}},
        {128, 128, {40, 24, 104, 120}, {0.0, 0.0, 20.0}, 30.0f, {-2, -2, -2}, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("view " + std::to_string(c.width) + " x " + std::to_string(c.height) + ", fov " +
                     std::to_string(c.fieldOfView));
        useBitmap(c.width, c.height, 24);
        beginRegion();
        const BoxGeometry box(c.lo, c.hi);
        {
            View view = perspectiveView(c.eye, c.fieldOfView);
            view.layer = c.layer;
            CRyRenderingInterfaceStd3dOpenGL std3d(nullptr, view);
            opaquePass(std3d);
            std3d.setMaterial(material({255, 255, 255, 255}));
            std3d.setOrigin(kOrigin);
            drawBox(std3d, box, Path::Mesh);
        }
        finish();

        // Pinhole: the focal length in pixels puts half the field of view
        // at the end of the longer side.
        const double w = c.layer.right - c.layer.left;
        const double h = c.layer.bottom - c.layer.top;
        const double pi = 3.14159265358979;
        const double focal = std::max(w, h) / 2.0 / std::tan(c.fieldOfView / 2.0 * pi / 180.0);
        double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
        for (const auto& v : box.vertices) {
            const double depth = c.eye[2] - v[2];
            const double x = c.layer.left + w / 2.0 + focal * (v[0] - c.eye[0]) / depth;
            const double y = c.layer.top + h / 2.0 - focal * (v[1] - c.eye[1]) / depth;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        const std::array<int, 4> drawn = coverage(kBlack);
        // Pixel i spans [i, i + 1).
        EXPECT_NEAR(left, drawn[0], 1.0);
        EXPECT_NEAR(top, drawn[1], 1.0);
        EXPECT_NEAR(right, drawn[2] + 1, 1.0);
        EXPECT_NEAR(bottom, drawn[3] + 1, 1.0);
    }
}

// Colour material, the model ambient, diffuse from directional and point
// lights given in eye coordinates, and the point light's specular per
// shininess class with a local viewer. A small quad stands for its centre,
// since GL lights at the vertices.
TEST_F(Std3dTest, LitSurfacesFollowTheLightingEquation)
{
    const std::array<std::uint8_t, 4> colour = {100, 120, 80, 255};
    const std::uint8_t ambient[4] = {50, 40, 60, 255};
    std::uint32_t ambientWord;
    std::memcpy(&ambientWord, ambient, 4);
    const std::uint8_t directionalColour[4] = {90, 110, 70, 255};
    const std::uint8_t pointColour[4] = {120, 120, 120, 255};
    lightentry_t directional{};
    std::memcpy(&directional.colour, directionalColour, 4);
    directional.x = 0.3f;
    directional.y = 0.4f;
    directional.z = 1.0f;
    lightentry_t point{};
    std::memcpy(&point.colour, pointColour, 4);
    point.x = 3.0f;
    point.y = 2.0f;
    point.z = -6.0f;

    struct Specular {
        int shininessClass;
        float level;
        float exponent;
    };
    const Specular classes[] = {{0, 0.0f, 128.0f}, {1, 0.3f, 4.0f}, {2, 0.5f, 8.0f}, {3, 1.0f, 16.0f}, {4, 0.0f, 0.0f}};
    for (const Specular& s : classes) {
        SCOPED_TRACE("shininess class " + std::to_string(s.shininessClass));
        beginRegion();
        {
            CRyRenderingInterfaceStd3dOpenGL std3d(nullptr, orthographicView());
            std3d.setLights(ambientWord, 1, &point, 1, &directional);
            opaquePass(std3d);
            std3dmaterial_t m = material(colour, true);
            m.shininessClass = s.shininessClass;
            std3d.setMaterial(m);
            std3d.setOrigin(kOrigin);
            const std::vector<triangle3D_t> square = quad(0.875f, 0.375f, 1.125f, 0.625f, 0.0f);
            std3d.drawTriangles(2, square.data());
        }
        finish();

        // GL lights the corners and interpolates: the colour at a corner
        // in eye coordinates, clamped there.
        auto lit = [&](float x, float y, float out[3]) {
            const float p[3] = {x, y, -10.0f};
            const float n[3] = {0.0f, 0.0f, 1.0f};
            float toDirectional[3] = {directional.x, directional.y, directional.z};
            normalize(toDirectional);
            float toPoint[3] = {point.x - p[0], point.y - p[1], point.z - p[2]};
            normalize(toPoint);
            float toEye[3] = {-p[0], -p[1], -p[2]};
            normalize(toEye);
            float half[3] = {toPoint[0] + toEye[0], toPoint[1] + toEye[1], toPoint[2] + toEye[2]};
            normalize(half);
            const float specular =
                dot(n, toPoint) > 0.0f ? s.level * std::pow(std::max(0.0f, dot(n, half)), s.exponent) : 0.0f;
            for (int c = 0; c < 3; ++c) {
                const float m = colour[c] / 255.0f;
                out[c] = clamp01(m * ambient[c] / 255.0f +
                                 m * directionalColour[c] / 255.0f * std::max(0.0f, dot(n, toDirectional)) +
                                 m * pointColour[c] / 255.0f * std::max(0.0f, dot(n, toPoint)) + specular);
            }
        };
        // Pixel (81, 56) has its centre at (1.09375, 0.46875): in the quad's
        // first triangle (x0, y0), (x1, y0), (x1, y1) at u = 0.875, v = 0.375.
        const float u = 0.875f;
        const float v = 0.375f;
        float c0[3], c1[3], c2[3];
        lit(0.875f, 0.375f, c0);
        lit(1.125f, 0.375f, c1);
        lit(1.125f, 0.625f, c2);
        float expected[3];
        for (int c = 0; c < 3; ++c) {
            expected[c] = (1.0f - u) * c0[c] + (u - v) * c1[c] + v * c2[c];
        }
        EXPECT_TRUE(near(rgbOf(expected), pixel(81, 56), 2));
    }
}

// A face turned away is culled unless the material is double sided, in
// which case it is lit from its back with the normal turned round.
TEST_F(Std3dTest, DoubleSidedFacesAreLitFromBehindAndSingleSidedOnesCulled)
{
    const std::array<std::uint8_t, 4> colour = {180, 100, 60, 255};
    const std::uint8_t lightColour[4] = {200, 200, 200, 255};
    lightentry_t light{};
    std::memcpy(&light.colour, lightColour, 4);
    light.z = 1.0f;
    for (bool doubleSided : {false, true}) {
        SCOPED_TRACE(doubleSided ? "double sided" : "single sided");
        beginRegion();
        {
            CRyRenderingInterfaceStd3dOpenGL std3d(nullptr, orthographicView());
            std3d.setLights(0, 0, nullptr, 1, &light);
            opaquePass(std3d);
            std3dmaterial_t m = material(colour, true);
            m.doubleSided = doubleSided ? 1 : 0;
            std3d.setMaterial(m);
            std3d.setOrigin(kOrigin);
            // Wound clockwise seen from the eye, its normal pointing away.
            const std::vector<triangle3D_t> back = quad(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f, -1.0f, true);
            std3d.drawTriangles(2, back.data());
        }
        finish();
        float expected[3];
        for (int c = 0; c < 3; ++c) {
            expected[c] = colour[c] / 255.0f * lightColour[c] / 255.0f;
        }
        if (doubleSided) {
            EXPECT_TRUE(near(rgbOf(expected), pixel(64, 64), 2));
        } else {
            EXPECT_EQ(kBlack, pixel(64, 64));
        }
    }
}

// The nearer surface wins whichever is drawn first; after clearDepth the
// front-buffer group lies over everything drawn before.
TEST_F(Std3dTest, DepthDecidesWithinAGroupAndTheFrontGroupLiesOverIt)
{
    const std::vector<triangle3D_t> nearSquare = quad(-1.0f, -1.0f, 1.0f, 1.0f, 1.0f);
    const std::vector<triangle3D_t> farSquare = quad(-1.5f, -1.5f, 1.5f, 1.5f, -1.0f);
    const Rgb red = {255, 0, 0};
    const Rgb green = {0, 255, 0};
    auto draw = [&](CRyRenderingInterfaceStd3dOpenGL& std3d, const std::vector<triangle3D_t>& square,
                    std::array<std::uint8_t, 4> colour) {
        std3d.setMaterial(material(colour));
        std3d.setOrigin(kOrigin);
        std3d.drawTriangles(2, square.data());
    };
    for (bool nearFirst : {true, false}) {
        beginRegion();
        {
            CRyRenderingInterfaceStd3dOpenGL std3d(nullptr, orthographicView());
            opaquePass(std3d);
            if (nearFirst) {
                draw(std3d, nearSquare, {0, 255, 0, 255});
                draw(std3d, farSquare, {255, 0, 0, 255});
            } else {
                draw(std3d, farSquare, {255, 0, 0, 255});
                draw(std3d, nearSquare, {0, 255, 0, 255});
            }
        }
        finish();
        EXPECT_EQ(green, pixel(64, 64)) << (nearFirst ? "near first" : "far first");
        EXPECT_EQ(red, pixel(64 + 20, 64));
    }

    beginRegion();
    {
        CRyRenderingInterfaceStd3dOpenGL std3d(nullptr, orthographicView());
        opaquePass(std3d);
        draw(std3d, nearSquare, {0, 255, 0, 255});
        opaquePass(std3d);  // the second group
        draw(std3d, farSquare, {255, 0, 0, 255});
    }
    finish();
    EXPECT_EQ(red, pixel(64, 64));
}

// A transparent surface over an opaque one, drawn as the transparent passes
// draw it (blended colour, depth only, stippled blended colour where the
// depth is its own), is a checkerboard of once- and twice-blended colour.
TEST_F(Std3dTest, TransparentOverOpaqueIsACheckerboardOfOnceAndTwiceBlended)
{
    const std::array<std::uint8_t, 4> under = {0, 0, 200, 255};
    const std::array<std::uint8_t, 4> over = {250, 200, 0, 128};
    beginRegion();
    {
        CRyRenderingInterfaceStd3dOpenGL std3d(nullptr, orthographicView());
        opaquePass(std3d);
        std3d.setMaterial(material(under));
        std3d.setOrigin(kOrigin);
        const std::vector<triangle3D_t> back = quad(-3.0f, -3.0f, 3.0f, 3.0f, 0.0f);
        std3d.drawTriangles(2, back.data());

        const std::vector<triangle3D_t> front = quad(-2.0f, -2.0f, 2.0f, 2.0f, 1.0f);
        const bool passes[3][4] = {
            // depth writes, colour writes, stipple; depth test EQUAL
            {false, true, false, false},
            {true, false, false, false},
            {false, true, true, true},
        };
        for (const auto& pass : passes) {
            std3d.setPass(pass[0], pass[1], pass[2], pass[3] ? 0 : 1, true);
            std3d.setMaterial(material(over));
            std3d.setOrigin(kOrigin);
            std3d.drawTriangles(2, front.data());
        }
    }
    finish();
    const float a = over[3] / 255.0f;
    float once[3];
    float twice[3];
    for (int c = 0; c < 3; ++c) {
        once[c] = a * over[c] / 255.0f + (1.0f - a) * under[c] / 255.0f;
        twice[c] = a * over[c] / 255.0f + (1.0f - a) * once[c];
    }
    for (int y = 40; y < 88; y += 7) {
        for (int x = 40; x < 88; x += 3) {
            // The stipple's rows alternate 0x55555555 and 0xAAAAAAAA from
            // the bottom row of the window, most significant bit first.
            const int glY = height - 1 - y;
            const bool stippled = (x + glY) % 2 == 1;
            EXPECT_TRUE(near(rgbOf(stippled ? twice : once), pixel(x, y), 2)) << "pixel (" << x << ", " << y << ")";
        }
    }
    // Outside the transparent square the opaque one shows unblended.
    EXPECT_EQ((Rgb{0, 0, 200}), pixel(26, 64));
}

// The plane x <= 0.5 takes effect at the next setOrigin, in coordinates
// relative to that origin, and cuts the box at column 72; switched off, the
// whole box comes back.
TEST_F(Std3dTest, ClipPlanesCutAtTheNextOriginAndGoWhenSwitchedOff)
{
    // The box again from -2 to 2, given relative to the origin (1, 0, 0).
    const double origin[3] = {1.0, 0.0, 0.0};
    const float lo[3] = {-3.0f, -2.0f, -2.0f};
    const float hi[3] = {1.0f, 2.0f, 2.0f};
    const BoxGeometry box(lo, hi);
    const CRyVector4d keepBelowHalf(-1.0, 0.0, 0.0, 0.5);

    struct Case {
        const char* what;
        bool enable;
        bool originAfterPlanes;
        int right;
    };
    const Case cases[] = {
        {"cut", true, true, 71},
        {"no origin since the planes came", true, false, 95},
        {"planes switched off", false, true, 95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        beginRegion();
        {
            CRyRenderingInterfaceStd3dOpenGL std3d(nullptr, orthographicView());
            opaquePass(std3d);
            std3d.setMaterial(material({255, 255, 255, 255}));
            std3d.setOrigin(origin);
            std3d.setClipPlanes(1, &keepBelowHalf);
            std3d.enableClipPlanes(c.enable);
            if (c.originAfterPlanes) {
                std3d.setOrigin(origin);
            }
            drawBox(std3d, box, Path::Mesh);
        }
        finish();
        EXPECT_EQ((std::array<int, 4>{32, 32, c.right, 95}), coverage(kBlack));
    }
}

// Linear fog toward black: at eye distance 10 in fog from 5 to 15 a fogged
// surface shows half its colour; without fog in its material, all of it.
TEST_F(Std3dTest, FogDimsBySurfaceDistanceInTheFogRange)
{
    const std::array<std::uint8_t, 4> colour = {240, 160, 80, 255};
    for (bool fogged : {true, false}) {
        beginRegion();
        {
            View view = orthographicView();
            view.fogStart = 5.0f;
            view.fogEnd = 15.0f;
            CRyRenderingInterfaceStd3dOpenGL std3d(nullptr, view);
            opaquePass(std3d);
            std3dmaterial_t m = material(colour);
            m.fog = fogged ? 1 : 0;
            std3d.setMaterial(m);
            std3d.setOrigin(kOrigin);
            const std::vector<triangle3D_t> square = quad(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f);
            std3d.drawTriangles(2, square.data());
        }
        finish();
        const float factor = fogged ? (15.0f - 10.0f) / (15.0f - 5.0f) : 1.0f;
        const float expected[3] = {colour[0] / 255.0f * factor, colour[1] / 255.0f * factor,
                                   colour[2] / 255.0f * factor};
        EXPECT_TRUE(near(rgbOf(expected), pixel(64, 64), 2)) << (fogged ? "fogged" : "clear");
    }
}

// A 1 x 1 grid is a plain clear; a larger grid shades between its corner
// colours with row 0 at the top; grids without cells draw nothing.
TEST_F(Std3dTest, BackgroundGridsShadeBetweenTheirCorners)
{
    const std::uint8_t grid[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255,    // top: red, green
                                          0, 0, 255, 255, 255, 255, 255, 255}; // bottom: blue, white
    initGLState();
    clearBackground(0, 0, width, height, 2, 2, grid);
    finish();
    EXPECT_TRUE(near({255, 0, 0}, pixel(0, 0), 6));
    EXPECT_TRUE(near({0, 255, 0}, pixel(127, 0), 6));
    EXPECT_TRUE(near({0, 0, 255}, pixel(0, 127), 6));
    EXPECT_TRUE(near({255, 255, 255}, pixel(127, 127), 6));
    // Half way along the top and the left edge.
    EXPECT_TRUE(near({128, 128, 0}, pixel(64, 0), 4));
    EXPECT_TRUE(near({128, 0, 128}, pixel(0, 64), 4));

    const std::uint8_t plain[4] = {10, 20, 30, 255};
    clearBackground(0, 0, width, height, 1, 1, plain);
    finish();
    EXPECT_EQ((Rgb{10, 20, 30}), pixel(5, 100));

    const std::uint8_t row[3 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    clearBackground(0, 0, width, height, 3, 1, row);
    clearBackground(0, 0, width, height, 0, 4, row);
    clearBackground(0, 0, width, height, -2, -2, row);
    finish();
    EXPECT_EQ((Rgb{10, 20, 30}), pixel(64, 64));
}

// The outline of a rectangle: a frame of the line width just inside its
// edge.
TEST_F(Std3dTest, AFrameIsDrawnInsideTheRectangleAtItsWidth)
{
    beginRegion();
    {
        CRyRenderingInterfaceStd3dOpenGL std3d(nullptr, orthographicView());
        std3d.setPass(false, true, false, 2, false);
        std3dmaterial_t m = material({255, 0, 0, 255});
        m.noPolygonOffset = 0;
        m.lineWidth = 4.0f;
        std3d.setMaterial(m);
        std3d.drawFrame(CRyRect(0, 0, width, height), 4.0f);
    }
    finish();
    for (int i = 0; i < 128; i += 9) {
        for (int d = 0; d < 4; ++d) {
            EXPECT_EQ((Rgb{255, 0, 0}), pixel(d, i)) << d << ", " << i;
            EXPECT_EQ((Rgb{255, 0, 0}), pixel(127 - d, i));
            EXPECT_EQ((Rgb{255, 0, 0}), pixel(i, d));
            EXPECT_EQ((Rgb{255, 0, 0}), pixel(i, 127 - d));
        }
    }
    EXPECT_EQ(kBlack, pixel(4, 64));
    EXPECT_EQ(kBlack, pixel(64, 123));
    EXPECT_EQ(kBlack, pixel(64, 64));
}

// XOR drawing twice leaves every byte as it was, all four channels of the
// colour buffer included.
TEST_F(Std3dTest, XorLinesDrawnTwiceLeaveThePictureAsItWas)
{
    HWND window = nullptr;
    qvet::platformtest::GlWindow gl = qvet::platformtest::makeGlWindow(128, 128, PFD_DOUBLEBUFFER, 0);
    window = gl.window;
    ASSERT_NE(nullptr, window);
    beginRegion({30, 60, 90, 200});
    {
        CRyRenderingInterfaceStd3dOpenGL std3d(nullptr, orthographicView());
        opaquePass(std3d);
        std3d.setMaterial(material({200, 100, 50, 77}));
        std3d.setOrigin(kOrigin);
        const std::vector<triangle3D_t> square = quad(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f);
        std3d.drawTriangles(2, square.data());
    }
    const std::vector<qvet::platformtest::Rgba> before =
        qvet::platformtest::readPixels(window, QVET_TEST_BACK_BUFFER, 0, 0, 128, 128);
    const float lines[4][3] = {{-3.0f, -3.0f, 0.5f}, {3.0f, 3.0f, 0.5f}, {-3.0f, 1.0f, 0.5f}, {3.0f, -0.5f, 0.5f}};
    for (int time = 0; time < 2; ++time) {
        CRyRenderingInterfaceStd3dOpenGL std3d(nullptr, orthographicView());
        std3d.setPass(false, true, false, 2, false);
        std3dmaterial_t m = material({255, 0, 255, 255});
        m.xorDrawing = 1;
        m.lineWidth = 3.0f;
        std3d.setMaterial(m);
        std3d.setOrigin(kOrigin);
        std3d.drawLines(4, lines);
        if (time == 0) {
            const std::vector<qvet::platformtest::Rgba> once =
                qvet::platformtest::readPixels(window, QVET_TEST_BACK_BUFFER, 0, 0, 128, 128);
            EXPECT_NE(before, once);
        }
    }
    const std::vector<qvet::platformtest::Rgba> after =
        qvet::platformtest::readPixels(window, QVET_TEST_BACK_BUFFER, 0, 0, 128, 128);
    EXPECT_EQ(before, after);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(gl.context);
    ReleaseDC(gl.window, gl.dc);
    DestroyWindow(gl.window);
}

// Antialiasing switches line and polygon smoothing on with their hints.
TEST_F(Std3dTest, AntialiasingSwitchesSmoothingOn)
{
    for (bool antialiasing : {true, false}) {
        View view = orthographicView();
        view.antialiasing = antialiasing;
        qvetTestClearGlTrace();
        qvetTestEnableGlTrace(TRUE);
        { CRyRenderingInterfaceStd3dOpenGL std3d(nullptr, view); }
        qvetTestEnableGlTrace(FALSE);
        const std::vector<std::string> trace = qvetTestGlTrace();
        auto has = [&](const std::string& call) { return std::find(trace.begin(), trace.end(), call) != trace.end(); };
        const std::string state = antialiasing ? "glEnable(" : "glDisable(";
        auto call = [](const std::string& name, std::initializer_list<unsigned> arguments) {
            std::string line = name;
            const char* separator = "";
            for (unsigned argument : arguments) {
                line += separator + std::to_string(argument);
                separator = ", ";
            }
            return line + ")";
        };
        EXPECT_TRUE(has(call(state, {GL_LINE_SMOOTH})));
        EXPECT_TRUE(has(call(state, {GL_POLYGON_SMOOTH})));
        EXPECT_EQ(antialiasing, has(call("glHint(", {GL_LINE_SMOOTH_HINT, GL_NICEST})));
        EXPECT_EQ(antialiasing, has(call("glHint(", {GL_POLYGON_SMOOTH_HINT, GL_FASTEST})));
    }
}

// Screen-aligned triangles are laid out in pixels around the origin, at the
// pixel size of the origin's depth but never larger than the dataset's
// maximum; points are drawn only while enabled.
TEST_F(Std3dTest, ScreenAlignedGeometryIsInPixelsUpToTheMaximumSize)
{
    const float p0[2] = {0.0f, 0.0f};
    const float p1[2] = {20.0f, 0.0f};
    const float p2[2] = {0.0f, 20.0f};
    struct Case {
        float maximum;
        int pixels;
    };
    // 1/16 unit a pixel: 20 pixels wide, or 10 at half that size.
    const Case cases[] = {{1.0f, 20}, {1.0f / 32.0f, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE("maximum " + std::to_string(c.maximum));
        beginRegion();
        {
            CRyRenderingInterfaceStd3dOpenGL std3d(nullptr, orthographicView());
            opaquePass(std3d);
            std3d.setMaterial(material({255, 255, 255, 255}));
            std3d.setOrigin(kOrigin);
            std3d.drawTriangle2D(c.maximum, p0, p1, p2);
        }
        finish();
        // The legs run along row 63 and column 64 from the origin at the
        // pixel corner (64, 64); pixels on the hypotenuse may go either way.
        const std::array<int, 4> drawn = coverage(kBlack);
        EXPECT_EQ(64, drawn[0]);
        EXPECT_EQ(63, drawn[3]);
        EXPECT_NEAR(64 + c.pixels, drawn[2] + 1, 1);
        EXPECT_NEAR(64 - c.pixels, drawn[1], 1);
    }

    for (bool enabled : {true, false}) {
        beginRegion();
        {
            CRyRenderingInterfaceStd3dOpenGL std3d(nullptr, orthographicView());
            opaquePass(std3d);
            std3dmaterial_t m = material({255, 255, 255, 255});
            m.lineWidth = 3.0f;
            std3d.setMaterial(m);
            std3d.setPointsEnabled(enabled);
            std3d.setOrigin(kOrigin);
            const float point[3] = {columnX(64), 0.0f, 0.0f};
            std3d.drawPoint(point);
        }
        finish();
        EXPECT_EQ((enabled ? Rgb{255, 255, 255} : kBlack), pixel(64, 64)) << (enabled ? "enabled" : "disabled");
    }
}

// Light positions are eye coordinates, so lights follow the camera; of more
// than eight lights, point lights first, the later ones are not applied.
TEST_F(Std3dTest, LightsAreEyeCoordinatesAndOnlyEightApply)
{
    const std::array<std::uint8_t, 4> colour = {200, 150, 100, 255};
    const std::uint8_t ambient[4] = {40, 40, 40, 255};
    std::uint32_t ambientWord;
    std::memcpy(&ambientWord, ambient, 4);
    lightentry_t dark{};
    lightentry_t towardViewer{};
    const std::uint8_t white[4] = {255, 255, 255, 255};
    std::memcpy(&towardViewer.colour, white, 4);
    towardViewer.z = 1.0f;  // toward the viewer in eye coordinates

    struct Case {
        const char* what;
        int darkPointLights;
        bool lit;
    };
    const Case cases[] = {{"the white light is the eighth", 7, true}, {"the white light is the ninth", 8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        beginRegion();
        {
            // Looking along +x with z up: the light's eye z is the world's -x.
            View view = orthographicView();
            view.eye[0] = -10.0;
            view.eye[2] = 0.0;
            view.direction[0] = 1.0f;
            view.direction[2] = 0.0f;
            view.up[1] = 0.0f;
            view.up[2] = 1.0f;
            CRyRenderingInterfaceStd3dOpenGL std3d(nullptr, view);
            const std::vector<lightentry_t> points(static_cast<std::size_t>(c.darkPointLights), dark);
            std3d.setLights(ambientWord, c.darkPointLights, points.data(), 1, &towardViewer);
            opaquePass(std3d);
            std3dmaterial_t m = material(colour, true);
            std3d.setMaterial(m);
            std3d.setOrigin(kOrigin);
            // A square in the plane x = 0 facing the eye (normal -x), wound
            // counter-clockwise as the eye sees it.
            triangle3D_t t[2];
            const float square[4][3] = {{0, -1, -1}, {0, 1, -1}, {0, 1, 1}, {0, -1, 1}};
            const int order[2][3] = {{0, 2, 1}, {0, 3, 2}};
            for (int i = 0; i < 2; ++i) {
                for (int k = 0; k < 3; ++k) {
                    std::memcpy(t[i].position[k], square[order[i][k]], sizeof t[i].position[k]);
                    t[i].normal[k][0] = -1.0f;
                }
            }
            std3d.drawTriangles(2, t);
        }
        finish();
        float expected[3];
        for (int k = 0; k < 3; ++k) {
            const float m = colour[k] / 255.0f;
            expected[k] = m * ambient[k] / 255.0f + (c.lit ? m : 0.0f);
        }
        EXPECT_TRUE(near(rgbOf(expected), pixel(64, 64), 2));
    }
}
