// The picking drawing interface and the per-item steps of the picking
// context, driven directly: items that draw what each test needs, a fixed
// material, and a recording host callback set.
#include "BRyDataset.h"
#include "IRyRendererContextInterfaceMaterialDefs.h"
#include "standard/picking/CRyRenderingDeviceContextPicker.h"
#include "standard/scene/CRyRenderingPolicyLayerContainer.h"
#include "tests/standard/StandaloneRuntime.h"
#include "tests/standard/picking/PickRecorder.h"
#include "tests/support/HostTest.h"

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using RenderingDevicePicker::CRyRenderingDeviceContextPicker;
using qvettest::PickEvent;
using qvettest::PickRecorder;

namespace {

// Holds world coordinates in double precision. Item geometry is given in float relative to an
// origin, so expected values are written as origin plus offset.
typedef std::array<double, 3> Point;

// The five ids differ from one another and from the item id 9 used beside them, so a callback that
// received two of them swapped would fail the id comparison in the first test.
const int kWorld = 1;
const int kDevice = 30;
const int kContext = 40;
const int kLayer = 12;
const int kIndex = 20;

// An item that draws whatever the test gives it, and remembers the flags
// its edges were drawn with.
class ScriptedItem : public BRyDataset {
public:
    typedef std::function<void(IRyRenderingInterfaceStd3d*)> Drawing;

    // Either drawing may be left empty, also by passing nullptr for the surfaces; an empty one is
    // skipped, so the item still goes through its callbacks but draws nothing in that step. The
    // functions usually capture test locals by reference, so the item must not be picked after
    // those locals are gone.
    ScriptedItem(int itemId, Drawing surfaces, Drawing edges = Drawing())
        : BRyDataset(itemId, 5), m_surfaces(std::move(surfaces)), m_edges(std::move(edges))
    {
    }

    // Runs inside pickItem, so whatever the function sends to the drawing interface belongs to the
    // item that is open at that moment. It reports 0 whatever the function did.
    int draw(IRyRenderingInterfaceStd3d* drawing) override
    {
        if (m_surfaces) {
            m_surfaces(drawing);
        }
        return 0;
    }

    int drawEdges(IRyRenderingInterfaceStd3d* drawing, int always, int force) override
    {
        // Recorded before the edge drawing runs and even when there is none, so a test can count
        // the calls and check the flags without drawing a single edge.
        edgeCalls.push_back({always, force});
        if (m_edges) {
            m_edges(drawing);
        }
        return 0;
    }

    // One {always, force} pair per drawEdges call, oldest first. It is not reset between picks, so
    // a test that expects exactly one call builds a new item for each round.
    std::vector<std::array<int, 2>> edgeCalls;

private:
    Drawing m_surfaces;
    Drawing m_edges;
};

// Every item gets the same material; refuse makes the lookup fail.
class FixedMaterial : public IRyRendererContextInterfaceMaterialDefs {
public:
    FixedMaterial()
    {
        // Zeroing the whole definition turns every material flag off: no dynamic clipping, no
        // texture alpha, no forced edges. The two alphas are then set to 255, so by default
        // surfaces count as opaque and a test changes only the field it is about.
        std::memset(&definition, 0, sizeof definition);
        definition.color[3] = 255;
        definition.edgeLineColor[3] = 255;
    }

    int materialForItem(int, int, int* reference) override
    {
        // On refusal the reference is left unwritten and the nonzero result alone tells the caller
        // that there is no material.
        if (refuse) {
            return 1;
        }
        *reference = 7;
        return 0;
    }

    int materialDef(int reference, materialdef_t* out) override
    {
        // Only the reference handed out by materialForItem is accepted, so the definition is
        // reached only if the caller passes that value on unchanged.
        if (reference != 7) {
            return 1;
        }
        *out = definition;
        return 0;
    }

    // Copied out at each lookup, so a test can change it between two picks and the next lookup
    // sees the new values.
    materialdef_t definition;
    bool refuse = false;
};

// The cube [lo, hi] on every axis as six planes, kept side inwards.
std::vector<CRyVector4d> cube(double lo, double hi)
{
    // A plane {a, b, c, d} keeps the points where a*x + b*y + c*z + d >= 0. With cube(-5, 5) the
    // first two planes read x + 5 >= 0 and 5 - x >= 0; x = 5 gives 0 in the second and is still
    // kept.
    return {{1, 0, 0, -lo}, {-1, 0, 0, hi}, {0, 1, 0, -lo}, {0, -1, 0, hi}, {0, 0, 1, -lo}, {0, 0, -1, hi}};
}

// Gives every test a picking context with an open layer, a recorder already installed and an
// opaque material. A test sets camera, pixel size or planes as needed, sends items through pick(),
// then reads the recorder.
class PickingDrawingTest : public HostTest {
protected:
    void SetUp() override
    {
        host.setEcho(false);
        // The fatal assertions end the set-up at once, so a context that failed to build or has no
        // picker interface is not used by the steps below.
        ASSERT_TRUE(context.isValid());
        IRyRenderingInterfacePicker* picker =
            IRyRenderingInterfacePicker::cast(host.services(), context.getInterface(5));
        ASSERT_NE(nullptr, picker);
        // The recorder goes in before the layer is opened and any item is picked, so no item
        // callback can be missed.
        recorder.install(picker);
        context.beginLayer(kLayer);
    }

    // One item with its box through the item test, the drawing and the item
    // done callback, against the given pick planes.
    void pick(ScriptedItem& item, const Point& minimum, const Point& size, const std::vector<CRyVector4d>& planes)
    {
        // The box is passed as its minimum corner and its size, not as two corners: {6, 0, 0} with
        // {2, 1, 1} spans x from 6 to 8. An empty plane list is passed with a count of 0, and then
        // no pick plane rejects or cuts anything.
        context.pickItem(kIndex, &item, minimum.data(), size.data(), static_cast<unsigned>(planes.size()),
                         planes.data(), &material);
    }

