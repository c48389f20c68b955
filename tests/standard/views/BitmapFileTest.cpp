// BMP files written by the bitmap view, read back by a reader written from
// the file format and by Pillow and ImageMagick, which must take them
// without complaint.
#include "tests/standard/views/BitmapViewFixture.h"
#include "tests/standard/views/ImageReaders.h"

#include <cstdio>
#include <sstream>
#include <unistd.h>

namespace {

// Writes bitmaps to BMP files in a temporary folder and checks them byte by byte and through two
// outside image readers, then makes each step of writing fail in turn. The fixture makes a fresh
// folder for every test and hands out paths through a method that remembers them, so that the
// files can be deleted before the folder. Expected colours come from the same picture description
// the drawing is checked against, reduced to 5 bits a channel for 16-bit files. Reader output is
// turned into plain numbers first, so both readers can be compared in one way.
class BitmapFileTest : public BitmapViewTest {
protected:
    void SetUp() override
    {
        BitmapViewTest::SetUp();
        char pattern[] = "/tmp/qvet-bitmap-files-XXXXXX";
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and holds the real folder name afterwards.
        ASSERT_NE(nullptr, mkdtemp(pattern));
        folder = pattern;
    }

    void TearDown() override
    {
        // rmdir takes only an empty folder, so the files go first. Names whose file was never made
        // are in the list too, and remove simply fails on them.
        for (const std::string& file : files) {
            std::remove(file.c_str());
        }
        rmdir(folder.c_str());
        BitmapViewTest::TearDown();
    }

    std::string path(const std::string& name)
    {
        // The name is recorded before the file exists, so a test that stops halfway is still
        // cleaned up.
        files.push_back(folder + "/" + name);
        return files.back();
    }

    // The channel values a reader shows for an expected colour: exact at 24
    // bits, the 5-bit value of each channel at 16.
    static std::vector<int> channels(const Rgb& colour, int bits)
    {
        if (bits == 24) {
            return {colour[0], colour[1], colour[2]};
        }
        return {fiveBits(colour[0]), fiveBits(colour[1]), fiveBits(colour[2])};
    }

    std::string folder;
    std::vector<std::string> files;
};

// Probe points, y from the top: corners, and the quad's corners with their
// outside neighbours.
const std::vector<std::pair<int, int>> kProbes = {{0, 0}, {63, 31}, {63, 0}, {0, 31}, {8, 20},
                                                  {7, 20}, {23, 27}, {24, 27}, {23, 28}, {8, 19}};

// Collects each run of decimal digits and treats everything else as a separator, so
// "srgb(255,0,10)" gives 255, 0, 10. Signs and decimal points are lost: "1.5" would give 1 and 5,
// which the callers notice by expecting exactly three numbers.
std::vector<int> parseNumbers(const std::string& text)
{
    std::vector<int> numbers;
    std::string digits;
    // The added space ends a number that stands last in the text, which would otherwise not be
    // stored.
    for (char c : text + " ") {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (!digits.empty()) {
            numbers.push_back(std::stoi(digits));
            digits.clear();
        }
    }
    return numbers;
}

TEST_F(BitmapFileTest, FilesAtBothDepthsHoldTheHeadersAndThePixelsAsDrawn)
{
    for (int bits : {24, 16}) {
        SCOPED_TRACE(bits);
        ASSERT_EQ(0, bitmap->setBitsPerPixel(bits));
        ASSERT_EQ(0, bitmap->setSize(64, 32));
        drawPicture();
        const std::string file = path("picture" + std::to_string(bits) + ".bmp");
        ASSERT_EQ(0, bitmap->writeFile(file.c_str()));

        const BmpFile bmp = readBmpFile(file);
        // 54 bytes of headers plus the pixels: 6198 at 24 bits, 4150 at 16. Rows of 64 pixels need
        // no filler at either depth.
        const std::uint32_t length = 54 + 64 * 32 * bits / 8;
        ASSERT_EQ(length, bmp.bytes.size());
        struct Field {
            std::size_t offset;
            std::size_t size;
            std::uint32_t value;
            const char* name;
        };
        // Offsets count from the start of the file, so the information header begins at 14. The
        // image size is 0 here, which BI_RGB allows, unlike the clipboard's DIB, which carries the
        // real size. The type 0x4D42 is 'B' then 'M' when read lowest byte first.
        const Field fields[] = {
            {0, 2, 0x4D42, "type"},      {2, 4, length, "file size"},   {6, 2, 0, "reserved"},
            {8, 2, 0, "reserved"},       {10, 4, 54, "pixel offset"},   {14, 4, 40, "header size"},
            {18, 4, 64, "width"},        {22, 4, 32, "height"},         {26, 2, 1, "planes"},
            {28, 2, std::uint32_t(bits), "bits"}, {30, 4, 0, "compression"}, {34, 4, 0, "image size"},
            {38, 4, 0, "x resolution"},  {42, 4, 0, "y resolution"},    {46, 4, 0, "colours used"},
            {50, 4, 0, "important colours"},
        };
        for (const Field& field : fields) {
            EXPECT_EQ(field.value, bmp.field(field.offset, field.size)) << field.name;
        }
        EXPECT_EQ('B', bmp.bytes[0]);
        EXPECT_EQ('M', bmp.bytes[1]);
        const TestPicture expected = picture();
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 64; ++x) {
                // Asserted, not just expected, so a wrong picture stops at its first bad pixel
                // instead of reporting up to 2048.
                ASSERT_EQ(channels(expected.at(x, y), bits), bmp.pixel(x, y)) << "pixel " << x << ", " << y;
            }
        }

