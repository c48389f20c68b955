/*
 * Checks that CRyPointTree gives points closer than its weld distance one shared index and numbers
 * the others in the order they arrive. The tests also pin down which child a walk takes, how
 * storage grows in blocks of 256 items, and what happens when the host refuses memory. Trees get
 * their memory from a TestAllocatorCRT, whose log of allocations and frees is what the storage
 * tests compare against.
 */
#include "core/CRyPointTree.h"

#include "TestAllocatorCRT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

class CRyPointTreeTest : public ::testing::Test {
protected:
    int add(CRyPointTree& tree, float x, float y, float z)
    {
        const float p[3] = {x, y, z};
        return tree.add(p);
    }

    // Adds n points on a coarse grid, so none welds with another.
    void addDistinct(CRyPointTree& tree, int n, int firstIndex = 0)
    {
        // The index is written in base 17, one digit per coordinate: 300 becomes (11, 0, 1). The
        // expected result holds only if the tree already has exactly firstIndex points, none of
        // them on the grid positions added here.
        for (int i = 0; i < n; ++i) {
            const int index = firstIndex + i;
            ASSERT_EQ(add(tree, float(index % 17), float(index / 17 % 17), float(index / 289)), index);
        }
    }

    // Outlives the trees built on it, which are locals of the test bodies and free their blocks
    // through it.
    TestAllocatorCRT crt;
};

} // namespace

TEST_F(CRyPointTreeTest, EqualPointsShareTheirFirstIndex)
{
    CRyPointTree tree(&crt, 3, 0.0001f);
    EXPECT_EQ(add(tree, 0, 0, 0), 0);
    EXPECT_EQ(add(tree, 0, 0, 0), 0);
    EXPECT_EQ(tree.count(), 1);

    // A difference of 0.000001 is within the weld distance of 0.00001, while the next two points,
    // 0.00002 and 0.00005 away from item 0, get indices of their own.
    EXPECT_EQ(add(tree, 0.000001f, 0, 0), 0);
    EXPECT_EQ(add(tree, 0.00002f, 0, 0), 1);
    EXPECT_EQ(add(tree, -0.00005f, 0, 0), 2);
    EXPECT_EQ(tree.count(), 3);

    // Which child each took shows in what the walk reaches: a point just
    // inside the weld distance of item 1 (item 2) only welds when the walk
    // goes the way item 1 (item 2) went, to the first (second) child.
    EXPECT_EQ(add(tree, 0.000015f, 0, 0), 1);
    EXPECT_EQ(add(tree, -0.000045f, 0, 0), 2);
    EXPECT_EQ(tree.count(), 3);

    // Welding keeps the coordinates of the first point: the later match at -0.000045 has not
    // replaced them.
    const float* second = tree.item(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second[0], -0.00005f);
    EXPECT_EQ(second[1], 0.0f);
    EXPECT_EQ(second[2], 0.0f);
}

TEST_F(CRyPointTreeTest, WeldDistanceIsTheSumOfTheCoordinateDifferences)
{
    struct Case {
        float step;
        int expected;
    };
    // 3 x 0.000004 = 0.000012 is beyond the weld distance of 0.00001 even
    // though every coordinate alone is well inside it.
    for (const Case& c : {Case{0.000004f, 1}, Case{0.000003f, 0}, Case{-0.000003f, 0}}) {
        CRyPointTree tree(&crt, 3, 0.0001f);
        ASSERT_EQ(add(tree, 1, 2, 3), 0);
        // The last case adds up to 0.000009 and welds, which shows that the differences are summed
        // without their sign.
        EXPECT_EQ(add(tree, 1 + c.step, 2 + c.step, 3 + c.step), c.expected) << c.step;
    }
}

TEST_F(CRyPointTreeTest, SplitsOnTheCoordinateOfEachDepth)
{
    CRyPointTree tree(&crt, 3, 0.0001f);
    ASSERT_EQ(add(tree, 0, 0, 0), 0);
    ASSERT_EQ(add(tree, 1, 1, 1), 1); // first child of the root (x)
    // Below item 1 the walk splits on y: both points take its first child,
    // although on x the first lies above and the second below the slack.
    ASSERT_EQ(add(tree, 1 - 0.000037f, 5, 0), 2);
    // The two points differ by 0.000006 on x alone, so they weld once the walk reaches item 2. A
    // second split on x would part them and give this one index 3.
    EXPECT_EQ(add(tree, 1 - 0.000043f, 5, 0), 2);
    EXPECT_EQ(tree.count(), 3);
}

TEST_F(CRyPointTreeTest, OneDimensionalTreeSplitsOnItsOnlyCoordinate)
{
    CRyPointTree tree(&crt, 1, 0.0001f);
    const float values[] = {0.0f, 1.0f, 2.0f, -1.0f, 0.5f, -2.0f, 1.5f, 3.0f};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(tree.add(&values[i]), i);
    }
    // Looks the values up from last to first, each 0.000004 off, which is inside the weld
    // distance. The stored value must stay the original one.
    for (int i = 7; i >= 0; --i) {
        const float jittered = values[i] + 0.000004f;
        EXPECT_EQ(tree.add(&jittered), i);
        EXPECT_EQ(*tree.item(i), values[i]);
    }
    EXPECT_EQ(tree.count(), 8);
}

