/*
 * Checks the parsing of a BMP file held in memory and its decoding into the texel formats.
 * BitmapBuilder makes the files, and small helpers patch or shorten the bytes to make damaged
 * ones. A decoder is used in a fixed order: parse first, then the size and decode. After a refused
 * parse the width stays 0 and decode answers false without writing. The table from badFiles pairs
 * each damaged file with the status parse must give.
 */
#include "standard/resources/CRyBitmapDecoder.h"
#include "standard/resources/RyTexel.h"

#include "BitmapBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// 3 x 2 pixels at 24 bits: rows of 9 bytes plus 3 filler bytes. The first
// row in the file is the bottom row of the image.
BitmapBuilder threeByTwoRgb()
{
    BitmapBuilder bitmap;
    bitmap.width = 3;
    bitmap.height = 2;
    // The filler value 0xF0 occurs in no pixel, so a decoder that took filler for colour would
    // give a visibly wrong result.
    bitmap.pixels = {
        // blue, green, red per pixel
        0x01, 0x02, 0x03, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0xF0, 0xF0, 0xF0,
        0x31, 0x32, 0x33, 0x41, 0x42, 0x43, 0x51, 0x52, 0x53, 0xF0, 0xF0, 0xF0,
    };
    return bitmap;
}

// Parses and decodes in one step into a buffer of exactly the size needed, for example 3 * 2 * 4 =
// 24 bytes for RGBA. The checks are EXPECT and not ASSERT because a fatal GoogleTest assertion can
// only be used in a function returning void.
std::vector<std::uint8_t> decodeAs(const std::vector<std::uint8_t>& file, int format)
{
    CRyBitmapDecoder decoder(file.data(), file.size());
    EXPECT_EQ(CRyBitmapDecoder::OK, decoder.parse());
    std::vector<std::uint8_t> out(static_cast<std::size_t>(decoder.width()) * decoder.height() * texelBytes(format), 0xAA);
    EXPECT_TRUE(decoder.decode(format, out.data()));
    return out;
}

TEST(BitmapDecoder, TwentyFourBitRowsHonourFillerAndComeOutAsRgbOrRgba)
{
    const std::vector<std::uint8_t> file = threeByTwoRgb().build();
    CRyBitmapDecoder decoder(file.data(), file.size());
    ASSERT_EQ(CRyBitmapDecoder::OK, decoder.parse());
    EXPECT_EQ(3, decoder.width());
    EXPECT_EQ(2, decoder.height());
    EXPECT_EQ(RY_TEXTURE_FORMAT_RGB, decoder.format());

    // Rows come out in file order, so the bottom row of the image is first. Only the channels are
    // swapped: 01 02 03 becomes 03 02 01.
    EXPECT_EQ((std::vector<std::uint8_t>{0x03, 0x02, 0x01, 0x13, 0x12, 0x11, 0x23, 0x22, 0x21,
                                         0x33, 0x32, 0x31, 0x43, 0x42, 0x41, 0x53, 0x52, 0x51}),
              decodeAs(file, RY_TEXTURE_FORMAT_RGB));

    const std::vector<std::uint8_t> rgba = decodeAs(file, RY_TEXTURE_FORMAT_RGBA);
    // The file has no alpha at 24 bits, so each pixel must get 255.
    for (int pixel = 0; pixel < 6; ++pixel) {
        EXPECT_EQ(255, rgba[pixel * 4 + 3]) << "pixel " << pixel;
    }
    // Pixel 4 is the middle one of the second row in the file, stored as 41 42 43, so red is 0x43
    // and blue 0x41.
    EXPECT_EQ(0x43, rgba[4 * 4 + 0]);
    EXPECT_EQ(0x41, rgba[4 * 4 + 2]);
}

TEST(BitmapDecoder, TwoByteFormatIsAlwaysWhiteWhateverTheFile)
{
    const std::vector<std::uint8_t> out = decodeAs(threeByTwoRgb().build(), RY_TEXTURE_FORMAT_RG);
    EXPECT_EQ(std::vector<std::uint8_t>(12, 255), out);
}

