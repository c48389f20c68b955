#pragma once

// Structural members shaped as H-profiles (I-beams): two flanges joined by a
// web, built as closed boxes of triangles with flat, outward normals, and
// handed to a structural-objects layer together with the member's axis as
// its level-of-detail line.
#include <array>

class IRyLayerInterfaceKorvelObjects;

namespace qvetexample {

using Vec3 = std::array<double, 3>;

// The cross-section of a rolled H-profile, in model units.
struct HProfile {
    double depth;            // outer distance between the flange faces
    double width;            // flange width
    double flangeThickness;
    double webThickness;
};

// A member from start to end; the flanges lie across webDirection (which
// must not be parallel to the axis), so the web spans along it.
struct Member {
    Vec3 start;
    Vec3 end;
    Vec3 webDirection;
};

// Makes one object of the layer holding the member's triangles and its LOD
// line, compiles it and puts it into the index with the material. Writes
// the object's id; 1 when the layer refuses any step.
int addHProfileMember(IRyLayerInterfaceKorvelObjects* layer, int indexId, int materialId,
                      const HProfile& profile, const Member& member, int* objectId);

} // namespace qvetexample