TEST_F(CRyPointTreeTest, RandomPointsWeldWithTheirJitteredCopies)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f);
    // At most 0.000001 on each of two coordinates, so even after float rounding the sum stays well
    // below the weld distance of 0.00001.
    std::uniform_real_distribution<float> jitter(-0.000001f, 0.000001f);
    CRyPointTree tree(&crt, 3, 0.0001f);
    std::vector<std::vector<float>> points;
    for (int i = 0; i < 2000; ++i) {
        points.push_back({coordinate(random), coordinate(random), coordinate(random)});
        ASSERT_EQ(tree.add(points.back().data()), i);
    }
    std::vector<int> order(points.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int>(i);
    }
    // Shuffled so that a copy is looked up independently of the order in which the points went in.
    std::shuffle(order.begin(), order.end(), random);
    for (int i : order) {
        const float copy[3] = {points[i][0] + jitter(random), points[i][1] + jitter(random), points[i][2]};
        EXPECT_EQ(tree.add(copy), i);
        const float* stored = tree.item(i);
        ASSERT_NE(stored, nullptr);
        EXPECT_TRUE(std::equal(points[i].begin(), points[i].end(), stored)) << i;
    }
    EXPECT_EQ(tree.count(), 2000);
}

TEST_F(CRyPointTreeTest, GrowsByBlocksOf256WhoseItemsNeverMove)
{
    CRyPointTree tree(&crt, 3, 0.0001f);
    ASSERT_EQ(crt.allocations().size(), 2u); // the first block and its storage
    const std::size_t storageSize = crt.allocations()[1].size;
    // Each item needs at least two pointers, four more bytes and three floats, which is 32 bytes
    // with 8-byte pointers. Padding may add to that, so only the 4-byte case below is checked
    // exactly.
    EXPECT_GE(storageSize, (sizeof(void*) * 2 + 4 + 3 * sizeof(float)) * 256);
    if (sizeof(void*) == 4) {
        EXPECT_EQ(storageSize, (3u + 3u) * 4u * 256u);
    }

    addDistinct(tree, 256);
    const float* first = tree.item(0);
    EXPECT_EQ(crt.allocations().size(), 2u);
    // A full last block costs nothing while points only match.
    EXPECT_EQ(add(tree, 0, 0, 0), 0);
    // Item 255 is the grid point (0, 15, 0), the last one in the first block.
    EXPECT_EQ(add(tree, 255 % 17, 255 / 17 % 17, 0), 255);
    EXPECT_EQ(crt.allocations().size(), 2u);

    // The 257th distinct point opens the second block.
    EXPECT_EQ(add(tree, 100, 100, 100), 256);
    ASSERT_EQ(crt.allocations().size(), 4u);
    EXPECT_EQ(crt.allocations()[3].size, storageSize);
    const float* opened = tree.item(256);
    ASSERT_NE(opened, nullptr);
    // Item 256 must sit at the same offset in the second storage as item 0 does in the first, so
    // it is the first item of its block.
    EXPECT_EQ(opened, reinterpret_cast<const float*>(
                          static_cast<const unsigned char*>(crt.allocations()[3].block) +
                          (reinterpret_cast<const unsigned char*>(first) -
                           static_cast<const unsigned char*>(crt.allocations()[1].block))));
    EXPECT_EQ(opened[0], 100.0f);

    // Continues at 257 because index 256 went to (100, 100, 100); that index is also left out of
    // the grid checks below.
    addDistinct(tree, 1000, 257);
    EXPECT_EQ(tree.item(0), first);
    EXPECT_EQ(tree.item(256), opened);
    // 1257 points need 1512 / 256 = 5 blocks, rounded down, with two allocations each.
    EXPECT_EQ(crt.allocations().size(), 2u * ((1257 + 255) / 256));
    for (int i : {0, 255, 257, 511, 512, 1256}) {
        const float* p = tree.item(i);
        ASSERT_NE(p, nullptr) << i;
        EXPECT_EQ(p[0], float(i % 17)) << i;
        EXPECT_EQ(p[1], float(i / 17 % 17)) << i;
        EXPECT_EQ(p[2], float(i / 289)) << i;
    }
}

TEST_F(CRyPointTreeTest, AnswersNoItemForIndicesItNeverGave)
{
    CRyPointTree tree(&crt, 3, 0.0001f);
    EXPECT_EQ(tree.item(0), nullptr);
    addDistinct(tree, 300);
    // With 300 points, 300 and 511 fall in the unused part of the second block, and 512 is the
    // first index past it.
    for (int index : {-1, 300, 511, 512, 100000, -2147483647 - 1}) {
        EXPECT_EQ(tree.item(index), nullptr) << index;
    }
}

