// The bitmap view's clipboard copy and the packed-DIB converter under it.
#include "standard/views/CRyDibConverter.h"
#include "tests/standard/views/BitmapViewFixture.h"
#include "tests/standard/views/ImageReaders.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <unistd.h>

namespace {

// Drives the bitmap view's clipboard copy and the packed-DIB functions under it against a recorded
// set of Win32 calls, then inspects what was left on the clipboard and in the call log. The view
// tests run a copy, read the CF_TEXT and CF_DIB blocks back, and check that locks, screen DC,
// palette and clipboard were given back. Failures are injected by call name and position, so the
// order of Win32 calls inside the copy is part of what the tests pin down. The converter tests
// need no view and call the functions directly. The call log has to be cleared right before the
// code under test, since the balance checks count whatever it holds.
const char kNote[] = "<qvet-1.xx clipboard bitmap>\r\nYour current target device doesnt support bitmap.";
const char kFailureNote[] = "<qvet-1.xx: bitmap copyfailed>\r\n";

// Asks twice: with no buffer the call answers the size, and the second call fills a vector of that
// size. A format that is not on the clipboard comes back as an empty vector, which callers use as
// their test for absence.
std::vector<std::uint8_t> clipboardBlock(UINT format)
{
    std::vector<std::uint8_t> bytes(qvetTestClipboardData(format, nullptr, 0));
    qvetTestClipboardData(format, bytes.data(), bytes.size());
    return bytes;
}

// The text up to its terminator; "(none)" when the clipboard holds none.
std::string clipboardText()
{
    const std::vector<std::uint8_t> bytes = clipboardBlock(CF_TEXT);
    if (bytes.empty()) {
        return "(none)";
    }
    // Without a terminator the search ends at the end of the block, and the whole block becomes
    // the text.
    const auto end = std::find(bytes.begin(), bytes.end(), 0);
    return std::string(bytes.begin(), end);
}

// Reads a little-endian number, lowest byte first: the bytes 18 00 (hex) give 24. The size may be
// at most 4, as a larger one would shift past the 32-bit value. An offset outside the block makes
// at() throw, which fails the test.
std::uint32_t field(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t size)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value |= std::uint32_t(bytes.at(offset + i)) << (8 * i);
    }
    return value;
}

// Successful calls of a function in the call log (those not answering NULL
// or 0).
long successfulCalls(const char* function)
{
    long count = 0;
    for (const std::string& line : qvetTestCallLog(function)) {
        // A log line ends in " = " and the result. Searching from the right finds that last
        // separator, and 3 is its length.
        const std::string result = line.substr(line.rfind(" = ") + 3);
        count += (result != "NULL" && result != "0") ? 1 : 0;
    }
    return count;
}

class BitmapClipboardTest : public BitmapViewTest {
protected:
    void expectClipboardClosedAsOftenAsOpened()
    {
        EXPECT_FALSE(qvetTestClipboardIsOpen());
        EXPECT_EQ(qvetTestClipboardOpenCount(), qvetTestClipboardCloseCount());
    }

    // What the converter must leave behind on every path: every block it
    // locked unlocked, the screen DC released, its palette put back.
    void expectConverterCleanedUp()
    {
        // Successful locks are compared with all unlocks, because a lock that answered NULL must
        // not be followed by an unlock. The same goes for GetDC and ReleaseDC, so the checks also
        // hold for injected failures.
        EXPECT_EQ(successfulCalls("GlobalLock"), qvetTestCallCount("GlobalUnlock"));
        EXPECT_EQ(successfulCalls("GetDC"), qvetTestCallCount("ReleaseDC"));
        // Every DC obtained costs two selections, one to put the palette in and one to put the old
        // one back, and each is matched by a realization. If GetDC fails, all of these counts must
        // be 0.
        EXPECT_EQ(2 * successfulCalls("GetDC"), qvetTestCallCount("SelectPalette"));
        EXPECT_EQ(qvetTestCallCount("SelectPalette"), qvetTestCallCount("RealizePalette"));
    }
};

