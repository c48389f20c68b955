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

const double kPiF = 3.1415927410125732;
const double kNear = 0.5;
const double kFar = 500.0;

Vec crossv(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dotv(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Column-major, as OpenGL loads matrices: eye coordinates (r, u, -d) of a
// point relative to the drawing origin.
std::array<float, 16> lookAtMatrix(const Vec& eye, const Vec& origin, const Vec& d, const Vec& u)
{
    const Vec r = crossv(d, u);
    const Vec e = {eye[0] - origin[0], eye[1] - origin[1], eye[2] - origin[2]};
    const auto f = [](double v) { return static_cast<float>(v); };
    return {f(r[0]), f(u[0]), f(-d[0]), 0.0f,
            f(r[1]), f(u[1]), f(-d[1]), 0.0f,
            f(r[2]), f(u[2]), f(-d[2]), 0.0f,
            f(-dotv(r, e)), f(-dotv(u, e)), f(dotv(d, e)), 1.0f};
}

// The symmetric frustum whose angle spans the longer side of the viewport.
std::array<float, 16> perspectiveMatrix(int width, int height, double fov)
{
    const double w = std::max(width, 1);
    const double h = std::max(height, 1);
    const double a = fov * 0.5 / 360.0 * 2.0 * kPiF;
    double horizontal = a;
    double vertical = a;
    if (w < h) {
        horizontal = std::atan(std::tan(a) * w / h);
    } else {
        vertical = std::atan(std::tan(a) * h / w);
    }
    const double x = kNear * std::tan(horizontal);
    const double y = kNear * std::tan(vertical);
    std::array<float, 16> m{};
    m[0] = static_cast<float>(2.0 * kNear / (2.0 * x));
    m[5] = static_cast<float>(2.0 * kNear / (2.0 * y));
    m[10] = static_cast<float>(-(kFar + kNear) / (kFar - kNear));
    m[11] = -1.0f;
    m[14] = static_cast<float>(-2.0 * kFar * kNear / (kFar - kNear));
    return m;
}

std::array<float, 16> orthographicMatrix(int width, int height, double scale)
{
    const double halfWidth = width * 0.5 * scale;
    const double halfHeight = height * 0.5 * scale;
    std::array<float, 16> m{};
    m[0] = static_cast<float>(1.0 / halfWidth);
    m[5] = static_cast<float>(1.0 / halfHeight);
    m[10] = static_cast<float>(-2.0 / (kFar - kNear));
    m[14] = static_cast<float>(-(kFar + kNear) / (kFar - kNear));
    m[15] = 1.0f;
    return m;
}

class CameraGlTest : public CameraTest {
protected:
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
    const Vec direction = {0.6, 0.8, 0.0};
    const Vec up = {0.0, 0.0, 1.0};
    const Vec right = crossv(direction, up);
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
        ASSERT_EQ(0, camera->setViewAngle(0, angle));
        ASSERT_EQ(0, camera->setViewScale(0, scale));

        for (int mode : {1, 2}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " mode " + std::to_string(mode));
            ASSERT_EQ(0, camera->setProjectionMode(0, mode));

            // Points spread over the viewport at several depths, as
            // fractions of the half extent visible at their depth.
            const double focal = std::max(width, height) / 2.0 / std::tan(angle / 2.0 * kPiF / 180.0);
            std::vector<Vec> points;
            const double fractionsX[] = {-0.85, -0.3, 0.15, 0.6};
            const double fractionsY[] = {-0.75, 0.05, 0.7};
            const double depths[] = {8.0, 30.0, 120.0};
            int k = 0;
            for (double fx : fractionsX) {
                for (double fy : fractionsY) {
                    const double depth = depths[k++ % 3];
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
            glClear(GL_COLOR_BUFFER_BIT);
            glMatrixMode(GL_PROJECTION);
            const std::array<float, 16> projection =
                mode == 1 ? perspectiveMatrix(width, height, angle) : orthographicMatrix(width, height, scale);
            glLoadMatrixf(projection.data());
            glMatrixMode(GL_MODELVIEW);
            const std::array<float, 16> modelview = lookAtMatrix(eye, drawingOrigin, direction, up);
            glLoadMatrixf(modelview.data());
            glPointSize(1.0f);
            glColor3f(1.0f, 1.0f, 1.0f);
            glBegin(GL_POINTS);
            for (const Vec& p : points) {
                glVertex3f(static_cast<float>(p[0] - drawingOrigin[0]), static_cast<float>(p[1] - drawingOrigin[1]),
                           static_cast<float>(p[2] - drawingOrigin[2]));
            }
            glEnd();
            glFinish();

            std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
            ASSERT_TRUE(qvetTestReadWindowPixels(gl.window, QVET_TEST_BACK_BUFFER, 0, 0, width, height, rgba.data(),
                                                 TRUE));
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
            EXPECT_EQ(static_cast<int>(points.size()), litCount);

            for (const Vec& p : points) {
                double out[3];
                ASSERT_EQ(0, camera->worldToScreen(0, p.data(), out));
                const int px = static_cast<int>(std::floor(out[0]));
                const int py = static_cast<int>(std::floor(out[1]));
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy) {
                    for (int dx = -1; dx <= 1 && !found; ++dx) {
                        found = lit(px + dx, py + dy);
                    }
                }
                EXPECT_TRUE(found) << "nothing drawn around " << out[0] << ", " << out[1];
            }
        }
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(gl.context);
        ReleaseDC(gl.window, gl.dc);
        DestroyWindow(gl.window);
    }
}

} // namespace
} // namespace cameratest
