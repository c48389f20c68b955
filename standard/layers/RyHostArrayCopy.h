#pragma once

#include "IRyCRT.h"

#include <cstddef>
#include <limits>

// Copies count host records of N values into a block of the host allocator,
// each value converted to To, as the library layers take geometry from a
// host. The size is worked out in size_t so that no count wraps it on
// 32-bit builds. Null for a count below 1, a null array, a size beyond the
// address space and a refused block; the caller frees the copy.
template <class To, int N, class From>
To (*ryCopyHostRecords(IRyCRT* crt, int pool, int count, const From (*records)[N], const char* file,
                       int line))[N]
{
    if (crt == nullptr || count < 1 || records == nullptr ||
        static_cast<std::size_t>(count) > std::numeric_limits<std::size_t>::max() / (N * sizeof(To))) {
        return nullptr;
    }
    To(*copy)[N] = static_cast<To(*)[N]>(crt->alloc(static_cast<std::size_t>(count) * N * sizeof(To), pool, file, line));
    if (copy == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < N; ++k) {
            copy[i][k] = static_cast<To>(records[i][k]);
        }
    }
    return copy;
}
