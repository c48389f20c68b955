/*
 * Builds, grows, splits and empties static octrees, then reads their nodes, containers and item
 * map directly to see where each box went. The helpers recompute node cubes from the tree's origin
 * and size, so that a test can aim boxes at a chosen octant or at a centre plane. That needs a
 * root cube, so a first box has to go in before boxes can be aimed. insert and remove return 0
 * when they did the work and 1 when they refused. Where a test checks for leaks, its trees live in
 * an inner scope and are destroyed before the host's blocks are counted.
 */
#include "OctreeFixture.h"

#include "standard/index/CRyOctreeStaticNode.h"

#include <cmath>
#include <limits>

namespace {

// Share of the first box's largest extent that the root cube adds on every side. The cube's edge
// is therefore the extent times 1 + 2 * 0.123456789 = 1.246913578.
const double kMargin = 0.123456789;

// A first box and the root cube it must produce: origin is the cube's minimum corner, size its
// full edge length.
struct RootCase {
    const char* name;
    Box box;
    double origin[3];
    double size;
};

// The node's cube as the tree works it out.
struct Cube {
    // Centre and half edge, not corner and edge: the centre planes decide which octant a box fits.
    double centre[3];
    double half;

    // The child cube of octant.
    Cube child(int octant) const
    {
        // Bit 0 of the octant picks the upper half in x, bit 1 in y, bit 2 in z. Octant 5 is thus
        // upper in x and z and lower in y; for a cube with centre 0.5 and half 0.6 its centre is
        // (0.8, 0.2, 0.8) and its half 0.3.
        Cube cube;
        cube.half = half / 2;
        for (int axis = 0; axis < 3; ++axis) {
            cube.centre[axis] = (octant & (1 << axis)) != 0 ? centre[axis] + cube.half : centre[axis] - cube.half;
        }
        return cube;
    }
};

// Only meaningful after a first insert has made the root, and stale once a later insert makes the
// root grow.
Cube rootCube(const CRyOctreeStatic& tree)
{
    Cube cube;
    cube.half = tree.size() / 2;
    for (int axis = 0; axis < 3; ++axis) {
        cube.centre[axis] = tree.origin()[axis] + cube.half;
    }
    return cube;
}

// A box of the given half extent around a point.
Box around(const double point[3], double extent)
{
    // An extent of 0 gives a point box, with minimum equal to maximum.
    Box box;
    for (int axis = 0; axis < 3; ++axis) {
        box.minimum[axis] = point[axis] - extent;
        box.maximum[axis] = point[axis] + extent;
    }
    return box;
}

// Searches the container's own blocks only, not those of child nodes, so a hit proves that the
// item sits in exactly this node.
bool holds(const CRyOctreeStaticContainer& container, RyOctreeItem item)
{
    const CRyOctreeStaticContainer::Block* head = container.head();
    if (head == nullptr) {
        return false;
    }
    // The blocks form a ring, so the walk ends on coming back to head, not on null. The test
    // stands at the bottom because block equals head at the start too.
    const CRyOctreeStaticContainer::Block* block = head;
    do {
        for (int i = 0; i < block->count; ++i) {
            if (block->entries[i].item == item) {
                return true;
            }
        }
        block = block->next;
    } while (block != head);
    return false;
}

// A container whose items have all left keeps one block, for which this returns 1; callers have to
// allow for that case.
int emptyBlocks(const CRyOctreeStaticContainer& container)
{
    int empty = 0;
    const CRyOctreeStaticContainer::Block* head = container.head();
    if (head == nullptr) {
        return 0;
    }
    const CRyOctreeStaticContainer::Block* block = head;
    do {
        empty += block->count == 0 ? 1 : 0;
        block = block->next;
    } while (block != head);
    return empty;
}

} // namespace

class OctreeBuildTest : public OctreeTest {};

