// The off-screen view: its interfaces, sizes and depths, its handler, and
// GL drawing into its DIB section read back pixel by pixel.
#include "tests/standard/views/BitmapViewFixture.h"

#include <cstring>
#include <limits>
#include <string>

namespace {

// The numbers are interface types, and each interface must name its own type back. The refused
// types are asked one at a time with the errors cleared before each, so that a type which is
// refused silently, or reported twice, shows up under its own trace.
TEST_F(BitmapViewTest, HandsOutScreenEventSinkAndBitmapInterfacesOnly)
{
    EXPECT_EQ(1, view->getInterface(1)->interfaceType());
    EXPECT_EQ(4, view->getInterface(4)->interfaceType());
    EXPECT_EQ(6, view->getInterface(6)->interfaceType());
    for (int type : {0, 2, 3, 5, 7, -1}) {
        SCOPED_TRACE(type);
        host.clearErrors();
        EXPECT_EQ(nullptr, view->getInterface(type));
        ASSERT_EQ(1u, errorCount());
        EXPECT_NE(std::string::npos, host.errors()[0].file.find("CRyViewBitmapWin32"));
    }
    char name[64];
    view->debugNode()->copyName(sizeof name, name);
    EXPECT_EQ("View " + std::to_string(viewId), std::string(name));
}

TEST_F(BitmapViewTest, TheScreenIsTheMemoryDCAndRefusesWhatABitmapCannotDo)
{
    // There is no DC until a size or depth makes the first bitmap.
    EXPECT_EQ(nullptr, screen->getDC());
    ASSERT_EQ(0, bitmap->setSize(64, 32));
    HDC dc = screen->getDC();
    ASSERT_NE(nullptr, dc);
    // WindowFromDC answers null for a DC that belongs to no window, which tells a memory DC from a
    // window's.
    EXPECT_EQ(nullptr, WindowFromDC(dc));

    const CRyRect rect(1, 2, 3, 4);
    // The result is the call's return value and errors is how many reports it makes. The two
    // differ: invalidate answers 1 without a report, the two rectangle calls and setMouseShape
    // answer 1 and report once, and the window calls answer 0 although they do nothing.
    struct Slot {
        const char* name;
        std::int32_t result;
        std::size_t errors;
        std::int32_t answer;
    };
    const Slot slots[] = {
        {"releaseDC", 0, 0, 0},      {"createWindow", 0, 0, 0},  {"destroyWindow", 0, 0, 0},
        {"invalidate", 1, 0, 0},     {"invalidateRect", 1, 1, 0}, {"validateRect", 1, 1, 0},
        {"setMouseShape", 1, 1, 0},  {"cursorChanged", 0, 0, 0},
    };
    for (const Slot& slot : slots) {
        SCOPED_TRACE(slot.name);
        host.clearErrors();
        const std::string name = slot.name;
        std::int32_t result = -1;
        if (name == "releaseDC") {
            result = screen->releaseDC(dc);
        } else if (name == "createWindow") {
            result = screen->createWindow(1);
        } else if (name == "destroyWindow") {
            result = screen->destroyWindow();
        } else if (name == "invalidate") {
            result = screen->invalidate("test");
        } else if (name == "invalidateRect") {
            result = screen->invalidateRect(&rect, "test");
        } else if (name == "validateRect") {
            result = screen->validateRect(&rect);
        } else if (name == "setMouseShape") {
            result = screen->setMouseShape(2);
        } else {
            result = screen->cursorChanged();
        }
        EXPECT_EQ(slot.result, result);
        EXPECT_EQ(slot.errors, errorCount());
    }
    // None of it touched the DC or made a window.
    EXPECT_EQ(dc, screen->getDC());
    EXPECT_EQ(0, qvetTestWindows(nullptr, 0));
}

// A bitmap view has one place for a handler, and a second registration takes it over without an
// error. The external view refuses the second one instead.
TEST_F(BitmapViewTest, ARegisteredHandlerHearsTheSizeAtOnceAndOnEveryChange)
{
    RecordingViewEventHandler first;
    RecordingViewEventHandler second;
    // No bitmap exists yet, so 640 by 480 is the size the view is constructed with.
    ASSERT_EQ(0, sink->registerHandler(&first));
    EXPECT_EQ(std::vector<std::string>{"onSize(640, 480)"}, first.calls);
    ASSERT_EQ(0, sink->registerHandler(&second));
    EXPECT_EQ(std::vector<std::string>{"onSize(640, 480)"}, second.calls);
    first.clear();
    second.clear();

    ASSERT_EQ(0, bitmap->setSize(640, 512));
    EXPECT_TRUE(first.calls.empty());
    EXPECT_EQ(std::vector<std::string>{"onSize(640, 512)"}, second.calls);

    host.clearErrors();
    // The second registration pushed the first handler out, so taking the first one off is refused
    // like that of a handler never registered, with one report.
    EXPECT_EQ(1, sink->unregisterHandler(&first));
    EXPECT_EQ(1u, errorCount());
    EXPECT_EQ(1, sink->registerHandler(nullptr));
    EXPECT_EQ(2u, errorCount());
    EXPECT_EQ(0, sink->unregisterHandler(&second));
    // The place is already empty after the line before, so the same call now fails.
    EXPECT_EQ(1, sink->unregisterHandler(&second));
    second.clear();
    ASSERT_EQ(0, bitmap->setSize(32, 32));
    EXPECT_TRUE(second.calls.empty());
}

TEST_F(BitmapViewTest, SizesAndDepthsItCannotTakeAreRefusedAndChangeNothing)
{
    ASSERT_EQ(0, bitmap->setSize(64, 32));
    RecordingViewEventHandler handler;
    ASSERT_EQ(0, sink->registerHandler(&handler));
    handler.clear();
    // The address of the pixels is kept for comparison at the end. If it is still the same after
    // the refusals, no refused call has replaced the section.
    void* pixels = nullptr;
    BITMAPINFO* info = nullptr;
    ASSERT_EQ(0, bitmap->getBits(&pixels, &info));

    struct Size {
        std::int32_t width;
        std::int32_t height;
    };
    // Not multiples of 32, empty, negative, and images whose file would be
    // longer than a BMP header can say (4 GiB), also where the product of
    // the sides overflows 32 bits.
    const Size sizes[] = {
        {650, 480},   {640, 470},        {0, 32},        {32, 0},         {-32, 32},
        {32, -32},    {-2147483616, 32}, {65536, 65536}, {32768, 43712},  {2147483616, 2147483616},
    };
    // At 24 bits a row of 32768 pixels takes 98304 bytes, so 43712 rows need 4297064448 bytes,
    // just over the 4294967296 of 4 GiB, while 43680 rows would still fit. 65536 x 65536 is 2^32,
    // which wraps to 0 in 32 bits and would pass a careless check. -2147483616 and 2147483616 are
    // multiples of 32, so the step rule alone does not stop them.
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        EXPECT_EQ(1, bitmap->setSize(size.width, size.height));
    }
    // 16 and 24 are the depths the other tests set with success. 15 and 32 are real DIB or display
    // depths that this view still refuses, and -24 checks that the sign is not ignored.
    for (std::int32_t bits : {0, 1, 8, 15, 32, -24}) {
        SCOPED_TRACE(bits);
        EXPECT_EQ(1, bitmap->setBitsPerPixel(bits));
    }
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bits = 0;
    ASSERT_EQ(0, bitmap->getSize(&width, &height));
    ASSERT_EQ(0, bitmap->getBitsPerPixel(&bits));
    EXPECT_EQ(64, width);
    EXPECT_EQ(32, height);
    // No depth was set successfully in this test, so 24 is what the view starts with.
    EXPECT_EQ(24, bits);
    void* after = nullptr;
    ASSERT_EQ(0, bitmap->getBits(&after, &info));
    EXPECT_EQ(pixels, after);
    EXPECT_TRUE(handler.calls.empty());
    // The handler lives on this test's stack, while TearDown deletes the view later, so it has to
    // leave the view before it goes out of scope.
    EXPECT_EQ(0, sink->unregisterHandler(&handler));
}

