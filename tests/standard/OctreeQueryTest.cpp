/*
 * Checks what an octree of boxes answers as a whole: its bounds, its depth range along a direction
 * and its printed dump. Expected bounds and depths are worked out in plain loops over the same
 * vector of boxes that went into the tree, with the same rounding, so bounds are compared exactly
 * and depths to within a few last places. In the random scenes an item is the address of its box,
 * which lets the filter callback get back to an index. That vector must therefore stay alive and
 * unmoved while the tree is in use.
 */
#include "OctreeFixture.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// What the query writes to both results when told to start afresh, so a result still equal to it
// means that no box counted.
const double kFresh = -100000000.0;

struct DepthRange {
    double depth;
    double far;
};

// The depth query worked out box by box: mid-depths of the boxes wholly
// inside every plane, far depths of the boxes not outside the planes the
// walk takes (the first eleven, beside its own near plane).
DepthRange bruteDepthRange(const std::vector<Box>& boxes, const std::vector<CRyVector4d>& planes, const double eye[3],
                           const double direction[3], const std::vector<bool>& accepted, DepthRange start)
{
    // The limit serves only the outside test; the inside test below goes through the whole set.
    // With fourteen planes, a box wholly outside the last one alone still raises the far depth,
    // but not the middle depth.
    const std::size_t walked = std::min<std::size_t>(planes.size(), 11);
    DepthRange range = start;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!accepted[i]) {
            continue;
        }
        bool outside = false;
        for (std::size_t j = 0; j < walked && !outside; ++j) {
            // A largest value of exactly 0 is not outside, so a box that only touches the plane
            // still counts.
            outside = largestPlaneValue(boxes[i], planes[j]) < 0;
        }
        if (outside) {
            continue;
        }
        double nearDepth = 0.0;
        double farDepth = 0.0;
        for (int axis = 0; axis < 3; ++axis) {
            const double low = boxes[i].minimum[axis];
            // Minimum plus size, not the maximum itself: the tree's entries hold a minimum and a
            // size, and their sum can differ from the maximum in the last bit.
            const double high = low + (boxes[i].maximum[axis] - low);
            // The sign of each direction component picks the corner. With direction (0, 0, 1), eye
            // z at -300 and a box from z 10 to 20, near is 310, far is 320 and the middle is 315.
            nearDepth += direction[axis] * ((direction[axis] >= 0 ? low : high) - eye[axis]);
            farDepth += direction[axis] * ((direction[axis] >= 0 ? high : low) - eye[axis]);
        }
        // Boxes wholly nearer than the running depth are skipped by the
        // walk; they cannot raise either value past a box that was not.
        if (farDepth < start.depth) {
            // The comparison uses the starting depth and not the one found so far, which keeps the
            // result independent of the order of the boxes.
            continue;
        }
        const double mid = nearDepth + (farDepth - nearDepth) * 0.5;
        bool inside = true;
        for (const CRyVector4d& plane : planes) {
            // A smallest value of 0 still counts as inside, and without planes an accepted box is
            // inside by default.
            inside = inside && smallestPlaneValue(boxes[i], plane) >= 0;
        }
        if (inside && mid > range.depth) {
            range.depth = mid;
        }
        // Boxes that a plane merely cuts raise the far depth too, so far and depth may come from
        // different boxes.
        range.far = std::max(range.far, farDepth);
    }
    return range;
}

// Travels through the query as its untyped argument. The vector must be the one whose addresses
// were inserted, since the filter subtracts its start from the item.
struct FilterState {
    const std::vector<Box>* boxes;
    int calls;
};

unsigned char acceptEven(void* argument, RyOctreeItem item)
{
    FilterState* state = static_cast<FilterState*>(argument);
    ++state->calls;
    // The distance from the first box is the index: the third box gives 2 and is accepted, the
    // fourth gives 3 and is refused.
    return (reinterpret_cast<const Box*>(item) - state->boxes->data()) % 2 == 0 ? 1 : 0;
}

} // namespace

class OctreeQueryTest : public OctreeTest {};

