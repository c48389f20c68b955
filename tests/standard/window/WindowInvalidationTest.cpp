// Notices of the main view's scene context become invalidated parts of the
// view, at the pixels the test projects itself.
#include "BRyLayer.h"
#include "IRyLayerInterfaceKorvelObjects.h"
#include "IRyLayerInterfacePoint.h"
#include "tests/standard/window/WindowFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace windowtest {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// View 0: 200 x 100, parallel, one unit per pixel, looking along +x with z
// up, so that world (x, y, z) lands on pixel (100 - y, 50 - z) at depth x.
class WindowInvalidationTest : public WindowTest {
protected:
    // The screen's right is direction x up = (0, -1, 0), so a growing y moves a point left. The
    // point (5, 79.4, 42.8) lands on pixel (20.6, 7.2). Clearing the log last keeps the camera and
    // layer set-up out of the results.
    void SetUp() override
    {
        WindowTest::SetUp();
        attachAll(200, 100);
        const double location[3] = {0.0, 0.0, 0.0};
        const double direction[3] = {1.0, 0.0, 0.0};
        const double up[3] = {0.0, 0.0, 1.0};
        ASSERT_EQ(0, camera->setCameraOrientation(0, location, direction, up));
        ASSERT_EQ(0, camera->setProjectionMode(0, IRyWindowInterfaceCamera::PROJECTION_PARALLEL));
        ASSERT_EQ(0, camera->setViewScale(0, 1.0));
        ASSERT_EQ(0, world->createLayer(8, &layerId, __FILE__, __LINE__));
        ASSERT_EQ(0, world->addLayerToScene(sceneId, layerId));
        log.clear();
    }

    // Takes two opposite corners in world coordinates and returns the world's answer to the
    // notice, which is 0 even when nothing ends up invalidated.
    int volume(const std::array<double, 3>& minimum, const std::array<double, 3>& maximum)
    {
        return world->notifyRedrawArea(layerId, minimum.data(), maximum.data(), "moved");
    }

    // The screen's invalidations as text: "rect l t r b text" or "all text".
    std::vector<std::string> invalidations() const
    {
        // Keeps the order of the log and skips all other operations, so the tests compare both the
        // content and the sequence of invalidations.
        std::vector<std::string> out;
        for (const RecordedRenderingCall& call : log.calls()) {
            if (call.operation == "invalidate") {
                out.push_back("all " + call.text);
            } else if (call.operation == "invalidateRect") {
                std::string text = "rect";
                for (double v : call.arguments) {
                    // The cast drops any fraction, so rectangles are compared in whole pixels.
                    text += " " + std::to_string(static_cast<int>(v));
                }
                out.push_back(text + " " + call.text);
            }
        }
        return out;
    }

    int layerId = 0;
};

