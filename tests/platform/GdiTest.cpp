/*
 * Checks GDI behaviour: the memory layout and conversion of DIBs, the rules for selecting and
 * deleting objects, palettes, and the listing and setting of pixel formats. Tests build a header
 * or a format list, apply it to a memory, window or screen DC, and read the result back, where
 * possible by a second way, such as raw bitmap memory against GetPixel. Heights are positive, so
 * rows lie bottom-up and the top row of an image comes last in memory. The order of lines matters,
 * because selections, a window's format and installed format lists carry over from one check to
 * the next.
 */
#include <cstring>

#include "PlatformTestSupport.h"

namespace qvet::platformtest {
namespace {

class GdiTest : public PlatformTest {};

// Checks nothing itself, since some tests use it to build headers that must be refused, such as 8
// bits or a zero width. The image size stays zero, which BI_RGB allows.
BITMAPINFO dibInfo(int width, int height, int bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits);
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

TEST_F(GdiTest, DibSectionIsZeroFilledWithPaddedBottomUpRows)
{
    HDC dc = CreateCompatibleDC(nullptr);
    const BITMAPINFO info = dibInfo(5, 3, 24);
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    // Fatal, as is the next check, because the loop below reads through the pointer.
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(pixels, nullptr);
    // 5 pixels of 3 bytes pad to 16 bytes a row.
    const auto* bytes = static_cast<const std::uint8_t*>(pixels);
    // Covers all 48 bytes, the one padding byte at the end of each row included.
    for (int i = 0; i < 16 * 3; ++i) {
        ASSERT_EQ(bytes[i], 0);
    }
    BITMAP description{};
    EXPECT_EQ(GetObjectA(bitmap, sizeof description, &description), static_cast<int>(sizeof description));
    EXPECT_EQ(description.bmWidth, 5);
    EXPECT_EQ(description.bmHeight, 3);
    EXPECT_EQ(description.bmWidthBytes, 16);
    EXPECT_EQ(description.bmPlanes, 1);
    EXPECT_EQ(description.bmBitsPixel, 24);
    // The description points at the same memory that CreateDIBSection handed out, not at a copy.
    EXPECT_EQ(description.bmBits, pixels);
    DIBSECTION section{};
    // The size passed in selects the answer for a DIB section: the smaller BITMAP above, the full
    // DIBSECTION here. The 4 bytes below hold neither, so that call answers 0.
    EXPECT_EQ(GetObjectA(bitmap, sizeof section, &section), static_cast<int>(sizeof section));
    EXPECT_EQ(section.dsBmih.biHeight, 3);
    EXPECT_EQ(GetObjectA(bitmap, 4, &description), 0);

    // A null pixel pointer is allowed.
    EXPECT_NE(CreateDIBSection(dc, &info, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

TEST_F(GdiTest, UnsupportedDibSectionsAreRefused)
{
    struct Case {
        const char* what;
        BITMAPINFO info;
        HANDLE section;
    };
    // 16 bits is a depth that is accepted with BI_RGB, so the compression is the one reason left
    // to refuse this header.
    BITMAPINFO compressed = dibInfo(4, 4, 16);
    compressed.bmiHeader.biCompression = BI_BITFIELDS;
    BITMAPINFO twoPlanes = dibInfo(4, 4, 24);
    twoPlanes.bmiHeader.biPlanes = 2;
    // Each entry departs from a valid request in one respect, so a refusal can be put down to it.
    // The last one would need 300,000 bytes a row and 30,000,000,000 in all, far more than 32 bits
    // can count.
    const Case cases[] = {
        {"8 bits", dibInfo(4, 4, 8), nullptr},
        {"zero width", dibInfo(0, 4, 24), nullptr},
        {"zero height", dibInfo(4, 0, 24), nullptr},
        {"bit fields", compressed, nullptr},
        {"two planes", twoPlanes, nullptr},
        {"file mapping", dibInfo(4, 4, 24), reinterpret_cast<HANDLE>(0x1234)},
        {"too big", dibInfo(100000, 100000, 24), nullptr},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // A value other than null, so the check below proves that a refused call clears the
        // caller's pointer.
        void* pixels = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(nullptr, &testCase.info, DIB_RGB_COLORS, &pixels, testCase.section, 0), nullptr);
        EXPECT_EQ(pixels, nullptr);
    }
}

TEST_F(GdiTest, MemoryDcStartsWithTheStockBitmapAndSelectionRulesHold)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HDC other = CreateCompatibleDC(nullptr);
    const BITMAPINFO info = dibInfo(8, 8, 16);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    // The replaced object is the bitmap that a new memory DC starts with, one pixel of one bit. It
    // is kept because selecting it again is what frees the other bitmap.
    HGDIOBJ replaced = SelectObject(dc, bitmap);
    ASSERT_NE(replaced, nullptr);
    BITMAP description{};
    GetObjectA(replaced, sizeof description, &description);
    EXPECT_EQ(description.bmWidth, 1);
    EXPECT_EQ(description.bmHeight, 1);
    EXPECT_EQ(description.bmBitsPixel, 1);

    // A bitmap can be selected into one DC at a time, and while it is selected it cannot be
    // deleted either. Both calls fail and leave the selection as it was.
    EXPECT_EQ(SelectObject(other, bitmap), nullptr);
    EXPECT_FALSE(DeleteObject(bitmap));
    // Putting the stock bitmap back releases the DIB, so the other DC can now take it. That DC
    // gives back the same handle, which shows that both started with one shared stock bitmap.
    EXPECT_EQ(SelectObject(dc, replaced), bitmap);
    EXPECT_EQ(SelectObject(other, bitmap), replaced);
    // Deleting the DC lets go of its bitmap.
    EXPECT_TRUE(DeleteDC(other));
    EXPECT_TRUE(DeleteObject(bitmap));
    // The handle is dead after the first deletion: it can be neither deleted again nor selected.
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
    // Stock objects survive DeleteObject.
    EXPECT_TRUE(DeleteObject(replaced));
    EXPECT_EQ(GetObjectA(replaced, sizeof description, &description), static_cast<int>(sizeof description));
}

TEST_F(GdiTest, GetPixelCountsFromTheTopAndWidensSixteenBitChannels)
{
    HDC dc = CreateCompatibleDC(nullptr);
    for (int bits : {16, 24, 32}) {
        SCOPED_TRACE(bits);
        const BITMAPINFO info = dibInfo(4, 2, bits);
        void* pixels = nullptr;
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        HGDIOBJ previous = SelectObject(dc, bitmap);
        // The last row in memory is the top row of the image.
        EXPECT_EQ(SetPixel(dc, 1, 0, RGB(255, 128, 8)), bits == 16 ? RGB(255, 132, 8) : RGB(255, 128, 8));
        // Skips one row, the bottom one. Four pixels take 8, 12 or 16 bytes at 16, 24 or 32 bits,
        // and none of these needs padding.
        const auto* top = static_cast<const std::uint8_t*>(pixels) + (bits == 16 ? 8 : bits == 24 ? 12 : 16);
        if (bits == 16) {
            // Pixel 1 is the second 16-bit word, low byte first. Each channel keeps its upper 5
            // bits: 255 gives 31, 128 gives 16 and 8 gives 1. Widening turns 16 into 128 + 4 =
            // 132, which is why GetPixel does not answer 128.
            EXPECT_EQ(top[2] | (top[3] << 8), (31 << 10) | (16 << 5) | 1);
        } else {
            // Steps over pixel 0, so top[offset] is the first byte of pixel 1. The channels lie in
            // the order blue, green, red.
            const int offset = bits / 8;
            EXPECT_EQ(top[offset], 8);
            EXPECT_EQ(top[offset + 1], 128);
            EXPECT_EQ(top[offset + 2], 255);
        }
        EXPECT_EQ(GetPixel(dc, 1, 0), bits == 16 ? RGB(255, 132, 8) : RGB(255, 128, 8));
        EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 0));
        // The bitmap is 4 wide, so x = 4 is the first column outside. Out of range gives
        // CLR_INVALID, which differs from the black of an untouched pixel.
        EXPECT_EQ(GetPixel(dc, 4, 0), CLR_INVALID);
        EXPECT_EQ(GetPixel(dc, 0, -1), CLR_INVALID);
        // Selects the stock bitmap again, so the next depth starts with the DC in the same state.
        SelectObject(dc, previous);
    }
}

TEST_F(GdiTest, DibBitsTravelBetweenFormatsAndHeadersAreCompleted)
{
    HDC dc = CreateCompatibleDC(nullptr);
    const BITMAPINFO source = dibInfo(32, 2, 24);
    // Rows of 96 bytes have no padding, so the loop can step through both rows in threes without a
    // gap.
    std::vector<std::uint8_t> pixels(32 * 3 * 2);
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = 0xF8;      // blue
        pixels[i + 1] = 0x08;  // green
        pixels[i + 2] = 0x80;  // red
    }
    const BITMAPINFO sixteenBits = dibInfo(32, 2, 16);
    HBITMAP sixteen = CreateDIBSection(dc, &sixteenBits, DIB_RGB_COLORS, nullptr, nullptr, 0);
    // The answer is the number of lines copied. The conversion from 24 to 16 bits takes place here
    // and loses the low 3 bits of each channel.
    EXPECT_EQ(SetDIBits(dc, sixteen, 0, 2, pixels.data(), &source, DIB_RGB_COLORS), 2);
    EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);

    // A bit count of zero together with null pixels asks for the bitmap's own format. The image
    // size comes to 32 * 2 bytes a row times 2 rows, 128.
    BITMAPINFO asked{};
    asked.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    EXPECT_NE(GetDIBits(dc, sixteen, 0, 2, nullptr, &asked, DIB_RGB_COLORS), 0);
    EXPECT_EQ(asked.bmiHeader.biWidth, 32);
    EXPECT_EQ(asked.bmiHeader.biHeight, 2);
    EXPECT_EQ(asked.bmiHeader.biBitCount, 16);
    EXPECT_EQ(asked.bmiHeader.biSizeImage, 128u);

    // Here the bit count is given, so the size is worked out for 24 bits instead: 96 * 2 = 192.
    // The same header then serves for the real copy.
    BITMAPINFO wide = dibInfo(32, 2, 24);
    EXPECT_NE(GetDIBits(dc, sixteen, 0, 2, nullptr, &wide, DIB_RGB_COLORS), 0);
    EXPECT_EQ(wide.bmiHeader.biSizeImage, 192u);
    std::vector<std::uint8_t> back(192);
    EXPECT_EQ(GetDIBits(dc, sixteen, 0, 2, back.data(), &wide, DIB_RGB_COLORS), 2);
    // Through 5 bits a channel, widened again as (v << 3) | (v >> 2).
    EXPECT_EQ(back[0], 0xFF);
    // Green 0x08 becomes 1 and returns as 8 unchanged, while red 0x80 becomes 16 and returns as
    // 128 | 4 = 0x84.
    EXPECT_EQ(back[1], 0x08);
    EXPECT_EQ(back[2], 0x84);

    // Lines beyond the bitmap are not copied.
    EXPECT_EQ(GetDIBits(dc, sixteen, 1, 5, back.data(), &wide, DIB_RGB_COLORS), 1);
    // Null pixels are a question to GetDIBits but an error to SetDIBits, which has nothing to copy
    // from.
    EXPECT_EQ(SetDIBits(dc, sixteen, 0, 2, nullptr, &source, DIB_RGB_COLORS), 0);
    BITMAPINFO eightBits = dibInfo(32, 2, 8);
    EXPECT_EQ(GetDIBits(dc, sixteen, 0, 2, back.data(), &eightBits, DIB_RGB_COLORS), 0);
}

