// A structural model on screen end to end: H-profile members in a
// structural-objects layer, a scene with ambient and a directional light, a
// window with a parallel camera, the OpenGL device, and a Win32 view whose
// window is painted through the platform's message queue, or an external
// view over a window of the host's. The pictures are read from the
// window's front buffer and held against the camera's projection and the
// lighting equation worked out here.
#include "BRyLayer.h"
#include "BRyRenderingDeviceContext.h"
#include "BRySceneContext.h"
#include "BRySceneState.h"
#include "BRyView.h"
#include "BRyWindow.h"
#include "HProfileMesh.h"
#include "IRyLayerInterfaceKorvelObjects.h"
#include "IRyRenderingInterfaceOpenGLSettings.h"
#include "IRySceneInterfacePresentation.h"
#include "IRyViewEventHandler.h"
#include "IRyViewInterfaceExternalInit.h"
#include "IRyViewInterfaceScreen.h"
#include "IRyViewInterfaceWin32.h"
#include "IRyWindowInterfaceCamera.h"
#include "IRyWindowInterfaceCursor.h"
#include "core/CRyWorld.h"
#include "platform/testing/PlatformTestHooks.h"
#include "tests/core/QvetLibraryFixture.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Rgba = std::array<std::uint8_t, 4>;

constexpr int kWidth = 160;
constexpr int kHeight = 128;
// Looking along +x from x = -20 with z up, so that world y runs to the left
// of the picture; 1/20 unit a pixel.
constexpr double kEye[3] = {-20.0, 0.0, 3.0};
constexpr double kDirection[3] = {1.0, 0.0, 0.0};
constexpr double kUp[3] = {0.0, 0.0, 1.0};
constexpr double kUnitsPerPixel = 0.05;

constexpr std::uint8_t kSteel[4] = {70, 110, 160, 255};
constexpr std::uint8_t kAmbient[4] = {60, 60, 60, 255};
constexpr std::uint8_t kLight[3] = {180, 180, 180};
// Towards the light in eye coordinates, not of unit length on purpose.
constexpr float kTowardsLight[3] = {0.0f, 1.5f, 2.0f};
constexpr Rgba kBackground{245, 240, 230, 255};

// Columns with their flanges to the camera; the beam on its web.
constexpr qvetexample::HProfile kColumn{0.6, 0.8, 0.06, 0.04};
constexpr qvetexample::HProfile kBeam{0.5, 0.4, 0.036, 0.02};
constexpr double kColumnY = 2.5;
constexpr double kTop = 5.0;

std::uint32_t colourOf(const std::uint8_t bytes[4])
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes, 4);
    return value;
}

// Window pixel (x right, y down, continuous) of a world point under the
// parallel camera: right = direction x up, the view's centre on the eye.
std::array<double, 2> project(double y, double z)
{
    const double offset[3] = {0.0 - kEye[0], y - kEye[1], z - kEye[2]};
    const double right[3] = {kDirection[1] * kUp[2] - kDirection[2] * kUp[1],
                             kDirection[2] * kUp[0] - kDirection[0] * kUp[2],
                             kDirection[0] * kUp[1] - kDirection[1] * kUp[0]};
    const double alongRight = offset[0] * right[0] + offset[1] * right[1] + offset[2] * right[2];
    const double alongUp = offset[0] * kUp[0] + offset[1] * kUp[1] + offset[2] * kUp[2];
    return {kWidth / 2.0 + alongRight / kUnitsPerPixel, kHeight / 2.0 - alongUp / kUnitsPerPixel};
}

// A face turned to the camera has the eye-space normal (0, 0, 1): colour
// material gives it the steel times the model ambient plus the light's
// diffuse share; a directional light has no ambient or specular part.
Rgba litFacingTheCamera()
{
    const double length = std::sqrt(kTowardsLight[0] * kTowardsLight[0] + kTowardsLight[1] * kTowardsLight[1] +
                                    kTowardsLight[2] * kTowardsLight[2]);
    const double diffuse = std::fmax(0.0, kTowardsLight[2] / length);
    Rgba lit{0, 0, 0, 255};
    for (int c = 0; c < 3; ++c) {
        const double value = kSteel[c] * (kAmbient[c] / 255.0 + kLight[c] / 255.0 * diffuse);
        lit[c] = static_cast<std::uint8_t>(std::lround(std::fmin(255.0, value)));
    }
    return lit;
}