TEST_F(BitmapViewTest, BeforeTheFirstBitmapThereIsNothingToReadOrWrite)
{
    // Both pointers start non-null and are never followed. The null checks after the call then
    // prove that a failing getBits clears its outputs instead of leaving them as they were.
    void* pixels = &pixels;
    BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(&pixels);
    EXPECT_EQ(1, bitmap->getBits(&pixels, &info));
    EXPECT_EQ(nullptr, pixels);
    EXPECT_EQ(nullptr, info);
    std::uint8_t red = 1;
    std::uint8_t green = 1;
    std::uint8_t blue = 1;
    EXPECT_EQ(1, bitmap->getPixel(0, 0, &red, &green, &blue));
    // The three channels started at 1 and cannot be negative, so a sum of 0 means each of them was
    // cleared.
    EXPECT_EQ(0, red + green + blue);
    host.clearErrors();
    EXPECT_EQ(1, bitmap->writeFile("/nonexistent-folder/never.bmp"));
    EXPECT_EQ(1u, errorCount());

    // A depth alone makes the bitmap, at the size of construction.
    ASSERT_EQ(0, bitmap->setBitsPerPixel(24));
    ASSERT_EQ(0, bitmap->getBits(&pixels, &info));
    EXPECT_NE(nullptr, pixels);
    EXPECT_EQ(40u, info->bmiHeader.biSize);
    EXPECT_EQ(640, info->bmiHeader.biWidth);
    // A positive height in a DIB header means the rows are stored from the bottom up, which is why
    // the memory checks of the drawing tests count rows from the end.
    EXPECT_EQ(480, info->bmiHeader.biHeight);
    EXPECT_EQ(1, info->bmiHeader.biPlanes);
    EXPECT_EQ(24, info->bmiHeader.biBitCount);
    EXPECT_EQ(DWORD(BI_RGB), info->bmiHeader.biCompression);
    // For uncompressed BI_RGB pixels the header may leave the image size at 0, and this view does.
    EXPECT_EQ(0u, info->bmiHeader.biSizeImage);
}

