/*
 * Converts one row of pixels at a time between packed BI_RGB bytes and 8-bit channels. Both
 * directions pick the layout from the depth for each pixel, and a depth other than 16, 24 or 32 is
 * handled as monochrome. The caller supplies buffers large enough for count pixels; row padding is
 * neither read nor written.
 */
#include "platform/gdi32/DibPixels.h"

namespace qvet::platform {

namespace {

// Copies the top bits into the freed low bits: 16 becomes 128 | 4 = 132. A plain shift would leave
// 31 at 248, short of full brightness.
std::uint8_t widenFiveBits(unsigned value)
{
    return static_cast<std::uint8_t>((value << 3) | (value >> 2));
}

} // namespace

void decodeDibPixels(const std::uint8_t* source, int bitsPerPixel, int count, RgbPixel* destination)
{
    for (int i = 0; i < count; ++i) {
        RgbPixel& pixel = destination[i];
        switch (bitsPerPixel) {
        case 16: {
            // The low byte comes first: bytes 0x00, 0x7c give 0x7c00, which is red 31 and nothing
            // else.
            const unsigned word = source[2 * i] | (source[2 * i + 1] << 8);
            pixel.red = widenFiveBits((word >> 10) & 31);
            pixel.green = widenFiveBits((word >> 5) & 31);
            pixel.blue = widenFiveBits(word & 31);
            break;
        }
        case 24:
            pixel.blue = source[3 * i];
            pixel.green = source[3 * i + 1];
            pixel.red = source[3 * i + 2];
            break;
        case 32:
            pixel.blue = source[4 * i];
            pixel.green = source[4 * i + 1];
            pixel.red = source[4 * i + 2];
            break;
        default: {
            // Monochrome: bit 7 of the first byte is the leftmost pixel.
            const bool set = (source[i / 8] >> (7 - i % 8)) & 1;
            pixel.red = pixel.green = pixel.blue = set ? 255 : 0;
            break;
        }
        }
    }
}

void encodeDibPixels(const RgbPixel* source, int count, int bitsPerPixel, std::uint8_t* destination)
{
    for (int i = 0; i < count; ++i) {
        const RgbPixel& pixel = source[i];
        switch (bitsPerPixel) {
        case 16: {
            // Undoes widenFiveBits exactly, as 132 >> 3 is 16 again.
            const unsigned word = ((pixel.red >> 3) << 10) | ((pixel.green >> 3) << 5) | (pixel.blue >> 3);
            destination[2 * i] = static_cast<std::uint8_t>(word & 0xff);
            destination[2 * i + 1] = static_cast<std::uint8_t>(word >> 8);
            break;
        }
        case 24:
            destination[3 * i] = pixel.blue;
            destination[3 * i + 1] = pixel.green;
            destination[3 * i + 2] = pixel.red;
            break;
        case 32:
            destination[4 * i] = pixel.blue;
            destination[4 * i + 1] = pixel.green;
            destination[4 * i + 2] = pixel.red;
            destination[4 * i + 3] = 0;
            break;
        default: {
            const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (i % 8));
            // Set when the channels average at least 128: (255, 129, 0) sums to 384 and sets the
            // bit, (255, 128, 0) does not.
            const bool set = pixel.red + pixel.green + pixel.blue >= 3 * 128;
            if (set) {
                // Only this pixel's bit changes; its neighbours in the byte keep their values.
                destination[i / 8] |= bit;
            } else {
                destination[i / 8] &= static_cast<std::uint8_t>(~bit);
            }
            break;
        }
        }
    }
}

} // namespace qvet::platform
