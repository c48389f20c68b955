/*
 * Checks how OpenGL drawing reaches windows and DIB sections through WGL, with its pixel formats,
 * contexts, swaps, swap hints and extension lookups. A typical test makes a window or a bitmap
 * with a context, draws with plain GL calls and compares pixels from the front buffer, the back
 * buffer or the bitmap's memory. A window from makeGlWindow has its context current at once, while
 * a bitmap needs wglMakeCurrent first. Drawing goes to the buffer last chosen with glDrawBuffer,
 * so the order of that call, the clears and the swap decides which colour is found where.
 */
#include <cstring>
#include <string>

#include "GlTestSupport.h"

namespace qvet::platformtest {
namespace {

class WglTest : public PlatformTest {};

// Cleared black has alpha 255, which tells it from the {0, 0, 0, 0} of a front buffer that nothing
// has drawn to.
const Rgba kBlack{0, 0, 0, 255};

Rgba opaque(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return Rgba{red, green, blue, 255};
}

// Clears the buffer chosen by glDrawBuffer, and only inside the scissor box while the scissor test
// is on. Alpha is set to 1, so a cleared pixel equals the matching opaque() colour. The tests pass
// 0 or 1 for each channel, which come back as exactly 0 or 255.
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
    // The long side runs from (64, 0) to (0, 64), so a pixel is inside while x + y stays below 64:
    // (10, 10) is covered, (60, 60) keeps the blue of the clear.
    drawLitTriangle(0, 0, 64, 0, 0, 64);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Lit straight on by a white light, the red material shows at full red.
    EXPECT_EQ(pixelAt(gl.window, QVET_TEST_BACK_BUFFER, 10, 10), opaque(255, 0, 0));
    EXPECT_EQ(pixelAt(gl.window, QVET_TEST_BACK_BUFFER, 60, 60), opaque(0, 0, 255));
    // Alpha 0 shows that not even the clear has reached the front buffer.
    EXPECT_EQ(pixelAt(gl.window, QVET_TEST_FRONT_BUFFER, 10, 10), (Rgba{0, 0, 0, 0}));