// The margin scales with the largest extent and applies to all axes alike. For the box from (2, 3,
// 4) to (3, 7, 5) that extent is 4, on y, so each origin coordinate lies 4 * 0.123456789 below the
// box's minimum and the edge is 4 * 1.246913578. For the point at (1000, -10, 5) the scale is
// 1000, its largest coordinate by magnitude.
TEST_F(OctreeBuildTest, FirstBoxSizesTheRootCubeWithAMarginOnEverySide)
{
    const RootCase cases[] = {
        { "unit box", { { 0, 0, 0 }, { 1, 1, 1 } }, { -kMargin, -kMargin, -kMargin }, 1.246913578 },
        { "largest extent on y", { { 2, 3, 4 }, { 3, 7, 5 } },
          { 2 - 4 * kMargin, 3 - 4 * kMargin, 4 - 4 * kMargin }, 4 + 4 * 0.246913578 },
        // A point alone would give a cube that can never grow; it gets the
        // scale of its coordinates, or 1 at the origin.
        { "point at the origin", { { 0, 0, 0 }, { 0, 0, 0 } }, { -kMargin, -kMargin, -kMargin }, 1.246913578 },
        { "point away from the origin", { { 1000, -10, 5 }, { 1000, -10, 5 } },
          { 1000 - 1000 * kMargin, -10 - 1000 * kMargin, 5 - 1000 * kMargin }, 1000 + 1000 * 0.246913578 },
    };
    for (const RootCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRyOctreeStatic tree(owner.get());
        ASSERT_NE(nullptr, rootNodeSize());
        // A new tree already has its attribute on the owner, but no root until a box arrives.
        EXPECT_EQ(0.0f, rootNodeSize()->value());
        EXPECT_EQ(nullptr, tree.root());

        ASSERT_EQ(0, tree.insert(c.box.minimum, c.box.maximum, 7));
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_DOUBLE_EQ(c.origin[axis], tree.origin()[axis]);
        }
        EXPECT_DOUBLE_EQ(c.size, tree.size());
        // The attribute holds a float, so the double size is narrowed in the same way before an
        // exact comparison.
        EXPECT_EQ(static_cast<float>(tree.size()), rootNodeSize()->value());
        ASSERT_NE(nullptr, tree.root());
        EXPECT_TRUE(holds(tree.root()->container, 7));
    }
    EXPECT_EQ(nullptr, rootNodeSize()) << "the attribute leaves the node with its tree";
    EXPECT_EQ(0u, host.liveBlockCount()) << host.leakReport();
}

TEST_F(OctreeBuildTest, RootGrowsTowardTheBoxAndKeepsTheOldRootAsTheFacingOctant)
{
    struct GrowthCase {
        const char* name;
        Box box;
        // Octants of the old roots from the new root down.
        std::vector<int> chain;
        // The case with both sides of x shifts by -2, not -1: the first step, upward, has already
        // doubled the edge by the time the second moves the origin.
        double originShift[3]; // in units of the first root's size
    };
    // The first root spans about -0.123 to 1.123 on each axis. To reach y = 9.5 its edge of 1.247
    // has to become 9.975, as 4.988 ends near 4.86; hence three octants in the last chain.
    const GrowthCase cases[] = {
        { "below in x", { { -0.5, 0.4, 0.4 }, { -0.4, 0.5, 0.5 } }, { 1 }, { -1, 0, 0 } },
        { "above in x", { { 1.3, 0.4, 0.4 }, { 1.4, 0.5, 0.5 } }, { 0 }, { 0, 0, 0 } },
        { "below in y", { { 0.4, -0.5, 0.4 }, { 0.5, -0.4, 0.5 } }, { 2 }, { 0, -1, 0 } },
        { "below in x and z", { { -0.5, 0.4, -0.5 }, { -0.4, 0.5, -0.4 } }, { 5 }, { -1, 0, -1 } },
        // Sticking out on both sides of x grows upward first, then downward.
        { "both sides of x", { { -0.5, 0.4, 0.4 }, { 1.4, 0.5, 0.5 } }, { 1, 0 }, { -2, 0, 0 } },
        // Far away: several doublings in a row.
        { "far above in y", { { 0.4, 9.0, 0.4 }, { 0.5, 9.5, 0.5 } }, { 0, 0, 0 }, { 0, 0, 0 } },
    };
    const double unitMinimum[3] = { 0, 0, 0 };
    const double unitMaximum[3] = { 1, 1, 1 };
    for (const GrowthCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRyOctreeStatic tree(owner.get());
        ASSERT_EQ(0, tree.insert(unitMinimum, unitMaximum, 1));
        const CRyOctreeStaticNode* firstRoot = tree.root();
        const double firstSize = tree.size();
        const double firstOrigin[3] = { tree.origin()[0], tree.origin()[1], tree.origin()[2] };

        ASSERT_EQ(0, tree.insert(c.box.minimum, c.box.maximum, 2));
        // One doubling per link of the chain: ldexp(1.0, 3) is 8.
        EXPECT_DOUBLE_EQ(firstSize * std::ldexp(1.0, static_cast<int>(c.chain.size())), tree.size());
        EXPECT_EQ(static_cast<float>(tree.size()), rootNodeSize()->value());
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_DOUBLE_EQ(firstOrigin[axis] + c.originShift[axis] * firstSize, tree.origin()[axis]);
        }
        const CRyOctreeStaticNode* node = tree.root();
        for (int octant : c.chain) {
            // Growth makes no siblings, and the second box alone is too few to make a child, so
            // the chain is the only branch.
            for (int other = 0; other < CRyOctreeStaticNode::OCTANTS; ++other) {
                if (other != octant) {
                    EXPECT_EQ(nullptr, node->children[other]);
                }
            }
            ASSERT_NE(nullptr, node->children[octant]);
            node = node->children[octant];
        }
        // The same node object has to be at the end of the chain: growth links the old root in and
        // does not rebuild it, so its entries stay where they are.
        EXPECT_EQ(firstRoot, node);
        EXPECT_TRUE(holds(firstRoot->container, 1));
        EXPECT_EQ(2, countWalk(tree));
    }
}

