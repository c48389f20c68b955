/*
 * Draws the test picture with OpenGL into the bitmap behind the view's DC, so that tests can read
 * it back. Drawing fetches the DC, creates and keeps a context if the fixture has none, and maps
 * one GL unit to one pixel. The view needs a DC first, so a size or depth must be set before
 * either method runs.
 */
#include "tests/standard/views/BitmapViewFixture.h"

HGLRC BitmapViewTest::attachContext()
{
    HDC dc = screen->getDC();
    EXPECT_NE(nullptr, dc);
    if (dc == nullptr) {
        return nullptr;
    }
    PIXELFORMATDESCRIPTOR format{};
    const int count = DescribePixelFormat(dc, 1, sizeof format, &format);
    int chosen = 0;
    for (int index = 1; index <= count && chosen == 0; ++index) {
        DescribePixelFormat(dc, index, sizeof format, &format);
        const DWORD wanted = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL;
        // Drawing never swaps buffers, so a double-buffered format would leave the picture outside
        // the bitmap.
        if ((format.dwFlags & wanted) == wanted && (format.dwFlags & PFD_DOUBLEBUFFER) == 0) {
            chosen = index;
        }
    }
    EXPECT_NE(0, chosen);
    EXPECT_TRUE(SetPixelFormat(dc, chosen, &format));
    context = wglCreateContext(dc);
    EXPECT_NE(nullptr, context);
    return context;
}

void BitmapViewTest::drawPicture()
{
    if (context == nullptr) {
        attachContext();
    }
    const TestPicture shape = picture();
    HDC dc = screen->getDC();
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    glViewport(0, 0, shape.width, shape.height);
    // Dithering would vary 16-bit pixels from the single value fiveBits works out.
    glDisable(GL_DITHER);
    glClearColor(TestPicture::background[0] / 255.0f, TestPicture::background[1] / 255.0f,
                 TestPicture::background[2] / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, shape.width, 0, shape.height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3ub(TestPicture::quad[0], TestPicture::quad[1], TestPicture::quad[2]);
    glBegin(GL_QUADS);
    glVertex2i(TestPicture::quadLeft, TestPicture::quadBottom);
    glVertex2i(TestPicture::quadRight, TestPicture::quadBottom);
    glVertex2i(TestPicture::quadRight, TestPicture::quadTop);
    glVertex2i(TestPicture::quadLeft, TestPicture::quadTop);
    glEnd();
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    screen->releaseDC(dc);
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
}