    EXPECT_TRUE(SwapBuffers(gl.dc));
    EXPECT_EQ(pixelAt(gl.window, QVET_TEST_FRONT_BUFFER, 10, 10), opaque(255, 0, 0));
    EXPECT_EQ(pixelAt(gl.window, QVET_TEST_FRONT_BUFFER, 60, 60), opaque(0, 0, 255));
}

TEST_F(WglTest, StippledXorLineInvertsOnlyTheStippledPixels)
{
    GlWindow gl = makeGlWindow(32, 16, PFD_DOUBLEBUFFER, 0);
    usePixelCoordinates(32, 16);
    // Dividing by 255 makes each channel land on exactly the byte named here, which the XOR
    // results below depend on.
    glClearColor(0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_LINE_STIPPLE);
    // The pattern is read from its lowest bit, one pixel for each bit: eight pixels drawn, eight
    // left out, and again from the start after 16.
    glLineStipple(1, 0x00FF);
    glEnable(GL_COLOR_LOGIC_OP);
    glLogicOp(GL_XOR);
    glColor4ub(255, 0, 255, 255);
    glBegin(GL_LINES);
    // y = 8.5 is the middle of pixel row 8, so the line covers that row and no other. Row 9 is
    // checked at the end for this.
    glVertex2f(0.0f, 8.5f);
    glVertex2f(32.0f, 8.5f);
    glEnd();
    glDisable(GL_COLOR_LOGIC_OP);
    glDisable(GL_LINE_STIPPLE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const std::vector<Rgba> row = readPixels(gl.window, QVET_TEST_BACK_BUFFER, 0, 8, 32, 1);
    for (int x = 0; x < 32; ++x) {
        // Drawn pixels are XORed with {0xFF, 0x00, 0xFF, 0xFF}: 0x10 becomes 0xEF, 0x20 stays, and
        // 0x30 becomes 0xCF. For example x = 7 and x = 16 are drawn, x = 8 is not.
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
    // Front red and back green: after the swap the colour of a pixel tells whether it was copied.
    // The copying format also keeps the back buffer green for the second swap.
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
            // A hint gives x, y, width and height, so the second one covers x from 16 to 23 and y
            // from 20 to 23. Were y flipped on the way, it would show up at y from 8 to 11 and the
            // loop would fail.
            const bool hinted = (x < 8 && y < 8) || (x >= 16 && x < 24 && y >= 20 && y < 24);
            ASSERT_EQ(front[static_cast<size_t>(y * 32 + x)], hinted ? opaque(0, 255, 0) : opaque(255, 0, 0))
                << "x = " << x << ", y = " << y;
        }
    }
    // The hints are used up: the next swap copies everything.
    ASSERT_TRUE(SwapBuffers(gl.dc));
    // (31, 31) lies outside both hints and was still red after the first swap.
    EXPECT_EQ(pixelAt(gl.window, QVET_TEST_FRONT_BUFFER, 31, 31), opaque(0, 255, 0));
}

TEST_F(WglTest, FrontBufferDrawingShowsWithoutASwap)
{
    GlWindow gl = makeGlWindow(16, 16, PFD_DOUBLEBUFFER | PFD_SWAP_COPY, 0);
    glDrawBuffer(GL_BACK);
    clearTo(0.0f, 0.0f, 1.0f);
    glDrawBuffer(GL_FRONT);
    clearTo(1.0f, 1.0f, 0.0f);
    // GL promises to get front buffer drawing under way only on a flush, so one comes before the
    // pixels are read.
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
        // A bitmap has a single buffer, so drawing starts out at GL_FRONT and needs no
        // glDrawBuffer call.
        EXPECT_EQ(drawBuffer, GL_FRONT);
        usePixelCoordinates(32, 32);
        clearTo(0.0f, 0.0f, 0.0f);
        // The lower left half of the image.
        drawLitTriangle(0, 0, 32, 0, 0, 32);
        // Letting go of the context completes the drawing in the DIB's memory, which is read
        // directly from here on.
        ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));

        const size_t bytes = static_cast<size_t>(bits / 8);
        // DIB rows are padded to a multiple of 4 bytes. 32 pixels take 64 bytes at 16 bits and 96
        // at 24 bits, so no padding comes in; another width could need some.
        const size_t stride = 32 * bytes;
        // Row 0 of the memory is the bottom row of the image.
        const std::uint8_t* bottomLeft = bitmap.pixels + 2 * stride + 2 * bytes;
        // Pixel (29, 29) is outside the triangle, as 29 + 29 is more than 32, while (2, 2) above
        // is well inside.
        const std::uint8_t* topRight = bitmap.pixels + 29 * stride + 29 * bytes;
        // A 24-bit pixel is stored as blue, green, red, so full red sets the third byte. A 16-bit
        // pixel has five bits for each colour with red on top: 31 << 10 is 0x7C00, low byte first.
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
        // Row 2 from the top is memory row 31 - 2 = 29, the same black pixel as topRight.
        EXPECT_EQ(GetPixel(bitmap.dc, 29, 2), RGB(0, 0, 0));
    }
}

TEST_F(WglTest, MakingCurrentOnADibLoadsItsMemory)
{
    GlBitmap bitmap = makeGlBitmap(32, 8, 24);
    // Sets the green byte of each pixel before the context is made current. Where GL does not
    // draw, this green has to come back unchanged, which works only if making the context current
    // loads the memory.
    for (size_t i = 0; i < 32 * 8 * 3; i += 3) {
        bitmap.pixels[i + 1] = 200;
    }
    ASSERT_TRUE(wglMakeCurrent(bitmap.dc, bitmap.context));
    glEnable(GL_SCISSOR_TEST);
    // Keeps the clear to the 4 by 4 pixels in the lower left corner, so the rest shows what was
    // loaded.
    glScissor(0, 0, 4, 4);
    clearTo(0.0f, 0.0f, 1.0f);
    glDisable(GL_SCISSOR_TEST);
    glFinish();
    // Flushing already writes the drawing back.
    EXPECT_EQ(bitmap.pixels[0], 255);
    EXPECT_EQ(bitmap.pixels[1], 0);
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    // The last pixel of the bitmap, at 7 * 96 + 93 = byte 765 of 768, far from the scissor box.
    const std::uint8_t* outside = bitmap.pixels + 7 * 32 * 3 + 31 * 3;
    EXPECT_EQ(outside[0], 0);
    EXPECT_EQ(outside[1], 200);
    EXPECT_EQ(outside[2], 0);
}