    void setDynamicPlanes(const std::vector<CRyVector4d>& planes)
    {
        // Both containers live only until this function returns, while the tests pick afterwards.
        // The context therefore has to take over what it needs during loadDynamicPlanes and must
        // not hold on to the list.
        CRyAutoVector<CRyVector4d> vector(host.services());
        for (const CRyVector4d& plane : planes) {
            vector.add(plane, __FILE__, __LINE__);
        }
        CRyRenderingPolicyLayerContainer list(host.services(), 0);
        list.setClippingPlanes(vector);
        context.loadDynamicPlanes(&list);
    }

    void camera(const Point& eye, std::array<float, 3> direction, std::array<float, 3> up)
    {
        // The eye is in double precision because it is a world position; the two directions need
        // no more than float.
        context.setCamera(eye.data(), direction.data(), up.data());
    }

    // Members are built in the order they are declared and destroyed in reverse. The context is
    // given the address of the runtime, so the runtime has to stay above it.
    StandaloneRuntime runtime{host};
    CRyRenderingDeviceContextPicker context{&runtime, kContext, kDevice, kWorld};
    PickRecorder recorder;
    FixedMaterial material;
};

::testing::AssertionResult samePoint(const std::array<double, 3>& actual, const Point& expected,
                                     double tolerance = 0.0)
{
    // The axes are compared one by one, each against the tolerance on its own. The default of 0
    // demands exact equality, which suits small whole numbers and halves; tests whose results go
    // through scaling or rounding pass a tolerance.
    for (int k = 0; k < 3; ++k) {
        const double difference = actual[k] - expected[k];
        if (difference > tolerance || difference < -tolerance) {
            return ::testing::AssertionFailure() << "(" << actual[0] << ", " << actual[1] << ", " << actual[2]
                                                 << "), expected (" << expected[0] << ", " << expected[1] << ", "
                                                 << expected[2] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// Follows one point through all four callbacks. The drawn position is relative to the origin, so
// (1, 2, 3) at origin (100, 200, 300) has to come back as (101, 202, 303).
TEST_F(PickingDrawingTest, PointInsideTheVolumeIsASegmentWithEqualEndsInWorldCoordinates)
{
    const double origin[3] = {100.0, 200.0, 300.0};
    ScriptedItem item(9, [&](IRyRenderingInterfaceStd3d* d) {
        d->setOrigin(origin);
        const float p[3] = {1.0f, 2.0f, 3.0f};
        d->drawPoint(p);
    });
    pick(item, {100, 200, 300}, {1, 2, 3}, cube(0, 1000));

    EXPECT_EQ("test line lineEx done", recorder.sequence());
    // Events are stored in the order of the callbacks: 0 is the item test, 1 the line, 2 the
    // lineEx and 3 the done call. The item test carries the box as minimum and size, just as
    // pick() passed it.
    const PickEvent& test = recorder.events()[0];
    EXPECT_EQ((std::vector<int>{kWorld, kDevice, kContext, kLayer, 9, kIndex}),
              (std::vector<int>{test.worldId, test.deviceId, test.contextId, test.layerId, test.itemId,
                                test.indexId}));
    EXPECT_TRUE(samePoint(test.points[0], {100, 200, 300}));
    EXPECT_TRUE(samePoint(test.points[1], {1, 2, 3}));
    EXPECT_EQ(std::vector<int>{1}, test.flags) << "a box inside every plane is wholly inside";

    const PickEvent& line = recorder.events()[1];
    EXPECT_TRUE(samePoint(line.points[0], {101, 202, 303}));
    EXPECT_TRUE(samePoint(line.points[1], {101, 202, 303}));
    EXPECT_EQ((std::vector<int>{0, 0}), line.flags);
    const PickEvent& lineEx = recorder.events()[2];
    // A lineEx has four points: the two ends after cutting, then the two ends of the whole
    // segment. For a point that was not cut all four are the same.
    for (const auto& p : lineEx.points) {
        EXPECT_TRUE(samePoint(p, {101, 202, 303}));
    }
    EXPECT_EQ((std::vector<int>{1, 0}), recorder.events()[3].flags) << "emitted, not clipped";
}

// The cut leaves a shape with four corners, (0,0,0) (5,0,0) (5,5,0) (0,10,0), which comes back as
// two triangles that share the first corner. (5,5,0) is where x = 5 meets the side from (10,0,0)
// to (0,10,0).
TEST_F(PickingDrawingTest, TriangleStraddlingAPickPlaneIsCutWithNewCornersFlagged)
{
    const double origin[3] = {0.0, 0.0, 0.0};
    ScriptedItem item(9, [&](IRyRenderingInterfaceStd3d* d) {
        d->setOrigin(origin);
        triangle3D_t t;
        t.position[1][0] = 10.0f;
        t.position[2][1] = 10.0f;
        d->drawTriangles(1, &t);
    });
    // x <= 5 cuts the triangle (0,0,0) (10,0,0) (0,10,0); the other planes
    // hold the whole box.
    pick(item, {0, 0, 0}, {10, 10, 0}, {{-1, 0, 0, 5}, {0, 0, 1, 1}});

    EXPECT_EQ("test triangle triangle done", recorder.sequence());
    EXPECT_EQ(std::vector<int>{0}, recorder.events()[0].flags) << "the box straddles x = 5";
    const PickEvent& first = recorder.events()[1];
    const PickEvent& second = recorder.events()[2];
    EXPECT_TRUE(samePoint(first.points[0], {0, 0, 0}));
    EXPECT_TRUE(samePoint(first.points[1], {5, 0, 0}));
    EXPECT_TRUE(samePoint(first.points[2], {5, 5, 0}));
    // One flag per corner, 1 where the cut made the corner. In the second triangle only the middle
    // corner is new, since (0,10,0) is a corner of the original.
    EXPECT_EQ((std::vector<int>{0, 1, 1}), first.flags);
    EXPECT_TRUE(samePoint(second.points[0], {0, 0, 0}));
    EXPECT_TRUE(samePoint(second.points[1], {5, 5, 0}));
    EXPECT_TRUE(samePoint(second.points[2], {0, 10, 0}));
    // The corner (5,5,0) belongs to both triangles and has to be flagged in both, here in second
    // place and above in third.
    EXPECT_EQ((std::vector<int>{0, 1, 0}), second.flags);
    EXPECT_EQ((std::vector<int>{1, 1}), recorder.events()[3].flags) << "emitted and clipped";
}

// Only the answer 1 to the item test skips an item. The draw counter shows that the item's own
// drawing is not run either, rather than just having its output dropped.
TEST_F(PickingDrawingTest, WhatTheItemTestAnswersDecidesAndNothingElseIsRead)
{
    int draws = 0;
    ScriptedItem item(9, [&](IRyRenderingInterfaceStd3d* d) {
        ++draws;
        const double origin[3] = {0, 0, 0};
        const float p[3] = {1, 1, 1};
        d->setOrigin(origin);
        d->drawPoint(p);
    });

    recorder.nodeTestAnswer = [](const PickEvent&) { return 1; };
    pick(item, {0, 0, 0}, {2, 2, 2}, cube(-5, 5));
    EXPECT_EQ("test", recorder.sequence()) << "a skipped item gets nothing after its test";
    EXPECT_EQ(0, draws);

    // Any other answer draws; the answers of the other callbacks change
    // nothing.
    for (int answer : {0, 2, -1}) {
        // The recorder is emptied before each round because sequence() covers everything recorded
        // since the last clear.
        recorder.clear();
        recorder.nodeTestAnswer = [answer](const PickEvent&) { return answer; };
        // 1 is the very value that skips an item when the item test returns it. Returned by the
        // line, lineEx and done callbacks it must not stop anything.
        recorder.otherAnswer = 1;
        pick(item, {0, 0, 0}, {2, 2, 2}, cube(-5, 5));
        EXPECT_EQ("test line lineEx done", recorder.sequence()) << "answer " << answer;
    }
}

// Rejection by a pick plane comes before the item test, so not even a done call follows. For the
// box from x = 6 to 8 the plane 5 - x >= 0 gives at best -1. For the box starting at x = 5 it
// gives 0, and that box goes on.
TEST_F(PickingDrawingTest, BoxOutsideOnePickPlaneGetsNoCallbackAtAll)
{
    int draws = 0;
    ScriptedItem item(9, [&](IRyRenderingInterfaceStd3d*) { ++draws; });
    // The box [6, 8] lies beyond x <= 5; a box that only touches the plane
    // is not rejected.
    pick(item, {6, 0, 0}, {2, 1, 1}, cube(-5, 5));
    EXPECT_EQ("", recorder.sequence());
    EXPECT_EQ(0, draws);

    pick(item, {5, 0, 0}, {2, 1, 1}, cube(-5, 5));
    EXPECT_EQ("test done", recorder.sequence());
}

TEST_F(PickingDrawingTest, PrimitivesOutsideAnOpenItemAreRefusedWithAReport)
{
    // The interface is fetched from the context and used while no item is open, although the layer
    // from the set-up is. Being inside a layer is not enough to draw.
    IRyRenderingInterfaceStd3d* d = context.drawingInterface();
    const double origin[3] = {1, 2, 3};
    const float points[2][3] = {{0, 0, 0}, {1, 1, 1}};
    const float offsets[2][2] = {{0, 0}, {1, 1}};
    triangle3D_t t;

    // Six calls follow, setOrigin and five primitives, and each must leave one report of its own.
    // None may reach the recorder, since there is no item to attribute it to.
    d->setOrigin(origin);
    d->drawPoint(points[0]);
    d->drawLines(2, points);
    d->drawLines2D(1.0f, 2, offsets);
    d->drawTriangle2D(1.0f, offsets[0], offsets[1], offsets[0]);
    d->drawTriangles(1, &t);
    EXPECT_EQ(6u, host.errors().size()) << "setOrigin and every primitive report";
    EXPECT_EQ("", recorder.sequence());

    // Closing a layer closes its last item as well.
    ScriptedItem item(9, nullptr);
    pick(item, {0, 0, 0}, {1, 1, 1}, {});
    context.endLayer();
    // Errors and events of the finished item are dropped here, so the counts below belong to the
    // single drawPoint after the layer was closed.
    host.clearErrors();
    recorder.clear();
    d->drawPoint(points[0]);
    EXPECT_EQ(1u, host.errors().size());
    EXPECT_EQ("", recorder.sequence());
    host.clearErrors();
}

// drawLines takes separate pairs, not a connected strip: five points give 0-1 and 2-3, and the
// fifth has no partner and is dropped. drawPoints turns each point into a segment with equal ends.
TEST_F(PickingDrawingTest, LinesComeInPairsAndPointsAsSegments)
{
    const float points[5][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    ScriptedItem item(9, [&](IRyRenderingInterfaceStd3d* d) {
        const double origin[3] = {0, 0, 0};
        d->setOrigin(origin);
        d->drawLines(5, points);
        d->drawPoints(3, points);
    });
    pick(item, {0, 0, 0}, {4, 0, 0}, {});

    // Selects the line events only; the lineEx events that come with them are not counted. Order
    // is kept, so indices 0 and 1 are the drawn lines and 2 to 4 the points.
    const auto lines = recorder.eventsOf(PickEvent::Line);
    ASSERT_EQ(5u, lines.size()) << "two segments of five points, then three points";
    EXPECT_TRUE(samePoint(lines[0]->points[1], {1, 0, 0}));
    EXPECT_TRUE(samePoint(lines[1]->points[0], {2, 0, 0}));
    EXPECT_TRUE(samePoint(lines[1]->points[1], {3, 0, 0}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(samePoint(lines[2 + i]->points[0], {double(i), 0, 0}));
        EXPECT_TRUE(samePoint(lines[2 + i]->points[1], {double(i), 0, 0}));
    }
}

// At origin 1000 the segment runs from x = 1000 to 1010, and the plane 1005 - x >= 0 halves it.
// The plain line only shows the remaining half; lineEx also lets the host recover the uncut
// segment.
TEST_F(PickingDrawingTest, CutSegmentCarriesTheEndsOfTheWholeSegment)
{
    ScriptedItem item(9, [&](IRyRenderingInterfaceStd3d* d) {
        const double origin[3] = {1000, 0, 0};
        const float ends[2][3] = {{0, 0, 0}, {10, 0, 0}};
        d->setOrigin(origin);
        d->drawLines(2, ends);
    });
    pick(item, {1000, 0, 0}, {10, 0, 0}, {{-1, 0, 0, 1005}});

    EXPECT_EQ("test line lineEx done", recorder.sequence());
    const PickEvent& line = recorder.events()[1];
    EXPECT_TRUE(samePoint(line.points[0], {1000, 0, 0}));
    EXPECT_TRUE(samePoint(line.points[1], {1005, 0, 0}));
    // One flag per end: the first end is original, the second was made by the cut.
    EXPECT_EQ((std::vector<int>{0, 1}), line.flags);
    const PickEvent& lineEx = recorder.events()[2];
    EXPECT_TRUE(samePoint(lineEx.points[0], {1000, 0, 0}));
    EXPECT_TRUE(samePoint(lineEx.points[1], {1005, 0, 0}));
    EXPECT_TRUE(samePoint(lineEx.points[2], {1000, 0, 0}));
    EXPECT_TRUE(samePoint(lineEx.points[3], {1010, 0, 0}));
}

// Far from the world's origin single precision cannot hold a plane's d; the
// planes handed to the clipper are taken relative to the item's origin.
TEST_F(PickingDrawingTest, PlanesAreMovedToTheOriginBeforeTheyMeetSinglePrecision)
{
    // Near 1.0e7 neighbouring float values are 1 apart, so a d of 1.0e7 + 0.25 would round to
    // 1.0e7 and the cut would land at offset 0. Moved to the origin, d becomes -1.0e7 + 1.0e7 +
    // 0.25 = 0.25, which float holds exactly, and so the comparison needs no tolerance.
    ScriptedItem item(9, [&](IRyRenderingInterfaceStd3d* d) {
        const double origin[3] = {1.0e7, 0, 0};
        const float ends[2][3] = {{0, 0, 0}, {1, 0, 0}};
        d->setOrigin(origin);
        d->drawLines(2, ends);
    });
    pick(item, {1.0e7, 0, 0}, {1, 0, 0}, {{-1, 0, 0, 1.0e7 + 0.25}});

    const auto lines = recorder.eventsOf(PickEvent::Line);
    ASSERT_EQ(1u, lines.size());
    EXPECT_TRUE(samePoint(lines[0]->points[1], {1.0e7 + 0.25, 0, 0}));
}

// Camera: eye at 0 looking along x with z up, so the right vector is -y.
TEST_F(PickingDrawingTest, ScreenAlignedGeometryIsScaledByThePixelSizeAtTheOriginUpToTheMaximum)
{
    // The first offset component runs along the right vector and the second along up. Offset (4,
    // 0) therefore moves the corner by -4 * scale in y, and (0, 2) by 2 * scale in z.
    camera({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    const double origin[3] = {10, 0, 0};
    const float offsets[3][2] = {{0, 0}, {4, 0}, {0, 2}};
    const float texture[2] = {0.5f, 0.5f};

    struct Case {
        double perDepth; // world size of a pixel at depth 10: 10 * perDepth
        double scale;    // expected world units per pixel offset
    };
    // At depth 10 the first case gives 10 * 0.05 = 0.5 units per pixel, below the maximum of 2 and
    // used as it is. The second gives 10 * 0.3 = 3, which is held at the maximum of 2.
    for (const Case& c : {Case{0.05, 0.5}, Case{0.3, 2.0}}) {
        recorder.clear();
        // The constant size is 0, so only the size per depth can produce the expected scale; a
        // mix-up of the two would collapse the geometry onto the origin.
        context.setPixelSize(0.0, c.perDepth);
        ScriptedItem item(9, [&](IRyRenderingInterfaceStd3d* d) {
            d->setOrigin(origin);
            d->drawTriangle2D(2.0f, offsets[0], offsets[1], offsets[2]);
            d->drawTexturedTriangle2D(2.0f, offsets[0], texture, offsets[1], texture, offsets[2], texture);
            d->drawLines2D(2.0f, 3, offsets);
        });
        pick(item, {0, -100, -100}, {100, 200, 200}, {});

        const double s = c.scale;
        // The plain and the textured triangle have the same offsets and must give the same
        // corners; texture coordinates have no influence on picking.
        const auto triangles = recorder.eventsOf(PickEvent::Triangle);
        ASSERT_EQ(2u, triangles.size()) << "per depth " << c.perDepth;
        for (const PickEvent* t : triangles) {
            EXPECT_TRUE(samePoint(t->points[0], {10, 0, 0}, 1e-6));
            EXPECT_TRUE(samePoint(t->points[1], {10, -4 * s, 0}, 1e-6)) << "per depth " << c.perDepth;
            EXPECT_TRUE(samePoint(t->points[2], {10, 0, 2 * s}, 1e-6)) << "per depth " << c.perDepth;
        }
        const auto lines = recorder.eventsOf(PickEvent::Line);
        ASSERT_EQ(1u, lines.size()) << "three offsets make one segment";
        EXPECT_TRUE(samePoint(lines[0]->points[1], {10, -4 * s, 0}, 1e-6));
    }
}

// measureDetail converts a size in world units to pixels at the nearest point of the segment a-b
// and also hands back the detail threshold. Unlike the primitives it works with no item open, as
// the empty error list at the end confirms.
TEST_F(PickingDrawingTest, DetailIsMeasuredAtThePointOfTheSegmentNearestTheEye)
{
    IRyRenderingInterfaceStd3d* d = context.drawingInterface();
    camera({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    context.setPixelSize(0.5, 0.01);
    context.setDetailThreshold(3.5);

    struct Case {
        const char* what;
        std::array<float, 3> a;
        std::array<float, 3> b;
    };
    // Each nearest point lies 10 units from the eye: one unit of size is
    // 1 / (0.01 * 10) = 10 pixels.
    for (const Case& c : {Case{"a nearest", {10, 0, 0}, {20, 0, 0}},
                          Case{"inner point nearest", {10, -5, 0}, {10, 5, 0}},
                          Case{"b nearest", {30, 0, 0}, {10, 0, 0}},
                          Case{"segment of no length", {10, 0, 0}, {10, 0, 0}}}) {
        float pixels = 0.0f;
        float threshold = 0.0f;
        d->measureDetail(c.a.data(), c.b.data(), 1.0f, &pixels, &threshold);
        EXPECT_FLOAT_EQ(10.0f, pixels) << c.what;
        EXPECT_FLOAT_EQ(3.5f, threshold) << c.what;
    }

    const float a[3] = {10, 0, 0};
    float pixels = 0.0f;
    float threshold = 0.0f;
    // With projection type 2 the distance to the eye no longer matters: size 2 over the constant
    // pixel size 0.5 gives 4 pixels. The size per depth, 0.01, must not enter.
    context.setProjectionType(2);
    d->measureDetail(a, a, 2.0f, &pixels, &threshold);
    EXPECT_FLOAT_EQ(4.0f, pixels) << "orthographic: size over the constant pixel size";
    EXPECT_TRUE(host.errors().empty());
}

TEST_F(PickingDrawingTest, DetailWithoutAUsablePixelSizeAnswersTheDefaults)
{
    IRyRenderingInterfaceStd3d* d = context.drawingInterface();
    const float a[3] = {10, 0, 0};
    struct Case {
        int projection;
        double constant;
        double perDepth;
        bool reported;
    };
    // Type 1 needs the size per depth and type 2 the constant size. In the first two cases the
    // needed one is 0 and the other is 1, so neither may stand in for the other. Types 0 and 7 get
    // the defaults despite usable sizes, but only 0 is reported.
    for (const Case& c : {Case{1, 1.0, 0.0, true}, Case{2, 0.0, 1.0, true}, Case{0, 1.0, 1.0, true},
                          Case{7, 1.0, 1.0, false}}) {
        host.clearErrors();
        context.setProjectionType(c.projection);
        context.setPixelSize(c.constant, c.perDepth);
        // Both results start at 0, so the defaults checked below can only come from measureDetail
        // writing them.
        float pixels = 0.0f;
        float threshold = 0.0f;
        d->measureDetail(a, a, 1.0f, &pixels, &threshold);
        EXPECT_FLOAT_EQ(10000.0f, pixels) << "projection " << c.projection;
        EXPECT_FLOAT_EQ(1.0e10f, threshold) << "the threshold a new context starts with";
        EXPECT_EQ(c.reported ? 1u : 0u, host.errors().size()) << "projection " << c.projection;
    }
    host.clearErrors();
}

// Vertices: 0 = (0,0,0) and one second end per edge, so that each reported
// segment shows which record it came from. Normals: 0 faces the eye above
// (+z), 1 faces away.
struct EdgeListScene {
    float vertices[8][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0},
                            {4, 0, 0}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0}};
    float normals[2][3] = {{0, 0, 1}, {0, 0, -1}};
    // Silhouette and feature records take four values: two vertex indices, then the normal indices
    // of the two adjoining faces. Line records are only two vertex indices. Three silhouettes, two
    // features and two lines fill 3*4 + 2*4 + 2*2 = 24 of the 30 values, and the caller passes
    // those three counts.
    std::uint16_t edges[30] = {
        0, 1, 0, 0, // silhouette, both front: hidden
        0, 2, 0, 1, // silhouette, one of each: drawn
        0, 3, 1, 1, // silhouette, both back: hidden
        0, 4, 1, 0, // feature, one front: drawn
        0, 5, 1, 1, // feature, both back: drawn only when features are always drawn
        0, 6,       // line: always drawn
        0, 7,       // line
    };
};

// Vertex n lies at x = n, so with the item's origin at 0 and nothing cut, the x of a segment's
// second end names its vertex and thereby its record. The order of the result is the order of the
// callbacks.
std::vector<double> secondEnds(const PickRecorder& recorder)
{
    std::vector<double> out;
    for (const PickEvent* line : recorder.eventsOf(PickEvent::Line)) {
        out.push_back(line->points[1][0]);
    }
    return out;
}

// A silhouette is drawn if exactly one of its faces looks at the eye, a feature if at least one
// does or if features are always drawn, and a line without any test. Only edge 5, a feature with
// both faces turned away, depends on featuresAlways.
TEST_F(PickingDrawingTest, EdgeListsKeepTheEdgesThatFaceTheEye)
{
    EdgeListScene scene;
    camera({0, 0, 10}, {0, 0, -1}, {0, 1, 0});
    for (bool featuresAlways : {false, true}) {
        // The eye is straight above and looks down, so perspective and orthographic projection
        // have to agree on which faces look at it.
        for (int projection : {1, 2}) {
            recorder.clear();
            context.setProjectionType(projection);
            ScriptedItem item(9, [&](IRyRenderingInterfaceStd3d* d) {
                const double origin[3] = {0, 0, 0};
                d->setOrigin(origin);
                d->drawEdgeList(8, 2, 3, 2, 2, scene.vertices, scene.normals, scene.edges, featuresAlways, 1.0f);
            });
            pick(item, {0, 0, 0}, {7, 0, 0}, {});
            const std::vector<double> expected =
                featuresAlways ? std::vector<double>{2, 4, 5, 6, 7} : std::vector<double>{2, 4, 6, 7};
            EXPECT_EQ(expected, secondEnds(recorder))
                << "projection " << projection << ", features always " << featuresAlways;
        }
    }
    EXPECT_TRUE(host.errors().empty());
}

// An edge list would hide both of these: a silhouette with two front faces, and a feature with two
// back faces while features are not always drawn. Drawn singly, both must come through.
TEST_F(PickingDrawingTest, SingleEdgesAreReportedWhicheverWayTheirFacesLook)
{
    EdgeListScene scene;
    camera({0, 0, 10}, {0, 0, -1}, {0, 1, 0});
    ScriptedItem item(9, [&](IRyRenderingInterfaceStd3d* d) {
        const double origin[3] = {0, 0, 0};
        d->setOrigin(origin);
        d->drawSilhouetteEdge(scene.vertices[0], scene.vertices[1], scene.normals[0], scene.normals[0], 1.0f);
        d->drawEdge(scene.vertices[0], scene.vertices[2], scene.normals[1], scene.normals[1], false, 1.0f);
    });
    pick(item, {0, 0, 0}, {7, 0, 0}, {});
    EXPECT_EQ((std::vector<double>{1, 2}), secondEnds(recorder));
}

TEST_F(PickingDrawingTest, FacingIsJudgedFromTheEyeAsSeenFromEachItemsOrigin)
{
    EdgeListScene scene;
    camera({0, 0, 10}, {0, 0, -1}, {0, 1, 0});
    // A feature edge whose two faces point up: it faces an eye above it,
    // but not one below it.
    const std::uint16_t upFaces[4] = {0, 1, 0, 0};
    // Returns a drawing for an item at the given height. The height is captured by value because
    // the parameter is gone once drawFrom returns; the scene and the index array outlive both
    // items and are captured by reference.
    auto drawFrom = [&](double height) {
        return [&, height](IRyRenderingInterfaceStd3d* d) {
            const double origin[3] = {0, 0, height};
            d->setOrigin(origin);
            d->drawEdgeList(8, 2, 0, 1, 0, scene.vertices, scene.normals, upFaces, false, 1.0f);
        };
    };
    // Seen from the origin at height 0 the eye is at z = +10, above the faces; from the origin at
    // height 20 it is at z = -10, below them. If the eye of the first item were kept for the
    // second, the second edge would wrongly be drawn.
    ScriptedItem below(1, drawFrom(0.0));
    ScriptedItem above(2, drawFrom(20.0));
    pick(below, {0, 0, 0}, {1, 0, 0}, {});
    pick(above, {0, 0, 20}, {1, 0, 0}, {});

    // The 21 characters are the length of "test line lineEx done", the part that belongs to the
    // first item.
    EXPECT_EQ("test line lineEx done", recorder.sequence().substr(0, 21)) << "the first item's edge faces the eye";
    EXPECT_EQ("test line lineEx done test done", recorder.sequence())
        << "the eye lies below the second item's origin";
}

TEST_F(PickingDrawingTest, EveryTriangleFormReachesTheClipperWithItsPositions)
{
    const float positions[3][3] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
    triangle3D_t plain;
    texturedtriangle3D_t textured;
    float indexedVertices[3][6] = {};
    float meshVertices[3][3] = {};
    for (int v = 0; v < 3; ++v) {
        for (int k = 0; k < 3; ++k) {
            plain.position[v][k] = positions[v][k];
            textured.position[v][k] = positions[v][k];
            indexedVertices[v][3 + k] = positions[v][k];
            // Each indexed vertex is six floats, normal first. With 9 in the normal, reading the
            // position from the wrong half gives corners that cannot match.
            indexedVertices[v][k] = 9.0f; // the normal comes first and is not a position
            meshVertices[v][k] = positions[v][k];
        }
    }
    const std::uint32_t indices32[3] = {0, 1, 2};
    const float meshNormals[1][3] = {{0, 0, 1}};
    // Corners pair a vertex with a normal; the triangle names corners.
    const std::uint16_t corners[3][2] = {{2, 0}, {0, 0}, {1, 0}};
    // Triangle corners 1, 2, 0 lead through the corner table to vertices 0, 1, 2, the order the
    // other forms use. Taking the indices as vertices directly would give 1, 2, 0 and fail the
    // check on each corner.
    const std::uint16_t meshIndices[3] = {1, 2, 0};

    const std::vector<std::pair<const char*, std::function<void(IRyRenderingInterfaceStd3d*)>>> forms = {
        {"drawTriangles", [&](IRyRenderingInterfaceStd3d* d) { d->drawTriangles(1, &plain); }},
        {"drawTexturedTriangles", [&](IRyRenderingInterfaceStd3d* d) { d->drawTexturedTriangles(1, &textured); }},
        {"drawIndexedTriangles",
         [&](IRyRenderingInterfaceStd3d* d) { d->drawIndexedTriangles(3, indexedVertices, 3, indices32); }},
        {"drawMesh",
         [&](IRyRenderingInterfaceStd3d* d) {
             d->drawMesh(3, 1, 3, 3, meshVertices, meshNormals, corners, meshIndices);
         }},
    };
    // All four forms must end in the same single triangle, moved by the origin (10, 20, 30). The
    // box lies well inside the cube, so nothing is cut and all corner flags stay 0.
    for (const auto& form : forms) {
        recorder.clear();
        ScriptedItem item(9, [&](IRyRenderingInterfaceStd3d* d) {
            const double origin[3] = {10, 20, 30};
            d->setOrigin(origin);
            form.second(d);
        });
        pick(item, {10, 20, 30}, {1, 2, 3}, cube(-100, 100));
        const auto triangles = recorder.eventsOf(PickEvent::Triangle);
        ASSERT_EQ(1u, triangles.size()) << form.first;
        for (int v = 0; v < 3; ++v) {
            EXPECT_TRUE(samePoint(triangles[0]->points[v],
                                  {10 + positions[v][0], 20 + positions[v][1], 30 + positions[v][2]}))
                << form.first << " corner " << v;
        }
        EXPECT_EQ((std::vector<int>{0, 0, 0}), triangles[0]->flags);
    }
}

TEST_F(PickingDrawingTest, IndicesBeyondTheArraysDropTheirPrimitiveWithAReport)
{
    const float vertices6[3][6] = {};
    const float vertices3[3][3] = {};
    const float normals[1][3] = {{0, 0, 1}};
    // With three vertices the valid indices are 0 to 2, so the second triangle, 0 1 3, has to go
    // while 0 1 2 stays.
    const std::uint32_t indices32[6] = {0, 1, 2, 0, 1, 3};
    const std::uint16_t corners[3][2] = {{0, 0}, {1, 0}, {5, 0}}; // corner 2 names no vertex
    // The first triangle uses corners 0 and 1 only and is kept, although two of its corners
    // coincide. The second names corner 2, whose vertex index 5 lies beyond the three vertices:
    // the check has to follow the corner table, not just the index list.
    const std::uint16_t meshIndices[6] = {0, 1, 1, 0, 1, 2};
    const std::uint16_t edges[8] = {0, 1, 0, 0, /* feature */ 0, 1, 0, 4 /* no such normal */};

    const std::vector<std::pair<const char*, std::function<void(IRyRenderingInterfaceStd3d*)>>> forms = {
        {"drawIndexedTriangles",
         [&](IRyRenderingInterfaceStd3d* d) { d->drawIndexedTriangles(3, vertices6, 6, indices32); }},
        {"drawMesh",
         [&](IRyRenderingInterfaceStd3d* d) { d->drawMesh(3, 1, 3, 6, vertices3, normals, corners, meshIndices); }},
        {"drawEdgeList",
         [&](IRyRenderingInterfaceStd3d* d) {
             d->drawEdgeList(3, 1, 0, 2, 0, vertices3, normals, edges, false, 1.0f);
         }},
    };
    // The eye has to be above the scene for the edge list case: its kept edge is a feature with
    // normals along +z and would be hidden from below.
    camera({0, 0, 10}, {0, 0, -1}, {0, 1, 0});
    for (const auto& form : forms) {
        recorder.clear();
        host.clearErrors();
        ScriptedItem item(9, [&](IRyRenderingInterfaceStd3d* d) {
            const double origin[3] = {0, 0, 0};
            d->setOrigin(origin);
            form.second(d);
        });
        pick(item, {0, 0, 0}, {1, 1, 1}, {});
        EXPECT_EQ(1u, recorder.eventsOf(PickEvent::Triangle).size() + recorder.eventsOf(PickEvent::Line).size())
            << form.first << ": the sound primitive is kept";
        // One bad primitive gives one report, and the good one before it is unaffected.
        EXPECT_EQ(1u, host.errors().size()) << form.first;
    }
    host.clearErrors();
}

TEST_F(PickingDrawingTest, EdgesAreDrawnAfterSurfacesWithTheMaterialsTransparencyAndForceFlags)
{
    struct Case {
        std::uint8_t alpha;
        std::uint8_t textureAlpha;
        std::uint8_t forceDraw;
        int always;
    };
    // The first flag passed to drawEdges is 1 if the surface is transparent, by colour alpha below
    // 255 or by texture alpha, and the second is the material's force flag unchanged. The last
    // case, with 1 and 0, shows that the first does not depend on the second.
    for (const Case& c : {Case{255, 0, 0, 0}, Case{254, 0, 1, 1}, Case{255, 1, 0, 1}}) {
        material.definition.color[3] = c.alpha;
        material.definition.flags[RY_MATERIAL_TEXTURE_ALPHA] = c.textureAlpha;
        material.definition.flags[RY_MATERIAL_EDGE_LINE_FORCE_DRAW] = c.forceDraw;
        std::string order;
        // A new item in each round keeps edgeCalls at one entry, and the shared string records
        // which of the two functions ran first.
        ScriptedItem item(
            9, [&](IRyRenderingInterfaceStd3d*) { order += "draw "; },
            [&](IRyRenderingInterfaceStd3d*) { order += "edges"; });
        pick(item, {0, 0, 0}, {1, 1, 1}, {});
        EXPECT_EQ("draw edges", order);
        ASSERT_EQ(1u, item.edgeCalls.size());
        EXPECT_EQ(c.always, item.edgeCalls[0][0]) << "alpha " << int(c.alpha) << ", texture alpha "
                                                  << int(c.textureAlpha);
        EXPECT_EQ(c.forceDraw, item.edgeCalls[0][1]);
    }
}

// The item test comes before the material lookup, so it is still recorded. The lookup failure then
// suppresses the drawing, and the done call reports neither emitted nor clipped.
TEST_F(PickingDrawingTest, ItemWithoutAMaterialIsNotDrawnButStillDone)
{
    material.refuse = true;
    int draws = 0;
    ScriptedItem item(9, [&](IRyRenderingInterfaceStd3d*) { ++draws; });
    pick(item, {0, 0, 0}, {1, 1, 1}, {});
    EXPECT_EQ(0, draws);
    EXPECT_EQ("test done", recorder.sequence());
    EXPECT_EQ((std::vector<int>{0, 0}), recorder.events()[1].flags);
}

// The same segment, 10 units long with a matching box, serves all tests on dynamic clipping
// planes, so the expected cuts can be read directly as x values.
class PickingDynamicClippingTest : public PickingDrawingTest {
protected:
    // A segment along x from 0 to 10 at the world's origin.
    ScriptedItem segmentItem{9, [](IRyRenderingInterfaceStd3d* d) {
                                 const double origin[3] = {0, 0, 0};
                                 const float ends[2][3] = {{0, 0, 0}, {10, 0, 0}};
                                 d->setOrigin(origin);
                                 d->drawLines(2, ends);
                             }};
    const Point boxMinimum{0, 0, 0};
    const Point boxSize{10, 0, 0};
};

// A pick plane that excludes the box prevents even the item test; a clipping plane does so only
// after it, so test and done are both seen. The first plane, y + 5 >= 0, holds the whole box,
// which shows that one excluding plane is enough.
TEST_F(PickingDynamicClippingTest, BoxOutsideAClippingPlaneDrawsNothingYetIsDone)
{
    material.definition.flags[RY_MATERIAL_DYNAMIC_CLIPPING] = 1;
    setDynamicPlanes({{0, 1, 0, 5}, {-1, 0, 0, -20}}); // the second keeps x <= -20 only
    pick(segmentItem, boxMinimum, boxSize, cube(-100, 100));
    EXPECT_EQ("test done", recorder.sequence());
    EXPECT_EQ((std::vector<int>{0, 0}), recorder.events()[1].flags);
}

TEST_F(PickingDynamicClippingTest, ClippingPlanesCutButOnlyPickPlanesSetTheClippedFlag)
{
    material.definition.flags[RY_MATERIAL_DYNAMIC_CLIPPING] = 1;
    setDynamicPlanes({{-1, 0, 0, 6}}); // keeps x <= 6

    pick(segmentItem, boxMinimum, boxSize, cube(-100, 100));
    auto lines = recorder.eventsOf(PickEvent::Line);
    ASSERT_EQ(1u, lines.size());
    EXPECT_TRUE(samePoint(lines[0]->points[1], {6, 0, 0}));
    // The end made by the clipping plane is flagged on the line like any cut end. Only the item's
    // done flags, checked next, tell the two kinds of plane apart.
    EXPECT_EQ((std::vector<int>{0, 1}), lines[0]->flags);
    EXPECT_EQ((std::vector<int>{1, 0}), recorder.events().back().flags) << "a clipping plane is no pick plane";

    // With a pick plane that cuts too, both cut and the pick plane counts.
    recorder.clear();
    // The clipping plane loaded above is still in force for this second pick; together with x >= 2
    // it leaves the part from 2 to 6.
    pick(segmentItem, boxMinimum, boxSize, {{1, 0, 0, -2}}); // keeps x >= 2
    lines = recorder.eventsOf(PickEvent::Line);
    ASSERT_EQ(1u, lines.size());
    EXPECT_TRUE(samePoint(lines[0]->points[0], {2, 0, 0}));
    EXPECT_TRUE(samePoint(lines[0]->points[1], {6, 0, 0}));
    EXPECT_EQ((std::vector<int>{1, 1}), recorder.events().back().flags);
}

TEST_F(PickingDynamicClippingTest, MaterialWithoutDynamicClippingIgnoresTheClippingPlanes)
{
    material.definition.flags[RY_MATERIAL_DYNAMIC_CLIPPING] = 0;
    // The first plane would cut the segment at x = 6 and the second would exclude the box
    // altogether. The full length up to x = 10 shows that the material's flag switches off both
    // effects.
    setDynamicPlanes({{-1, 0, 0, 6}, {-1, 0, 0, -20}});
    pick(segmentItem, boxMinimum, boxSize, cube(-100, 100));
    const auto lines = recorder.eventsOf(PickEvent::Line);
    ASSERT_EQ(1u, lines.size());
    EXPECT_TRUE(samePoint(lines[0]->points[1], {10, 0, 0}));
    EXPECT_EQ((std::vector<int>{1, 0}), recorder.events().back().flags);
}

TEST_F(PickingDynamicClippingTest, ClippingPlanesBeyondTheRoomOfTheActiveListAreLeftOutWithAReport)
{
    material.definition.flags[RY_MATERIAL_DYNAMIC_CLIPPING] = 1;
    // Six straddled pick planes leave room for ten clipping planes; the
    // eleventh, the one that would cut at x = 3, finds none.
    std::vector<CRyVector4d> clipping(10, CRyVector4d(-1, 0, 0, 8));
    clipping.push_back(CRyVector4d(-1, 0, 0, 3));
    setDynamicPlanes(clipping);
    // Each pick plane keeps x <= 9 and so straddles the box from 0 to 10. Repeating one plane
    // fills the list without changing the shape.
    const std::vector<CRyVector4d> pickPlanes(6, CRyVector4d(-1, 0, 0, 9));
    pick(segmentItem, boxMinimum, boxSize, pickPlanes);

    const auto lines = recorder.eventsOf(PickEvent::Line);
    ASSERT_EQ(1u, lines.size());
    // An end at 8 shows that clipping planes took effect beyond the pick planes at 9, and that the
    // one at 3 did not.
    EXPECT_TRUE(samePoint(lines[0]->points[1], {8, 0, 0}, 1e-5));
    EXPECT_EQ(1u, host.errors().size());
    // Six pick planes and ten clipping planes fill the list: 6 + 10 = 16.
    EXPECT_EQ(16, context.activePlaneCount());
    host.clearErrors();
}

} // namespace