bool near(const Rgba& got, const Rgba& expected, int tolerance)
{
    for (int c = 0; c < 3; ++c) {
        if (std::abs(got[c] - expected[c]) > tolerance) {
            return false;
        }
    }
    return true;
}

// Pixel columns and rows inside a projected box, shrunk by a margin that
// keeps the rasteriser's edge pixels and the members' outlines out.
struct PixelBox {
    int left, top, right, bottom; // inclusive
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

PixelBox insideOf(double y0, double y1, double z0, double z1, int margin)
{
    const auto a = project(y0, z0);
    const auto b = project(y1, z1);
    return {static_cast<int>(std::ceil(std::fmin(a[0], b[0]))) + margin,
            static_cast<int>(std::ceil(std::fmin(a[1], b[1]))) + margin,
            static_cast<int>(std::floor(std::fmax(a[0], b[0]))) - 1 - margin,
            static_cast<int>(std::floor(std::fmax(a[1], b[1]))) - 1 - margin};
}

} // namespace

class StructuralWindowTest : public QvetLibraryTest {
protected:
    void SetUp() override
    {
        qvetTestReset();
        host.setEcho(false);
        qvetTestUseVirtualClock(TRUE);
        QvetLibraryTest::SetUp();
        world = library->createWorld(&worldId, __FILE__, __LINE__);
        ASSERT_NE(nullptr, world);
        buildModel();
        buildScene();
        buildWindow();
    }

    void TearDown() override
    {
        if (world != nullptr) {
            if (windowId != 0) {
                EXPECT_EQ(0, world->deleteWindow(windowId));
            }
            if (viewId != 0) {
                EXPECT_EQ(0, world->deleteView(viewId));
            }
            if (deviceContextId != 0) {
                EXPECT_EQ(0, world->deleteRenderingDeviceContext(deviceId, deviceContextId));
            }
            if (deviceId != 0) {
                EXPECT_EQ(0, world->deleteRenderingDevice(deviceId));
            }
            if (sceneContextId != 0) {
                EXPECT_EQ(0, world->deleteSceneContext(sceneId, sceneContextId));
            }
            if (sceneId != 0) {
                EXPECT_EQ(0, world->deleteScene(sceneId));
            }
            if (presentationId != 0) {
                EXPECT_EQ(0, korvel->deletePresentation(presentationId));
            }
            if (layerId != 0) {
                EXPECT_EQ(0, world->deleteLayer(layerId));
            }
            EXPECT_EQ(0, library->deleteWorld(worldId));
        }
        QvetLibraryTest::TearDown();
        EXPECT_EQ(0u, host.liveTables());
        qvetTestReset();
    }

    void buildModel()
    {
        ASSERT_EQ(0, world->createLayer(BRyLayer::TYPE_STRUCTURAL_OBJECTS, &layerId, __FILE__, __LINE__));
        korvel = IRyLayerInterfaceKorvelObjects::cast(
            host.services(), world->findLayer(layerId)->getInterface(IRyLayerInterfaceKorvelObjects::INTERFACE_ID));
        ASSERT_NE(nullptr, korvel);
        const std::uint32_t steel = colourOf(kSteel);
        ASSERT_EQ(0, korvel->createIndex(&indexId));
        ASSERT_EQ(0, korvel->createPresentation(&presentationId, __FILE__, __LINE__));
        ASSERT_EQ(0, korvel->createMaterial(&materialId, 0, 0));
        ASSERT_EQ(0, korvel->setMaterialColor(presentationId, materialId, 0, &steel));
        ASSERT_EQ(0, korvel->setMaterialLighting(presentationId, materialId, 0, 1));
        addMember(kColumn, {{0.0, -kColumnY, 0.0}, {0.0, -kColumnY, kTop}, {1.0, 0.0, 0.0}});
        addMember(kColumn, {{0.0, kColumnY, 0.0}, {0.0, kColumnY, kTop}, {1.0, 0.0, 0.0}});
        addMember(kBeam, {{0.0, -kColumnY, kTop}, {0.0, kColumnY, kTop}, {0.0, 0.0, 1.0}});
    }

