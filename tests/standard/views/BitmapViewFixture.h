#pragma once

#include "IRyViewInterfaceBitmapWin32.h"
#include "IRyViewInterfaceEventSink.h"
#include "IRyViewInterfaceScreen.h"
#include "platform/win32/gl.h"
#include "tests/standard/views/RecordingViewEventHandler.h"
#include "tests/standard/views/ViewTestFixture.h"

#include <array>
#include <cstdint>

using Rgb = std::array<std::uint8_t, 3>;

// The picture the bitmap tests draw with GL and then find again in the
// view's pixels, files and clipboard: a background, and a quad whose pixels
// the test works out from its corners. Positions are image pixels, y from
// the top.
struct TestPicture {
    static constexpr Rgb background{200, 40, 90};
    static constexpr Rgb quad{17, 230, 129};
    // The quad's corners in GL window coordinates (y up), pixel edges.
    static constexpr int quadLeft = 8;
    static constexpr int quadRight = 24;
    static constexpr int quadBottom = 4;
    static constexpr int quadTop = 12;

    int width;
    int height;

    // A pixel is the quad's when its centre lies inside the quad.
    Rgb at(int x, int yFromTop) const
    {
        const int glRow = height - 1 - yFromTop;
        const bool inside = x >= quadLeft && x < quadRight && glRow >= quadBottom && glRow < quadTop;
        return inside ? quad : background;
    }
};

// A 5-bit channel of an X1R5G5B5 pixel drawn from an 8-bit one: GL turns
// the channel's value c / 255 into the nearest of 32 steps, round(c * 31 /
// 255), without dithering (200 becomes 24, where the top five bits would
// say 25).
inline int fiveBits(std::uint8_t channel) { return (channel * 31 + 127) / 255; }

// What GetPixel answers for a 5-bit channel.
inline std::uint8_t widened(int fiveBitValue)
{
    return static_cast<std::uint8_t>((fiveBitValue << 3) | (fiveBitValue >> 2));
}

// A bitmap view made by the world, with its three interfaces.
class BitmapViewTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        view = makeView(3, &viewId);
        ASSERT_NE(nullptr, view);
        screen = interfaceOf<IRyViewInterfaceScreen>(view);
        sink = interfaceOf<IRyViewInterfaceEventSink>(view);
        bitmap = interfaceOf<IRyViewInterfaceBitmapWin32>(view);
        ASSERT_TRUE(screen && sink && bitmap);
    }

    void TearDown() override
    {
        if (context != nullptr) {
            wglMakeCurrent(nullptr, nullptr);
            wglDeleteContext(context);
        }
        if (view != nullptr) {
            EXPECT_EQ(0, world->deleteView(viewId));
        }
        ViewTest::TearDown();
    }

    // A GL context on the view's DC with a bitmap pixel format.
    HGLRC attachContext();

    // Draws the test picture into the view's DIB with GL and releases the
    // context, which leaves the drawing in the section's memory.
    void drawPicture();

    TestPicture picture() const
    {
        std::int32_t width = 0;
        std::int32_t height = 0;
        bitmap->getSize(&width, &height);
        return TestPicture{width, height};
    }

    BRyView* view = nullptr;
    int viewId = 0;
    IRyViewInterfaceScreen* screen = nullptr;
    IRyViewInterfaceEventSink* sink = nullptr;
    IRyViewInterfaceBitmapWin32* bitmap = nullptr;
    HGLRC context = nullptr;
};