TEST_F(OctreeBuildTest, BoxTouchingACentrePlaneStaysInTheNodeAndIsNotCounted)
{
    const double unitMinimum[3] = { 0, 0, 0 };
    const double unitMaximum[3] = { 1, 1, 1 };
    CRyOctreeStatic tree(owner.get());
    ASSERT_EQ(0, tree.insert(unitMinimum, unitMaximum, 100));
    const Cube root = rootCube(tree);
    // The plane is reached by subtracting and adding the quarter instead of using the centre
    // itself, since rounding could make the two differ in the last bit and the box would then miss
    // the bound.
    const double quarter = root.half / 2;
    // Lower half in x up to the very plane, by the bound the node tests.
    const double touching = (root.centre[0] - quarter) + quarter;
    // Twelve boxes pass the ten that would make a child, so a child would appear if touching boxes
    // were counted.
    for (int i = 0; i < 12; ++i) {
        Box box = around(root.child(0).centre, quarter * 0.1);
        box.maximum[0] = touching;
        ASSERT_EQ(0, tree.insert(box.minimum, box.maximum, i + 1));
    }
    for (int octant = 0; octant < CRyOctreeStaticNode::OCTANTS; ++octant) {
        EXPECT_EQ(nullptr, tree.root()->children[octant]);
        EXPECT_EQ(0, tree.root()->counters[octant]);
    }
    // The twelve touching boxes and the unit box.
    EXPECT_EQ(13, tree.root()->container.entryCount());
}

// A node counts, per octant, the boxes that would fit that octant. Nine only raise the counter;
// the tenth makes the child, moves the counted boxes into it and sets the counter back to 0.
TEST_F(OctreeBuildTest, TenthBoxThatFitsAnOctantMakesTheChildAndMovesAllTen)
{
    const double unitMinimum[3] = { 0, 0, 0 };
    const double unitMaximum[3] = { 1, 1, 1 };
    CRyOctreeStatic tree(owner.get());
    ASSERT_EQ(0, tree.insert(unitMinimum, unitMaximum, 100));
    const int octant = 5;
    const Cube child = rootCube(tree).child(octant);
    // Around the child's centre, so that they stay in the child.
    std::vector<Box> boxes;
    // Half extents run from 0.1 to 0.55 of the child's half. All fit inside the child, and all
    // cross its centre planes, so none can sink to a grandchild.
    for (int i = 0; i < 10; ++i) {
        boxes.push_back(around(child.centre, child.half * (0.1 + 0.05 * i)));
    }
    for (int i = 0; i < 9; ++i) {
        ASSERT_EQ(0, tree.insert(boxes[i].minimum, boxes[i].maximum, itemOf(boxes, i)));
    }
    EXPECT_EQ(nullptr, tree.root()->children[octant]);
    EXPECT_EQ(9, tree.root()->counters[octant]);
    // Nine aimed boxes and the unit box, which crosses the root's centre planes and so never
    // leaves the root.
    EXPECT_EQ(10, tree.root()->container.entryCount());

    ASSERT_EQ(0, tree.insert(boxes[9].minimum, boxes[9].maximum, itemOf(boxes, 9)));
    const CRyOctreeStaticNode* made = tree.root()->children[octant];
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(0, tree.root()->counters[octant]);
    EXPECT_EQ(1, tree.root()->container.entryCount());
    EXPECT_TRUE(holds(tree.root()->container, 100));
    EXPECT_EQ(10, made->container.entryCount());
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(holds(made->container, itemOf(boxes, i))) << i;
    }
    // The item map follows the entries into the child: removal finds them.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(0, tree.remove(itemOf(boxes, i))) << i;
    }
    EXPECT_EQ(0, made->container.entryCount());
    EXPECT_EQ(made, tree.root()->children[octant]) << "nodes stay when emptied";
}

