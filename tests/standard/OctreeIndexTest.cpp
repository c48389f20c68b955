// The octree index as a layer uses it: made through the world, its typed
// interface, the item count it publishes, bounds, depth range and dump, and
// refused host resources on every path that makes something.

#include "OctreeIndexFixture.h"

#include "CRyDebugNode.h"
#include "core/CRyLibrary.h"
#include "core/CRyRegistryCursor.h"
#include "host/DebugTreeReader.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// Steps a cursor over the registry's object rows to the end. Returns -1 when the cursor cannot be
// opened, a value that cannot pass for a count.
int registeredObjects()
{
    CRyRegistry& registry = CRyLibrary::instance().registry();
    CRyRegistryCursor* cursor = registry.openObjectCursor();
    if (cursor == nullptr) {
        return -1;
    }
    int count = 0;
    CRyRegistry::ObjectRow row;
    while (cursor->step(&row) == RY_CURSOR_ROW) {
        ++count;
    }
    registry.closeCursor(cursor);
    return count;
}

// The cast is not checked, so the attribute must be an int32 one; the first test below confirms
// that type for the item count.
int itemCountOf(const BRyDebugAttribute* attribute)
{
    return static_cast<const CRyDebugAttributeInt32ReadOnly*>(attribute)->value();
}

Box box(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return Box{ { x0, y0, z0 }, { x1, y1, z1 } };
}

} // namespace

TEST_F(OctreeIndexTest, TheIndexPublishesItsNodeAndHandsOutOneInterface)
{
    EXPECT_EQ(qvethost::debugNodeName(indexObject->debugNode()), "Index " + std::to_string(indexId));
    // Looks for the index's node among the world's children by address, so a node that merely has
    // the same name does not count.
    bool underWorld = false;
    for (int i = 0; i < world->debugNode()->childCount(); ++i) {
        underWorld = underWorld || world->debugNode()->child(i) == indexObject->debugNode();
    }
    EXPECT_TRUE(underWorld);
    ASSERT_NE(indexAttribute("location"), nullptr);
    ASSERT_NE(indexAttribute("root node size"), nullptr);
    ASSERT_NE(indexAttribute("item count"), nullptr);
    EXPECT_EQ(indexAttribute("item count")->type(), RY_DEBUG_ATTRIBUTE_INT32);
    EXPECT_EQ(itemCountOf(indexAttribute("item count")), 0);

    // The typed interface is converted to its base before the comparison, so both sides are
    // pointers to the same base type.
    EXPECT_EQ(indexObject->getInterface(1), static_cast<IRyIndexInterface*>(index));
    EXPECT_TRUE(host.errors().empty());
    // Other interface numbers give null and one error report apiece; the reports are cleared each
    // round so that the count starts at zero.
    for (int foreign : { 0, 2, -1 }) {
        SCOPED_TRACE(foreign);
        host.clearErrors();
        EXPECT_EQ(indexObject->getInterface(foreign), nullptr);
        EXPECT_EQ(errorsFrom("CRyIndexOctree"), 1u);
    }
}

