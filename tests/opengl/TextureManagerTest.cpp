// The texture manager against real GL: every uploaded level read back and
// compared with resampling and box filtering worked out by the test, the
// reload rules per share group, and the failure paths.
#include "tests/opengl/TextureFixture.h"

#include "platform/testing/PlatformTestHooks.h"
#include "IRyResourceTexture.h"
#include "standard/resources/RyTexel.h"
#include "tests/support/RecordLayoutCheck.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

using qvettest::TexelImage;

namespace {

// Where a case's pixels come from. The two-byte and 16-bit sources are expected as RGBA, the
// 24-bit file as RGB.
enum class Source { DataRgb, DataRgba, DataTwoByte, File24, File16 };

// One upload to check. Filter 1 means nearest with a single level; the other values used here
// expect linear filtering with mipmaps.
struct TextureCase {
    const char* name;
    int width;
    int height;
    Source source;
    int filter;
};

// What a first difference looks like, or success.
::testing::AssertionResult sameLevels(const std::vector<TexelImage>& actual, const std::vector<TexelImage>& expected)
{
    // Checked first, because the loop below indexes both vectors with the same level.
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure() << actual.size() << " levels, expected " << expected.size();
    }
    for (std::size_t level = 0; level < actual.size(); ++level) {
        const TexelImage& a = actual[level];
        const TexelImage& e = expected[level];
        if (a.width != e.width || a.height != e.height) {
            return ::testing::AssertionFailure() << "level " << level << " is " << a.width << " x " << a.height
                                                 << ", expected " << e.width << " x " << e.height;
        }
        for (std::size_t i = 0; i < a.pixels.size(); ++i) {
            if (a.pixels[i] != e.pixels[i]) {
                // Turns the byte index back into a place. With 3 bytes per pixel and a width of 4,
                // byte 50 is pixel 16, which is (0, 4), channel 2.
                const std::size_t pixel = i / static_cast<std::size_t>(e.bytes);
                return ::testing::AssertionFailure()
                       << "level " << level << " pixel (" << pixel % e.width << ", " << pixel / e.width
                       << ") channel " << i % e.bytes << " is " << int(a.pixels[i]) << ", expected "
                       << int(e.pixels[i]);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// A BMP file of the pixels, bottom row first, each row filled up to its
// 4-byte boundary.
std::vector<std::uint8_t> bitmapFile(int width, int height, int bits, const std::vector<std::uint8_t>& pixels)
{
    const std::size_t rowBytes = static_cast<std::size_t>(width) * (bits / 8);
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < height; ++y) {
        rows.insert(rows.end(), pixels.begin() + y * rowBytes, pixels.begin() + (y + 1) * rowBytes);
        // Pads after each row by rounding the whole vector up to a multiple of 4. That works
        // because the rows before it already end on such a boundary. A 13-pixel row of 24 bits
        // grows from 39 to 40 bytes.
        rows.resize((rows.size() + 3) / 4 * 4, 0);
    }
    std::vector<std::uint8_t> bytes;
    // Appends the low byte first, as BMP headers are little-endian: 54 in four bytes becomes 0x36,
    // 0, 0, 0.
    auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    };
    bytes.push_back('B');
    bytes.push_back('M');
    // The pixels start after a 14-byte file header and a 40-byte info header. For 13 x 7 at 24
    // bits the file size is 54 + 7 * 40 = 334.
    put(static_cast<std::uint32_t>(54 + rows.size()), 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);
    put(static_cast<std::uint32_t>(bits), 2);
    // The fields put so far take 30 bytes. The other 24 stay zero, among them the compression
    // field, where zero means plain uncompressed rows.
    bytes.resize(54, 0);
    bytes.insert(bytes.end(), rows.begin(), rows.end());
    return bytes;
}

// Two-byte pixels as every texture turns them into RGBA: the first byte's
// low and high nibbles, 0 and 255.
TexelImage fromTwoBytePixels(int width, int height, const std::vector<std::uint8_t>& pixels)
{
    TexelImage image{width, height, 4, {}};
    for (std::size_t i = 0; i < pixels.size(); i += 2) {
        // A first byte of 0xA7 gives 7, 10, 0, 255. The second byte of the pair has no influence
        // on the expected image, although the pattern fills it too.
        const std::uint8_t lowAndHigh[4] = {static_cast<std::uint8_t>(pixels[i] & 0x0F),
                                            static_cast<std::uint8_t>(pixels[i] >> 4), 0, 255};
        image.pixels.insert(image.pixels.end(), lowAndHigh, lowAndHigh + 4);
    }
    return image;
}

// Runs the body once per entry of kUploadCases. makeResource hands the manager the raw input and
// keeps the image expected from it, so the two are derived side by side from one pattern.
class TextureUploadTest : public TextureManagerTest, public ::testing::WithParamInterface<TextureCase> {
protected:
    // Makes the case's resource; fills the image the manager must upload.
    int makeResource(const TextureCase& c, TexelImage& image)
    {
        const std::size_t pixels = static_cast<std::size_t>(c.width) * c.height;
        switch (c.source) {
        case Source::DataRgb:
        case Source::DataRgba: {
            const int bytes = c.source == Source::DataRgb ? 3 : 4;
            // These formats need no conversion, so the same bytes serve as input and as
            // expectation.
            image = TexelImage{c.width, c.height, bytes, qvettest::patternBytes(pixels * bytes, 7)};
            return makeDataTexture(bytes == 3 ? RY_TEXTURE_FORMAT_RGB : RY_TEXTURE_FORMAT_RGBA, c.width, c.height,
                                   image.pixels);
        }
        case Source::DataTwoByte: {
            const std::vector<std::uint8_t> raw = qvettest::patternBytes(pixels * 2, 8);
            image = fromTwoBytePixels(c.width, c.height, raw);
            return makeDataTexture(RY_TEXTURE_FORMAT_RG, c.width, c.height, raw);
        }
        case Source::File24: {
            const std::vector<std::uint8_t> bgr = qvettest::patternBytes(pixels * 3, 9);
            image = TexelImage{c.width, c.height, 3, {}};
            // A 24-bit BMP stores blue first, while the expected image is RGB, so the first and
            // third bytes change places.
            for (std::size_t i = 0; i < bgr.size(); i += 3) {
                image.pixels.insert(image.pixels.end(), {bgr[i + 2], bgr[i + 1], bgr[i]});
            }
            return makeFileTexture(writeFile("texture24.bmp", bitmapFile(c.width, c.height, 24, bgr)));
        }
        case Source::File16: {
            const std::vector<std::uint8_t> raw = qvettest::patternBytes(pixels * 2, 10);
            image = fromTwoBytePixels(c.width, c.height, raw);
            return makeFileTexture(writeFile("texture16.bmp", bitmapFile(c.width, c.height, 16, raw)));
        }
        }
        // Reached only for a value outside the enum. The test then stops at its check for a
        // non-zero id.
        return 0;
    }
};

TEST_P(TextureUploadTest, EveryLevelHoldsTheResampledPixelsAndTheirBoxFilterChain)
{
    const TextureCase& c = GetParam();
    TexelImage image;
    const int id = makeResource(c, image);
    ASSERT_NE(0, id);
    // A case that names the default filter sets nothing, so the resource's own initial setting is
    // what gets tested.
    if (c.filter != IRyResourceTexture::DEFAULT_FILTER) {
        ASSERT_EQ(0, resources->setTextureFilter(id, c.filter));
    }
    // From here on, any report comes from the bind.
    host.clearErrors();

    ASSERT_TRUE(textures->bindTexture(1, id));
    EXPECT_TRUE(host.errors().empty());
    EXPECT_NE(0u, qvettest::boundTexture());

    const bool nearest = c.filter == 1;
    // Reading back with the image's own channel count makes the bytes comparable one to one. The
    // level count is compared as well, so a missing or surplus mipmap fails.
    EXPECT_TRUE(sameLevels(qvettest::readBoundLevels(image.bytes), qvettest::expectedLevels(image, nearest)));
    // Starts at -1 so that a query which writes nothing cannot pass for an RGB texture, whose
    // alpha size is 0.
    GLint alphaBits = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alphaBits);
    EXPECT_EQ(image.bytes == 4 ? 8 : 0, alphaBits);
    GLint magnification = 0;
    GLint minification = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magnification);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minification);
    EXPECT_EQ(nearest ? GL_NEAREST : GL_LINEAR, magnification);
    EXPECT_EQ(nearest ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR, minification);
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(GL_MODULATE, mode);
    // GL keeps an error until it is asked for, so this one check covers the upload and the queries
    // above.
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

