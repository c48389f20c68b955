/*
 * Sets the fixed-function OpenGL state that region drawing starts from and paints the background
 * behind it. Everything acts on the context current on the calling thread, and nothing is saved or
 * restored. After clearBackground has drawn, blending, depth test, lighting and culling are off,
 * and a gradient also replaces both matrices. Only colour is written; depth values stay as they
 * were.
 */
#include "opengl/RyGLState.h"

#include "opengl/RyGLMatrix.h"
#include "platform/win32/gl.h"

namespace {

// More than OpenGL has error flags to report.
const int kMostPendingErrors = 16;

// Leaves GL_MODELVIEW as the current matrix mode, so later matrix calls act on the modelview
// stack.
void loadMatrices(const RyGLMatrix& projection)
{
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void colourOf(const std::uint8_t* rgba)
{
    glColor4ub(rgba[0], rgba[1], rgba[2], rgba[3]);
}

} // namespace

void dropGLErrors()
{
    for (int i = 0; i < kMostPendingErrors && glGetError() != GL_NO_ERROR; ++i) {
    }
}

void initGLState()
{
    dropGLErrors();
    for (int plane = 0; plane < 6; ++plane) {
        glDisable(GL_CLIP_PLANE0 + plane);
    }
    // Must precede glPolygonStipple, which reads its pattern through the unpack modes; an
    // alignment of 8 would misread the 4-byte rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // Rows alternate 0x55555555 and 0xAAAAAAAA: every other pixel, offset by
    // one from row to row.
    GLubyte stipple[32 * 4];
    for (int row = 0; row < 32; ++row) {
        for (int column = 0; column < 4; ++column) {
            stipple[row * 4 + column] = (row % 2 == 0) ? 0x55 : 0xAA;
        }
    }
    glPolygonStipple(stipple);

    glShadeModel(GL_SMOOTH);
    glCullFace(GL_BACK);
    glEnable(GL_DITHER);
    const GLfloat fogColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, fogColour);
    glPolygonOffset(1.0f, 1.0f);
    glAlphaFunc(GL_GREATER, 0.01f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    // Chosen before the enable, since enabling copies the current colour into the parameters
    // selected at that moment.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_NORMALIZE);
    glDisableClientState(GL_EDGE_FLAG_ARRAY);
    glDisableClientState(GL_INDEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    dropGLErrors();
}

void clearBackground(int x, int y, int width, int height, int columns, int rows, const std::uint8_t* colours)
{
    if (columns <= 0 || rows <= 0 || colours == nullptr) {
        return;
    }
    const bool plain = columns == 1 && rows == 1;
    // A single column or row would make a step below divide by zero.
    if (!plain && (columns < 2 || rows < 2)) {
        return;
    }
    glViewport(x, y, width > 0 ? width : 0, height > 0 ? height : 0);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_POLYGON_STIPPLE);
    glDisable(GL_FOG);
    glDisable(GL_COLOR_LOGIC_OP);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDepthMask(GL_TRUE);
    // glClear obeys the colour mask, so a channel masked off earlier would keep its old contents.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (plain) {
        glClearColor(colours[0] / 255.0f, colours[1] / 255.0f, colours[2] / 255.0f, colours[3] / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // Row 0 at the top of the viewport.
    loadMatrices(RyGLMatrix::unitSquare(0.0f, 1.0f, 1.0f, 0.0f));
    // Three columns give a step of 0.5, with corners at 0, 0.5 and 1.
    const float columnStep = 1.0f / static_cast<float>(columns - 1);
    const float rowStep = 1.0f / static_cast<float>(rows - 1);
    auto corner = [&](int i, int j) {
        // With 3 columns, corner (1, 1) starts at byte (1 * 3 + 1) * 4 = 16.
        colourOf(colours + (static_cast<std::size_t>(j) * columns + i) * 4);
        glVertex2f(i * columnStep, j * rowStep);
    };
    glBegin(GL_QUADS);
    for (int j = 0; j + 1 < rows; ++j) {
        for (int i = 0; i + 1 < columns; ++i) {
            corner(i, j);
            corner(i, j + 1);
            corner(i + 1, j + 1);
            corner(i + 1, j);
        }
    }
    glEnd();
}