TEST_F(BitmapViewTest, NullOutPointersAreReportedAndNothingIsStored)
{
    ASSERT_EQ(0, bitmap->setSize(32, 32));
    // 77 marks a value that nobody has written. The two pointers below aim at the same variable
    // just to hold a known address, so a store through any of the valid arguments is seen
    // afterwards.
    std::int32_t value = 77;
    std::uint8_t byte = 77;
    void* pixels = &value;
    BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(&value);
    // Each case passes one null and leaves the other arguments valid. A call that stored the valid
    // half before it noticed the null would fail the checks on the markers.
    struct Case {
        const char* name;
        std::function<std::int32_t()> call;
    };
    const Case cases[] = {
        {"getSize width", [&] { return bitmap->getSize(nullptr, &value); }},
        {"getSize height", [&] { return bitmap->getSize(&value, nullptr); }},
        {"getBitsPerPixel", [&] { return bitmap->getBitsPerPixel(nullptr); }},
        {"getPixel red", [&] { return bitmap->getPixel(0, 0, nullptr, &byte, &byte); }},
        {"getPixel green", [&] { return bitmap->getPixel(0, 0, &byte, nullptr, &byte); }},
        {"getPixel blue", [&] { return bitmap->getPixel(0, 0, &byte, &byte, nullptr); }},
        {"getBits pixels", [&] { return bitmap->getBits(nullptr, &info); }},
        {"getBits info", [&] { return bitmap->getBits(&pixels, nullptr); }},
        {"writeFile", [&] { return bitmap->writeFile(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.clearErrors();
        EXPECT_EQ(1, c.call());
        EXPECT_EQ(1u, errorCount());
        EXPECT_EQ(77, value);
        EXPECT_EQ(77, byte);
        EXPECT_EQ(static_cast<void*>(&value), pixels);
        EXPECT_EQ(reinterpret_cast<BITMAPINFO*>(&value), info);
    }
}

// Each pixel is checked twice, through getPixel and in the section's memory, so an error in row
// order or channel order cannot hide by being made the same way in drawing and reading.
TEST_F(BitmapViewTest, GlDrawsExactColoursIntoTheTwentyFourBitSection)
{
    ASSERT_EQ(0, bitmap->setSize(64, 32));
    drawPicture();
    const TestPicture expected = picture();
    void* memory = nullptr;
    BITMAPINFO* info = nullptr;
    ASSERT_EQ(0, bitmap->getBits(&memory, &info));
    const auto* bytes = static_cast<const std::uint8_t*>(memory);
    int quadPixels = 0;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const Rgb want = expected.at(x, y);
            // The count guards the test itself. The quad covers 16 by 8 pixels, so 128 pixels must
            // have its colour, and a picture that was all background could not pass.
            quadPixels += want == TestPicture::quad ? 1 : 0;
            std::uint8_t r = 0;
            std::uint8_t g = 0;
            std::uint8_t b = 0;
            ASSERT_EQ(0, bitmap->getPixel(x, y, &r, &g, &b));
            // The parentheses around the braced colour keep the macro from splitting it at its
            // commas.
            ASSERT_EQ(want, (Rgb{r, g, b})) << "pixel " << x << ", " << y;
            // Rows bottom-up, blue, green, red, no filler.
            const std::uint8_t* stored = bytes + ((expected.height - 1 - y) * expected.width + x) * 3;
            // For example, x 8 and y 20 in a 64 x 32 image lie in stored row 31 - 20 = 11, at byte
            // (11 * 64 + 8) * 3 = 2136. The quad's bytes there are 129, 230, 17. A row is 64 * 3 =
            // 192 bytes, already a multiple of four, so it needs no padding.
            ASSERT_EQ(want, (Rgb{stored[2], stored[1], stored[0]})) << "memory of " << x << ", " << y;
        }
    }
    EXPECT_EQ((TestPicture::quadRight - TestPicture::quadLeft) * (TestPicture::quadTop - TestPicture::quadBottom),
              quadPixels);

    // Outside the image: black and 1.
    const int outside[][2] = {{64, 0}, {-1, 0}, {0, 32}, {0, -1}, {std::numeric_limits<int>::min(), 5}};
    // The first and third points lie one past the right and bottom edges. The smallest int would
    // catch an offset computed before the range is checked. The channels start at 9 so that the
    // black has to be written by the call.
    for (const auto& point : outside) {
        std::uint8_t r = 9;
        std::uint8_t g = 9;
        std::uint8_t b = 9;
        EXPECT_EQ(1, bitmap->getPixel(point[0], point[1], &r, &g, &b));
        EXPECT_EQ((Rgb{0, 0, 0}), (Rgb{r, g, b}));
    }
}

// The expected values are rounded to the nearest of 32 steps, not cut to the top bits. The
// background 200, 40, 90 becomes 24, 5, 11 in memory, and getPixel widens these to 198, 41, 90.
TEST_F(BitmapViewTest, SixteenBitPixelsKeepTheTopFiveBitsOfEachChannel)
{
    // The depth comes first here, so the resize that follows also has to keep the 16 bits.
    ASSERT_EQ(0, bitmap->setBitsPerPixel(16));
    ASSERT_EQ(0, bitmap->setSize(64, 32));
    drawPicture();
    const TestPicture expected = picture();
    void* memory = nullptr;
    BITMAPINFO* info = nullptr;
    ASSERT_EQ(0, bitmap->getBits(&memory, &info));
    EXPECT_EQ(16, info->bmiHeader.biBitCount);
    const auto* words = static_cast<const std::uint8_t*>(memory);
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const Rgb want = expected.at(x, y);
            std::uint8_t r = 0;
            std::uint8_t g = 0;
            std::uint8_t b = 0;
            ASSERT_EQ(0, bitmap->getPixel(x, y, &r, &g, &b));
            ASSERT_EQ((Rgb{widened(fiveBits(want[0])), widened(fiveBits(want[1])), widened(fiveBits(want[2]))}),
                      (Rgb{r, g, b}))
                << "pixel " << x << ", " << y;
            const std::size_t at = static_cast<std::size_t>((expected.height - 1 - y) * expected.width + x) * 2;
            // The word is put together from two bytes, low byte first, as a DIB stores it. The
            // background gives 24 * 1024 + 5 * 32 + 11 = 24747.
            const int word = words[at] | (words[at + 1] << 8);
            ASSERT_EQ((fiveBits(want[0]) << 10) | (fiveBits(want[1]) << 5) | fiveBits(want[2]), word)
                << "memory of " << x << ", " << y;
        }
    }
}

