#include "HProfileMesh.h"

#include "IRyLayerInterfaceKorvelObjects.h"

#include <cmath>
#include <utility>

namespace qvetexample {
namespace {

Vec3 add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 scaled(const Vec3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
Vec3 minus(const Vec3& a, const Vec3& b) { return add(a, scaled(b, -1.0)); }
double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec3 unit(const Vec3& a) { return scaled(a, 1.0 / std::sqrt(dot(a, a))); }

// The member's own frame: along the axis, across the flanges (the web's
// direction) and along the flanges.
struct Frame {
    Vec3 origin;
    Vec3 along;
    Vec3 web;
    Vec3 flange;
    double length;
};

// A box of the frame: from 0 to the member's length along the axis, centred
// at (webOffset, 0) in the cross-section with the given half sizes.
int addBox(IRyLayerInterfaceKorvelObjects* layer, int objectId, const Frame& frame, double webOffset,
           double halfWeb, double halfFlange)
{
    const Vec3 centre = add(frame.origin, scaled(frame.web, webOffset));
    const Vec3 axes[3] = {scaled(frame.along, frame.length), scaled(frame.web, 2.0 * halfWeb),
                          scaled(frame.flange, 2.0 * halfFlange)};
    const Vec3 low = minus(centre, add(scaled(axes[1], 0.5), scaled(axes[2], 0.5)));
    // Each face: the axis it faces along and the two axes it spans.
    for (int normalAxis = 0; normalAxis < 3; ++normalAxis) {
        const Vec3& u = axes[(normalAxis + 1) % 3];
        const Vec3& v = axes[(normalAxis + 2) % 3];
        for (int side = 0; side < 2; ++side) {
            const Vec3 base = add(low, scaled(axes[normalAxis], side));
            Vec3 normal = unit(axes[normalAxis]);
            if (side == 0) {
                normal = scaled(normal, -1.0);
            }
            Vec3 p[4] = {base, add(base, u), add(add(base, u), v), add(base, v)};
            // Counter-clockwise seen from outside, so that culling keeps it.
            if (dot(cross(minus(p[1], p[0]), minus(p[2], p[0])), normal) < 0.0) {
                std::swap(p[1], p[3]);
            }
            const double* n = normal.data();
            if (layer->addTriangle(objectId, p[0].data(), n, p[1].data(), n, p[2].data(), n) != 0 ||
                layer->addTriangle(objectId, p[0].data(), n, p[2].data(), n, p[3].data(), n) != 0) {
                return 1;
            }
        }
    }
    return 0;
}

} // namespace

int addHProfileMember(IRyLayerInterfaceKorvelObjects* layer, int indexId, int materialId,
                      const HProfile& profile, const Member& member, int* objectId)
{
    Frame frame{};
    frame.origin = member.start;
    const Vec3 axis = minus(member.end, member.start);
    frame.length = std::sqrt(dot(axis, axis));
    frame.along = unit(axis);
    frame.web = unit(minus(member.webDirection, scaled(frame.along, dot(member.webDirection, frame.along))));
    frame.flange = cross(frame.along, frame.web);

    const double halfDepth = profile.depth / 2.0;
    const double halfFlangeThickness = profile.flangeThickness / 2.0;
    const double flangeCentre = halfDepth - halfFlangeThickness;
    if (layer->createObject(objectId) != 0) {
        return 1;
    }
    const bool built =
        addBox(layer, *objectId, frame, -flangeCentre, halfFlangeThickness, profile.width / 2.0) == 0 &&
        addBox(layer, *objectId, frame, flangeCentre, halfFlangeThickness, profile.width / 2.0) == 0 &&
        addBox(layer, *objectId, frame, 0.0, flangeCentre - halfFlangeThickness, profile.webThickness / 2.0) == 0;
    // Far away the member shrinks to its axis, drawn as wide as the profile.
    const double axisPoints[2][3] = {{member.start[0], member.start[1], member.start[2]},
                                     {member.end[0], member.end[1], member.end[2]}};
    if (!built || layer->setLodSegments(*objectId, 2, axisPoints, profile.width) != 0 ||
        layer->compileObject(*objectId) != 0 || layer->setMaterialID(*objectId, materialId) != 0 ||
        layer->addKorvelObject(*objectId, indexId) != 0) {
        return 1;
    }
    return 0;
}

} // namespace qvetexample
