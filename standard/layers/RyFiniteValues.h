#pragma once

#include <cmath>
#include <cstddef>

// True when none of count values is infinite or not a number: what a layer
// checks of a host's coordinates before it keeps any of them.
template <class T>
bool ryAllFinite(const T* values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) {
            return false;
        }
    }
    return true;
}
