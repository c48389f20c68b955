// Camera poses after drag, scroll, rotate and flight, against the
// navigation formulas computed here.
#include "RyPlacement.h"
#include "core/CRyLibraryExtNamed.h"
#include "platform/win32/user32.h"
#include "tests/standard/interaction/InteractorFixture.h"
#include "tests/standard/interaction/NavigationReference.h"

namespace interactortest {
namespace {

constexpr double kTolerance = 1e-9;

void expectVec(const Vec& expected, const Vec& actual, const char* what)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(expected[i], actual[i], kTolerance) << what << " [" << i << "]";
    }
}

// A window of another extension that has no camera (nor any other part).
class CameralessWindow : public BRyWindow {
public:
    enum { SUBTYPE = 71 };
    CameralessWindow(IRyCRT* crt, int id, int worldId) : BRyWindow(crt, SUBTYPE, id, worldId) {}
    IRyWindowInterface* getInterface(int) override { return nullptr; }
    int setScene(int) override { return 1; }
    int getScene(int*) override { return 1; }
    int setSceneContext(int) override { return 1; }
    int getSceneContext(int*) override { return 1; }
    int setInteractor(int) override { return 1; }
    int getInteractor(int*) override { return 1; }
    int setView(int) override { return 1; }
    int getView(int*) override { return 1; }
    int setRenderingDeviceContext(int, int) override { return 1; }
    int getRenderingDeviceContext(int*, int*) override { return 1; }
};

class CameralessWindows : public CRyLibraryExtNamed {
public:
    explicit CameralessWindows(IRyCRT* crt)
        : CRyLibraryExtNamed(crt, "Cameraless windows", "Tests", __FILE__, __LINE__), m_crt(crt)
    {
    }
    BRyWindow* createWindow(int type, int id, int worldId) override
    {
        return type == CameralessWindow::SUBTYPE
                   ? ryPlacementNew<CameralessWindow>(m_crt, 0, __FILE__, __LINE__, m_crt, id, worldId)
                   : nullptr;
    }
    int deleteWindow(BRyWindow* window) override
    {
        ryPlacementDelete(m_crt, window, 0, __FILE__, __LINE__);
        return 0;
    }

private:
    IRyCRT* m_crt;
};

class NavigationTest : public InteractorTest {
protected:
    void expectPose(int id, const RefPose& expected)
    {
        const Pose actual = pose(id);
        expectVec(expected.location, actual.location, "location");
        expectVec(expected.direction, actual.direction, "direction");
        expectVec(expected.up, actual.up, "up");
    }
    RefPose refPose(int id)
    {
        const Pose p = pose(id);
        return {p.location, p.direction, p.up};
    }
    // A mouse move and a timer tick as the window's view delivers them.
    void move(int id, int x, int y) { ASSERT_EQ(0, handler(id)->onMouseMove(x, y, IRyViewEventHandler::MOUSE_MOVE)); }
    void tick(int id) { ASSERT_EQ(0, handler(id)->onTimer()); }
};

// Drag pans opposite to the mouse along right and up: by the view scale in
// parallel projection, by the drag speed in perspective.
TEST_F(NavigationTest, DragPansByViewScaleOrDragSpeed)
{
    struct Case {
        int projection;
        double perPixel;
    };
    for (const Case c : {Case{IRyWindowInterfaceCamera::PROJECTION_PARALLEL, 0.5},
                         Case{IRyWindowInterfaceCamera::PROJECTION_PERSPECTIVE, 0.25}}) {
        SCOPED_TRACE(c.projection);
        const int id = addWindow(c.projection);
        orient(id, {1, 2, 3}, {0, 2, 0}, {0, 0, 3});
        ASSERT_EQ(0, camera(id)->setViewScale(0, 0.5));
        ASSERT_EQ(0, parameters->setDragSpeed(0.25));
        ASSERT_EQ(0, parameters->setInteractorMode(IRyInteractorParameterInterface::MODE_DRAG));
        const RefPose before = refPose(id);
        move(id, 100, 100); // the first move in a window has no previous position there
        expectPose(id, before);
        move(id, 110, 96);
        const Vec r = rightOf(before);
        // The up vector is used as the camera holds it, of length 3 here.
        const Vec expected =
            add(before.location, add(mul(-10 * c.perPixel, r), mul(-4 * c.perPixel, before.up)));
        expectPose(id, {expected, before.direction, before.up});
        ASSERT_EQ(0, parameters->setInteractorMode(IRyInteractorParameterInterface::MODE_NONE));
    }
}

