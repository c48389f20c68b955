// The flat table the store finds its cursors in: growth, removal that shifts
// runs back, and handles that were never put in or were taken out, with the
// handles of both store orders (sequential, and scattered over the whole
// 32-bit range).
#include "host/HandleTable.h"
#include "host/StoreOrder.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {

using qvethost::HandleTable;
using qvethost::StoreOrder;

TEST(HandleTableTest, AgreesWithAMapThroughGrowthAndRemovalInBothHandleOrders)
{
    for (StoreOrder::Mode mode : {StoreOrder::kInsertion, StoreOrder::kScattered}) {
        SCOPED_TRACE(mode == StoreOrder::kInsertion ? "sequential handles" : "scattered handles");
        StoreOrder order(mode);
        HandleTable<int> table;
        std::map<RyTableHandle, int> model;
        std::mt19937 random(7);
        std::uint32_t issued = 0;
        std::vector<RyTableHandle> gone;
        // Bursts of inserts with removals in between, so that the table
        // grows several times while runs are shifted back.
        for (int step = 0; step < 6000; ++step) {
            if (model.empty() || random() % 3 != 0) {
                RyTableHandle handle = order.handle(++issued);
                table.insert(handle, static_cast<int>(issued));
                model[handle] = static_cast<int>(issued);
            } else {
                auto victim = model.begin();
                std::advance(victim, static_cast<long>(random() % model.size()));
                int taken = 0;
                ASSERT_TRUE(table.erase(victim->first, taken));
                EXPECT_EQ(taken, victim->second);
                gone.push_back(victim->first);
                model.erase(victim);
            }
        }
        ASSERT_EQ(table.size(), model.size());
        for (const auto& [handle, value] : model) {
            const int* found = table.find(handle);
            ASSERT_NE(found, nullptr) << "handle " << handle;
            EXPECT_EQ(*found, value);
        }
        int dummy = 0;
        for (RyTableHandle handle : gone) {
            EXPECT_EQ(table.find(handle), nullptr) << "removed handle " << handle;
            EXPECT_FALSE(table.erase(handle, dummy));
        }
        // Never issued: 0, the next handles, and values far from any.
        for (RyTableHandle wild : {0, order.handle(issued + 1), order.handle(issued + 2), -5, 123456789}) {
            if (model.count(wild) == 0) {
                EXPECT_EQ(table.find(wild), nullptr) << wild;
                EXPECT_FALSE(table.erase(wild, dummy)) << wild;
            }
        }
        std::size_t visited = 0;
        table.forEach([&](RyTableHandle handle, int value) {
            ++visited;
            EXPECT_EQ(model.at(handle), value);
        });
        EXPECT_EQ(visited, model.size());
    }
}

TEST(HandleTableTest, AnEmptyTableFindsNothing)
{
    HandleTable<int> table;
    int dummy = 0;
    EXPECT_EQ(table.find(1), nullptr);
    EXPECT_EQ(table.find(0), nullptr);
    EXPECT_FALSE(table.erase(1, dummy));
    table.insert(3, 30);
    EXPECT_TRUE(table.erase(3, dummy));
    EXPECT_EQ(dummy, 30);
    EXPECT_EQ(table.find(3), nullptr);
    EXPECT_EQ(table.size(), 0u);
}

}  // namespace