    void addMember(const qvetexample::HProfile& section, const qvetexample::Member& member)
    {
        int objectId = 0;
        ASSERT_EQ(0, qvetexample::addHProfileMember(korvel, indexId, materialId, section, member, &objectId));
    }

    void buildScene()
    {
        ASSERT_EQ(0, world->createScene(1, &sceneId, __FILE__, __LINE__));
        ASSERT_EQ(0, world->addLayerToScene(sceneId, layerId));
        ASSERT_EQ(0, world->createSceneContext(sceneId, &sceneContextId, __FILE__, __LINE__));
        BRySceneState* state = world->findSceneContext(sceneId, sceneContextId)->getState();
        auto* scene = IRySceneInterfacePresentation::cast(
            host.services(), state->getInterface(IRySceneInterfacePresentation::INTERFACE_ID));
        ASSERT_NE(nullptr, scene);
        const std::uint32_t ambient = colourOf(kAmbient);
        int lightId = 0;
        ASSERT_EQ(0, scene->setLayerPresentation(layerId, 0, presentationId));
        ASSERT_EQ(0, scene->setAmbientLight(&ambient));
        ASSERT_EQ(0, scene->createLight(&lightId));
        ASSERT_EQ(0, scene->setLightType(lightId, 2));
        ASSERT_EQ(0, scene->setLightColor(lightId, kLight));
        ASSERT_EQ(0, scene->setLightDirection(lightId, kTowardsLight));
    }

    void buildWindow()
    {
        ASSERT_EQ(0, world->createRenderingDevice(1, &deviceId, __FILE__, __LINE__));
        ASSERT_EQ(0, world->createRenderingDeviceContext(deviceId, &deviceContextId, __FILE__, __LINE__));
        auto* settings = IRyRenderingInterfaceOpenGLSettings::cast(
            host.services(), world->findRenderingDeviceContext(deviceId, deviceContextId)
                                 ->getInterface(IRyRenderingInterfaceOpenGLSettings::INTERFACE_ID));
        ASSERT_NE(nullptr, settings);
        const std::uint32_t background = colourOf(kBackground.data());
        ASSERT_EQ(0, settings->setBackgroundColor(&background));
        this->settings = settings;

        createView();
        ASSERT_NE(0, viewId);

        ASSERT_EQ(0, world->createWindow(1, &windowId, __FILE__, __LINE__));
        BRyWindow* window = world->findWindow(windowId);
        auto* camera = IRyWindowInterfaceCamera::cast(host.services(), window->getInterface(3));
        ASSERT_NE(nullptr, camera);
        ASSERT_EQ(0, window->setScene(sceneId));
        ASSERT_EQ(0, window->setSceneContext(sceneContextId));
        ASSERT_EQ(0, window->setView(viewId));
        ASSERT_EQ(0, window->setRenderingDeviceContext(deviceId, deviceContextId));
        ASSERT_EQ(0, camera->setCameraOrientation(0, kEye, kDirection, kUp));
        ASSERT_EQ(0, camera->setProjectionMode(0, IRyWindowInterfaceCamera::PROJECTION_PARALLEL));
        ASSERT_EQ(0, camera->setViewScale(0, kUnitsPerPixel));
        hwnd = qvetTestLastCreatedWindow();
        ASSERT_NE(nullptr, hwnd);
    }

    // A Win32 view of the window's size.
    virtual void createView()
    {
        ASSERT_EQ(0, world->createView(1, &viewId, __FILE__, __LINE__));
        BRyView* view = world->findView(viewId);
        win32 =
            IRyViewInterfaceWin32::cast(host.services(), view->getInterface(IRyViewInterfaceWin32::INTERFACE_ID));
        screen =
            IRyViewInterfaceScreen::cast(host.services(), view->getInterface(IRyViewInterfaceScreen::INTERFACE_ID));
        ASSERT_TRUE(win32 != nullptr && screen != nullptr);
        const CRyRect size(0, 0, kWidth, kHeight);
        ASSERT_EQ(0, win32->setWindowRect(&size));
    }

    std::vector<Rgba> front()
    {
        std::vector<Rgba> pixels(kWidth * kHeight);
        EXPECT_TRUE(qvetTestReadWindowPixels(hwnd, QVET_TEST_FRONT_BUFFER, 0, 0, kWidth, kHeight,
                                             pixels.front().data(), TRUE));
        return pixels;
    }

