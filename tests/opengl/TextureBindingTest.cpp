// When the texture manager uploads, what it keeps per share group, how a
// texture looks drawn, and what every refused step leaves behind.
#include "tests/opengl/TextureFixture.h"

#include "IRyResourceTexture.h"
#include "platform/testing/PlatformTestHooks.h"
#include "standard/resources/RyTexel.h"

#include <cstdio>
#include <string>
#include <vector>

using qvettest::TexelImage;
using qvettest::tracedCalls;

namespace {

// Uploads seen in the GL trace while `bind` runs.
template <class Bind>
std::vector<std::string> traced(Bind bind)
{
    // The trace is emptied first so that it covers `bind` alone. An ASSERT that fails inside the
    // lambda returns only from the lambda, so tracing is still switched off afterwards.
    qvetTestClearGlTrace();
    qvetTestEnableGlTrace(TRUE);
    bind();
    qvetTestEnableGlTrace(FALSE);
    return qvetTestGlTrace();
}

// The 10 by 10 image is scaled to 16 by 16 for the upload and the quad covers 16 by 16 pixels, so
// each pixel centre falls on one texel centre. That allows an exact comparison with
// expectedResample, without a tolerance.
TEST_F(TextureManagerTest, ANearestTextureDrawnOneToOneShowsItsTexels)
{
    TexelImage image{10, 10, 4, qvettest::patternBytes(10 * 10 * 4, 3)};
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
        image.pixels[i] = 255; // opaque, so that the read-back alpha is the texel's
    }
    const int id = makeDataTexture(RY_TEXTURE_FORMAT_RGBA, 10, 10, image.pixels);
    ASSERT_EQ(0, resources->setTextureFilter(id, 1));
    ASSERT_TRUE(textures->bindTexture(1, id));

    qvet::platformtest::usePixelCoordinates(64, 64);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    // White leaves the texel colour unchanged where texture and vertex colour are multiplied,
    // which is OpenGL's default texture environment.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const float x = 8.0f;
    const float y = 4.0f;
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x, y);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(x + 16.0f, y);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(x + 16.0f, y + 16.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(x, y + 16.0f);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glFinish();

    // GL window coordinates, rows bottom first, like the texture's rows.
    const std::vector<qvet::platformtest::Rgba> drawn =
        qvet::platformtest::readPixels(gl.window, QVET_TEST_BACK_BUFFER, 8, 4, 16, 16);
    const TexelImage texels = qvettest::expectedResample(image, 16);
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            // Both arrays run row by row from the bottom, 16 entries to a row: row 1, column 2 is
            // entry 18, and its four bytes begin at 72.
            const std::uint8_t* texel = &texels.pixels[(row * 16 + column) * 4];
            const qvet::platformtest::Rgba& pixel = drawn[row * 16 + column];
            ASSERT_EQ((qvet::platformtest::Rgba{texel[0], texel[1], texel[2], texel[3]}), pixel)
                << "pixel (" << column << ", " << row << ")";
        }
    }
    // Outside the quad nothing was drawn.
    EXPECT_EQ((qvet::platformtest::Rgba{0, 0, 0, 255}), qvet::platformtest::pixelAt(gl.window, 1, 7, 4));
}