TEST_F(WglTest, SingleBufferedFormatHasNoBackBuffer)
{
    // Asks for no flag and rules out PFD_DOUBLEBUFFER, which leaves a format with a front buffer
    // only.
    GlWindow gl = makeGlWindow(8, 8, 0, PFD_DOUBLEBUFFER);
    GLint value = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &value);
    EXPECT_EQ(value, GL_FRONT);
    GLboolean doubleBuffered = GL_TRUE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_EQ(doubleBuffered, GL_FALSE);
    glDrawBuffer(GL_BACK);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
    // The refused call must not have changed the draw buffer.
    glGetIntegerv(GL_DRAW_BUFFER, &value);
    EXPECT_EQ(value, GL_FRONT);
    // Accepted although there is no back buffer: one existing buffer is enough, and the clear
    // below goes to the front.
    glDrawBuffer(GL_FRONT_AND_BACK);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    clearTo(0.0f, 1.0f, 0.0f);
    EXPECT_EQ(pixelAt(gl.window, QVET_TEST_FRONT_BUFFER, 1, 1), opaque(0, 255, 0));
    EXPECT_FALSE(qvetTestReadWindowPixels(gl.window, QVET_TEST_BACK_BUFFER, 0, 0, 1, 1, nullptr, FALSE));
    // A swap of a single-buffered window changes nothing.
    EXPECT_TRUE(SwapBuffers(gl.dc));
    EXPECT_EQ(pixelAt(gl.window, QVET_TEST_FRONT_BUFFER, 1, 1), opaque(0, 255, 0));
}

TEST_F(WglTest, ExchangeFormatSwapsTheRolesOfTheBuffers)
{
    GlWindow gl = makeGlWindow(8, 8, PFD_DOUBLEBUFFER | PFD_SWAP_EXCHANGE, 0);
    glDrawBuffer(GL_FRONT);
    clearTo(1.0f, 0.0f, 0.0f);
    glDrawBuffer(GL_BACK);
    clearTo(0.0f, 0.0f, 1.0f);
    // An exchange shows the blue buffer and hands the old red front back as the back buffer. A
    // copying swap would have left blue in both.
    ASSERT_TRUE(SwapBuffers(gl.dc));
    EXPECT_EQ(pixelAt(gl.window, QVET_TEST_FRONT_BUFFER, 2, 2), opaque(0, 0, 255));
    EXPECT_EQ(pixelAt(gl.window, QVET_TEST_BACK_BUFFER, 2, 2), opaque(255, 0, 0));
    // GL_BACK now means the other buffer.
    clearTo(0.0f, 1.0f, 0.0f);
    EXPECT_EQ(pixelAt(gl.window, QVET_TEST_BACK_BUFFER, 2, 2), opaque(0, 255, 0));
    EXPECT_EQ(pixelAt(gl.window, QVET_TEST_FRONT_BUFFER, 2, 2), opaque(0, 0, 255));
    // Reading through GL has to follow the exchange as well, so GL_FRONT must give the blue that
    // is now shown.
    glReadBuffer(GL_FRONT);
    GLubyte read[4] = {};
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, read);
    EXPECT_EQ((Rgba{read[0], read[1], read[2], read[3]}), opaque(0, 0, 255));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WglTest, ExtensionStringAndEntryPointsOfTheWindowsExtensions)
{
    // Asked before a context is current, the lookup gives null for a name that other tests find
    // once they have one.
    EXPECT_EQ(wglGetProcAddress("glAddSwapHintRectWIN"), nullptr);
    GlWindow gl = makeGlWindow(4, 4, PFD_DOUBLEBUFFER, 0);
    const std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // The space in front makes this match the start of a name, and it also requires another
    // extension before this one in the string.
    EXPECT_NE(extensions.find(" GL_WIN_swap_hint"), std::string::npos);
    EXPECT_NE(extensions.find("GL_ARB_"), std::string::npos);
    auto extensionsString =
        procAs<PFNWGLGETEXTENSIONSSTRINGARBPROC>(wglGetProcAddress("wglGetExtensionsStringARB"));
    ASSERT_NE(extensionsString, nullptr);
    EXPECT_STREQ(extensionsString(gl.dc), "WGL_ARB_extensions_string");
    // OpenGL 1.1 is exported, not handed out; unknown WGL names are unknown.
    EXPECT_EQ(wglGetProcAddress("glBindTexture"), nullptr);
    EXPECT_EQ(wglGetProcAddress("wglNoSuchFunction"), nullptr);
    EXPECT_NE(wglGetProcAddress("glGenFramebuffers"), nullptr);

    // The advertised string and the entry points are switched separately. All three are turned off
    // here, so a caller that searches the string and one that asks for the address both find the
    // hint extension gone.
    qvetTestSetSwapHintAdvertised(FALSE);
    qvetTestSetWglFunctionAvailable("glAddSwapHintRectWIN", FALSE);
    qvetTestSetWglFunctionAvailable("wglGetExtensionsStringARB", FALSE);
    const std::string without = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    EXPECT_EQ(without.find("GL_WIN_swap_hint"), std::string::npos);
    EXPECT_EQ(wglGetProcAddress("glAddSwapHintRectWIN"), nullptr);
    EXPECT_EQ(wglGetProcAddress("wglGetExtensionsStringARB"), nullptr);
}