TEST_F(GdiTest, PalettesAreKeptAndHandedBack)
{
    // LOGPALETTE already holds one entry, so 255 more make room for 256.
    std::vector<char> storage(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 256;
    for (int i = 0; i < 256; ++i) {
        // Red rises while blue falls, so the last entry, red 255 and blue 0, shows a wrong index
        // or swapped channels at once.
        logical->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(i), 0, static_cast<BYTE>(255 - i), 0};
    }
    HPALETTE palette = CreatePalette(logical);
    ASSERT_NE(palette, nullptr);
    PALETTEENTRY entry{};
    EXPECT_EQ(GetPaletteEntries(palette, 255, 1, &entry), 1u);
    EXPECT_EQ(entry.peRed, 255);
    EXPECT_EQ(entry.peBlue, 0);
    // Asking for no entries into a null buffer gives the number of entries in the palette.
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 256u);

    HPALETTE stock = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(GetStockObject(DEFAULT_PALETTE), stock);
    // For a palette GetObjectA writes just a 16-bit entry count, hence the answer of 2 bytes. The
    // default palette has 20 entries.
    WORD count = 0;
    EXPECT_EQ(GetObjectA(stock, sizeof count, &count), 2);
    EXPECT_EQ(count, 20);

    HDC screen = GetDC(nullptr);
    // SelectPalette gives back the palette it replaces, so this also shows that a screen DC starts
    // with the stock one. The stock palette is selected again before the DC is released.
    EXPECT_EQ(SelectPalette(screen, palette, FALSE), stock);
    EXPECT_EQ(RealizePalette(screen), 256u);
    EXPECT_EQ(SelectPalette(screen, stock, TRUE), palette);
    EXPECT_TRUE(UnrealizeObject(palette));
    // No DC, no harm.
    EXPECT_EQ(SelectPalette(nullptr, palette, FALSE), nullptr);
    EXPECT_EQ(RealizePalette(nullptr), static_cast<UINT>(GDI_ERROR));
    ReleaseDC(nullptr, screen);
}