TEST_F(BitmapViewTest, NewSizesAndDepthsKeepTheDeviceContextAnAttachedContextDrawsOn)
{
    ASSERT_EQ(0, bitmap->setSize(64, 32));
    // The pixel format and the context belong to this DC. If a later resize or depth change made a
    // new DC, the context would no longer fit it, so drawPicture, which reuses the context, would
    // fail.
    ASSERT_NE(nullptr, attachContext());
    HDC dc = screen->getDC();
    drawPicture();

    ASSERT_EQ(0, bitmap->setSize(96, 64));
    EXPECT_EQ(dc, screen->getDC());
    drawPicture();
    // The picture is read again because its height decides where the quad is. Its GL corners stay
    // the same, so it moves from rows 20 to 27 of a 32-row image to rows 52 to 59 of this one.
    const TestPicture larger = picture();
    for (int y = 0; y < larger.height; ++y) {
        for (int x = 0; x < larger.width; ++x) {
            std::uint8_t r = 0;
            std::uint8_t g = 0;
            std::uint8_t b = 0;
            ASSERT_EQ(0, bitmap->getPixel(x, y, &r, &g, &b));
            ASSERT_EQ(larger.at(x, y), (Rgb{r, g, b})) << "pixel " << x << ", " << y;
        }
    }

    ASSERT_EQ(0, bitmap->setBitsPerPixel(16));
    EXPECT_EQ(dc, screen->getDC());
    drawPicture();
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    // This is the quad's bottom left pixel, x 8 and y 64 - 4 - 1 = 59. Its green of 230 becomes
    // step 28 and reads back as 231, far from the background's 41.
    ASSERT_EQ(0, bitmap->getPixel(TestPicture::quadLeft, larger.height - TestPicture::quadBottom - 1, &r, &g, &b));
    EXPECT_EQ(widened(fiveBits(TestPicture::quad[1])), g);
}