// Covers enlarging, shrinking, sides far from square, odd widths and the upper limit.
// TallOddRgbaTo256, for example, has a longer side of 301, which lies between 256 and 512 and so
// gives 256.
const TextureCase kUploadCases[] = {
    {"TwoByTwoRgbaUpTo16", 2, 2, Source::DataRgba, 2},
    {"TenByTenRgbUpTo16", 10, 10, Source::DataRgb, 2},
    {"WideRgbaDownTo512", 1000, 100, Source::DataRgba, 2},
    {"OneRowRgbTo1024", 1024, 1, Source::DataRgb, 2},
    {"LargeRgbaDownTo1024", 2000, 2000, Source::DataRgba, 2},
    {"OddRgbTo32", 37, 5, Source::DataRgb, 2},
    {"TallOddRgbaTo256", 3, 301, Source::DataRgba, 2},
    {"TwoBytePixelsAsRgba", 6, 4, Source::DataTwoByte, 2},
    {"File24AsRgb", 13, 7, Source::File24, 2},
    {"File16AsRgba", 5, 3, Source::File16, 2},
    {"NearestOneLevel", 10, 10, Source::DataRgba, 1},
    {"NearestFile24", 40, 33, Source::File24, 1},
    {"OtherFilterMipmapped", 20, 20, Source::DataRgb, 0},
};

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, TextureUploadTest, ::testing::ValuesIn(kUploadCases),
                         [](const ::testing::TestParamInfo<TextureCase>& info) { return info.param.name; });