// Binds one resource four times in one group: the first bind uploads, the second finds nothing
// changed, the third follows new pixels, and the last shows that the reload was recorded.
TEST_F(TextureManagerTest, AChangedResourceIsReloadedIntoTheSameNameAndAnUnchangedOneNotAtAll)
{
    std::vector<std::uint8_t> pixels = qvettest::patternBytes(20 * 20 * 3, 4);
    const int id = makeDataTexture(RY_TEXTURE_FORMAT_RGB, 20, 20, pixels);
    std::vector<std::string> trace = traced([&] { ASSERT_TRUE(textures->bindTexture(1, id)); });
    EXPECT_EQ(1, tracedCalls(trace, "glGenTextures"));
    EXPECT_EQ(5, tracedCalls(trace, "glTexImage2D")); // 16 down to 1
    const GLuint name = qvettest::boundTexture();

    // Unbinding first makes sure that the name seen below was bound by this call and not left over
    // from the previous one.
    glBindTexture(GL_TEXTURE_2D, 0);
    trace = traced([&] { EXPECT_TRUE(textures->bindTexture(1, id)); });
    EXPECT_EQ(0, tracedCalls(trace, "glTexImage2D"));
    EXPECT_EQ(0, tracedCalls(trace, "glGenTextures"));
    EXPECT_EQ(name, qvettest::boundTexture());

    // The size stays the same, so the reload has to be triggered by the new pixels and not by new
    // dimensions.
    pixels = qvettest::patternBytes(pixels.size(), 5);
    ASSERT_EQ(0, resources->setTexturePixels(id, pixels.data()));
    trace = traced([&] { EXPECT_TRUE(textures->bindTexture(1, id)); });
    EXPECT_EQ(0, tracedCalls(trace, "glGenTextures"));
    EXPECT_EQ(5, tracedCalls(trace, "glTexImage2D"));
    EXPECT_EQ(name, qvettest::boundTexture());
    const TexelImage image{20, 20, 3, pixels};
    EXPECT_EQ(qvettest::expectedLevels(image, false)[0].pixels, qvettest::readBoundLevels(3)[0].pixels);

    trace = traced([&] { EXPECT_TRUE(textures->bindTexture(1, id)); });
    EXPECT_EQ(0, tracedCalls(trace, "glTexImage2D"));
    EXPECT_TRUE(host.errors().empty());
}

// Both group numbers are used under the one current context, so glIsTexture can check the names of
// either, and the same resource must get a different name in each.
TEST_F(TextureManagerTest, EachShareGroupHasItsOwnNamesAndLosesOnlyThoseWhenDeleted)
{
    const int first = makeDataTexture(RY_TEXTURE_FORMAT_RGB, 4, 4, qvettest::patternBytes(48, 1));
    const int second = makeDataTexture(RY_TEXTURE_FORMAT_RGBA, 4, 4, qvettest::patternBytes(64, 2));
    ASSERT_TRUE(textures->bindTexture(1, first));
    const GLuint firstInOne = qvettest::boundTexture();
    ASSERT_TRUE(textures->bindTexture(1, second));
    const GLuint secondInOne = qvettest::boundTexture();
    ASSERT_TRUE(textures->bindTexture(2, first));
    const GLuint firstInTwo = qvettest::boundTexture();
    EXPECT_NE(firstInOne, firstInTwo);
    EXPECT_NE(firstInOne, secondInOne);

    textures->deleteShareGroup(1);
    EXPECT_FALSE(glIsTexture(firstInOne));
    EXPECT_FALSE(glIsTexture(secondInOne));
    EXPECT_TRUE(glIsTexture(firstInTwo));
    EXPECT_TRUE(host.errors().empty());
    EXPECT_EQ(0u, host.openCursors());

    // Group 2 still binds without uploading, also through a proxy of the
    // group; group 1 starts over.
    CRyRenderingDeviceTextureManagerProxy groupTwo(*textures, 2);
    glBindTexture(GL_TEXTURE_2D, 0);
    std::vector<std::string> trace = traced([&] { EXPECT_TRUE(groupTwo.bindTexture(first)); });
    EXPECT_EQ(0, tracedCalls(trace, "glTexImage2D"));
    EXPECT_EQ(firstInTwo, qvettest::boundTexture());
    trace = traced([&] { EXPECT_TRUE(textures->bindTexture(1, first)); });
    EXPECT_EQ(1, tracedCalls(trace, "glGenTextures"));
    // Even a 4 by 4 image takes five uploads: it is enlarged to 16 by 16, and the levels have
    // sides of 16, 8, 4, 2 and 1.
    EXPECT_EQ(5, tracedCalls(trace, "glTexImage2D"));

    // A group without rows is no error.
    textures->deleteShareGroup(7);
    EXPECT_TRUE(host.errors().empty());
}

