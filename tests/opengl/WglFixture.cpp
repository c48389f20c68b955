/*
 * Builds and tears down what WGL context tests share: a library with the test view extension
 * registered, a world, and a texture manager and context table placed in that world. SetUp makes
 * each piece from the one before and stops at the first failure, so TearDown has to cope with a
 * half-built fixture. Views made through makeView are recorded and deleted in TearDown. The other
 * helpers read windows, the platform call log, error reports and pixels.
 */
#include "tests/opengl/WglFixture.h"

#include "RyPlacement.h"
#include "tests/opengl/SourceReports.h"

#include <cstdio>

void WglContextTest::SetUp()
{
    host.setEcho(false);
    qvetTestReset();
    QvetLibraryTest::SetUp();
    views = std::make_unique<TestViewExtension>(host.services());
    ASSERT_EQ(0, library->registerExtension(views.get(), views->getName(), views->getVendor()));
    world = library->createWorld(&worldId, __FILE__, __LINE__);
    ASSERT_NE(nullptr, world);
    textures = ryPlacementNew<CRyRenderingDeviceTextureManager>(host.services(), 0, __FILE__, __LINE__, worldId);
    ASSERT_NE(nullptr, textures);
    wgl = ryPlacementNew<CRyRenderingDeviceContextWGL>(host.services(), 0, __FILE__, __LINE__, worldId, textures);
    ASSERT_NE(nullptr, wgl);
    ASSERT_TRUE(wgl->isValid());
    // Drops what building the fixture reported and printed, so a test counts only its own output.
    host.clearErrors();
    host.clearPrinted();
}

void WglContextTest::TearDown()
{
    // Reverse order of building: the context table was given the texture manager's pointer, so it
    // goes first.
    ryPlacementDelete(host.services(), wgl, 0, __FILE__, __LINE__);
    ryPlacementDelete(host.services(), textures, 0, __FILE__, __LINE__);
    if (world != nullptr) {
        for (int id : viewIds) {
            EXPECT_EQ(0, world->deleteView(id));
        }
    }
    if (library != nullptr && views) {
        library->unregisterExtension(views.get());
    }
    views.reset();
    // Leaves no context current on this thread for the next test.
    wglMakeCurrent(nullptr, nullptr);
    qvetTestReset();
    QvetLibraryTest::TearDown();
    if (expectsClosedCursors) {
        EXPECT_TRUE(hasNoOpenTables(host));
    } else {
        EXPECT_EQ(0u, host.liveTables());
    }
}

int WglContextTest::makeView(int type)
{
    int id = 0;
    EXPECT_EQ(0, world->createView(type, &id, __FILE__, __LINE__));
    viewIds.push_back(id);
    return id;
}

TestViewExtension::TestView* WglContextTest::view(int viewId)
{
    return dynamic_cast<TestViewExtension::TestView*>(world->findView(viewId));
}

HWND WglContextTest::windowOf(int viewId)
{
    TestViewExtension::TestView* v = view(viewId);
    return v == nullptr ? nullptr : (v->hostWindow != nullptr ? v->hostWindow : v->window);
}

std::string WglContextTest::handleText(const void* handle)
{
    if (handle == nullptr) {
        return "NULL";
    }
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(handle)));
    return text;
}

std::vector<std::string> WglContextTest::callsOf(const std::vector<std::string>& names)
{
    std::vector<std::string> calls;
    for (const std::string& line : qvetTestCallLog()) {
        for (const std::string& name : names) {
            // The "(" ends the name, so a longer function name that starts the same does not
            // match. Entries keep the log's order, not that of names.
            if (line.compare(0, name.size() + 1, name + "(") == 0) {
                calls.push_back(line);
            }
        }
    }
    return calls;
}

int WglContextTest::wglReports() const
{
    return reportsFrom(host, "CRyRenderingDeviceContextWGL.cpp");
}

void WglContextTest::clearTo(float red, float green, float blue)
{
    glClearColor(red, green, blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

WglContextTest::Rgba WglContextTest::pixel(HWND window, int buffer, int x, int y)
{
    Rgba rgba{};
    EXPECT_TRUE(qvetTestReadWindowPixels(window, buffer, x, y, 1, 1, rgba.data(), TRUE));
    return rgba;
}
