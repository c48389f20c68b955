#pragma once

// The camera's geometry written out from the textbook formulas, in double
// precision, for the tests to check the camera against: vector products,
// the focal length over the longer viewport side, and the matrices the
// OpenGL drawing loads (column-major, as glLoadMatrix takes them).
#include <algorithm>
#include <array>
#include <cmath>

namespace cameratest {

using Vec = std::array<double, 3>;
using Matrix = std::array<double, 16>;

// Degrees become radians with pi taken as the nearest float.
const double kPiF = 3.1415927410125732;

inline Vec add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec mul(const Vec& a, double f) { return {a[0] * f, a[1] * f, a[2] * f}; }
inline double dotv(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec crossv(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double norm(const Vec& a) { return std::sqrt(dotv(a, a)); }

// (longer side / 2) / tan(angle / 2), each side at least one pixel.
inline double referenceFocal(int width, int height, double angle)
{
    const double longer = std::max({width, height, 1});
    return longer / 2.0 / std::tan(angle / 2.0 * kPiF / 180.0);
}

// Eye coordinates (r, u, -d) of a point given relative to the drawing origin.
inline Matrix lookAtMatrix(const Vec& eye, const Vec& origin, const Vec& d, const Vec& u)
{
    const Vec r = crossv(d, u);
    const Vec e = sub(eye, origin);
    return {r[0], u[0], -d[0], 0.0, r[1], u[1], -d[1], 0.0, r[2], u[2], -d[2], 0.0,
            -dotv(r, e), -dotv(u, e), dotv(d, e), 1.0};
}

// The symmetric frustum whose angle spans the longer side of the viewport.
inline Matrix perspectiveMatrix(int width, int height, double n, double f, double fov)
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
    const double x = n * std::tan(horizontal);
    const double y = n * std::tan(vertical);
    Matrix m{};
    m[0] = 2.0 * n / (2.0 * x);
    m[5] = 2.0 * n / (2.0 * y);
    m[10] = -(f + n) / (f - n);
    m[11] = -1.0;
    m[14] = -2.0 * f * n / (f - n);
    return m;
}

// The orthographic box of the viewport at scale units per pixel.
inline Matrix orthographicMatrix(int width, int height, double n, double f, double scale)
{
    const double halfWidth = width * 0.5 * scale;
    const double halfHeight = height * 0.5 * scale;
    Matrix m{};
    m[0] = 1.0 / halfWidth;
    m[5] = 1.0 / halfHeight;
    m[10] = -2.0 / (f - n);
    m[14] = -(f + n) / (f - n);
    m[15] = 1.0;
    return m;
}

inline std::array<double, 4> transform(const Matrix& m, const std::array<double, 4>& v)
{
    std::array<double, 4> out{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            out[row] += m[column * 4 + row] * v[column];
        }
    }
    return out;
}

// Window pixels (y downwards) of a point through modelview, projection, the
// perspective division and the viewport of width x height.
inline Vec windowPixel(const Matrix& projection, const Matrix& modelview, const Vec& point, int width, int height)
{
    const std::array<double, 4> clip = transform(projection, transform(modelview, {point[0], point[1], point[2], 1.0}));
    const double glX = (clip[0] / clip[3] + 1.0) * 0.5 * width;
    const double glY = (clip[1] / clip[3] + 1.0) * 0.5 * height;
    return {glX, height - glY, clip[3]};
}

} // namespace cameratest
