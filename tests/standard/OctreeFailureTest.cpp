#include "OctreeFixture.h"

#include <string>

namespace {

// A scene that makes the tree grow, split, fill blocks and merge them.
std::vector<Box> failureScene()
{
    SceneOptions options;
    options.count = 160;
    options.largestSize = 60.0;
    std::vector<Box> boxes = randomScene(81, options);
    // A first box far smaller than the scene, so that the root must grow.
    boxes[0] = { { 1, 1, 1 }, { 2, 2, 2 } };
    return boxes;
}

enum class Fault { Allocation, TableCall };

} // namespace

class OctreeFailureTest : public OctreeTest {
protected:
    // Builds a tree, walks it, removes and re-inserts items and queries it
    // while the host may refuse; stored tracks what the tree said it kept.
    void runScenario(CRyOctreeStatic& tree, std::set<std::size_t>& stored)
    {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (tree.insert(boxes[i].minimum, boxes[i].maximum, itemOf(boxes, i)) == 0) {
                stored.insert(i);
            }
        }
        const double eye[3] = { 0, 0, -200 };
        const std::vector<CRyVector4d> planes = frustumPlanes(eye, 0.3, 1.0, 400.0);
        walk(tree, boxes, planes);
        for (std::size_t i = 0; i < boxes.size(); i += 3) {
            if (tree.remove(itemOf(boxes, i)) == 0) {
                EXPECT_EQ(1u, stored.erase(i)) << "removed an item it never stored: " << i;
            }
        }
        for (std::size_t i = 0; i < boxes.size(); i += 6) {
            if (tree.insert(boxes[i].minimum, boxes[i].maximum, itemOf(boxes, i)) == 0) {
                EXPECT_TRUE(stored.insert(i).second) << "stored an item twice: " << i;
            }
        }
        const double direction[3] = { 0, 0, 1 };
        double depth = 0.0;
        double far = 0.0;
        EXPECT_EQ(0, tree.queryDepthRange(static_cast<int>(planes.size()), planes.data(), eye, direction, 1, &depth,
                                          &far, nullptr, nullptr));
        double minimum[3];
        double maximum[3];
        tree.getBounds(minimum, maximum);
    }

    // With the host serving again: the tree holds exactly what it said it
    // stored, once each, and its map agrees.
    void checkHolds(CRyOctreeStatic& tree, const std::set<std::size_t>& stored)
    {
        const std::multiset<std::size_t> held = walk(tree, boxes, {});
        EXPECT_EQ(std::multiset<std::size_t>(stored.begin(), stored.end()), held);
        if (!store->liveTables.empty()) {
            std::map<RyOctreeItem, const void*> rows = store->rows(*store->liveTables.begin());
            EXPECT_EQ(stored.size(), rows.size());
            for (std::size_t i : stored) {
                EXPECT_EQ(1u, rows.count(itemOf(boxes, i))) << i;
            }
        } else {
            EXPECT_TRUE(stored.empty()) << "items stored without an item map";
        }
    }

    // Fails the nth host call of the kind (and every later one when asked)
    // from the tree's construction on.
    void runWithFault(Fault fault, long nth, bool everyAfter)
    {
        store->tables.clear();
        store->indexes.clear();
        std::set<std::size_t> stored;
        {
            if (fault == Fault::Allocation) {
                host.failAllocation(nth, everyAfter);
            } else {
                host.failTableCall(nth, everyAfter);
            }
            CRyOctreeStatic tree(owner.get());
            runScenario(tree, stored);
            host.clearAllocationFailures();
            host.clearTableFailures();
            checkHolds(tree, stored);
        }
        EXPECT_EQ(0u, host.liveBlockCount()) << host.leakReport();
        EXPECT_TRUE(store->liveTables.empty());
        EXPECT_TRUE(store->liveIndexes.empty());
    }

    // How many host calls of the kind the scenario makes when all goes well.
    long cleanCalls(Fault fault)
    {
        const long before = fault == Fault::Allocation ? host.allocationCalls() : host.tableCalls();
        std::set<std::size_t> stored;
        {
            CRyOctreeStatic tree(owner.get());
            runScenario(tree, stored);
        }
        EXPECT_EQ(boxes.size() - (boxes.size() + 2) / 3 + (boxes.size() + 5) / 6, stored.size());
        return (fault == Fault::Allocation ? host.allocationCalls() : host.tableCalls()) - before;
    }

    const std::vector<Box> boxes = failureScene();
};

TEST_F(OctreeFailureTest, EveryRefusedAllocationLeavesASoundTreeAndNoLeak)
{
    const long calls = cleanCalls(Fault::Allocation);
    ASSERT_GT(calls, 40);
    for (long nth = 1; nth <= calls + 1 && !HasFailure(); ++nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth));
        runWithFault(Fault::Allocation, nth, false);
        runWithFault(Fault::Allocation, nth, true);
    }
}

TEST_F(OctreeFailureTest, EveryRefusedTableCallLeavesASoundTreeAndNoLeak)
{
    const long calls = cleanCalls(Fault::TableCall);
    ASSERT_GT(calls, 300);
    for (long nth = 1; nth <= calls + 1 && !HasFailure(); ++nth) {
        SCOPED_TRACE("table call " + std::to_string(nth));
        runWithFault(Fault::TableCall, nth, false);
        runWithFault(Fault::TableCall, nth, true);
    }
}

TEST_F(OctreeFailureTest, TreeWithoutItemMapReportsAndRefusesItems)
{
    for (long nth : { 1L, 2L }) {
        SCOPED_TRACE(nth == 1 ? "table refused" : "index refused");
        host.clearErrors();
        host.failTableCall(nth);
        {
            CRyOctreeStatic tree(owner.get());
            ASSERT_EQ(1u, host.errors().size());
            EXPECT_NE(std::string::npos, host.errors()[0].file.find("CRyOctreeStatic"));
            EXPECT_TRUE(store->liveTables.empty()) << "a table without its index is given back";
            const double minimum[3] = { 0, 0, 0 };
            const double maximum[3] = { 1, 1, 1 };
            EXPECT_EQ(1, tree.insert(minimum, maximum, 1));
            EXPECT_EQ(1, tree.remove(1));
            EXPECT_EQ(0, countWalk(tree));
        }
        EXPECT_EQ(0u, host.liveBlockCount()) << host.leakReport();
    }
}
