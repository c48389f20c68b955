#pragma once

#include <cstdint>

// The geometry records a structural object collects before it is welded into
// its packed block. Positions are floats relative to the object's layer
// origin; normals are unit vectors as the host gave them.

// One triangle: three (position, normal) corners.
struct objecttriangle_t {
    struct Corner {
        float position[3];
        float normal[3];
    };
    Corner corner[3];
};

// One edge or line. The normals are those of the two faces that meet at the
// edge; a plain line carries zero normals.
struct objectline_t {
    enum Type : std::int32_t {
        SILHOUETTE_EDGE = 0,
        FEATURE_EDGE = 1,
        PLAIN_LINE = 2
    };

    std::int32_t type;
    float p0[3];
    float p1[3];
    float n0[3];
    float n1[3];
};

static_assert(sizeof(objecttriangle_t) == 18 * sizeof(float), "a triangle record is 18 floats");
static_assert(sizeof(objectline_t) == 4 + 12 * sizeof(float), "a line record is a type and 12 floats");
