#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Readers of BMP files for the bitmap view's tests: one written here from
// the file format, and Debian's Pillow and ImageMagick run as programs.

// The fields of a BMP file as the format lays them out, read byte by byte
// (little-endian), and its pixels.
struct BmpFile {
    std::vector<std::uint8_t> bytes;

    std::uint32_t field(std::size_t offset, std::size_t size) const
    {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            value |= std::uint32_t(bytes.at(offset + i)) << (8 * i);
        }
        return value;
    }
    int width() const { return static_cast<std::int32_t>(field(18, 4)); }
    int height() const { return static_cast<std::int32_t>(field(22, 4)); }
    int bitsPerPixel() const { return static_cast<int>(field(28, 2)); }
    // Red, green, blue of a pixel counted from the top (rows are stored
    // bottom-up after the headers); 16-bit pixels give their 5-bit values.
    std::vector<int> pixel(int x, int yFromTop) const;
};

BmpFile readBmpFile(const std::string& path);

struct ProgramRun {
    int exitCode = -1;
    std::string output; // standard output and standard error together
};

ProgramRun runProgram(const std::string& command);

// Pillow's view of the file: "<width> <height> <mode>" and then one line
// "r g b" per probe point (x, y from the top).
ProgramRun readWithPillow(const std::string& path, const std::vector<std::pair<int, int>>& points);
// ImageMagick's `identify`: "<width> <height>" and then "srgb(r,g,b)" per
// probe point, one per line.
ProgramRun readWithIdentify(const std::string& path, const std::vector<std::pair<int, int>>& points);

std::string quoted(const std::string& text);
