/*
 * Works out, apart from the texture manager, which texels an upload must leave in GL, reads the
 * bound texture back for comparison, and builds and removes the world those tests run in. The
 * expected chain starts from the source image, is resampled once to a square power-of-two edge and
 * is then halved level by level. Set-up runs from library to world, resource manager, temporary
 * folder, GL window and texture manager, and each step needs the ones before it. Tear-down removes
 * the texture manager first, while its world and its GL context still exist.
 */
#include "tests/opengl/TextureFixture.h"

#include "BRyResourceManager.h"
#include "RyPlacement.h"
#include "tests/opengl/SourceReports.h"
#include "platform/testing/PlatformTestHooks.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace qvettest {

// Gives the largest power of two that is not above the longer side, kept between 16 and 1024. For
// 1000 x 100 the edge doubles from 16 to 512 and stops, because 1024 is more than 1000. Zero and
// negative sides never enter the loop and give 16.
int expectedTextureSize(int width, int height)
{
    const int longer = width > height ? width : height;
    int size = 16;
    while (size * 2 <= longer && size < 1024) {
        size *= 2;
    }
    return size;
}

TexelImage expectedResample(const TexelImage& source, int size)
{
    TexelImage target{size, size, source.bytes, {}};
    for (int i = 0; i < size; ++i) {
        // Takes the source row under the centre of target row i, in whole numbers. With 10 rows
        // stretched to 16, row 0 reads 10 / 32 = 0 and row 15 reads 310 / 32 = 9. As 2i + 1 stays
        // below 2 * size, the result never reaches source.height.
        const long long row = (2LL * i + 1) * source.height / (2LL * size);
        for (int j = 0; j < size; ++j) {
            const long long column = (2LL * j + 1) * source.width / (2LL * size);
            const std::size_t at = (static_cast<std::size_t>(row) * source.width + column) * source.bytes;
            target.pixels.insert(target.pixels.end(), source.pixels.begin() + at,
                                 source.pixels.begin() + at + source.bytes);
        }
    }
    return target;
}

std::vector<TexelImage> expectedLevels(const TexelImage& source, bool nearest)
{
    std::vector<TexelImage> levels{expectedResample(source, expectedTextureSize(source.width, source.height))};
    // Nearest filtering has one level and skips the loop. Otherwise the edge is a power of two, so
    // halving stays exact and ends at 1.
    while (!nearest && levels.back().width > 1) {
        const TexelImage& above = levels.back();
        const int size = above.width / 2;
        TexelImage level{size, size, above.bytes, {}};
        auto at = [&](int x, int y, int c) {
            return static_cast<int>(above.pixels[(static_cast<std::size_t>(y) * above.width + x) * above.bytes + c]);
        };
        for (int i = 0; i < size; ++i) {
            for (int j = 0; j < size; ++j) {
                for (int c = 0; c < above.bytes; ++c) {
                    const int sum = at(2 * j, 2 * i, c) + at(2 * j + 1, 2 * i, c) + at(2 * j, 2 * i + 1, c) +
                                    at(2 * j + 1, 2 * i + 1, c);
                    level.pixels.push_back(static_cast<std::uint8_t>((sum + 2) >> 2));
                }
            }
        }
        // May move the vector's storage, after which above and the lambda that captures it dangle.
        // Both are therefore made anew in the next round.
        levels.push_back(std::move(level));
    }
    return levels;
}

