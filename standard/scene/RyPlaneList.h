#pragma once

#include "CRyAutoVector.h"
#include "CRyVector4d.h"

#include <cmath>

// Host vectors take elements without answering, so a copy of planes checks
// afterwards that every plane arrived: a list missing a plane would show
// geometry that should be cut away.

// Appends a copy of every plane of from to to, in order; false when to did
// not take them all.
inline bool appendPlanes(CRyAutoVector<CRyVector4d>& to, const CRyAutoVector<CRyVector4d>& from, const char* file,
                         int line)
{
    const int before = to.size();
    const int count = from.size();
    for (int i = 0; i < count; ++i) {
        to.add(*from.at(i), file, line);
    }
    return to.size() == before + count;
}

inline bool isFinitePlane(const CRyVector4d& plane)
{
    return std::isfinite(plane.a) && std::isfinite(plane.b) && std::isfinite(plane.c) && std::isfinite(plane.d);
}
