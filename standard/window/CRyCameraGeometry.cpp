/*
 * Works out camera values: a focal length in pixels, the fog distances around a point, and the
 * plane spanned by two rays. The functions are independent and keep no state.
 */
#include "standard/window/CRyCameraGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

float focalLengthPixels(std::int32_t width, std::int32_t height, double viewAngleDegrees)
{
    // The 1 keeps the focal length above zero for an empty viewport. For 640 by 480 at 90 degrees
    // the result is about 320 / tan(45°) = 320.
    const std::int32_t longer = std::max({width, height, std::int32_t{1}});
    const double halfAngle = viewAngleDegrees * (kSinglePrecisionPi / 360.0);
    // Angles too narrow for a float's range keep the largest float, so that
    // projections and rays stay finite.
    const double focal = static_cast<double>(longer) * 0.5 / std::tan(halfAngle);
    return static_cast<float>(std::min(focal, static_cast<double>(std::numeric_limits<float>::max())));
}

RyFogRange pointFogRange(const CRyVector3d& fogPoint, double radius, double start, double end,
                         const CRyVector3d& location, const CRyVector3d& direction)
{
    // Single-precision constants of the fog settings, used in double arithmetic.
    const double smallestEnd = static_cast<double>(0.001f);
    const double thinnest = static_cast<double>(0.01f);

    CRyVector3d offset;
    fogPoint.subtract(offset, location);
    const double depth = dotProduct(offset, direction);
    const double e = std::max(end, smallestEnd);
    RyFogRange range;
    range.nearDistance = std::max(depth - radius, 0.0) + 2.0 * radius * start;
    // With depth 10, radius 2, start 0.5 and end 0.5, near is 8 + 2 = 10 and far is 10 + (12 - 10)
    // / 0.5 = 14. The second bound keeps far beyond near.
    range.farDistance = std::max(range.nearDistance + (depth + radius - range.nearDistance) / e,
                                 range.nearDistance + thinnest);
    return range;
}

CRyVector4d planeThroughRays(const CRyVector3d& firstOrigin, const CRyVector3d& firstDirection,
                             const CRyVector3d& secondOrigin, const CRyVector3d& secondDirection)
{
    CRyVector3d along = firstDirection;
    if (firstDirection.x == secondDirection.x && firstDirection.y == secondDirection.y &&
        firstDirection.z == secondDirection.z) {
        // Equal directions have a zero cross product, so the line between the origins stands in
        // for the first.
        firstOrigin.subtract(along, secondOrigin);
        along.normalize();
    }
    CRyVector3d normal = crossProduct(along, secondDirection);
    normal.normalize();
    return CRyVector4d(normal.x, normal.y, normal.z, -dotProduct(normal, secondOrigin));
}
