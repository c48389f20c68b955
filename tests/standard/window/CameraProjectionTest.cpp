// Projections, pick rays and pixel sizes of camera views, each checked
// against a reference computed here from the textbook formulas in double
// precision: right = direction x up, camera coordinates by dot products,
// x = w/2 + f u/d (perspective, f from the angle with single-precision pi)
// or x = w/2 + u/s (parallel). Only the focal length is single precision in
// the camera, so the tolerances allow for f alone, far from the origin too.
#include "tests/standard/window/CameraFixture.h"

#include "standard/window/CRyCameraGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace cameratest {
namespace {

bool finite(const double* v, int n)
{
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(v[i])) {
            return false;
        }
    }
    return true;
}

enum Frame { ORTHONORMAL, SKEW, UP_ZERO, DIRECTION_ALONG_UP };

struct CameraCase {
    int mode;
    int width;
    int height;
    Frame frame;
    Vec eye;
    double angle;  // perspective
    double scale;  // parallel

    Vec direction() const
    {
        switch (frame) {
        case ORTHONORMAL:
            return {0.0, 0.6, 0.8};
        case SKEW:
            return {2.0, 0.5, -1.0};  // unnormalised, not at right angles to up
        case UP_ZERO:
            return {1.0, 0.0, 0.0};
        case DIRECTION_ALONG_UP:
        default:
            return {0.0, 0.0, 3.0};
        }
    }

    Vec up() const
    {
        switch (frame) {
        case ORTHONORMAL:
            return {0.0, 0.8, -0.6};
        case SKEW:
            return {0.3, 1.5, 0.4};
        case UP_ZERO:
            return {0.0, 0.0, 0.0};
        case DIRECTION_ALONG_UP:
        default:
            return {0.0, 0.0, 1.0};
        }
    }

    std::string describe() const
    {
        std::ostringstream text;
        text << (mode == 1 ? "perspective " : "parallel ") << width << "x" << height << " frame " << frame
             << " eye " << eye[0] << " angle " << angle << " scale " << scale;
        return text.str();
    }
};

// The projection of a point by the textbook formulas; false when the point
// lies on the eye plane of a perspective view.
bool referenceProject(const CameraCase& c, const Vec& p, Vec& out)
{
    const Vec rel = sub(p, c.eye);
    const Vec right = crossv(c.direction(), c.up());
    const double u = dotv(rel, right);
    const double v = dotv(rel, c.up());
    const double d = dotv(rel, c.direction());
    if (c.mode == 2) {
        out = {c.width / 2.0 + u / c.scale, c.height / 2.0 - v / c.scale, d};
        return true;
    }
    if (std::fabs(d) < 0.00001) {
        out = {0.0, 0.0, 0.0};
        return false;
    }
    const double f = referenceFocal(c.width, c.height, c.angle);
    out = {c.width / 2.0 + f * u / d, c.height / 2.0 - f * v / d, d};
    return true;
}

// How far a projection may be off when only f is rounded to single
// precision: the offset from the centre, relatively by a float's epsilon,
// and the rounding of the double arithmetic itself.
double tolerance(const CameraCase& c, double centre, double value)
{
    const double offset = std::fabs(value - centre);
    return (c.mode == 1 ? offset * 1.2e-7 : 0.0) + 1e-9 * (1.0 + std::fabs(value));
}

std::vector<CameraCase> cameraTable()
{
    const std::array<std::array<int, 2>, 5> sizes = {{{800, 600}, {600, 800}, {1, 1}, {0, 0}, {0, 600}}};
    const std::array<Frame, 4> frames = {ORTHONORMAL, SKEW, UP_ZERO, DIRECTION_ALONG_UP};
    const std::array<Vec, 2> eyes = {{{0.0, 0.0, 0.0}, {1e8, -1e8, 1e8}}};
    std::vector<CameraCase> table;
    for (const auto& size : sizes) {
        for (Frame frame : frames) {
            for (const Vec& eye : eyes) {
                for (double angle : {1.0, 45.0, 179.0}) {
                    table.push_back({1, size[0], size[1], frame, eye, angle, 1.0});
                }
                for (double scale : {1e-6, 1.0, 1e6}) {
                    table.push_back({2, size[0], size[1], frame, eye, 45.0, scale});
                }
            }
        }
    }
    return table;
}

