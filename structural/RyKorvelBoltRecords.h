#pragma once

#include <cstdint>

// The records a bolt is generated from. Positions are floats relative to the
// bolt layer's origin; the axes are used as the host gave them.

// One part of a bolt: its type and five values whose meaning depends on it.
//   body   (0): head across-flats, head height, shank diameter, shank length,
//               a host value that is kept but not used
//   washer (1): axial offset, inner diameter, outer diameter, thickness
//   nut    (2): axial offset, hole diameter, across-flats, thickness
//   slot   (3): axial offset, thickness, (unused), half-length along x,
//               half-width along y
// Axial coordinates run along the bolt axis from the frame's position, the
// underside of the head.
struct boltpart_t {
    enum Type : std::int32_t {
        BODY = 0,
        WASHER = 1,
        NUT = 2,
        SLOT = 3
    };

    std::int32_t type;
    float value[5];
};

// Where a bolt stands and what it is made of.
struct boltframe_t {
    float position[3];
    float xAxis[3];        // a corner of every hexagon lies on it; the slot's length
    float yAxis[3];        // the slot's width
    float boltAxis[3];     // x axis x y axis, from the head along the shank
    float axialMinimum;    // over the parts, once the extents are computed
    float axialMaximum;
    float maximumDiameter; // the largest diameter value over the parts
    std::int32_t partCount;
    boltpart_t* parts;
};

static_assert(sizeof(boltpart_t) == 24, "a part is a type and five floats");