    // Everything waiting, the paints included.
    void pump() { qvetTestPumpMessages(1000); }

    CRyWorld* world = nullptr;
    int worldId = 0;
    int layerId = 0;
    int indexId = 0;
    int presentationId = 0;
    int materialId = 0;
    int sceneId = 0;
    int sceneContextId = 0;
    int deviceId = 0;
    int deviceContextId = 0;
    int viewId = 0;
    int windowId = 0;
    IRyLayerInterfaceKorvelObjects* korvel = nullptr;
    IRyViewInterfaceScreen* screen = nullptr;
    IRyViewInterfaceWin32* win32 = nullptr;
    IRyRenderingInterfaceOpenGLSettings* settings = nullptr;
    HWND hwnd = nullptr;
};

// The frame as painted: each column's flange where the camera puts it, lit
// as the lighting equation says; the beam across the top in the same light;
// the background exactly, between the columns and around the frame.
TEST_F(StructuralWindowTest, APaintedFrameShowsTheLitMembersWhereTheCameraPutsThem)
{
    pump();
    const std::vector<Rgba> shown = front();
    const Rgba lit = litFacingTheCamera();
    const double halfFlange = kColumn.width / 2.0;
    const PixelBox columns[2] = {insideOf(-kColumnY - halfFlange, -kColumnY + halfFlange, 0.0, kTop, 2),
                                 insideOf(kColumnY - halfFlange, kColumnY + halfFlange, 0.0, kTop, 2)};
    const PixelBox beam = insideOf(-kColumnY, kColumnY, kTop - kBeam.depth / 2.0, kTop + kBeam.depth / 2.0, 2);
    // The whole frame with a pixel's slack: nothing of it shows outside.
    const PixelBox frame = insideOf(-kColumnY - halfFlange, kColumnY + halfFlange, 0.0, kTop + kBeam.depth / 2.0, -2);
    // Under the beam and between the columns.
    const PixelBox between =
        insideOf(-kColumnY + halfFlange, kColumnY - halfFlange, 0.0, kTop - kBeam.depth / 2.0, 2);

    int litPixels = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgba& got = shown[y * kWidth + x];
            if (columns[0].contains(x, y) || columns[1].contains(x, y) || beam.contains(x, y)) {
                ASSERT_TRUE(near(got, lit, 2)) << "member pixel " << x << ", " << y << ": " << int(got[0]) << " "
                                               << int(got[1]) << " " << int(got[2]);
                ++litPixels;
            } else if (!frame.contains(x, y) || between.contains(x, y)) {
                ASSERT_EQ(kBackground, got) << "background pixel " << x << ", " << y;
            }
        }
    }
    EXPECT_GT(litPixels, 1000);
    EXPECT_EQ(0u, host.errors().size());
}

// A member added inside a small rectangle, and that rectangle invalidated:
// the paint that follows leaves every pixel outside it byte-identical in
// the front buffer and shows the new member inside it, lit, over the
// background.
TEST_F(StructuralWindowTest, APaintOfASmallRectangleChangesOnlyThatRectangle)
{
    pump();
    const std::vector<Rgba> before = front();

    // A stub of a column between the two, from z = 1 to 2.
    const double halfFlange = kColumn.width / 2.0;
    const qvetexample::HProfile stub{0.3, 2.0 * halfFlange, 0.04, 0.03};
    addMember(stub, {{0.0, 0.0, 1.0}, {0.0, 0.0, 2.0}, {1.0, 0.0, 0.0}});
    const PixelBox member = insideOf(-halfFlange, halfFlange, 1.0, 2.0, 2);
    const PixelBox around = insideOf(-halfFlange, halfFlange, 1.0, 2.0, -2);
    const auto corner0 = project(halfFlange, 2.0);
    const auto corner1 = project(-halfFlange, 1.0);
    const CRyRect rectangle(static_cast<int>(corner0[0]) - 6, static_cast<int>(corner0[1]) - 6,
                            static_cast<int>(corner1[0]) + 7, static_cast<int>(corner1[1]) + 7);
    ASSERT_EQ(0, screen->invalidateRect(&rectangle, "test"));
    pump();
    const std::vector<Rgba> after = front();

    const Rgba lit = litFacingTheCamera();
    int changed = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgba& got = after[y * kWidth + x];
            const bool inside = x >= rectangle.left && x < rectangle.right && y >= rectangle.top &&
                                y < rectangle.bottom;
            if (!inside) {
                ASSERT_EQ(before[y * kWidth + x], got) << "outside pixel " << x << ", " << y;
            } else if (member.contains(x, y)) {
                ASSERT_EQ(kBackground, before[y * kWidth + x]) << "member pixel before " << x << ", " << y;
                ASSERT_TRUE(near(got, lit, 2)) << "member pixel " << x << ", " << y;
                ++changed;
            } else if (!around.contains(x, y)) {
                ASSERT_EQ(kBackground, got) << "inside pixel " << x << ", " << y;
            }
        }
    }
    EXPECT_EQ((member.right - member.left + 1) * (member.bottom - member.top + 1), changed);
    EXPECT_EQ(0u, host.errors().size());
}

