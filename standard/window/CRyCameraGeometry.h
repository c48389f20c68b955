#pragma once

#include "CRyVector3d.h"
#include "CRyVector4d.h"

#include <cstdint>

// The geometry a window builds on its camera views: the camera frame, the
// focal length of a perspective view, the depth range of fog around a point
// and the side plane between two pick rays. Positions stay in double
// precision; only the focal length is single precision.

// Degrees become radians with pi taken as the nearest float.
constexpr double kSinglePrecisionPi = static_cast<double>(3.1415927410125732f);

inline double dotProduct(const CRyVector3d& a, const CRyVector3d& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline CRyVector3d crossProduct(const CRyVector3d& a, const CRyVector3d& b)
{
    return CRyVector3d(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The focal length in pixels of a perspective view whose angle spans the
// longer side of a width x height viewport: (longer side / 2) / tan(angle / 2),
// each side taken as at least one pixel so that every viewport has one, and
// at most the largest float.
float focalLengthPixels(std::int32_t width, std::int32_t height, double viewAngleDegrees);

// The fog range of fog around a point: from the near side of the sphere of
// the given radius around the fog point, as seen along the view direction,
// moved in by the start fraction of its diameter, to the far side stretched
// by 1 / end. Never thinner than 0.01, also for a sphere behind the eye.
struct RyFogRange {
    double nearDistance;
    double farDistance;
};
RyFogRange pointFogRange(const CRyVector3d& fogPoint, double radius, double start, double end,
                         const CRyVector3d& location, const CRyVector3d& direction);

// The plane through two pick rays, kept side a x + b y + c z + d >= 0. Rays
// of equal direction (a parallel projection) span the plane of their origins'
// offset and that direction.
CRyVector4d planeThroughRays(const CRyVector3d& firstOrigin, const CRyVector3d& firstDirection,
                             const CRyVector3d& secondOrigin, const CRyVector3d& secondDirection);
