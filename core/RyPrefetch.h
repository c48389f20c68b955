#pragma once

#include <cstddef>
#include <cstdint>

// Asks for the cache lines of a block that is about to be read, at most
// the first 64 KB of it. Only a hint: the addresses are never read here,
// so a count larger than the block does no harm.
inline void ryPrefetchLines(const void* block, std::size_t bytes)
{
    const std::size_t kLine = 64;
    const std::size_t kMost = 64 * 1024;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block);
    const std::size_t end = bytes < kMost ? bytes : kMost;
    for (std::size_t offset = 0; offset < end; offset += kLine) {
        __builtin_prefetch(reinterpret_cast<const void*>(start + offset));
    }
}
