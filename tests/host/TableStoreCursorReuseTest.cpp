// The store keeps a few closed cursors to open again, finds cursors in a flat
// table, and checks an insert's keys in one look per index. These cases aim
// at what that can break: a stale handle reaching the cursor object that now
// serves another scan, state of the old scan leaking into the new one (its
// position, its bounds' size, whether its keys fit the prefix), more cursors
// open than are kept, and a refused insert on a table with many unique
// indexes leaving a trace in some of them.
#include "tests/host/TableStoreFixture.h"

#include <cstdio>
#include <string>

namespace {

using qvethost::kStoreAbsent;
using qvethost::kStoreDone;
using qvethost::kStoreDuplicateKey;
using qvethost::kStoreUnknownHandle;
using qvethost::StoreOrder;

class CursorReuseTest : public ItemTableTest, public ::testing::WithParamInterface<StoreOrder::Mode> {
protected:
    CursorReuseTest() : ItemTableTest(GetParam()) {}

    RyTableHandle openIds(std::int32_t low, std::int32_t high)
    {
        Item lowKey = makeItem(0, low);
        Item highKey = makeItem(0, high);
        return store->openRangeCursor(idIndex, &lowKey, &highKey, "reuse.cpp", 1);
    }

    static std::vector<std::int32_t> span(std::int32_t low, std::int32_t high)
    {
        std::vector<std::int32_t> ids;
        for (std::int32_t id = low; id <= high; ++id)
            ids.push_back(id);
        return ids;
    }
};

TEST_P(CursorReuseTest, AClosedCursorsHandleStaysDeadWhileItsObjectServesTheNextScan)
{
    for (std::int32_t id = 0; id < 20; ++id)
        insert(id % 3, id);
    RyTableHandle first = openIds(5, 15);
    ASSERT_NE(first, 0);
    Item item;
    ASSERT_EQ(store->next(first, &item), RY_CURSOR_ROW);
    ASSERT_EQ(store->next(first, &item), RY_CURSOR_ROW);
    ASSERT_EQ(store->closeCursor(first), kStoreDone);

    RyTableHandle second = openIds(10, 12);
    ASSERT_NE(second, 0);
    EXPECT_NE(second, first);
    Item untouched = makeItem(-1, -1);
    item = untouched;
    EXPECT_EQ(store->next(first, &item), kStoreUnknownHandle);
    EXPECT_EQ(std::memcmp(&item, &untouched, sizeof item), 0);
    EXPECT_EQ(store->updateCurrent(first, &untouched), kStoreUnknownHandle);
    EXPECT_EQ(store->removeCurrent(first), kStoreUnknownHandle);
    EXPECT_EQ(store->closeCursor(first), kStoreUnknownHandle);
    // The new scan starts at its own low bound, not where the old one stood.
    EXPECT_EQ(drain(second), span(10, 12));
    EXPECT_EQ(store->closeCursor(second), kStoreDone);

    // A full scan reopened after range cursors were kept still sees every
    // row; the range cursor kept meanwhile is not taken for it.
    RyTableHandle full = store->openCursor(table, "reuse.cpp", 2);
    RyTableHandle range = openIds(0, 3);
    EXPECT_EQ(drain(full).size(), 20u);
    EXPECT_EQ(drain(range), span(0, 3));
    EXPECT_EQ(store->closeCursor(full), kStoreDone);
    EXPECT_EQ(store->closeCursor(range), kStoreDone);
    EXPECT_EQ(store->next(full, &item), kStoreUnknownHandle);
    EXPECT_EQ(host.openCursors(), 0u);
}

TEST_P(CursorReuseTest, MoreCursorsOpenAtOnceThanAreKeptEachScanTheirOwnRange)
{
    for (std::int32_t id = 0; id < 100; ++id)
        insert(id % 3, id);
    const std::int32_t kOpen = 40;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::vector<RyTableHandle> cursors;
        for (std::int32_t c = 0; c < kOpen; ++c) {
            cursors.push_back(openIds(c, c + 2 + round));
            ASSERT_NE(cursors.back(), 0);
        }
        EXPECT_EQ(host.openCursors(), static_cast<std::size_t>(kOpen));
        // Interleaved steps: each cursor keeps its own position.
        Item item;
        for (std::int32_t c = 0; c < kOpen; ++c) {
            ASSERT_EQ(store->next(cursors[static_cast<std::size_t>(c)], &item), RY_CURSOR_ROW);
            EXPECT_EQ(item.id, c);
        }
        for (std::int32_t c = kOpen - 1; c >= 0; --c) {
            std::vector<std::int32_t> rest = drain(cursors[static_cast<std::size_t>(c)]);
            EXPECT_EQ(rest, span(c + 1, c + 2 + round)) << "cursor " << c;
        }
        for (RyTableHandle cursor : cursors)
            EXPECT_EQ(store->closeCursor(cursor), kStoreDone);
        EXPECT_EQ(host.openCursors(), 0u);
    }
}

// Texts that share their first eight bytes: the key prefix cannot order
// them, so a scan has to keep the whole key of where it stands.
#pragma pack(push, 1)
struct Named {
    std::int32_t id;
    char name[40];
};
#pragma pack(pop)