// Points a few units from the eye, in front, beside and behind it.
const std::array<Vec, 6> kOffsets = {{{3.0, 1.0, -2.0},
                                      {0.25, 7.5, 4.0},
                                      {-5.0, 2.0, 1.5},
                                      {1.0, -3.0, 6.0},
                                      {-2.0, -2.0, -2.0},
                                      {4.0, 0.0, 0.0}}};

class CameraProjectionTest : public CameraTest {
protected:
    void configure(std::int32_t view, const CameraCase& c)
    {
        made->setMainViewSize(c.width, c.height);
        if (view != 0) {
            ASSERT_EQ(0, camera->setDetailViewPosition(view, 0, 0, c.width, c.height));
        }
        orient(view, c.eye, c.direction(), c.up());
        ASSERT_EQ(0, camera->setProjectionMode(view, c.mode));
        ASSERT_EQ(0, camera->setViewAngle(view, c.angle));
        ASSERT_EQ(0, camera->setViewScale(view, c.scale));
    }
};

TEST_F(CameraProjectionTest, EveryCameraOfTheTableProjectsAsTheTextbookFormulas)
{
    for (const CameraCase& c : cameraTable()) {
        SCOPED_TRACE(c.describe());
        configure(0, c);
        for (const Vec& offset : kOffsets) {
            const Vec point = add(c.eye, offset);
            Vec expected;
            const bool projects = referenceProject(c, point, expected);
            double out[3] = {-1.0, -1.0, -1.0};
            ASSERT_EQ(projects ? 0 : 1, camera->worldToScreen(0, point.data(), out));
            ASSERT_TRUE(finite(out, 3));
            EXPECT_NEAR(expected[0], out[0], tolerance(c, c.width / 2.0, expected[0]));
            EXPECT_NEAR(expected[1], out[1], tolerance(c, c.height / 2.0, expected[1]));
            EXPECT_NEAR(expected[2], out[2], 1e-9 * (1.0 + std::fabs(expected[2])));
        }

        // Pick rays and pixel sizes stay finite whatever the frame and size.
        for (const std::array<int, 2>& pixel : {std::array<int, 2>{0, 0}, {400, 300}, {-7, 901}}) {
            double origin[3];
            double direction[3];
            ASSERT_EQ(0, camera->getPickRay(0, pixel[0], pixel[1], origin, direction));
            EXPECT_TRUE(finite(origin, 3) && finite(direction, 3));
        }
        double constant = -1.0;
        double factor = -1.0;
        ASSERT_EQ(0, camera->getPixelSize(0, &constant, &factor));
        EXPECT_TRUE(std::isfinite(constant) && std::isfinite(factor));
        EXPECT_EQ(c.mode == 2 ? c.scale : 0.0, constant);
    }
}

// The matrices the OpenGL device loads: look-at of eye, direction and up
// with the drawing origin at the eye, the frustum or the orthographic box,
// then the viewport with window y turned downwards.
Vec throughMatrices(const CameraCase& c, const Vec& p)
{
    const Matrix projection = c.mode == 1 ? perspectiveMatrix(c.width, c.height, 0.1, 1000.0, c.angle)
                                          : orthographicMatrix(c.width, c.height, 0.1, 1000.0, c.scale);
    const Matrix modelview = lookAtMatrix(c.eye, c.eye, c.direction(), c.up());
    return windowPixel(projection, modelview, sub(p, c.eye), c.width, c.height);
}

