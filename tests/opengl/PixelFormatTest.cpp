// Pixel-format choice over format lists installed in the platform layer:
// the score of every format and the chosen index, worked out by hand from
// the preference table; the decoding of descriptors; the 8-bit palette.
#include "opengl/CRyPixelFormatWGL.h"

#include "platform/testing/PlatformTestHooks.h"
#include "platform/win32/windows_api.h"
#include "tests/core/QvetLibraryFixture.h"
#include "tests/platform/PlatformTestSupport.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Without PFD_GENERIC_FORMAT a format counts as accelerated, so this one stands for hardware and
// kGlBitmap, which has the flag alone, for software.
const DWORD kGlWindow = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW;
const DWORD kGlBitmap = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI | PFD_GENERIC_FORMAT;
// Scores may be negative, such as -3, so neither 0 nor -1 could mark a format that is left out.
const int EXCLUDED = INT_MIN;

// Fields without a parameter stay zero. The bit counts are narrowed to BYTE, so they must lie
// between 0 and 255.
PIXELFORMATDESCRIPTOR format(DWORD flags, int colourBits = 32, int depthBits = 24, int stencilBits = 8,
                             BYTE pixelType = PFD_TYPE_RGBA)
{
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    descriptor.dwFlags = flags;
    descriptor.iPixelType = pixelType;
    descriptor.cColorBits = static_cast<BYTE>(colourBits);
    descriptor.cDepthBits = static_cast<BYTE>(depthBits);
    descriptor.cStencilBits = static_cast<BYTE>(stencilBits);
    return descriptor;
}