TEST_F(OctreeBuildTest, SplitsCarryOnDownwardWhenTheMovedBoxesFitADeeperOctant)
{
    const double unitMinimum[3] = { 0, 0, 0 };
    const double unitMaximum[3] = { 1, 1, 1 };
    CRyOctreeStatic tree(owner.get());
    ASSERT_EQ(0, tree.insert(unitMinimum, unitMaximum, 100));
    // Octant 6 of octant 3. The tenth box splits the root, and the ten moved boxes then reach the
    // count in the child as well, so the child splits within the same insert and ends up empty.
    const Cube grandchild = rootCube(tree).child(3).child(6);
    std::vector<Box> boxes;
    for (int i = 0; i < 10; ++i) {
        boxes.push_back(around(grandchild.centre, grandchild.half * (0.1 + 0.05 * i)));
    }
    insertAll(tree, boxes);
    const CRyOctreeStaticNode* child = tree.root()->children[3];
    ASSERT_NE(nullptr, child);
    ASSERT_NE(nullptr, child->children[6]);
    EXPECT_EQ(0, child->container.entryCount());
    EXPECT_EQ(10, child->children[6]->container.entryCount());
    EXPECT_EQ(11, countWalk(tree));
}

// remove takes the entry out but leaves the octant's counter as it is. Five inserted, five removed
// and four more inserted make nine counted with four live, so there is no child yet; the next
// insert is the tenth counted and moves the five live boxes.
TEST_F(OctreeBuildTest, RemovedItemsStillCountTowardTheSplit)
{
    const double unitMinimum[3] = { 0, 0, 0 };
    const double unitMaximum[3] = { 1, 1, 1 };
    CRyOctreeStatic tree(owner.get());
    ASSERT_EQ(0, tree.insert(unitMinimum, unitMaximum, 100));
    const Cube child = rootCube(tree).child(2);
    std::vector<Box> boxes;
    for (int i = 0; i < 10; ++i) {
        boxes.push_back(around(child.centre, child.half * (0.1 + 0.05 * i)));
    }
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(0, tree.insert(boxes[i].minimum, boxes[i].maximum, itemOf(boxes, i)));
    }
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(0, tree.remove(itemOf(boxes, i)));
    }
    for (int i = 5; i < 9; ++i) {
        ASSERT_EQ(0, tree.insert(boxes[i].minimum, boxes[i].maximum, itemOf(boxes, i)));
    }
    EXPECT_EQ(nullptr, tree.root()->children[2]);
    ASSERT_EQ(0, tree.insert(boxes[9].minimum, boxes[9].maximum, itemOf(boxes, 9)));
    ASSERT_NE(nullptr, tree.root()->children[2]) << "five live items, ten counted";
    EXPECT_EQ(5, tree.root()->children[2]->container.entryCount());
}

// No split can separate equal boxes, so 25 of them would be pushed down together again and again.
// The inserts have to come to an end, and the walk and the removals must still find every copy,
// whether the point is off the centre, on it or a tiny distance away.
TEST_F(OctreeBuildTest, IdenticalPointsEndUpInOneNode)
{
    const double points[][3] = { { 0.3, 0.3, 0.3 }, { 0.0, 0.0, 0.0 }, { 1e-300, -1e-300, 0.0 } };
    const double unitMinimum[3] = { -1, -1, -1 };
    const double unitMaximum[3] = { 1, 1, 1 };
    for (const auto& point : points) {
        CRyOctreeStatic tree(owner.get());
        ASSERT_EQ(0, tree.insert(unitMinimum, unitMaximum, 100));
        std::vector<Box> boxes(25, around(point, 0.0));
        insertAll(tree, boxes);
        EXPECT_EQ(26, countWalk(tree));
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(0, tree.remove(itemOf(boxes, i)));
        }
    }
    EXPECT_EQ(0u, host.liveBlockCount()) << host.leakReport();
}