TEST_F(OctreeQueryTest, BoundsAreTheUnionOfAllBoxes)
{
    CRyOctreeStatic tree(owner.get());
    // Fives, so that the zeros expected from a tree without items must have been written by the
    // call.
    double minimum[3] = { 5, 5, 5 };
    double maximum[3] = { 5, 5, 5 };
    EXPECT_EQ(1, tree.getBounds(minimum, maximum));
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(0.0, minimum[axis]);
        EXPECT_EQ(0.0, maximum[axis]);
    }

    const std::vector<Box> boxes = randomScene(51, SceneOptions());
    insertAll(tree, boxes);
    double expectedMinimum[3] = { boxes[0].minimum[0], boxes[0].minimum[1], boxes[0].minimum[2] };
    double expectedMaximum[3];
    for (int axis = 0; axis < 3; ++axis) {
        // Summed as minimum plus size for the same reason as in bruteDepthRange; the exact
        // comparisons below could otherwise fail in the last bit.
        expectedMaximum[axis] = boxes[0].minimum[axis] + (boxes[0].maximum[axis] - boxes[0].minimum[axis]);
    }
    for (const Box& box : boxes) {
        for (int axis = 0; axis < 3; ++axis) {
            expectedMinimum[axis] = std::min(expectedMinimum[axis], box.minimum[axis]);
            expectedMaximum[axis] = std::max(expectedMaximum[axis], box.minimum[axis] + (box.maximum[axis] - box.minimum[axis]));
        }
    }
    EXPECT_EQ(0, tree.getBounds(minimum, maximum));
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(expectedMinimum[axis], minimum[axis]);
        EXPECT_EQ(expectedMaximum[axis], maximum[axis]);
    }

    for (std::size_t i = 0; i < boxes.size(); ++i) {
        ASSERT_EQ(0, tree.remove(itemOf(boxes, i)));
    }
    EXPECT_EQ(1, tree.getBounds(minimum, maximum)) << "nodes left, items gone";
    EXPECT_EQ(0.0, maximum[2]);
}

TEST_F(OctreeQueryTest, DepthRangeMatchesABoxByBoxReckoning)
{
    SceneOptions options;
    options.count = 1200;
    const std::vector<Box> boxes = randomScene(61, options);
    CRyOctreeStatic tree(owner.get());
    insertAll(tree, boxes);
    // Taken once the tree is filled, so that the comparison at the end sees only blocks the
    // queries left behind.
    const std::size_t treeBlocks = host.liveBlockCount();

    const double eye[3] = { 20.0, -10.0, -300.0 };
    double direction[3] = { 0.05, 0.02, 1.0 };
    const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    for (double& component : direction) {
        // Unit length makes the depths plain distances along the direction; the length divided out
        // is about 1.0014.
        component /= length;
    }
    std::vector<CRyVector4d> fourteen = frustumPlanes(eye, 0.3, 1.0, 600.0);
    // Eight more planes take the set past the eleven that the walk uses, where the two plane tests
    // of the reckoning part ways.
    for (int i = 0; i < 8; ++i) {
        fourteen.emplace_back(std::cos(i * 0.7), std::sin(i * 0.7), 0.1, 95.0 + i);
    }
    struct Case {
        const char* name;
        std::vector<CRyVector4d> planes;
        bool filtered;
    };
    const Case cases[] = {
        { "no planes", {}, false },
        { "frustum", frustumPlanes(eye, 0.2, 1.0, 600.0), false },
        { "frustum, even items only", frustumPlanes(eye, 0.2, 1.0, 600.0), true },
        { "fourteen planes", fourteen, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> accepted(boxes.size(), true);
        FilterState state = { &boxes, 0 };
        if (c.filtered) {
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                // Has to follow the same rule as acceptEven, or the reckoning and the query would
                // look at different boxes.
                accepted[i] = i % 2 == 0;
            }
        }
        const DepthRange expected = bruteDepthRange(boxes, c.planes, eye, direction, accepted, { kFresh, kFresh });
        // Neither start value may survive, because the flag 1 in the call asks for a fresh start.
        double depth = 1.0;
        double far = 2.0;
        EXPECT_EQ(0, tree.queryDepthRange(static_cast<int>(c.planes.size()), c.planes.data(), eye, direction, 1, &depth,
                                          &far, &state, c.filtered ? acceptEven : nullptr));
        EXPECT_DOUBLE_EQ(expected.depth, depth);
        EXPECT_DOUBLE_EQ(expected.far, far);
        // Guards against an empty agreement: both sides would also match if no box lay inside all
        // the planes.
        EXPECT_GT(depth, kFresh);
        if (c.filtered) {
            EXPECT_GT(state.calls, 0);
            EXPECT_LT(state.calls, static_cast<int>(boxes.size())) << "the near plane should spare the filter";
        }

        // Carrying on from a depth beyond every box leaves it, and the far
        // depth only grows.
        double carriedDepth = 1e6;
        double carriedFar = 1e7;
        tree.queryDepthRange(static_cast<int>(c.planes.size()), c.planes.data(), eye, direction, 0, &carriedDepth,
                             &carriedFar, &state, c.filtered ? acceptEven : nullptr);
        EXPECT_EQ(1e6, carriedDepth);
        EXPECT_EQ(1e7, carriedFar);
    }
    EXPECT_EQ(treeBlocks, host.liveBlockCount()) << "queries give back what they take";
    EXPECT_EQ(static_cast<int>(boxes.size()), countWalk(tree));
}

