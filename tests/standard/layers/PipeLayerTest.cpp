#include "BRyDataset.h"
#include "BRyLayer.h"
#include "BRyRenderer.h"
#include "IRyLayerInterfacePipe.h"
#include "IRyRendererInterfacePresentation.h"
#include "core/CRyWorld.h"
#include "tests/standard/layers/LayerFixture.h"
#include "tests/standard/layers/LayerPick.h"
#include "tests/support/RecordingStd3d.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using qvettest::Double3;
using qvettest::RecordedStd3dCall;
using qvettest::RecordingStd3d;
using qvettest::Std3dOperation;

const double PI = 3.14159265358979323846;

Double3 minus(const Double3& a, const Double3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Double3& a, const Double3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Double3 cross(const Double3& a, const Double3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double length(const Double3& a) { return std::sqrt(dot(a, a)); }
Double3 unit(const Double3& a)
{
    const double l = length(a);
    return {a[0] / l, a[1] / l, a[2] / l};
}
Double3 toDouble(const float p[3]) { return {p[0], p[1], p[2]}; }

// A pipe as the tests see it: its ends, radius and the axis in double.
struct Tube {
    Double3 start;
    Double3 end;
    double radius;

    double axisLength() const { return length(minus(end, start)); }
    Double3 axis() const { return unit(minus(end, start)); }
    // Distance of p along the axis from start, and from the axis line.
    double along(const Double3& p) const { return dot(minus(p, start), axis()); }
    double fromAxis(const Double3& p) const { return length(cross(minus(p, start), axis())); }
};

class PipeLayerTest : public LayerTest {
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        layerId = createLayer(BRyLayer::TYPE_PIPE);
        layer = findLayer(layerId);
        ASSERT_NE(layer, nullptr);
        pipes = IRyLayerInterfacePipe::cast(host.services(), layer->getInterface(IRyLayerInterfacePipe::INTERFACE_ID));
        ASSERT_NE(pipes, nullptr);
        layer->getIndex(0, &indexId, &rendererId);
        renderer = IRyRendererInterfacePresentation::cast(host.services(), world->findRenderer(rendererId)->getInterface(2));
        ASSERT_NE(renderer, nullptr);
    }

    int createPipe(const Tube& tube, int material = 1)
    {
        int itemId = 0;
        EXPECT_EQ(pipes->createPipe(&itemId, material, tube.start.data(), tube.end.data(), tube.radius), 0);
        EXPECT_NE(itemId, 0);
        return itemId;
    }

    BRyDataset* indexed(int itemId)
    {
        for (const IndexedItem& item : indexedItems(indexId)) {
            if (item.dataset->itemId() == itemId) {
                return item.dataset;
            }
        }
        return nullptr;
    }

    // What the pipe draws when the drawing interface measures it as given.
    void drawAt(int itemId, float measure, RecordingStd3d& drawing)
    {
        BRyDataset* pipe = indexed(itemId);
        ASSERT_NE(pipe, nullptr);
        drawing.setDetailThreshold(2.0f);
        drawing.setDetailMeasure([measure](const float*, const float*, float) { return measure / 2.0f; });
        EXPECT_EQ(pipe->draw(&drawing), 0);
    }

    std::size_t errorsFrom(const std::string& file) const
    {
        std::size_t count = 0;
        for (const auto& error : host.errors()) {
            count += error.file.find(file) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    int layerId = 0;
    int indexId = 0;
    int rendererId = 0;
    BRyLayer* layer = nullptr;
    IRyLayerInterfacePipe* pipes = nullptr;
    IRyRendererInterfacePresentation* renderer = nullptr;
};

// The side count for a measure, worked out here: measure / 4 to the
// nearest integer, halves upward, at most 20; below 2 sides the pipe is
// its line.
int expectedSides(double measure)
{
    const int n = static_cast<int>(std::floor(measure / 4.0 + 0.5));
    return n > 20 ? 20 : n;
}

// Every triangle of the drawing checked against the tube it should be: side
// corners at the radius from the axis on the end planes, caps on the end
// planes around their centres, normals outward, and the enclosed volume
// that of the n-gon prism (which only an outward winding gives positive).
void expectTube(const RecordingStd3d& drawing, const Tube& tube, int n)
{
    // One call: the sides two triangles per ring step, then the start cap,
    // then the end cap, one triangle per step each.
    const std::vector<const RecordedStd3dCall*> calls = drawing.callsOf(Std3dOperation::DrawTriangles);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0]->count, 4 * n);
    EXPECT_EQ(calls[0]->origin, (Double3{0, 0, 0}));
    const double axisLength = tube.axisLength();
    const double tolerance = 1e-4 * (1.0 + axisLength + tube.radius);
    double volume = 0.0;
    for (int c = 0; c < 4 * n; ++c) {
        SCOPED_TRACE("triangle " + std::to_string(c));
        const bool side = c < 2 * n;
        const triangle3D_t& triangle = calls[0]->triangles[c];
        Double3 corner[3];
        for (int k = 0; k < 3; ++k) {
            corner[k] = toDouble(triangle.position[k]);
            const double along = tube.along(corner[k]);
            const bool onAnEnd = std::fabs(along) < tolerance || std::fabs(along - axisLength) < tolerance;
            EXPECT_TRUE(onAnEnd) << "corner " << k << " at " << along;
            const double radial = tube.fromAxis(corner[k]);
            const bool atRadiusOrCentre =
                std::fabs(radial - tube.radius) < tolerance || (!side && radial < tolerance);
            EXPECT_TRUE(atRadiusOrCentre) << "corner " << k << " at " << radial << " from the axis";
            EXPECT_EQ(toDouble(triangle.normal[k]), toDouble(triangle.normal[0]));
        }
        const Double3 normal = toDouble(triangle.normal[0]);
        EXPECT_NEAR(length(normal), 1.0, 1e-5);
        if (side && n == 2) {
            // A flat tube: its sides hold the axis, so they face sideways.
            EXPECT_NEAR(dot(normal, tube.axis()), 0.0, 1e-5);
            continue;
        }
        if (side) {
            // Perpendicular to the axis, pointing away from it.
            EXPECT_NEAR(dot(normal, tube.axis()), 0.0, 1e-5);
            const Double3 middle{(corner[0][0] + corner[1][0] + corner[2][0]) / 3,
                                 (corner[0][1] + corner[1][1] + corner[2][1]) / 3,
                                 (corner[0][2] + corner[1][2] + corner[2][2]) / 3};
            const Double3 out = minus(middle, tube.start);
            EXPECT_GT(dot(normal, minus(out, {tube.axis()[0] * tube.along(middle),
                                              tube.axis()[1] * tube.along(middle),
                                              tube.axis()[2] * tube.along(middle)})),
                      0.0);
        } else {
            const bool startCap = c < 3 * n;
            EXPECT_NEAR(dot(normal, tube.axis()), startCap ? -1.0 : 1.0, 1e-5);
        }
        const Double3 p = minus(corner[0], tube.start);
        const Double3 q = minus(corner[1], tube.start);
        const Double3 r = minus(corner[2], tube.start);
        volume += dot(p, cross(q, r)) / 6.0;
    }
    const double prism = 0.5 * n * tube.radius * tube.radius * std::sin(2 * PI / n) * axisLength;
    EXPECT_NEAR(volume, prism, 1e-4 * (prism + tube.radius * tube.radius * axisLength));
}

TEST_F(PipeLayerTest, SideCountFollowsTheMeasuredSizeOnScreen)
{
    const Tube tube{{1.5, -2.0, 3.0}, {4.0, 1.0, 9.5}, 0.75};
    const int itemId = createPipe(tube);
    for (double measure : {1.9, 2.0, 6.1, 9.9, 10.1, 78.0, 1e6}) {
        SCOPED_TRACE("measure " + std::to_string(measure));
        RecordingStd3d drawing;
        drawAt(itemId, static_cast<float>(measure), drawing);
        ASSERT_GE(drawing.callCount(), 3u);
        EXPECT_EQ(drawing.calls()[0].operation, Std3dOperation::SetOrigin);
        const RecordedStd3dCall& measured = drawing.calls()[1];
        ASSERT_EQ(measured.operation, Std3dOperation::MeasureDetail);
        EXPECT_EQ(measured.size, 1.5f);
        EXPECT_EQ(toDouble(measured.points[0].data()), tube.start);
        EXPECT_EQ(toDouble(measured.points[1].data()), tube.end);
        const int n = expectedSides(measure);
        if (n < 2) {
            EXPECT_EQ(drawing.describe(), "setOrigin measureDetail drawLines");
            EXPECT_EQ(drawing.linePointsInWorld(), (std::vector<Double3>{tube.start, tube.end}));
        } else {
            expectTube(drawing, tube, n);
        }
    }
}

// Along x the first radius vector comes from h x (0, 1, 0), also when the
// axis is so nearly along x that h x (1, 0, 0) cannot be normalised in
// single precision.
TEST_F(PipeLayerTest, PipesAlongXTakeTheirRingFromTheYAxis)
{
    const Tube alongX{{0, 0, 0}, {10, 0, 0}, 2.0};
    RecordingStd3d drawing;
    drawAt(createPipe(alongX), 80.0f, drawing);
    expectTube(drawing, alongX, 20);
    const RecordedStd3dCall* first = drawing.callsOf(Std3dOperation::DrawTriangles).at(0);
    EXPECT_EQ(toDouble(first->triangles[0].position[0]), (Double3{0, 0, 2}));

    for (double slope : {1e-20, 1e-23, 1e-30}) {
        SCOPED_TRACE(slope);
        const Tube nearlyX{{0, 0, 0}, {10, 10 * slope, 0}, 2.0};
        RecordingStd3d nearly;
        drawAt(createPipe(nearlyX), 80.0f, nearly);
        expectTube(nearly, nearlyX, 20);
    }
}

TEST_F(PipeLayerTest, PipeWithEqualEndsIsItsBoxAndDrawsWithoutNaN)
{
    const Tube dot{{3, 4, 5}, {3, 4, 5}, 1.0};
    const int itemId = createPipe(dot);
    const std::vector<IndexedItem> found = indexedItems(indexId);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].minimum, (std::array<double, 3>{2, 3, 4}));
    EXPECT_EQ(found[0].maximum, (std::array<double, 3>{4, 5, 6}));
    RecordingStd3d drawing;
    drawAt(itemId, 1000.0f, drawing);
    for (const RecordedStd3dCall& call : drawing.calls()) {
        for (const auto& p : call.points) {
            EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
        }
        EXPECT_TRUE(call.triangles.empty());
    }
}