TEST_F(CameraProjectionTest, OrthonormalCamerasProjectAsLookAtAndFrustumAndTheirRaysComeBackToTheirPixels)
{
    for (const CameraCase& c : cameraTable()) {
        if (c.frame != ORTHONORMAL || c.width < 1 || c.height < 1) {
            continue;
        }
        SCOPED_TRACE(c.describe());
        configure(0, c);
        const bool far = c.eye[0] != 0.0;
        for (const Vec& offset : kOffsets) {
            const Vec point = add(c.eye, offset);
            double out[3];
            if (camera->worldToScreen(0, point.data(), out) != 0 || (c.mode == 1 && out[2] <= 0.0)) {
                continue;
            }
            const Vec expected = throughMatrices(c, point);
            EXPECT_NEAR(expected[0], out[0], tolerance(c, c.width / 2.0, expected[0]) + 1e-6);
            EXPECT_NEAR(expected[1], out[1], tolerance(c, c.height / 2.0, expected[1]) + 1e-6);
        }

        // Points along the ray of a pixel project back to that pixel.
        for (const std::array<int, 2>& pixel : {std::array<int, 2>{0, 0}, {c.width / 3, c.height - 1}}) {
            double origin[3];
            double direction[3];
            ASSERT_EQ(0, camera->getPickRay(0, pixel[0], pixel[1], origin, direction));
            for (double t : {10.0, 1000.0}) {
                const Vec point = add({origin[0], origin[1], origin[2]}, mul({direction[0], direction[1], direction[2]}, t));
                double out[3];
                ASSERT_EQ(0, camera->worldToScreen(0, point.data(), out));
                // A parallel view's pixels far from the origin are only as
                // fine as the doubles there.
                const double slack = far ? 1e-3 + (c.mode == 2 ? 3e-8 / c.scale : 0.0) : 1e-6;
                EXPECT_NEAR(pixel[0], out[0], slack);
                EXPECT_NEAR(pixel[1], out[1], slack);
            }
        }

        // Rays of neighbouring pixels lie pixel size x depth apart (a
        // viewport of one pixel has a pixel size of its own).
        if (std::max(c.width, c.height) < 2) {
            continue;
        }
        double constant = 0.0;
        double factor = 0.0;
        ASSERT_EQ(0, camera->getPixelSize(0, &constant, &factor));
        const Vec unitDirection = c.direction();
        for (double depth : {1.0, 250.0}) {
            Vec at[2];
            for (int i = 0; i < 2; ++i) {
                double origin[3];
                double direction[3];
                ASSERT_EQ(0, camera->getPickRay(0, c.width / 2 + i, c.height / 2, origin, direction));
                const Vec o = {origin[0], origin[1], origin[2]};
                const Vec dir = {direction[0], direction[1], direction[2]};
                const double t = (depth - dotv(sub(o, c.eye), unitDirection)) / dotv(dir, unitDirection);
                at[i] = add(o, mul(dir, t));
            }
            const double expected = constant + factor * depth;
            EXPECT_NEAR(expected, norm(sub(at[1], at[0])), expected * 1e-6 + (far ? 1e-7 : 1e-12));
        }
    }
}