TEST_F(CRyPointTreeTest, EveryHostCallCarriesPoolZeroAndItsSourcePosition)
{
    {
        // The inner scope destroys the tree, so its frees are in the log before the checks. 600
        // points take three blocks, hence six calls each way.
        CRyPointTree tree(&crt, 3, 0.0001f);
        addDistinct(tree, 600);
    }
    ASSERT_EQ(crt.allocations().size(), 6u);
    ASSERT_EQ(crt.frees().size(), 6u);
    EXPECT_EQ(crt.liveBlocks(), 0u);
    EXPECT_EQ(crt.invalidFrees(), 0);
    std::vector<TestAllocatorCRT::Call> calls = crt.allocations();
    calls.insert(calls.end(), crt.frees().begin(), crt.frees().end());
    for (const TestAllocatorCRT::Call& call : calls) {
        EXPECT_EQ(call.pool, 0);
        EXPECT_NE(call.file.find("CRyPointTree.cpp"), std::string::npos) << call.file;
        EXPECT_GT(call.line, 0);
    }
}

TEST_F(CRyPointTreeTest, ReleaseFreesEveryBlockOnceAndLeavesAnEmptyTree)
{
    CRyPointTree tree(&crt, 3, 0.0001f);
    // One point more than two full blocks, so a third block holding a single item has to be freed
    // too.
    addDistinct(tree, 513);
    tree.release();
    EXPECT_EQ(crt.liveBlocks(), 0u);
    EXPECT_EQ(crt.frees().size(), 6u);
    EXPECT_EQ(tree.count(), 0);
    EXPECT_EQ(tree.item(0), nullptr);

    // Releasing an empty tree must not free anything a second time.
    tree.release();
    EXPECT_EQ(crt.frees().size(), 6u);

    // Filled again it starts over from index 0.
    EXPECT_EQ(add(tree, 5, 5, 5), 0);
    EXPECT_EQ(add(tree, 5, 5, 5), 0);
    EXPECT_EQ(add(tree, 6, 5, 5), 1);
    tree.release();
    EXPECT_EQ(crt.liveBlocks(), 0u);
    EXPECT_EQ(crt.invalidFrees(), 0);
}

TEST_F(CRyPointTreeTest, RefusedMemoryStoresNothingAndIsAskedForAgain)
{
    struct Case {
        const char* name;
        int granted; // allocations the host grants before refusing
    };
    for (const Case& c : {Case{"block refused", 0}, Case{"storage refused", 1}}) {
        TestAllocatorCRT host;
        // Set before the tree is built, since the constructor already asks for the first block.
        host.grantAllocations(c.granted);
        CRyPointTree tree(&host, 3, 0.0001f);
        const float p[3] = {1, 2, 3};
        EXPECT_EQ(tree.add(p), -1) << c.name;
        EXPECT_EQ(tree.count(), 0) << c.name;
        EXPECT_EQ(tree.item(0), nullptr) << c.name;
        // When only the storage is refused, the block granted before it must have been given back.
        EXPECT_EQ(host.liveBlocks(), 0u) << c.name;

        host.refuseAllocations(false);
        EXPECT_EQ(tree.add(p), 0) << c.name;
        EXPECT_EQ(tree.add(p), 0) << c.name;
        EXPECT_EQ(tree.item(0)[2], 3.0f) << c.name;
    }
}

TEST_F(CRyPointTreeTest, RefusedSecondBlockKeepsTheFirstIntact)
{
    CRyPointTree tree(&crt, 3, 0.0001f);
    addDistinct(tree, 256);
    crt.refuseAllocations(true);
    EXPECT_EQ(add(tree, 100, 100, 100), -1);
    EXPECT_EQ(add(tree, 101, 100, 100), -1);
    EXPECT_EQ(tree.count(), 256);
    EXPECT_EQ(tree.item(256), nullptr);
    // Matches need no memory.
    EXPECT_EQ(add(tree, 1, 0, 0), 1);

    crt.refuseAllocations(false);
    // The refused adds used up no index and left nothing behind, so the same point now takes 256.
    EXPECT_EQ(add(tree, 100, 100, 100), 256);
    EXPECT_EQ(tree.item(256)[0], 100.0f);
    EXPECT_EQ(add(tree, 101, 100, 100), 257);
    EXPECT_EQ(add(tree, 100, 100, 100), 256);
}

TEST_F(CRyPointTreeTest, TreeWithoutDimensionOrHostAcceptsNothing)
{
    const float p[3] = {0, 0, 0};
    for (int dimension : {0, -3}) {
        CRyPointTree tree(&crt, dimension, 0.0001f);
        EXPECT_EQ(tree.add(p), -1);
        EXPECT_EQ(tree.count(), 0);
    }
    // A dimension below 1 is turned down before the host is asked for memory.
    EXPECT_TRUE(crt.allocations().empty());

    CRyPointTree orphan(nullptr, 3, 0.0001f);
    EXPECT_EQ(orphan.add(p), -1);
}