TEST_F(PipeLayerTest, CreatedPipeIsIndexedInItsBoxWithoutNotice)
{
    const Tube tube{{1, 8, -2}, {-3, 9, 4}, 0.5};
    const int itemId = createPipe(tube, 7);
    const std::vector<IndexedItem> found = indexedItems(indexId);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].dataset->itemId(), itemId);
    EXPECT_EQ(found[0].dataset->materialId(), 7);
    EXPECT_EQ(found[0].minimum, (std::array<double, 3>{-3.5, 7.5, -2.5}));
    EXPECT_EQ(found[0].maximum, (std::array<double, 3>{1.5, 9.5, 4.5}));
    RecordingStd3d drawing;
    EXPECT_EQ(found[0].dataset->drawEdges(&drawing, 1, 1), 0);
    EXPECT_EQ(drawing.callCount(), 0u);
    EXPECT_TRUE(heard->notices.empty());
    EXPECT_EQ(world->nextSerial(), itemId + 1);
}

// Refused pipes keep nothing and tell no window; a box too small for the
// octree is printed and still uses up its id, bad input is refused before.
TEST_F(PipeLayerTest, RefusedPipesKeepNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double origin[3] = {0, 0, 0};
    const double away[3] = {1, 2, 3};
    const double withNaN[3] = {1, nan, 3};
    const double withInf[3] = {inf, 2, 3};
    struct Case {
        const char* name;
        const double* start;
        const double* end;
        double radius;
        bool printed; // the box test refused it
    };
    const Case cases[] = {
        {"equal ends without radius", away, away, 0.0, true},
        {"a tiny box", away, away, 1e-10, true},
        {"start not a number", withNaN, away, 1.0, false},
        {"infinite end", origin, withInf, 1.0, false},
        {"radius not a number", origin, away, nan, false},
        {"infinite radius", origin, away, inf, false},
        {"negative radius", origin, away, -0.5, false},
        {"no start", nullptr, away, 1.0, false},
    };
    // The first pipe also makes the octree's root; later ones allocate only
    // what they keep.
    ASSERT_EQ(pipes->deletePipe(createPipe({{0, 0, 0}, {1, 1, 1}, 0.5})), 0);
    const std::size_t blocks = host.liveBlockCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int serial = world->nextSerial();
        int itemId = 99;
        EXPECT_EQ(pipes->createPipe(&itemId, 1, c.start, c.end, c.radius), 1);
        EXPECT_EQ(itemId, 0);
        EXPECT_EQ(host.printedText(), c.printed ? "**Error: invalid bounding box size\n" : "");
        EXPECT_EQ(host.errors().size(), 1u);
        EXPECT_EQ(world->nextSerial(), serial + (c.printed ? 2 : 1));
        EXPECT_EQ(host.liveBlockCount(), blocks);
        host.clearPrinted();
        host.clearErrors();
    }
    EXPECT_EQ(pipes->createPipe(nullptr, 1, origin, away, 1.0), 1);
    host.clearErrors();
    EXPECT_TRUE(indexedItems(indexId).empty());
    EXPECT_TRUE(heard->notices.empty());
}

