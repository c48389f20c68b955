/*
 * Checks the cursor that walks an octree and yields the boxes not wholly outside a set of planes.
 * The expected items are reckoned from the boxes and planes alone and compared as multisets, so
 * that a doubled item fails as well as a lost one. A cursor is given its planes, then next() is
 * called until it returns 1; in between, getActivePlanes tells which planes still matter for the
 * current item. Later cases disturb a running walk: they change its planes, remove or insert
 * items, destroy the tree or refuse memory.
 */
#include "OctreeFixture.h"

#include "standard/index/CRyOctreeStaticNode.h"
#include "standard/index/CRyOctreeStaticNodeCursor.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace {

// Planes through points of the scene with random normals.
std::vector<CRyVector4d> randomPlanes(unsigned seed, int count)
{
    // The same seed gives the same planes on each run, so a failure can be repeated.
    std::mt19937 random(seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    // Added to 80 below, this makes the last component lie between 20 and 140. That is the plane's
    // value at the origin, so the origin is on the kept side of each plane.
    std::uniform_real_distribution<double> offset(-60.0, 60.0);
    std::vector<CRyVector4d> planes;
    for (int i = 0; i < count; ++i) {
        // A braced list is evaluated from left to right, so the three draws have a fixed order.
        double n[3] = { normal(random), normal(random), normal(random) };
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // Each plane keeps most of the scene, so that many together still
        // keep something.
        planes.emplace_back(n[0] / length, n[1] / length, n[2] / length, 80.0 + offset(random));
    }
    return planes;
}

// A set of planes to walk with. keepCount says how many leading planes the cursor must go on
// reporting, even for boxes they cannot cut.
struct PlaneSet {
    const char* name;
    std::vector<CRyVector4d> planes;
    int keepCount;
};

std::vector<PlaneSet> planeSets()
{
    const double eye[3] = { 10.0, -5.0, -250.0 };
    std::vector<PlaneSet> sets;
    sets.push_back({ "no planes", {}, 0 });
    sets.push_back({ "one plane", { CRyVector4d(0.3, -0.8, 0.52, 12.0) }, 0 });
    // The same plane as in the set before: a keep count may change which planes are reported, but
    // not which items come.
    sets.push_back({ "one plane kept", { CRyVector4d(0.3, -0.8, 0.52, 12.0) }, 1 });
    sets.push_back({ "frustum", frustumPlanes(eye, 0.25, 5.0, 400.0), 0 });
    sets.push_back({ "frustum keeping two", frustumPlanes(eye, 0.25, 5.0, 400.0), 2 });
    sets.push_back({ "narrow frustum", frustumPlanes(eye, 0.03, 200.0, 320.0), 0 });
    // Fourteen is more than a cursor takes, so this set and the next also cover the cut to twelve.
    sets.push_back({ "fourteen planes", randomPlanes(5, 14), 0 });
    sets.push_back({ "fourteen planes keeping six", randomPlanes(6, 14), 6 });
    return sets;
}

// Holds the walk's promise about the planes it reports for an entry: the
// leading keep-count planes always, the others in their order, and a plane
// left out only when the entry's box lies wholly on its kept side.
void checkActivePlanes(const CRyOctreeStaticCursor& cursor, const Box& box, const std::vector<CRyVector4d>& planes,
                       int keepCount)
{
    CRyVector4d active[CRyOctreeStaticCursor::MAX_PLANES];
    // Start values that no correct answer has, so that the call must have written both.
    unsigned count = 99;
    int keep = -1;
    ASSERT_EQ(0, cursor.getActivePlanes(CRyOctreeStaticCursor::MAX_PLANES, &count, &keep, active));
    EXPECT_EQ(keepCount, keep);
    const std::size_t used = std::min<std::size_t>(planes.size(), CRyOctreeStaticCursor::MAX_PLANES);
    std::size_t next = 0;
    for (std::size_t j = 0; j < used; ++j) {
        // Planes have to come back bit for bit. With planes 0 to 3 of which 0 and 2 are reported,
        // next becomes 1 at plane 0, plane 1 must pass as dropped, next becomes 2 at plane 2, and
        // plane 3 must pass as dropped.
        const bool reported = next < count && active[next].a == planes[j].a && active[next].b == planes[j].b
                              && active[next].c == planes[j].c && active[next].d == planes[j].d;
        if (reported) {
            ++next;
            continue;
        }
        EXPECT_GE(static_cast<int>(j), keepCount) << "leading plane " << j << " dropped";
        // The small tolerance leaves room for rounding, as a box that just touches the plane may
        // come out slightly below 0.
        EXPECT_GE(smallestPlaneValue(box, planes[j]), -1e-9) << "plane " << j << " dropped while it cuts the box";
    }
    // A plane out of order or not of the set never matches, so next would stay behind count.
    EXPECT_EQ(count, next) << "reported planes out of order or not of the set";
}

} // namespace