// Runs a table of inserts and removes in which each step works on what the earlier ones left, so
// their order matters. A refused step must leave both the count and the observers untouched.
TEST_F(OctreeIndexTest, TheItemCountFollowsWhatTheTreeHolds)
{
    qvethost::DebugTreeReader reader;
    reader.attach(indexObject->debugNode());
    const std::vector<Box> boxes = { box(0, 0, 0, 1, 1, 1), box(5, 5, 5, 6, 7, 8),
                                     box(0, 0, 0, std::numeric_limits<double>::infinity(), 1, 1) };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double nanCorner[3] = { nan, 0, 0 };
    // One call with the value it must return and the item count that must hold afterwards.
    struct Step {
        const char* what;
        std::function<int()> run;
        int result;
        int count;
    };
    // The calls capture the locals above by reference and run within this function, while those
    // still exist.
    const std::vector<Step> steps = {
        { "insert a", [&] { return index->insert(boxes[0].minimum, boxes[0].maximum, itemOf(boxes, 0)); }, 0, 1 },
        { "insert b", [&] { return index->insert(boxes[1].minimum, boxes[1].maximum, itemOf(boxes, 1)); }, 0, 2 },
        // A second box for an item the tree holds is refused and not counted.
        { "insert a again", [&] { return index->insert(boxes[1].minimum, boxes[1].maximum, itemOf(boxes, 0)); },
          1, 2 },
        { "insert infinite", [&] { return index->insert(boxes[2].minimum, boxes[2].maximum, itemOf(boxes, 2)); },
          1, 2 },
        { "insert nan", [&] { return index->insert(nanCorner, boxes[0].maximum, itemOf(boxes, 2)); }, 1, 2 },
        { "remove never inserted", [&] { return index->remove(itemOf(boxes, 2)); }, 1, 2 },
        { "remove a", [&] { return index->remove(itemOf(boxes, 0)); }, 0, 1 },
        { "remove a again", [&] { return index->remove(itemOf(boxes, 0)); }, 1, 1 },
        { "remove b", [&] { return index->remove(itemOf(boxes, 1)); }, 0, 0 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Events of earlier steps are dropped, so the changes counted below belong to this step.
        reader.clear();
        EXPECT_EQ(step.run(), step.result);
        EXPECT_EQ(itemCountOf(indexAttribute("item count")), step.count);
        // Observers hear of every change of the count, and of nothing else.
        const std::size_t changes = reader.count(qvethost::DebugTreeEvent::Kind::Changed);
        if (step.result == 0) {
            EXPECT_GE(changes, 1u);
        } else {
            EXPECT_EQ(changes, 0u);
        }
    }
    // The reader is a local object, so it must leave the node before it is destroyed; the node
    // lives on until TearDown.
    reader.detach(indexObject->debugNode());
}

TEST_F(OctreeIndexTest, BoundsAreTheUnionOfTheItemsAndZeroWhenEmpty)
{
    // Nonzero start values show that the failing call on an empty index does write zeros.
    double minimum[3] = { 7, 7, 7 };
    double maximum[3] = { 7, 7, 7 };
    EXPECT_EQ(index->getBounds(minimum, maximum), 1);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(minimum[axis], 0.0);
        EXPECT_EQ(maximum[axis], 0.0);
    }

    const std::vector<Box> boxes = { box(-1, 2, 3, 1, 4, 5), box(10, -20, 0, 11, -19, 30), box(0, 0, 0, 0, 0, 0) };
    insertAll(boxes);
    ASSERT_EQ(index->getBounds(minimum, maximum), 0);
    // The extremes come from different boxes: x starts at -1 in box 0, y starts at -20 and z ends
    // at 30 in box 1, while y ends at 4 in box 0.
    const double expectedMinimum[3] = { -1, -20, 0 };
    const double expectedMaximum[3] = { 11, 4, 30 };
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_DOUBLE_EQ(minimum[axis], expectedMinimum[axis]);
        EXPECT_DOUBLE_EQ(maximum[axis], expectedMaximum[axis]);
    }

    // The bounds shrink with the items, not with the tree's cube.
    ASSERT_EQ(index->remove(itemOf(boxes, 1)), 0);
    ASSERT_EQ(index->getBounds(minimum, maximum), 0);
    EXPECT_DOUBLE_EQ(minimum[1], 0.0);
    EXPECT_DOUBLE_EQ(maximum[2], 5.0);

    ASSERT_EQ(index->remove(itemOf(boxes, 0)), 0);
    ASSERT_EQ(index->remove(itemOf(boxes, 2)), 0);
    // Emptied by removals, the index answers as one that was never filled, and the zeros replace
    // the bounds of the call before.
    EXPECT_EQ(index->getBounds(minimum, maximum), 1);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(minimum[axis], 0.0);
        EXPECT_EQ(maximum[axis], 0.0);
    }
}

namespace {

// A filter for the depth query: 0 leaves the item out, 1 lets it count. The argument points to the
// item to leave out.
unsigned char skipSecond(void* argument, std::intptr_t item)
{
    return item == *static_cast<std::intptr_t*>(argument) ? 0 : 1;
}

} // namespace