TEST_F(OctreeBuildTest, ContainerRefillsItsBlocksAsItemsLeave)
{
    const double unitMinimum[3] = { 0, 0, 0 };
    const double unitMaximum[3] = { 1, 1, 1 };
    CRyOctreeStatic tree(owner.get());
    ASSERT_EQ(0, tree.insert(unitMinimum, unitMaximum, 1000));
    // Leaves a root of known size with an empty container, so that the block counts below come
    // from the aimed boxes alone.
    ASSERT_EQ(0, tree.remove(1000));
    const Cube root = rootCube(tree);
    // Boxes around the root's centre stay in the root: 25 make blocks of
    // 10, 10 and 5.
    std::vector<Box> boxes;
    for (int i = 0; i < 25; ++i) {
        boxes.push_back(around(root.centre, root.half * (0.01 + 0.01 * i)));
    }
    insertAll(tree, boxes);
    const CRyOctreeStaticContainer& container = tree.root()->container;
    // New entries go into a further block once ten fill the last one.
    EXPECT_EQ(3, container.blockCount());
    EXPECT_EQ(25, container.entryCount());

    // Emptying half of the middle block lets the last one join it.
    for (int i = 10; i < 15; ++i) {
        ASSERT_EQ(0, tree.remove(itemOf(boxes, i)));
    }
    // The middle block drops to five entries, and the five of the last block fill it up again,
    // which frees one block.
    EXPECT_EQ(2, container.blockCount());
    EXPECT_EQ(20, container.entryCount());
    EXPECT_EQ(10, container.head()->count);
    EXPECT_EQ(10, container.head()->next->count);

    // In any order, no block is left empty beside others and no block more
    // than needed stays allocated.
    const int order[] = { 3, 17, 0, 22, 9, 16, 5, 24, 1, 18, 7, 20, 2, 19, 4, 23, 8, 6, 21, 15 };
    int remaining = 20;
    // The order names each of the 20 remaining boxes once and jumps between the two blocks, so
    // that both run down together.
    for (int i : order) {
        ASSERT_EQ(0, tree.remove(itemOf(boxes, static_cast<std::size_t>(i))));
        --remaining;
        EXPECT_EQ(remaining, container.entryCount());
        // A lone block may be empty, so emptiness counts as wrong only beside other blocks.
        EXPECT_EQ(0, container.blockCount() > 1 ? emptyBlocks(container) : 0);
        // Integer division: 19 entries allow three blocks, 9 or fewer allow two.
        EXPECT_LE(container.blockCount(), remaining / 10 + 2);
    }
    EXPECT_EQ(1, container.blockCount()) << "the last block stays for the next item";
    EXPECT_EQ(0, container.entryCount());
    EXPECT_EQ(1, tree.remove(itemOf(boxes, 0))) << "removed already";
}

