// Points drawn by real OpenGL through the platform layer, with the look-at,
// frustum and orthographic matrices of the drawing interface written out
// here, light the pixels that the camera's worldToScreen names, in wide,
// tall and square viewports.
#include "tests/standard/window/CameraFixture.h"

#include "platform/win32/gl.h"
#include "tests/platform/GlTestSupport.h"

#include <algorithm>
#include <cmath>

namespace cameratest {
namespace {

using qvet::platformtest::GlWindow;
using qvet::platformtest::makeGlWindow;

// Places twelve points by fractions of the visible area, draws them with reference matrices and
// looks for each one near the pixel worldToScreen gives. The camera and OpenGL are set up from the
// same eye, angle, scale and size, so a disagreement shows up as a dark neighbourhood. Each
// viewport size gets its own window and context, and both projection modes are drawn in it. The
// near and far planes must enclose the depths used, 8 to 120, or points would be clipped.
const double kNear = 0.5;
const double kFar = 500.0;

// The matrices as OpenGL takes them, in single precision.
std::array<float, 16> toFloats(const Matrix& m)
{
    std::array<float, 16> out;
    std::transform(m.begin(), m.end(), out.begin(), [](double v) { return static_cast<float>(v); });
    return out;
}

class CameraGlTest : public CameraTest {
protected:
    // The reset encloses the fixture: it runs before the camera is made and again after it is
    // destroyed.
    void SetUp() override
    {
        qvetTestReset();
        CameraTest::SetUp();
    }
    void TearDown() override
    {
        CameraTest::TearDown();
        qvetTestReset();
    }
};

TEST_F(CameraGlTest, DrawnPointsLightThePixelsThatWorldToScreenNames)
{
    const Vec eye = {12.0, -20.0, 5.0};
    // Unit length and perpendicular to up, so depth and the sideways offsets below are plain world
    // distances.
    const Vec direction = {0.6, 0.8, 0.0};
    const Vec up = {0.0, 0.0, 1.0};
    const Vec right = crossv(direction, up);
    // Subtracted from each point before the conversion to float and also given to lookAtMatrix;
    // the two must agree or the whole picture shifts.
    const Vec drawingOrigin = {10.0, -15.0, 4.0};
    const double angle = 50.0;
    const double scale = 0.05;

    const int sizes[][2] = {{320, 200}, {200, 320}, {256, 256}};
    for (const auto& size : sizes) {
        const int width = size[0];
        const int height = size[1];
        GlWindow gl = makeGlWindow(width, height, PFD_DOUBLEBUFFER, 0);
        ASSERT_NE(gl.context, nullptr);
        ASSERT_EQ(0, made->setMainViewSize(width, height));
        orient(0, eye, direction, up);
        // Angle and scale are both set once, as mode 1 depends on the first and mode 2 on the
        // second.
        ASSERT_EQ(0, camera->setViewAngle(0, angle));
        ASSERT_EQ(0, camera->setViewScale(0, scale));

        for (int mode : {1, 2}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " mode " + std::to_string(mode));
            ASSERT_EQ(0, camera->setProjectionMode(0, mode));

            // Points spread over the viewport at several depths, as
            // fractions of the half extent visible at their depth.
            const double focal = referenceFocal(width, height, angle);
            std::vector<Vec> points;
            const double fractionsX[] = {-0.85, -0.3, 0.15, 0.6};
            const double fractionsY[] = {-0.75, 0.05, 0.7};
            const double depths[] = {8.0, 30.0, 120.0};
            int k = 0;
            for (double fx : fractionsX) {
                for (double fy : fractionsY) {
                    // The inner loop has three steps too, so each height keeps one depth: -0.75 is
                    // drawn at 8, 0.05 at 30 and 0.7 at 120.
                    const double depth = depths[k++ % 3];
                    // In mode 1 the visible half width grows with depth, in mode 2 it is fixed. At
                    // width 320 and scale 0.05 it is 160 * 0.05 = 8 units, so fraction -0.85 lies
                    // 6.8 units, or 136 pixels, left of the centre. Mode 1 gives the same 136
                    // pixels, because depth / focal cancels in the projection.
                    const double halfX = mode == 1 ? width / 2.0 * depth / focal : width / 2.0 * scale;
                    const double halfY = mode == 1 ? height / 2.0 * depth / focal : height / 2.0 * scale;
                    Vec p;
                    for (int i = 0; i < 3; ++i) {
                        p[i] = eye[i] + direction[i] * depth + right[i] * fx * halfX + up[i] * fy * halfY;
                    }
                    points.push_back(p);
                }
            }

            glViewport(0, 0, width, height);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_LIGHTING);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            // Also wipes the points of the previous mode, which would otherwise spoil the count of
            // lit pixels.
            glClear(GL_COLOR_BUFFER_BIT);
            glMatrixMode(GL_PROJECTION);
            const std::array<float, 16> projection =
                toFloats(mode == 1 ? perspectiveMatrix(width, height, kNear, kFar, angle)
                                   : orthographicMatrix(width, height, kNear, kFar, scale));
            glLoadMatrixf(projection.data());
            glMatrixMode(GL_MODELVIEW);
            const std::array<float, 16> modelview = toFloats(lookAtMatrix(eye, drawingOrigin, direction, up));
            glLoadMatrixf(modelview.data());
            glPointSize(1.0f);
            glColor3f(1.0f, 1.0f, 1.0f);
            glBegin(GL_POINTS);
            for (const Vec& p : points) {
                glVertex3f(static_cast<float>(p[0] - drawingOrigin[0]), static_cast<float>(p[1] - drawingOrigin[1]),
                           static_cast<float>(p[2] - drawingOrigin[2]));
            }
            glEnd();
            // Completes the drawing before the pixels are read. The buffers are not swapped, so
            // the back buffer is the one to read.
            glFinish();

            std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
            ASSERT_TRUE(qvetTestReadWindowPixels(gl.window, QVET_TEST_BACK_BUFFER, 0, 0, width, height, rgba.data(),
                                                 TRUE));
            // Tests the red byte, enough for white on black. The bounds check comes first because
            // the search below can step outside the image.
            const auto lit = [&](int x, int y) {
                return x >= 0 && y >= 0 && x < width && y < height &&
                       rgba[(static_cast<std::size_t>(y) * width + x) * 4] > 128;
            };
            int litCount = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    litCount += lit(x, y) ? 1 : 0;
                }
            }
            // One pixel per point: fails if a point is clipped, covers several pixels or falls on
            // another.
            EXPECT_EQ(static_cast<int>(points.size()), litCount);

            for (const Vec& p : points) {
                double out[3];
                ASSERT_EQ(0, camera->worldToScreen(0, p.data(), out));
                // Rounds down before the cast, which alone would turn -0.4 into column 0 instead
                // of -1.
                const int px = static_cast<int>(std::floor(out[0]));
                const int py = static_cast<int>(std::floor(out[1]));
                bool found = false;
                // Accepts a lit pixel one step away in either direction, since single precision
                // can push a point across a pixel edge.
                for (int dy = -1; dy <= 1 && !found; ++dy) {
                    for (int dx = -1; dx <= 1 && !found; ++dx) {
                        found = lit(px + dx, py + dy);
                    }
                }
                EXPECT_TRUE(found) << "nothing drawn around " << out[0] << ", " << out[1];
            }
        }
        // The context is made not current before it is deleted, and the device context is released
        // while its window still exists.
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(gl.context);
        ReleaseDC(gl.window, gl.dc);
        DestroyWindow(gl.window);
    }
}

} // namespace
} // namespace cameratest
