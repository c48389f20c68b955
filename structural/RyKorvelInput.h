#pragma once

#include <cfloat>
#include <cmath>

// Checks of the numbers a host hands to the structural layers. Geometry is
// kept in single precision, so a value must also stay finite as a float.

// True when every one of the count values is finite and within the range
// of a float.
inline bool fitsFloats(const double* values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!(std::fabs(values[i]) <= static_cast<double>(FLT_MAX))) {
            return false;
        }
    }
    return true;
}