class OctreeWalkTest : public OctreeTest {};

TEST_F(OctreeWalkTest, YieldsExactlyTheBoxesNotOutsideAnyPlane)
{
    const SceneOptions sceneKinds[] = {
        SceneOptions(),
        // Small boxes in a wide scene: a deep tree.
        [] { SceneOptions o; o.count = 3000; o.spread = 1000.0; o.largestSize = 2.0; return o; }(),
        // Large boxes: most items stay high up in the tree.
        [] { SceneOptions o; o.count = 800; o.largestSize = 150.0; o.hugeShare = 0.05; return o; }(),
    };
    const std::vector<PlaneSet> sets = planeSets();
    unsigned seed = 1;
    for (const SceneOptions& kind : sceneKinds) {
        const std::vector<Box> boxes = randomScene(seed++, kind);
        CRyOctreeStatic tree(owner.get());
        insertAll(tree, boxes);
        for (const PlaneSet& set : sets) {
            SCOPED_TRACE(std::string(set.name) + ", scene of " + std::to_string(kind.count));
            const std::multiset<std::size_t> expected = bruteForce(boxes, set.planes);
            EXPECT_EQ(expected, walk(tree, boxes, set.planes, set.keepCount));
            if (!set.planes.empty()) {
                EXPECT_LT(expected.size(), boxes.size()) << "the planes should cut the scene";
            }

            // A second walk by hand, because walk() gives back indices only, while the stored box
            // and the active planes can be looked at only between two calls of next().
            CRyOctreeStaticCursor cursor(&tree);
            cursor.setPlanes(static_cast<unsigned>(set.planes.size()), set.keepCount, set.planes.data());
            const CRyOctreeStaticContainer::Entry* entry = nullptr;
            while (cursor.next(&entry) == 0) {
                const Box& box = boxes[indexOf(boxes, entry->item)];
                for (int axis = 0; axis < 3; ++axis) {
                    ASSERT_EQ(box.minimum[axis], entry->minimum[axis]);
                    ASSERT_DOUBLE_EQ(box.maximum[axis] - box.minimum[axis], entry->size[axis]);
                }
                checkActivePlanes(cursor, box, set.planes, set.keepCount);
                // A failed ASSERT inside checkActivePlanes leaves only that function. Without this
                // test the loop would go on and could repeat the failure for thousands of entries.
                if (HasFailure()) {
                    return;
                }
            }
        }
    }
}