// A Win32 view's paints are never pre-empted, even with "Preemptive
// updates" on and a mouse move arriving while a long frame is drawn: the
// paint of an invalidated window is not a full redraw, and the view's own
// update allows no pre-emption. Each ends in one frame, byte-identical to
// the undisturbed one, with no invalidation of its own, and the move
// reaches the window afterwards. Host time stamps jump 0.2 s a reading, so
// every queue check would be due.
TEST_F(StructuralWindowTest, AWin32ViewsPaintsAreNeverPreempted)
{
    // Enough members for queue checks within a region.
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            const double y = -1.6 + 0.45 * column;
            const double z = 0.3 + 0.5 * row;
            addMember({0.2, 0.3, 0.03, 0.02}, {{0.0, y, z}, {0.0, y, z + 0.35}, {1.0, 0.0, 0.0}});
        }
    }
    ASSERT_EQ(0, settings->setPreemptiveUpdates(true));
    pump();
    const std::vector<Rgba> undisturbed = front();

    std::int64_t now = 0;
    bool moveToCome = false;
    host.setClock([&] {
        if (moveToCome) {
            moveToCome = false;
            qvetTestMouseMove(hwnd, 7, 9);
        }
        return now += 200'000'000;
    });
    const std::function<void()> paints[] = {
        [&] {
            ASSERT_EQ(0, screen->invalidate("test"));
            moveToCome = true;
            qvetTestClearCallLog();
            ASSERT_TRUE(qvetTestPumpOneMessage());
        },
        [&] {
            moveToCome = true;
            qvetTestClearCallLog();
            ASSERT_EQ(0, win32->update());
        },
    };
    for (const auto& paint : paints) {
        paint();
        EXPECT_FALSE(moveToCome);
        EXPECT_EQ(1, qvetTestCallCount("SwapBuffers"));
        // No look for a mouse move or wheel turn while drawing.
        for (const std::string& call : qvetTestCallLog("PeekMessageA")) {
            EXPECT_EQ(std::string::npos, call.find(", 0x200, 0x200, ")) << call;
            EXPECT_EQ(std::string::npos, call.find(", 0x20a, 0x20a, ")) << call;
        }
        EXPECT_EQ(0, qvetTestCallCount("InvalidateRect"));
        EXPECT_EQ(undisturbed, front());
        MSG waiting{};
        EXPECT_TRUE(PeekMessageA(&waiting, hwnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE));
        pump();
        EXPECT_FALSE(PeekMessageA(&waiting, hwnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE));
        EXPECT_EQ(1, qvetTestCallCount("SwapBuffers"));
    }
    host.setClock({});
}

