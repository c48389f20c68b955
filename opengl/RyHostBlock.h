#pragma once

#include "IRyCRT.h"

#include <cstddef>
#include <cstdint>
#include <limits>

// Arrays of the draw request live in plain host blocks. These helpers keep
// the size arithmetic in one place: a byte size that would not fit a size_t
// (or the int32 counts the arrays are read back with) is refused like a
// failed allocation, so callers handle one kind of failure.
namespace ryhostblock {

// count elements of elementSize bytes, or 0 when that does not fit.
inline std::size_t byteSize(std::uint64_t count, std::size_t elementSize)
{
    if (elementSize == 0 || count > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) ||
        count > static_cast<std::uint64_t>(std::numeric_limits<std::size_t>::max() / elementSize)) {
        return 0;
    }
    return static_cast<std::size_t>(count) * elementSize;
}

// A block for count elements of T; null when the host refuses it or the size
// does not fit. A count of 0 answers null without asking the host.
template <class T>
T* allocate(IRyCRT* crt, int pool, std::uint64_t count, const char* file, int line)
{
    const std::size_t bytes = byteSize(count, sizeof(T));
    if (crt == nullptr || bytes == 0) {
        return nullptr;
    }
    return static_cast<T*>(crt->alloc(bytes, pool, file, line));
}

// block resized to count elements; null (and block untouched, still owned by
// the caller) when the host refuses or the size does not fit.
template <class T>
T* reallocate(IRyCRT* crt, int pool, T* block, std::uint64_t count, const char* file, int line)
{
    const std::size_t bytes = byteSize(count, sizeof(T));
    if (crt == nullptr || bytes == 0) {
        return nullptr;
    }
    void* moved = block == nullptr ? crt->alloc(bytes, pool, file, line)
                                   : crt->realloc(block, bytes, pool, file, line);
    return static_cast<T*>(moved);
}

// Frees block (when set) and nulls the caller's pointer.
template <class T>
void release(IRyCRT* crt, int pool, T*& block, const char* file, int line)
{
    if (crt != nullptr && block != nullptr) {
        crt->free(block, pool, file, line);
    }
    block = nullptr;
}

inline void report(IRyCRT* crt, const char* file, int line)
{
    if (crt != nullptr) {
        crt->error(file, line);
    }
}

} // namespace ryhostblock
