#pragma once

#include "CRyVector4d.h"

#include <array>
#include <cmath>
#include <vector>

// Double-precision points and planes for the reference computations of the
// tests, independent of the library's single-precision arithmetic.
namespace qvettest {

using Vec = std::array<double, 3>;

inline Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec scale(const Vec& a, double f) { return {a[0] * f, a[1] * f, a[2] * f}; }
inline double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double length(const Vec& a) { return std::sqrt(dot(a, a)); }
inline Vec unit(const Vec& a) { return scale(a, 1.0 / length(a)); }
inline Vec cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The plane's value at p: positive on the kept side.
inline double value(const CRyVector4d& plane, const Vec& p)
{
    return plane.a * p[0] + plane.b * p[1] + plane.c * p[2] + plane.d;
}

// The 12 triangles of the box from low to high.
inline std::vector<std::array<Vec, 3>> boxTriangles(const Vec& low, const Vec& high)
{
    auto corner = [&](int i) {
        return Vec{(i & 1) ? high[0] : low[0], (i & 2) ? high[1] : low[1], (i & 4) ? high[2] : low[2]};
    };
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    std::vector<std::array<Vec, 3>> triangles;
    for (const auto& face : faces) {
        triangles.push_back({corner(face[0]), corner(face[1]), corner(face[2])});
        triangles.push_back({corner(face[0]), corner(face[2]), corner(face[3])});
    }
    return triangles;
}

} // namespace qvettest