TEST_F(OctreeIndexTest, DepthRangeLooksAlongTheDirectionThroughTheFilter)
{
    const double eye[3] = { 0, 0, 0 };
    const double direction[3] = { 1, 0, 0 };
    double depth = 3;
    double far = 4;
    // An empty index is no failure here, unlike for the bounds: a fresh query returns 0 and leaves
    // both depths at the start value.
    EXPECT_EQ(index->queryDepthRange(0, nullptr, eye, direction, 1, &depth, &far, nullptr, nullptr), 0);
    EXPECT_EQ(depth, -100000000.0);
    EXPECT_EQ(far, -100000000.0);

    // Mid-depths 5, 15 and 25; the last one sticks out of the plane y <= 1.
    const std::vector<Box> boxes = { box(4, 0, 0, 6, 1, 1), box(14, 0, 0, 16, 1, 1), box(24, 0, 0, 26, 3, 1) };
    insertAll(boxes);
    const CRyVector4d planes[] = { CRyVector4d(0, -1, 0, 1) };
    // The first two boxes reach y = 1, which gives 1 - 1 = 0, and lie wholly inside. The third
    // gives 1 - 3 = -2 at its top, so its middle at 25 does not count, yet its far side at 26
    // still sets the far value.
    ASSERT_EQ(index->queryDepthRange(1, planes, eye, direction, 1, &depth, &far, nullptr, nullptr), 0);
    EXPECT_DOUBLE_EQ(depth, 15.0);
    EXPECT_DOUBLE_EQ(far, 26.0);

    std::intptr_t skipped = itemOf(boxes, 1);
    // With the box at 15 left out, the nearer one at 5 supplies the depth; the far value comes
    // from the third box and does not change.
    ASSERT_EQ(index->queryDepthRange(1, planes, eye, direction, 1, &depth, &far, &skipped, skipSecond), 0);
    EXPECT_DOUBLE_EQ(depth, 5.0);
    EXPECT_DOUBLE_EQ(far, 26.0);

    // Not fresh: the range given in is where the query starts.
    depth = 100;
    far = 200;
    ASSERT_EQ(index->queryDepthRange(1, planes, eye, direction, 0, &depth, &far, nullptr, nullptr), 0);
    EXPECT_DOUBLE_EQ(depth, 100.0);
    EXPECT_DOUBLE_EQ(far, 200.0);
}

TEST_F(OctreeIndexTest, DumpPrintsTheTreeOnceItHoldsSomething)
{
    // Dumping an empty index succeeds and prints nothing.
    EXPECT_EQ(index->dump(), 0);
    EXPECT_TRUE(host.printed().empty());
    const std::vector<Box> boxes = { box(0, 0, 0, 1, 1, 1) };
    insertAll(boxes);
    EXPECT_EQ(index->dump(), 0);
    // The whole text is compared, so a change of spacing or wording in the dump fails here too.
    EXPECT_EQ(host.printedText(), "0 0 0 0 0 0 0 0 1/10 - [0 0 0 0 0 0 0 0] (used/allocated, subnodeables)\n");
}

// A refused subtype returns 2 and sets the id to 0, with neither an error report nor printed text.
TEST_F(OctreeIndexTest, OnlySubtypeOneIsAnOctreeIndex)
{
    for (int subtype : { 0, 2, 4, -1 }) {
        SCOPED_TRACE(subtype);
        int id = -1;
        EXPECT_EQ(world->createIndex(subtype, &id), 2);
        EXPECT_EQ(id, 0);
    }
    EXPECT_TRUE(host.errors().empty());
    EXPECT_TRUE(host.printed().empty());
}

// Every host allocation or table call that making the object takes is
// refused in turn: the world answers 2, and the host holds what it held and
// the registry what it registered before. Then the same call succeeds.
class OctreeIndexFailureTest : public OctreeIndexTest {
protected:
    // Selects which of the host's counters is read and which kind of call is made to fail.
    enum class Fault { Allocation, TableCall };

    // Makes and unmakes the object once undisturbed to learn how many calls that takes, then
    // repeats it with the first call refused, then the second, up to the last. With three calls
    // there are three rounds. The host, the registry and the debug tree are compared around each
    // round.
    void expectEachRefusalLeavesNothing(Fault fault, const std::function<int(int* id)>& make,
                                        const std::function<void(int id)>& unmake)
    {
        const long before = fault == Fault::Allocation ? host.allocationCalls() : host.tableCalls();
        int id = 0;
        ASSERT_EQ(make(&id), 0);
        // Taken before unmake, so calls made while deleting are not counted.
        const long calls = (fault == Fault::Allocation ? host.allocationCalls() : host.tableCalls()) - before;
        unmake(id);
        // Without a single call the loop below would not run and the test would pass without
        // checking anything.
        ASSERT_GT(calls, 0);

        for (long nth = 1; nth <= calls; ++nth) {
            SCOPED_TRACE(testing::Message() << (fault == Fault::Allocation ? "allocation " : "table call ") << nth);
            const std::size_t blocks = host.liveBlockCount();
            const std::size_t tables = host.liveTables();
            const int registered = registeredObjects();
            // The children of both nodes are added up, so the same check serves for making an
            // index and for making a context.
            const int children = indexObject->debugNode()->childCount() + world->debugNode()->childCount();
            if (fault == Fault::Allocation) {
                host.failAllocation(nth);
            } else {
                host.failTableCall(nth);
            }
            int made = -1;
            const int result = make(&made);
            // A refusal that was not used up must not hit the unmake or the registry scan that
            // follow, so both kinds are cleared first.
            host.clearAllocationFailures();
            host.clearTableFailures();
            if (result == 0) {
                // A refusal the object could do without, such as a debug
                // vector; what it made must still go again.
                unmake(made);
            } else {
                EXPECT_EQ(result, 2);
                EXPECT_EQ(made, 0);
            }
            EXPECT_EQ(host.liveBlockCount(), blocks);
            EXPECT_EQ(host.liveTables(), tables);
            EXPECT_EQ(registeredObjects(), registered);
            EXPECT_EQ(indexObject->debugNode()->childCount() + world->debugNode()->childCount(), children);
        }
        // After all the refusals the object can still be made, so none of them left the world
        // unable to go on.
        ASSERT_EQ(make(&id), 0);
        unmake(id);
    }