// Fog around a point: the camera's fog point, radius, start and end make
// the fog range (near = max(d - r, 0) + 2 r s, far = near + (d + r - near)
// / e, d the point's depth), and a fogged member at the image centre shows
// its lit colour blended toward black by linear fog at its eye depth.
TEST_F(StructuralWindowTest, FogAroundAPointDimsTheMemberAtTheImageCentreByItsDepth)
{
    ASSERT_EQ(0, korvel->setMaterialFog(presentationId, materialId, 0, 1));
    // A stub whose flange, facing the camera at x = -0.3, covers the centre.
    addMember(kColumn, {{0.0, 0.0, 2.5}, {0.0, 0.0, 3.5}, {1.0, 0.0, 0.0}});
    auto* camera = IRyWindowInterfaceCamera::cast(host.services(), world->findWindow(windowId)->getInterface(3));
    ASSERT_NE(nullptr, camera);
    const double point[3] = {0.0, 0.0, 3.0};
    const double radius = 2.0;
    const double start = 0.25;
    const double end = 0.5;
    ASSERT_EQ(0, camera->setFogType(0, IRyWindowInterfaceCamera::FOG_AROUND_POINT));
    ASSERT_EQ(0, camera->setFogPoint(0, point));
    ASSERT_EQ(0, camera->setFogRadius(0, radius));
    ASSERT_EQ(0, camera->setFogStart(0, start));
    ASSERT_EQ(0, camera->setFogEnd(0, end));
    pump();
    const std::vector<Rgba> shown = front();

    const double d = (point[0] - kEye[0]) * kDirection[0] + (point[1] - kEye[1]) * kDirection[1] +
                     (point[2] - kEye[2]) * kDirection[2];
    const double fogNear = std::fmax(d - radius, 0.0) + 2.0 * radius * start;
    const double fogFar = std::fmax(fogNear + (d + radius - fogNear) / end, fogNear + 0.01);
    const double depth = -kColumn.depth / 2.0 - kEye[0];
    const double kept = (fogFar - depth) / (fogFar - fogNear);
    const Rgba lit = litFacingTheCamera();
    Rgba expected{0, 0, 0, 255};
    for (int c = 0; c < 3; ++c) {
        expected[c] = static_cast<std::uint8_t>(std::lround(lit[c] * kept));
    }
    const std::array<int, 2> centreAndNearIt[] = {{kWidth / 2, kHeight / 2}, {kWidth / 2 - 4, kHeight / 2 + 6}};
    for (const auto& at : centreAndNearIt) {
        const Rgba& got = shown[at[1] * kWidth + at[0]];
        EXPECT_TRUE(near(got, expected, 2)) << at[0] << ", " << at[1] << ": " << int(got[0]) << " " << int(got[1])
                                            << " " << int(got[2]) << " for " << int(expected[0]) << " "
                                            << int(expected[1]) << " " << int(expected[2]);
    }
    EXPECT_EQ(kBackground, shown[5 * kWidth + 5]);
}

// The window's cursor figure over the painted model, in a full redraw of
// the view: its lines are the background and the steel XOR magenta, all
// four bytes (alpha included) flipped where they pass; cleared and redrawn,
// the picture is byte-identical to the one never given a cursor.
TEST_F(StructuralWindowTest, TheCursorFigureIsDrawnInXorOverTheModelAndGoesWithoutTrace)
{
    pump();
    ASSERT_EQ(0, win32->update());
    const std::vector<Rgba> plain = front();
    auto* cursor = IRyWindowInterfaceCursor::cast(host.services(), world->findWindow(windowId)->getInterface(2));
    ASSERT_NE(nullptr, cursor);
    // Across the left column (x 22 to 38) and the background beside it.
    const CRyRect figure(10, 50, 70, 90);
    ASSERT_EQ(0, cursor->setCursorRectangle(1, &figure));
    ASSERT_EQ(0, win32->update());
    const std::vector<Rgba> withCursor = front();

    auto flipped = [](const Rgba& p) {
        return Rgba{static_cast<std::uint8_t>(p[0] ^ 255), p[1], static_cast<std::uint8_t>(p[2] ^ 255),
                    static_cast<std::uint8_t>(p[3] ^ 255)};
    };
    // Along the top edge, over the background (x 14 and 50) and over the
    // column (x 30): of the rows around y = 50 one pixel is flipped, the
    // others are as they were.
    for (int x : {14, 30, 50}) {
        SCOPED_TRACE("column " + std::to_string(x));
        int flippedRows = 0;
        for (int y = 48; y <= 52; ++y) {
            const Rgba& before = plain[y * kWidth + x];
            const Rgba& after = withCursor[y * kWidth + x];
            if (after == flipped(before)) {
                ++flippedRows;
            } else {
                EXPECT_EQ(before, after) << "row " << y;
            }
        }
        EXPECT_EQ(1, flippedRows);
    }
    // Away from the figure nothing changed.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool nearFigure = x >= figure.left - 2 && x <= figure.right + 2 && y >= figure.top - 2 &&
                                    y <= figure.bottom + 2;
            const bool inside = x >= figure.left + 2 && x <= figure.right - 2 && y >= figure.top + 2 &&
                                y <= figure.bottom - 2;
            if (!nearFigure || inside) {
                ASSERT_EQ(plain[y * kWidth + x], withCursor[y * kWidth + x]) << x << ", " << y;
            }
        }
    }

    ASSERT_EQ(0, cursor->clearCursor());
    ASSERT_EQ(0, win32->update());
    EXPECT_EQ(plain, front());
}