TEST_F(BitmapClipboardTest, TheImageGoesOnTheClipboardAsAPackedDibWithANoteBesideIt)
{
    for (int bits : {24, 16}) {
        SCOPED_TRACE(bits);
        ASSERT_EQ(0, bitmap->setBitsPerPixel(bits));
        ASSERT_EQ(0, bitmap->setSize(64, 32));
        drawPicture();
        // Drawing makes calls of its own, so the log is emptied to leave just those of the copy.
        qvetTestClearCallLog();
        ASSERT_EQ(0, bitmap->copyToClipboard());
        expectClipboardClosedAsOftenAsOpened();
        expectConverterCleanedUp();
        EXPECT_EQ(kNote, clipboardText());

        // That is 6144 bytes at 24 bits and 4096 at 16. Rows take 192 or 128 bytes, both multiples
        // of 4, so no filler enters the sum.
        const std::uint32_t imageSize = 64 * 32 * bits / 8;
        const std::vector<std::uint8_t> dib = clipboardBlock(CF_DIB);
        ASSERT_EQ(40 + imageSize, dib.size());
        // The three arrays run in parallel: value, offset and width of each BITMAPINFOHEADER
        // field. Planes and bit count are the two 2-byte fields, at 12 and 14. The image size must
        // be filled in here, although BI_RGB would allow 0.
        const std::uint32_t header[] = {40, 64, 32, 1, std::uint32_t(bits), BI_RGB, imageSize, 0, 0, 0, 0};
        const std::size_t offsets[] = {0, 4, 8, 12, 14, 16, 20, 24, 28, 32, 36};
        const std::size_t sizes[] = {4, 4, 4, 2, 2, 4, 4, 4, 4, 4, 4};
        for (std::size_t i = 0; i < 11; ++i) {
            EXPECT_EQ(header[i], field(dib, offsets[i], sizes[i])) << "header field at " << offsets[i];
        }
        void* pixels = nullptr;
        BITMAPINFO* info = nullptr;
        ASSERT_EQ(0, bitmap->getBits(&pixels, &info));
        // The pixels follow the 40-byte header directly, as neither depth has a colour table, and
        // must equal the view's own rows byte for byte.
        EXPECT_EQ(0, std::memcmp(dib.data() + 40, pixels, imageSize));

        // The block behind a 14-byte file header is a BMP file Pillow reads.
        char pattern[] = "/tmp/qvet-clipboard-XXXXXX";
        const int descriptor = mkstemp(pattern);
        ASSERT_NE(-1, descriptor);
        // mkstemp both names and opens the file. Just the name is needed, since fopen opens it
        // again below.
        close(descriptor);
        std::vector<std::uint8_t> file = {'B', 'M'};
        const std::uint32_t length = 14 + std::uint32_t(dib.size());
        // After the two type bytes come the file length, the two reserved words as one zero, and
        // the pixel offset 54, which is 14 + 40. For 24 bits the length is 14 + 40 + 6144 = 6198.
        for (std::uint32_t value : {length, 0u, 54u}) {
            for (int i = 0; i < 4; ++i) {
                file.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
            }
        }
        file.insert(file.end(), dib.begin(), dib.end());
        FILE* out = std::fopen(pattern, "wb");
        ASSERT_NE(nullptr, out);
        std::fwrite(file.data(), 1, file.size(), out);
        std::fclose(out);
        const std::vector<std::pair<int, int>> probes = {{0, 0}, {8, 20}, {23, 27}, {24, 27}, {63, 31}};
        const ProgramRun pillow = readWithPillow(pattern, probes);
        // Removed before the exit code is asserted, so a failed read leaves no file behind.
        std::remove(pattern);
        ASSERT_EQ(0, pillow.exitCode) << pillow.output;
        std::istringstream lines(pillow.output);
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ("64 32 RGB", line);
        const TestPicture shape = picture();
        for (const auto& probe : probes) {
            SCOPED_TRACE(std::to_string(probe.first) + ", " + std::to_string(probe.second));
            const Rgb colour = shape.at(probe.first, probe.second);
            int red = -1;
            int green = -1;
            int blue = -1;
            ASSERT_TRUE(std::getline(lines, line));
            std::istringstream(line) >> red >> green >> blue;
            if (bits == 16) {
                // Pillow widens 5 bits its own way; it must round back.
                red = fiveBits(static_cast<std::uint8_t>(red));
                green = fiveBits(static_cast<std::uint8_t>(green));
                blue = fiveBits(static_cast<std::uint8_t>(blue));
                EXPECT_EQ((std::vector<int>{fiveBits(colour[0]), fiveBits(colour[1]), fiveBits(colour[2])}),
                          (std::vector<int>{red, green, blue}));
            } else {
                EXPECT_EQ((std::vector<int>{colour[0], colour[1], colour[2]}), (std::vector<int>{red, green, blue}));
            }
        }
        // The output must end here: one line for the size and mode, then one for each probe.
        EXPECT_FALSE(std::getline(lines, line)) << pillow.output;
    }
}

