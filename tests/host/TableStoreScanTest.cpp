#include "TableStoreFixture.h"

#include <climits>
#include <string>
#include <vector>

namespace {

using qvethost::kStoreDuplicateKey;
using qvethost::kStoreNoCurrentRow;
using qvethost::kStoreUnknownHandle;

class FullScanTest : public ItemTableTest {
protected:
    void SetUp() override
    {
        ItemTableTest::SetUp();
        // Odd ids land in group 1 and even ids in group 0, so the groups alternate along the scan
        // with four rows each.
        for (int id = 1; id <= 8; ++id)
            insert(id % 2, id);
    }

    void removeById(std::int32_t id)
    {
        // The lookup goes by id alone, so group 0 in this key also matches rows of group 1.
        Item key = makeItem(0, id);
        // A failed ASSERT leaves just this helper, not the test that called it; the streamed id
        // tells which removal went wrong.
        ASSERT_EQ(store->remove(idIndex, &key), 0) << id;
    }
};

TEST_F(FullScanTest, VisitsEveryRowOnceInInsertionOrder)
{
    EXPECT_EQ(scanAll(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    RyTableHandle cursor = store->openCursor(table, "t.cpp", 1);
    drain(cursor);
    Item item;
    // The end has to be stable: asking again after it must neither start over nor answer an error.
    EXPECT_EQ(store->next(cursor, &item), RY_CURSOR_END);
    store->closeCursor(cursor);
}

TEST_F(FullScanTest, AnEmptyTableEndsAtOnce)
{
    RyTableHandle empty = store->createTable(kTableDescriptor, kItemColumns, "t.cpp", 1);
    RyTableHandle cursor = store->openCursor(empty, "t.cpp", 2);
    Item item;
    EXPECT_EQ(store->next(cursor, &item), RY_CURSOR_END);
    // Reaching the end does not make a row current, so there is nothing to remove here.
    EXPECT_EQ(store->removeCurrent(cursor), kStoreNoCurrentRow);
    store->closeCursor(cursor);
}

TEST_F(FullScanTest, RemoveCurrentGoesOnWithTheNextRow)
{
    RyTableHandle cursor = store->openCursor(table, "t.cpp", 1);
    Item item;
    std::vector<std::int32_t> seen;
    while (store->next(cursor, &item) == RY_CURSOR_ROW) {
        seen.push_back(item.id);
        ASSERT_EQ(store->removeCurrent(cursor), 0);
        // After its row is removed the cursor stands between rows. If it slid on to the next one
        // instead, this second call would remove row 2 right after row 1, and seen would lack 2.
        EXPECT_EQ(store->removeCurrent(cursor), kStoreNoCurrentRow);
        EXPECT_EQ(store->updateCurrent(cursor, &item), kStoreNoCurrentRow);
    }
    store->closeCursor(cursor);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(rows(), 0u);
}

TEST_F(FullScanTest, RemoveCurrentBeforeTheFirstRowIsRefused)
{
    RyTableHandle cursor = store->openCursor(table, "t.cpp", 1);
    EXPECT_EQ(store->removeCurrent(cursor), kStoreNoCurrentRow);
    // The count shows that the refused call did not take the first row anyway.
    EXPECT_EQ(rows(), 8u);
    store->closeCursor(cursor);
}

TEST_F(FullScanTest, RowsRemovedThroughAnIndexAheadAndBehindAreNeitherSkippedNorRevisited)
{
    RyTableHandle cursor = store->openCursor(table, "t.cpp", 1);
    Item item;
    std::vector<std::int32_t> seen;
    while (store->next(cursor, &item) == RY_CURSOR_ROW) {
        seen.push_back(item.id);
        // Row 1 has already been yielded, so its removal changes nothing in seen. Rows 4 and 5 are
        // still ahead and must not appear, which takes the scan from 3 straight to 6. Row 2 is
        // never removed, so the later scan finds 2, 6, 7 and 8.
        if (item.id == 3) {
            removeById(3);  // the current row, through an index
            removeById(1);  // behind
            removeById(5);  // ahead
            removeById(4);  // the very next one
        }
    }
    store->closeCursor(cursor);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2, 3, 6, 7, 8}));
    EXPECT_EQ(scanAll(), (std::vector<std::int32_t>{2, 6, 7, 8}));
}