TEST_F(WindowInvalidationTest, VolumeNoticesInvalidateTheProjectedBoxOrTheWholeView)
{
    struct Case {
        const char* name;
        std::array<double, 3> minimum;
        std::array<double, 3> maximum;
        std::vector<std::string> expected;
    };
    // The edges are rounded to the nearest pixel and then widened by two: 10.3 gives 10 - 2 = 8,
    // and 20.6 gives 21 + 2 = 23. "flat" has no depth but still covers pixels, while "degenerate"
    // is a single point and gives nothing. "eye plane" reaches from x -1 to 1, through the
    // camera's own plane. "far" would start at pixel 200090, and "far below the view" near 1e12,
    // past the range of a 32-bit int; both fall back to the whole view, and the notice's own text
    // is replaced.
    const std::vector<Case> cases = {
        // Pixels x 10.3 .. 20.6 and y 5.0 .. 7.2, two pixels of margin.
        {"box", {5, 79.4, 42.8}, {6, 89.7, 45}, {"rect 8 3 23 9 moved"}},
        {"flat", {5, 79.4, 42.8}, {5, 89.7, 45}, {"rect 8 3 23 9 moved"}},
        {"degenerate", {0, 0, 0}, {0, 0, 0}, {}},
        {"eye plane", {-1, 0, 0}, {1, 5, 5}, {"all invalidateVolume covers eyeplane"}},
        {"far", {5, -200000, 0}, {6, -199990, 5}, {"all full frame"}},
        // Left of the view: the minimum is raised to 1 before the margin.
        {"off left", {5, 150, 10}, {6, 160, 20}, {"rect -1 28 -1 42 moved"}},
        {"not a number", {5, kNaN, 0}, {6, 10, 5}, {"all full frame"}},
        {"far below the view", {5, 0, -1e12}, {6, 1, -1e12 + 1}, {"all full frame"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        EXPECT_EQ(0, volume(c.minimum, c.maximum));
        EXPECT_EQ(c.expected, invalidations());
    }
}

TEST_F(WindowInvalidationTest, PointSetsInvalidateTheBoxesTheyLeaveAndTake)
{
    IRyLayerInterfacePoint* points = IRyLayerInterfacePoint::cast(
        host.services(), world->findLayer(layerId)->getInterface(IRyLayerInterfacePoint::INTERFACE_ID));
    ASSERT_NE(nullptr, points);
    log.clear();
    // Pixels (100 - y, 50 - z): x 60 .. 70, y 20 .. 35.
    const double set[2][3] = {{5.0, 30.0, 15.0}, {7.0, 40.0, 30.0}};
    int itemId = 0;
    ASSERT_EQ(0, points->createPointSet(&itemId, 0, 2, set));
    // Moves the set right by 10.5 pixels, to x 70.5 .. 80.5. The halves round up to 71 and 81,
    // which the margin turns into 69 and 83. The old and new boxes are reported separately, old
    // first, and are not merged even though they overlap.
    const double offset[3] = {0.0, -10.5, 0.0};
    ASSERT_EQ(0, points->movePointSet(itemId, offset));
    EXPECT_EQ((std::vector<std::string>{"rect 58 18 72 37 createPointSet", "rect 58 18 72 37 movePointSet (old)",
                                        "rect 69 18 83 37 movePointSet (new)"}),
              invalidations());
}

TEST_F(WindowInvalidationTest, StructuralMaterialChangesInvalidateTheWholeView)
{
    int structural = 0;
    ASSERT_EQ(0, world->createLayer(4, &structural, __FILE__, __LINE__));
    ASSERT_EQ(0, world->addLayerToScene(sceneId, structural));
    IRyLayerInterfaceKorvelObjects* korvel = IRyLayerInterfaceKorvelObjects::cast(
        host.services(), world->findLayer(structural)->getInterface(IRyLayerInterfaceKorvelObjects::INTERFACE_ID));
    ASSERT_NE(nullptr, korvel);
    int presentationId = 0;
    int materialId = 0;
    ASSERT_EQ(0, korvel->createPresentation(&presentationId, __FILE__, __LINE__));
    ASSERT_EQ(0, korvel->createMaterial(&materialId, 0, 0));
    // Creating the layer, presentation and material may invalidate too; from here on only the
    // colour change counts.
    log.clear();
    const std::uint32_t colour = 0xff0000ffu;
    // The change arrives as a notice without a box, so the whole view is invalidated once, with
    // the method's name as the text.
    ASSERT_EQ(0, korvel->setMaterialColor(presentationId, materialId, 0, &colour));
    EXPECT_EQ((std::vector<std::string>{"all CRyLayerKorvelObjects::setMaterialColor"}), invalidations());
}

TEST_F(WindowInvalidationTest, AreaWindowAndLayerNotices)
{
    const double point[3] = {10.0, 30.0, 20.0};  // pixel (70, 30)
    // Offsets in pixels from the projected point, with y counted upwards. Around pixel (70, 30)
    // this gives x 70 - 3 .. 70 + 4 and y 30 - 5 .. 30 + 2; one pixel of margin makes it 66 24 75
    // 33.
    const float low[2] = {-3.0f, -2.0f};
    const float high[2] = {4.0f, 5.0f};
    EXPECT_EQ(0, world->notifyRedrawArea2D(layerId, point, low, high, "label"));
    // Behind the camera, at depth -10: the notice is accepted with 0 but leaves no entry in the
    // expected list. A coordinate that is not a number, below, invalidates the whole view instead.
    const double behind[3] = {-10.0, 30.0, 20.0};
    EXPECT_EQ(0, world->notifyRedrawArea2D(layerId, behind, low, high, "behind"));
    const double lost[3] = {10.0, kNaN, 20.0};
    EXPECT_EQ(0, world->notifyRedrawArea2D(layerId, lost, low, high, "lost"));
    EXPECT_EQ(0, world->notifyRedrawLayer(layerId, "restyled"));
    const qvettest::SceneAccess scene(host.services(), world, sceneId, contextIds[0]);
    const std::uint32_t ambient = 0x203040;
    ASSERT_EQ(0, scene.presentation->setAmbientLight(&ambient));
    EXPECT_EQ((std::vector<std::string>{"rect 66 24 75 33 label", "all full frame", "all restyled", "all setAmbientLight"}),
              invalidations());

    // A context no view of the window shows: only context 0 is observed.
    log.clear();
    // The second context belongs to the same scene, so this shows that notices are told apart by
    // context and not by scene.
    const qvettest::SceneAccess other(host.services(), world, sceneId, contextIds[1]);
    ASSERT_EQ(0, other.presentation->setAmbientLight(&ambient));
    EXPECT_TRUE(invalidations().empty());
}

TEST_F(WindowInvalidationTest, NoticeMatchedInADetailViewIsMovedToWindowPixels)
{
    std::int32_t detail = 0;
    ASSERT_EQ(0, camera->createDetailView(&detail));
    // A negative x counts from the right edge of the 200 pixel window, so the view starts at 200 -
    // 80 = 120.
    ASSERT_EQ(0, camera->setDetailViewPosition(detail, -80, 30, 60, 50));
    const double location[3] = {0.0, 0.0, 0.0};
    const double direction[3] = {1.0, 0.0, 0.0};
    const double up[3] = {0.0, 0.0, 1.0};
    ASSERT_EQ(0, camera->setCameraOrientation(detail, location, direction, up));
    ASSERT_EQ(0, camera->setProjectionMode(detail, IRyWindowInterfaceCamera::PROJECTION_PARALLEL));
    ASSERT_EQ(0, camera->setViewScale(detail, 1.0));
    // The observer stays on context 0, now shown only by the detail view.
    ASSERT_EQ(0, camera->setViewScene(detail, sceneId, contextIds[0]));
    // Changed only after the detail view has taken context 0, so that context has a view at each
    // moment.
    ASSERT_EQ(0, camera->setViewScene(0, sceneId, contextIds[1]));
    log.clear();
    // In the detail view (60 x 50): pixel (30 - y, 25 - z); at x 120, y 30.
    EXPECT_EQ(0, volume({5, 10, 5}, {6, 20, 15}));
    EXPECT_EQ((std::vector<std::string>{"rect 128 38 142 52 moved"}), invalidations());
}

TEST_F(WindowInvalidationTest, BitmapViewAndDetachedWindowHearNothing)
{
    int bitmapId = 0;
    ASSERT_EQ(0, world->createView(3, &bitmapId, __FILE__, __LINE__));
    // The device context has to be detached before the view; the other order is refused with an
    // error. Attaching runs the opposite way, view first.
    ASSERT_EQ(0, window->setRenderingDeviceContext(0, 0));
    ASSERT_EQ(0, window->setView(0));
    ASSERT_EQ(0, window->setView(bitmapId));
    ASSERT_EQ(0, window->setRenderingDeviceContext(deviceId, deviceContextId));
    log.clear();
    EXPECT_EQ(0, volume({5, 10, 5}, {6, 20, 15}));
    // An explicit redraw request is answered with 0 as well, yet reaches no screen.
    EXPECT_EQ(0, window->requestRedraw("host"));
    EXPECT_TRUE(invalidations().empty());
    // A paint of a bitmap view validates nothing on a screen.
    const CRyRect area(0, 0, 200, 100);
    EXPECT_EQ(0, view(bitmapId)->handler()->onPaint(&area, 1, 0, 1, &area));
    EXPECT_TRUE(log.callsOf("validateRect").empty());
    // The paint itself is complete: the draw request is executed although no rectangle was
    // validated.
    EXPECT_EQ(1u, log.callsOf("executeDrawRequest").size());
    // TearDown deletes only the view in viewId, so the bitmap view is detached and deleted here.
    ASSERT_EQ(0, window->setRenderingDeviceContext(0, 0));
    ASSERT_EQ(0, window->setView(0));
    ASSERT_EQ(0, world->deleteView(bitmapId));
}

} // namespace
} // namespace windowtest