TEST_F(BitmapClipboardTest, EveryFailureAnswersOneAndClosesTheClipboard)
{
    struct Case {
        const char* name;
        const char* failing; // the call that fails, with how many work first
        long skip;
        const char* text;    // CF_TEXT left behind
        bool dib;            // CF_DIB left behind
        std::int32_t result;
    };
    // The rows follow the copy in order. The first three fail before any conversion and leave
    // nothing, the next nine fail around the conversion and leave the failure note, and the last
    // three lose just the note and still answer 0. Skip counts pick the call: GlobalLock 0 and 1
    // are the DIB block before and after it grows, 2 is the note. The number after # is the
    // clipboard format, 8 for CF_DIB and 1 for CF_TEXT.
    const Case cases[] = {
        {"clipboard held elsewhere", nullptr, 0, "(none)", false, 1},
        {"no temporary section", "CreateDIBSection", 0, "(none)", false, 1},
        {"pixels not copied", "SetDIBits", 0, "(none)", false, 1},
        {"bitmap unreadable", "GetObjectA", 0, kFailureNote, false, 1},
        {"no screen DC", "GetDC", 0, kFailureNote, false, 1},
        {"no block", "GlobalAlloc", 0, kFailureNote, false, 1},
        {"block not locked", "GlobalLock", 0, kFailureNote, false, 1},
        {"header not completed", "GetDIBits", 0, kFailureNote, false, 1},
        {"block not grown", "GlobalReAlloc", 0, kFailureNote, false, 1},
        {"grown block not locked", "GlobalLock", 1, kFailureNote, false, 1},
        {"pixels not read", "GetDIBits", 1, kFailureNote, false, 1},
        {"packed DIB refused", "SetClipboardData#8", 0, kFailureNote, false, 1},
        // The note is beside the picture, not part of it.
        {"note refused", "SetClipboardData#1", 0, "(none)", true, 0},
        {"note not locked", "GlobalLock", 2, "(none)", true, 0},
        {"no block for the note", "GlobalAlloc", 1, "(none)", true, 0},
    };
    ASSERT_EQ(0, bitmap->setSize(64, 32));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty clipboard, so text or a DIB found afterwards cannot come
        // from the row before.
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
        qvetTestClearCallLog();
        if (c.failing == nullptr) {
            qvetTestHoldClipboard(TRUE);
        } else {
            // One call fails and later ones work again. That is why a failed GlobalLock on the DIB
            // block can still be followed by a failure note, which needs a lock of its own.
            qvetTestFailCall(c.failing, c.skip, 1);
        }
        host.clearErrors();
        EXPECT_EQ(c.result, bitmap->copyToClipboard());
        // A failed copy reports exactly one error, and a copy that lost just its note reports
        // none.
        EXPECT_EQ(c.result == 0 ? 0u : 1u, errorCount());
        // Hold and failure are lifted here, or they would reach the next case, whose OpenClipboard
        // has to succeed.
        qvetTestHoldClipboard(FALSE);
        qvetTestClearFailures();
        expectClipboardClosedAsOftenAsOpened();
        expectConverterCleanedUp();
        EXPECT_EQ(std::string(c.text), clipboardText());
        EXPECT_EQ(c.dib, !clipboardBlock(CF_DIB).empty());
        // Whatever the clipboard did not take went back: each block handed
        // to SetClipboardData and refused was freed.
        for (const std::string& line : qvetTestCallLog("SetClipboardData")) {
            // A block the clipboard accepted belongs to the system and must not be freed by the
            // caller, so just the refused ones are followed up.
            if (line.substr(line.rfind(" = ") + 3) != "NULL") {
                continue;
            }
            // Cuts out the second argument: in "SetClipboardData(8, 0x55d0) = NULL" the comma is
            // at 18 and the bracket at 26, so 26 - 18 - 2 = 6 characters from 20 give "0x55d0".
            const std::string handle = line.substr(line.find(", ") + 2, line.find(')') - line.find(", ") - 2);
            bool freed = false;
            for (const std::string& free : qvetTestCallLog("GlobalFree")) {
                // The brackets make the match exact, so that 0x55d is not found in a call freeing
                // 0x55d0.
                freed = freed || free.find("(" + handle + ")") != std::string::npos;
            }
            EXPECT_TRUE(freed) << line;
        }
    }
}

TEST_F(BitmapClipboardTest, WithoutABitmapNothingIsCopied)
{
    host.clearErrors();
    EXPECT_EQ(1, bitmap->copyToClipboard());
    EXPECT_EQ(1u, errorCount());
    expectClipboardClosedAsOftenAsOpened();
    // The clipboard is opened even without a bitmap, and the copy ends without leaving a failure
    // note.
    EXPECT_EQ(1, qvetTestClipboardOpenCount());
    EXPECT_EQ("(none)", clipboardText());
}

