/*
 * Exercises the point layer from outside: sets are created, moved and deleted through the layer's
 * point interface, and the effects are read back from the world. The fixture makes a fresh layer
 * for each test, and the first request for its interface makes the index and renderer that the
 * layer hands out as a pair. Checks then follow a set along three paths: the item found in the
 * index, the calls its dataset makes on a recording drawing target, and the change notices heard.
 * The host stands beside this and counts blocks, calls, printed text and reported errors, so the
 * tests can also check failures. Because these records accumulate, tests clear them between steps
 * that are judged separately.
 */
#include "BRyDataset.h"
#include "BRyLayer.h"
#include "BRyRenderer.h"
#include "IRyLayerInterfacePoint.h"
#include "IRyRendererInterfacePresentation.h"
#include "core/CRyWorld.h"
#include "standard/layers/CRyLayerPoint.h"
#include "tests/standard/layers/LayerFixture.h"
#include "tests/support/RecordingStd3d.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using qvettest::Double3;
using qvettest::RecordingStd3d;

// The raw layer pointer is looked up once, in SetUp, and is not refreshed. A test that deletes the
// layer must stop using it, and with it points(), pairIndexId() and items().
class PointLayerTest : public LayerTest {
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        layerId = createLayer(BRyLayer::TYPE_POINT);
        layer = findLayer(layerId);
        // A fatal failure here makes the test framework skip the test body, so the tests can use
        // the pointer without checking it again.
        ASSERT_NE(layer, nullptr);
    }

    // Asks the layer anew on each call rather than keeping the result. The first call in a test
    // has a side effect: it makes the index and renderer pair, so a test of the state before that
    // must not call this first.
    IRyLayerInterfacePoint* points()
    {
        return IRyLayerInterfacePoint::cast(host.services(), layer->getInterface(IRyLayerInterfacePoint::INTERFACE_ID));
    }

    // Ignores the answer of getIndex. Without a pair getIndex leaves its outputs alone, so the
    // result is then the initial 0.
    int pairIndexId()
    {
        int indexId = 0;
        int rendererId = 0;
        layer->getIndex(0, &indexId, &rendererId);
        return indexId;
    }

    std::vector<IndexedItem> items() { return indexedItems(pairIndexId()); }

    // A set of the points, expected to be accepted; its id.
    int createSet(const std::vector<Double3>& set, int material = 1)
    {
        int itemId = 0;
        // The cast reads the vector as rows of three doubles, so Double3 must hold exactly three
        // adjacent doubles. EXPECT is used because the fatal ASSERT macros cannot be used in a
        // function that returns a value.
        EXPECT_EQ(points()->createPointSet(&itemId, material, static_cast<int>(set.size()),
                                           reinterpret_cast<const double(*)[3]>(set.data())),
                  0);
        EXPECT_NE(itemId, 0);
        return itemId;
    }

    int layerId = 0;
    BRyLayer* layer = nullptr;
};

// The minimum must match to within a few units in the last place, while the maximum gets a
// tolerance that grows with its size: 1e-9 at 0, and about 2e-6 at 2000.25.
void expectBox(const IndexedItem& item, const Double3& minimum, const Double3& maximum)
{
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_DOUBLE_EQ(item.minimum[axis], minimum[axis]) << "axis " << axis;
        EXPECT_NEAR(item.maximum[axis], maximum[axis], 1e-9 * (1.0 + std::fabs(maximum[axis]))) << "axis " << axis;
    }
}

// Corners are compared exactly here, unlike in expectBox: a notice must carry the plain bounds of
// the points.
void expectNotice(const HeardNotice& notice, int layerId, const std::string& text, const Double3& minimum,
                  const Double3& maximum)
{
    EXPECT_EQ(notice.type, 1);
    EXPECT_EQ(notice.layerId, layerId);
    EXPECT_EQ(notice.text, text);
    EXPECT_EQ(notice.minimum, minimum);
    EXPECT_EQ(notice.maximum, maximum);
}