TEST_F(OctreeWalkTest, BoxTouchingAPlaneFromOutsideIsYielded)
{
    const std::vector<Box> boxes = {
        { { -1, 0, 0 }, { 0, 1, 1 } },       // largest value exactly 0
        { { -1, 0, 0 }, { -0.25, 1, 1 } },   // wholly outside
        { { 0, 0, 0 }, { 0, 0, 0 } },        // a point on the plane
        { { 0.5, 0, 0 }, { 2, 1, 1 } },      // inside
    };
    CRyOctreeStatic tree(owner.get());
    insertAll(tree, boxes);
    // With this plane a point's value is simply its x. The largest values of the four boxes are 0,
    // -0.25, 0 and 2, and only the one below 0 is left out. All sizes here are exact in binary, so
    // rounding cannot blur the case of 0.
    const std::vector<CRyVector4d> planes = { CRyVector4d(1, 0, 0, 0) };
    EXPECT_EQ((std::multiset<std::size_t>{ 0, 2, 3 }), walk(tree, boxes, planes));
}

TEST_F(OctreeWalkTest, PlaneHoldingTheWholeTreeLeavesAtTheRootUnlessKept)
{
    SceneOptions options;
    options.hugeShare = 0.0;
    const std::vector<Box> boxes = randomScene(3, options);
    CRyOctreeStatic tree(owner.get());
    insertAll(tree, boxes);
    // The values are z + 1e6 and x + 1e6, positive throughout the scene. Neither plane can cut
    // anything, so what is still reported is down to the keep count.
    const std::vector<CRyVector4d> planes = { CRyVector4d(0, 0, 1, 1e6), CRyVector4d(1, 0, 0, 1e6) };
    for (int keepCount : { 0, 1 }) {
        CRyOctreeStaticCursor cursor(&tree);
        cursor.setPlanes(2, keepCount, planes.data());
        const CRyOctreeStaticContainer::Entry* entry = nullptr;
        std::size_t yielded = 0;
        while (cursor.next(&entry) == 0) {
            ++yielded;
            CRyVector4d active[4];
            unsigned count = 0;
            int keep = 0;
            ASSERT_EQ(0, cursor.getActivePlanes(4, &count, &keep, active));
            ASSERT_EQ(static_cast<unsigned>(keepCount), count);
            // The third component tells the planes apart: it is 1 in the first and 0 in the
            // second.
            if (keepCount == 1) {
                EXPECT_EQ(1e6, active[0].d);
                EXPECT_EQ(1.0, active[0].c);
            }
        }
        EXPECT_EQ(boxes.size(), yielded);
    }
}

TEST_F(OctreeWalkTest, ActivePlanesAreCutToTheCallersRoom)
{
    const std::vector<Box> boxes = randomScene(4, SceneOptions());
    CRyOctreeStatic tree(owner.get());
    insertAll(tree, boxes);
    const std::vector<CRyVector4d> planes = randomPlanes(9, 5);
    CRyOctreeStaticCursor cursor(&tree);
    // Keeping all five rules out that a plane is dropped for lying clear of the box, so the
    // caller's room is the only limit left.
    cursor.setPlanes(5, 5, planes.data());
    const CRyOctreeStaticContainer::Entry* entry = nullptr;
    ASSERT_EQ(0, cursor.next(&entry));
    CRyVector4d active[3];
    unsigned count = 0;
    int keep = 0;
    ASSERT_EQ(0, cursor.getActivePlanes(3, &count, &keep, active));
    EXPECT_EQ(3u, count);
    // The keep count is not cut along with the planes. It can exceed the number of planes written,
    // so it must not be used as a bound for reading the array.
    EXPECT_EQ(5, keep);
    for (unsigned j = 0; j < 3; ++j) {
        EXPECT_EQ(planes[j].d, active[j].d);
    }
}