TEST_F(TextureManagerTest, UnknownAndDeletedResourcesAreReportedAndNothingIsBound)
{
    const int id = makeDataTexture(RY_TEXTURE_FORMAT_RGB, 2, 2, qvettest::patternBytes(12, 1));
    glBindTexture(GL_TEXTURE_2D, 0);
    // An empty trace means the id is refused before any GL call, so the bound texture cannot be
    // disturbed. Clearing the errors in each pass keeps the expected report count at one.
    for (int unknown : {0, -1, id + 1000}) {
        host.clearErrors();
        const std::vector<std::string> trace = traced([&] { EXPECT_FALSE(textures->bindTexture(1, unknown)); });
        EXPECT_EQ(1, managerReports()) << unknown;
        EXPECT_TRUE(trace.empty()) << unknown;
    }
    // Deleting the manager takes its textures along, so an id that was valid until now has to be
    // refused like the unknown ones.
    ASSERT_EQ(0, world->deleteResourceManager(resourceManagerId));
    resourceManagerId = 0;
    host.clearErrors();
    EXPECT_FALSE(textures->bindTexture(1, id));
    EXPECT_EQ(1, managerReports());
    EXPECT_EQ(0u, qvettest::boundTexture());
}

TEST_F(TextureManagerTest, WithoutACurrentContextNothingIsKept)
{
    const int id = makeDataTexture(RY_TEXTURE_FORMAT_RGB, 2, 2, qvettest::patternBytes(12, 1));
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_FALSE(textures->bindTexture(1, id));
    EXPECT_EQ(1, managerReports());

    ASSERT_TRUE(wglMakeCurrent(gl.dc, gl.context));
    // One new name and all five levels show that the failed bind left no record that would make
    // this one skip the upload.
    const std::vector<std::string> trace = traced([&] { EXPECT_TRUE(textures->bindTexture(1, id)); });
    EXPECT_EQ(1, tracedCalls(trace, "glGenTextures"));
    EXPECT_EQ(5, tracedCalls(trace, "glTexImage2D"));
}