TEST_F(FullScanTest, RemovingEveryRowOfAGroupMidScanEndsTheScanCleanly)
{
    // The clean-up pattern: scan all rows, deleting through the keyed index.
    RyTableHandle cursor = store->openCursor(table, "t.cpp", 1);
    Item item;
    std::vector<std::int32_t> seen;
    while (store->next(cursor, &item) == RY_CURSOR_ROW) {
        seen.push_back(item.id);
        // Row 1 belongs to group 1, so the first pass removes 1, 3, 5 and 7. The scan goes on with
        // row 2 of group 0, whose pass removes 2, 4, 6 and 8, and then it ends: two rows seen,
        // none left.
        Item group = makeItem(item.group, 0);
        // Each call removes one row of the group; the loop stops at the non-zero answer given once
        // the group is empty.
        while (store->remove(groupIndex, &group) == 0) {
        }
    }
    store->closeCursor(cursor);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(rows(), 0u);
}

TEST_F(FullScanTest, RowsRemovedThroughAnotherCursorAreSkipped)
{
    RyTableHandle outer = store->openCursor(table, "t.cpp", 1);
    RyTableHandle inner = store->openCursor(table, "t.cpp", 2);
    Item item;
    ASSERT_EQ(store->next(outer, &item), RY_CURSOR_ROW);
    EXPECT_EQ(item.id, 1);
    // The inner cursor removes rows 1 to 4, including the outer's current one.
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(store->next(inner, &item), RY_CURSOR_ROW);
        ASSERT_EQ(store->removeCurrent(inner), 0);
    }
    // The outer cursor's current row 1 was removed by the inner one, so the outer has no current
    // row although it never removed anything itself.
    EXPECT_EQ(store->removeCurrent(outer), kStoreNoCurrentRow);
    EXPECT_EQ(drain(outer), (std::vector<std::int32_t>{5, 6, 7, 8}));
    // Both cursors resume at 5, the outer by passing over 2 to 4, the inner from behind the
    // removed row 4. Draining the outer one first must not move the inner one.
    EXPECT_EQ(drain(inner), (std::vector<std::int32_t>{5, 6, 7, 8}));
    store->closeCursor(outer);
    store->closeCursor(inner);
}

TEST_F(FullScanTest, RowsInsertedDuringTheScanAreNotPartOfIt)
{
    RyTableHandle cursor = store->openCursor(table, "t.cpp", 1);
    Item item;
    std::vector<std::int32_t> seen;
    while (store->next(cursor, &item) == RY_CURSOR_ROW) {
        seen.push_back(item.id);
        // Re-inserting each row under a new id would never end otherwise.
        Item copy = item;
        // The offset gives ids 101 to 108, which the unique id index accepts; an unchanged copy
        // would be refused as a duplicate.
        copy.id += 100;
        ASSERT_EQ(store->insert(table, &copy), 0);
    }
    store->closeCursor(cursor);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Eight original rows plus one copy of each.
    EXPECT_EQ(rows(), 16u);
}

TEST_F(FullScanTest, UpdateCurrentOverwritesTheRowAtTheCursor)
{
    RyTableHandle cursor = store->openCursor(table, "t.cpp", 1);
    Item item;
    ASSERT_EQ(store->next(cursor, &item), RY_CURSOR_ROW);
    ASSERT_EQ(store->next(cursor, &item), RY_CURSOR_ROW);
    ASSERT_EQ(item.id, 2);
    // Both indexed columns change, group from 0 to 7 and id from 2 to 20, so each index has to
    // drop its old entry and gain a new one.
    Item changed = makeItem(7, 20, 4.5, "twenty");
    ASSERT_EQ(store->updateCurrent(cursor, &changed), 0);
    // Its key moved in every index.
    Item old = makeItem(0, 2);
    EXPECT_NE(store->find(idIndex, &old), 0);
    Item byId = makeItem(0, 20);
    ASSERT_EQ(store->find(idIndex, &byId), 0);
    EXPECT_STREQ(byId.name, "twenty");
    Item byGroup = makeItem(7, 0);
    ASSERT_EQ(store->find(groupIndex, &byGroup), 0);
    EXPECT_EQ(byGroup.id, 20);
    // A key another row holds is refused.
    Item clash = makeItem(7, 5);
    // Id 5 belongs to another row. The refusal must leave the cursor where it is, as the drain
    // that follows starts at row 3.
    EXPECT_EQ(store->updateCurrent(cursor, &clash), kStoreDuplicateKey);
    // The scan goes on from where it was.
    EXPECT_EQ(drain(cursor), (std::vector<std::int32_t>{3, 4, 5, 6, 7, 8}));
    store->closeCursor(cursor);
}