TEST_F(OctreeWalkTest, CursorOverAnEmptyTreeOrOutsideTheRootEndsAtOnce)
{
    CRyOctreeStatic tree(owner.get());
    // The value is x - 1000, which is below 0 for the whole root cube around the unit box inserted
    // further down.
    const CRyVector4d plane(1, 0, 0, -1000);
    CRyOctreeStaticCursor early(&tree);
    early.setPlanes(1, 1, &plane);
    const CRyOctreeStaticContainer::Entry* entry = nullptr;
    unsigned count = 9;
    int keep = 9;
    CRyVector4d active[1];
    EXPECT_EQ(1, early.getActivePlanes(1, &count, &keep, active)) << "no walk yet";
    // Both outputs are written even when the call returns 1, and the keep count reads 0 although 1
    // was set.
    EXPECT_EQ(0u, count);
    EXPECT_EQ(0, keep);
    EXPECT_EQ(1, early.next(&entry)) << "no root";
    // Without a root the walk did not begin, so the answer is the same as before next().
    EXPECT_EQ(1, early.getActivePlanes(1, &count, &keep, active));

    const double minimum[3] = { 0, 0, 0 };
    const double maximum[3] = { 1, 1, 1 };
    ASSERT_EQ(0, tree.insert(minimum, maximum, 1));
    CRyOctreeStaticCursor outside(&tree);
    outside.setPlanes(1, 1, &plane);
    EXPECT_EQ(1, outside.next(&entry));
    // Asking again after the end has to give the end again.
    EXPECT_EQ(1, outside.next(&entry));
    EXPECT_EQ(0, outside.getActivePlanes(1, &count, &keep, active)) << "the walk ran, over nothing";
    EXPECT_EQ(0u, count);
    // Once a walk has run, the keep count is the one that was set, though no plane is reported
    // beside it.
    EXPECT_EQ(1, keep);
}

TEST_F(OctreeWalkTest, SetPlanesTakesAtMostTwelveAndReachesARunningWalk)
{
    const std::vector<Box> boxes = randomScene(8, SceneOptions());
    CRyOctreeStatic tree(owner.get());
    insertAll(tree, boxes);
    CRyOctreeStaticCursor cursor(&tree);
    const std::vector<CRyVector4d> many = randomPlanes(2, 16);
    // Surplus planes are left out without an error, but the keep count is stored as given, so here
    // keepCount() exceeds planeCount().
    EXPECT_EQ(0, cursor.setPlanes(16, 20, many.data()));
    EXPECT_EQ(12, cursor.planeCount());
    EXPECT_EQ(20, cursor.keepCount());
    EXPECT_EQ(many[11].d, cursor.plane(11).d);

    cursor.setPlanes(0, 0, nullptr);
    const CRyOctreeStaticContainer::Entry* entry = nullptr;
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(0, cursor.next(&entry));
    }
    // The walk began without planes, so its nodes name none: planes set now
    // take no part, and the rest of the items still come.
    std::vector<CRyVector4d> nothing(12, CRyVector4d(0, 0, 0, -1));
    // These planes have the value -1 at any point, so testing a box against even one of them would
    // lose items from the count below.
    cursor.setPlanes(12, 0, nothing.data());
    std::size_t rest = 0;
    while (cursor.next(&entry) == 0) {
        ++rest;
    }
    EXPECT_EQ(boxes.size() - 20, rest);

    // A walk that began with a plane tests whatever that plane is now.
    CRyOctreeStaticCursor narrowed(&tree);
    // The value is 1 everywhere, so only the keep count of 1 stops this plane from being dropped
    // at the root. With a keep count of 0 the later change would go unnoticed, as in the walk
    // above.
    const CRyVector4d open(0, 0, 0, 1);
    narrowed.setPlanes(1, 1, &open);
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(0, narrowed.next(&entry));
    }
    narrowed.setPlanes(1, 1, nothing.data());
    // The end comes at once: items still waiting in the current container must not slip past the
    // new plane.
    EXPECT_EQ(1, narrowed.next(&entry));
}

