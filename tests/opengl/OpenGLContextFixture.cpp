/*
 * Surrounds each test with one world, one OpenGL device and one context of it, and offers helpers
 * over the platform's call log and the host's reports. Set-up runs from world to device to context
 * to interfaces, since each is made through the one before, and tear-down runs back. The interface
 * pointers are parts of the context and end with it. The logs are emptied as the last step of
 * set-up, so a test starts counting at zero.
 */
#include "tests/opengl/OpenGLContextFixture.h"

#include "tests/opengl/SourceReports.h"

void OpenGLContextTest::SetUp()
{
    host.setEcho(false);
    qvetTestReset();
    QvetLibraryTest::SetUp();
    world = library->createWorld(&worldId, __FILE__, __LINE__);
    ASSERT_NE(nullptr, world);
    ASSERT_EQ(0, world->createRenderingDevice(CRyRenderingDeviceOpenGL::SUBTYPE, &deviceId, __FILE__, __LINE__));
    device = dynamic_cast<CRyRenderingDeviceOpenGL*>(world->findRenderingDevice(deviceId));
    ASSERT_NE(nullptr, device);
    context = makeContext(&contextId);
    ASSERT_NE(nullptr, context);
    frame = IRyRenderingInterfaceFrame::cast(host.services(), context->getInterface(7));
    window = IRyRenderingInterfaceWindow::cast(host.services(), context->getInterface(2));
    cursor = IRyRenderingInterfaceCursor::cast(host.services(), context->getInterface(6));
    settings = IRyRenderingInterfaceOpenGLSettings::cast(host.services(), context->getInterface(8));
    // A fatal failure here skips the test body, but googletest still runs TearDown, which is why
    // that tests its pointers for null.
    ASSERT_TRUE(frame != nullptr && window != nullptr && cursor != nullptr && settings != nullptr);
    host.clearErrors();
    host.clearPrinted();
    qvetTestClearCallLog();
}

void OpenGLContextTest::TearDown()
{
    if (world != nullptr) {
        if (context != nullptr) {
            if (context->attachedViewId() != 0) {
                frame->detachView();
            }
            EXPECT_EQ(0, world->deleteRenderingDeviceContext(deviceId, contextId));
        }
        if (device != nullptr) {
            EXPECT_EQ(0, world->deleteRenderingDevice(deviceId));
        }
        for (int id : viewIds) {
            world->deleteView(id);
        }
    }
    EXPECT_EQ(0, liveWindows());
    EXPECT_EQ(0, qvetTestLiveGlContexts());
    qvetTestReset();
    QvetLibraryTest::TearDown();
}

CRyRenderingDeviceContextOpenGL* OpenGLContextTest::makeContext(int* id)
{
    if (world->createRenderingDeviceContext(deviceId, id, __FILE__, __LINE__) != 0) {
        return nullptr;
    }
    return dynamic_cast<CRyRenderingDeviceContextOpenGL*>(world->findRenderingDeviceContext(deviceId, *id));
}

int OpenGLContextTest::makeView()
{
    int id = 0;
    EXPECT_EQ(0, world->createView(1, &id, __FILE__, __LINE__));
    // Kept even when creation failed, so a 0 may be in the list.
    viewIds.push_back(id);
    return id;
}

int OpenGLContextTest::contextReports() const
{
    return reportsFrom(host, "CRyRenderingDeviceContextOpenGL.cpp");
}

std::vector<std::string> OpenGLContextTest::callNames()
{
    std::vector<std::string> names;
    for (const std::string& call : qvetTestCallLog()) {
        // An entry is cut at its first parenthesis; one without any stays whole, because substr
        // accepts npos as a length.
        names.push_back(call.substr(0, call.find('(')));
    }
    return names;
}

int OpenGLContextTest::callCount(const std::string& name)
{
    int count = 0;
    for (const std::string& call : callNames()) {
        count += call == name ? 1 : 0;
    }
    return count;
}