TEST_F(PipeLayerTest, DeletedPipeLeavesTheIndexWithoutNotice)
{
    const int kept = createPipe({{0, 0, 0}, {1, 0, 0}, 0.1});
    const int deleted = createPipe({{0, 5, 0}, {1, 5, 0}, 0.1});
    ASSERT_EQ(pipes->deletePipe(deleted), 0);
    const std::vector<IndexedItem> found = indexedItems(indexId);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].dataset->itemId(), kept);
    EXPECT_EQ(pipes->deletePipe(deleted), 1);
    EXPECT_EQ(pipes->deletePipe(0), 1);
    EXPECT_TRUE(heard->notices.empty());
    EXPECT_TRUE(host.errors().empty());
}

// A pipe whose index has gone cannot leave it; it is not freed under the
// index's feet but stays until the layer goes.
TEST_F(PipeLayerTest, PipeOfAGoneIndexStaysUntilTheLayerGoes)
{
    const int itemId = createPipe({{0, 0, 0}, {1, 1, 1}, 0.1});
    ASSERT_EQ(world->deleteIndex(indexId), 0);
    host.clearPrinted();
    EXPECT_EQ(pipes->deletePipe(itemId), 1);
    host.clearErrors();
    EXPECT_EQ(world->deleteLayer(layerId), 0);
    host.clearPrinted();
    host.clearErrors();
}

