#include <cstring>
#include <string>

#include "GlTestSupport.h"

namespace qvet::platformtest {
namespace {

class WglTest : public PlatformTest {};

const Rgba kBlack{0, 0, 0, 255};

Rgba opaque(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return Rgba{red, green, blue, 255};
}

void clearTo(float red, float green, float blue)
{
    glClearColor(red, green, blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

TEST_F(WglTest, LitTriangleGoesToTheBackBufferAndStaysOutOfTheFrontUntilTheSwap)
{
    GlWindow gl = makeGlWindow(64, 64, PFD_DOUBLEBUFFER | PFD_SWAP_COPY, PFD_GENERIC_FORMAT);
    GLint drawBuffer = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    EXPECT_EQ(drawBuffer, GL_BACK);

    usePixelCoordinates(64, 64);
    glDrawBuffer(GL_BACK);
    clearTo(0.0f, 0.0f, 1.0f);
    drawLitTriangle(0, 0, 64, 0, 0, 64);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Lit straight on by a white light, the red material shows at full red.
    EXPECT_EQ(pixelAt(gl.window, QVET_TEST_BACK_BUFFER, 10, 10), opaque(255, 0, 0));
    EXPECT_EQ(pixelAt(gl.window, QVET_TEST_BACK_BUFFER, 60, 60), opaque(0, 0, 255));
    EXPECT_EQ(pixelAt(gl.window, QVET_TEST_FRONT_BUFFER, 10, 10), (Rgba{0, 0, 0, 0}));

    EXPECT_TRUE(SwapBuffers(gl.dc));
    EXPECT_EQ(pixelAt(gl.window, QVET_TEST_FRONT_BUFFER, 10, 10), opaque(255, 0, 0));
    EXPECT_EQ(pixelAt(gl.window, QVET_TEST_FRONT_BUFFER, 60, 60), opaque(0, 0, 255));
}

TEST_F(WglTest, StippledXorLineInvertsOnlyTheStippledPixels)
{
    GlWindow gl = makeGlWindow(32, 16, PFD_DOUBLEBUFFER, 0);
    usePixelCoordinates(32, 16);
    glClearColor(0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0x00FF);
    glEnable(GL_COLOR_LOGIC_OP);
    glLogicOp(GL_XOR);
    glColor4ub(255, 0, 255, 255);
    glBegin(GL_LINES);
    glVertex2f(0.0f, 8.5f);
    glVertex2f(32.0f, 8.5f);
    glEnd();
    glDisable(GL_COLOR_LOGIC_OP);
    glDisable(GL_LINE_STIPPLE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const std::vector<Rgba> row = readPixels(gl.window, QVET_TEST_BACK_BUFFER, 0, 8, 32, 1);
    for (int x = 0; x < 32; ++x) {
        const bool stippled = (x % 16) < 8;
        // XOR reaches alpha too: 0xFF ^ 0xFF.
        const Rgba expected = stippled ? Rgba{0xEF, 0x20, 0xCF, 0x00} : Rgba{0x10, 0x20, 0x30, 0xFF};
        EXPECT_EQ(row[static_cast<size_t>(x)], expected) << "x = " << x;
    }
    EXPECT_EQ(pixelAt(gl.window, QVET_TEST_BACK_BUFFER, 3, 9), (Rgba{0x10, 0x20, 0x30, 0xFF}));
}

TEST_F(WglTest, SwapWithHintsCopiesOnlyTheHintedRectangles)
{
    GlWindow gl = makeGlWindow(32, 32, PFD_DOUBLEBUFFER | PFD_SWAP_COPY, 0);
    glDrawBuffer(GL_FRONT);
    clearTo(1.0f, 0.0f, 0.0f);
    glDrawBuffer(GL_BACK);
    clearTo(0.0f, 1.0f, 0.0f);

    auto addSwapHint = procAs<PFNGLADDSWAPHINTRECTWINPROC>(wglGetProcAddress("glAddSwapHintRectWIN"));
    ASSERT_NE(addSwapHint, nullptr);
    addSwapHint(0, 0, 8, 8);
    addSwapHint(16, 20, 8, 4);
    ASSERT_TRUE(SwapBuffers(gl.dc));

    const std::vector<Rgba> front = readPixels(gl.window, QVET_TEST_FRONT_BUFFER, 0, 0, 32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool hinted = (x < 8 && y < 8) || (x >= 16 && x < 24 && y >= 20 && y < 24);
            ASSERT_EQ(front[static_cast<size_t>(y * 32 + x)], hinted ? opaque(0, 255, 0) : opaque(255, 0, 0))
                << "x = " << x << ", y = " << y;
        }
    }
    // The hints are used up: the next swap copies everything.
    ASSERT_TRUE(SwapBuffers(gl.dc));
    EXPECT_EQ(pixelAt(gl.window, QVET_TEST_FRONT_BUFFER, 31, 31), opaque(0, 255, 0));
}

TEST_F(WglTest, FrontBufferDrawingShowsWithoutASwap)
{
    GlWindow gl = makeGlWindow(16, 16, PFD_DOUBLEBUFFER | PFD_SWAP_COPY, 0);
    glDrawBuffer(GL_BACK);
    clearTo(0.0f, 0.0f, 1.0f);
    glDrawBuffer(GL_FRONT);
    clearTo(1.0f, 1.0f, 0.0f);
    glFlush();
    EXPECT_EQ(pixelAt(gl.window, QVET_TEST_FRONT_BUFFER, 4, 4), opaque(255, 255, 0));
    EXPECT_EQ(pixelAt(gl.window, QVET_TEST_BACK_BUFFER, 4, 4), opaque(0, 0, 255));
    GLint drawBuffer = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    EXPECT_EQ(drawBuffer, GL_FRONT);
    // GDI sees what the window shows.
    EXPECT_EQ(GetPixel(gl.dc, 4, 4), RGB(255, 255, 0));
}

TEST_F(WglTest, TriangleReachesTheMemoryOfSixteenAndTwentyFourBitDibSections)
{
    for (int bits : {16, 24}) {
        SCOPED_TRACE("bits " + std::to_string(bits));
        GlBitmap bitmap = makeGlBitmap(32, 32, bits);
        ASSERT_TRUE(wglMakeCurrent(bitmap.dc, bitmap.context));
        GLint drawBuffer = 0;
        glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
        EXPECT_EQ(drawBuffer, GL_FRONT);
        usePixelCoordinates(32, 32);
        clearTo(0.0f, 0.0f, 0.0f);
        // The lower left half of the image.
        drawLitTriangle(0, 0, 32, 0, 0, 32);
        ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));

        const size_t bytes = static_cast<size_t>(bits / 8);
        const size_t stride = 32 * bytes;
        // Row 0 of the memory is the bottom row of the image.
        const std::uint8_t* bottomLeft = bitmap.pixels + 2 * stride + 2 * bytes;
        const std::uint8_t* topRight = bitmap.pixels + 29 * stride + 29 * bytes;
        if (bits == 24) {
            EXPECT_EQ(bottomLeft[0], 0);
            EXPECT_EQ(bottomLeft[1], 0);
            EXPECT_EQ(bottomLeft[2], 255);
        } else {
            EXPECT_EQ(bottomLeft[0] | (bottomLeft[1] << 8), 0x7C00);
        }
        for (size_t i = 0; i < bytes; ++i) {
            EXPECT_EQ(topRight[i], 0);
        }
        // GetPixel counts y from the top.
        EXPECT_EQ(GetPixel(bitmap.dc, 2, 29), RGB(255, 0, 0));
        EXPECT_EQ(GetPixel(bitmap.dc, 29, 2), RGB(0, 0, 0));
    }
}

TEST_F(WglTest, MakingCurrentOnADibLoadsItsMemory)
{
    GlBitmap bitmap = makeGlBitmap(32, 8, 24);
    for (size_t i = 0; i < 32 * 8 * 3; i += 3) {
        bitmap.pixels[i + 1] = 200;
    }
    ASSERT_TRUE(wglMakeCurrent(bitmap.dc, bitmap.context));
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 4, 4);
    clearTo(0.0f, 0.0f, 1.0f);
    glDisable(GL_SCISSOR_TEST);
    glFinish();
    // Flushing already writes the drawing back.
    EXPECT_EQ(bitmap.pixels[0], 255);
    EXPECT_EQ(bitmap.pixels[1], 0);
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    const std::uint8_t* outside = bitmap.pixels + 7 * 32 * 3 + 31 * 3;
    EXPECT_EQ(outside[0], 0);
    EXPECT_EQ(outside[1], 200);
    EXPECT_EQ(outside[2], 0);
}

} // namespace
} // namespace qvet::platformtest