TEST(DibColorTableSizeTest, CoreHeadersHaveThreeByteEntriesAndInfoHeadersFour)
{
    struct Case {
        std::uint32_t size;
        int bits;
        std::uint32_t used;
        std::uint32_t expected;
    };
    // With no used count the table has 2 to the power of the bit count entries: 8 bits give 256,
    // so 1024 bytes at four each or 768 at three. A used count replaces that, even at 24 bits,
    // where 3 gives 12. Just its low 16 bits count: 0x10010 is taken as 16 entries, 64 bytes.
    const Case cases[] = {
        {40, 1, 0, 8},      {40, 4, 0, 64},    {40, 8, 0, 1024},  {40, 16, 0, 0},  {40, 24, 0, 0},
        {40, 8, 16, 64},    {40, 24, 3, 12},   {40, 8, 0x10010, 64},
        {12, 1, 0, 6},      {12, 4, 0, 48},    {12, 8, 0, 768},   {12, 24, 0, 0},
        // Longer info headers are info headers; anything shorter is none.
        {108, 8, 0, 1024},  {124, 4, 2, 8},    {16, 8, 0, 0},     {0, 8, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " " + std::to_string(c.bits) + " " + std::to_string(c.used));
        std::uint8_t header[124] = {};
        std::memcpy(header, &c.size, 4);
        // A core header has 2-byte width and height, so its bit count sits at 10 instead of 14,
        // and it has no used count.
        if (c.size == 12) {
            const std::uint16_t bits = static_cast<std::uint16_t>(c.bits);
            std::memcpy(header + 10, &bits, 2);
        } else {
            const std::uint16_t bits = static_cast<std::uint16_t>(c.bits);
            std::memcpy(header + 14, &bits, 2);
            std::memcpy(header + 32, &c.used, 4);
        }
        EXPECT_EQ(c.expected, dibColorTableSize(header));
    }
    EXPECT_EQ(0u, dibColorTableSize(nullptr));
}

// Resets the recorded Win32 state before and after each test, so logs and injected failures do not
// pass from one to another.
class DibConverterTest : public ::testing::Test {
protected:
    void SetUp() override { qvetTestReset(); }
    void TearDown() override { qvetTestReset(); }
};

TEST_F(DibConverterTest, ADeepBitmapIsPackedAtTwentyFourBitsThroughTheDefaultPalette)
{
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = 3;
    info.bmiHeader.biHeight = 2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(nullptr, bitmap);
    // Blue, green, red, unused per pixel, bottom row first.
    const std::uint8_t pixels[2][3][4] = {{{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}},
                                          {{10, 11, 12, 0}, {13, 14, 15, 0}, {16, 17, 18, 0}}};
    // The height is positive, so the first row in memory is the bottom one, and the packed block
    // must keep that order.
    std::memcpy(bits, pixels, sizeof pixels);
    qvetTestClearCallLog();

    // A null palette asks for the stock default palette, which the selections logged below
    // confirm.
    HGLOBAL packed = bitmapToPackedDib(bitmap, nullptr);
    ASSERT_NE(nullptr, packed);
    // Rows of 3 pixels take 9 bytes and one filler up to 12.
    ASSERT_EQ(SIZE_T(40 + 2 * 12), GlobalSize(packed));
    auto* block = static_cast<const std::uint8_t*>(GlobalLock(packed));
    ASSERT_NE(nullptr, block);
    BITMAPINFOHEADER header;
    std::memcpy(&header, block, sizeof header);
    EXPECT_EQ(24, header.biBitCount);
    EXPECT_EQ(3, header.biWidth);
    EXPECT_EQ(2, header.biHeight);
    EXPECT_EQ(24u, header.biSizeImage);
    const std::uint8_t rows[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(rows, block + 40, sizeof rows));
    GlobalUnlock(packed);

    // The stock palette went into the screen DC and the one before it came
    // back.
    const std::vector<std::string> selections = qvetTestCallLog("SelectPalette");
    ASSERT_EQ(2u, selections.size());
    char stock[32];
    // Printed with %p to match the way handles appear in the call log.
    std::snprintf(stock, sizeof stock, "%p", static_cast<void*>(GetStockObject(DEFAULT_PALETTE)));
    // The last argument of SelectPalette is the force-background flag: 0 when the stock palette
    // goes in, 1 when the earlier one returns.
    EXPECT_NE(std::string::npos, selections[0].find(std::string(", ") + stock + ", 0)")) << selections[0];
    EXPECT_NE(std::string::npos, selections[1].find(", 1)")) << selections[1];
    EXPECT_EQ(1, qvetTestCallCount("ReleaseDC"));

    freePackedDib(packed);
    // A size of 0 shows that the handle no longer refers to a block. The caller owns what the
    // converter returns and gives it back through freePackedDib, which also accepts null.
    EXPECT_EQ(SIZE_T(0), GlobalSize(packed));
    freePackedDib(nullptr);
    EXPECT_EQ(nullptr, bitmapToPackedDib(nullptr, nullptr));
    DeleteObject(bitmap);
    DeleteDC(dc);
}

} // namespace