    std::function<int(int*)> makeIndex()
    {
        return [this](int* id) { return world->createIndex(1, id); };
    }
    std::function<void(int)> deleteIndex()
    {
        return [this](int id) { EXPECT_EQ(world->deleteIndex(id), 0); };
    }
    std::function<int(int*)> makeContext()
    {
        // The index id is read through the fixture when the call runs, not when the function is
        // made.
        return [this](int* id) { return world->createIndexContext(indexId, id); };
    }
    std::function<void(int)> deleteContext()
    {
        return [this](int id) { EXPECT_EQ(world->deleteIndexContext(indexId, id), 0); };
    }
};

TEST_F(OctreeIndexFailureTest, EachRefusedAllocationOfMakingAnIndexLeavesNothing)
{
    expectEachRefusalLeavesNothing(Fault::Allocation, makeIndex(), deleteIndex());
}

TEST_F(OctreeIndexFailureTest, EachRefusedTableCallOfMakingAnIndexLeavesNothing)
{
    expectEachRefusalLeavesNothing(Fault::TableCall, makeIndex(), deleteIndex());
}

TEST_F(OctreeIndexFailureTest, EachRefusedAllocationOfMakingAContextLeavesNothing)
{
    expectEachRefusalLeavesNothing(Fault::Allocation, makeContext(), deleteContext());
}

TEST_F(OctreeIndexFailureTest, EachRefusedTableCallOfMakingAContextLeavesNothing)
{
    expectEachRefusalLeavesNothing(Fault::TableCall, makeContext(), deleteContext());
}

// Uses an index of its own, because SetUp has already obtained the interface of the fixture's
// index and no allocation would be left to refuse.
TEST_F(OctreeIndexFailureTest, ARefusedInterfaceIsMadeOnALaterRequest)
{
    int id = 0;
    ASSERT_EQ(world->createIndex(1, &id), 0);
    BRyIndex* fresh = world->findIndex(id);
    ASSERT_NE(fresh, nullptr);
    host.failAllocation(1);
    EXPECT_EQ(fresh->getInterface(1), nullptr);
    host.clearAllocationFailures();
    IRyIndexInterface* made = fresh->getInterface(1);
    ASSERT_NE(made, nullptr);
    // Once made, the interface is kept: a second request gives the same object.
    EXPECT_EQ(fresh->getInterface(1), made);
    EXPECT_EQ(world->deleteIndex(id), 0);
}

// A refused step looks to the caller like the end of the walk, since it returns 1 and a zero item;
// the error report tells them apart. The context remains usable and starts the walk on the next
// call.
TEST_F(OctreeIndexFailureTest, ARefusedWalkIsReportedAndTakenAgainByTheNextCall)
{
    const std::vector<Box> boxes = { box(0, 0, 0, 1, 1, 1), box(2, 2, 2, 3, 3, 3) };
    insertAll(boxes);
    // The cursor, the walk below it, and the walk's stack.
    for (long nth : { 1, 2, 3 }) {
        SCOPED_TRACE(nth);
        // Each round needs a new context, because the drain below runs the walk of the earlier one
        // to its end.
        IRyIndexContextInterfaceOctree* context = openContext();
        ASSERT_NE(context, nullptr);
        host.clearErrors();
        const std::size_t blocks = host.liveBlockCount();
        host.failAllocation(nth);
        WalkedItem item;
        EXPECT_EQ(context->next(&item.item, item.minimum, item.size), 1);
        host.clearAllocationFailures();
        EXPECT_EQ(errorsFrom("CRyIndexContextOctree"), 1u);
        EXPECT_EQ(item.item, 0);
        // Only with the first allocation refused is it certain that nothing was made. In the later
        // rounds an earlier allocation has succeeded, so the count is not compared.
        if (nth == 1) {
            EXPECT_EQ(host.liveBlockCount(), blocks);
        }
        // Both boxes come out once from the same context, so the refused attempt neither ended the
        // walk nor lost an item.
        EXPECT_EQ(indicesOf(drain(context, boxes), boxes), (std::multiset<std::size_t>{ 0, 1 }));
    }
}