TEST_F(PointLayerTest, PairExistsOnlyOnceTheInterfaceIsAskedFor)
{
    int count = -1;
    // The 77s are markers. They must survive the failing call, which proves that getIndex writes
    // nothing when there is no pair yet, although the count already says 1.
    int indexId = 77;
    int rendererId = 77;
    EXPECT_EQ(layer->getIndexCount(&count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(layer->getIndex(0, &indexId, &rendererId), 1);
    EXPECT_EQ(indexId, 77);
    EXPECT_EQ(rendererId, 77);

    IRyLayerInterfacePoint* first = points();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(layer->getIndexCount(&count), 0);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(layer->getIndex(0, &indexId, &rendererId), 0);
    EXPECT_NE(world->findIndex(indexId), nullptr);
    EXPECT_NE(world->findRenderer(rendererId), nullptr);
    // The positions on either side of 0, the one valid position, are refused and leave the output
    // as it was.
    for (int position : {-1, 1}) {
        int untouched = 55;
        EXPECT_EQ(layer->getIndex(position, &untouched, &untouched), 1) << position;
        EXPECT_EQ(untouched, 55);
    }

    // Later requests answer the same interface and make no second pair.
    EXPECT_EQ(points(), first);
    int again = 0;
    layer->getIndex(0, &again, &rendererId);
    EXPECT_EQ(again, indexId);
    EXPECT_TRUE(host.errors().empty());
}

TEST_F(PointLayerTest, ForeignInterfaceTypeIsReportedYetThePairIsMade)
{
    EXPECT_EQ(layer->getInterface(BRyLayer::TYPE_PIPE), nullptr);
    ASSERT_EQ(host.errors().size(), 1u);
    EXPECT_NE(host.errors()[0].file.find("CRyLayerPoint"), std::string::npos);
    // The pair is looked up directly, without points(), since that call would itself make a pair
    // and hide a missing one.
    int indexId = 0;
    int rendererId = 0;
    EXPECT_EQ(layer->getIndex(0, &indexId, &rendererId), 0);
    host.clearErrors();
}

TEST_F(PointLayerTest, CreatedSetIsFoundThroughTheIndexAndDrawsFromTheLayerOrigin)
{
    // No single point is a corner of the box: the minimum takes x from the third point, y from the
    // second and z from the first. Differences from the first point, such as 1, -1 and 7, are
    // exact in float, so the drawn points can be compared for equality.
    const std::vector<Double3> set = {{1000.5, 2000.25, -3.0}, {1001.5, 1999.25, 4.0}, {1000.0, 2000.0, 0.0}};
    const int itemId = createSet(set, 7);

    const std::vector<IndexedItem> found = items();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].dataset->itemId(), itemId);
    EXPECT_EQ(found[0].dataset->materialId(), 7);
    const Double3 minimum{1000.0, 1999.25, -3.0};
    const Double3 maximum{1001.5, 2000.25, 4.0};
    expectBox(found[0], minimum, maximum);

    ASSERT_EQ(heard->notices.size(), 1u);
    expectNotice(heard->notices[0], layerId, "createPointSet", minimum, maximum);
    EXPECT_EQ(heard->notices[0].sceneId, sceneId);
    EXPECT_EQ(heard->notices[0].contextId, sceneContextId);

    RecordingStd3d drawing;
    EXPECT_EQ(found[0].dataset->draw(&drawing), 0);
    EXPECT_EQ(drawing.describe(), "setOrigin drawPoints");
    // The origin is the set's first point, not the minimum corner of its box.
    EXPECT_EQ(drawing.calls()[0].origin, set[0]);
    EXPECT_EQ(drawing.pointsInWorld(), set);
    drawing.clear();
    // Drawing edges succeeds but makes no calls, as the set has none to draw.
    EXPECT_EQ(found[0].dataset->drawEdges(&drawing, 1, 1), 0);
    EXPECT_EQ(drawing.callCount(), 0u);
}

// Far from the world's zero the points keep their precision because every
// set is stored relative to the one layer origin.
TEST_F(PointLayerTest, LaterSetsAreStoredFromTheFirstSetsFirstPoint)
{
    // Near 1.0e7 neighbouring floats are 1 apart, so a coordinate such as 1.0e7 + 0.125 would lose
    // its fraction if stored directly as a float. As an offset from this point it is 0.125, which
    // a float holds exactly.
    const Double3 first{1.0e7, -2.0e7, 5.0};
    createSet({first, {1.0e7 + 1.0, -2.0e7, 5.0}});
    const std::vector<Double3> second = {{1.0e7 + 0.125, -2.0e7 - 3.5, 5.0625}, {1.0e7 + 7.75, -2.0e7 + 0.5, 6.0}};
    const int secondId = createSet(second);

    const PointDataset* stored = static_cast<CRyLayerPoint*>(layer)->findPointSet(secondId);
    ASSERT_NE(stored, nullptr);
    // The second set reports the first set's first point as its origin, not its own.
    EXPECT_EQ((Double3{stored->origin()[0], stored->origin()[1], stored->origin()[2]}), first);
    EXPECT_EQ(stored->offsets()[0][0], 0.125f);

    RecordingStd3d drawing;
    const_cast<PointDataset*>(stored)->draw(&drawing);
    EXPECT_EQ(drawing.currentOrigin(), first);
    EXPECT_EQ(drawing.pointsInWorld(), second);
}