// Rows keyed by (group, id, weight) in a table with a composite index.
class RangeScanTest : public ItemTableTest {
protected:
    void SetUp() override
    {
        ItemTableTest::SetUp();
        const int byGroupId[] = {0, 1, RY_KEY_LIST_END};
        groupIdIndex = store->createIndex(table, kUnique, byGroupId, "t.cpp", 1);
        ASSERT_NE(groupIdIndex, 0);
        // Inserted out of order so that insertion order is not key order.
        const int rowsToInsert[][2] = {{2, 21}, {1, 12}, {3, 30}, {1, 10}, {2, 20}, {1, 11}, {2, 22}};
        for (const auto& row : rowsToInsert)
            insert(row[0], row[1]);
    }

    // Opens a new cursor per call, so a test can read the same range before and after a change.
    std::vector<std::int32_t> range(RyTableHandle index, const Item& low, const Item& high)
    {
        RyTableHandle cursor = store->openRangeCursor(index, &low, &high, "range.cpp", 1);
        // EXPECT is used because ASSERT needs a function that returns void. A range without rows
        // still has to give a valid cursor; 0 stands for a failed open.
        EXPECT_NE(cursor, 0);
        std::vector<std::int32_t> ids = drain(cursor);
        store->closeCursor(cursor);
        return ids;
    }

    RyTableHandle groupIdIndex = 0;
};

TEST_F(RangeScanTest, BoundsAreInclusiveAtBothEnds)
{
    struct Case {
        const char* name;
        Item low, high;
        std::vector<std::int32_t> expected;
    };
    // Bounds are whole records, but just the key columns of the index are compared. From (1, 13)
    // to (2, 20) nothing is left in group 1, whose last id is 12, and (2, 20) equals the high
    // bound, so the result is 20 alone. A low bound above the high one is an empty range, not an
    // error.
    const Case cases[] = {
        {"one group by key prefix", makeItem(1, INT_MIN), makeItem(1, INT_MAX), {10, 11, 12}},
        {"exact low and high rows", makeItem(1, 11), makeItem(2, 21), {11, 12, 20, 21}},
        {"between rows", makeItem(1, 13), makeItem(2, 20), {20}},
        {"a single key", makeItem(2, 22), makeItem(2, 22), {22}},
        {"everything", makeItem(INT_MIN, INT_MIN), makeItem(INT_MAX, INT_MAX), {10, 11, 12, 20, 21, 22, 30}},
        {"empty: no key between", makeItem(1, 13), makeItem(1, 19), {}},
        {"empty: low above high", makeItem(3, 0), makeItem(1, 0), {}},
        {"empty: beyond the last", makeItem(4, 0), makeItem(9, 0), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(range(groupIdIndex, c.low, c.high), c.expected);
    }
}

TEST_F(RangeScanTest, ANonUniqueIndexYieldsEqualKeysInInsertionOrder)
{
    // This index holds the group alone, so the ids in the bounds play no part. Group 1 was
    // inserted as 12, 10, 11 and group 2 as 21, 20, 22, and that order is kept within each group.
    EXPECT_EQ(range(groupIndex, makeItem(1, 0), makeItem(2, 0)), (std::vector<std::int32_t>{12, 10, 11, 21, 20, 22}));
}

TEST_F(RangeScanTest, ThreeColumnKeysOfMixedTypes)
{
    // (weight double, name text, owner pointer)
    const int columns[] = {RY_COLUMN_DOUBLE, 0, RY_COLUMN_TEXT, 8, RY_COLUMN_POINTER, 0, RY_COLUMN_INT32, 0,
                           RY_COLUMN_END, 0};
#pragma pack(push, 1)
    struct Row {
        double weight;
        char name[8];
        void* owner;
        std::int32_t tag;
    };
#pragma pack(pop)
    const int keys[] = {0, 1, 2, RY_KEY_LIST_END};
    RyTableHandle mixed = store->createTable(kTableDescriptor, columns, "t.cpp", 1);
    RyTableHandle index = store->createIndex(mixed, kUnique, keys, "t.cpp", 2);
    ASSERT_NE(index, 0);
    char owners[2];
    const Row rowsToInsert[] = {
        {1.5, "b", &owners[0], 1}, {1.5, "a", &owners[1], 2}, {1.5, "a", &owners[0], 3},
        {0.5, "z", &owners[1], 4}, {2.5, "a", &owners[0], 5}, {1.5, "b", &owners[1], 6},
    };
    for (const Row& row : rowsToInsert)
        ASSERT_EQ(store->insert(mixed, &row), 0);
    Row duplicate = {1.5, "a", &owners[1], 7};
    EXPECT_EQ(store->insert(mixed, &duplicate), kStoreDuplicateKey);

    Row low = {1.5, "a", &owners[1], 0};
    Row high = {1.5, "b", &owners[0], 0};
    RyTableHandle cursor = store->openRangeCursor(index, &low, &high, "t.cpp", 3);
    std::vector<std::int32_t> tags;
    Row row;
    while (store->next(cursor, &row) == RY_CURSOR_ROW)
        tags.push_back(row.tag);
    store->closeCursor(cursor);
    EXPECT_EQ(tags, (std::vector<std::int32_t>{2, 1}));
}

TEST_F(RangeScanTest, StaysSafeWhileRowsAreRemoved)
{
    Item low = makeItem(1, 0), high = makeItem(2, 99);
    RyTableHandle cursor = store->openRangeCursor(groupIdIndex, &low, &high, "t.cpp", 2);
    Item item;
    std::vector<std::int32_t> seen;
    while (store->next(cursor, &item) == RY_CURSOR_ROW) {
        seen.push_back(item.id);
        // At 11 the range still holds 12, 20, 21 and 22. Removing the current row, one ahead and
        // one behind must leave 12 as the next answer and drop 20 from the rest.
        if (item.id == 11) {
            ASSERT_EQ(store->removeCurrent(cursor), 0);
            Item ahead = makeItem(0, 20);
            ASSERT_EQ(store->remove(idIndex, &ahead), 0);  // the very next row
            Item behind = makeItem(0, 10);
            ASSERT_EQ(store->remove(idIndex, &behind), 0);
        }
    }
    store->closeCursor(cursor);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{10, 11, 12, 21, 22}));
    EXPECT_EQ(range(groupIdIndex, low, high), (std::vector<std::int32_t>{12, 21, 22}));
}