TEST_F(PipeLayerTest, StateChangesRedrawThePipesBoxEvenWhenNothingChanged)
{
    const Tube tube{{0, 0, 0}, {2, 0, 0}, 1.0};
    const int itemId = createPipe(tube);
    int block = 0;
    ASSERT_EQ(pipes->createStateBlock(&block), 0);
    ASSERT_EQ(pipes->setState(block, itemId, 3), 0);
    ASSERT_EQ(pipes->setState(block, itemId, 3), 0);
    int state = 0;
    ASSERT_EQ(pipes->getState(block, itemId, &state), 0);
    EXPECT_EQ(state, 3);
    ASSERT_EQ(heard->notices.size(), 2u);
    for (const HeardNotice& notice : heard->notices) {
        EXPECT_EQ(notice.type, 1);
        EXPECT_EQ(notice.layerId, layerId);
        EXPECT_EQ(notice.text, "setState");
        EXPECT_EQ(notice.minimum, (std::array<double, 3>{-1, -1, -1}));
        EXPECT_EQ(notice.maximum, (std::array<double, 3>{3, 1, 1}));
    }

    // An id that is no pipe here is reported and changes nothing.
    heard->notices.clear();
    EXPECT_EQ(pipes->setState(block, itemId + 50, 4), 1);
    EXPECT_EQ(host.errors().size(), 1u);
    EXPECT_NE(host.errors()[0].file.find("CRyLayerPipe"), std::string::npos);
    host.clearErrors();
    state = 0;
    renderer->getState(block, itemId + 50, &state);
    EXPECT_NE(state, 4);
    EXPECT_TRUE(heard->notices.empty());

    // State blocks cannot be deleted through the renderer.
    EXPECT_EQ(pipes->deleteStateBlock(block), 1);
    host.clearErrors();
}