std::vector<TexelImage> readBoundLevels(int bytes)
{
    std::vector<TexelImage> levels;
    // GL pads rows to 4 bytes by default. A 2-pixel RGB row would then take 8 bytes instead of 6
    // and overrun the tightly sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // An edge of 1024 fills levels 0 to 10, so the bound leaves room to notice surplus levels. A
    // level that was never defined has width 0 and ends the loop.
    for (int level = 0; level <= 12; ++level) {
        GLint width = 0;
        GLint height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        if (width == 0 || height == 0) {
            break;
        }
        TexelImage image{width, height, bytes, {}};
        image.pixels.resize(static_cast<std::size_t>(width) * height * bytes);
        glGetTexImage(GL_TEXTURE_2D, level, bytes == 3 ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
        levels.push_back(std::move(image));
    }
    return levels;
}

GLuint boundTexture()
{
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return static_cast<GLuint>(name);
}

int tracedCalls(const std::vector<std::string>& trace, const std::string& function)
{
    int count = 0;
    for (const std::string& line : trace) {
        // Comparing the bracket too keeps glTexParameteri from counting glTexParameteriv. A line
        // shorter than the name simply does not match.
        if (line.compare(0, function.size() + 1, function + "(") == 0) {
            ++count;
        }
    }
    return count;
}

std::vector<std::uint8_t> patternBytes(std::size_t count, std::uint32_t seed)
{
    std::vector<std::uint8_t> bytes(count);
    std::uint32_t state = seed * 2654435761u + 1u;
    for (std::uint8_t& byte : bytes) {
        // Wraps at 32 bits by design, so a seed gives the same bytes in each run. The top byte is
        // used because the low bits of such a generator repeat after short periods.
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

} // namespace qvettest

void TextureManagerTest::SetUp()
{
    // A failed ASSERT here leaves SetUp early, yet TearDown still runs, which is why it checks
    // pointers, the id and the folder name.
    host.setEcho(false);
    qvetTestReset();
    QvetLibraryTest::SetUp();
    world = library->createWorld(&worldId, __FILE__, __LINE__);
    ASSERT_NE(nullptr, world);
    ASSERT_EQ(0, world->createResourceManager(1, &resourceManagerId, __FILE__, __LINE__));
    BRyResourceManager* manager = world->findResourceManager(resourceManagerId);
    ASSERT_NE(nullptr, manager);
    resources = IRyResourceManagerExternalManagement::cast(host.services(), manager->getInterface(2));
    ASSERT_NE(nullptr, resources);
    char pattern[] = "/tmp/qvet-gl-textures-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    folder = pattern;
    gl = qvet::platformtest::makeGlWindow(64, 64, PFD_DOUBLEBUFFER, 0);
    ASSERT_NE(nullptr, gl.context);
    textures = ryPlacementNew<CRyRenderingDeviceTextureManager>(host.services(), 0, __FILE__, __LINE__, worldId);
    ASSERT_NE(nullptr, textures);
    ASSERT_TRUE(textures->isValid());
    // Drops reports made during set-up, so that tests count their own.
    host.clearErrors();
}

void TextureManagerTest::TearDown()
{
    ryPlacementDelete(host.services(), textures, 0, __FILE__, __LINE__);
    if (world != nullptr && resourceManagerId != 0) {
        EXPECT_EQ(0, world->deleteResourceManager(resourceManagerId));
    }
    // The context is released from the thread before it is deleted, and its window goes last.
    wglMakeCurrent(nullptr, nullptr);
    if (gl.context != nullptr) {
        wglDeleteContext(gl.context);
    }
    if (gl.window != nullptr) {
        DestroyWindow(gl.window);
    }
    qvetTestReset();
    // rmdir removes empty folders only, so the files written by the test go first.
    for (const std::string& file : files) {
        std::remove(file.c_str());
    }
    if (!folder.empty()) {
        rmdir(folder.c_str());
    }
    QvetLibraryTest::TearDown();
    EXPECT_TRUE(hasNoOpenTables(host));
}

int TextureManagerTest::makeDataTexture(int format, int width, int height, const std::vector<std::uint8_t>& pixels)
{
    std::int32_t id = 0;
    return resources->createDataResource(format, width, height, pixels.data(), &id) == 0 ? id : 0;
}

std::string TextureManagerTest::writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    const std::string path = folder + "/" + name;
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete before its path is handed out.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    files.push_back(path);
    return path;
}

int TextureManagerTest::makeFileTexture(const std::string& path)
{
    std::int32_t id = 0;
    return resources->createFileResource(path.c_str(), &id) == 0 ? id : 0;
}

int TextureManagerTest::managerReports() const
{
    return reportsFrom(host, "CRyRenderingDeviceTextureManager.cpp");
}