        const ProgramRun pillow = readWithPillow(file, kProbes);
        ASSERT_EQ(0, pillow.exitCode) << pillow.output;
        std::istringstream pillowLines(pillow.output);
        std::string line;
        std::getline(pillowLines, line);
        EXPECT_EQ("64 32 RGB", line);
        const ProgramRun magick = readWithIdentify(file, kProbes);
        ASSERT_EQ(0, magick.exitCode) << magick.output;
        std::istringstream magickLines(magick.output);
        std::getline(magickLines, line);
        EXPECT_EQ("64 32", line);
        for (const auto& probe : kProbes) {
            SCOPED_TRACE(std::to_string(probe.first) + ", " + std::to_string(probe.second));
            const std::vector<int> want = channels(expected.at(probe.first, probe.second), bits);
            std::string pillowPixel;
            std::string magickPixel;
            ASSERT_TRUE(std::getline(pillowLines, pillowPixel)) << pillow.output;
            ASSERT_TRUE(std::getline(magickLines, magickPixel)) << magick.output;
            // Position 0 means the text starts with "srgb(", so a colour given in another notation
            // does not pass as numbers.
            EXPECT_EQ(0u, magickPixel.find("srgb(")) << magickPixel;
            std::vector<int> fromPillow = parseNumbers(pillowPixel);
            std::vector<int> fromMagick = parseNumbers(magickPixel);
            ASSERT_EQ(3u, fromPillow.size()) << pillowPixel;
            ASSERT_EQ(3u, fromMagick.size()) << magickPixel;
            if (bits == 16) {
                // Each reader widens 5 bits its own way; both must round
                // back to the stored value.
                for (int& value : fromPillow) {
                    value = fiveBits(static_cast<std::uint8_t>(value));
                }
                for (int& value : fromMagick) {
                    value = fiveBits(static_cast<std::uint8_t>(value));
                }
            }
            EXPECT_EQ(want, fromPillow);
            EXPECT_EQ(want, fromMagick);
        }
        // Neither reader may have printed more than its first line and one line per probe.
        EXPECT_FALSE(std::getline(pillowLines, line)) << pillow.output;
        EXPECT_FALSE(std::getline(magickLines, line)) << magick.output;
    }
}

TEST_F(BitmapFileTest, AFileNotMadeOrNotWrittenInFullAnswersOne)
{
    ASSERT_EQ(0, bitmap->setSize(64, 32));
    struct Case {
        const char* name;
        const char* failing;
        long skip;
        bool inFolder;
    };
    // The skip counts follow the order of writing: file header, information header, pixels. A
    // failing close counts as a failed write too, although all the data was handed over by then.
    const Case cases[] = {
        {"no such folder", nullptr, 0, false},
        {"file not created", "CreateFileA", 0, true},
        {"file header", "WriteFile", 0, true},
        {"information header", "WriteFile", 1, true},
        {"pixels", "WriteFile", 2, true},
        {"close", "CloseHandle", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The path in the missing folder is not recorded for deletion, since no file can come into
        // being there.
        const std::string file = c.inFolder ? path(std::string(c.name) + ".bmp") : folder + "/missing/x.bmp";
        if (c.failing != nullptr) {
            qvetTestFailCall(c.failing, c.skip, 1);
        }
        host.clearErrors();
        EXPECT_EQ(1, bitmap->writeFile(file.c_str()));
        // Whichever step fails, one error is reported, not one for every step after it.
        EXPECT_EQ(1u, errorCount());
        qvetTestClearFailures();
    }
    // Each of the four files that were made was closed again.
    EXPECT_EQ(6, qvetTestCallCount("CreateFileA"));
    // Six attempts less the two where no file was created. The close made to fail is counted as a
    // call as well.
    EXPECT_EQ(4, qvetTestCallCount("CloseHandle"));
}

} // namespace
