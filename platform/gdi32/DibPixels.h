#pragma once

#include <cstddef>
#include <cstdint>

namespace qvet::platform {

struct RgbPixel {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// Bytes in one row of a BI_RGB bitmap: padded to a multiple of 4.
inline std::size_t dibStride(int width, int bitsPerPixel)
{
    return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel) + 31) / 32) * 4;
}

// The BI_RGB depths a DIB section may have here.
inline bool isSupportedDibDepth(int bitsPerPixel)
{
    return bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
}

// Row conversion between BI_RGB pixels and 8-bit channels. 16-bit pixels are
// little-endian X1R5G5B5 words whose 5-bit channels widen as (v << 3) | (v
// >> 2), so that 31 becomes 255, and narrow by dropping the low 3 bits; 32-bit
// pixels are B, G, R, X. The unused bits are written as 0.
void decodeDibPixels(const std::uint8_t* source, int bitsPerPixel, int count, RgbPixel* destination);
void encodeDibPixels(const RgbPixel* source, int count, int bitsPerPixel, std::uint8_t* destination);

} // namespace qvet::platform
