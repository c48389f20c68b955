/*
 * Checks a texture that holds its pixels in memory: how it is made, how reads convert between
 * formats, and how replacing pixels is counted. Tests make a texture through the fixture and must
 * destroy it themselves, since the fixture keeps no list and TearDown expects no live blocks.
 * Reads answer 0 or 1, but 0 does not always mean that the buffer was written.
 */
#include "standard/resources/CRyResourceData.h"
#include "standard/resources/RyTexel.h"

#include "RyPlacement.h"
#include "tests/support/HostTest.h"

#include <vector>

namespace {

class ResourceDataTest : public HostTest {
protected:
    void SetUp() override { host.setEcho(false); }

    void TearDown() override
    {
        expectNoLiveBlocks(host);
        HostTest::TearDown();
    }

    // The services are passed twice: first to the placement helper for the object's block, then to
    // the texture's constructor. The result is null when the texture cannot be made.
    CRyResourceData* make(int format, int width, int height, const void* pixels)
    {
        return ryPlacementNew<CRyResourceData>(host.services(), 0, __FILE__, __LINE__, host.services(), 0, format,
                                               width, height, pixels);
    }

    void destroy(CRyResourceData* texture) { ryPlacementDelete(host.services(), texture, 0, __FILE__, __LINE__); }
};

TEST_F(ResourceDataTest, EveryFormatConvertsThroughTheSameFourChannels)
{
    struct Case {
        int own;
        std::vector<std::uint8_t> pixel;
        int wanted;
        std::vector<std::uint8_t> expected;
    };
    // A two-byte pixel is split into nibbles: 0xA5 gives red 5 and green 0x0A, and 0x77 is not
    // used. In the other direction nothing is packed, and a wanted RG is 255, 255 whatever the
    // source.
    const Case cases[] = {
        {RY_TEXTURE_FORMAT_RGBA, {1, 2, 3, 4}, RY_TEXTURE_FORMAT_RGBA, {1, 2, 3, 4}},
        {RY_TEXTURE_FORMAT_RGBA, {1, 2, 3, 4}, RY_TEXTURE_FORMAT_RGB, {1, 2, 3}},
        {RY_TEXTURE_FORMAT_RGB, {1, 2, 3}, RY_TEXTURE_FORMAT_RGBA, {1, 2, 3, 255}},
        {RY_TEXTURE_FORMAT_RG, {0xA5, 0x77}, RY_TEXTURE_FORMAT_RGBA, {0x05, 0x0A, 0, 255}},
        {RY_TEXTURE_FORMAT_RGB, {1, 2, 3}, RY_TEXTURE_FORMAT_RG, {255, 255}},
        {RY_TEXTURE_FORMAT_RGBA, {1, 2, 3, 4}, RY_TEXTURE_FORMAT_RG, {255, 255}},
    };
    for (const Case& test : cases) {
        CRyResourceData* texture = make(test.own, 1, 1, test.pixel.data());
        ASSERT_NE(nullptr, texture);
        std::vector<std::uint8_t> out(test.expected.size(), 0xAA);
        EXPECT_EQ(0, texture->getTexturePixels(test.wanted, 1, 1, out.data()));
        EXPECT_EQ(test.expected, out) << "format " << test.own << " as " << test.wanted;
        destroy(texture);
    }
}

TEST_F(ResourceDataTest, AnotherSizeAnswersZeroAndLeavesTheBufferAlone)
{
    const std::uint8_t pixels[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    CRyResourceData* texture = make(RY_TEXTURE_FORMAT_RGB, 2, 2, pixels);
    ASSERT_NE(nullptr, texture);
    std::vector<std::uint8_t> out(64, 0xAA);
    // The size must match the texture's own, as there is no scaling. The answer is still 0, so
    // only the untouched 0xAA bytes show that nothing was copied.
    EXPECT_EQ(0, texture->getTexturePixels(RY_TEXTURE_FORMAT_RGB, 4, 4, out.data()));
    EXPECT_EQ(std::vector<std::uint8_t>(64, 0xAA), out);
    EXPECT_EQ(0, texture->getTexturePixels(9, 2, 2, out.data())) << "an unknown wanted format writes nothing";
    EXPECT_EQ(std::vector<std::uint8_t>(64, 0xAA), out);
    destroy(texture);
}

TEST_F(ResourceDataTest, ReplacingPixelsCountsEachChange)
{
    const std::uint8_t first[4] = {1, 2, 3, 4};
    const std::uint8_t second[4] = {9, 8, 7, 6};
    CRyResourceData* texture = make(RY_TEXTURE_FORMAT_RGBA, 1, 1, first);
    ASSERT_NE(nullptr, texture);
    std::int32_t count = -1;
    EXPECT_EQ(0, texture->getTextureChangeCount(&count));
    EXPECT_EQ(0, count);
    EXPECT_EQ(0, texture->setTexturePixels(second));
    // The same pixels again still raise the count, which follows the calls and not differences in
    // content. Making the texture is not counted, so two calls give 2.
    EXPECT_EQ(0, texture->setTexturePixels(second));
    EXPECT_EQ(0, texture->getTextureChangeCount(&count));
    EXPECT_EQ(2, count);
    std::uint8_t out[4];
    EXPECT_EQ(0, texture->getTexturePixels(RY_TEXTURE_FORMAT_RGBA, 1, 1, out));
    EXPECT_EQ(9, out[0]);
    EXPECT_EQ(1, texture->setTexturePixels(nullptr));

    std::int32_t filter = 0;
    EXPECT_EQ(0, texture->getTextureFilter(&filter));
    // No filter was set, so 2 is the value a new texture starts with.
    EXPECT_EQ(2, filter);
    destroy(texture);
}

TEST_F(ResourceDataTest, FormatZeroIsKeptButAnswersItsPixelsWithFailure)
{
    const std::uint8_t pixels[4] = {1, 2, 3, 4};
    // Errors are cleared so that the check below sees only those reported while making the
    // texture.
    host.clearErrors();
    CRyResourceData* texture = make(RY_TEXTURE_FORMAT_NONE, 2, 2, pixels);
    ASSERT_NE(nullptr, texture);
    EXPECT_FALSE(host.errors().empty());
    std::uint8_t out[16];
    EXPECT_EQ(1, texture->getTexturePixels(RY_TEXTURE_FORMAT_RGBA, 2, 2, out));
    destroy(texture);

    texture = make(RY_TEXTURE_FORMAT_RGB, 1, 1, pixels);
    ASSERT_NE(nullptr, texture);
    // A wanted format of NONE fails even on a sound texture, while the unknown format 9 above
    // answers 0.
    EXPECT_EQ(1, texture->getTexturePixels(RY_TEXTURE_FORMAT_NONE, 1, 1, out));
    destroy(texture);
}

// Sizes and pixels come from the host: a texture that cannot hold them is
// not made at all rather than made with a wrong or missing copy.
TEST_F(ResourceDataTest, UnusableSizesPixelsOrMemoryMakeNoTexture)
{
    // Only four bytes exist, so larger sizes must be refused before any pixel is read.
    const std::uint8_t pixels[4] = {1, 2, 3, 4};
    EXPECT_EQ(nullptr, make(RY_TEXTURE_FORMAT_RGBA, 0, 1, pixels));
    EXPECT_EQ(nullptr, make(RY_TEXTURE_FORMAT_RGBA, 1, -1, pixels));
    // The 2^32 pixels would count as 0 in 32 bits, and the copy would then be too small.
    EXPECT_EQ(nullptr, make(RY_TEXTURE_FORMAT_RGBA, 65536, 65536, pixels));
    EXPECT_EQ(nullptr, make(RY_TEXTURE_FORMAT_RGBA, 1, 1, nullptr));
    host.failAllocation(2); // the pixel copy, after the texture's own block
    // The texture's own block was already taken when the copy failed; the check in TearDown proves
    // that it was given back.
    EXPECT_EQ(nullptr, make(RY_TEXTURE_FORMAT_RGBA, 1, 1, pixels));
    host.clearAllocationFailures();
}

} // namespace
