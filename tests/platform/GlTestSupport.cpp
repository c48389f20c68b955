/*
 * Builds OpenGL targets through the Windows API, draws into them and reads window pixels back.
 * Both builders go the same way: get a DC, choose a format, set it, then create the context, which
 * needs a DC with its format set. Only the window builder makes its context current; with a bitmap
 * the caller has to do so before calling the drawing helpers, which act on the current context.
 * The checks in the builders are not fatal, so after a failure a caller may receive null handles.
 */
#include "GlTestSupport.h"

namespace qvet::platformtest {

int findPixelFormat(HDC dc, DWORD required, DWORD excluded)
{
    PIXELFORMATDESCRIPTOR format{};
    // A failed query gives 0, the loop does not run and the answer is 0. Valid indexes start at 1,
    // so 0 is free to mean none.
    const int count = DescribePixelFormat(dc, 1, sizeof format, &format);
    for (int index = 1; index <= count; ++index) {
        DescribePixelFormat(dc, index, sizeof format, &format);
        // All required bits must be present, while a single excluded bit is enough to pass over
        // the format.
        if ((format.dwFlags & required) == required && (format.dwFlags & excluded) == 0) {
            return index;
        }
    }
    return 0;
}

GlWindow makeGlWindow(int width, int height, DWORD required, DWORD excluded)
{
    GlWindow made;
    made.window = createPopup(width, height, CS_OWNDC);
    // SWP_NOMOVE and SWP_NOSIZE make the call ignore its four zeros, so the window is shown and
    // raised while keeping its place and size.
    SetWindowPos(made.window, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    made.dc = GetDC(made.window);
    // OpenGL and window support are added here, so callers name only what they need beyond them,
    // such as PFD_DOUBLEBUFFER.
    const int format = findPixelFormat(made.dc, required | PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW, excluded);
    EXPECT_NE(format, 0);
    PIXELFORMATDESCRIPTOR descriptor{};
    DescribePixelFormat(made.dc, format, sizeof descriptor, &descriptor);
    EXPECT_TRUE(SetPixelFormat(made.dc, format, &descriptor));
    made.context = wglCreateContext(made.dc);
    EXPECT_NE(made.context, nullptr);
    EXPECT_TRUE(wglMakeCurrent(made.dc, made.context));
    return made;
}

GlBitmap makeGlBitmap(int width, int height, int bits)
{
    GlBitmap made;
    made.dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits);
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    made.bitmap = CreateDIBSection(made.dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    EXPECT_NE(made.bitmap, nullptr);
    // This memory belongs to the bitmap and is valid only until the bitmap is deleted.
    made.pixels = static_cast<std::uint8_t*>(pixels);
    // The replaced object is kept so that a caller can select it again, which must happen before
    // the bitmap can be deleted on its own.
    made.replaced = SelectObject(made.dc, made.bitmap);
    const int format = findPixelFormat(made.dc, PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL, PFD_DOUBLEBUFFER);
    EXPECT_NE(format, 0);
    EXPECT_TRUE(SetPixelFormat(made.dc, format, nullptr));
    made.context = wglCreateContext(made.dc);
    EXPECT_NE(made.context, nullptr);
    return made;
}

void usePixelCoordinates(int width, int height)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel, with the origin at the lower left. The modelview matrix is left
    // selected and reset, which drawLitTriangle relies on for its light direction.
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void drawLitTriangle(float x0, float y0, float x1, float y1, float x2, float y2)
{
    // The fourth component of 0 makes this a direction, not a place. It matches the normal below,
    // so the diffuse term is full strength: white light times red material gives pure red, with
    // ambient and specular at zero. GL transforms the direction by the modelview matrix in force
    // when it is set.
    const GLfloat direction[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const GLfloat red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, red);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glBegin(GL_TRIANGLES);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glVertex2f(x0, y0);
    glVertex2f(x1, y1);
    glVertex2f(x2, y2);
    glEnd();
    // Only the lighting switch is turned off again; light 0 and the material keep their values for
    // later drawing.
    glDisable(GL_LIGHTING);
}

std::vector<Rgba> readPixels(HWND window, int buffer, int x, int y, int width, int height)
{
    // Width and height must be at least 1, because the next line takes the address of the first
    // element.
    std::vector<Rgba> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    EXPECT_TRUE(qvetTestReadWindowPixels(window, buffer, x, y, width, height, pixels[0].data(), FALSE));
    return pixels;
}

Rgba pixelAt(HWND window, int buffer, int x, int y)
{
    return readPixels(window, buffer, x, y, 1, 1)[0];
}

} // namespace qvet::platformtest