// An unusable texture and a file that went away answer their pixel fetch
// with a failure: nothing is uploaded from the unfilled buffer, and the
// name made for it goes again.
TEST_F(TextureManagerTest, AFailedPixelFetchUploadsNothingAndKeepsNoName)
{
    std::vector<std::uint8_t> bmp = {'B', 'M'};
    // Appends the lowest `size` bytes, least significant first, as BMP fields are stored: put(70,
    // 4) adds 70, 0, 0, 0.
    const auto put = [&bmp](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bmp.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    };
    // A 2 by 2 image at 24 bits per pixel has 6 bytes to a row, padded to 8, so two rows take 16
    // bytes after the 54 bytes of headers.
    put(54 + 16, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(2, 4);
    put(2, 4);
    put(1, 2);
    put(24, 2);
    bmp.resize(54 + 16, 0x40);
    const std::string path = writeFile("gone.bmp", bmp);
    const int file = makeFileTexture(path);
    ASSERT_NE(0, file);
    // The file goes only after the resource was made, so the resource is still found and the
    // failure comes from the later pixel fetch.
    std::remove(path.c_str());
    host.clearErrors();
    std::vector<std::string> trace = traced([&] { EXPECT_FALSE(textures->bindTexture(1, file)); });
    EXPECT_EQ(0, tracedCalls(trace, "glTexImage2D"));
    // Comparing the counts accepts both ways of working: no name made before the fetch, or one
    // made and deleted again.
    EXPECT_EQ(tracedCalls(trace, "glGenTextures"), tracedCalls(trace, "glDeleteTextures"));
    EXPECT_FALSE(host.errors().empty());

    // Once the file is back, the next bind loads it.
    writeFile("gone.bmp", bmp);
    trace = traced([&] { EXPECT_TRUE(textures->bindTexture(1, file)); });
    EXPECT_EQ(5, tracedCalls(trace, "glTexImage2D"));
    const std::vector<TexelImage> levels = qvettest::readBoundLevels(3);
    ASSERT_FALSE(levels.empty());
    // A uniform fill survives the scaling from 2 by 2 to 16 by 16 unchanged, so the expected bytes
    // need neither resampling nor a channel order.
    EXPECT_EQ(std::vector<std::uint8_t>(16 * 16 * 3, 0x40), levels[0].pixels);
}

// A refused allocation or table call at any step of a first upload or a
// reload: false, no block kept, and the next bind does the whole upload
// with the right pixels.
TEST_F(TextureManagerTest, RefusedMemoryOrTableCallsLeaveNothingAndTheNextBindUploads)
{
    const std::vector<std::uint8_t> first = qvettest::patternBytes(30 * 20 * 4, 11);
    const std::vector<std::uint8_t> second = qvettest::patternBytes(first.size(), 12);
    for (int kind = 0; kind < 2; ++kind) {
        // Refuses the first call, then the second and so on, without a fixed number of steps. The
        // loop ends at the first nth that neither bind gets to: if the longer of the two made 6
        // calls, 7 would be the last pass.
        for (long nth = 1;; ++nth) {
            SCOPED_TRACE(std::string(kind == 0 ? "allocation " : "table call ") + std::to_string(nth));
            // A fresh resource for each nth, with the group deleted at the end of the pass, makes
            // the first bind a true first upload.
            const int id = makeDataTexture(RY_TEXTURE_FORMAT_RGBA, 30, 20, first);
            ASSERT_NE(0, id);
            // One pass over a first upload, then over a reload of new pixels.
            bool reached = false;
            for (int reload = 0; reload < 2; ++reload) {
                if (reload == 1) {
                    ASSERT_EQ(0, resources->setTexturePixels(id, second.data()));
                }
                // Taken after setTexturePixels, so that memory held by the resource itself is part
                // of the baseline.
                const std::size_t blocks = host.liveBlockCount();
                const long before = kind == 0 ? host.allocationCalls() : host.tableCalls();
                if (kind == 0) {
                    host.failAllocation(nth);
                } else {
                    host.failTableCall(nth);
                }
                const bool bound = textures->bindTexture(1, id);
                const long calls = (kind == 0 ? host.allocationCalls() : host.tableCalls()) - before;
                host.clearAllocationFailures();
                host.clearTableFailures();
                reached = reached || calls >= nth;
                EXPECT_EQ(blocks, host.liveBlockCount());
                // The bind can also succeed, for example when it makes fewer than nth calls. Only
                // after a failed one must the retry do the full upload; the pixels below have to
                // be right in both cases.
                if (!bound) {
                    const std::vector<std::string> trace =
                        traced([&] { EXPECT_TRUE(textures->bindTexture(1, id)); });
                    EXPECT_EQ(5, tracedCalls(trace, "glTexImage2D"));
                }
                const TexelImage image{30, 20, 4, reload == 0 ? first : second};
                EXPECT_EQ(qvettest::expectedLevels(image, false)[0].pixels, qvettest::readBoundLevels(4)[0].pixels);
                if (kind == 1) {
                    // A refused row update leaves the old count: one more
                    // reload, reported, is all it costs.
                    EXPECT_TRUE(textures->bindTexture(1, id));
                }
                // Whatever was refused above, the records have settled by now, so a further bind
                // must upload nothing.
                const std::vector<std::string> trace = traced([&] { EXPECT_TRUE(textures->bindTexture(1, id)); });
                EXPECT_EQ(0, tracedCalls(trace, "glTexImage2D"));
            }
            textures->deleteShareGroup(1);
            if (!reached) {
                break;
            }
        }
    }
}

} // namespace