TEST_F(WglTest, FailedMakeCurrentLeavesNoContextCurrent)
{
    // A row gives a way to get a DC that must be refused. dc is a plain function pointer, so the
    // lambdas cannot capture and take what they need from gl.
    struct Case {
        const char* what;
        HDC (*dc)(const GlWindow& gl);
    };
    const Case cases[] = {
        {"DC without a pixel format", [](const GlWindow&) { return GetDC(createPopup(4, 4, CS_OWNDC)); }},
        {"DC with another pixel format",
            [](const GlWindow& gl) {
                HDC other = GetDC(createPopup(4, 4, CS_OWNDC));
                // The next format number differs from the one the context was made with, and a
                // context can be current only on a DC with a matching format.
                SetPixelFormat(other, GetPixelFormat(gl.dc) + 1, nullptr);
                return other;
            }},
        {"memory DC without a DIB section",
            [](const GlWindow&) {
                HDC memory = CreateCompatibleDC(nullptr);
                // The format itself suits bitmaps. The call must fail because no DIB section is
                // selected, so there is no memory to draw into.
                SetPixelFormat(memory, findPixelFormat(memory, PFD_DRAW_TO_BITMAP, 0), nullptr);
                return memory;
            }},
        {"deleted DC", [](const GlWindow&) {
             HDC memory = CreateCompatibleDC(nullptr);
             DeleteDC(memory);
             return memory;
         }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // The cases leave their windows and contexts behind, so each round starts from a reset.
        qvetTestReset();
        GlWindow gl = makeGlWindow(4, 4, PFD_DOUBLEBUFFER, 0);
        HDC dc = testCase.dc(gl);
        // Makes sure a context was current before, so that the null below is the work of the
        // failed call. A failure does not fall back to the earlier context.
        ASSERT_EQ(wglGetCurrentContext(), gl.context);
        EXPECT_FALSE(wglMakeCurrent(dc, gl.context));
        EXPECT_EQ(wglGetCurrentContext(), nullptr);
        EXPECT_EQ(wglGetCurrentDC(), nullptr);
        // GL calls without a context do nothing, and do not crash.
        GLuint texture = 1;
        glDeleteTextures(1, &texture);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    EXPECT_FALSE(wglMakeCurrent(GetDC(nullptr), reinterpret_cast<HGLRC>(0x4321)));
    // Succeeds even though nothing is current.
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
}

TEST_F(WglTest, ContextFollowsItsDcAndKeepsItsDrawBufferAcrossActivations)
{
    GlWindow first = makeGlWindow(8, 8, PFD_DOUBLEBUFFER | PFD_SWAP_COPY, PFD_GENERIC_FORMAT);
    EXPECT_EQ(wglGetCurrentDC(), first.dc);
    // Not the default of a double-buffered format, so finding GL_FRONT again later shows that the
    // context kept its setting.
    glDrawBuffer(GL_FRONT);
    // Released while current, an own DC stays usable, as CS_OWNDC promises.
    EXPECT_EQ(ReleaseDC(first.window, first.dc), 1);
    clearTo(1.0f, 1.0f, 1.0f);
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));

    HWND second = createPopup(8, 8, CS_OWNDC);
    HDC secondDc = GetDC(second);
    // The context can move to this DC only because both have the same pixel format.
    ASSERT_TRUE(SetPixelFormat(secondDc, GetPixelFormat(first.dc), nullptr));
    ASSERT_TRUE(wglMakeCurrent(secondDc, first.context));
    GLint value = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &value);
    EXPECT_EQ(value, GL_FRONT);
    clearTo(0.0f, 0.0f, 1.0f);
    EXPECT_EQ(pixelAt(second, QVET_TEST_FRONT_BUFFER, 0, 0), opaque(0, 0, 255));
    // Still white from the clear made before the move: each window has buffers of its own.
    EXPECT_EQ(pixelAt(first.window, QVET_TEST_FRONT_BUFFER, 0, 0), opaque(255, 255, 255));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WglTest, AllContextsShareTexturesAndShareListsOnlyChecksItsArguments)
{
    GlWindow first = makeGlWindow(4, 4, PFD_DOUBLEBUFFER, 0);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLubyte texel[4] = {1, 2, 3, 4};
    // The 4 is the old way to name an internal format by its number of components and means RGBA.
    glTexImage2D(GL_TEXTURE_2D, 0, 4, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);

    HGLRC second = wglCreateContext(first.dc);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(wglShareLists(first.context, second));
    EXPECT_FALSE(wglShareLists(first.context, reinterpret_cast<HGLRC>(0x4321)));
    ASSERT_TRUE(wglMakeCurrent(first.dc, second));
    // The name was made in the first context and is known in the second.
    EXPECT_TRUE(glIsTexture(texture));

    // Deleting a context that is not current leaves the current one alone.
    EXPECT_TRUE(wglDeleteContext(first.context));
    EXPECT_EQ(wglGetCurrentContext(), second);
    // The texture outlives the context that created it.
    EXPECT_TRUE(glIsTexture(texture));
    // The context is current while it is deleted, which also leaves none current. Deleting it a
    // second time fails.
    EXPECT_TRUE(wglDeleteContext(second));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_FALSE(wglDeleteContext(second));
    // No context is current by now, so this call does nothing.
    glDeleteTextures(1, &texture);
}