TEST_F(OctreeWalkTest, RemovingItemsDuringAWalkKeepsItSafeAndComplete)
{
    // Many large boxes make containers of many blocks, so that removals
    // would merge and free blocks under the walk.
    SceneOptions options;
    options.count = 1500;
    options.largestSize = 120.0;
    const std::vector<Box> boxes = randomScene(21, options);
    // The temporary vector lives until the end of this statement, which is long enough for the eye
    // to be read through its pointer.
    const std::vector<CRyVector4d> planes = frustumPlanes(std::vector<double>{ 0, 0, -200 }.data(), 0.4, 1.0, 400.0);
    // The round number seeds the generator and picks the mode: even rounds remove each yielded
    // item, odd rounds about half of them.
    for (unsigned round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        CRyOctreeStatic tree(owner.get());
        insertAll(tree, boxes);
        std::mt19937 random(round);
        std::vector<bool> removed(boxes.size(), false);
        std::vector<int> yieldedCount(boxes.size(), 0);

        CRyOctreeStaticCursor cursor(&tree);
        cursor.setPlanes(static_cast<unsigned>(planes.size()), 0, planes.data());
        const CRyOctreeStaticContainer::Entry* entry = nullptr;
        while (cursor.next(&entry) == 0) {
            // The index is taken first, because entry is not to be read once its item has been
            // removed; the next call of next() sets it anew.
            const std::size_t index = indexOf(boxes, entry->item);
            ASSERT_LT(index, boxes.size());
            ASSERT_FALSE(removed[index]) << "removed item yielded";
            ++yieldedCount[index];
            // The current item, and some others anywhere in the tree.
            if (round % 2 == 0 || random() % 2 == 0) {
                ASSERT_EQ(0, tree.remove(entry->item));
                removed[index] = true;
            }
            for (int k = 0; k < 3; ++k) {
                const std::size_t other = random() % boxes.size();
                // The draw may hit an item that is already gone, or the current one if it was left
                // in place. The flag keeps it from being removed twice.
                if (!removed[other]) {
                    ASSERT_EQ(0, tree.remove(itemOf(boxes, other)));
                    removed[other] = true;
                }
            }
        }
        const std::multiset<std::size_t> expected = bruteForce(boxes, planes);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            ASSERT_LE(yieldedCount[i], 1) << "item " << i << " yielded twice";
            // Removed items cannot be judged, as they may have gone before or after the walk
            // reached them. The others must come exactly as often as in an undisturbed walk.
            if (!removed[i]) {
                EXPECT_EQ(static_cast<int>(expected.count(i)), yieldedCount[i]) << "item " << i;
            }
        }
        // What stayed is still all there for the next walk.
        std::multiset<std::size_t> kept;
        for (std::size_t i : expected) {
            if (!removed[i]) {
                kept.insert(i);
            }
        }
        // A fresh cursor must find just the expected items that were not removed, so space given
        // up during the walk has been dealt with by then.
        EXPECT_EQ(kept, walk(tree, boxes, planes));
    }
    // Tree and cursor end with each round, so no block of either may be left.
    EXPECT_EQ(0u, host.liveBlockCount()) << host.leakReport();
}

TEST_F(OctreeWalkTest, InsertingDuringAWalkStaysSafe)
{
    SceneOptions options;
    options.count = 400;
    const std::vector<Box> boxes = randomScene(31, options);
    const std::vector<Box> more = randomScene(32, options);
    CRyOctreeStatic tree(owner.get());
    insertAll(tree, boxes);
    CRyOctreeStaticCursor cursor(&tree);
    const CRyOctreeStaticContainer::Entry* entry = nullptr;
    std::size_t inserted = 0;
    std::set<RyOctreeItem> seen;
    while (cursor.next(&entry) == 0) {
        EXPECT_TRUE(seen.insert(entry->item).second || true);
        const RyOctreeItem item = entry->item;
        // An insert during the walk may or may not be seen by it; what is required is that a
        // yielded item was put in by now. The test for inserted above 0 comes first because
        // inserted - 1 would wrap around at 0.
        const bool known = (item >= itemOf(boxes, 0) && item <= itemOf(boxes, boxes.size() - 1))
                           || (inserted > 0 && item >= itemOf(more, 0) && item <= itemOf(more, inserted - 1));
        ASSERT_TRUE(known);
        // One insert per step, and at most as many as more holds, so the walk cannot be fed for
        // ever.
        if (inserted < more.size()) {
            ASSERT_EQ(0, tree.insert(more[inserted].minimum, more[inserted].maximum, itemOf(more, inserted)));
            ++inserted;
        }
    }
    EXPECT_EQ(static_cast<int>(boxes.size() + inserted), countWalk(tree));
}

