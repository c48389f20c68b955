#pragma once

#include <cstddef>
#include <cstdint>

// Reads a Windows BMP (16 or 24 bits per pixel) held in memory. The bytes
// come from outside, so nothing the headers say is trusted: every offset and
// size is checked against the buffer before it is used, and a file that
// would need a read outside it is refused as a whole.
//
// Rows are read bottom row first, as the file stores them, each starting on
// its 4-byte boundary; the last row may lack its filler bytes.
class CRyBitmapDecoder {
public:
    // Answers of parse. Callers tell only success from failure; the values
    // say which check refused the file.
    enum Status {
        OK = 0,
        SHORT_FILE_HEADER = -1,
        NOT_A_BITMAP = -2,
        UNSUPPORTED_DEPTH = -4,
        BAD_INFO_HEADER = -5, // missing, too small for its fields, or the pixels start inside it
        BAD_DIMENSIONS = -6,  // width or height not positive, or too many pixels
        SHORT_PIXELS = -7     // fewer pixel bytes than width and height need
    };

    enum {
        FILE_HEADER_SIZE = 14,
        MINIMUM_INFO_HEADER_SIZE = 40
    };

    // Decoded output of any format takes at most 4 bytes per pixel; the count
    // is kept so that this many bytes fit a signed 32-bit size.
    static constexpr std::int64_t MAXIMUM_OUTPUT_BYTES = 0x7FFFFFFF;

    // The decoder keeps the pointer; the bytes must outlive it.
    CRyBitmapDecoder(const std::uint8_t* bytes, std::size_t size);

    // Checks the headers and that every pixel lies inside the buffer.
    int parse();

    // Valid after parse answered OK; 0 before.
    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    // RY_TEXTURE_FORMAT_RG for a 16-bit file, RY_TEXTURE_FORMAT_RGB for 24 bits.
    std::int32_t format() const { return m_format; }

    // Writes width * height pixels in wantedFormat (1, 2 or 3) into
    // destination, which holds width * height * texelBytes(wantedFormat)
    // bytes; pixel (x, y) of the file goes to index y * width + x. Another
    // wanted format writes nothing. False when parse did not succeed.
    bool decode(int wantedFormat, void* destination) const;

private:
    const std::uint8_t* m_bytes;
    std::size_t m_size;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_format = 0;
    std::size_t m_pixelOffset = 0;
    std::size_t m_rowStride = 0;
    bool m_parsed = false;
};