TEST_P(CursorReuseTest, AReusedCursorOnLongerKeysKeepsItsPositionByTheWholeKey)
{
    // First a cursor over the int keys, whose prefix decides the order.
    for (std::int32_t id = 0; id < 10; ++id)
        insert(id % 3, id);
    RyTableHandle ints = openIds(0, 9);
    EXPECT_EQ(drain(ints), span(0, 9));
    ASSERT_EQ(store->closeCursor(ints), kStoreDone);

    const int columns[] = {RY_COLUMN_INT32, 0, RY_COLUMN_TEXT, 40, RY_COLUMN_END, 0};
    RyTableHandle names = store->createTable(kTableDescriptor, columns, "reuse.cpp", 3);
    const int byName[] = {1, RY_KEY_LIST_END};
    const int byId[] = {0, RY_KEY_LIST_END};
    RyTableHandle nameIndex = store->createIndex(names, kUnique, byName, "reuse.cpp", 4);
    RyTableHandle idOfName = store->createIndex(names, kUnique, byId, "reuse.cpp", 5);
    ASSERT_NE(nameIndex, 0);
    ASSERT_NE(idOfName, 0);
    auto named = [](std::int32_t id) {
        Named row;
        std::memset(&row, 0, sizeof row);
        row.id = id;
        std::snprintf(row.name, sizeof row.name, "a shared beginning %02d", id);
        return row;
    };
    for (std::int32_t id = 0; id < 30; ++id) {
        Named row = named(id);
        ASSERT_EQ(store->insert(names, &row), kStoreDone);
    }
    // Each row is removed under the cursor, and every third one the row
    // after it too, so that every step has to find its place again.
    Named low = named(3);
    Named high = named(25);
    RyTableHandle cursor = store->openRangeCursor(nameIndex, &low, &high, "reuse.cpp", 6);
    ASSERT_NE(cursor, 0);
    std::vector<std::int32_t> seen;
    std::vector<std::int32_t> expected;
    Named row;
    while (store->next(cursor, &row) == RY_CURSOR_ROW) {
        seen.push_back(row.id);
        EXPECT_EQ(store->removeCurrent(cursor), kStoreDone);
        if (row.id % 3 == 0) {
            Named after = named(row.id + 1);
            EXPECT_EQ(store->remove(idOfName, &after), kStoreDone);
        }
    }
    for (std::int32_t id = 3; id <= 25; ++id)
        if (!(id % 3 == 1 && id > 3))
            expected.push_back(id);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(store->closeCursor(cursor), kStoreDone);
    EXPECT_EQ(store->destroyTable(names), kStoreDone);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, CursorReuseTest,
                         ::testing::Values(StoreOrder::kInsertion, StoreOrder::kScattered));

// A table with more unique indexes than an insert plans ahead for.
class ManyUniqueIndexesTest : public HostTest {};

TEST_F(ManyUniqueIndexesTest, ADuplicateInAnyIndexRefusesTheRowAndLeavesNoTraceInTheOthers)
{
    const int kColumns = 12;
    std::vector<int> columns;
    for (int c = 0; c < kColumns; ++c) {
        columns.push_back(RY_COLUMN_INT32);
        columns.push_back(0);
    }
    columns.push_back(RY_COLUMN_END);
    columns.push_back(0);
    IRyTableStore* store = host.tables();
    RyTableHandle table = store->createTable(kTableDescriptor, columns.data(), "many.cpp", 1);
    ASSERT_NE(table, 0);
    std::vector<RyTableHandle> indexes;
    for (int c = 0; c < kColumns; ++c) {
        const int keys[] = {c, RY_KEY_LIST_END};
        indexes.push_back(store->createIndex(table, kUnique, keys, "many.cpp", 2));
        ASSERT_NE(indexes.back(), 0);
    }
    // Row r holds r * 100 + c in column c.
    auto rowOf = [&](std::int32_t r) {
        std::vector<std::int32_t> row;
        for (int c = 0; c < kColumns; ++c)
            row.push_back(r * 100 + c);
        return row;
    };
    for (std::int32_t r = 0; r < 50; ++r)
        ASSERT_EQ(store->insert(table, rowOf(r).data()), kStoreDone);

    for (int clash = 0; clash < kColumns; ++clash) {
        SCOPED_TRACE("duplicate in column " + std::to_string(clash));
        std::vector<std::int32_t> fresh = rowOf(1000 + clash);
        fresh[static_cast<std::size_t>(clash)] = 7 * 100 + clash;
        EXPECT_EQ(store->insert(table, fresh.data()), kStoreDuplicateKey);
        EXPECT_EQ(host.tableStore().rowCount(table), 50u);
        for (int c = 0; c < kColumns; ++c) {
            std::vector<std::int32_t> probe = fresh;
            int answer = store->find(indexes[static_cast<std::size_t>(c)], probe.data());
            if (c == clash) {
                EXPECT_EQ(answer, kStoreDone);
                EXPECT_EQ(probe, rowOf(7));
            } else {
                EXPECT_EQ(answer, kStoreAbsent) << "column " << c;
            }
        }
    }
    // The same rows without the clash go in and are found through every index.
    for (int clash = 0; clash < kColumns; ++clash) {
        std::vector<std::int32_t> fresh = rowOf(1000 + clash);
        ASSERT_EQ(store->insert(table, fresh.data()), kStoreDone);
        for (int c = 0; c < kColumns; ++c) {
            std::vector<std::int32_t> probe = rowOf(0);
            probe[static_cast<std::size_t>(c)] = fresh[static_cast<std::size_t>(c)];
            ASSERT_EQ(store->find(indexes[static_cast<std::size_t>(c)], probe.data()), kStoreDone);
            EXPECT_EQ(probe, fresh);
        }
    }
    EXPECT_EQ(store->destroyTable(table), kStoreDone);
}

}  // namespace