TEST_F(GdiTest, DefaultFormatsOfferWindowAndBitmapTargets)
{
    HDC memory = CreateCompatibleDC(nullptr);
    PIXELFORMATDESCRIPTOR format{};
    // With a null descriptor the call only tells how many formats there are. Indexes start at 1
    // and the count is the last valid one.
    const int count = DescribePixelFormat(memory, 1, sizeof format, nullptr);
    ASSERT_GE(count, 10);
    int accelerated = 0;
    int generic = 0;
    int bitmapDepths = 0;
    bool palette = false;
    for (int index = 1; index <= count; ++index) {
        ASSERT_EQ(DescribePixelFormat(memory, index, sizeof format, &format), count);
        EXPECT_EQ(format.nSize, sizeof format);
        EXPECT_EQ(format.nVersion, 1);
        const DWORD flags = format.dwFlags;
        // The order of the branches matters: bitmap formats are taken out first and the palette
        // format next, so the generic count covers only what is left.
        if (flags & PFD_DRAW_TO_BITMAP) {
            EXPECT_FALSE(flags & PFD_DRAW_TO_WINDOW);
            EXPECT_FALSE(flags & PFD_DOUBLEBUFFER);
            bitmapDepths |= format.cColorBits;
        } else if (flags & PFD_NEED_PALETTE) {
            // An 8-bit colour whose blue takes 2 bits from bit 6 upward, the top of the byte.
            palette = format.cColorBits == 8 && format.cBlueBits == 2 && format.cBlueShift == 6;
        } else if (flags & PFD_GENERIC_FORMAT) {
            ++generic;
        } else {
            ++accelerated;
        }
    }
    EXPECT_EQ(accelerated, 3);
    EXPECT_EQ(generic, 3);
    EXPECT_EQ(bitmapDepths, 16 | 24 | 32);
    EXPECT_TRUE(palette);
    EXPECT_EQ(DescribePixelFormat(memory, count + 1, sizeof format, &format), 0);
    EXPECT_EQ(DescribePixelFormat(memory, 0, sizeof format, &format), 0);
    // At most nBytes are written.
    PIXELFORMATDESCRIPTOR partial{};
    // Four bytes hold just the two 16-bit fields nSize and nVersion, so the flags after them must
    // keep their zero.
    DescribePixelFormat(memory, 1, 4, &partial);
    EXPECT_EQ(partial.nSize, sizeof partial);
    EXPECT_EQ(partial.dwFlags, 0u);
}