// Scrolling moves at 5 pixels per second per pixel of offset beyond a dead
// zone of 9 pixels, times the view scale or the scroll speed, on timer ticks
// and on mouse moves; a pause counts for one second at most; a button stops it.
TEST_F(NavigationTest, ScrollDeadZoneSpeedPauseAndStop)
{
    struct Case {
        int projection;
        double factor;
    };
    for (const Case c : {Case{IRyWindowInterfaceCamera::PROJECTION_PARALLEL, 0.5},
                         Case{IRyWindowInterfaceCamera::PROJECTION_PERSPECTIVE, 0.2}}) {
        SCOPED_TRACE(c.projection);
        const int id = addWindow(c.projection);
        ASSERT_EQ(0, camera(id)->setViewScale(0, 0.5));
        ASSERT_EQ(0, parameters->setScrollSpeed(0.2));
        move(id, 200, 150);
        ASSERT_EQ(0, parameters->setInteractorMode(IRyInteractorParameterInterface::MODE_SCROLL));
        RefPose start = refPose(id);

        move(id, 209, 141); // 9 pixels off on both axes: inside the dead zone
        advanceMs(500);
        tick(id);
        expectPose(id, start);

        move(id, 210, 160); // 10 right, 10 down: 50 px/s right, 50 px/s down
        advanceMs(500);
        tick(id);
        const Vec r = rightOf(start);
        Vec expected = add(start.location, add(mul(50 * c.factor * 0.5, r), mul(-50 * c.factor * 0.5, start.up)));
        expectPose(id, {expected, start.direction, start.up});

        advanceMs(3000); // a pause moves by one second only
        tick(id);
        expected = add(expected, add(mul(50 * c.factor, r), mul(-50 * c.factor, start.up)));
        expectPose(id, {expected, start.direction, start.up});

        ASSERT_EQ(0, input->buttonDown(worldId, id, 0));
        advanceMs(500);
        tick(id);
        expectPose(id, {expected, start.direction, start.up});
        ASSERT_EQ(0, parameters->setInteractorMode(IRyInteractorParameterInterface::MODE_NONE));
    }
}

// 0.25 degrees per pixel: right turns clockwise about the world's vertical
// through the centre, down turns about the camera's right axis; the distance
// to the centre is kept.
TEST_F(NavigationTest, RotateOrbitsTheCentre)
{
    const int id = addWindow();
    const Vec centre = {3, 10, -2};
    ASSERT_EQ(0, parameters->setRotationCenter(centre.data()));
    ASSERT_EQ(0, parameters->setInteractorMode(IRyInteractorParameterInterface::MODE_ROTATE));
    move(id, 100, 100);
    const RefPose start = refPose(id);
    const double distance = len(sub(centre, start.location));

    move(id, 104, 100);
    RefPose expected = orbited(start, centre, {0, 0, 1}, 1.0);
    expectPose(id, expected);
    EXPECT_GT(pose(id).direction[0], 0.0) << "(0, 1, 0) turns towards (1, 0, 0): clockwise from above";
    EXPECT_NEAR(distance, len(sub(centre, pose(id).location)), kTolerance);

    move(id, 104, 104);
    expected = orbited(expected, centre, rightOf(expected), 1.0);
    expectPose(id, expected);
    EXPECT_LT(pose(id).direction[2], 0.0) << "moving down tilts the view down";
    EXPECT_NEAR(distance, len(sub(centre, pose(id).location)), kTolerance);
}

// The camera keeps direction and up at the lengths the host gave: the orbit
// works in their unit frame, so the distance to the centre stays.
TEST_F(NavigationTest, OrbitKeepsDistanceWithLongDirectionAndUp)
{
    const int id = addWindow();
    orient(id, {0, 0, 1}, {5, 0, 0}, {0, 0, 2});
    const Vec centre = {10, 0, 0};
    const double distance = len(sub(centre, {0, 0, 1}));
    RefPose expected = refPose(id);
    for (int step = 0; step < 5; ++step) {
        ASSERT_EQ(0, input->mouseMove(worldId, id, 0, 0)); // keeps the state's windows in step
        auto& state = static_cast<CRyInteractorMolvane*>(interactor)->state();
        ASSERT_EQ(0, state.rotateAroundVertical(id, centre.data(), 1.0));
        expected = orbited(expected, centre, {0, 0, 1}, 1.0);
        ASSERT_EQ(0, state.rotateAroundRight(id, centre.data(), 1.0));
        expected = orbited(expected, centre, rightOf(expected), 1.0);
    }
    expectPose(id, expected);
    EXPECT_NEAR(distance, len(sub(centre, pose(id).location)), 1e-9);
    EXPECT_NEAR(1.0, len(pose(id).direction), 1e-12);
    EXPECT_NEAR(2.0, len(pose(id).up), 1e-12);
}