TEST(BitmapDecoder, SixteenBitPixelsKeepTheNibblesOfTheirFirstByte)
{
    BitmapBuilder bitmap;
    bitmap.bitCount = 16;
    bitmap.width = 2;
    bitmap.height = 1;
    // Only the first byte of each pixel counts. 0x5A gives its low nibble 0x0A as red and its high
    // nibble 0x05 as green; blue becomes 0 and alpha 255. The second bytes 0xFF and 0x77 leave no
    // trace in the result.
    bitmap.pixels = {0x5A, 0xFF, 0x0F, 0x77};
    const std::vector<std::uint8_t> file = bitmap.build();
    EXPECT_EQ((std::vector<std::uint8_t>{0x0A, 0x05, 0x00, 0xFF, 0x0F, 0x00, 0x00, 0xFF}),
              decodeAs(file, RY_TEXTURE_FORMAT_RGBA));
}

TEST(BitmapDecoder, PixelsAreReadFromTheOffsetPastAColourTable)
{
    BitmapBuilder bitmap;
    // The builder fills this gap with 0xEE, so reading straight after the headers at byte 54 would
    // give 0xEE instead of the pixel.
    bitmap.extraHeaderBytes = 1024;
    bitmap.pixels = {0x10, 0x20, 0x30};
    EXPECT_EQ((std::vector<std::uint8_t>{0x30, 0x20, 0x10}), decodeAs(bitmap.build(), RY_TEXTURE_FORMAT_RGB));

    BitmapBuilder larger;
    // The pixels now start at 14 + 124 = 138. The longer header is padded with zeros, so a fixed
    // offset of 54 would decode to black.
    larger.infoSize = 124;
    larger.pixels = {0x10, 0x20, 0x30};
    EXPECT_EQ((std::vector<std::uint8_t>{0x30, 0x20, 0x10}), decodeAs(larger.build(), RY_TEXTURE_FORMAT_RGB));
}

TEST(BitmapDecoder, LastRowMayLackItsFiller)
{
    BitmapBuilder bitmap = threeByTwoRgb();
    // Cuts the three filler bytes and leaves 12 + 9 = 21, the fewest bytes that still hold both
    // rows.
    bitmap.pixels.resize(bitmap.pixels.size() - 3);
    const std::vector<std::uint8_t> file = bitmap.build();
    CRyBitmapDecoder decoder(file.data(), file.size());
    EXPECT_EQ(CRyBitmapDecoder::OK, decoder.parse());
}

TEST(BitmapDecoder, UnknownWantedFormatWritesNothing)
{
    const std::vector<std::uint8_t> file = threeByTwoRgb().build();
    CRyBitmapDecoder decoder(file.data(), file.size());
    ASSERT_EQ(CRyBitmapDecoder::OK, decoder.parse());
    std::vector<std::uint8_t> out(24, 0xAA);
    // An unknown format still answers true, so the answer alone does not tell a caller that its
    // buffer was filled.
    EXPECT_TRUE(decoder.decode(7, out.data()));
    EXPECT_EQ(std::vector<std::uint8_t>(24, 0xAA), out);
}

struct BadFile {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int status;
};

// Overwrites four bytes in place, lowest byte first as BMP stores its numbers. The vector must
// already reach to at + 3. Below, position 10 holds the pixel offset and position 14 the size of
// the information header.
void setUint32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::vector<std::uint8_t> withDimensions(std::int32_t width, std::int32_t height)
{
    BitmapBuilder bitmap;
    bitmap.width = width;
    bitmap.height = height;
    // The 64 bytes are enough for the small sizes below, so those files are refused for their
    // dimensions and not for missing pixels.
    bitmap.pixels.assign(64, 0);
    return bitmap.build();
}

