// The view table of a window camera: its record as a host sees it, the
// defaults of view 0 and of detail views, detail views placed from the
// window's edges, the window's own operations, and refused input.
#include "tests/standard/window/CameraFixture.h"

#include "tests/support/RecordLayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace cameratest {
namespace {

// Both values pass through a plain clamp badly: comparisons with NaN are false, and infinity would
// simply land on the upper bound. The setters are therefore fed both and have to refuse them
// rather than store something near.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();
// The ends of the 32-bit range serve as window sizes, positions and pick pixels, where a sum or
// difference of two of them no longer fits in 32 bits.
const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
const std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(CameraRecordsTest, ViewRowFollowsItsColumns)
{
    using Row = viewrecord_t;
    // The list is written out by hand and does not grow with the record, so a column or field that
    // is added, removed or moved needs the matching edit here.
    EXPECT_TRUE(recordFollowsColumns(
        viewRecordColumns(), sizeof(Row),
        {RY_RECORD_FIELD(Row, viewId),          RY_RECORD_FIELD(Row, sceneId),
         RY_RECORD_FIELD(Row, sceneContextId),  RY_RECORD_FIELD(Row, locationX),
         RY_RECORD_FIELD(Row, locationY),       RY_RECORD_FIELD(Row, locationZ),
         RY_RECORD_FIELD(Row, directionX),      RY_RECORD_FIELD(Row, directionY),
         RY_RECORD_FIELD(Row, directionZ),      RY_RECORD_FIELD(Row, upX),
         RY_RECORD_FIELD(Row, upY),             RY_RECORD_FIELD(Row, upZ),
         RY_RECORD_FIELD(Row, projectionMode),  RY_RECORD_FIELD(Row, viewAngle),
         RY_RECORD_FIELD(Row, viewScale),       RY_RECORD_FIELD(Row, lodScale),
         RY_RECORD_FIELD(Row, x),               RY_RECORD_FIELD(Row, y),
         RY_RECORD_FIELD(Row, width),           RY_RECORD_FIELD(Row, height),
         RY_RECORD_FIELD(Row, fogMinimumRange), RY_RECORD_FIELD(Row, fogStart),
         RY_RECORD_FIELD(Row, fogEnd),          RY_RECORD_FIELD(Row, fogType),
         RY_RECORD_FIELD(Row, fogPointX),       RY_RECORD_FIELD(Row, fogPointY),
         RY_RECORD_FIELD(Row, fogPointZ),       RY_RECORD_FIELD(Row, fogRadius),
         RY_RECORD_FIELD(Row, storedFogNear),   RY_RECORD_FIELD(Row, storedFogFar),
         RY_RECORD_FIELD(Row, changeCallback)}));
}

// Everything a host can read of a view, for comparing whole views.
struct ViewState {
    Vec location{}, direction{}, up{}, fogPoint{};
    // The numbers start at -1, which is none of the defaults expected below, so a getter that
    // answers 0 without writing its output is noticed in the comparison.
    std::int32_t mode = -1, fogType = -1, width = -1, height = -1, scene = -1, sceneContext = -1;
    double angle = -1, scale = -1, lod = -1, fogMinimum = -1, fogStart = -1, fogEnd = -1, fogRadius = -1;
    double storedNear = -1, storedFar = -1;
    // Starts as true because a fresh view is expected to answer false.
    bool stored = true;
    RyCameraChangeCallback callback = nullptr;
};

// Takes a snapshot through the public getters, so two snapshots can be compared around a series of
// calls. The getters are checked with EXPECT because the ASSERT macros return without a value and
// cannot be used in a function that returns a ViewState. The rectangle in the window is not
// included; tests read that with getViewRect.
ViewState readState(CRyWindowInterfaceCamera* camera, std::int32_t view)
{
    ViewState s;
    EXPECT_EQ(0, camera->getCameraLocation(view, s.location.data()));
    EXPECT_EQ(0, camera->getCameraDirection(view, s.direction.data()));
    EXPECT_EQ(0, camera->getCameraUpVector(view, s.up.data()));
    EXPECT_EQ(0, camera->getProjectionMode(view, &s.mode));
    EXPECT_EQ(0, camera->getViewAngle(view, &s.angle));
    EXPECT_EQ(0, camera->getViewScale(view, &s.scale));
    EXPECT_EQ(0, camera->getLodScale(view, &s.lod));
    EXPECT_EQ(0, camera->getViewportSize(view, &s.width, &s.height));
    EXPECT_EQ(0, camera->getFogMinimumRange(view, &s.fogMinimum));
    EXPECT_EQ(0, camera->getFogStart(view, &s.fogStart));
    EXPECT_EQ(0, camera->getFogEnd(view, &s.fogEnd));
    EXPECT_EQ(0, camera->getFogType(view, &s.fogType));
    EXPECT_EQ(0, camera->getFogPoint(view, s.fogPoint.data()));
    EXPECT_EQ(0, camera->getFogRadius(view, &s.fogRadius));
    EXPECT_EQ(0, camera->getChangeCallback(view, &s.callback));
    EXPECT_EQ(0, camera->getViewScene(view, &s.scene, &s.sceneContext));
    // The answer is kept instead of being expected to be 0: it is a bool, and false is the regular
    // answer of a view for which no range has been stored yet.
    s.stored = camera->getStoredFogRange(view, &s.storedNear, &s.storedFar);
    return s;
}

TEST_F(CameraTest, ViewZeroAndDetailViewsStartWithTheirDefaults)
{
    // Only the values that differ between view 0 and a detail view are in the table: the size, 1
    // against 128 pixels, and the three fog numbers. Whatever is expected of both stands in the
    // loop as a literal.
    const struct {
        std::int32_t view;
        std::int32_t size;
        double fogMinimum, fogStart, fogEnd;
    } expected[] = {{0, 1, 10.0, 0.33, 0.67}, {1, 128, 0.1, 0.0, 1.0}};
    const std::int32_t detail = detailView();
    // The second row of the table names view 1 outright, so the loop makes sense only if the first
    // detail view really got that id.
    ASSERT_EQ(1, detail);
    for (const auto& e : expected) {
        SCOPED_TRACE(e.view);
        const ViewState s = readState(made, e.view);
        EXPECT_EQ((Vec{0, 0, 0}), s.location);
        EXPECT_EQ((Vec{1, 0, 0}), s.direction);
        // The default up vector is zero, so a view that has not been oriented has no usable frame:
        // right = direction x up is zero as well, and points project to the centre of the view.
        // Tests that need real projections call orient first.
        EXPECT_EQ((Vec{0, 0, 0}), s.up);
        EXPECT_EQ(2, s.mode);
        EXPECT_EQ(45.0, s.angle);
        EXPECT_EQ(1.0, s.scale);
        EXPECT_EQ(1.0, s.lod);
        EXPECT_EQ(e.size, s.width);
        EXPECT_EQ(e.size, s.height);
        EXPECT_EQ(e.fogMinimum, s.fogMinimum);
        EXPECT_EQ(e.fogStart, s.fogStart);
        EXPECT_EQ(e.fogEnd, s.fogEnd);
        EXPECT_EQ(1, s.fogType);
        EXPECT_EQ((Vec{0, 0, 0}), s.fogPoint);
        EXPECT_EQ(10.0, s.fogRadius);
        EXPECT_EQ(nullptr, s.callback);
        EXPECT_EQ(0, s.scene);
        EXPECT_EQ(0, s.sceneContext);
        // False goes together with filled outputs here: both distances read 1000000 although
        // nothing was stored. An unknown view also answers false but gives 0 for both, as a later
        // test checks.
        EXPECT_FALSE(s.stored);
        EXPECT_EQ(1000000.0, s.storedNear);
        EXPECT_EQ(1000000.0, s.storedFar);
    }
    CRyRect rect;
    // The new view sits at the window's corner with its full 128 pixels although the main view is
    // still 1 x 1, so a rectangle is not cut down to the size of view 0.
    ASSERT_EQ(0, made->getViewRect(1, &rect));
    EXPECT_EQ(0, rect.left);
    EXPECT_EQ(0, rect.top);
    EXPECT_EQ(128, rect.right);
    EXPECT_EQ(128, rect.bottom);
}

TEST_F(CameraTest, DetailViewIdsCountOnAfterDeletionsAndViewZeroCanGoToo)
{
    EXPECT_EQ(1, detailView());
    EXPECT_EQ(2, detailView());
    // Deleting view 1 leaves 0 and 2, and the next view becomes 3 rather than 1 again. An id that
    // a host still holds after a deletion therefore does not come to mean a different view here.
    EXPECT_EQ(0, camera->deleteDetailView(1));
    EXPECT_EQ(3, detailView());
    // The row is already gone, so the second deletion answers 1; it also leaves no entry in the
    // list of redraws checked below.
    EXPECT_EQ(1, camera->deleteDetailView(1));

    // Ids come in the store's scan order, whatever that is; a smaller room
    // takes the first of them.
    std::int32_t ids[8] = {};
    ASSERT_EQ(3u, made->getViewIDs(ids, 8));
    std::vector<std::int32_t> all(ids, ids + 3);
    std::int32_t firstTwo[2] = {};
    EXPECT_EQ(2u, made->getViewIDs(firstTwo, 2));
    // The prefix has to be compared before the sort below, which replaces the scan order by
    // ascending ids.
    EXPECT_EQ(all[0], firstTwo[0]);
    EXPECT_EQ(all[1], firstTwo[1]);
    std::sort(all.begin(), all.end());
    EXPECT_EQ((std::vector<std::int32_t>{0, 2, 3}), all);
    EXPECT_EQ(0u, made->getViewIDs(ids, 0));
    EXPECT_EQ(0u, made->getViewIDs(nullptr, 8));
    // Four entries for three creations and one successful deletion. The failed deletion and the
    // calls of getViewIDs add nothing.
    EXPECT_EQ((std::vector<std::string>{"createDetailView", "createDetailView", "deleteDetailView",
                                        "createDetailView"}),
              owner.redraws);

    // Without view 0 nothing has a place in the window any more.
    ASSERT_EQ(0, camera->deleteDetailView(0));
    // Cleared here so that the single report counted below can come only from setMainViewSize,
    // which has no view 0 left to resize.
    host.clearErrors();
    EXPECT_EQ(1, made->setMainViewSize(640, 480));
    ASSERT_EQ(1u, host.errors().size());
    EXPECT_NE(std::string::npos, std::string(host.errors()[0].file).find("CRyWindowInterfaceCamera"));
    CRyRect rect;
    EXPECT_EQ(1, made->getViewRect(0, &rect));
    // View 2 still has its row, yet its rectangle cannot be told, since its place depends on the
    // size of view 0. The pick ray fails for the same reason: it has to turn a window pixel into a
    // pixel of the view first.
    EXPECT_EQ(1, made->getViewRect(2, &rect));
    double origin[3];
    double direction[3];
    EXPECT_EQ(1, camera->getPickRay(2, 10, 10, origin, direction));
    EXPECT_EQ(1, camera->getPickRay(0, 10, 10, origin, direction));
    // Detail views still answer what does not depend on the window.
    const Vec point = {5.0, 0.0, 0.0};
    double out[3];
    // A projection uses the view's own frame and size and gives pixels of the view, not of the
    // window, so it works without view 0.
    EXPECT_EQ(0, camera->worldToScreen(2, point.data(), out));
}

TEST_F(CameraTest, DetailViewsPlacedFromTheRightAndBottomEdgesPickThroughTheirOwnPixels)
{
    // Must come before the views are placed and read, because negative positions count from the
    // right and bottom edges of this size: x = -200 gives 800 - 200 = 600, and y = -80 gives 600 -
    // 80 = 520.
    ASSERT_EQ(0, made->setMainViewSize(800, 600));
    const std::int32_t placed = detailView();
    const std::int32_t reference = detailView();
    const struct {
        std::int32_t x, y;
        CRyRect rect;
        std::int32_t pickX, pickY;
    } cases[] = {
        {-200, 10, CRyRect(600, 10, 700, 90), 650, 60},
        {300, -100, CRyRect(300, 500, 400, 580), 350, 550},
        {-100, -80, CRyRect(700, 520, 800, 600), 750, 570},
    };
    for (int mode : {1, 2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(mode) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
            // Both views get the same size, frame, mode and scale, and differ only in their
            // position. The reference stays at the corner, where window pixels and view pixels are
            // the same.
            for (std::int32_t view : {placed, reference}) {
                ASSERT_EQ(0, camera->setDetailViewPosition(view, view == placed ? c.x : 0, view == placed ? c.y : 0,
                                                           100, 80));
                orient(view, {1.0, 2.0, 3.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0});
                ASSERT_EQ(0, camera->setProjectionMode(view, mode));
                ASSERT_EQ(0, camera->setViewScale(view, 0.5));
            }
            CRyRect rect;
            ASSERT_EQ(0, made->getViewRect(placed, &rect));
            EXPECT_EQ(c.rect.left, rect.left);
            EXPECT_EQ(c.rect.top, rect.top);
            EXPECT_EQ(c.rect.right, rect.right);
            EXPECT_EQ(c.rect.bottom, rect.bottom);

            // A pick in the window at the placed view is a pick at (50, 50) in
            // the view, as in a view at the window's corner.
            double origin[3], direction[3], expectedOrigin[3], expectedDirection[3];
            ASSERT_EQ(0, camera->getPickRay(placed, c.pickX, c.pickY, origin, direction));
            ASSERT_EQ(0, camera->getPickRay(reference, 50, 50, expectedOrigin, expectedDirection));
            for (int i = 0; i < 3; ++i) {
                // Compared for exact equality: once the view's corner is subtracted, both picks
                // are the same pixel of equal views. For the first case that is 650 - 600 = 50 and
                // 60 - 10 = 50.
                EXPECT_EQ(expectedOrigin[i], origin[i]);
                EXPECT_EQ(expectedDirection[i], direction[i]);
            }
        }
    }
}

// Positions, sizes and pixels anywhere in the int32 range: rectangles
// saturate instead of wrapping, and rays stay finite and point the right way.
TEST_F(CameraTest, ExtremePositionsNeitherWrapRectanglesNorRays)
{
    ASSERT_EQ(0, made->setMainViewSize(kMax, kMax));
    const std::int32_t view = detailView();
    // Row by row: a right edge of kMax - 5 + kMax stops at kMax; x = -1 counts from the right edge
    // to kMax - 1, and adding 100 stops at kMax again; kMin + kMax is -1, so the view spans -1 to
    // 9 and its negative height counts as 0; a width of -20 leaves right equal to left at 5.
    const struct {
        std::int32_t x, y, width, height;
        CRyRect rect;
    } cases[] = {
        {kMax - 5, 10, kMax, 20, CRyRect(kMax - 5, 10, kMax, 30)},
        {-1, -1, 100, kMax, CRyRect(kMax - 1, kMax - 1, kMax, kMax)},
        {kMin, 0, 10, -10, CRyRect(-1, 0, 9, 0)},
        {5, 5, -20, 4, CRyRect(5, 5, 5, 9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        ASSERT_EQ(0, camera->setDetailViewPosition(view, c.x, c.y, c.width, c.height));
        CRyRect rect;
        ASSERT_EQ(0, made->getViewRect(view, &rect));
        EXPECT_EQ(c.rect.left, rect.left);
        EXPECT_EQ(c.rect.top, rect.top);
        EXPECT_EQ(c.rect.right, rect.right);
        EXPECT_EQ(c.rect.bottom, rect.bottom);
    }

    // A view at the far right picked at the far left: the offset is nearly
    // -2^32 pixels, which 32 bits would wrap to the right of the view.
    ASSERT_EQ(0, camera->setDetailViewPosition(view, kMax, 0, 100, 100));
    ASSERT_EQ(0, camera->setProjectionMode(view, 1));
    orient(view, {0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 0.0, 1.0});
    double origin[3];
    double direction[3];
    ASSERT_EQ(0, camera->getPickRay(view, kMin, 50, origin, direction));
    // The difference is taken in 64 bits: kMin - kMax = -4294967295. As a float this rounds to
    // -4294967296, and taking off half the view's width of 50 gives the offset from the centre
    // that the expected ray is built from.
    const double offset = static_cast<double>(static_cast<float>(static_cast<std::int64_t>(kMin) - kMax)) - 50.0;
    const double focal = referenceFocal(100, 100, 45.0);
    const double length = std::sqrt(focal * focal + offset * offset);
    // right = direction x up = (0, -1, 0): a negative offset points to +y.
    EXPECT_NEAR(focal / length, direction[0], 1e-6);
    // The focal length is about 120.7 pixels, so with this offset the component along y is almost
    // exactly 1 and the one along the view direction almost 0. A difference wrapped to 32 bits
    // would be pixel 1, 49 pixels from the centre, and give only about 49 / 130 = 0.38.
    EXPECT_NEAR(-offset / length, direction[1], 1e-6);
    EXPECT_GT(direction[1], 0.0);
    // Pixel row 50 is the middle of a view 100 pixels high, so the ray has no part along the up
    // vector.
    EXPECT_EQ(0.0, direction[2]);
}

TEST_F(CameraTest, FogValuesAreClampedAndStoredWithoutRedraws)
{
    const std::int32_t view = detailView();
    // Creating the view has already recorded a redraw, which would spoil the check for an empty
    // list further down.
    owner.redraws.clear();
    using Setter = std::int32_t (IRyWindowInterfaceCamera::*)(std::int32_t, double);
    using Getter = std::int32_t (IRyWindowInterfaceCamera::*)(std::int32_t, double*);
    // Pointers to members let one loop run through four setter and getter pairs. The kept values
    // show the bounds: the minimum range stays within 0.001 to 1000, start within 0 to 1, and end
    // is cut to 1 from above, while the radius has no lower limit at 0 and keeps -5.
    const struct {
        const char* name;
        Setter set;
        Getter get;
        double given;
        double kept;
    } cases[] = {
        {"minimum range 0", &IRyWindowInterfaceCamera::setFogMinimumRange, &IRyWindowInterfaceCamera::getFogMinimumRange, 0.0, 0.001},
        {"minimum range 5000", &IRyWindowInterfaceCamera::setFogMinimumRange, &IRyWindowInterfaceCamera::getFogMinimumRange, 5000.0, 1000.0},
        {"minimum range 2.5", &IRyWindowInterfaceCamera::setFogMinimumRange, &IRyWindowInterfaceCamera::getFogMinimumRange, 2.5, 2.5},
        {"start 1.5", &IRyWindowInterfaceCamera::setFogStart, &IRyWindowInterfaceCamera::getFogStart, 1.5, 1.0},
        {"start -0.5", &IRyWindowInterfaceCamera::setFogStart, &IRyWindowInterfaceCamera::getFogStart, -0.5, 0.0},
        {"end 0.4", &IRyWindowInterfaceCamera::setFogEnd, &IRyWindowInterfaceCamera::getFogEnd, 0.4, 0.4},
        {"end 7", &IRyWindowInterfaceCamera::setFogEnd, &IRyWindowInterfaceCamera::getFogEnd, 7.0, 1.0},
        {"radius -5", &IRyWindowInterfaceCamera::setFogRadius, &IRyWindowInterfaceCamera::getFogRadius, -5.0, -5.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A value outside the bounds still answers 0: clamping counts as success, and a host
        // learns the value in use only by reading it back.
        EXPECT_EQ(0, (camera->*c.set)(view, c.given));
        double kept = -1.0;
        EXPECT_EQ(0, (camera->*c.get)(view, &kept));
        EXPECT_EQ(c.kept, kept);
        // Not a number would slip through the clamps: refused, nothing stored.
        EXPECT_EQ(1, (camera->*c.set)(view, kNaN));
        EXPECT_EQ(1, (camera->*c.set)(view, kInfinity));
        EXPECT_EQ(0, (camera->*c.get)(view, &kept));
        EXPECT_EQ(c.kept, kept);
    }
    const Vec point = {4.0, -5.0, 6.5};
    EXPECT_EQ(0, camera->setFogPoint(view, point.data()));
    Vec kept{};
    EXPECT_EQ(0, camera->getFogPoint(view, kept.data()));
    EXPECT_EQ(point, kept);
    EXPECT_TRUE(owner.redraws.empty());

    // The fog type is kept unchecked and redraws, also when it is the same.
    EXPECT_EQ(0, camera->setFogType(view, 9));
    EXPECT_EQ(0, camera->setFogType(view, 9));
    std::int32_t type = 0;
    EXPECT_EQ(0, camera->getFogType(view, &type));
    EXPECT_EQ(9, type);
    EXPECT_EQ((std::vector<std::string>{"setFogType", "setFogType"}), owner.redraws);
}

TEST_F(CameraTest, TheWindowsOperationsKeepScenesSizesAndStoredFogRanges)
{
    const std::int32_t view = detailView();
    owner.redraws.clear();
    EXPECT_EQ(0, camera->setViewScene(view, 31, 32));
    EXPECT_EQ(0, camera->setDetailViewPosition(view, 3, 4, 50, 60));
    EXPECT_EQ(0, made->setMainViewSize(640, 480));
    // Two entries for three calls: setViewScene asks for no redraw, and setMainViewSize is
    // recorded under the name setDetailViewPosition just like the call before it.
    EXPECT_EQ((std::vector<std::string>{"setDetailViewPosition", "setDetailViewPosition"}), owner.redraws);

    std::int32_t scene = 0;
    std::int32_t context = 0;
    EXPECT_EQ(0, made->getViewScene(view, &scene, &context));
    EXPECT_EQ(31, scene);
    EXPECT_EQ(32, context);
    std::int32_t width = 0;
    std::int32_t height = 0;
    EXPECT_EQ(0, camera->getViewportSize(0, &width, &height));
    EXPECT_EQ(640, width);
    EXPECT_EQ(480, height);

    double nearDistance = -1.0;
    double farDistance = -1.0;
    made->setStoredFogRange(view, 2.5, 1000000.0);
    EXPECT_TRUE(made->getStoredFogRange(view, &nearDistance, &farDistance));
    EXPECT_EQ(2.5, nearDistance);
    EXPECT_EQ(1000000.0, farDistance);
    made->setStoredFogRange(view, kNaN, 5.0);
    EXPECT_TRUE(made->getStoredFogRange(view, &nearDistance, &farDistance));
    // The refused NaN has not disturbed the range stored before, which is still reported as
    // stored.
    EXPECT_EQ(2.5, nearDistance);
    // The range was stored for the detail view alone, so view 0 still has none.
    EXPECT_FALSE(made->getStoredFogRange(0, &nearDistance, &farDistance));
    EXPECT_FALSE(made->getStoredFogRange(99, &nearDistance, &farDistance));
    // These zeros come from the call on view 99, the last one to write the two variables; the
    // order of the two calls above matters for that.
    EXPECT_EQ(0.0, nearDistance);
    EXPECT_EQ(0.0, farDistance);

    // A negative main-view size is an empty rectangle at the corner.
    EXPECT_EQ(0, made->setMainViewSize(-5, 20));
    CRyRect rect;
    ASSERT_EQ(0, made->getViewRect(0, &rect));
    EXPECT_EQ(0, rect.right);
    EXPECT_EQ(20, rect.bottom);
}

// Every operation on a view without a row answers 1 without a report, a
// callback or a redraw; null outputs answer 1; values that are not finite,
// angles outside (0, 180) and scales not above 0 are refused and leave the
// view as it was.
int g_callbackCalls = 0;
// The callback is a plain function pointer and carries no state of its own, so the count has to
// live in a global, which the test sets back to 0 before it relies on it.
std::int32_t countingCallback(std::int32_t, std::int32_t)
{
    ++g_callbackCalls;
    return 0;
}

TEST_F(CameraTest, UnknownViewsNullPointersAndUnusableNumbersAreRefused)
{
    const std::int32_t view = detailView();
    // The callback is set before the snapshot and the counters are cleared after it, so whatever
    // is counted from there on comes from the refused calls.
    ASSERT_EQ(0, camera->setChangeCallback(view, countingCallback));
    owner.redraws.clear();
    host.clearErrors();
    g_callbackCalls = 0;
    const ViewState before = readState(made, view);

    // Valid input for the calls on unknown views, so only the id can be the reason for a refusal.
    // It also differs from the default location, direction and up vector, so a partly applied
    // orientation would show in the final comparison.
    const Vec good = {1.0, 2.0, 3.0};
    double out3[3];
    double d = 0;
    std::int32_t i = 0;
    RyCameraChangeCallback callback = nullptr;
    CRyRect rect;
    // The position in this array is the number printed on failure, so count from 0 to find the
    // operation. A new operation that takes a view id is covered only once it is added here;
    // createDetailView takes none and is left out.
    const std::function<std::int32_t(std::int32_t)> everyOperation[] = {
        [&](std::int32_t v) { return camera->deleteDetailView(v); },
        [&](std::int32_t v) { return camera->setDetailViewPosition(v, 1, 2, 3, 4); },
        [&](std::int32_t v) { return camera->setViewScene(v, 1, 2); },
        [&](std::int32_t v) { return camera->setCameraOrientation(v, good.data(), good.data(), good.data()); },
        [&](std::int32_t v) { return camera->setCameraLocation(v, good.data()); },
        [&](std::int32_t v) { return camera->getCameraLocation(v, out3); },
        [&](std::int32_t v) { return camera->setCameraDirection(v, good.data()); },
        [&](std::int32_t v) { return camera->getCameraDirection(v, out3); },
        [&](std::int32_t v) { return camera->setCameraUpVector(v, good.data()); },
        [&](std::int32_t v) { return camera->getCameraUpVector(v, out3); },
        [&](std::int32_t v) { return camera->setProjectionMode(v, 1); },
        [&](std::int32_t v) { return camera->getProjectionMode(v, &i); },
        [&](std::int32_t v) { return camera->setViewAngle(v, 30.0); },
        [&](std::int32_t v) { return camera->getViewAngle(v, &d); },
        [&](std::int32_t v) { return camera->setViewScale(v, 3.0); },
        [&](std::int32_t v) { return camera->getViewScale(v, &d); },
        [&](std::int32_t v) { return camera->setLodScale(v, 3.0); },
        [&](std::int32_t v) { return camera->getLodScale(v, &d); },
        [&](std::int32_t v) { return camera->getPixelSize(v, &d, &d); },
        [&](std::int32_t v) { return camera->getViewportSize(v, &i, &i); },
        [&](std::int32_t v) { return camera->getPickRay(v, 1, 1, out3, out3); },
        [&](std::int32_t v) { return camera->worldToScreen(v, good.data(), out3); },
        [&](std::int32_t v) { return camera->setChangeCallback(v, nullptr); },
        [&](std::int32_t v) { return camera->getChangeCallback(v, &callback); },
        [&](std::int32_t v) { return camera->setFogType(v, 2); },
        [&](std::int32_t v) { return camera->getFogType(v, &i); },
        [&](std::int32_t v) { return camera->setFogMinimumRange(v, 3.0); },
        [&](std::int32_t v) { return camera->getFogMinimumRange(v, &d); },
        [&](std::int32_t v) { return camera->setFogStart(v, 0.5); },
        [&](std::int32_t v) { return camera->getFogStart(v, &d); },
        [&](std::int32_t v) { return camera->setFogEnd(v, 0.5); },
        [&](std::int32_t v) { return camera->getFogEnd(v, &d); },
        [&](std::int32_t v) { return camera->setFogPoint(v, good.data()); },
        [&](std::int32_t v) { return camera->getFogPoint(v, out3); },
        [&](std::int32_t v) { return camera->setFogRadius(v, 3.0); },
        [&](std::int32_t v) { return camera->getFogRadius(v, &d); },
        [&](std::int32_t v) { return made->getViewScene(v, &i, &i); },
        [&](std::int32_t v) { return made->getViewRect(v, &rect); },
        [&](std::int32_t v) { return made->notifyChange(v, "notifyChange"); },
    };
    // Views 0 and 1 exist, so 2 is the next id that would be handed out, while -1 and 99 lie
    // clearly outside.
    for (std::int32_t unknown : {-1, 2, 99}) {
        for (std::size_t n = 0; n < std::size(everyOperation); ++n) {
            EXPECT_EQ(1, everyOperation[n](unknown)) << "operation " << n << " on view " << unknown;
        }
    }

    // The NaN sits in the middle component, so a check of the first component alone would let it
    // through.
    const Vec nan = {1.0, kNaN, 0.0};
    const Vec infinite = {kInfinity, 0.0, 0.0};
    // Here the view exists and in the calls that set something just one argument is unusable. The
    // angles 0 and 180 are themselves refused, as is a scale of 0. A bad direction or up vector
    // must make setCameraOrientation refuse the good location too, not store it.
    const std::function<std::int32_t()> refused[] = {
        [&] { return camera->createDetailView(nullptr); },
        [&] { return camera->setCameraOrientation(view, nullptr, good.data(), good.data()); },
        [&] { return camera->setCameraOrientation(view, good.data(), nan.data(), good.data()); },
        [&] { return camera->setCameraOrientation(view, good.data(), good.data(), infinite.data()); },
        [&] { return camera->setCameraLocation(view, nullptr); },
        [&] { return camera->setCameraLocation(view, nan.data()); },
        [&] { return camera->setCameraDirection(view, infinite.data()); },
        [&] { return camera->setCameraUpVector(view, nan.data()); },
        [&] { return camera->setViewAngle(view, 0.0); },
        [&] { return camera->setViewAngle(view, 180.0); },
        [&] { return camera->setViewAngle(view, -30.0); },
        [&] { return camera->setViewAngle(view, 270.0); },
        [&] { return camera->setViewAngle(view, kNaN); },
        [&] { return camera->setViewScale(view, 0.0); },
        [&] { return camera->setViewScale(view, -2.0); },
        [&] { return camera->setViewScale(view, kInfinity); },
        [&] { return camera->setViewScale(view, kNaN); },
        [&] { return camera->setLodScale(view, kNaN); },
        [&] { return camera->setFogPoint(view, nan.data()); },
        [&] { return camera->setFogPoint(view, nullptr); },
        [&] { return camera->getCameraLocation(view, nullptr); },
        [&] { return camera->getProjectionMode(view, nullptr); },
        [&] { return camera->getPixelSize(view, nullptr, &d); },
        [&] { return camera->getViewportSize(view, &i, nullptr); },
        [&] { return camera->getPickRay(view, 0, 0, nullptr, out3); },
        [&] { return camera->worldToScreen(view, nullptr, out3); },
        [&] { return camera->worldToScreen(view, good.data(), nullptr); },
        [&] { return camera->worldToScreen(view, nan.data(), out3); },
        [&] { return camera->getChangeCallback(view, nullptr); },
        [&] { return made->getViewRect(view, nullptr); },
    };
    for (std::size_t n = 0; n < std::size(refused); ++n) {
        EXPECT_EQ(1, refused[n]()) << "refused input " << n;
    }

    EXPECT_EQ(0, g_callbackCalls);
    EXPECT_TRUE(owner.redraws.empty());
    // A refused argument or an unknown id is answered by the result alone, unlike a missing view
    // 0, which setMainViewSize does report.
    EXPECT_TRUE(host.errors().empty());
    const ViewState after = readState(made, view);
    // The fields compared are those that the refused setters above could have changed. The scene,
    // size, mode and other fog values were only tried on unknown views.
    EXPECT_EQ(before.location, after.location);
    EXPECT_EQ(before.direction, after.direction);
    EXPECT_EQ(before.up, after.up);
    EXPECT_EQ(before.angle, after.angle);
    EXPECT_EQ(before.scale, after.scale);
    EXPECT_EQ(before.lod, after.lod);
    EXPECT_EQ(before.fogPoint, after.fogPoint);
    // Removing the callback was tried on unknown views only, so the one set at the start must
    // still be in place.
    EXPECT_EQ(countingCallback, after.callback);
}

} // namespace
} // namespace cameratest