TEST_F(BitmapViewTest, ARefusedSectionKeepsTheOldBitmapOnResizeAndLeavesNoneOnADepthChange)
{
    ASSERT_EQ(0, bitmap->setSize(64, 32));
    drawPicture();
    RecordingViewEventHandler handler;
    ASSERT_EQ(0, sink->registerHandler(&handler));
    handler.clear();
    void* pixels = nullptr;
    BITMAPINFO* info = nullptr;
    ASSERT_EQ(0, bitmap->getBits(&pixels, &info));
    HDC dc = screen->getDC();

    // The failure is used up by one call, so it is set again before the depth change below.
    qvetTestFailCall("CreateDIBSection", 0, 1);
    EXPECT_EQ(1, bitmap->setSize(128, 64));
    std::int32_t width = 0;
    std::int32_t height = 0;
    bitmap->getSize(&width, &height);
    // A refused resize must be complete in its refusal: size, pixel address, header and drawing
    // are all still the old ones, and the handler hears nothing.
    EXPECT_EQ(64, width);
    EXPECT_EQ(32, height);
    void* after = nullptr;
    ASSERT_EQ(0, bitmap->getBits(&after, &info));
    EXPECT_EQ(pixels, after);
    EXPECT_EQ(64, info->bmiHeader.biWidth);
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    ASSERT_EQ(0, bitmap->getPixel(0, 0, &r, &g, &b));
    EXPECT_EQ(TestPicture::background, (Rgb{r, g, b}));
    EXPECT_TRUE(handler.calls.empty());

    qvetTestFailCall("CreateDIBSection", 0, 1);
    EXPECT_EQ(1, bitmap->setBitsPerPixel(16));
    // A refused depth change ends differently. The old section is gone, so reading pixels and
    // writing a file fail, and getBits clears the pointer that still held the old address. The DC
    // outlives the bitmap.
    EXPECT_EQ(1, bitmap->getBits(&after, &info));
    EXPECT_EQ(nullptr, after);
    EXPECT_EQ(1, bitmap->getPixel(0, 0, &r, &g, &b));
    EXPECT_EQ(1, bitmap->writeFile("/tmp/qvet-never-written.bmp"));
    EXPECT_EQ(dc, screen->getDC());

    // The next depth that works brings a bitmap back on the same DC.
    ASSERT_EQ(0, bitmap->setBitsPerPixel(24));
    EXPECT_EQ(dc, screen->getDC());
    ASSERT_EQ(0, bitmap->getBits(&after, &info));
    EXPECT_NE(nullptr, after);
    EXPECT_EQ(0, sink->unregisterHandler(&handler));
}

