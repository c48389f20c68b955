#pragma once

#include "IRyRenderingInterfaceCursor.h"
#include "IRyRenderingInterfaceFrame.h"
#include "IRyRenderingInterfaceOpenGLSettings.h"
#include "IRyRenderingInterfaceWindow.h"
#include "core/CRyWorld.h"
#include "opengl/CRyRenderingDeviceContextOpenGL.h"
#include "opengl/CRyRenderingDeviceOpenGL.h"
#include "platform/testing/PlatformTestHooks.h"
#include "tests/core/QvetLibraryFixture.h"

#include <string>
#include <vector>

// An OpenGL rendering device and one context of it, made through a world of
// the library on the reference host, with the context's four interfaces.
// Everything made is deleted again at the end, and nothing may be left.
class OpenGLContextTest : public QvetLibraryTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new context of the device, or null.
    CRyRenderingDeviceContextOpenGL* makeContext(int* contextId);
    // A Win32 view of the world (deleted at the end).
    int makeView();
    // Error reports made by the context's own source.
    int contextReports() const;
    static int liveWindows() { return qvetTestWindows(nullptr, 0); }
    // Names of the calls in the platform's log, in order.
    static std::vector<std::string> callNames();
    static int callCount(const std::string& name);

    CRyWorld* world = nullptr;
    int worldId = 0;
    int deviceId = 0;
    CRyRenderingDeviceOpenGL* device = nullptr;
    int contextId = 0;
    CRyRenderingDeviceContextOpenGL* context = nullptr;
    IRyRenderingInterfaceFrame* frame = nullptr;
    IRyRenderingInterfaceWindow* window = nullptr;
    IRyRenderingInterfaceCursor* cursor = nullptr;
    IRyRenderingInterfaceOpenGLSettings* settings = nullptr;
    std::vector<int> viewIds;
};