// The window made larger after its first paint: the next paint fills the
// new size, the members where the camera puts them in it.
TEST_F(StructuralWindowTest, AResizedWindowIsPaintedAtItsNewSize)
{
    pump();
    const int width = 240;
    const int height = 160;
    const CRyRect larger(0, 0, width, height);
    ASSERT_EQ(0, win32->setWindowRect(&larger));
    pump();
    std::vector<Rgba> shown(width * height);
    ASSERT_TRUE(qvetTestReadWindowPixels(hwnd, QVET_TEST_FRONT_BUFFER, 0, 0, width, height, shown.front().data(),
                                         TRUE));
    // The projection of the camera over the larger view: the eye's line of
    // sight stays in the middle.
    auto at = [&](double y, double z) {
        const auto p = project(y, z);
        const int x = static_cast<int>(p[0] - kWidth / 2.0 + width / 2.0);
        const int row = static_cast<int>(p[1] - kHeight / 2.0 + height / 2.0);
        return shown[row * width + x];
    };
    const Rgba lit = litFacingTheCamera();
    for (double y : {-kColumnY, kColumnY}) {
        for (double z : {0.5, 2.5, 4.0}) {
            const Rgba got = at(y, z);
            EXPECT_TRUE(near(got, lit, 2)) << "column at y " << y << ", z " << z << ": " << int(got[0]) << " "
                                           << int(got[1]) << " " << int(got[2]);
        }
    }
    EXPECT_EQ(kBackground, at(0.0, 2.0));
    EXPECT_EQ(kBackground, shown[(height - 2) * width + width - 2]);
    EXPECT_EQ(kBackground, shown[1 * width + 1]);
}

namespace {

// A host's own window under an external view: its procedure passes the
// size and, for each paint, the rectangle the window system asks to be
// repainted, as a host with partial updates does. The view's requests to
// invalidate are only counted: the host decides what to repaint.
class HostSurface : public IRyViewInterfaceScreen {
public:
    HDC getDC() override { return window != nullptr ? GetDC(window) : nullptr; }
    std::int32_t releaseDC(HDC dc) override { return ReleaseDC(window, dc); }
    std::int32_t createWindow(std::int32_t) override
    {
        window = CreateWindowExA(0, hostClass(), "host surface", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                 nullptr, nullptr, nullptr, nullptr);
        return window != nullptr ? 0 : 1;
    }
    std::int32_t destroyWindow() override
    {
        DestroyWindow(window);
        window = nullptr;
        return 0;
    }
    std::int32_t invalidate(const char*) override
    {
        ++invalidations;
        return 0;
    }
    std::int32_t invalidateRect(const CRyRect*, const char*) override
    {
        ++invalidations;
        return 0;
    }
    std::int32_t validateRect(const CRyRect*) override { return 0; }
    std::int32_t setMouseShape(std::int32_t) override { return 0; }
    std::int32_t cursorChanged() override { return 0; }

    HWND window = nullptr;
    int invalidations = 0;
    static IRyViewEventHandler* events;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (events == nullptr) {
            return DefWindowProcA(window, message, wParam, lParam);
        }
        switch (message) {
        case WM_SIZE:
            events->onSize(LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            RECT client;
            GetClientRect(window, &client);
            const CRyRect area(client.left, client.top, client.right, client.bottom);
            const CRyRect asked(paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right, paint.rcPaint.bottom);
            events->onPaint(&area, 0, 1, 1, &asked);
            return 0;
        }
        default:
            return DefWindowProcA(window, message, wParam, lParam);
        }
    }