TEST_F(PointLayerTest, ItemIdsComeFromTheLibrarysSerialCounter)
{
    const int otherLayerId = createLayer(BRyLayer::TYPE_POINT);
    IRyLayerInterfacePoint* other =
        IRyLayerInterfacePoint::cast(host.services(), findLayer(otherLayerId)->getInterface(8));
    ASSERT_NE(other, nullptr);
    const double pair[2][3] = {{0, 0, 0}, {1, 1, 1}};

    // Sets are made in the two layers by turns. Ids that rise by one across the whole list show a
    // single shared counter; a counter for each layer would give repeated numbers.
    std::vector<int> ids;
    for (int round = 0; round < 3; ++round) {
        int id = 0;
        ASSERT_EQ(points()->createPointSet(&id, 1, 2, pair), 0);
        ids.push_back(id);
        ASSERT_EQ(other->createPointSet(&id, 1, 2, pair), 0);
        ids.push_back(id);
    }
    for (std::size_t i = 1; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], ids[i - 1] + 1);
    // Asking for the next serial takes a number too, so it continues directly after the last id.
    EXPECT_EQ(world->nextSerial(), ids.back() + 1);
}

// A set must span a box; the refusal still uses up its id, and the refused
// set is not kept.
TEST_F(PointLayerTest, SetsWithoutExtentAreRefusedAndUseUpTheirId)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<Double3> points;
    };
    // The cases fail for different reasons: no extent at all, an extent of about 1e-12 that is
    // real but too small, a value that is not a number, and 1e300, whose offset exceeds the float
    // maximum of about 3.4e38.
    const Case cases[] = {
        {"one point", {{3, 4, 5}}},
        {"copies of one point", {{3, 4, 5}, {3, 4, 5}, {3, 4, 5}}},
        {"no points", {}},
        {"closer than the smallest box", {{3, 4, 5}, {3, 4, 5 + 1e-12}}},
        {"a point that is not a number", {{3, 4, 5}, {nan, 4, 6}}},
        {"a point beyond the float range from the origin", {{3, 4, 5}, {3, 1e300, 6}}},
    };
    // The first set also makes the octree's interface; later ones allocate
    // only what they keep.
    ASSERT_EQ(points()->deletePointSet(createSet({{0, 0, 0}, {1, 1, 1}})), 0);
    // Drops the notices from the set just made and deleted, so that the final check sees only what
    // the refused sets cause.
    heard->notices.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int serialBefore = world->nextSerial();
        const std::size_t blocksBefore = host.liveBlockCount();
        // Starts at a nonzero value to show that a refusal writes 0 to the id, unlike a failing
        // getIndex, which leaves its outputs alone.
        int itemId = 99;
        EXPECT_EQ(points()->createPointSet(&itemId, 1, static_cast<int>(c.points.size()),
                                           reinterpret_cast<const double(*)[3]>(c.points.data())),
                  1);
        EXPECT_EQ(itemId, 0);
        // With serialBefore at 10, the refused set takes 11 and this call returns 12, hence the 2.
        EXPECT_EQ(world->nextSerial(), serialBefore + 2);
        EXPECT_EQ(host.printedText(), "**Error: invalid bounding box size\n");
        EXPECT_EQ(host.errors().size(), 1u);
        EXPECT_EQ(host.liveBlockCount(), blocksBefore);
        host.clearPrinted();
        host.clearErrors();
    }
    EXPECT_TRUE(items().empty());
    EXPECT_TRUE(heard->notices.empty());
}

