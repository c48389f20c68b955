// Index contexts as the drawing side and the picking device use them: a
// query of planes, the items one at a time, and the planes still active at
// each item, checked against a scan of the same boxes.

#include "OctreeIndexFixture.h"

#include "standard/index/CRyIndexOctree.h"
#include "standard/index/CRyOctreeStaticNode.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

Box box(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return Box{ { x0, y0, z0 }, { x1, y1, z1 } };
}

// Compares without tolerance, since a reported plane must carry the very coefficients that were
// given in the query.
bool samePlane(const CRyVector4d& p, const CRyVector4d& q)
{
    return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d;
}

// Planes that keep everything of the scenes below, and planes that keep
// nothing of them.
std::vector<CRyVector4d> holdingPlanes(int count)
{
    std::vector<CRyVector4d> planes;
    for (int i = 0; i < count; ++i) {
        // The angle differs for each plane, so samePlane can tell them apart and a wrong order
        // shows. The offset of 1e7 outweighs the normal's part: at the point (-100, 0, 0) the
        // first plane still gives -100 + 1e7.
        const double angle = 0.7 * i;
        planes.emplace_back(std::cos(angle), std::sin(angle), 0.3, 1e7);
    }
    return planes;
}

std::vector<CRyVector4d> rejectingPlanes(int count)
{
    std::vector<CRyVector4d> planes;
    for (int i = 0; i < count; ++i) {
        // The value is z - 1e7 or -z - 1e7, negative for both signs as long as z stays within 1e7
        // of zero. One such plane among those walked would empty the result.
        planes.emplace_back(0.0, 0.0, i % 2 == 0 ? 1.0 : -1.0, -1e7);
    }
    return planes;
}

// The first list is taken by value, so the caller's own list stays as it was and can be joined
// again.
std::vector<CRyVector4d> joined(std::vector<CRyVector4d> first, const std::vector<CRyVector4d>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// One query of the table: the planes in the order they are given, and how many of the leading ones
// must stay active whatever the item.
struct PlaneCase {
    const char* name;
    std::vector<CRyVector4d> planes;
    int keepCount;
};

std::vector<PlaneCase> planeCases()
{
    const double eye[3] = { 10, -5, -180 };
    const std::vector<CRyVector4d> frustum = frustumPlanes(eye, 0.35, 20, 260);
    // Planes 13 to 16 are stored but take no part: the rejecting ones there
    // must not empty the walk.
    const std::vector<CRyVector4d> twelve = joined(frustum, holdingPlanes(6));
    // The cases cross two limits: planes past the twelfth do not take part in the walk, and more
    // than sixteen draw an error report. The last list has 12 + 8 = 20 planes and crosses both,
    // while 12 + 4 = 16 crosses only the first.
    return {
        { "no planes", {}, 0 },
        { "one plane", { CRyVector4d(1, 0, 0, -10) }, 0 },
        { "one plane kept", { CRyVector4d(0.6, 0, 0.8, 5) }, 1 },
        { "frustum", frustum, 0 },
        { "frustum, near and far kept", frustum, 2 },
        { "fourteen planes", joined(twelve, rejectingPlanes(2)), 0 },
        { "sixteen planes, all kept", joined(twelve, rejectingPlanes(4)), 16 },
        { "twenty planes", joined(twelve, rejectingPlanes(8)), 3 },
    };
}

} // namespace