TEST_F(PipeLayerTest, MaterialOperationsReachTheLayersRenderer)
{
    int presentation = 0;
    int material = 0;
    ASSERT_EQ(pipes->createPresentation(&presentation, __FILE__, __LINE__), 0);
    ASSERT_EQ(pipes->createMaterial(&material, 0, 0), 0);
    const std::uint32_t colour = 0xff102030u;
    ASSERT_EQ(pipes->setMaterialColor(presentation, material, 1, &colour), 0);
    ASSERT_EQ(pipes->setMaterialShininess(presentation, material, 1, 42), 0);
    ASSERT_EQ(pipes->setMaterialLineWidth(presentation, material, 1, 3), 0);
    std::uint32_t storedColour = 0;
    std::int32_t shininess = 0;
    std::int32_t width = 0;
    EXPECT_EQ(renderer->getMaterialColor(presentation, material, 1, &storedColour), 0);
    EXPECT_EQ(renderer->getMaterialShininess(presentation, material, 1, &shininess), 0);
    EXPECT_EQ(renderer->getMaterialLineWidth(presentation, material, 1, &width), 0);
    EXPECT_EQ(storedColour, colour);
    EXPECT_EQ(shininess, 42);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(pipes->deletePresentation(presentation), 0);

    // Without its renderer every forward answers 1 with a report of the layer.
    ASSERT_EQ(world->deleteRenderer(rendererId), 0);
    host.clearPrinted();
    host.clearErrors();
    EXPECT_EQ(pipes->createMaterial(&material, 0, 0), 1);
    ASSERT_FALSE(host.errors().empty());
    EXPECT_NE(host.errors().back().file.find("CRyLayerPipe"), std::string::npos);
    host.clearErrors();
    int state = 0;
    EXPECT_EQ(pipes->getState(1, 1, &state), 1);
    EXPECT_EQ(errorsFrom("CRyLayerPipe"), 0u);
}

TEST_F(PipeLayerTest, InterfaceIsMadeOnceAndForeignTypesAreReported)
{
    EXPECT_EQ(layer->getInterface(6), pipes);
    EXPECT_EQ(layer->getInterface(8), nullptr);
    ASSERT_EQ(host.errors().size(), 1u);
    EXPECT_NE(host.errors()[0].file.find("CRyLayerPipe"), std::string::npos);
    host.clearErrors();
}

// Whichever allocation or table call fails, a pipe is either whole (kept and
// indexed) or not there at all, and the next attempt succeeds.
TEST_F(PipeLayerTest, FailuresWhileCreatingKeepNothingHalfStored)
{
    const double start[3] = {0, 0, 0};
    const double end[3] = {1, 2, 3};
    ASSERT_EQ(pipes->deletePipe(createPipe({{0, 0, 0}, {1, 1, 1}, 0.5})), 0);
    forEachRefusal([&] {
        const std::size_t blocks = blocksOutsideTheIndex();
        int itemId = 0;
        const int result = pipes->createPipe(&itemId, 1, start, end, 0.5);
        host.clearAllocationFailures();
        host.clearTableFailures();
        if (result == 0) {
            EXPECT_NE(indexed(itemId), nullptr);
            ASSERT_EQ(pipes->deletePipe(itemId), 0);
        } else {
            EXPECT_EQ(itemId, 0);
            EXPECT_TRUE(indexedItems(indexId).empty());
        }
        EXPECT_EQ(blocksOutsideTheIndex(), blocks);
    });
}

