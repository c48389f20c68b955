#pragma once

#include <cmath>

// Vector arithmetic of navigation, in double precision on double[3].
namespace rynav {

// Degrees become radians with pi as a float holds it.
constexpr double kPi = 3.1415927410125732;

inline double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline void cross(const double a[3], const double b[3], double out[3])
{
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// Scales v to unit length; false, v unchanged, when its length is 0 or not
// finite.
inline bool normalise(double v[3])
{
    const double length = std::sqrt(dot(v, v));
    if (!(length > 0.0) || !std::isfinite(length)) {
        return false;
    }
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
    return true;
}

// Turns v about a unit axis by degrees: clockwise looking along the axis
// from its tip towards the origin.
inline int rotateVectorAroundAxis(double degrees, const double axis[3], double v[3])
{
    const double theta = degrees / 180.0 * kPi;
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    const double ax = axis[0], ay = axis[1], az = axis[2];
    const double vx = v[0], vy = v[1], vz = v[2];
    v[0] = vx * (ax * ax + c * (1 - ax * ax)) + vy * (ax * ay * (1 - c) + az * s) + vz * (ax * az * (1 - c) - ay * s);
    v[1] = vx * (ax * ay * (1 - c) - az * s) + vy * (ay * ay + c * (1 - ay * ay)) + vz * (ay * az * (1 - c) + ax * s);
    v[2] = vx * (ax * az * (1 - c) + ay * s) + vy * (ay * az * (1 - c) - ax * s) + vz * (az * az + c * (1 - az * az));
    return 0;
}

} // namespace rynav
