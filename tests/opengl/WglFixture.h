#pragma once

#include "opengl/CRyRenderingDeviceContextWGL.h"
#include "opengl/CRyRenderingDeviceTextureManager.h"
#include "core/CRyWorld.h"
#include "platform/testing/PlatformTestHooks.h"
#include "platform/win32/gl.h"
#include "tests/core/QvetLibraryFixture.h"
#include "tests/opengl/TestViewExtension.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// The library on the reference host with the test views registered, a
// world, and a texture manager and WGL table of that world built as the
// rendering device builds them.
class WglContextTest : public QvetLibraryTest {
public:
    using Rgba = std::array<std::uint8_t, 4>;

protected:
    void SetUp() override;
    void TearDown() override;

    int makeView(int type);
    TestViewExtension::TestView* view(int viewId);
    // The window behind a view (its own or the host's).
    HWND windowOf(int viewId);

    bool attach(int contextId, int viewId, bool hardware = true, bool doubleBuffer = true, bool partial = true)
    {
        return wgl->attach(contextId, viewId, hardware, doubleBuffer, partial);
    }

    // As the call log writes a handle.
    static std::string handleText(const void* handle);
    // The log entries of these functions, in order.
    static std::vector<std::string> callsOf(const std::vector<std::string>& names);
    static int liveWindows() { return qvetTestWindows(nullptr, 0); }
    // Error reports made by the WGL table's own source.
    int wglReports() const;

    void clearTo(float red, float green, float blue);
    Rgba pixel(HWND window, int buffer, int x, int y);

    // Off where a refused closeCursor leaves a cursor open in the host.
    bool expectsClosedCursors = true;
    std::unique_ptr<TestViewExtension> views;
    CRyWorld* world = nullptr;
    int worldId = 0;
    std::vector<int> viewIds;
    CRyRenderingDeviceTextureManager* textures = nullptr;
    CRyRenderingDeviceContextWGL* wgl = nullptr;
};
