#pragma once

#include <cstdint>

// Texture formats of IRyResourceTexture and the one conversion rule between
// them. Every stored pixel is first decoded into four bytes (c0, c1, c2, c3)
// and then written in the wanted format, whatever the source was.
enum RyTextureFormat {
    RY_TEXTURE_FORMAT_NONE = 0, // an unusable resource
    RY_TEXTURE_FORMAT_RG = 1,   // two bytes per pixel
    RY_TEXTURE_FORMAT_RGB = 2,  // red, green, blue
    RY_TEXTURE_FORMAT_RGBA = 3  // red, green, blue, alpha
};

// Bytes per pixel of a format; 0 for a format that has none.
inline int texelBytes(int format)
{
    switch (format) {
    case RY_TEXTURE_FORMAT_RG: return 2;
    case RY_TEXTURE_FORMAT_RGB: return 3;
    case RY_TEXTURE_FORMAT_RGBA: return 4;
    default: return 0;
    }
}

// A two-byte pixel keeps its first byte's two nibbles; the second byte is
// never read.
inline void decodeTexelRG(const std::uint8_t* source, std::uint8_t texel[4])
{
    texel[0] = static_cast<std::uint8_t>(source[0] & 0x0F);
    texel[1] = static_cast<std::uint8_t>(source[0] >> 4);
    texel[2] = 0;
    texel[3] = 255;
}

// Writes texel in the wanted format; a format without bytes writes nothing.
// The two-byte format carries no colour: it is always written as 255, 255.
inline void encodeTexel(int wantedFormat, const std::uint8_t texel[4], std::uint8_t* destination)
{
    switch (wantedFormat) {
    case RY_TEXTURE_FORMAT_RG:
        destination[0] = 255;
        destination[1] = 255;
        break;
    case RY_TEXTURE_FORMAT_RGB:
        destination[0] = texel[0];
        destination[1] = texel[1];
        destination[2] = texel[2];
        break;
    case RY_TEXTURE_FORMAT_RGBA:
        destination[0] = texel[0];
        destination[1] = texel[1];
        destination[2] = texel[2];
        destination[3] = texel[3];
        break;
    default:
        break;
    }
}