    static const char* hostClass()
    {
        static const ATOM atom = [] {
            WNDCLASSEXA windowClass{};
            windowClass.cbSize = sizeof windowClass;
            windowClass.style = CS_OWNDC;
            windowClass.lpfnWndProc = &HostSurface::procedure;
            windowClass.lpszClassName = "StructuralWindowTestHost";
            return RegisterClassExA(&windowClass);
        }();
        return atom != 0 ? "StructuralWindowTestHost" : nullptr;
    }
};

IRyViewEventHandler* HostSurface::events = nullptr;

} // namespace

// The same model on an external view over the host's window.
class StructuralExternalViewTest : public StructuralWindowTest {
protected:
    void createView() override
    {
        ASSERT_EQ(0, world->createView(2, &viewId, __FILE__, __LINE__));
        BRyView* view = world->findView(viewId);
        auto* init = IRyViewInterfaceExternalInit::cast(
            host.services(), view->getInterface(IRyViewInterfaceExternalInit::INTERFACE_ID));
        events = IRyViewEventHandler::cast(host.services(), view->getInterface(IRyViewEventHandler::INTERFACE_ID));
        ASSERT_TRUE(init != nullptr && events != nullptr);
        ASSERT_EQ(0, init->setScreen(&surface));
        screen = &surface;
        HostSurface::events = events;
    }

    void TearDown() override
    {
        StructuralWindowTest::TearDown();
        HostSurface::events = nullptr;
    }

    HostSurface surface;
    IRyViewEventHandler* events = nullptr;
};

// The host's paint of one small rectangle after the whole steel changed
// colour: only that rectangle shows the new colour, every pixel outside it
// is byte-identical in the front buffer, and the swap is hinted to exactly
// that rectangle, in GL window coordinates.
TEST_F(StructuralExternalViewTest, AHostsPaintOfASmallRectangleRedrawsOnlyThatRectangle)
{
    pump();
    // The host's first frame in full, which measures the fog range that
    // later partial paints use.
    const CRyRect area(0, 0, kWidth, kHeight);
    ASSERT_EQ(0, events->onPaint(&area, 1, 0, 1, &area));
    const std::vector<Rgba> before = front();
    const Rgba lit = litFacingTheCamera();
    const auto column = project(-kColumnY, 2.0);
    ASSERT_TRUE(near(before[static_cast<int>(column[1]) * kWidth + static_cast<int>(column[0])], lit, 2));

    const std::uint8_t rust[4] = {190, 90, 40, 255};
    const std::uint32_t rustWord = colourOf(rust);
    ASSERT_EQ(0, korvel->setMaterialColor(presentationId, materialId, 0, &rustWord));
    // Over the middle of the right column in the picture (world y = -2.5).
    const RECT small{static_cast<LONG>(column[0]) - 12, 60, static_cast<LONG>(column[0]) + 4, 76};
    ASSERT_TRUE(InvalidateRect(surface.window, &small, FALSE));
    qvetTestClearCallLog();
    pump();
    const std::vector<Rgba> after = front();

    const std::string hint = "glAddSwapHintRectWIN(" + std::to_string(small.left) + ", " +
                             std::to_string(kHeight - small.bottom) + ", " + std::to_string(small.right - small.left) +
                             ", " + std::to_string(small.bottom - small.top) + ")";
    EXPECT_EQ(std::vector<std::string>{hint}, qvetTestCallLog("glAddSwapHintRectWIN"));
    Rgba rustLit{0, 0, 0, 255};
    for (int c = 0; c < 3; ++c) {
        rustLit[c] = static_cast<std::uint8_t>(std::lround(rust[c] * lit[c] / static_cast<double>(kSteel[c])));
    }
    int changed = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= small.left && x < small.right && y >= small.top && y < small.bottom;
            const Rgba& was = before[y * kWidth + x];
            const Rgba& now = after[y * kWidth + x];
            if (!inside) {
                ASSERT_EQ(was, now) << "outside pixel " << x << ", " << y;
            } else if (near(was, lit, 2) && x > small.left && x < small.right - 1) {
                // Steel before, where the flange lies inside the rectangle.
                EXPECT_TRUE(near(now, rustLit, 3)) << "pixel " << x << ", " << y << ": " << int(now[0]) << " "
                                                   << int(now[1]) << " " << int(now[2]);
                ++changed;
            } else if (was == kBackground) {
                EXPECT_EQ(kBackground, now) << "pixel " << x << ", " << y;
            }
        }
    }
    EXPECT_GT(changed, 100);
}
