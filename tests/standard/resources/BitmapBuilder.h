#pragma once

#include <cstdint>
#include <vector>

// Builds BMP files in memory for the reader's tests: a 14-byte file header,
// a 40-byte information header, optional filler up to the pixel offset, and
// the rows as given (the caller includes any row filler it wants).
struct BitmapBuilder {
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t infoSize = 40;
    std::uint32_t extraHeaderBytes = 0; // between the information header and the pixels
    std::vector<std::uint8_t> pixels;

    std::uint32_t pixelOffset() const { return 14 + infoSize + extraHeaderBytes; }

    std::vector<std::uint8_t> build() const
    {
        std::vector<std::uint8_t> bytes;
        auto put16 = [&bytes](std::uint32_t value) {
            bytes.push_back(static_cast<std::uint8_t>(value));
            bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        };
        auto put32 = [&bytes](std::uint32_t value) {
            for (int shift = 0; shift < 32; shift += 8) {
                bytes.push_back(static_cast<std::uint8_t>(value >> shift));
            }
        };
        const std::uint32_t total = pixelOffset() + static_cast<std::uint32_t>(pixels.size());
        bytes.push_back('B');
        bytes.push_back('M');
        put32(total);
        put32(0);
        put32(pixelOffset());
        put32(infoSize);
        put32(static_cast<std::uint32_t>(width));
        put32(static_cast<std::uint32_t>(height));
        put16(1);
        put16(bitCount);
        while (bytes.size() < 14 + infoSize) {
            bytes.push_back(0);
        }
        bytes.resize(14 + infoSize + extraHeaderBytes, 0xEE);
        bytes.insert(bytes.end(), pixels.begin(), pixels.end());
        return bytes;
    }
};