// Every preference indifferent, without partial updates.
pixelformatpreferences_t indifferent()
{
    // 3 neither adds to a score nor excludes a format, so a test sets only the preference it is
    // about. With partialUpdates false, a double-buffered format that exchanges on swap is
    // preferred to one that copies.
    return pixelformatpreferences_t{false, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
}

// Starts from the indifferent set and lets the caller alter it in place. A change may also replace
// the whole set, as the cases built on windowView() do.
template <class Change>
pixelformatpreferences_t with(Change change)
{
    pixelformatpreferences_t preferences = indifferent();
    change(preferences);
    return preferences;
}

// What the attach asks for: a Win32 or external view with every setting on.
pixelformatpreferences_t windowView()
{
    return pixelformatpreferences_t{true, 5, 5, 3, 6, 3, 4, 5, 4, 3, 3};
}

// One list of formats with one set of preferences and the result expected from them. An empty list
// has two meanings: with chosen at -1 it really is empty, otherwise the default list is meant.
struct ChoiceCase {
    const char* name;
    std::vector<PIXELFORMATDESCRIPTOR> formats; // empty: the default list
    pixelformatpreferences_t preferences;
    std::vector<int> scores;                    // per format, EXCLUDED for one not taken; empty: not checked
    // Counted from 1, as the platform numbers its formats; -1 when none can be chosen.
    int chosen;
    // Compared only when a format is chosen, so the 0 beside a chosen of -1 has no meaning.
    int chosenScore;
};

// The preferences run from 0 to 6: must not, strongly against, against, indifferent, for, strongly
// for, must. 0 and 6 only exclude formats and add no points, while 1 and 5 weigh 4 points and 2
// and 4 weigh 1. A value above that, such as 7, acts as indifferent.
std::vector<ChoiceCase> choiceCases()
{
    using P = pixelformatpreferences_t;
    // An RGBA format starts with 1 point. A yes-or-no property adds its weight when it matches the
    // wish and subtracts it otherwise: stereo strongly against gives 1 - 4 = -3 with stereo and 1
    // + 4 = 5 without. Bit counts are weighed by whole bytes: depth strongly for gives 1 + 4 * 2 =
    // 9 at 16 bits and 1 + 4 * 3 = 13 at 24. In the two bitmap views format 8 gets 12 and then 16,
    // because strongly wanting hardware costs a software format 4 points, while forbidding
    // hardware costs it none.
    return {
        {"RgbaScoresOneColourIndexNothing", {format(kGlWindow, 8, 24, 8, PFD_TYPE_COLORINDEX), format(kGlWindow)},
         indifferent(), {0, 1}, 2, 1},
        {"ExchangeWithoutPartialUpdates",
         {format(kGlWindow | PFD_DOUBLEBUFFER | PFD_SWAP_COPY), format(kGlWindow | PFD_DOUBLEBUFFER | PFD_SWAP_EXCHANGE)},
         indifferent(), {0, 2}, 2, 2},
        {"CopyWithPartialUpdates",
         {format(kGlWindow | PFD_DOUBLEBUFFER | PFD_SWAP_COPY), format(kGlWindow | PFD_DOUBLEBUFFER | PFD_SWAP_EXCHANGE)},
         with([](P& p) { p.partialUpdates = true; }), {2, 0}, 1, 2},
        {"EqualScoresTakeTheLowerIndex", {format(kGlWindow), format(kGlWindow)}, indifferent(), {1, 1}, 1, 1},
        {"HardwareMustNotExcludesAccelerated",
         {format(kGlWindow), format(kGlWindow | PFD_GENERIC_FORMAT),
          format(kGlWindow | PFD_GENERIC_FORMAT | PFD_GENERIC_ACCELERATED)},
         with([](P& p) { p.hardware = 0; }), {EXCLUDED, 1, EXCLUDED}, 2, 1},
        {"HardwareMustExcludesGeneric", {format(kGlWindow | PFD_GENERIC_FORMAT), format(kGlWindow)},
         with([](P& p) { p.hardware = 6; }), {EXCLUDED, 1}, 2, 1},
        {"HardwareStronglyForCostsGenericFour", {format(kGlWindow | PFD_GENERIC_FORMAT)},
         with([](P& p) { p.hardware = 5; }), {-3}, 1, -3},
        {"PreferenceSevenIsIndifferent", {format(kGlWindow | PFD_GENERIC_FORMAT), format(kGlWindow)},
         with([](P& p) { p.hardware = 7; }), {1, 1}, 1, 1},
        {"WindowMustExcludesBitmapOnly", {format(kGlBitmap), format(kGlWindow)},
         with([](P& p) { p.drawToWindow = 6; }), {EXCLUDED, 1}, 2, 1},
        {"StereoStronglyAgainst", {format(kGlWindow | PFD_STEREO), format(kGlWindow)},
         with([](P& p) { p.stereo = 1; }), {-3, 5}, 2, 5},
        {"DoubleBufferAgainst", {format(kGlWindow | PFD_DOUBLEBUFFER), format(kGlWindow)},
         with([](P& p) { p.doubleBuffer = 2; }), {0, 2}, 2, 2},
        {"Depth24Over16", {format(kGlWindow, 32, 16), format(kGlWindow, 32, 24)},
         with([](P& p) { p.depthBits = 5; }), {9, 13}, 2, 13},
        {"StencilAgainstByBucket", {format(kGlWindow, 32, 24, 8), format(kGlWindow, 32, 24, 0)},
         with([](P& p) { p.stencilBits = 2; }), {0, 1}, 2, 1},
        {"ColourStronglyForByBucket", {format(kGlWindow, 16), format(kGlWindow, 32), format(kGlWindow, 40)},
         with([](P& p) { p.colorBits = 5; }), {9, 17, 21}, 3, 21},
        {"BitsMustNotExcludesEveryFormat", {format(kGlWindow, 32, 0), format(kGlWindow)},
         with([](P& p) { p.depthBits = 0; }), {EXCLUDED, EXCLUDED}, -1, 0},
        {"NoGeneric32BitBitmapForABitmapDrawable",
         {format(kGlBitmap, 32), format(kGlBitmap, 24), format(kGlBitmap, 16)},
         with([](P& p) { p.drawToBitmap = 6; p.drawToWindow = 0; p.colorBits = 4; }), {EXCLUDED, 4, 3}, 2, 4},
        {"Accelerated32BitBitmapStays",
         {format(kGlBitmap & ~PFD_GENERIC_FORMAT, 32), format(kGlBitmap, 24)},
         with([](P& p) { p.drawToBitmap = 6; p.colorBits = 4; }), {5, 4}, 1, 5},
        {"Generic32BitBitmapStaysUnlessTheBitmapIsAMust", {format(kGlBitmap, 32), format(kGlBitmap, 24)},
         with([](P& p) { p.drawToBitmap = 5; p.colorBits = 4; }), {9, 8}, 1, 9},
        {"WithoutOpenGlNothing", {format(PFD_DRAW_TO_WINDOW)}, indifferent(), {EXCLUDED}, -1, 0},
        {"EmptyList", {}, indifferent(), {}, -1, 0},
        // The default list: the Win32 view with everything on, Hardware off,
        // Double buffer off, and the bitmap view.
        {"DefaultsWin32View", {}, windowView(), {}, 1, 26},
        {"DefaultsHardwareOff", {}, with([](P& p) { p = windowView(); p.hardware = 0; }), {}, 4, 22},
        {"DefaultsDoubleBufferOff", {}, with([](P& p) { p = windowView(); p.doubleBuffer = 0; }), {}, 3, 21},
        {"DefaultsBitmapView", {}, pixelformatpreferences_t{false, 5, 0, 6, 0, 3, 4, 5, 4, 3, 3}, {}, 8, 12},
        {"DefaultsBitmapViewHardwareOff", {}, pixelformatpreferences_t{false, 0, 0, 6, 0, 3, 4, 5, 4, 3, 3}, {}, 8,
         16},
    };
}

// Gives each test a window with a DC of its own, on which format lists are installed. A format set
// on the window stays there, so a test that needs a second unset window creates one itself.
class PixelFormatTest : public QvetLibraryTest {
protected:
    void SetUp() override
    {
        host.setEcho(false);
        // Done before the library is set up, so that no format list, failure or log entry of an
        // earlier test is carried over.
        qvetTestReset();
        QvetLibraryTest::SetUp();
        // CS_OWNDC keeps one DC for the life of the window, so the installed list, the palette and
        // the format set are found again through the same handle.
        window = qvet::platformtest::createPopup(16, 16, CS_OWNDC);
        dc = GetDC(window);
        ASSERT_NE(nullptr, dc);
    }

    void TearDown() override
    {
        qvetTestReset();
        QvetLibraryTest::TearDown();
    }

    // Replaces the list for this DC alone. An empty vector passes a count of 0, which the
    // EmptyList case relies on. The assertion leaves only this helper, not the test that calls it.
    void install(const std::vector<PIXELFORMATDESCRIPTOR>& formats)
    {
        ASSERT_TRUE(qvetTestSetPixelFormatsForDC(dc, formats.data(), static_cast<int>(formats.size())));
    }

    // Asks twice: with no buffer the call returns how many formats there are, then the second call
    // fills a vector of that size.
    std::vector<PIXELFORMATDESCRIPTOR> defaults()
    {
        std::vector<PIXELFORMATDESCRIPTOR> formats(static_cast<std::size_t>(qvetTestDefaultPixelFormats(nullptr, 0)));
        qvetTestDefaultPixelFormats(formats.data(), static_cast<int>(formats.size()));
        return formats;
    }

    HWND window = nullptr;
    HDC dc = nullptr;
};

// Spreads the struct over the long argument list in one place. Many neighbouring arguments are
// plain numbers, so a swapped pair would compile without complaint.
int choose(CRyPixelFormatWGL& chooser, const pixelformatpreferences_t& p)
{
    return chooser.choose(p.partialUpdates, p.hardware, p.doubleBuffer, p.drawToBitmap, p.drawToWindow, p.stereo,
                          p.colorBits, p.depthBits, p.reserved1, p.stencilBits, p.reserved2);
}

TEST_F(PixelFormatTest, EachListAndPreferenceSetGivesTheFormatScoredBestByHand)
{
    for (const ChoiceCase& c : choiceCases()) {
        SCOPED_TRACE(c.name);
        // Tells the two meanings of an empty list apart, by whether a format is expected to be
        // chosen.
        const bool useDefaults = c.formats.empty() && c.chosen != -1;
        const std::vector<PIXELFORMATDESCRIPTOR> formats = useDefaults ? defaults() : c.formats;
        if (useDefaults) {
            // Drops the list an earlier case installed, so that the DC reports the defaults again.
            qvetTestResetPixelFormats();
        } else {
            install(formats);
        }
        CRyPixelFormatWGL chooser(dc);
        // Runs over the expected scores, not the formats, so the default-list cases, which give
        // none, skip it and check only the choice.
        for (std::size_t i = 0; i < c.scores.size(); ++i) {
            pixelformatinfo_t info;
            ASSERT_EQ(0, chooser.describe(static_cast<int>(i) + 1, &info));
            int score = 0;
            // The OpenGL flag is looked at first, because a format without OpenGL is left out
            // whatever its other properties would score.
            const bool taken = info.supportsOpenGL != 0 && CRyPixelFormatWGL::score(info, c.preferences, &score);
            EXPECT_EQ(c.scores[i], taken ? score : EXCLUDED) << "format " << i + 1;
        }
        EXPECT_EQ(c.chosen, choose(chooser, c.preferences));
        if (c.chosen > 0) {
            pixelformatinfo_t info;
            // Scores the chosen format again on its own, which also covers the default lists,
            // where no score per format is given.
            ASSERT_EQ(0, chooser.describe(c.chosen, &info));
            int score = 0;
            EXPECT_TRUE(CRyPixelFormatWGL::score(info, c.preferences, &score));
            EXPECT_EQ(c.chosenScore, score);
        }
    }
}

TEST_F(PixelFormatTest, AFormatThatCannotBeDescribedEndsTheChoice)
{
    install({format(kGlWindow), format(kGlWindow | PFD_DOUBLEBUFFER), format(kGlWindow)});
    CRyPixelFormatWGL chooser(dc);
    // One failure is enough to give -1, even when formats described before it were usable: the
    // choice does not fall back on the best one so far.
    for (long failing : {1L, 2L, 3L}) {
        // The first call asks for the count; the later ones describe.
        qvetTestFailCall("DescribePixelFormat", failing, 1);
        EXPECT_EQ(-1, choose(chooser, indifferent())) << failing;
        qvetTestClearFailures();
    }
    // With 0 the very next call fails, which is the one that asks for the count.
    qvetTestFailCall("DescribePixelFormat", 0, 1);
    EXPECT_EQ(-1, choose(chooser, indifferent()));
    qvetTestClearFailures();
    // The chooser keeps nothing of the failures: the same object chooses format 1 once the calls
    // work again.
    EXPECT_EQ(1, choose(chooser, indifferent()));
}

TEST_F(PixelFormatTest, DescribeDecodesEveryFieldAndKeepsTheOtherFlags)
{
    // Nearly every flag is set, and the channel and accumulation fields below get the values 1 to
    // 13, so two fields mixed up in decoding would show. Generic together with the accelerated
    // flag must count as accelerated.
    PIXELFORMATDESCRIPTOR d = format(PFD_SUPPORT_OPENGL | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI | PFD_DOUBLEBUFFER |
                                     PFD_STEREO | PFD_NEED_PALETTE | PFD_NEED_SYSTEM_PALETTE | PFD_SWAP_COPY |
                                     PFD_SWAP_LAYER_BUFFERS | PFD_GENERIC_FORMAT | PFD_GENERIC_ACCELERATED |
                                     0x00002000u | 0x00100000u,
                                     24, 16, 4, PFD_TYPE_COLORINDEX);
    d.cRedBits = 1;
    d.cRedShift = 2;
    d.cGreenBits = 3;
    d.cGreenShift = 4;
    d.cBlueBits = 5;
    d.cBlueShift = 6;
    d.cAlphaBits = 7;
    d.cAlphaShift = 8;
    d.cAccumBits = 9;
    d.cAccumRedBits = 10;
    d.cAccumGreenBits = 11;
    d.cAccumBlueBits = 12;
    d.cAccumAlphaBits = 13;
    // The second format has the opposite flags where the first leaves a gap: window instead of
    // bitmap, exchange instead of copy, and no OpenGL.
    install({d, format(PFD_DRAW_TO_WINDOW | PFD_SWAP_EXCHANGE | PFD_GENERIC_FORMAT)});
    CRyPixelFormatWGL chooser(dc);
    pixelformatinfo_t info;
    ASSERT_EQ(0, chooser.describe(1, &info));
    const std::vector<int> fields = {
        info.supportsOpenGL, info.accelerated, info.drawsToBitmap, info.drawsToWindow, info.supportsGdi,
        info.doubleBuffered, info.stereo, info.needsPalette, info.needsSystemPalette, info.pixelType,
        info.colorBits, info.depthBits, info.stencilBits, info.redBits, info.redShift, info.greenBits,
        info.greenShift, info.blueBits, info.blueShift, info.alphaBits, info.alphaShift, info.accumBits,
        info.accumRedBits, info.accumGreenBits, info.accumBlueBits, info.accumAlphaBits, info.swapCopy,
        info.swapExchange};
    EXPECT_EQ((std::vector<int>{1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 24, 16, 4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                1, 0}),
              fields);
    // Flags that have no field of their own are kept here unchanged, including bits without a
    // name.
    EXPECT_EQ(PFD_SWAP_LAYER_BUFFERS | 0x00002000u | 0x00100000u, info.otherFlags);
    EXPECT_TRUE(chooser.isDoubleBuffered(1));
    EXPECT_TRUE(chooser.copiesOnSwap(1));

    // A generic format without the accelerated flag is not accelerated.
    ASSERT_EQ(0, chooser.describe(2, &info));
    EXPECT_EQ(0, info.accelerated);
    EXPECT_EQ(0, info.supportsOpenGL);
    EXPECT_EQ(1, info.swapExchange);
    EXPECT_EQ(0u, info.otherFlags);
    EXPECT_FALSE(chooser.isDoubleBuffered(2));
    EXPECT_FALSE(chooser.copiesOnSwap(2));

    // Indexes the DC cannot describe: -1 with the fields zeroed, and
    // neither double buffered nor copying.
    for (int bad : {0, 3, -1}) {
        // Filled with a pattern first, so that the zeros found afterwards must have been written
        // by describe().
        std::memset(&info, 0xA5, sizeof info);
        EXPECT_EQ(-1, chooser.describe(bad, &info)) << bad;
        EXPECT_EQ(0, info.colorBits) << bad;
        EXPECT_EQ(0u, info.otherFlags) << bad;
        EXPECT_FALSE(chooser.isDoubleBuffered(bad)) << bad;
        EXPECT_FALSE(chooser.copiesOnSwap(bad)) << bad;
    }
}

// Each channel is given as a bit count followed by the position of its lowest bit in the palette
// index. The format has 8 colour bits and needs a palette, which are the two conditions for
// getting one.
PIXELFORMATDESCRIPTOR paletteFormat(int red, int redShift, int green, int greenShift, int blue, int blueShift)
{
    PIXELFORMATDESCRIPTOR d = format(kGlWindow | PFD_NEED_PALETTE | PFD_GENERIC_FORMAT, 8);
    d.cRedBits = static_cast<BYTE>(red);
    d.cRedShift = static_cast<BYTE>(redShift);
    d.cGreenBits = static_cast<BYTE>(green);
    d.cGreenShift = static_cast<BYTE>(greenShift);
    d.cBlueBits = static_cast<BYTE>(blue);
    d.cBlueShift = static_cast<BYTE>(blueShift);
    return d;
}

TEST_F(PixelFormatTest, AnEightBitPaletteFormatGetsItsThreeThreeTwoPaletteBeforeTheFormatIsSet)
{
    install({paletteFormat(3, 0, 3, 3, 2, 6)});
    // Taken after the list is installed, so that only what setPixelFormat() leaves behind is
    // measured.
    const std::size_t blocks = host.liveBlockCount();
    qvetTestClearCallLog();
    CRyPixelFormatWGL chooser(dc);
    ASSERT_TRUE(chooser.setPixelFormat(1));
    EXPECT_EQ(1, GetPixelFormat(dc));
    HPALETTE palette = chooser.palette();
    ASSERT_NE(nullptr, palette);
    EXPECT_EQ(1, qvetTestLivePalettes());
    // The block used to build the palette is given back once the palette exists.
    EXPECT_EQ(blocks, host.liveBlockCount());

    std::vector<PALETTEENTRY> entries(256);
    ASSERT_EQ(256u, GetPaletteEntries(palette, 0, 256, entries.data()));
    // The index is split into 3 bits of red, 3 of green and 2 of blue, each stretched to 0 to 255
    // with the remainder dropped. Index 75 has red 3, green 1 and blue 1, which gives 109, 36 and
    // 85.
    for (int i = 0; i < 256; ++i) {
        const int red = (i & 7) * 255 / 7;
        const int green = ((i >> 3) & 7) * 255 / 7;
        const int blue = ((i >> 6) & 3) * 255 / 3;
        ASSERT_EQ(red, entries[i].peRed) << i;
        ASSERT_EQ(green, entries[i].peGreen) << i;
        ASSERT_EQ(blue, entries[i].peBlue) << i;
        ASSERT_EQ(0, entries[i].peFlags) << i;
    }
    // The highest index must give pure white, so the stretching has to reach 255 exactly in each
    // channel.
    EXPECT_EQ(255, entries[255].peRed);
    EXPECT_EQ(255, entries[255].peGreen);
    EXPECT_EQ(255, entries[255].peBlue);

    // Made, selected into the DC and realized, then the format set.
    std::vector<std::string> order;
    for (const std::string& line : qvetTestCallLog()) {
        for (const char* name : {"CreatePalette(", "SelectPalette(", "RealizePalette(", "SetPixelFormat("}) {
            // The name is compared with its opening bracket, so a call whose name merely begins
            // the same way is not taken. Other calls in the log are passed over.
            if (line.compare(0, std::strlen(name), name) == 0) {
                order.push_back(name);
            }
        }
    }
    // The whole list is compared, so a step that is repeated, missing or out of order fails.
    EXPECT_EQ((std::vector<std::string>{"CreatePalette(", "SelectPalette(", "RealizePalette(", "SetPixelFormat("}),
              order);
    // SelectPalette returns the palette that was selected before, which proves that ours was in
    // the DC. It also takes it out again, which must come before the deletion, since a palette
    // still selected into a DC should not be deleted.
    EXPECT_EQ(palette, SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE));

    chooser.deletePalette();
    EXPECT_EQ(nullptr, chooser.palette());
    EXPECT_EQ(0, qvetTestLivePalettes());
    // A second call with no palette left must do no harm.
    chooser.deletePalette();
}

