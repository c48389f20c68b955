#pragma once

#include <cstddef>
#include <cstring>

namespace qvethost {

// Copies a record whose size is known only at run time. Records are mostly
// a few dozen bytes, where a call into the library's memcpy costs more than
// the copy: sizes up to 64 bytes take two fixed-size copies that overlap in
// the middle, which the compiler turns into a few register moves.
inline void copyRecord(void* to, const void* from, std::size_t size)
{
    auto* out = static_cast<unsigned char*>(to);
    const auto* in = static_cast<const unsigned char*>(from);
    if (size >= 8 && size <= 16) {
        std::memcpy(out, in, 8);
        std::memcpy(out + size - 8, in + size - 8, 8);
    } else if (size > 16 && size <= 32) {
        std::memcpy(out, in, 16);
        std::memcpy(out + size - 16, in + size - 16, 16);
    } else if (size > 32 && size <= 64) {
        std::memcpy(out, in, 32);
        std::memcpy(out + size - 32, in + size - 32, 32);
    } else {
        std::memcpy(out, in, size);
    }
}

}  // namespace qvethost