TEST_F(CameraProjectionTest, TheFocalLengthAndPixelSizeOfAWidePerspectiveView)
{
    made->setMainViewSize(800, 600);
    ASSERT_EQ(0, camera->setProjectionMode(0, 1));
    const Vec up = {0.0, 0.0, 1.0};
    orient(0, {0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, up);

    double constant = -1.0;
    double factor = -1.0;
    ASSERT_EQ(0, camera->getPixelSize(0, &constant, &factor));
    EXPECT_EQ(0.0, constant);
    EXPECT_NEAR(std::tan(22.5 * kPiF / 180.0) / 400.0, factor, 1e-15);
    EXPECT_NEAR(0.0010355, factor, 1e-7);

    // A point one unit to the side at depth 1 lands one focal length right of
    // the centre; right = direction x up = (0, -1, 0).
    const Vec point = {1.0, -1.0, 0.0};
    double out[3];
    ASSERT_EQ(0, camera->worldToScreen(0, point.data(), out));
    EXPECT_NEAR(400.0 + 965.7, out[0], 0.05);
    EXPECT_EQ(static_cast<double>(focalLengthPixels(800, 600, 45.0)), out[0] - 400.0);
    EXPECT_EQ(300.0, out[1]);
}

// An angle inside (0, 180) so narrow that its focal length exceeds a
// float: projections and rays stay finite all the same.
TEST_F(CameraProjectionTest, TheNarrowestAnglesStillProjectToFiniteValues)
{
    made->setMainViewSize(800, 600);
    ASSERT_EQ(0, camera->setProjectionMode(0, 1));
    orient(0, {0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 0.0, 1.0});
    for (double angle : {1e-20, 1e-40, 1e-300}) {
        SCOPED_TRACE(angle);
        ASSERT_EQ(0, camera->setViewAngle(0, angle));
        const Vec point = {1e6, 1.0, 2.0};
        double out[3];
        ASSERT_EQ(0, camera->worldToScreen(0, point.data(), out));
        EXPECT_TRUE(finite(out, 3));
        double origin[3];
        double direction[3];
        ASSERT_EQ(0, camera->getPickRay(0, 10, 20, origin, direction));
        EXPECT_TRUE(finite(direction, 3));
        EXPECT_NEAR(1.0, direction[0], 1e-12);
        double constant = -1.0;
        double factor = -1.0;
        ASSERT_EQ(0, camera->getPixelSize(0, &constant, &factor));
        EXPECT_TRUE(std::isfinite(factor));
    }
}

TEST_F(CameraProjectionTest, PerspectiveDepthsInsideTheEyePlaneBandHaveNoProjection)
{
    made->setMainViewSize(100, 100);
    ASSERT_EQ(0, camera->setProjectionMode(0, 1));
    orient(0, {0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 0.0, 1.0});
    const struct {
        double depth;
        int result;
    } cases[] = {{0.00001, 0}, {-0.00001, 0}, {0.0000099, 1}, {-0.0000099, 1}, {0.000001, 1}, {0.0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        const Vec point = {c.depth, 0.0, 0.0};
        double out[3] = {5.0, 5.0, 5.0};
        EXPECT_EQ(c.result, camera->worldToScreen(0, point.data(), out));
        if (c.result == 1) {
            EXPECT_EQ(0.0, out[0]);
            EXPECT_EQ(0.0, out[1]);
            EXPECT_EQ(0.0, out[2]);
        } else {
            EXPECT_EQ(c.depth, out[2]);
        }
    }
}

TEST_F(CameraProjectionTest, WithoutAnUpVectorEveryPointProjectsToTheCentre)
{
    made->setMainViewSize(640, 480);
    for (int mode : {1, 2}) {
        ASSERT_EQ(0, camera->setProjectionMode(0, mode));
        const Vec point = {10.0, 4.0, -3.0};
        double out[3];
        ASSERT_EQ(0, camera->worldToScreen(0, point.data(), out));
        EXPECT_EQ(320.0, out[0]);
        EXPECT_EQ(240.0, out[1]);
        EXPECT_EQ(10.0, out[2]);
    }
}

TEST_F(CameraProjectionTest, UnknownProjectionModesAnswerFiniteFallbacksWithAReport)
{
    orient(0, {1.0, 2.0, 3.0}, {0.0, 2.0, 0.0}, {0.0, 0.0, 1.0});
    ASSERT_EQ(0, camera->setProjectionMode(0, 7));
    std::int32_t mode = 0;
    ASSERT_EQ(0, camera->getProjectionMode(0, &mode));
    EXPECT_EQ(7, mode);
    host.clearErrors();

    const Vec point = {4.0, 5.0, 6.0};
    double out[3] = {9.0, 9.0, 9.0};
    EXPECT_EQ(0, camera->worldToScreen(0, point.data(), out));
    EXPECT_EQ(0.0, out[0]);
    EXPECT_EQ(0.0, out[1]);
    EXPECT_EQ(0.0, out[2]);

    double origin[3];
    double direction[3];
    EXPECT_EQ(0, camera->getPickRay(0, 3, 4, origin, direction));
    EXPECT_EQ((Vec{1.0, 2.0, 3.0}), (Vec{origin[0], origin[1], origin[2]}));
    EXPECT_EQ((Vec{0.0, 2.0, 0.0}), (Vec{direction[0], direction[1], direction[2]}));

    double constant = -1.0;
    double factor = -1.0;
    EXPECT_EQ(1, camera->getPixelSize(0, &constant, &factor));
    EXPECT_EQ(-1.0, constant);
    EXPECT_EQ(3u, host.errors().size());
}

// The side planes of a rectangle built from the pick rays through its
// corners, as the window clips each view: points on rays through pixels
// inside lie on the kept side of all four, points outside off at least one.
TEST_F(CameraProjectionTest, PlanesThroughCornerRaysKeepTheInsideOfTheRectangle)
{
    made->setMainViewSize(400, 300);
    orient(0, {1e6, 2e6, -5e5}, {0.0, 0.6, 0.8}, {0.0, 0.8, -0.6});
    const int left = 100;
    const int top = 50;
    const int right = 220;
    const int bottom = 170;
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(0, camera->setProjectionMode(0, mode));
        ASSERT_EQ(0, camera->setViewScale(0, 0.02));
        CRyVector3d origins[4];
        CRyVector3d directions[4];
        const int corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
        for (int i = 0; i < 4; ++i) {
            double o[3];
            double d[3];
            ASSERT_EQ(0, camera->getPickRay(0, corners[i][0], corners[i][1], o, d));
            origins[i].set(o[0], o[1], o[2]);
            directions[i].set(d[0], d[1], d[2]);
        }
        // top (A, B), bottom (D, C), right (B, D), left (C, A)
        const int pairs[4][2] = {{0, 1}, {3, 2}, {1, 3}, {2, 0}};
        CRyVector4d planes[4];
        for (int i = 0; i < 4; ++i) {
            planes[i] = planeThroughRays(origins[pairs[i][0]], directions[pairs[i][0]], origins[pairs[i][1]],
                                         directions[pairs[i][1]]);
            EXPECT_NEAR(1.0, std::sqrt(planes[i].a * planes[i].a + planes[i].b * planes[i].b +
                                       planes[i].c * planes[i].c), 1e-12);
        }
        const struct {
            int x;
            int y;
            bool inside;
        } pixels[] = {{160, 110, true}, {101, 51, true}, {219, 169, true}, {90, 110, false},
                      {230, 110, false}, {160, 40, false}, {160, 180, false}};
        for (const auto& pixel : pixels) {
            double o[3];
            double d[3];
            ASSERT_EQ(0, camera->getPickRay(0, pixel.x, pixel.y, o, d));
            const Vec point = add({o[0], o[1], o[2]}, mul({d[0], d[1], d[2]}, 50.0));
            bool kept = true;
            for (const CRyVector4d& plane : planes) {
                kept = kept && plane.a * point[0] + plane.b * point[1] + plane.c * point[2] + plane.d >= 0.0;
            }
            EXPECT_EQ(pixel.inside, kept) << pixel.x << ", " << pixel.y;
        }
    }
}

TEST(CameraGeometryTest, PointFogRangeSpansTheSphereAndIsNeverThinnerThanItsMinimum)
{
    const double thinnest = static_cast<double>(0.01f);
    const double smallestEnd = static_cast<double>(0.001f);
    const CRyVector3d eye(10.0, 0.0, 0.0);
    const CRyVector3d along(1.0, 0.0, 0.0);
    const struct {
        double depth;
        double radius;
        double start;
        double end;
        double nearDistance;
        double farDistance;
    } cases[] = {
        {100.0, 10.0, 0.25, 0.5, 95.0, 125.0},
        {100.0, 10.0, 0.0, 1.0, 90.0, 110.0},
        {100.0, 0.0, 0.5, 0.5, 100.0, 100.0 + thinnest},              // no sphere
        {-50.0, 10.0, 0.5, 0.5, 10.0, 10.0 + thinnest},               // behind the eye
        {5.0, 10.0, 0.0, 1.0, 0.0, 15.0},                             // eye inside the sphere
        {100.0, 10.0, 0.0, 0.0, 90.0, 90.0 + 20.0 / smallestEnd},     // end raised to 0.001
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        const CRyVector3d fogPoint(eye.x + c.depth, 3.0, -4.0);
        const RyFogRange range = pointFogRange(fogPoint, c.radius, c.start, c.end, eye, along);
        EXPECT_DOUBLE_EQ(c.nearDistance, range.nearDistance);
        EXPECT_DOUBLE_EQ(c.farDistance, range.farDistance);
    }
}

TEST(CameraGeometryTest, PlanesThroughParallelRaysUseTheOffsetOfTheirOrigins)
{
    // Two rays along +z from x = 0 and x = 2: the plane x = const, which
    // keeps the side that the rectangle's corner order makes the inside.
    const CRyVector3d z(0.0, 0.0, 1.0);
    const CRyVector4d plane = planeThroughRays(CRyVector3d(0.0, 5.0, 0.0), z, CRyVector3d(2.0, 5.0, 0.0), z);
    EXPECT_DOUBLE_EQ(0.0, plane.a);
    EXPECT_DOUBLE_EQ(1.0, std::fabs(plane.b));
    EXPECT_DOUBLE_EQ(0.0, plane.c);
    EXPECT_DOUBLE_EQ(-5.0 * plane.b, plane.d);

    // Identical rays span nothing: the normal stays zero rather than NaN.
    const CRyVector4d none = planeThroughRays(CRyVector3d(1.0, 1.0, 1.0), z, CRyVector3d(1.0, 1.0, 1.0), z);
    EXPECT_EQ(0.0, none.a);
    EXPECT_EQ(0.0, none.b);
    EXPECT_EQ(0.0, none.c);
    EXPECT_EQ(0.0, none.d);
}

} // namespace
} // namespace cameratest