TEST_F(GdiTest, PixelFormatIsSetOnceAndMustFitTheTarget)
{
    HWND window = createPopup(8, 8, CS_OWNDC);
    HDC windowDc = GetDC(window);
    HDC memory = CreateCompatibleDC(nullptr);
    const int windowFormat = 1;
    // This index rests on the order of the default list, so the assertion below stops the test if
    // it is no longer a bitmap format.
    const int bitmapFormat = 7;
    PIXELFORMATDESCRIPTOR format{};
    DescribePixelFormat(memory, bitmapFormat, sizeof format, &format);
    ASSERT_TRUE(format.dwFlags & PFD_DRAW_TO_BITMAP);

    EXPECT_FALSE(SetPixelFormat(windowDc, bitmapFormat, nullptr));
    EXPECT_FALSE(SetPixelFormat(memory, windowFormat, nullptr));
    // Both refusals above leave nothing set, so the window can still take its one format.
    EXPECT_EQ(GetPixelFormat(windowDc), 0);
    EXPECT_TRUE(SetPixelFormat(windowDc, windowFormat, nullptr));
    // Setting the same format again is accepted; the next line shows that a different one is
    // refused, even though it comes from the same list.
    EXPECT_TRUE(SetPixelFormat(windowDc, windowFormat, nullptr));
    EXPECT_FALSE(SetPixelFormat(windowDc, 2, nullptr));
    EXPECT_EQ(GetPixelFormat(windowDc), windowFormat);
    // The format belongs to the window, whichever of its DCs asks.
    HDC common = GetDC(window);
    EXPECT_EQ(GetPixelFormat(common), windowFormat);
    EXPECT_TRUE(SetPixelFormat(memory, bitmapFormat, nullptr));
    EXPECT_FALSE(SetPixelFormat(GetDC(nullptr), windowFormat, nullptr));
}