// A direction along the up vector gives no right axis: the camera stays.
TEST_F(NavigationTest, OrbitWithoutRightAxisLeavesTheCamera)
{
    const int id = addWindow();
    orient(id, {1, 2, 3}, {0, 0, 4}, {0, 0, 1});
    const RefPose before = refPose(id);
    auto& state = static_cast<CRyInteractorMolvane*>(interactor)->state();
    const Vec centre = {0, 0, 0};
    EXPECT_EQ(0, state.rotateAroundRight(id, centre.data(), 10.0));
    EXPECT_EQ(0, state.rotateAroundVertical(id, centre.data(), 10.0));
    expectPose(id, before);
}

// The previous position is that of the same window: the first move after
// attaching, and the first move into another window, do not rotate.
TEST_F(NavigationTest, FirstMoveInAWindowDoesNotJump)
{
    const int a = addWindow();
    const int b = addWindow();
    ASSERT_EQ(0, parameters->setInteractorMode(IRyInteractorParameterInterface::MODE_ROTATE));
    const RefPose startA = refPose(a);
    const RefPose startB = refPose(b);
    move(a, 10, 10);
    expectPose(a, startA);
    move(b, 400, 300);
    expectPose(b, startB);
    move(b, 404, 300);
    expectPose(b, orbited(startB, {0, 0, 0}, {0, 0, 1}, 1.0));
}

struct FlyCase {
    const char* name;
    std::vector<int> asyncKeys;
    Vec direction;
    Vec up;
    // Expected motion per second with fly and climb speed 2, fly direction
    // (1, 2, 3).
    Vec perSecond;
    bool reports;
};

class FlyTest : public NavigationTest, public ::testing::WithParamInterface<FlyCase> {};

// Fly mode on timer ticks: level flight along the view's horizontal part,
// along the up vector's horizontal part at cos 60 degrees when the view is
// steeper than 60 degrees, 3D flight with Shift, climbing with Control.
TEST_P(FlyTest, StepsByTheKeysOfTheMoment)
{
    const FlyCase& c = GetParam();
    const int id = addWindow();
    orient(id, {1, 1, 1}, c.direction, c.up);
    move(id, 50, 50);
    ASSERT_EQ(0, parameters->setInteractorMode(IRyInteractorParameterInterface::MODE_FLY));
    const Vec flyDirection = {1, 2, 3};
    ASSERT_EQ(0, parameters->setFlyDirection(flyDirection.data()));
    ASSERT_EQ(0, parameters->setFlySpeed(2.0));
    for (int key : c.asyncKeys) {
        qvetTestSetAsyncKeyState(key, TRUE);
    }
    const RefPose start = refPose(id);
    host.clearErrors();
    advanceMs(250);
    tick(id);
    expectPose(id, {add(start.location, mul(0.25, c.perSecond)), start.direction, start.up});
    EXPECT_EQ(c.reports ? 1u : 0u, host.errors().size());
}

const double kCos60 = std::cos(1.0471975803375244);

INSTANTIATE_TEST_SUITE_P(
    Keys, FlyTest,
    ::testing::Values(FlyCase{"NoKey", {}, {0, 3, 0}, {0, 0, 1}, {0, 6, 0}, false},
                      FlyCase{"Shift", {VK_LSHIFT}, {0, 3, 0}, {0, 0, 1}, {2, 4, 6}, false},
                      FlyCase{"RightShift", {VK_RSHIFT}, {0, 3, 0}, {0, 0, 1}, {2, 4, 6}, false},
                      FlyCase{"Control", {VK_LCONTROL}, {0, 3, 0}, {0, 0, 1}, {0, 0, 2}, false},
                      FlyCase{"ControlAndShift", {VK_RCONTROL, VK_LSHIFT}, {0, 3, 0}, {0, 0, 1}, {0, 0, 2}, false},
                      FlyCase{"LookingDown", {}, {0, 0, -1}, {0, 1, 0}, {0, 2 * kCos60, 0}, false},
                      FlyCase{"LookingUp", {}, {0, 0, 1}, {0, 1, 0}, {0, -2 * kCos60, 0}, false},
                      // Steep only by the raw z of a long direction: 3 degrees up.
                      FlyCase{"LongDirectionSlightlyUp", {}, {100, 0, 5}, {0, 0, 1}, {200, 0, 0}, false},
                      // Looking down with a vertical up vector: no course, a report.
                      FlyCase{"UpVertical", {}, {0, 0, -1}, {0, 0, 1}, {0, 0, 0}, true}),
    [](const ::testing::TestParamInfo<FlyCase>& info) { return std::string(info.param.name); });

