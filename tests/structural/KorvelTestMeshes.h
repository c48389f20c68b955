#pragma once

#include "structural/RyKorvelObjectRecords.h"

#include <array>
#include <vector>

namespace korveltest {

using Vec3 = std::array<float, 3>;

// Geometry as a host hands it to a structural object: triangles with a
// normal per corner, and the edge and line records that go with them.
struct Mesh {
    std::vector<objecttriangle_t> triangles;
    std::vector<objectline_t> lines;

    void addTriangle(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& normal);
    // Two triangles a-b-c and a-c-d.
    void addQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal);
    void addLine(std::int32_t type, const Vec3& p0, const Vec3& p1,
                 const Vec3& n0 = Vec3{}, const Vec3& n1 = Vec3{});

    // Edge records the way a modelling host derives them from the faces:
    // where two faces meet at more than 30 degrees a feature edge, at a
    // smaller angle a silhouette edge (a facet edge of a curved surface),
    // nothing between faces of one plane. Each edge carries the normals of
    // its two faces in the order the faces come.
    void addEdgesFromFaces();

    std::vector<objectline_t> linesOfType(std::int32_t type) const;
};

// A distinct whole number for each i below 65537, in an order that spreads
// them out, so that a point tree filled with them stays shallow (points in
// ascending order would make it a chain).
float scatteredCoordinate(int i);

// 12 triangles with face normals; every edge a feature edge.
Mesh cube(float edge, const Vec3& corner = Vec3{});
// A prism of a regular polygon with flat facets along z, caps fanned from
// the first vertex. With many sides the facet edges are silhouette edges.
Mesh prism(int sides, float radius, float length);
// An L-shaped section with a rectangular hole through its lower leg,
// extruded along z, with a plain line on its axis: 40 triangles, 20
// profile vertices plus the two of the axis.
Mesh lProfileWithHole(float length);
// A unit quad in z = 0 with a coincident copy of one triangle, a copy of the
// other moved by a millionth, a triangle collapsed to a point and one whose
// corners lie on a line; a feature edge given twice and a line of zero
// length.
Mesh coincidentAndDegenerate();

} // namespace korveltest