// A channel's value is (index >> shift), cut to its bits and stretched to 255: 2 bits at 6 with
// index 0x80 give 2 * 255 / 3 = 170. The last four rows cannot be channels of an 8-bit index: no
// bits at all, more than 8 bits, or a shift of 8 or more. They give 0, and with no bits the
// stretching would otherwise divide by zero.
TEST_F(PixelFormatTest, PaletteChannelsThatCannotBeAreZero)
{
    struct Case {
        int bits, shift, index, value;
    } cases[] = {{3, 0, 7, 255}, {3, 0, 3, 109}, {2, 6, 0x80, 170}, {1, 7, 0x80, 255}, {8, 0, 77, 77},
                 {0, 0, 255, 0}, {9, 0, 255, 0},  {2, 8, 255, 0},    {4, 9, 255, 0}};
    for (const Case& c : cases) {
        pixelformatinfo_t info{};
        info.redBits = static_cast<std::uint8_t>(c.bits);
        info.redShift = static_cast<std::uint8_t>(c.shift);
        info.greenBits = 3;
        // Blue has no bits in any row, so its entry must stay 0 whatever the index.
        info.blueBits = 0;
        const PALETTEENTRY entry = CRyPixelFormatWGL::paletteEntry(info, c.index);
        EXPECT_EQ(c.value, entry.peRed) << c.bits << " bits at " << c.shift << ", index " << c.index;
        EXPECT_EQ(0, entry.peBlue);
    }
}