// Fly Rotate Direction: 25 pixels above the anchor is 20 beyond the dead
// zone, flying forwards at 0.6048 per second and climbing at 1 per second.
TEST_F(NavigationTest, FlyRotateDirectionAboveTheAnchor)
{
    const int id = addWindow();
    orient(id, {0, 0, 0}, {0, 2, 0}, {0, 0, 1});
    move(id, 200, 150);
    ASSERT_EQ(0, parameters->setInteractorMode(IRyInteractorParameterInterface::MODE_FLY_ROTATE_DIRECTION));
    move(id, 200, 125);
    const RefPose start = refPose(id);
    advanceMs(500);
    tick(id);
    double flySpeed = 0;
    ASSERT_EQ(0, parameters->getFlySpeed(&flySpeed));
    EXPECT_NEAR(0.2 + 0.4 + 0.004 + 0.0008, flySpeed, 1e-12);
    // The turn (by 0 degrees) writes the direction at unit length, then the
    // flight follows it.
    const Vec afterFlight = add(start.location, mul(0.5 * 0.6048, {0, 1, 0}));
    expectVec(afterFlight, pose(id).location, "location");

    qvetTestSetAsyncKeyState(VK_LCONTROL, TRUE);
    advanceMs(500);
    tick(id);
    expectVec(add(afterFlight, {0, 0, 0.5 * 1.0}), pose(id).location, "climbed");
}

// Steering turns the camera about the vertical through itself by the
// offset beyond the dead zone times the time and the turn speed.
TEST_F(NavigationTest, FlyRotateDirectionTurnsByTheSideOffset)
{
    const int id = addWindow();
    move(id, 200, 150);
    ASSERT_EQ(0, parameters->setInteractorMode(IRyInteractorParameterInterface::MODE_FLY_ROTATE_DIRECTION));
    ASSERT_EQ(0, parameters->setTurnSpeed(2.0));
    move(id, 240, 150); // 40 right: 35 beyond the dead zone, no forward speed
    const RefPose start = refPose(id);
    advanceMs(100);
    tick(id);
    const RefPose expected = orbited(start, start.location, {0, 0, 1}, 35 * 0.1 * 2.0);
    expectPose(id, expected);
    double direction[3];
    ASSERT_EQ(0, parameters->getFlyDirection(direction));
    expectVec(expected.direction, {direction[0], direction[1], direction[2]}, "fly direction");
}

// The fly modes move nothing in a parallel window.
TEST_F(NavigationTest, FlyModesIdleInParallelWindows)
{
    const int id = addWindow(IRyWindowInterfaceCamera::PROJECTION_PARALLEL);
    move(id, 20, 20);
    ASSERT_EQ(0, parameters->setFlySpeed(3.0));
    const RefPose start = refPose(id);
    for (int mode : {5, 6, 7}) {
        ASSERT_EQ(0, parameters->setInteractorMode(mode));
        move(id, 20, 60);
        advanceMs(300);
        tick(id);
        expectPose(id, start);
        ASSERT_EQ(0, parameters->setInteractorMode(IRyInteractorParameterInterface::MODE_NONE));
    }
}

// A main view in a projection of neither kind, or a window without a
// camera, is served by no handler.
TEST_F(NavigationTest, OtherProjectionsAndMissingCamerasAreNotNavigated)
{
    // No other extension makes its subtype: the order of extensions plays no part.
    extensions.push_back(std::make_unique<CameralessWindows>(host.services()));
    library->registerExtension(extensions.back().get(), extensions.back()->getName(), extensions.back()->getVendor());
    const int odd = addWindow(3);
    int blind = 0;
    ASSERT_EQ(0, world->createWindow(CameralessWindow::SUBTYPE, &blind, __FILE__, __LINE__));
    ASSERT_EQ(0, interactor->attachWindow(blind));
    ASSERT_EQ(0, parameters->setInteractorMode(IRyInteractorParameterInterface::MODE_DRAG));
    const RefPose start = refPose(odd);
    move(odd, 10, 10);
    move(odd, 30, 40);
    tick(odd);
    // The window without a camera has no view either: its input goes
    // straight to the interactor.
    EXPECT_EQ(0, input->mouseMove(worldId, blind, 10, 10));
    EXPECT_EQ(0, input->mouseMove(worldId, blind, 30, 40));
    EXPECT_EQ(0, input->timerTick(worldId, blind));
    expectPose(odd, start);
    ASSERT_EQ(0, world->deleteWindow(blind));
}

// A host clock that steps back gives no motion rather than a backward one.
TEST_F(NavigationTest, ClockSteppingBackDoesNotFlyBackwards)
{
    std::int64_t now = 1'000'000'000;
    host.setClock([&now] { return now; });
    const int id = addWindow();
    move(id, 10, 10);
    ASSERT_EQ(0, parameters->setInteractorMode(IRyInteractorParameterInterface::MODE_FLY));
    ASSERT_EQ(0, parameters->setFlySpeed(4.0));
    const RefPose start = refPose(id);
    now -= 500'000'000;
    tick(id);
    expectPose(id, start);
    now += 250'000'000;
    tick(id);
    expectPose(id, {add(start.location, mul(0.25 * 4.0, {0, 1, 0})), start.direction, start.up});
}

} // namespace
} // namespace interactortest