TEST_F(WglTest, ResizedWindowGetsFramebuffersOfItsNewSize)
{
    GlWindow gl = makeGlWindow(16, 16, PFD_DOUBLEBUFFER, 0);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 16);
    SetWindowPos(gl.window, nullptr, 0, 0, 40, 24, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // As on Windows, the viewport stays until the program sets it.
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 16);
    glViewport(0, 0, 40, 24);
    glDisable(GL_SCISSOR_TEST);
    // A clear is not limited by the viewport. It reaches pixel (39, 23), the last one of 40 by 24,
    // only if the buffer has really grown.
    clearTo(1.0f, 0.0f, 1.0f);
    EXPECT_EQ(pixelAt(gl.window, QVET_TEST_BACK_BUFFER, 39, 23), opaque(255, 0, 255));
    BYTE pixel[4];
    // x = 40 is one past the last column, so the read is refused.
    EXPECT_FALSE(qvetTestReadWindowPixels(gl.window, QVET_TEST_BACK_BUFFER, 40, 0, 1, 1, pixel, FALSE));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WglTest, FramebufferZeroStaysTheWindowForHostCode)
{
    GlWindow gl = makeGlWindow(8, 8, PFD_DOUBLEBUFFER, 0);
    auto genFramebuffers = procAs<PFNGLGENFRAMEBUFFERSPROC>(wglGetProcAddress("glGenFramebuffers"));
    auto bindFramebuffer = procAs<PFNGLBINDFRAMEBUFFERPROC>(wglGetProcAddress("glBindFramebuffer"));
    ASSERT_NE(genFramebuffers, nullptr);
    ASSERT_NE(bindFramebuffer, nullptr);
    // No binding is ever -1, so the 0 below must have been written by the query.
    GLint binding = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &binding);
    EXPECT_EQ(binding, 0);
    GLuint own = 0;
    genFramebuffers(1, &own);
    bindFramebuffer(GL_FRAMEBUFFER, own);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &binding);
    EXPECT_EQ(binding, static_cast<GLint>(own));
    // Code that draws to its own framebuffer returns to the window by binding 0. The clear below
    // proves that this works by reaching the window's back buffer.
    bindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &binding);
    EXPECT_EQ(binding, 0);
    glDrawBuffer(GL_BACK);
    clearTo(0.0f, 1.0f, 1.0f);
    EXPECT_EQ(pixelAt(gl.window, QVET_TEST_BACK_BUFFER, 1, 1), opaque(0, 255, 255));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WglTest, TraceRecordsTheCallsWithTheirArguments)
{
    makeGlWindow(8, 8, PFD_DOUBLEBUFFER, 0);
    // Calls are recorded only until the trace is turned off again, so the glDisable after that is
    // missing from the expected list.
    qvetTestEnableGlTrace(TRUE);
    glScissor(1, 2, 3, 4);
    glEnable(GL_SCISSOR_TEST);
    glDrawBuffer(GL_FRONT);
    qvetTestEnableGlTrace(FALSE);
    glDisable(GL_SCISSOR_TEST);
    // The text must match exactly, down to the number base: glEnable shows GL_SCISSOR_TEST in
    // decimal (3089 is 0xC11), glDrawBuffer shows GL_FRONT in hex.
    EXPECT_EQ(qvetTestGlTrace(),
        (std::vector<std::string>{"glScissor(1, 2, 3, 4)", "glEnable(3089)", "glDrawBuffer(0x404)"}));
}