TEST_F(OctreeBuildTest, ItemMapIsAUniqueTableOfItemAndContainer)
{
    SceneOptions options;
    options.count = 300;
    const std::vector<Box> boxes = randomScene(11, options);
    {
        CRyOctreeStatic tree(owner.get());
        // The constructor alone makes the table and its index, before any item is inserted.
        ASSERT_EQ(1u, store->tables.size());
        ASSERT_EQ(1u, store->indexes.size());
        EXPECT_EQ((std::vector<int>{ 2048, 2048 }), store->tables[0].descriptor);
        EXPECT_EQ((std::vector<int>{ RY_COLUMN_POINTER, 0, RY_COLUMN_POINTER, 0, RY_COLUMN_END, 0 }), store->tables[0].columns);
        EXPECT_EQ((std::vector<int>{ 1, 1 }), store->indexes[0].descriptor);
        EXPECT_EQ((std::vector<int>{ 0, RY_KEY_LIST_END }), store->indexes[0].columns);
        const RyTableHandle table = store->tables[0].handle;

        insertAll(tree, boxes);
        // A snapshot; the later checks call rows again to see changes.
        std::map<RyOctreeItem, const void*> rows = store->rows(table);
        ASSERT_EQ(boxes.size(), rows.size());
        // Every row names the container that holds the item, deep or not.
        std::vector<std::pair<const CRyOctreeStaticNode*, int>> nodes = { { tree.root(), 0 } };
        std::size_t found = 0;
        int deepest = 0;
        while (!nodes.empty()) {
            const auto node = nodes.back();
            nodes.pop_back();
            deepest = std::max(deepest, node.second);
            const CRyOctreeStaticContainer::Block* head = node.first->container.head();
            const CRyOctreeStaticContainer::Block* block = head;
            // Turns the ring into a list that ends in null, which also covers a container without
            // blocks.
            while (block != nullptr) {
                for (int i = 0; i < block->count; ++i) {
                    // Looking up an item without a row yields a null pointer, which fails the
                    // comparison. With found equal to the number of boxes, this shows that every
                    // entry has a row and none is held twice.
                    EXPECT_EQ(&node.first->container, rows[block->entries[i].item]);
                    ++found;
                }
                block = block->next == head ? nullptr : block->next;
            }
            for (const CRyOctreeStaticNode* child : node.first->children) {
                if (child != nullptr) {
                    nodes.push_back({ child, node.second + 1 });
                }
            }
        }
        EXPECT_EQ(boxes.size(), found);
        // The root has depth 0, so 2 means at least one grandchild.
        EXPECT_GE(deepest, 2) << "the scene should reach below the root's children";

        // A second box for an item is refused and changes nothing.
        EXPECT_EQ(1, tree.insert(boxes[5].minimum, boxes[5].maximum, itemOf(boxes, 5)));
        // A different box under a known item: the refusal goes by the item, not by its
        // coordinates.
        EXPECT_EQ(1, tree.insert(boxes[7].minimum, boxes[7].maximum, itemOf(boxes, 5)));
        EXPECT_EQ(boxes.size(), walk(tree, boxes, {}).size());
        EXPECT_EQ(boxes.size(), store->rows(table).size());

        EXPECT_EQ(0, tree.remove(itemOf(boxes, 5)));
        EXPECT_EQ(1, tree.remove(itemOf(boxes, 5)));
        EXPECT_EQ(1, tree.remove(12345)) << "never inserted";
        EXPECT_EQ(0u, store->rows(table).count(itemOf(boxes, 5)));
        EXPECT_EQ(boxes.size() - 1, store->rows(table).size());
    }
    // Destroying the tree has to give back the table and index as well as its memory.
    EXPECT_TRUE(store->liveTables.empty());
    EXPECT_TRUE(store->liveIndexes.empty());
    EXPECT_EQ(0u, host.liveBlockCount()) << host.leakReport();
}

// Each refusal must leave the tree as it was: size finite, no row added, and an ordinary box still
// accepted. The finite but refused box from -1e308 to 1e308 has an extent of 2e308, beyond the
// largest double of about 1.8e308.
TEST_F(OctreeBuildTest, RefusesBoxesOutsideTheDoubleRange)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Box refused[] = {
        { { nan, 0, 0 }, { 1, 1, 1 } },
        { { 0, 0, 0 }, { 1, inf, 1 } },
        { { 0, 0, -inf }, { 1, 1, 1 } },
        // Finite, but the root cube for them would not be.
        { { -1e308, 0, 0 }, { 1e308, 1, 1 } },
        { { 1.7e308, 0, 0 }, { 1.75e308, 1, 1 } },
    };
    const double unitMinimum[3] = { 0, 0, 0 };
    const double unitMaximum[3] = { 1, 1, 1 };
    for (const bool withRoot : { false, true }) {
        CRyOctreeStatic tree(owner.get());
        if (withRoot) {
            ASSERT_EQ(0, tree.insert(unitMinimum, unitMaximum, 1));
        }
        for (std::size_t i = 0; i < sizeof(refused) / sizeof(refused[0]); ++i) {
            // Its own extent is only 5e306, so a first root around it stays finite. Grown from the
            // unit root, the edge reaches about 1.12e308 after 1023 doublings, still short of
            // 1.75e308, and one more overflows.
            if (!withRoot && i == 4) {
                continue; // a root of its own fits it
            }
            // A separate item for each case, so that a refusal cannot come from an item already in
            // the map.
            EXPECT_EQ(1, tree.insert(refused[i].minimum, refused[i].maximum, 50 + static_cast<int>(i))) << i;
            EXPECT_TRUE(std::isfinite(tree.size()));
        }
        // The store keeps an entry for each tree's table, so the last one belongs to the current
        // tree.
        EXPECT_EQ(withRoot ? 1u : 0u, store->rows(store->tables.back().handle).size());
        // The tree still takes ordinary boxes.
        EXPECT_EQ(0, tree.insert(unitMinimum, unitMaximum, 2));
    }
    EXPECT_EQ(0u, host.liveBlockCount()) << host.leakReport();
}