TEST_F(BitmapViewTest, AMemoryDCThatCannotBeMadeLeavesTheViewWithoutBitmap)
{
    qvetTestFailCall("CreateCompatibleDC", 0, 1);
    EXPECT_EQ(1, bitmap->setSize(64, 32));
    EXPECT_EQ(nullptr, screen->getDC());
    // The same size is asked for again on purpose. The failed attempt must not count as done, so
    // this call has to make both the DC and the bitmap.
    ASSERT_EQ(0, bitmap->setSize(64, 32));
    EXPECT_NE(nullptr, screen->getDC());
}

TEST_F(BitmapViewTest, RenderPaintsTheWholeBitmapThroughTheHandler)
{
    ASSERT_EQ(0, bitmap->setSize(64, 32));
    // With no handler registered there is nobody to paint, and render still answers 0.
    EXPECT_EQ(0, bitmap->render());
    RecordingViewEventHandler handler;
    ASSERT_EQ(0, sink->registerHandler(&handler));
    handler.clear();
    // The handler answers 1 from here on, which must not become the result of render.
    handler.answer = 1;
    EXPECT_EQ(0, bitmap->render());
    EXPECT_EQ(std::vector<std::string>{"onPaint({0, 0, 64, 32}, 1, 1, 1, {0, 0, 64, 32})"}, handler.calls);

    // A handler may delete the view it paints.
    handler.afterCall = [&](const std::string&) {
        EXPECT_EQ(0, world->deleteView(viewId));
        // TearDown deletes the view unless this is null, so clearing it avoids a second delete of
        // the same id.
        view = nullptr;
    };
    // The view disappears while its own render is still running. Render must therefore finish and
    // answer 0 without touching the view once the handler has returned.
    EXPECT_EQ(0, bitmap->render());
    EXPECT_EQ(nullptr, world->findView(viewId));
}

TEST_F(BitmapViewTest, EveryRefusedAllocationOnTheWayToABitmapViewLeavesNothing)
{
    // 3 is the kind of view that SetUp passes to makeView for the bitmap view.
    expectRefusedAllocationsLeaveNothing(3);
}

} // namespace