TEST_F(OctreeQueryTest, DepthRangeOfAnEmptyTreeKeepsItsStart)
{
    CRyOctreeStatic tree(owner.get());
    const double eye[3] = { 0, 0, 0 };
    const double direction[3] = { 0, 0, 1 };
    double depth = 3.0;
    double far = 4.0;
    // An empty tree is no error. The call returns 0 either way, and the flag alone decides whether
    // the two values are reset or left as they were.
    EXPECT_EQ(0, tree.queryDepthRange(0, nullptr, eye, direction, 1, &depth, &far, nullptr, nullptr));
    EXPECT_EQ(kFresh, depth);
    EXPECT_EQ(kFresh, far);
    depth = 3.0;
    far = 4.0;
    EXPECT_EQ(0, tree.queryDepthRange(0, nullptr, eye, direction, 0, &depth, &far, nullptr, nullptr));
    EXPECT_EQ(3.0, depth);
    EXPECT_EQ(4.0, far);
}

TEST_F(OctreeQueryTest, DepthRangeWithoutMemoryReportsAndKeepsItsStart)
{
    const std::vector<Box> boxes = randomScene(71, SceneOptions());
    CRyOctreeStatic tree(owner.get());
    insertAll(tree, boxes);
    const double eye[3] = { 0, 0, -300 };
    const double direction[3] = { 0, 0, 1 };
    double depth = 3.0;
    double far = 4.0;
    host.clearErrors();
    host.failAllocation(1);
    // The result is 0 here too, so a caller learns of the failure from the host's error list and
    // not from the return value.
    EXPECT_EQ(0, tree.queryDepthRange(0, nullptr, eye, direction, 1, &depth, &far, nullptr, nullptr));
    EXPECT_EQ(kFresh, depth);
    EXPECT_EQ(kFresh, far);
    ASSERT_EQ(1u, host.errors().size());
    EXPECT_NE(std::string::npos, host.errors()[0].file.find("CRyOctreeStatic"));
}

TEST_F(OctreeQueryTest, DumpPrintsEveryNodeWithItsCountersAndFill)
{
    CRyOctreeStatic tree(owner.get());
    tree.dump();
    EXPECT_TRUE(host.printed().empty()) << "no root, nothing to print";

    const double unitMinimum[3] = { 0, 0, 0 };
    const double unitMaximum[3] = { 1, 1, 1 };
    ASSERT_EQ(0, tree.insert(unitMinimum, unitMaximum, 1));
    const double half = tree.size() / 2;
    const double quarter = half / 2;
    // The first box has the same extent on each axis, so the x component of the origin serves for
    // all three.
    const double centre = tree.origin()[0] + half;
    // Octant 0's cube, and inside it points of its octant 7 and boxes
    // across its centre.
    const double childCentre = centre - quarter;
    std::vector<Box> boxes;
    for (int i = 0; i < 6; ++i) {
        // Half-widths of 0.1 to 0.35 of a quarter keep the six boxes across the child's centre,
        // yet well inside its cube.
        const double e = quarter * (0.1 + 0.05 * i);
        boxes.push_back({ { childCentre - e, childCentre - e, childCentre - e }, { childCentre + e, childCentre + e, childCentre + e } });
    }
    for (int i = 0; i < 4; ++i) {
        // Points 0.2 to 0.5 of a quarter above the centre on each axis fall into octant 7, the one
        // that is high on all three.
        const double p = childCentre + quarter * (0.2 + 0.1 * i);
        boxes.push_back({ { p, p, p }, { p, p, p } });
    }
    insertAll(tree, boxes);

    host.clearPrinted();
    // The ten boxes exactly fill the child's ten slots, so the four points are counted under
    // octant 7 but still stay in the child. The indent grows by one space per level.
    tree.dump();
    EXPECT_EQ("0 0 0 0 0 0 0 0 1/10 - [0 0 0 0 0 0 0 0] (used/allocated, subnodeables)\n"
              "0 0 0 0 0 0 0 4  10/10 - [0 0 0 0 0 0 0 4] (used/allocated, subnodeables)\n",
              host.printedText());

    // Growing leaves a root of its own with nothing in it; an emptied
    // container still has its block.
    ASSERT_EQ(0, tree.remove(1));
    // High on x alone as seen from the grown root, which is why it counts under octant 1.
    const double far[3] = { 5, 0.5, 0.5 };
    const double farMaximum[3] = { 5.5, 0.6, 0.6 };
    ASSERT_EQ(0, tree.insert(far, farMaximum, 2));
    ASSERT_EQ(0, tree.remove(2));
    host.clearPrinted();
    // The leading eight numbers still show the far box after its removal, while the bracketed
    // ones, like the used count, read 0.
    tree.dump();
    // Three doublings: the new root counted the far box in octant 1, the
    // two roots between hold nothing, and the old tree hangs below.
    EXPECT_EQ("0 1 0 0 0 0 0 0 0/10 - [0 0 0 0 0 0 0 0] (used/allocated, subnodeables)\n"
              "0 0 0 0 0 0 0 0  empty container\n"
              "0 0 0 0 0 0 0 0   empty container\n"
              "0 0 0 0 0 0 0 0    0/10 - [0 0 0 0 0 0 0 0] (used/allocated, subnodeables)\n"
              "0 0 0 0 0 0 0 4     10/10 - [0 0 0 0 0 0 0 4] (used/allocated, subnodeables)\n",
              host.printedText());
}
