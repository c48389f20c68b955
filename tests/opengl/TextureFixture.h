#pragma once

#include "core/CRyWorld.h"
#include "IRyResourceManagerExternalManagement.h"
#include "opengl/CRyRenderingDeviceTextureManager.h"
#include "platform/win32/gl.h"
#include "tests/core/QvetLibraryFixture.h"
#include "tests/platform/GlTestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qvettest {

// An image as the texture manager is to see it: width x height pixels of
// 3 (RGB) or 4 (RGBA) bytes, rows bottom-up.
struct TexelImage {
    int width = 0;
    int height = 0;
    int bytes = 0;
    std::vector<std::uint8_t> pixels;
};

// Worked out here, independently of the manager: the texture edge, the
// nearest-pixel resampling and the box-filter chain down to 1 x 1.
int expectedTextureSize(int width, int height);
TexelImage expectedResample(const TexelImage& source, int size);
std::vector<TexelImage> expectedLevels(const TexelImage& source, bool nearest);

// Every level of the texture bound to GL_TEXTURE_2D, read back from GL.
std::vector<TexelImage> readBoundLevels(int bytes);

GLuint boundTexture();
// How many trace lines start with the call's name.
int tracedCalls(const std::vector<std::string>& trace, const std::string& function);

// Bytes that differ from pixel to pixel and channel to channel.
std::vector<std::uint8_t> patternBytes(std::size_t count, std::uint32_t seed);

} // namespace qvettest

// The library on the reference host with a world, an external resource
// manager, a window whose GL context is current and a texture manager of
// that world built as the rendering device builds it.
class TextureManagerTest : public QvetLibraryTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A data texture of the given format; its id, 0 when refused.
    int makeDataTexture(int format, int width, int height, const std::vector<std::uint8_t>& pixels);
    // A BMP file in the test's folder and a file texture over it.
    std::string writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes);
    int makeFileTexture(const std::string& path);
    // Error reports made by the texture manager's own source.
    int managerReports() const;

    CRyWorld* world = nullptr;
    int worldId = 0;
    int resourceManagerId = 0;
    IRyResourceManagerExternalManagement* resources = nullptr;
    qvet::platformtest::GlWindow gl;
    CRyRenderingDeviceTextureManager* textures = nullptr;
    std::string folder;
    std::vector<std::string> files;
};
