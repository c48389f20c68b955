#pragma once

#include <cmath>

// True when the box's diagonal is long enough for the octree to place it.
// Written so that a box with a NaN corner has no extent either: every layer
// refuses such a box before the index ever sees it.
inline bool ryBoxHasExtent(const double minimum[3], const double maximum[3])
{
    // Boxes with a shorter diagonal cannot be placed in the octree.
    const double leastDiagonal = 1e-8;
    const double dx = maximum[0] - minimum[0];
    const double dy = maximum[1] - minimum[1];
    const double dz = maximum[2] - minimum[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz) >= leastDiagonal;
}