TEST_F(PointLayerTest, MovedSetIsFoundAtItsNewPlaceWithNoticesBeforeAndAfter)
{
    const int itemId = createSet({{0, 0, 0}, {2, 1, 4}});
    heard->notices.clear();
    // The box from (0, 0, 0) to (2, 1, 4) shifts by this offset to (10, -5, 0.5) and (12, -4,
    // 4.5).
    const double offset[3] = {10.0, -5.0, 0.5};
    ASSERT_EQ(points()->movePointSet(itemId, offset), 0);

    const std::vector<IndexedItem> found = items();
    ASSERT_EQ(found.size(), 1u);
    expectBox(found[0], {10, -5, 0.5}, {12, -4, 4.5});
    // The old box is announced before the new one, so a listener learns of the place left as well
    // as the place taken.
    ASSERT_EQ(heard->notices.size(), 2u);
    expectNotice(heard->notices[0], layerId, "movePointSet (old)", {0, 0, 0}, {2, 1, 4});
    expectNotice(heard->notices[1], layerId, "movePointSet (new)", {10, -5, 0.5}, {12, -4, 4.5});

    RecordingStd3d drawing;
    found[0].dataset->draw(&drawing);
    EXPECT_EQ(drawing.pointsInWorld(), (std::vector<Double3>{{10, -5, 0.5}, {12, -4, 4.5}}));

    // Neither an unknown set nor an offset that is not a number moves anything.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double bad[3] = {nan, 0, 0};
    heard->notices.clear();
    // No other set exists in this test, so an id 100 higher is unknown to the layer.
    EXPECT_EQ(points()->movePointSet(itemId + 100, offset), 1);
    EXPECT_EQ(points()->movePointSet(itemId, bad), 1);
    EXPECT_EQ(points()->movePointSet(itemId, nullptr), 1);
    EXPECT_TRUE(heard->notices.empty());
    expectBox(items().at(0), {10, -5, 0.5}, {12, -4, 4.5});
}

TEST_F(PointLayerTest, DeletedSetLeavesTheIndexWithANotice)
{
    const int kept = createSet({{0, 0, 0}, {1, 1, 1}});
    const int deleted = createSet({{5, 5, 5}, {6, 7, 8}});
    heard->notices.clear();
    ASSERT_EQ(points()->deletePointSet(deleted), 0);

    const std::vector<IndexedItem> found = items();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].dataset->itemId(), kept);
    ASSERT_EQ(heard->notices.size(), 1u);
    expectNotice(heard->notices[0], layerId, "deletePointSet", {5, 5, 5}, {6, 7, 8});

    // A set that is not there answers 1 and is not reported.
    EXPECT_EQ(points()->deletePointSet(deleted), 1);
    EXPECT_TRUE(host.errors().empty());
    EXPECT_EQ(heard->notices.size(), 1u);
}

TEST_F(PointLayerTest, PointMaterialColourSwitchesFogOnForThatMaterialAndState)
{
    int presentation = 0;
    int material = 0;
    ASSERT_EQ(points()->createPresentation(&presentation, __FILE__, __LINE__), 0);
    ASSERT_EQ(points()->createMaterial(&material, 0, 0), 0);
    EXPECT_NE(presentation, 0);
    EXPECT_NE(material, 0);
    const std::uint32_t colour = 0x80402010u;
    ASSERT_EQ(points()->setPointMaterialColor(presentation, material, 2, &colour), 0);

    int indexId = 0;
    int rendererId = 0;
    layer->getIndex(0, &indexId, &rendererId);
    IRyRendererInterfacePresentation* renderer =
        IRyRendererInterfacePresentation::cast(host.services(), world->findRenderer(rendererId)->getInterface(2));
    ASSERT_NE(renderer, nullptr);
    // Starts at 0 so that the 1 read below can only come from the renderer. The test never sets
    // fog itself; setting the colour is what switches it on.
    std::uint8_t fog = 0;
    std::uint32_t stored = 0;
    EXPECT_EQ(renderer->getMaterialFog(presentation, material, 2, &fog), 0);
    EXPECT_EQ(fog, 1);
    EXPECT_EQ(renderer->getMaterialColor(presentation, material, 2, &stored), 0);
    EXPECT_EQ(stored, colour);
    // Only state 2 was given a colour, so asking about state 0 must fail.
    EXPECT_NE(renderer->getMaterialFog(presentation, material, 0, &fog), 0);

    EXPECT_EQ(points()->deletePresentation(presentation), 0);
    host.clearErrors();
}