TEST_F(PixelFormatTest, OnlyEightBitPaletteFormatsGetAPaletteAndARefusedBlockOnlyCostsThePalette)
{
    // Each of the two formats misses one condition: this one needs a palette but has 16 colour
    // bits, the other has 8 bits but does not ask for a palette.
    PIXELFORMATDESCRIPTOR sixteen = paletteFormat(5, 10, 5, 5, 5, 0);
    sixteen.cColorBits = 16;
    PIXELFORMATDESCRIPTOR noNeed = paletteFormat(3, 0, 3, 3, 2, 6);
    noNeed.dwFlags &= ~static_cast<DWORD>(PFD_NEED_PALETTE);
    for (const PIXELFORMATDESCRIPTOR& d : {sixteen, noNeed}) {
        // A window of its own for each format, because a window keeps the first format set on it.
        HWND other = qvet::platformtest::createPopup(4, 4, CS_OWNDC);
        HDC otherDc = GetDC(other);
        ASSERT_TRUE(qvetTestSetPixelFormatsForDC(otherDc, &d, 1));
        CRyPixelFormatWGL chooser(otherDc);
        EXPECT_TRUE(chooser.setPixelFormat(1));
        EXPECT_EQ(nullptr, chooser.palette());
    }
    EXPECT_EQ(0, qvetTestLivePalettes());

    install({paletteFormat(3, 0, 3, 3, 2, 6)});
    const std::size_t blocks = host.liveBlockCount();
    // Refuses the next allocation, the block the palette is built in. The format must be set all
    // the same, and only the palette is missing.
    host.failAllocation(1);
    CRyPixelFormatWGL chooser(dc);
    EXPECT_TRUE(chooser.setPixelFormat(1));
    host.clearAllocationFailures();
    EXPECT_EQ(nullptr, chooser.palette());
    EXPECT_EQ(0, qvetTestLivePalettes());
    EXPECT_EQ(blocks, host.liveBlockCount());
    EXPECT_EQ(1, GetPixelFormat(dc));
}

TEST_F(PixelFormatTest, ARefusedFormatIsReported)
{
    install({format(kGlWindow), format(kGlWindow | PFD_DOUBLEBUFFER)});
    CRyPixelFormatWGL chooser(dc);
    // Emptied first, so that the single report counted below can only come from the refused call.
    host.clearErrors();
    qvetTestFailCall("SetPixelFormat", 0, 1);
    EXPECT_FALSE(chooser.setPixelFormat(2));
    EXPECT_EQ(1u, host.errors().size());
    // 0 means that no format is set, so the refusal has left the window free to take one.
    EXPECT_EQ(0, GetPixelFormat(dc));
    // A window keeps the first format set on it.
    EXPECT_TRUE(chooser.setPixelFormat(2));
    // Format 1 is valid in itself and is refused only because 2 is already set; the window must
    // still report 2 afterwards.
    EXPECT_FALSE(chooser.setPixelFormat(1));
    EXPECT_EQ(2, GetPixelFormat(dc));
}

} // namespace