TEST(TextureArithmeticTest, TextureSizesAreSquarePowersOfTwoFrom16To1024)
{
    // Pairs sit on both sides of a step: 31 stays at 16 while 33 reaches 32, and 511 gives 256
    // while 512 gives 512. A zero or negative side must not matter as long as the other one
    // decides.
    struct Case {
        int width, height, size;
    } cases[] = {{10, 10, 16}, {2, 2, 16}, {0, 0, 16}, {-5, 3, 16}, {1024, 1, 1024}, {2000, 2000, 1024},
                 {1000, 100, 512}, {1, 1000, 512}, {511, 3, 256}, {512, 0, 512}, {33, 31, 32}, {31, 31, 16}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.size, CRyRenderingDeviceTextureManager::powerOfTwoSize(c.width, c.height))
            << c.width << " x " << c.height;
    }
}

TEST(TextureArithmeticTest, HalvingRoundsTheFourPixelSumToNearest)
{
    // A 2 x 2 RGBA image whose channels hold the four values 0, 0, 0, 1 /
    // 1, 1, 1, 1 / 255 four times / 1, 1, 0, 0 over its pixels (0, 0),
    // (1, 0), (0, 1), (1, 1).
    std::uint8_t pixels[] = {0, 1, 255, 1, 0, 1, 255, 1, 0, 1, 255, 0, 1, 1, 255, 0};
    // The single resulting pixel replaces the first four bytes of the array; the bytes after it
    // are not looked at.
    ASSERT_TRUE(CRyRenderingDeviceTextureManager::halveImage(RY_TEXTURE_FORMAT_RGBA, pixels, 2, 2));
    EXPECT_EQ(0, pixels[0]);   // (1 + 2) >> 2
    EXPECT_EQ(1, pixels[1]);   // (4 + 2) >> 2
    EXPECT_EQ(255, pixels[2]); // (1020 + 2) >> 2
    EXPECT_EQ(1, pixels[3]);   // (2 + 2) >> 2
}