TEST_F(GdiTest, InstalledFormatListsReplaceTheDefaults)
{
    PIXELFORMATDESCRIPTOR only{};
    only.nSize = sizeof only;
    only.nVersion = 1;
    only.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_STEREO;
    only.cColorBits = 24;
    // Replaces the list for window DCs alone, so the memory DC below still offers more than one
    // format.
    qvetTestSetPixelFormats(QVET_TEST_WINDOW_DCS, &only, 1);
    HWND window = createPopup(8, 8);
    HDC windowDc = GetDC(window);
    HDC memory = CreateCompatibleDC(nullptr);
    PIXELFORMATDESCRIPTOR format{};
    EXPECT_EQ(DescribePixelFormat(windowDc, 1, sizeof format, &format), 1);
    EXPECT_EQ(format.dwFlags, only.dwFlags);
    EXPECT_GT(DescribePixelFormat(memory, 1, sizeof format, nullptr), 1);

    // A list can also be set for a single DC, and an empty one leaves it with no formats at all.
    qvetTestSetPixelFormatsForDC(memory, nullptr, 0);
    EXPECT_EQ(DescribePixelFormat(memory, 1, sizeof format, nullptr), 0);
    qvetTestResetPixelFormats();
    // The reset takes back both the window list and the list of the single DC. Called with null
    // and 0, the default list answers its length.
    EXPECT_EQ(DescribePixelFormat(windowDc, 1, sizeof format, nullptr), qvetTestDefaultPixelFormats(nullptr, 0));
    EXPECT_EQ(DescribePixelFormat(memory, 1, sizeof format, nullptr), qvetTestDefaultPixelFormats(nullptr, 0));
}

} // namespace
} // namespace qvet::platformtest