// Whichever allocation fails while the index, renderer or interface object
// are made, getInterface answers null, leaves nothing behind and the next
// request succeeds.
TEST_F(PipeLayerTest, InterfaceThatCannotBeMadeIsTriedAgain)
{
    ASSERT_EQ(world->deleteLayer(layerId), 0);
    const std::size_t baseline = host.liveBlockCount();
    for (long failing = 1; failing < 200; ++failing) {
        SCOPED_TRACE(failing);
        int id = 0;
        ASSERT_EQ(world->createLayer(BRyLayer::TYPE_PIPE, &id, __FILE__, __LINE__), 0);
        BRyLayer* fresh = world->findLayer(id);
        const long before = host.allocationCalls();
        host.failAllocation(failing);
        IRyLayerInterface* first = fresh->getInterface(6);
        const bool reached = host.allocationCalls() - before >= failing;
        host.clearAllocationFailures();
        EXPECT_EQ(first == nullptr, reached);
        EXPECT_NE(fresh->getInterface(6), nullptr);
        ASSERT_EQ(world->deleteLayer(id), 0);
        EXPECT_EQ(host.liveBlockCount(), baseline);
        host.clearPrinted();
        host.clearErrors();
        if (!reached) {
            break;
        }
    }
}

TEST_F(PipeLayerTest, DeletingTheLayerTakesItsPipesOutOfAnIndexThatOutlivesIt)
{
    createPipe({{0, 0, 0}, {1, 1, 1}, 0.25});
    createPipe({{5, 0, 0}, {6, 1, 1}, 0.25});
    deleteLayerBeforeItsIndex(layerId, indexId, rendererId);
}

// Through the picking device: a pipe large on screen is picked as its tube,
// a small one as its line; a deleted pipe is never reported.
TEST_F(PipeLayerTest, PicksMeetTheTubeOrTheLine)
{
    int presentation = 0;
    int material = 0;
    ASSERT_EQ(pipes->createPresentation(&presentation, __FILE__, __LINE__), 0);
    ASSERT_EQ(pipes->createMaterial(&material, 0, 0), 0);
    const std::uint32_t colour = 0xff808080u;
    ASSERT_EQ(pipes->setMaterialColor(presentation, material, 0, &colour), 0);
    const Tube tube{{0, 0, 0}, {0, 0, 10}, 1.0};
    const int itemId = createPipe(tube, material);
    const int deleted = createPipe({{0, 0, 0}, {0, 10, 0}, 1.0}, material);
    ASSERT_EQ(pipes->deletePipe(deleted), 0);

    LayerPick picking(host.services(), world);
    ASSERT_TRUE(picking.isValid());
    // A pick box that holds the axis's middle part and the ring's +x side.
    const double minimum[3] = {-0.2, -2.0, 2.0};
    const double maximum[3] = {2.0, 2.0, 8.0};
    struct Case {
        double pixelSize;
        bool tube;
    };
    // Measure 2 / pixel size x threshold 1: 400 gives 20 sides, 1.5 a line.
    for (const Case c : {Case{0.005, true}, Case{1.0 / 0.75, false}}) {
        SCOPED_TRACE(c.pixelSize);
        picking.lookDown(c.pixelSize, 1.0);
        picking.pick({{layerId, presentation, 0}}, minimum, maximum);
        EXPECT_EQ(picking.hitItems(), (std::set<int>{itemId}));
        const auto triangles = picking.recorder.eventsOf(qvettest::PickEvent::Triangle);
        const auto lines = picking.recorder.eventsOf(qvettest::PickEvent::Line);
        if (c.tube) {
            EXPECT_TRUE(lines.empty());
            ASSERT_FALSE(triangles.empty());
            // On the sides of the 20-gon prism: between its inner and outer
            // radius.
            const double inner = std::cos(PI / 20);
            for (const qvettest::PickEvent* event : triangles) {
                for (const auto& p : event->points) {
                    const double radial = std::hypot(p[0], p[1]);
                    EXPECT_TRUE(radial > inner - 1e-4 && radial < 1.0 + 1e-4) << radial << " from the axis";
                }
            }
        } else {
            EXPECT_TRUE(triangles.empty());
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0]->points[0], (std::array<double, 3>{0, 0, 2}));
            EXPECT_EQ(lines[0]->points[1], (std::array<double, 3>{0, 0, 8}));
        }
    }
}

} // namespace
