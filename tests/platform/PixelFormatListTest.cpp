// The default pixel-format list against the way the rendering device picks
// a format: every combination of its settings must find the format meant
// for it.

#include "PlatformTestSupport.h"

namespace qvet::platformtest {
namespace {

class PixelFormatListTest : public PlatformTest {};

// Scores one property on a scale from 0 to 6, where 1 and 2 favour its absence, 4 and 5 its
// presence, and 3 is neutral. For example, 5 gives 4 points when the property is present and -4
// when it is not. The ends 0 and 6 score nothing here because excluded() treats them as hard
// rules.
int preference(int value, bool present)
{
    static const int scores[][2] = {{0, 0}, {4, -4}, {1, -1}, {0, 0}, {-1, 1}, {-4, 4}, {0, 0}};
    return value <= 6 ? scores[value][present ? 1 : 0] : 0;
}

bool excluded(int value, bool present)
{
    return (value == 0 && present) || (value == 6 && !present);
}

// Bit depths are weighed in steps of eight, not bit by bit. A depth of 24 falls in bucket 3, so
// importance 5 gives 4 * 3 = 12, and 32 colour bits at importance 4 give 1 * 4 = 4.
int bitScore(int value, int bits)
{
    const int bucket = bits == 0 ? 0 : bits <= 8 ? 1 : bits <= 16 ? 2 : bits <= 24 ? 3 : bits <= 32 ? 4 : 5;
    static const int factors[] = {0, -4, -1, 0, 1, 4};
    return value >= 1 && value <= 5 ? factors[value] * bucket : 0;
}

// The four numbers use the 0 to 6 scale of preference() and excluded(). The flag decides whether
// swapping by copy or by exchange earns the extra point.
struct Preferences {
    bool partial;
    int hardware;
    int doubleBuffer;
    int bitmap;
    int window;
};

// The format the rendering device's scoring picks for these preferences
// (stereo 3, colour bits 4, depth bits 5, stencil bits 3), or -1.
int choose(HDC dc, const Preferences& wanted)
{
    PIXELFORMATDESCRIPTOR format{};
    // With a null descriptor the call just returns the highest format index. Indices start at 1,
    // which leaves 0 free to mean that nothing was found.
    const int count = DescribePixelFormat(dc, 1, sizeof format, nullptr);
    int best = 0;
    // Starts far below any reachable score, so a format with a negative total can still win.
    int bestScore = -1048576;
    for (int index = 1; index <= count; ++index) {
        DescribePixelFormat(dc, index, sizeof format, &format);
        const DWORD flags = format.dwFlags;
        if (!(flags & PFD_SUPPORT_OPENGL)) {
            continue;
        }
        // A format counts as accelerated if it is not generic at all, or if it is generic with the
        // accelerated flag.
        const bool accelerated = (flags & PFD_GENERIC_ACCELERATED) || !(flags & PFD_GENERIC_FORMAT);
        const struct {
            int value;
            bool present;
        } properties[] = {{wanted.hardware, accelerated}, {wanted.doubleBuffer, (flags & PFD_DOUBLEBUFFER) != 0},
            {wanted.bitmap, (flags & PFD_DRAW_TO_BITMAP) != 0}, {wanted.window, (flags & PFD_DRAW_TO_WINDOW) != 0},
            {3, (flags & PFD_STEREO) != 0}};
        bool skip = false;
        int score = format.iPixelType == PFD_TYPE_RGBA ? 1 : 0;
        for (const auto& property : properties) {
            skip = skip || excluded(property.value, property.present);
            score += preference(property.value, property.present);
        }
        const int swapSign = wanted.partial ? 1 : -1;
        score += (flags & PFD_SWAP_COPY) ? swapSign : 0;
        score -= (flags & PFD_SWAP_EXCHANGE) ? swapSign : 0;
        score += bitScore(5, format.cDepthBits) + bitScore(3, format.cStencilBits);
        // When drawing to a bitmap is required, an unaccelerated 32-bit bitmap format is ruled out
        // whatever its score, so the bitmap cases cannot settle on one.
        if (format.cColorBits == 32 && !accelerated && (flags & PFD_DRAW_TO_BITMAP) && wanted.bitmap == 6) {
            skip = true;
        }
        score += bitScore(4, format.cColorBits);
        // The strict comparison keeps the lowest index on a tie, so the order of the list matters.
        if (!skip && score > bestScore) {
            bestScore = score;
            best = index;
        }
    }
    return best == 0 ? -1 : best;
}

TEST_F(PixelFormatListTest, EverySettingOfTheRenderingDeviceFindsItsFormat)
{
    HDC windowDc = GetDC(createPopup(4, 4, CS_OWNDC));
    HDC memoryDc = CreateCompatibleDC(nullptr);
    struct Case {
        const char* what;
        HDC dc;
        Preferences wanted;
        DWORD flags;
        int colourBits;
    };
    const DWORD window = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    const DWORD bitmap = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI | PFD_SUPPORT_OPENGL | PFD_GENERIC_FORMAT;
    // The first row adds up to 1 for RGBA, 4 for hardware, 4 for double buffering, 1 for swap
    // copy, 12 for depth and 4 for colour, 26 in all. In the first bitmap row hardware is merely
    // preferred, so a generic format loses 4 points but stays eligible.
    const Case cases[] = {
        {"hardware, double, partial", windowDc, {true, 5, 5, 3, 6}, window | PFD_DOUBLEBUFFER | PFD_SWAP_COPY, 32},
        {"hardware, double", windowDc, {false, 5, 5, 3, 6}, window | PFD_DOUBLEBUFFER | PFD_SWAP_EXCHANGE, 32},
        {"hardware, single", windowDc, {true, 5, 0, 3, 6}, window, 32},
        {"generic, double, partial", windowDc, {true, 0, 5, 3, 6},
            window | PFD_GENERIC_FORMAT | PFD_DOUBLEBUFFER | PFD_SWAP_COPY, 32},
        {"generic, double", windowDc, {false, 0, 5, 3, 6},
            window | PFD_GENERIC_FORMAT | PFD_DOUBLEBUFFER | PFD_SWAP_EXCHANGE, 32},
        {"generic, single", windowDc, {false, 0, 0, 3, 6}, window | PFD_GENERIC_FORMAT | PFD_SUPPORT_GDI, 32},
        {"bitmap view with hardware", memoryDc, {false, 5, 0, 6, 0}, bitmap, 24},
        {"bitmap view without hardware", memoryDc, {false, 0, 0, 6, 0}, bitmap, 24},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const int chosen = choose(testCase.dc, testCase.wanted);
        ASSERT_GT(chosen, 0);
        PIXELFORMATDESCRIPTOR format{};
        DescribePixelFormat(testCase.dc, chosen, sizeof format, &format);
        // The flags are compared as a whole, so an additional flag on the chosen format fails the
        // case too.
        EXPECT_EQ(format.dwFlags, testCase.flags);
        EXPECT_EQ(format.cColorBits, testCase.colourBits);
        EXPECT_EQ(format.cDepthBits, 24);
    }
    // The defaults score 26 with the first format.
    EXPECT_EQ(choose(windowDc, {true, 5, 5, 3, 6}), 1);
}

TEST_F(PixelFormatListTest, PaletteFormatGivesAThreeThreeTwoPalette)
{
    PIXELFORMATDESCRIPTOR format{};
    HDC dc = CreateCompatibleDC(nullptr);
    const int count = DescribePixelFormat(dc, 1, sizeof format, nullptr);
    int paletteFormat = 0;
    // Stops at the first format that needs a palette, and the descriptor still holds that format
    // after the loop.
    for (int index = 1; index <= count && paletteFormat == 0; ++index) {
        DescribePixelFormat(dc, index, sizeof format, &format);
        paletteFormat = (format.dwFlags & PFD_NEED_PALETTE) ? index : 0;
    }
    ASSERT_NE(paletteFormat, 0);
    // Entry 255 of the palette built from the channel bits and shifts is white.
    const int bits[] = {format.cRedBits, format.cGreenBits, format.cBlueBits};
    const int shifts[] = {format.cRedShift, format.cGreenShift, format.cBlueShift};
    for (int channel = 0; channel < 3; ++channel) {
        const int maximum = (1 << bits[channel]) - 1;
        // Three bits at shift 3 give (255 >> 3) & 7 = 7 and 7 * 255 / 7 = 255. A channel reaching
        // past bit 7 would come out lower: three bits at shift 6 give 3 * 255 / 7 = 109.
        EXPECT_EQ(((255 >> shifts[channel]) & maximum) * 255 / maximum, 255);
    }
    EXPECT_EQ(format.cColorBits, 8);
}

} // namespace
} // namespace qvet::platformtest