// For each seed the index is filled, asked with every plane case in a context of its own, and
// emptied again. Two things are checked: which items come out, and which planes are reported as
// active while the walk stands at an item.
TEST_F(OctreeIndexTest, WalksYieldWhatAScanOfTheSameBoxesKeeps)
{
    for (unsigned seed : { 11u, 12u, 13u }) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        SceneOptions options;
        options.count = 600;
        const std::vector<Box> boxes = randomScene(seed, options);
        insertAll(boxes);

        for (const PlaneCase& query : planeCases()) {
            SCOPED_TRACE(query.name);
            IRyIndexContextInterfaceOctree* context = openContext();
            ASSERT_NE(context, nullptr);
            // Cleared for each query, so that the count below covers this setQuery alone.
            host.clearErrors();
            EXPECT_EQ(context->setQuery(static_cast<unsigned>(query.planes.size()), query.keepCount,
                                        query.planes.data()),
                      0);
            // Too many planes are reported but not refused: with twenty the call still returns 0
            // and the walk goes on with the first twelve.
            EXPECT_EQ(host.errors().size(), query.planes.size() > 16 ? 1u : 0u);

            const std::size_t walkedCount = std::min<std::size_t>(query.planes.size(), 12);
            // A keep count above the walked planes is cut down for the check: 16 kept of 16 given
            // means 12 that must stay, 3 kept of 20 means 3.
            const std::size_t alwaysKept = std::min<std::size_t>(static_cast<std::size_t>(query.keepCount), walkedCount);
            std::multiset<std::size_t> yielded;
            WalkedItem item;
            while (context->next(&item.item, item.minimum, item.size) == 0) {
                const std::size_t i = indexOf(boxes, item.item);
                yielded.insert(i);
                for (int axis = 0; axis < 3; ++axis) {
                    ASSERT_EQ(item.minimum[axis], boxes[i].minimum[axis]);
                    ASSERT_EQ(item.size[axis], boxes[i].maximum[axis] - boxes[i].minimum[axis]);
                }

                // The active planes are the walked planes in their order,
                // the leading ones always, and any other only while it can
                // still cut the item.
                CRyVector4d active[16];
                // Values no correct answer has here, so an output left unwritten fails the checks
                // below.
                unsigned count = 99;
                int keep = -1;
                ASSERT_EQ(context->getActivePlanes(16, &count, &keep, active), 0);
                // The keep count comes back as it was given, even when it is larger than the
                // number of planes walked.
                EXPECT_EQ(keep, query.keepCount);
                ASSERT_LE(count, walkedCount);
                // Matches the reported planes against the query in one pass. If planes 0 and 2 of
                // three are reported, j = 0 matches and moves position to 1, j = 1 does not match
                // and must be a plane that may be dropped, and j = 2 matches and moves it to 2.
                std::size_t position = 0;
                for (std::size_t j = 0; j < walkedCount; ++j) {
                    const bool reported = position < count && samePlane(active[position], query.planes[j]);
                    if (reported) {
                        ++position;
                    } else {
                        EXPECT_GE(j, alwaysKept) << "leading plane " << j << " dropped";
                        // The smallest value over the box's corners is not negative when the whole
                        // box lies on the kept side, and only then may the plane be left out. The
                        // small tolerance allows for rounding.
                        EXPECT_GE(smallestPlaneValue(boxes[i], query.planes[j]), -1e-6)
                            << "plane " << j << " dropped though it cuts box " << i;
                    }
                }
                // A plane that is foreign or out of order is not matched, and position then stops
                // short of count.
                EXPECT_EQ(position, count) << "reported planes out of order or foreign";
            }
            EXPECT_EQ(yielded, bruteForce(boxes, query.planes));
        }
        // The items go before the next seed starts: they are addresses into this pass's boxes, and
        // the next vector may get the same memory. An insert of an item the tree still holds would
        // be refused.
        closeContexts();
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            ASSERT_EQ(index->remove(itemOf(boxes, i)), 0);
        }
    }
}

// Follows one context from before its first step to after its end on an index without items. The
// error counts are totals for the test, so they grow from 1 to 2.
TEST_F(OctreeIndexTest, AnEmptyIndexEndsTheWalkAtOnceAndHasNoNodeToAskAbout)
{
    IRyIndexContextInterfaceOctree* context = openContext();
    ASSERT_NE(context, nullptr);
    const CRyVector4d plane(1, 0, 0, 0);
    // The keep count may exceed the number of planes; the query is accepted all the same.
    ASSERT_EQ(context->setQuery(1, 3, &plane), 0);

    unsigned count = 9;
    int keep = 9;
    CRyVector4d active[4];
    EXPECT_EQ(context->getActivePlanes(4, &count, &keep, active), 1);  // no walk yet
    EXPECT_EQ(errorsFrom("CRyIndexContextOctree"), 1u);

    // Filled with nonzero values to show that a step without an item sets the item and both
    // corners to zero.
    WalkedItem item = { 5, { 1, 2, 3 }, { 4, 5, 6 } };
    EXPECT_EQ(context->next(&item.item, item.minimum, item.size), 1);
    EXPECT_EQ(item.item, 0);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(item.minimum[axis], 0.0);
        EXPECT_EQ(item.size[axis], 0.0);
    }

    // Set again, because this second refusal must be seen to zero the outputs.
    count = 9;
    keep = 9;
    EXPECT_EQ(context->getActivePlanes(4, &count, &keep, active), 1);  // the walk never had a node
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(keep, 0);
    EXPECT_EQ(errorsFrom("CRyIndexContextOctree"), 2u);

    // The walk is over; items that arrive later belong to the next one.
    const std::vector<Box> boxes = { box(1, 1, 1, 2, 2, 2) };
    insertAll(boxes);
    EXPECT_EQ(context->next(&item.item, item.minimum, item.size), 1);
    // A context without a query walks with no planes, so it yields whatever the index holds when
    // the walk starts.
    IRyIndexContextInterfaceOctree* later = openContext();
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(indicesOf(drain(later, boxes), boxes), (std::multiset<std::size_t>{ 0 }));
}

