// A host application in miniature: it starts libqvet.so on the reference
// host's services and table store, builds a small steel frame in a world,
// draws it with the OpenGL device into a 24-bit bitmap view, writes the
// picture as a BMP file, and takes everything down again.
//
//   qvet_example [output.bmp]
//
// It exits with 1 when any step is refused, when the picture lacks the
// steel where the camera puts a column, or when anything is left allocated.

#include "IRyRenderingInterfaceOpenGLSettings.h"
#include "SteelFrameScene.h"
#include "core/QvetExports.h"
#include "host/ReferenceHost.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using qvetexample::FrameLook;

// The pixel (x from the left, y from the top) where the camera shows a
// world point, for the parallel camera of FrameLook.
void project(const double point[3], int* x, int* y)
{
    const double* d = FrameLook::kDirection;
    const double* up = FrameLook::kUp;
    // Screen right is the viewing direction crossed with up.
    const double right[3] = {d[1] * up[2] - d[2] * up[1], d[2] * up[0] - d[0] * up[2], d[0] * up[1] - d[1] * up[0]};
    double across = 0.0;
    double above = 0.0;
    for (int k = 0; k < 3; ++k) {
        across += (point[k] - FrameLook::kLocation[k]) * right[k];
        above += (point[k] - FrameLook::kLocation[k]) * up[k];
    }
    *x = static_cast<int>(std::floor(FrameLook::kWidth / 2.0 + across / FrameLook::kUnitsPerPixel));
    *y = static_cast<int>(std::floor(FrameLook::kHeight / 2.0 - above / FrameLook::kUnitsPerPixel));
}

void printCamera()
{
    const double* l = FrameLook::kLocation;
    const double* d = FrameLook::kDirection;
    const double* u = FrameLook::kUp;
    std::printf("camera: parallel location %g %g %g direction %g %g %g up %g %g %g units-per-pixel %g size %d %d\n",
                l[0], l[1], l[2], d[0], d[1], d[2], u[0], u[1], u[2], FrameLook::kUnitsPerPixel, FrameLook::kWidth,
                FrameLook::kHeight);
    const std::uint8_t* s = FrameLook::kSteel;
    const std::uint8_t* a = FrameLook::kAmbient;
    const std::uint8_t* c = FrameLook::kLight;
    const float* v = FrameLook::kLightVector;
    std::printf("steel %d %d %d ambient %d %d %d light %d %d %d towards %g %g %g\n", s[0], s[1], s[2], a[0], a[1],
                a[2], c[0], c[1], c[2], v[0], v[1], v[2]);
    const std::uint8_t* b = FrameLook::kBackground;
    std::printf("background %d %d %d\n", b[0], b[1], b[2]);
    std::printf("frame: columns at y = %g and %g from z = 0 to %g, beam at z = %g\n", -FrameLook::kSpan / 2,
                FrameLook::kSpan / 2, FrameLook::kHeightOfFrame, FrameLook::kHeightOfFrame);
}

void printStatistics(IRyRenderingInterfaceOpenGLSettings* settings)
{
    int objects = 0, reserved = 0, lines = 0, triangles = 0;
    double collection = 0, execution = 0, lineTime = 0, triangleTime = 0, setup = 0, edgeLists = 0, meshes = 0,
           materials = 0;
    if (settings == nullptr ||
        settings->getStatistics(&objects, &reserved, &lines, &triangles, &collection, &execution, &lineTime,
                                &triangleTime, &setup, &edgeLists, &meshes, &materials) != 0) {
        std::printf("no statistics\n");
        return;
    }
    std::printf("statistics: %d objects, %d lines, %d triangles; collection %.6f s, execution %.6f s\n", objects,
                lines, triangles, collection, execution);
}

// Draws, checks and writes the frame; 0 when the picture holds it.
int drawFrame(qvetexample::SteelFrameScene& scene, const char* path)
{
    std::string failure;
    if (scene.build(failure) != 0) {
        std::printf("the frame could not be built: %s\n", failure.c_str());
        return 1;
    }
    if (scene.render() != 0) {
        std::printf("the view did not render\n");
        return 1;
    }
    // Half-way up the left-hand column, on its flange.
    const double column[3] = {0.0, -FrameLook::kSpan / 2.0, FrameLook::kHeightOfFrame / 2.0};
    int x = 0;
    int y = 0;
    project(column, &x, &y);
    std::uint8_t rgb[3] = {0, 0, 0};
    if (scene.readPixel(x, y, rgb) != 0) {
        std::printf("pixel (%d, %d) cannot be read\n", x, y);
        return 1;
    }
    std::printf("column pixel (%d, %d): %d %d %d\n", x, y, rgb[0], rgb[1], rgb[2]);
    const std::uint8_t* background = FrameLook::kBackground;
    if (rgb[0] == background[0] && rgb[1] == background[1] && rgb[2] == background[2]) {
        std::printf("the column is missing from the picture\n");
        return 1;
    }
    if (scene.writeFile(path) != 0) {
        std::printf("%s could not be written\n", path);
        return 1;
    }
    std::printf("picture: %s\n", path);
    printStatistics(scene.settings());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : QVET_EXAMPLE_OUTPUT;
    std::printf("library: %s\n", getQvetVersion());

    qvethost::ReferenceHost host;
    host.setEcho(false);
    BRyLibrary* library = initializeQvet(host.services(), host.tables());
    if (library == nullptr) {
        std::printf("the library did not start\n");
        return 1;
    }
    printCamera();

    int result = 0;
    {
        qvetexample::SteelFrameScene scene(host.services(), library);
        result = drawFrame(scene, path);
        if (scene.destroy() != 0) {
            std::printf("the world refused a deletion\n");
            result = 1;
        }
    }
    if (!host.errors().empty()) {
        std::printf("the library reported %zu errors\n", host.errors().size());
        for (const auto& report : host.errors()) {
            std::printf("  %s:%d\n", report.file.c_str(), report.line);
        }
        result = 1;
    }
    shutdownQvet(library);

    const std::size_t live = host.liveBlockCount() + host.liveStrings() + host.liveVectors() + host.liveTimers();
    std::printf("live blocks after shut-down: %zu\n", live);
    if (live != 0) {
        std::printf("%s", host.leakReport().c_str());
        return 1;
    }
    return result;
}
