#pragma once

// The navigation formulas written out independently in double precision, for
// the expected camera poses of the tests.
#include <array>
#include <cmath>

namespace interactortest {

using Vec = std::array<double, 3>;

constexpr double kPiAsFloat = 3.1415927410125732;

inline Vec add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec mul(double k, const Vec& a) { return {k * a[0], k * a[1], k * a[2]}; }
inline double dotv(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double len(const Vec& a) { return std::sqrt(dotv(a, a)); }
inline Vec unit(const Vec& a) { return mul(1.0 / len(a), a); }
inline Vec crossv(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Rodrigues' rotation with the sign that turns clockwise looking from the
// axis tip: R(theta) applied as v cos + (v x a) sin + a (a.v)(1 - cos).
inline Vec rotated(const Vec& v, const Vec& axis, double degrees)
{
    const double t = degrees / 180.0 * kPiAsFloat;
    const Vec a = unit(axis);
    return add(add(mul(std::cos(t), v), mul(std::sin(t), crossv(v, a))), mul(dotv(a, v) * (1 - std::cos(t)), a));
}

struct RefPose {
    Vec location, direction, up;
};

// An orbit about an axis through centre: the camera's unit frame turns with
// its vectors, and the centre keeps its place in that frame.
inline RefPose orbited(const RefPose& p, const Vec& centre, const Vec& axis, double degrees)
{
    const Vec d = unit(p.direction);
    const Vec r = unit(crossv(p.direction, p.up));
    const Vec u = crossv(r, d);
    const Vec c = sub(centre, p.location);
    const double kD = dotv(c, d), kR = dotv(c, r), kU = dotv(c, u);
    const Vec d2 = rotated(d, axis, degrees);
    const Vec u2 = rotated(u, axis, degrees);
    const Vec r2 = crossv(d2, u2);
    const Vec l2 = sub(centre, add(add(mul(kD, d2), mul(kR, r2)), mul(kU, u2)));
    return {l2, d2, rotated(p.up, axis, degrees)};
}

inline Vec rightOf(const RefPose& p) { return unit(crossv(p.direction, p.up)); }

} // namespace interactortest