TEST_F(WglTest, BitmapSwapAndTopDownDibsWriteTheDrawingBack)
{
    GlBitmap bitmap = makeGlBitmap(32, 4, 32);
    ASSERT_TRUE(wglMakeCurrent(bitmap.dc, bitmap.context));
    clearTo(0.0f, 0.0f, 1.0f);
    // The context stays current here, so the bytes checked next were written back by the swap.
    EXPECT_TRUE(SwapBuffers(bitmap.dc));
    EXPECT_EQ(bitmap.pixels[0], 255);
    // The clear set alpha to 1, yet the fourth byte of the pixel is 0: alpha does not go into the
    // DIB.
    EXPECT_EQ(bitmap.pixels[3], 0);
    wglMakeCurrent(nullptr, nullptr);

    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 32;
    // A negative height makes the DIB top-down, with the top row first in memory.
    info.bmiHeader.biHeight = -4;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* memory = nullptr;
    HBITMAP topDown = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    SelectObject(dc, topDown);
    ASSERT_TRUE(SetPixelFormat(dc, findPixelFormat(dc, PFD_DRAW_TO_BITMAP, 0), nullptr));
    HGLRC context = wglCreateContext(dc);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    clearTo(0.0f, 0.0f, 0.0f);
    glEnable(GL_SCISSOR_TEST);
    // GL row 3 is the top row, which a top-down DIB keeps first.
    glScissor(0, 3, 32, 1);
    clearTo(1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    const auto* rows = static_cast<const std::uint8_t*>(memory);
    // Rows are 32 * 3 = 96 bytes long and byte 2 of a pixel is its red. Memory row 0 is the red
    // top row, and row 3, at byte 288, is the black bottom row.
    EXPECT_EQ(rows[2], 255);
    EXPECT_EQ(rows[3 * 96 + 2], 0);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
}

// The calls a rendering device makes to attach to a view's window, draw a
// partial update with swap hints and detach, in their order.
TEST_F(WglTest, AttachDrawAndDetachInTheOrderTheRenderingDeviceUses)
{
    HWND window = CreateWindowExA(0, recordingClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC),
        "qvet win32 window", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr, reinterpret_cast<LPVOID>(1));
    ASSERT_NE(window, nullptr);
    // Left running on purpose: the end of the test checks that destroying the window removes it.
    SetTimer(window, 0, 10, nullptr);
    SetForegroundWindow(window);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    HDC dc = GetDC(window);
    // Kept to be put back after the setup. Both are null here, so putting them back leaves no
    // context current.
    const HDC previousDc = wglGetCurrentDC();
    const HGLRC previousContext = wglGetCurrentContext();
    ASSERT_EQ(previousContext, nullptr);
    const int format = findPixelFormat(dc, PFD_DOUBLEBUFFER | PFD_SWAP_COPY, PFD_GENERIC_FORMAT);
    PIXELFORMATDESCRIPTOR descriptor{};
    DescribePixelFormat(dc, format, sizeof descriptor, &descriptor);
    ASSERT_TRUE(SetPixelFormat(dc, format, &descriptor));
    HGLRC context = wglCreateContext(dc);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    const std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(extensions.find("GL_WIN_swap_hint"), std::string::npos);
    // Released while the context is still current on it. The class has CS_OWNDC, so the DC
    // outlives the release.
    ReleaseDC(window, dc);
    ASSERT_TRUE(wglMakeCurrent(previousDc, previousContext));

    // The first paint: the whole client area, as the window was shown.
    HRGN update = CreateRectRgn(0, 0, 1, 1);
    // One rectangle, as nothing has been validated since the window was shown.
    ASSERT_EQ(GetUpdateRgn(window, update, FALSE), SIMPLEREGION);
    ValidateRgn(window, update);

    // A partial update of one region: back buffer, scissor, one hint, swap.
    ASSERT_TRUE(wglMakeCurrent(GetDC(window), context));
    auto addSwapHint = procAs<PFNGLADDSWAPHINTRECTWINPROC>(wglGetProcAddress("glAddSwapHintRectWIN"));
    ASSERT_NE(addSwapHint, nullptr);
    // The front is made black, so a pixel the swap should not touch can be told from the white of
    // the update.
    glDrawBuffer(GL_FRONT);
    clearTo(0.0f, 0.0f, 0.0f);
    glDrawBuffer(GL_BACK);
    const RECT region{8, 4, 24, 12};
    const int height = 48;
    glEnable(GL_SCISSOR_TEST);
    // Client coordinates count y from the top, GL from the bottom. The region's bottom edge, 12,
    // becomes 48 - 12 = 36, so the box starts at (8, 36) and is 16 wide and 8 high.
    glScissor(region.left, height - region.bottom, region.right - region.left, region.bottom - region.top);
    // The same box as the scissor. A larger hint would copy back buffer pixels that were not
    // drawn, a smaller one would leave part of the update unseen.
    addSwapHint(region.left, height - region.bottom, region.right - region.left, region.bottom - region.top);
    clearTo(1.0f, 1.0f, 1.0f);
    ASSERT_TRUE(SwapBuffers(wglGetCurrentDC()));
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Client pixel (8, 4) is the top-left corner of the region.
    BYTE rgba[4 * 2] = {};
    // Reads two pixels with y counted from the top: (7, 4), just left of the region and still
    // black, and (8, 4), its first white pixel.
    ASSERT_TRUE(qvetTestReadWindowPixels(window, QVET_TEST_FRONT_BUFFER, 7, 4, 2, 1, rgba, TRUE));
    EXPECT_EQ((Rgba{rgba[0], rgba[1], rgba[2], rgba[3]}), kBlack);
    EXPECT_EQ((Rgba{rgba[4], rgba[5], rgba[6], rgba[7]}), opaque(255, 255, 255));

    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_EQ(qvetTestTimerCount(window), 0);
    // The four calls are the attach, the return to the previous context, the one before drawing
    // and the detach.
    EXPECT_EQ(qvetTestCallCount("wglMakeCurrent"), 4);
}

} // namespace
} // namespace qvet::platformtest