TEST_F(RangeScanTest, UpdateCurrentThroughARangeCursor)
{
    Item low = makeItem(2, 0), high = makeItem(2, 99);
    RyTableHandle cursor = store->openRangeCursor(groupIdIndex, &low, &high, "t.cpp", 1);
    Item item;
    ASSERT_EQ(store->next(cursor, &item), RY_CURSOR_ROW);
    ASSERT_EQ(item.id, 20);
    // Weight is no part of this index's key, so the row keeps its place and the scan continues
    // with 21.
    item.weight = 6.25;
    ASSERT_EQ(store->updateCurrent(cursor, &item), 0);
    EXPECT_EQ(drain(cursor), (std::vector<std::int32_t>{21, 22}));
    store->closeCursor(cursor);
    Item twenty = makeItem(0, 20);
    // Reading the row through the id index shows that the cursor changed the shared row, not a
    // copy belonging to the range index.
    ASSERT_EQ(store->find(idIndex, &twenty), 0);
    EXPECT_EQ(twenty.weight, 6.25);
}

TEST_F(RangeScanTest, ACursorOnADestroyedIndexAnswersErrors)
{
    Item low = makeItem(1, 0), high = makeItem(3, 99);
    RyTableHandle cursor = store->openRangeCursor(groupIdIndex, &low, &high, "t.cpp", 1);
    Item item;
    ASSERT_EQ(store->next(cursor, &item), RY_CURSOR_ROW);
    ASSERT_EQ(store->destroyIndex(groupIdIndex), 0);
    EXPECT_EQ(store->next(cursor, &item), kStoreUnknownHandle);
    // The cursor's handle outlives its index: next answers errors, but the cursor can still be
    // closed.
    EXPECT_EQ(store->closeCursor(cursor), 0);
    // The table and its other indexes carry on.
    EXPECT_EQ(rows(), 7u);
    EXPECT_EQ(range(idIndex, makeItem(0, 20), makeItem(0, 22)), (std::vector<std::int32_t>{20, 21, 22}));
}

TEST_F(RangeScanTest, TheBoundsAreCopiedWhenTheCursorOpens)
{
    Item low = makeItem(1, 0), high = makeItem(1, 99);
    RyTableHandle cursor = store->openRangeCursor(groupIdIndex, &low, &high, "t.cpp", 1);
    // If the store kept a pointer to the caller's record, this wider bound would let rows 20, 21,
    // 22 and 30 into the scan.
    high = makeItem(3, 99);
    EXPECT_EQ(drain(cursor), (std::vector<std::int32_t>{10, 11, 12}));
    store->closeCursor(cursor);
}

}  // namespace
