// Textured drawing through the OpenGL drawing interface: the material binds
// its texture through the record's texture proxy, and only through one.
#include "tests/opengl/TextureFixture.h"

#include "opengl/CRyRenderingInterfaceStd3dOpenGL.h"
#include "opengl/RyGLState.h"
#include "platform/testing/PlatformTestHooks.h"
#include "standard/resources/RyTexel.h"
#include "tests/opengl/LookDownZ.h"

#include <cstring>

using qvet::platformtest::Rgba;

namespace {

CRyRenderingInterfaceStd3dOpenGL::View squareView()
{
    return qvettest::lookDownZ(64, 64);
}

std3dmaterial_t texturedWhite(int textureId)
{
    std3dmaterial_t m{};
    m.noPolygonOffset = 1;
    const std::uint8_t white[4] = {255, 255, 255, 255};
    std::memcpy(m.colour, white, 4);
    std::memcpy(m.baseColour, white, 4);
    m.lineWidth = 1.0f;
    m.doubleSided = 1;
    m.textureId = textureId;
    return m;
}

// A quad from (-1, -1) to (1, 1), texture coordinates 0 to 1, as two
// textured triangles.
void drawTexturedSquare(CRyRenderingInterfaceStd3dOpenGL& std3d)
{
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const float texture[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const int order[2][3] = {{0, 1, 2}, {0, 2, 3}};
    texturedtriangle3D_t triangles[2];
    for (int t = 0; t < 2; ++t) {
        for (int k = 0; k < 3; ++k) {
            triangles[t].position[k][0] = corners[order[t][k]][0];
            triangles[t].position[k][1] = corners[order[t][k]][1];
            triangles[t].normal[k][2] = 1.0f;
            triangles[t].texture[k][0] = texture[order[t][k]][0];
            triangles[t].texture[k][1] = texture[order[t][k]][1];
        }
    }
    std3d.drawTexturedTriangles(2, triangles);
}

// A 2 x 2 texture, rows bottom-up: red, green; blue, white.
const std::vector<std::uint8_t> kQuadrantTexels = {255, 0, 0, 255, 0, 255, 0, 255,
                                                   0, 0, 255, 255, 255, 255, 255, 255};

} // namespace

TEST_F(TextureManagerTest, AMaterialsTextureIsBoundThroughTheProxyAndDrawn)
{
    const int id = makeDataTexture(RY_TEXTURE_FORMAT_RGBA, 2, 2, kQuadrantTexels);
    ASSERT_EQ(0, resources->setTextureFilter(id, 1));
    CRyRenderingDeviceTextureManagerProxy proxy(*textures, 1);

    initGLState();
    const std::uint8_t black[4] = {0, 0, 0, 255};
    clearBackground(0, 0, 64, 64, 1, 1, black);
    {
        CRyRenderingInterfaceStd3dOpenGL std3d(&proxy, squareView());
        std3d.clearDepth();
        std3d.setPass(true, true, false, 1, false);
        std3d.setMaterial(texturedWhite(id));
        std3d.setOrigin(std::array<double, 3>{}.data());
        drawTexturedSquare(std3d);
    }
    glFinish();
    // The square spans pixels 16 to 47; its quadrants take the texels.
    EXPECT_EQ((Rgba{255, 0, 0, 255}), qvet::platformtest::pixelAt(gl.window, QVET_TEST_BACK_BUFFER, 20, 20));
    EXPECT_EQ((Rgba{0, 255, 0, 255}), qvet::platformtest::pixelAt(gl.window, QVET_TEST_BACK_BUFFER, 43, 20));
    EXPECT_EQ((Rgba{0, 0, 255, 255}), qvet::platformtest::pixelAt(gl.window, QVET_TEST_BACK_BUFFER, 20, 43));
    EXPECT_EQ((Rgba{255, 255, 255, 255}), qvet::platformtest::pixelAt(gl.window, QVET_TEST_BACK_BUFFER, 43, 43));
    // Texturing is off again after the triangles.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

// Cursor and outline drawing have no proxy: their materials bind nothing;
// a texture id that names no resource leaves the bound texture as it was.
TEST_F(TextureManagerTest, MaterialsBindNothingWithoutProxyOrResource)
{
    const std::vector<std::uint8_t> pixels(4 * 4 * 4, 200);
    const int id = makeDataTexture(RY_TEXTURE_FORMAT_RGBA, 4, 4, pixels);
    CRyRenderingDeviceTextureManagerProxy proxy(*textures, 1);
    qvetTestClearGlTrace();
    qvetTestEnableGlTrace(TRUE);
    {
        CRyRenderingInterfaceStd3dOpenGL std3d(nullptr, squareView());
        std3d.setMaterial(texturedWhite(id));
    }
    qvetTestEnableGlTrace(FALSE);
    EXPECT_EQ(0, qvettest::tracedCalls(qvetTestGlTrace(), "glBindTexture"));

    ASSERT_TRUE(textures->bindTexture(1, id));
    const GLuint bound = qvettest::boundTexture();
    host.clearErrors();
    {
        CRyRenderingInterfaceStd3dOpenGL std3d(&proxy, squareView());
        std3d.setMaterial(texturedWhite(id + 1000));
    }
    EXPECT_EQ(bound, qvettest::boundTexture());
    EXPECT_LE(1, managerReports());
}

// A driver that answers every glGetError with an error: each of the
// texture manager's checks reports once and gives up draining, the texture
// is loaded all the same and drawn; the drawing interface reports nothing.
// Two stale errors before a first bind make one report, at the first check.
TEST_F(TextureManagerTest, GlErrorsAtATextureLoadAreReportedOnceACheckAndTheTextureDrawn)
{
    struct Case {
        const char* what;
        long errors;
    };
    for (const Case& c : {Case{"endless errors", -1}, Case{"two stale errors", 2}}) {
        SCOPED_TRACE(c.what);
        const int id = makeDataTexture(RY_TEXTURE_FORMAT_RGBA, 2, 2, kQuadrantTexels);
        ASSERT_EQ(0, resources->setTextureFilter(id, 1));
        CRyRenderingDeviceTextureManagerProxy proxy(*textures, 1);
        initGLState();
        const std::uint8_t black[4] = {0, 0, 0, 255};
        clearBackground(0, 0, 64, 64, 1, 1, black);
        host.clearErrors();
        qvetTestInjectGlErrors(GL_OUT_OF_MEMORY, c.errors);
        {
            CRyRenderingInterfaceStd3dOpenGL std3d(&proxy, squareView());
            // Construction drained what it could and did not hang; the
            // errors planned again come after its last drain.
            qvetTestInjectGlErrors(GL_OUT_OF_MEMORY, c.errors);
            std3d.setMaterial(texturedWhite(id));
            qvetTestInjectGlErrors(GL_NO_ERROR, 0);
            std3d.clearDepth();
            std3d.setPass(true, true, false, 1, false);
            std3d.setOrigin(std::array<double, 3>{}.data());
            drawTexturedSquare(std3d);
        }
        glFinish();
        EXPECT_EQ(static_cast<int>(host.errors().size()), managerReports());
        if (c.errors < 0) {
            // After the bind, after the settings, after the one level.
            EXPECT_EQ(3, managerReports());
        } else {
            EXPECT_EQ(1, managerReports());
        }
        EXPECT_EQ((Rgba{255, 0, 0, 255}), qvet::platformtest::pixelAt(gl.window, QVET_TEST_BACK_BUFFER, 20, 20));
        EXPECT_EQ((Rgba{255, 255, 255, 255}), qvet::platformtest::pixelAt(gl.window, QVET_TEST_BACK_BUFFER, 43, 43));
    }
}