std::vector<BadFile> badFiles()
{
    const std::vector<std::uint8_t> good = threeByTwoRgb().build();
    std::vector<BadFile> files;

    files.push_back({"empty", {}, CRyBitmapDecoder::SHORT_FILE_HEADER});
    files.push_back({"thirteen bytes", std::vector<std::uint8_t>(good.begin(), good.begin() + 13),
                     CRyBitmapDecoder::SHORT_FILE_HEADER});

    std::vector<std::uint8_t> magic = good;
    magic[0] = 'M';
    magic[1] = 'B';
    files.push_back({"wrong type", magic, CRyBitmapDecoder::NOT_A_BITMAP});

    files.push_back({"file header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 14),
                     CRyBitmapDecoder::BAD_INFO_HEADER});
    files.push_back({"information header cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 40),
                     CRyBitmapDecoder::BAD_INFO_HEADER});

    BitmapBuilder core;
    // The builder writes 30 header bytes and then cuts them back to 14 + 12 = 26, so the pixels
    // begin where a full header would still be running.
    core.infoSize = 12;
    core.pixels.assign(12, 0);
    files.push_back({"12-byte core header", core.build(), CRyBitmapDecoder::BAD_INFO_HEADER});

    // The two headers take 14 + 40 = 54 bytes, so 53 is the last offset that still falls inside
    // them.
    for (std::uint32_t offset : {0u, 13u, 14u, 30u, 53u}) {
        std::vector<std::uint8_t> inside = good;
        setUint32(inside, 10, offset);
        files.push_back({"pixel offset inside the headers", inside, CRyBitmapDecoder::BAD_INFO_HEADER});
    }
    // The first offset is one past the 78 bytes of the file. The large ones would wrap or turn
    // negative if the bounds were worked out in 32 bits.
    for (std::uint32_t offset : {static_cast<std::uint32_t>(good.size()) + 1, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        std::vector<std::uint8_t> past = good;
        setUint32(past, 10, offset);
        files.push_back({"pixel offset past the end", past, CRyBitmapDecoder::SHORT_PIXELS});
    }
    std::vector<std::uint8_t> hugeInfo = good;
    setUint32(hugeInfo, 14, 0xFFFFFFF0u);
    files.push_back({"information header larger than the file", hugeInfo, CRyBitmapDecoder::BAD_INFO_HEADER});

    for (std::uint16_t bits : {0, 1, 4, 8, 15, 32}) {
        BitmapBuilder depth = threeByTwoRgb();
        depth.bitCount = bits;
        files.push_back({"unsupported depth", depth.build(), CRyBitmapDecoder::UNSUPPORTED_DEPTH});
    }

    files.push_back({"zero width", withDimensions(0, 2), CRyBitmapDecoder::BAD_DIMENSIONS});
    files.push_back({"zero height", withDimensions(2, 0), CRyBitmapDecoder::BAD_DIMENSIONS});
    files.push_back({"negative width", withDimensions(-2, 2), CRyBitmapDecoder::BAD_DIMENSIONS});
    files.push_back({"top-down (negative) height", withDimensions(2, -2), CRyBitmapDecoder::BAD_DIMENSIONS});
    // This value has no positive counterpart in 32 bits, so a check that negated the height first
    // would overflow.
    files.push_back({"most negative height", withDimensions(2, INT32_MIN), CRyBitmapDecoder::BAD_DIMENSIONS});
    // 65536 * 65536 is 2^32, which becomes 0 in 32 bits and would look like an image that needs no
    // bytes.
    files.push_back({"pixel count overflows 32 bits", withDimensions(65536, 65536), CRyBitmapDecoder::BAD_DIMENSIONS});
    files.push_back({"largest dimensions", withDimensions(INT32_MAX, INT32_MAX), CRyBitmapDecoder::BAD_DIMENSIONS});
    // Here the product of 16777216 pixels fits, so the dimensions pass and the 64 bytes present
    // decide the status.
    files.push_back({"dimensions far beyond the bytes", withDimensions(4096, 4096), CRyBitmapDecoder::SHORT_PIXELS});

    std::vector<std::uint8_t> truncated = good;
    // Leaves 20 of the 21 bytes that the two rows need without the last filler.
    truncated.resize(truncated.size() - 4); // one byte into the last row's pixels
    files.push_back({"last pixel cut short", truncated, CRyBitmapDecoder::SHORT_PIXELS});
    return files;
}

TEST(BitmapDecoder, RefusesEveryFileThatWouldReadOutsideItsBytes)
{
    for (const BadFile& file : badFiles()) {
        CRyBitmapDecoder decoder(file.bytes.data(), file.bytes.size());
        EXPECT_EQ(file.status, decoder.parse()) << file.name;
        EXPECT_EQ(0, decoder.width()) << file.name;
        std::uint8_t sentinel[4] = {1, 2, 3, 4};
        EXPECT_FALSE(decoder.decode(RY_TEXTURE_FORMAT_RGBA, sentinel)) << file.name;
        EXPECT_EQ(1, sentinel[0]) << file.name;
    }
}

TEST(BitmapDecoder, NullBufferIsAnEmptyFile)
{
    // The stated size of 100 must not be believed when there is no buffer behind it.
    CRyBitmapDecoder decoder(nullptr, 100);
    EXPECT_EQ(CRyBitmapDecoder::SHORT_FILE_HEADER, decoder.parse());
}

} // namespace