TEST_F(PointLayerTest, DeletingTheLayerDeletesItsSetsIndexAndRenderer)
{
    createSet({{0, 0, 0}, {1, 1, 1}});
    createSet({{2, 2, 2}, {3, 3, 3}});
    // The ids are read before the layer is deleted, since afterwards it can no longer be asked for
    // them.
    int indexId = 0;
    int rendererId = 0;
    layer->getIndex(0, &indexId, &rendererId);

    ASSERT_EQ(world->deleteLayer(layerId), 0);
    host.clearPrinted();
    EXPECT_EQ(world->findIndex(indexId), nullptr);
    EXPECT_EQ(world->findRenderer(rendererId), nullptr);
    host.clearPrinted();
    host.clearErrors();
}

// An open context keeps the index alive past its layer; it must not be left
// holding the sets the layer freed.
TEST_F(PointLayerTest, IndexThatOutlivesItsLayerHoldsNoFreedSets)
{
    createSet({{0, 0, 0}, {1, 1, 1}});
    const int indexId = pairIndexId();
    int contextId = 0;
    ASSERT_EQ(world->createIndexContext(indexId, &contextId), 0);

    ASSERT_EQ(world->deleteLayer(layerId), 0);
    ASSERT_NE(world->findIndex(indexId), nullptr);
    EXPECT_TRUE(indexedItems(indexId).empty());

    // The context is closed first. That alone does not remove the index, as deleteIndex must still
    // find it and answer 0.
    world->deleteIndexContext(indexId, contextId);
    EXPECT_EQ(world->deleteIndex(indexId), 0);
    host.clearPrinted();
    host.clearErrors();
}

// Whichever allocation or table call fails while the pair is made, the
// attempt leaves no renderer or index behind and the next request makes the
// pair.
TEST_F(PointLayerTest, FailedPairCreationLeavesNothingAndIsTriedAgain)
{
    // Wraps one kind of failure as a counter, a way to make the nth call fail and a way to call
    // that off, so the same loop serves both kinds.
    struct Fault {
        const char* name;
        std::function<long()> calls;
        std::function<void(long)> failNth;
        std::function<void()> clear;
    };
    const Fault faults[] = {
        {"allocation", [this] { return host.allocationCalls(); }, [this](long n) { host.failAllocation(n); },
         [this] { host.clearAllocationFailures(); }},
        {"table call", [this] { return host.tableCalls(); }, [this](long n) { host.failTableCall(n); },
         [this] { host.clearTableFailures(); }},
    };
    // Removes the fixture's own layer so that the baseline counts no blocks of it. The rounds
    // below work on layers of their own.
    ASSERT_EQ(world->deleteLayer(layerId), 0);
    const std::size_t baseline = host.liveBlockCount();
    for (const Fault& fault : faults) {
        // Moves the failure one call further each round. If making the pair takes 12 calls, rounds
        // 1 to 12 each break a different one, and round 13 runs undisturbed and ends the loop.
        for (long failing = 1; failing < 500; ++failing) {
            SCOPED_TRACE(std::string(fault.name) + " " + std::to_string(failing));
            int id = 0;
            ASSERT_EQ(world->createLayer(BRyLayer::TYPE_POINT, &id, __FILE__, __LINE__), 0);
            BRyLayer* fresh = world->findLayer(id);
            // Read after the layer is created and just before the failure is armed, so only calls
            // made by getInterface count.
            const long callsBefore = fault.calls();
            fault.failNth(failing);
            IRyLayerInterface* first = fresh->getInterface(8);
            // Must be worked out before the second request below, whose own calls would raise the
            // count.
            const bool reachedFailure = fault.calls() - callsBefore >= failing;
            // Disarmed before the retry; a failure still pending could otherwise strike the
            // request that is meant to succeed.
            fault.clear();
            int indexId = 0;
            int rendererId = 0;
            // Checked only when the request failed, because a round may also get its interface, as
            // the last one does when the failure is never reached.
            if (first == nullptr) {
                EXPECT_EQ(fresh->getIndex(0, &indexId, &rendererId), 1);
            }
            EXPECT_NE(fresh->getInterface(8), nullptr);
            EXPECT_EQ(fresh->getIndex(0, &indexId, &rendererId), 0);
            ASSERT_EQ(world->deleteLayer(id), 0);
            // Compared after the layer is gone, so a block left by the failed attempt or by the
            // retry shows up in the round that caused it.
            EXPECT_EQ(host.liveBlockCount(), baseline);
            host.clearPrinted();
            host.clearErrors();
            if (!reachedFailure)
                break;
        }
    }
}

} // namespace