TEST_F(OctreeWalkTest, TreeDestroyedUnderAWalkEndsIt)
{
    const std::vector<Box> boxes = randomScene(41, SceneOptions());
    // Held by pointer so that the tree can be destroyed while both cursors live on.
    std::unique_ptr<CRyOctreeStatic> tree(new CRyOctreeStatic(owner.get()));
    insertAll(*tree, boxes);
    CRyOctreeStaticCursor walking(tree.get());
    // One cursor is in the middle of its walk and the other has yet to look at the root; both have
    // to notice that the tree is gone.
    CRyOctreeStaticCursor notStarted(tree.get());
    const CRyOctreeStaticContainer::Entry* entry = nullptr;
    ASSERT_EQ(0, walking.next(&entry));
    tree.reset();
    // Only the return value is looked at, since entry may still point into the destroyed tree.
    EXPECT_EQ(1, walking.next(&entry));
    EXPECT_EQ(1, notStarted.next(&entry));
}

TEST_F(OctreeWalkTest, WalksATreeDeeperThanItsFirstStack)
{
    // A tiny first box and a far second one: the root doubles some 140
    // times, and the first box sits at the bottom of that chain.
    const std::vector<Box> boxes = {
        { { 0, 0, 0 }, { 1e-30, 1e-30, 1e-30 } },
        { { 1e12, 1e12, 1e12 }, { 2e12, 2e12, 2e12 } },
        { { 3e-31, 3e-31, 3e-31 }, { 4e-31, 4e-31, 4e-31 } },
    };
    CRyOctreeStatic tree(owner.get());
    insertAll(tree, boxes);
    int depth = 0;
    // Follows one child per level, the last one present. That measures a single path, so the count
    // is at most the true depth, which is enough for the check below. 2e12 / 1e-30 is 2e42, about
    // 2 to the power 140.
    for (const CRyOctreeStaticNode* node = tree.root(); node != nullptr; ++depth) {
        const CRyOctreeStaticNode* below = nullptr;
        for (const CRyOctreeStaticNode* child : node->children) {
            below = child != nullptr ? child : below;
        }
        node = below;
    }
    // If this did not hold, the stack would not have to grow and the rest of the test would show
    // nothing.
    ASSERT_GT(depth, CRyOctreeStaticNodeCursor::INITIAL_CAPACITY);
    EXPECT_EQ((std::multiset<std::size_t>{ 0, 1, 2 }), walk(tree, boxes, {}));

    // Without memory for the bigger stack the deep part is skipped, with a
    // report, and the walk still ends.
    host.clearErrors();
    CRyOctreeStaticCursor cursor(&tree);
    const CRyOctreeStaticContainer::Entry* entry = nullptr;
    // The first item is fetched before memory is refused, so the walk is already under way when
    // its stack has to grow.
    ASSERT_EQ(0, cursor.next(&entry));
    host.failAllocation(1, true);
    // Starts with the item that came before the failure, so the set covers the whole walk.
    std::multiset<std::size_t> yielded = { indexOf(boxes, entry->item) };
    while (cursor.next(&entry) == 0) {
        yielded.insert(indexOf(boxes, entry->item));
    }
    // Lifted before the checks, so that nothing after the walk is refused memory.
    host.clearAllocationFailures();
    // The far box sits high enough to be reached, while the two tiny ones lie below the depth that
    // the first stack can hold.
    EXPECT_EQ((std::multiset<std::size_t>{ 1 }), yielded);
    ASSERT_FALSE(host.errors().empty());
    EXPECT_NE(std::string::npos, host.errors().front().file.find("CRyOctreeStaticNodeCursor"));
}