// In place, whatever the width: also rows wider than any texture and
// images that are not square, both formats.
TEST(TextureArithmeticTest, HalvingInPlaceMatchesTheBoxFilterOfACopy)
{
    struct Case {
        int width, height, bytes;
    } cases[] = {{16, 16, 4}, {16, 16, 3}, {4100, 4, 4}, {4100, 6, 3}, {2, 64, 4}, {1024, 2, 3}};
    for (const Case& c : cases) {
        // The seed depends on width and channel count, so most cases do not share a pattern.
        std::vector<std::uint8_t> pixels =
            qvettest::patternBytes(static_cast<std::size_t>(c.width) * c.height * c.bytes, c.width + c.bytes);
        // halveImage overwrites its input, so the expectation has to be worked out from a copy
        // taken before the call.
        const std::vector<std::uint8_t> original = pixels;
        ASSERT_TRUE(CRyRenderingDeviceTextureManager::halveImage(c.bytes == 3 ? 2 : 3, pixels.data(), c.width,
                                                                 c.height));
        auto at = [&](int x, int y, int k) {
            return int(original[(static_cast<std::size_t>(y) * c.width + x) * c.bytes + k]);
        };
        for (int i = 0; i < c.height / 2; ++i) {
            for (int j = 0; j < c.width / 2; ++j) {
                for (int k = 0; k < c.bytes; ++k) {
                    const int sum = at(2 * j, 2 * i, k) + at(2 * j + 1, 2 * i, k) + at(2 * j, 2 * i + 1, k) +
                                    at(2 * j + 1, 2 * i + 1, k);
                    // The halved rows must lie close together, at half the old row length. For a
                    // width of 4100, row 1 starts at pixel 2050, not at 4100.
                    ASSERT_EQ((sum + 2) >> 2,
                              pixels[(static_cast<std::size_t>(i) * (c.width / 2) + j) * c.bytes + k])
                        << c.width << " x " << c.height << " x " << c.bytes << " at (" << j << ", " << i << ")";
                }
            }
        }
    }
}

TEST(TextureArithmeticTest, OnlyRgbAndRgbaAreResampledOrHalved)
{
    std::uint8_t source[16] = {};
    std::uint8_t target[16] = {0xAB};
    // The values 2 and 3, which the halving test above uses for three and four bytes, are left out
    // on purpose.
    for (int format : {0, 1, 4, -1}) {
        EXPECT_FALSE(CRyRenderingDeviceTextureManager::resampleNearest(format, 2, 2, source, 2, 2, target));
        EXPECT_FALSE(CRyRenderingDeviceTextureManager::halveImage(format, source, 2, 2));
    }
    // The marker byte set above must survive, so a refused resample does not write to the start of
    // its target.
    EXPECT_EQ(0xAB, target[0]);
}

TEST(TextureArithmeticTest, TheTextureRowHasNoGaps)
{
    using Row = CRyRenderingDeviceTextureManager::texturerow_t;
    // The fields are listed in the order the columns are expected in, so a field that is added or
    // moved needs the same change here.
    EXPECT_TRUE(recordFollowsColumns(CRyRenderingDeviceTextureManager::ROW_COLUMNS, sizeof(Row),
                                     {RY_RECORD_FIELD(Row, shareGroup), RY_RECORD_FIELD(Row, resourceId),
                                      RY_RECORD_FIELD(Row, textureName), RY_RECORD_FIELD(Row, changeCount)}));
}

} // namespace
