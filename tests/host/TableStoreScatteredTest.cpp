/*
 * Runs the item table against a store built with StoreOrder::kScattered. Since the row order
 * cannot be written down in advance, the tests take one full scan as the reference, compare other
 * scans with it, and sort the ids where just the set of rows matters. Another test collects
 * handles over many create and destroy rounds and checks how their values are spread.
 */
#include "TableStoreFixture.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

// The scattered store: what a host written elsewhere may do where the
// interface leaves scan order and handle values open. It must stay a correct
// store: every row once per scan, the same order for every scan of a table,
// cursors that survive removals, unique handles that are never 0.
namespace {

using qvethost::StoreOrder;

class ScatteredStoreTest : public ItemTableTest {
protected:
    ScatteredStoreTest() : ItemTableTest(StoreOrder::kScattered) {}

    void SetUp() override
    {
        ItemTableTest::SetUp();
        // Ids 1 to 64 spread over three groups: 22 rows in group 1 and 21 each in groups 0 and 2.
        for (int id = 1; id <= kRows; ++id)
            insert(id % 3, id);
    }

    // Serves both as the insertion order a scan must differ from and as the sorted list its ids
    // must add up to.
    std::vector<std::int32_t> inserted() const
    {
        std::vector<std::int32_t> ids(kRows);
        std::iota(ids.begin(), ids.end(), 1);
        return ids;
    }

    std::vector<std::int32_t> groupScan(std::int32_t group)
    {
        // Equal bounds select a single group, because the index is keyed by group alone.
        Item low = makeItem(group, 0), high = makeItem(group, 0);
        RyTableHandle cursor = store->openRangeCursor(groupIndex, &low, &high, "t.cpp", 1);
        EXPECT_NE(cursor, 0);
        std::vector<std::int32_t> ids = drain(cursor);
        store->closeCursor(cursor);
        return ids;
    }

    static constexpr int kRows = 64;
};

TEST_F(ScatteredStoreTest, FullScansVisitEveryRowOnceInOneOrderThatIsNotInsertionOrder)
{
    const std::vector<std::int32_t> first = scanAll();
    EXPECT_NE(first, inserted());
    // Sorting a copy keeps the scan's own order for the repeat check; the sorted copy would reveal
    // a skipped or repeated row.
    std::vector<std::int32_t> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, inserted());
    EXPECT_EQ(scanAll(), first);
}

TEST_F(ScatteredStoreTest, EqualKeysComeInTheirScanOrderAndFindAnswersTheFirstOfThem)
{
    const std::vector<std::int32_t> all = scanAll();
    for (std::int32_t group = 0; group < 3; ++group) {
        SCOPED_TRACE(group);
        std::vector<std::int32_t> expected;
        // Rows with equal keys must follow the full scan's order, so filtering that scan by group
        // gives the expected list.
        std::copy_if(all.begin(), all.end(), std::back_inserter(expected),
                     [group](std::int32_t id) { return id % 3 == group; });
        const std::vector<std::int32_t> ids = groupScan(group);
        EXPECT_EQ(ids, expected);
        EXPECT_FALSE(std::is_sorted(ids.begin(), ids.end()));
        Item key = makeItem(group, 0);
        ASSERT_EQ(store->find(groupIndex, &key), 0);
        EXPECT_EQ(key.id, ids.front());
    }
}

TEST_F(ScatteredStoreTest, AScanThatRemovesAndInsertsYieldsEachRowPresentAtTheStartOnce)
{
    RyTableHandle cursor = store->openCursor(table, "t.cpp", 1);
    Item item;
    std::vector<std::int32_t> seen;
    while (store->next(cursor, &item) == RY_CURSOR_ROW) {
        seen.push_back(item.id);
        ASSERT_EQ(store->removeCurrent(cursor), 0);
        // New ids run from 1001 to 1064, apart from the original 1 to 64, so a new row that
        // slipped into the scan would show up in seen.
        Item added = makeItem(7, 1000 + item.id);
        ASSERT_EQ(store->insert(table, &added), 0);
    }
    store->closeCursor(cursor);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, inserted());
    // Each step removes one row and adds one, which keeps the total at 64.
    EXPECT_EQ(scanAll().size(), static_cast<std::size_t>(kRows));
}

TEST_F(ScatteredStoreTest, HandlesAreLargeUniqueAndNotSequential)
{
    std::vector<RyTableHandle> handles{table, idIndex, groupIndex};
    // Each round releases its table and cursor before the next begins, so a store that reused
    // freed values would repeat one among the 403 collected.
    for (int i = 0; i < 200; ++i) {
        RyTableHandle made = store->createTable(kTableDescriptor, kItemColumns, "t.cpp", 1);
        ASSERT_NE(made, 0);
        handles.push_back(made);
        RyTableHandle cursor = store->openCursor(made, "t.cpp", 2);
        ASSERT_NE(cursor, 0);
        handles.push_back(cursor);
        store->closeCursor(cursor);
        store->destroyTable(made);
    }
    EXPECT_EQ(std::set<RyTableHandle>(handles.begin(), handles.end()).size(), handles.size());
    int sequential = 0, small = 0, negative = 0;
    for (std::size_t i = 0; i < handles.size(); ++i) {
        // Each comparison adds 0 or 1, so these sums count the matching handles.
        sequential += i > 0 && handles[i] == handles[i - 1] + 1;
        small += handles[i] > -65536 && handles[i] < 65536;
        negative += handles[i] < 0;
    }
    EXPECT_EQ(sequential, 0);
    EXPECT_LT(small, 3);
    // Negative handles are valid, so a caller may take just 0 as a failed open or create.
    EXPECT_GT(negative, 0);
}

} // namespace