// Differs from the empty index in one point: here the walk did have nodes, so asking for planes
// after its end succeeds with none active and no error is reported.
TEST_F(OctreeIndexTest, AnEndedWalkKeepsEndingAndReportsNoPlanes)
{
    SceneOptions options;
    options.count = 50;
    const std::vector<Box> boxes = randomScene(3, options);
    insertAll(boxes);
    IRyIndexContextInterfaceOctree* context = openContext();
    ASSERT_NE(context, nullptr);
    // Keeps y >= -1e6, and the size check below confirms that none of the 50 boxes is cut away.
    const CRyVector4d plane(0, 1, 0, 1e6);
    ASSERT_EQ(context->setQuery(1, 1, &plane), 0);
    EXPECT_EQ(drain(context, boxes).size(), boxes.size());

    WalkedItem item;
    EXPECT_EQ(context->next(&item.item, item.minimum, item.size), 1);
    unsigned count = 9;
    int keep = 9;
    CRyVector4d active[4];
    EXPECT_EQ(context->getActivePlanes(4, &count, &keep, active), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(keep, 1);
    EXPECT_TRUE(host.errors().empty());
}

// The test for outside is strict. Box 0 ends at x = 5, so its largest plane value is 5 - 5 = 0 and
// it stays; box 2 ends at 4.999, which gives -0.001, and it goes. Box 1 is a point on the plane
// itself and stays too.
TEST_F(OctreeIndexTest, ABoxTouchingAPlaneFromOutsideIsYielded)
{
    // Kept side x >= 5. Filler boxes make the tree split around them.
    std::vector<Box> boxes = { box(3, 0, 0, 5, 1, 1), box(5, 2, 2, 5, 2, 2), box(3, 0, 0, 4.999, 1, 1),
                               box(-10, 0, 0, -9, 1, 1), box(6, 0, 0, 7, 1, 1) };
    for (int i = 0; i < 200; ++i) {
        // The fillers start at x = 0 up to 9.95 and so lie on both sides of the plane; the final
        // comparison with the scan covers them.
        const double x = 0.05 * i;
        boxes.push_back(box(x, 0.5, 0.5, x + 0.01, 0.51, 0.51));
    }
    insertAll(boxes);
    const CRyVector4d plane(1, 0, 0, -5);
    IRyIndexContextInterfaceOctree* context = openContext();
    ASSERT_NE(context, nullptr);
    ASSERT_EQ(context->setQuery(1, 0, &plane), 0);
    const std::multiset<std::size_t> yielded = indicesOf(drain(context, boxes), boxes);
    EXPECT_EQ(yielded.count(0), 1u);
    EXPECT_EQ(yielded.count(1), 1u);
    EXPECT_EQ(yielded.count(2), 0u);
    EXPECT_EQ(yielded.count(3), 0u);
    EXPECT_EQ(yielded.count(4), 1u);
    EXPECT_EQ(yielded, bruteForce(boxes, { plane }));
}

TEST_F(OctreeIndexTest, ThePlanesNamedByTheKeepCountStayAtEveryDepth)
{
    // A dense cluster, so that the tree has nodes below the root.
    SceneOptions options;
    options.count = 3000;
    options.spread = 10;
    options.largestSize = 0.05;
    options.hugeShare = 0;
    const std::vector<Box> boxes = randomScene(21, options);
    insertAll(boxes);
    CRyIndexOctree* octree = dynamic_cast<CRyIndexOctree*>(indexObject);
    ASSERT_NE(octree, nullptr);
    // Confirms what the test depends on. With all items in the root, the walk would say nothing
    // about deeper nodes.
    bool hasChild = false;
    for (CRyOctreeStaticNode* child : octree->tree().root()->children) {
        hasChild = hasChild || child != nullptr;
    }
    ASSERT_TRUE(hasChild);

    // The plane z >= -1e6 holds the whole tree, so only the keep count decides whether it is still
    // active at an item.
    const CRyVector4d everything(0, 0, 1, 1e6);
    for (int keepCount : { 0, 1 }) {
        SCOPED_TRACE(keepCount);
        IRyIndexContextInterfaceOctree* context = openContext();
        ASSERT_NE(context, nullptr);
        ASSERT_EQ(context->setQuery(1, keepCount, &everything), 0);
        std::size_t walked = 0;
        WalkedItem item;
        while (context->next(&item.item, item.minimum, item.size) == 0) {
            ++walked;
            CRyVector4d active[2];
            unsigned count = 9;
            int keep = -1;
            ASSERT_EQ(context->getActivePlanes(2, &count, &keep, active), 0);
            EXPECT_EQ(keep, keepCount);
            // Not kept, the plane leaves at the root, which lies wholly on
            // its kept side.
            ASSERT_EQ(count, static_cast<unsigned>(keepCount));
            if (count == 1) {
                EXPECT_TRUE(samePlane(active[0], everything));
            }
        }
        EXPECT_EQ(walked, boxes.size());
    }
}

// A query takes effect only before the first step. The later one is accepted with 0 but changes
// neither the active planes nor the items still to come.
TEST_F(OctreeIndexTest, ASecondQueryOnceTheWalkRunsLeavesTheWalkAsItWas)
{
    SceneOptions options;
    options.count = 300;
    const std::vector<Box> boxes = randomScene(5, options);
    insertAll(boxes);
    const CRyVector4d half(1, 0, 0, 0);
    // Would reject every box of the scene, so the walk would end early if this query were taken
    // up.
    const CRyVector4d nothing(1, 0, 0, -1e7);
    IRyIndexContextInterfaceOctree* context = openContext();
    ASSERT_NE(context, nullptr);
    ASSERT_EQ(context->setQuery(1, 1, &half), 0);

    // One element is made ready so that the first step can write straight into it; the drained
    // rest is appended behind it.
    std::vector<WalkedItem> walked(1);
    ASSERT_EQ(context->next(&walked[0].item, walked[0].minimum, walked[0].size), 0);
    ASSERT_EQ(context->setQuery(1, 0, &nothing), 0);
    CRyVector4d active[1];
    unsigned count = 0;
    int keep = -1;
    ASSERT_EQ(context->getActivePlanes(1, &count, &keep, active), 0);
    // The second query had a keep count of 0, so a 1 here shows that the first one still holds.
    EXPECT_EQ(keep, 1);
    ASSERT_EQ(count, 1u);
    EXPECT_TRUE(samePlane(active[0], half));

    const std::vector<WalkedItem> rest = drain(context, boxes);
    walked.insert(walked.end(), rest.begin(), rest.end());
    // The first item and the rest together must equal the scan, which also rules out a restart
    // that yields the first item twice.
    EXPECT_EQ(indicesOf(walked, boxes), bruteForce(boxes, { half }));
}

// Removes items between steps of a running walk. The expected set is taken before the walk, and
// what was removed is noted beside it, since a removed box may or may not have been yielded by
// then.
TEST_F(OctreeIndexTest, ItemsRemovedWhileTheWalkRunsAreSkippedAndTheRestYieldedOnce)
{
    SceneOptions options;
    options.count = 800;
    const std::vector<Box> boxes = randomScene(8, options);
    insertAll(boxes);
    const double eye[3] = { 0, 0, -150 };
    const std::vector<CRyVector4d> planes = frustumPlanes(eye, 0.5, 10, 300);
    const std::multiset<std::size_t> expected = bruteForce(boxes, planes);

    IRyIndexContextInterfaceOctree* context = openContext();
    ASSERT_NE(context, nullptr);
    ASSERT_EQ(context->setQuery(static_cast<unsigned>(planes.size()), 0, planes.data()), 0);
    // A fixed seed gives the same sequence of draws on each run, so a failure can be repeated.
    std::mt19937 random(8);
    std::vector<bool> removed(boxes.size(), false);
    std::multiset<std::size_t> yielded;
    int removals = 0;
    WalkedItem item;
    while (context->next(&item.item, item.minimum, item.size) == 0) {
        const std::size_t i = indexOf(boxes, item.item);
        EXPECT_FALSE(removed[i]) << "box " << i << " yielded after its removal";
        yielded.insert(i);
        // Now and then the item itself goes, and some other one.
        if (random() % 3 == 0) {
            ASSERT_EQ(index->remove(item.item), 0);
            removed[i] = true;
            ++removals;
        }
        // This may be a box already yielded, one still to come, one outside the planes, or the
        // item just removed; the check of removed avoids a second remove, which would fail.
        const std::size_t other = random() % boxes.size();
        if (!removed[other] && random() % 2 == 0) {
            ASSERT_EQ(index->remove(itemOf(boxes, other)), 0);
            removed[other] = true;
            ++removals;
        }
    }
    // A box that was removed before the walk reached it may be missing. One that survived, or that
    // came out before its removal, must appear exactly once.
    for (std::size_t i : expected) {
        if (!removed[i] || yielded.count(i) != 0) {
            EXPECT_EQ(yielded.count(i), 1u) << "box " << i;
        }
    }
    for (std::size_t i : yielded) {
        EXPECT_EQ(expected.count(i), 1u) << "box " << i << " is outside the planes";
    }
    // Guards against a run with so few removals that the checks above would prove little.
    ASSERT_GT(removals, 50);
    EXPECT_EQ(static_cast<const CRyDebugAttributeInt32ReadOnly*>(indexAttribute("item count"))->value(),
              static_cast<int>(boxes.size()) - removals);
}

// Mixes points, a segment, a flat square and boxes of very different magnitude with ordinary ones.
// With the plane x >= 3 the point at 3 gives 0 and stays, the segment reaches x = 4 and stays, and
// the flat square ends at x = 2, gives -1 and goes.
TEST_F(OctreeIndexTest, DegenerateAndHugeBoxesAreWalkedLikeAnyOther)
{
    std::vector<Box> boxes = {
        box(0, 0, 0, 0, 0, 0),              // a point at the origin
        box(3, 3, 3, 3, 3, 3),              // a point
        box(-4, 1, 1, 4, 1, 1),             // a segment
        box(-2, -2, 5, 2, 2, 5),            // a flat square
        box(-1e12, -1e12, -1e12, 1e12, 1e12, 1e12),
        box(1e9, 1e9, 1e9, 1e9 + 1, 1e9 + 1, 1e9 + 1),
        box(-5e14, 0, 0, -4e14, 1, 1),
    };
    SceneOptions options;
    options.count = 200;
    options.pointShare = 0.5;
    const std::vector<Box> filler = randomScene(4, options);
    // All boxes are added before the insert. Items are addresses into this vector, and growing it
    // later could move them.
    boxes.insert(boxes.end(), filler.begin(), filler.end());
    insertAll(boxes);

    const double eye[3] = { 0, 0, -50 };
    const std::vector<std::vector<CRyVector4d>> queries = {
        {},
        { CRyVector4d(1, 0, 0, -3) },
        frustumPlanes(eye, 0.3, 1, 100),
        { CRyVector4d(-1, -1, -1, 0) },
    };
    for (const std::vector<CRyVector4d>& planes : queries) {
        SCOPED_TRACE(planes.size());
        IRyIndexContextInterfaceOctree* context = openContext();
        ASSERT_NE(context, nullptr);
        ASSERT_EQ(context->setQuery(static_cast<unsigned>(planes.size()), 0, planes.data()), 0);
        EXPECT_EQ(indicesOf(drain(context, boxes), boxes), bruteForce(boxes, planes));
    }
}
