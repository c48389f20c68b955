#pragma once

#include "CRyVector4d.h"

#include <array>
#include <cmath>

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

} // namespace qvettest
