#include "TableStoreFixture.h"

#include <climits>
#include <functional>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using qvethost::kStoreDuplicateKey;
using qvethost::kStoreInjectedFailure;
using qvethost::kStoreUnknownHandle;

// Adds no rows of its own, so the row counts in these tests cover just what each test inserted.
class TableStoreTest : public ItemTableTest {};

TEST_F(TableStoreTest, FindCopiesTheWholeRowOut)
{
    int owner = 0;
    Item stored = makeItem(3, 17, 2.75, "seventeen", &owner);
    ASSERT_EQ(store->insert(table, &stored), 0);

    Item found = makeItem(0, 17);
    // Filling the name with x makes any byte that find leaves unwritten visible, the terminator
    // included.
    std::memset(found.name, 'x', sizeof found.name);
    ASSERT_EQ(store->find(idIndex, &found), 0);
    EXPECT_EQ(found.group, 3);
    EXPECT_EQ(found.id, 17);
    EXPECT_EQ(found.weight, 2.75);
    EXPECT_STREQ(found.name, "seventeen");
    const void* foundOwner = found.owner;  // packed: copied out before comparing
    EXPECT_EQ(foundOwner, &owner);
    // The caller's record was copied in, not kept: changing it changes nothing.
    stored.weight = 9.0;
    Item again = makeItem(0, 17);
    // A second lookup reads the stored row again; 2.75 rather than 9.0 shows that the store does
    // not refer to the caller's record.
    ASSERT_EQ(store->find(idIndex, &again), 0);
    EXPECT_EQ(again.weight, 2.75);
}

TEST_F(TableStoreTest, FindOfAnAbsentKeyAnswersNonZeroAndLeavesTheRecord)
{
    insert(1, 1);
    // The probe carries a group and a name that no stored row has, so a write into the record
    // would be noticed even though the call fails.
    Item probe = makeItem(77, 2, 1.5, "probe");
    EXPECT_NE(store->find(idIndex, &probe), 0);
    EXPECT_EQ(probe.group, 77);
    EXPECT_STREQ(probe.name, "probe");
}

TEST_F(TableStoreTest, ADuplicateUniqueKeyStoresNothing)
{
    insert(1, 5, 1.0, "first");
    // The same id in a different group: the id index must refuse the row, and group 2 must stay
    // empty.
    Item duplicate = makeItem(2, 5, 2.0, "second");
    EXPECT_EQ(store->insert(table, &duplicate), kStoreDuplicateKey);
    EXPECT_EQ(rows(), 1u);
    // Not half-stored in the non-unique index either.
    Item probe = makeItem(2, 0);
    EXPECT_NE(store->find(groupIndex, &probe), 0);
    Item kept = makeItem(0, 5);
    ASSERT_EQ(store->find(idIndex, &kept), 0);
    EXPECT_STREQ(kept.name, "first");
}

TEST_F(TableStoreTest, EveryUniqueIndexGuardsInsertsAndUpdates)
{
    const int byGroupAndName[] = {0, 3, RY_KEY_LIST_END};
    RyTableHandle groupName = store->createIndex(table, kUnique, byGroupAndName, "t.cpp", 1);
    ASSERT_NE(groupName, 0);
    insert(1, 10, 0.0, "alpha");
    insert(1, 11, 0.0, "beta");
    insert(2, 12, 0.0, "alpha");

    // A fresh id, but (1, "alpha") is taken.
    Item clash = makeItem(1, 13, 0.0, "alpha");
    EXPECT_EQ(store->insert(table, &clash), kStoreDuplicateKey);

    // Updating row 11 to (1, "alpha") would make a second one: refused, unchanged.
    Item renamed = makeItem(1, 11, 5.0, "alpha");
    EXPECT_EQ(store->update(idIndex, &renamed), kStoreDuplicateKey);
    Item eleven = makeItem(0, 11);
    ASSERT_EQ(store->find(idIndex, &eleven), 0);
    EXPECT_STREQ(eleven.name, "beta");
    EXPECT_EQ(eleven.weight, 0.0);

    // Rewriting a row with its own keys is no clash.
    Item same = makeItem(1, 10, 3.0, "alpha");
    EXPECT_EQ(store->update(idIndex, &same), 0);
    EXPECT_EQ(rows(), 3u);
}

TEST_F(TableStoreTest, UpdateOverwritesTheRowAndRekeysTheOtherIndexes)
{
    insert(1, 7, 1.0, "seven");
    Item moved = makeItem(4, 7, 2.0, "moved");
    // The id finds the row and the rest of the record replaces its contents. The group goes from 1
    // to 4, so the group index has to move its entry too.
    ASSERT_EQ(store->update(idIndex, &moved), 0);

    Item byId = makeItem(0, 7);
    ASSERT_EQ(store->find(idIndex, &byId), 0);
    EXPECT_EQ(byId.group, 4);
    EXPECT_STREQ(byId.name, "moved");
    Item oldGroup = makeItem(1, 0);
    EXPECT_NE(store->find(groupIndex, &oldGroup), 0);
    Item newGroup = makeItem(4, 0);
    ASSERT_EQ(store->find(groupIndex, &newGroup), 0);
    EXPECT_EQ(newGroup.id, 7);

    Item absent = makeItem(0, 99);
    // An update of an absent key fails and does not insert; the count stays at one.
    EXPECT_NE(store->update(idIndex, &absent), 0);
    EXPECT_EQ(rows(), 1u);
}

TEST_F(TableStoreTest, ANonUniqueIndexAnswersTheEarliestRowWithTheKey)
{
    // Group 5 holds ids 1, 3 and 4 in that order, with row 2 of group 6 between them.
    insert(5, 1);
    insert(6, 2);
    insert(5, 3);
    insert(5, 4);
    Item found = makeItem(5, 0);
    ASSERT_EQ(store->find(groupIndex, &found), 0);
    EXPECT_EQ(found.id, 1);

    // Update and remove through it act on that same first row.
    Item updated = makeItem(5, 1, 8.0);
    // The record keeps id 1. Had the update picked row 3 or 4, writing id 1 there would clash with
    // row 1 in the unique id index.
    ASSERT_EQ(store->update(groupIndex, &updated), 0);
    Item one = makeItem(0, 1);
    ASSERT_EQ(store->find(idIndex, &one), 0);
    EXPECT_EQ(one.weight, 8.0);

    Item key = makeItem(5, 0);
    // One call removes one row even when several share the key: first row 1, then row 3 on the
    // next call, which leaves 2 and 4.
    ASSERT_EQ(store->remove(groupIndex, &key), 0);
    EXPECT_EQ(scanAll(), (std::vector<std::int32_t>{2, 3, 4}));
    ASSERT_EQ(store->remove(groupIndex, &key), 0);
    EXPECT_EQ(scanAll(), (std::vector<std::int32_t>{2, 4}));
}

TEST_F(TableStoreTest, RemoveTakesTheRowOutOfEveryIndex)
{
    insert(1, 1);
    insert(1, 2);
    Item key = makeItem(0, 1);
    ASSERT_EQ(store->remove(idIndex, &key), 0);
    EXPECT_NE(store->find(idIndex, &key), 0);
    Item group = makeItem(1, 0);
    // The group is not empty, so its lookup has to pass from the removed row 1 to row 2.
    ASSERT_EQ(store->find(groupIndex, &group), 0);
    EXPECT_EQ(group.id, 2);
    // Removing the same key again finds nothing and answers non-zero, and the count stays at one.
    EXPECT_NE(store->remove(idIndex, &key), 0);
    EXPECT_EQ(rows(), 1u);
    // The id is free again.
    insert(3, 1);
}

TEST_F(TableStoreTest, AnIndexMadeLaterCoversTheRowsAlreadyThere)
{
    insert(1, 1, 0.0, "b");
    insert(1, 2, 0.0, "a");
    const int byName[] = {3, RY_KEY_LIST_END};
    RyTableHandle byNameIndex = store->createIndex(table, kUnique, byName, "t.cpp", 1);
    ASSERT_NE(byNameIndex, 0);
    Item probe = makeItem(0, 0, 0.0, "a");
    ASSERT_EQ(store->find(byNameIndex, &probe), 0);
    EXPECT_EQ(probe.id, 2);

    // A unique index cannot be made over rows that already share a key.
    const int byGroup[] = {0, RY_KEY_LIST_END};
    EXPECT_EQ(store->createIndex(table, kUnique, byGroup, "t.cpp", 2), 0);
}

TEST_F(TableStoreTest, RefusesMalformedKeyListsAndDescriptors)
{
    std::vector<int> unterminated(300, 0);
    struct Case {
        const char* name;
        const int* descriptor;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {"empty key", kUnique, {RY_KEY_LIST_END}},
        {"column past the last", kUnique, {5, RY_KEY_LIST_END}},
        {"negative column", kUnique, {-2, RY_KEY_LIST_END}},
        {"no end marker", kUnique, unterminated},
        {"no descriptor", nullptr, {0, RY_KEY_LIST_END}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store->createIndex(table, c.descriptor, c.keys.data(), "t.cpp", 1), 0);
    }
    EXPECT_EQ(store->createIndex(table, kUnique, nullptr, "t.cpp", 1), 0);
    const int last[] = {4, RY_KEY_LIST_END};
    EXPECT_NE(store->createIndex(table, kNonUnique, last, "t.cpp", 1), 0);
}

TEST_F(TableStoreTest, TableDescriptorsAreAcceptedAsTheyCome)
{
    const int small[] = {50, 50};
    const int medium[] = {200, 200};
    const int large[] = {2048, 2048};
    const int odd[] = {-1, 0};
    // The cast gives the null entry the same type as the arrays, which decay to pointers; with a
    // bare nullptr the list's element type could not be deduced.
    for (const int* descriptor : {small, medium, large, odd, static_cast<const int*>(nullptr)}) {
        RyTableHandle created = store->createTable(descriptor, kItemColumns, "t.cpp", 1);
        EXPECT_NE(created, 0);
        EXPECT_EQ(store->destroyTable(created), 0);
    }
    // A text column of length 0 has no room for a key, so the columns are refused, while the first
    // argument is accepted with the values tried above or as null.
    const int badColumns[] = {RY_COLUMN_TEXT, 0, RY_COLUMN_END, 0};
    EXPECT_EQ(store->createTable(kTableDescriptor, badColumns, "t.cpp", 2), 0);
    EXPECT_EQ(store->createTable(kTableDescriptor, nullptr, "t.cpp", 3), 0);
}

TEST_F(TableStoreTest, NullRecordsAreRefused)
{
    EXPECT_NE(store->insert(table, nullptr), 0);
    EXPECT_NE(store->find(idIndex, nullptr), 0);
    EXPECT_NE(store->update(idIndex, nullptr), 0);
    EXPECT_NE(store->remove(idIndex, nullptr), 0);
    Item item = makeItem(0, 0);
    // Each bound is left out in turn, so both have to be checked before the cursor is opened.
    EXPECT_EQ(store->openRangeCursor(idIndex, nullptr, &item, "t.cpp", 1), 0);
    EXPECT_EQ(store->openRangeCursor(idIndex, &item, nullptr, "t.cpp", 1), 0);
    RyTableHandle cursor = store->openCursor(table, "t.cpp", 2);
    EXPECT_NE(store->next(cursor, nullptr), 0);
    // The answer must not look like an end either, or a caller's loop would take the error for a
    // completed scan.
    EXPECT_NE(store->next(cursor, nullptr), RY_CURSOR_END);
    EXPECT_NE(store->updateCurrent(cursor, nullptr), 0);
    // The refused calls leave the cursor open, so closing it still succeeds.
    EXPECT_EQ(store->closeCursor(cursor), 0);
}

TEST_F(TableStoreTest, EachColumnTypeKeysByItsMeaning)
{
    // One table per type; rows inserted scrambled must come out of a range
    // scan over the whole key space in the type's order.
    auto scan = [this](int type, int size, std::size_t recordSize, const std::vector<const void*>& keys,
                       const void* low, const void* high) {
        const int columns[] = {type, size, RY_COLUMN_END, 0};
        const int byKey[] = {0, RY_KEY_LIST_END};
        RyTableHandle typed = store->createTable(kTableDescriptor, columns, "t.cpp", 1);
        RyTableHandle index = store->createIndex(typed, kNonUnique, byKey, "t.cpp", 2);
        EXPECT_NE(index, 0);
        for (const void* key : keys)
            EXPECT_EQ(store->insert(typed, key), 0);
        RyTableHandle cursor = store->openRangeCursor(index, low, high, "t.cpp", 3);
        std::vector<std::vector<unsigned char>> rows;
        std::vector<unsigned char> row(recordSize);
        while (store->next(cursor, row.data()) == RY_CURSOR_ROW)
            rows.push_back(row);
        store->closeCursor(cursor);
        store->destroyTable(typed);
        return rows;
    };
    auto bytesOf = [](const auto& value) {
        const auto* begin = reinterpret_cast<const unsigned char*>(&value);
        return std::vector<unsigned char>(begin, begin + sizeof value);
    };

    {
        std::int32_t values[] = {5, -3, INT_MAX, 0, INT_MIN, -1};
        std::int32_t low = INT_MIN, high = INT_MAX;
        auto rows = scan(RY_COLUMN_INT32, 0, 4, {&values[0], &values[1], &values[2], &values[3], &values[4], &values[5]},
                         &low, &high);
        std::int32_t sorted[] = {INT_MIN, -3, -1, 0, 5, INT_MAX};
        ASSERT_EQ(rows.size(), 6u);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(rows[i], bytesOf(sorted[i])) << "int32 " << i;
    }
    {
        float inf = std::numeric_limits<float>::infinity();
        float values[] = {1.5f, -inf, -0.25f, 1e30f, 0.0f};
        float low = -inf, high = inf;
        auto rows = scan(RY_COLUMN_FLOAT, 0, 4, {&values[0], &values[1], &values[2], &values[3], &values[4]}, &low,
                         &high);
        float sorted[] = {-inf, -0.25f, 0.0f, 1.5f, 1e30f};
        ASSERT_EQ(rows.size(), 5u);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(rows[i], bytesOf(sorted[i])) << "float " << i;
    }
    {
        double nan = std::numeric_limits<double>::quiet_NaN();
        double values[] = {2.0, nan, -1e300, 0.5, -2.0};
        double low = -1e308, high = nan;  // NaN sorts last
        auto rows = scan(RY_COLUMN_DOUBLE, 0, 8, {&values[0], &values[1], &values[2], &values[3], &values[4]}, &low,
                         &high);
        ASSERT_EQ(rows.size(), 5u);
        double sorted[] = {-1e300, -2.0, 0.5, 2.0};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(rows[i], bytesOf(sorted[i])) << "double " << i;
        double last;
        std::memcpy(&last, rows[4].data(), 8);
        EXPECT_TRUE(std::isnan(last));
    }
    {
        // strcmp order up to the terminator; bytes past it do not count, and a
        // text filling its field is compared within the field.
        char values[][4] = {{'b', 0, 'z', 'z'}, {'a', 'b', 'c', 'd'}, {'B', 0, 0, 0}, {'a', 'b', 0, 'q'}, {'a', 0, 0, 0}};
        char low[4] = {0, 0, 0, 0};
        char high[4] = {'\x7f', '\x7f', '\x7f', '\x7f'};
        auto rows = scan(RY_COLUMN_TEXT, 4, 4, {values[0], values[1], values[2], values[3], values[4]}, low, high);
        ASSERT_EQ(rows.size(), 5u);
        const char* sorted[] = {"B", "a", "ab", "abcd", "b"};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(rows[i].data()), strnlen(reinterpret_cast<const char*>(rows[i].data()), 4)),
                      sorted[i])
                << "text " << i;
    }
    {
        // Byte fields compare every byte, zeros included.
        unsigned char values[][3] = {{1, 0, 2}, {1, 0, 1}, {0, 0xff, 0}, {1, 0, 0}};
        unsigned char low[3] = {0, 0, 0};
        unsigned char high[3] = {0xff, 0xff, 0xff};
        auto rows = scan(RY_COLUMN_BYTES, 3, 3, {values[0], values[1], values[2], values[3]}, low, high);
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0], (std::vector<unsigned char>{0, 0xff, 0}));
        EXPECT_EQ(rows[1], (std::vector<unsigned char>{1, 0, 0}));
        EXPECT_EQ(rows[2], (std::vector<unsigned char>{1, 0, 1}));
        EXPECT_EQ(rows[3], (std::vector<unsigned char>{1, 0, 2}));
    }
    {
        std::intptr_t values[] = {3, -7, 0, std::numeric_limits<std::intptr_t>::min()};
        std::intptr_t low = std::numeric_limits<std::intptr_t>::min(), high = std::numeric_limits<std::intptr_t>::max();
        auto rows = scan(RY_COLUMN_POINTER_WIDTH, 0, sizeof(std::intptr_t),
                         {&values[0], &values[1], &values[2], &values[3]}, &low, &high);
        ASSERT_EQ(rows.size(), 4u);
        std::intptr_t sorted[] = {std::numeric_limits<std::intptr_t>::min(), -7, 0, 3};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(rows[i], bytesOf(sorted[i])) << "pointer-width " << i;
    }
    {
        int targets[3];
        void* values[] = {&targets[2], nullptr, &targets[0], &targets[1]};
        void* low = nullptr;
        void* high = reinterpret_cast<void*>(~std::uintptr_t{0});
        auto rows = scan(RY_COLUMN_POINTER, 0, sizeof(void*), {&values[0], &values[1], &values[2], &values[3]}, &low,
                         &high);
        ASSERT_EQ(rows.size(), 4u);
        void* sorted[] = {nullptr, &targets[0], &targets[1], &targets[2]};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(rows[i], bytesOf(sorted[i])) << "pointer " << i;
    }
}

TEST_F(TableStoreTest, TextKeysIgnoreWhatFollowsTheTerminator)
{
    const int byName[] = {3, RY_KEY_LIST_END};
    RyTableHandle byNameIndex = store->createIndex(table, kUnique, byName, "t.cpp", 1);
    Item stored = makeItem(1, 1, 0.0, "abc");
    std::memcpy(stored.name + 4, "junk", 4);
    ASSERT_EQ(store->insert(table, &stored), 0);
    Item probe = makeItem(0, 0, 0.0, "abc");
    std::memcpy(probe.name + 4, "other", 5);
    ASSERT_EQ(store->find(byNameIndex, &probe), 0);
    EXPECT_EQ(probe.id, 1);
    Item clash = makeItem(1, 2, 0.0, "abc");
    EXPECT_EQ(store->insert(table, &clash), kStoreDuplicateKey);
}

TEST_F(TableStoreTest, StaleAndForeignHandlesAreAnsweredNotFollowed)
{
    RyTableHandle other = store->createTable(kTableDescriptor, kItemColumns, "t.cpp", 1);
    const int byId[] = {1, RY_KEY_LIST_END};
    RyTableHandle otherIndex = store->createIndex(other, kUnique, byId, "t.cpp", 2);
    RyTableHandle cursor = store->openCursor(other, "t.cpp", 3);
    ASSERT_EQ(store->destroyIndex(otherIndex), 0);
    ASSERT_EQ(store->closeCursor(cursor), 0);
    ASSERT_EQ(store->destroyTable(other), 0);

    Item item = makeItem(1, 1);
    // Destroyed objects.
    EXPECT_EQ(store->insert(other, &item), kStoreUnknownHandle);
    EXPECT_EQ(store->destroyTable(other), kStoreUnknownHandle);
    EXPECT_EQ(store->find(otherIndex, &item), kStoreUnknownHandle);
    EXPECT_EQ(store->destroyIndex(otherIndex), kStoreUnknownHandle);
    EXPECT_EQ(store->next(cursor, &item), kStoreUnknownHandle);
    EXPECT_EQ(store->closeCursor(cursor), kStoreUnknownHandle);
    EXPECT_EQ(store->openCursor(other, "t.cpp", 4), 0);
    EXPECT_EQ(store->createIndex(other, kUnique, byId, "t.cpp", 5), 0);
    // Handles of another kind.
    EXPECT_EQ(store->insert(idIndex, &item), kStoreUnknownHandle);
    EXPECT_EQ(store->find(table, &item), kStoreUnknownHandle);
    EXPECT_EQ(store->destroyIndex(table), kStoreUnknownHandle);
    EXPECT_EQ(store->destroyTable(idIndex), kStoreUnknownHandle);
    EXPECT_EQ(store->openRangeCursor(table, &item, &item, "t.cpp", 6), 0);
    EXPECT_EQ(store->next(table, &item), kStoreUnknownHandle);
    EXPECT_EQ(store->closeCursor(idIndex), kStoreUnknownHandle);
    // 0 and values never issued.
    for (RyTableHandle wild : {0, -5, 123456, INT_MAX}) {
        SCOPED_TRACE(wild);
        EXPECT_NE(store->insert(wild, &item), 0);
        EXPECT_NE(store->find(wild, &item), 0);
        EXPECT_NE(store->update(wild, &item), 0);
        EXPECT_NE(store->remove(wild, &item), 0);
        EXPECT_EQ(store->openCursor(wild, "t.cpp", 7), 0);
        EXPECT_NE(store->next(wild, &item), RY_CURSOR_ROW);
        EXPECT_NE(store->next(wild, &item), RY_CURSOR_END);
        EXPECT_NE(store->updateCurrent(wild, &item), 0);
        EXPECT_NE(store->removeCurrent(wild), 0);
        EXPECT_NE(store->closeCursor(wild), 0);
        EXPECT_NE(store->destroyIndex(wild), 0);
        EXPECT_NE(store->destroyTable(wild), 0);
    }
    // The surviving table is untouched by all this.
    EXPECT_EQ(rows(), 0u);
    insert(1, 1);
}

TEST_F(TableStoreTest, HandlesAreNeverIssuedTwice)
{
    std::set<RyTableHandle> issued = {table, idIndex, groupIndex};
    const int byId[] = {1, RY_KEY_LIST_END};
    for (int round = 0; round < 50; ++round) {
        RyTableHandle t = store->createTable(kTableDescriptor, kItemColumns, "t.cpp", 1);
        RyTableHandle i = store->createIndex(t, kUnique, byId, "t.cpp", 2);
        RyTableHandle c = store->openCursor(t, "t.cpp", 3);
        for (RyTableHandle handle : {t, i, c}) {
            EXPECT_NE(handle, 0);
            EXPECT_TRUE(issued.insert(handle).second) << "handle " << handle << " issued again";
        }
        store->closeCursor(c);
        store->destroyIndex(i);
        store->destroyTable(t);
    }
}

TEST_F(TableStoreTest, DestroyingATableTakesItsIndexesAndStrandsItsCursors)
{
    insert(1, 1);
    Item low = makeItem(0, 0), high = makeItem(0, 100);
    RyTableHandle full = store->openCursor(table, "t.cpp", 1);
    RyTableHandle range = store->openRangeCursor(idIndex, &low, &high, "t.cpp", 2);
    // Open cursors do not block the call: the table and both its indexes go, while the two cursors
    // stay behind.
    ASSERT_EQ(store->destroyTable(table), 0);

    Item item = makeItem(1, 1);
    EXPECT_EQ(store->find(idIndex, &item), kStoreUnknownHandle);
    EXPECT_EQ(store->destroyIndex(groupIndex), kStoreUnknownHandle);
    // The cursors answer errors, neither rows nor an end, until closed.
    EXPECT_EQ(store->next(full, &item), kStoreUnknownHandle);
    EXPECT_EQ(store->next(range, &item), kStoreUnknownHandle);
    EXPECT_EQ(store->removeCurrent(full), kStoreUnknownHandle);
    // Stranded cursors still count as open until they are closed, which is why the two closing
    // calls below have to succeed before the host reports nothing open.
    EXPECT_EQ(host.openCursors(), 2u);
    EXPECT_EQ(store->closeCursor(full), 0);
    EXPECT_EQ(store->closeCursor(range), 0);
    EXPECT_TRUE(hasNoOpenTables(host));
}

TEST_F(TableStoreTest, LeakReportListsTablesAndCursorsStillOpen)
{
    RyTableHandle cursor = store->openCursor(table, "scanner.cpp", 42);
    EXPECT_FALSE(hasNoOpenTables(host));
    std::string report = host.leakReport();
    // The two indexes are those on id and group, and the table is empty because this test inserts
    // nothing. The report names the file and line that were passed to the creating call.
    EXPECT_NE(report.find("table " + std::to_string(table) + " created at items.cpp(1): 0 rows, 2 indexes"),
              std::string::npos)
        << report;
    // The file name and line given to openCursor come back in the report, so a leaked cursor can
    // be traced to the place that opened it.
    EXPECT_NE(report.find("cursor " + std::to_string(cursor) + " opened at scanner.cpp(42)"), std::string::npos)
        << report;
    store->closeCursor(cursor);
}

TEST_F(TableStoreTest, AFailedCallAnswersItsFailureAndChangesNothing)
{
    insert(1, 1);
    insert(1, 2);
    RyTableHandle cursor = store->openCursor(table, "t.cpp", 1);
    Item item = makeItem(0, 0);
    ASSERT_EQ(store->next(cursor, &item), RY_CURSOR_ROW);
    ASSERT_EQ(item.id, 1);

    Item three = makeItem(1, 3);
    Item key = makeItem(0, 1);
    Item update = makeItem(9, 1, 9.0);
    Item low = makeItem(0, 0), high = makeItem(0, 9);
    const int byWeight[] = {2, RY_KEY_LIST_END};
    struct Case {
        const char* name;
        std::function<int()> call;
        int failure;
    };
    const Case cases[] = {
        {"createTable", [&] { return store->createTable(kTableDescriptor, kItemColumns, "t.cpp", 2); }, 0},
        {"destroyTable", [&] { return store->destroyTable(table); }, kStoreInjectedFailure},
        {"createIndex", [&] { return store->createIndex(table, kUnique, byWeight, "t.cpp", 3); }, 0},
        {"destroyIndex", [&] { return store->destroyIndex(groupIndex); }, kStoreInjectedFailure},
        {"insert", [&] { return store->insert(table, &three); }, kStoreInjectedFailure},
        {"find", [&] { return store->find(idIndex, &key); }, kStoreInjectedFailure},
        {"update", [&] { return store->update(idIndex, &update); }, kStoreInjectedFailure},
        {"remove", [&] { return store->remove(idIndex, &key); }, kStoreInjectedFailure},
        {"openCursor", [&] { return store->openCursor(table, "t.cpp", 4); }, 0},
        {"openRangeCursor", [&] { return store->openRangeCursor(idIndex, &low, &high, "t.cpp", 5); }, 0},
        {"next", [&] { return store->next(cursor, &item); }, kStoreInjectedFailure},
        {"updateCurrent", [&] { return store->updateCurrent(cursor, &update); }, kStoreInjectedFailure},
        {"removeCurrent", [&] { return store->removeCurrent(cursor); }, kStoreInjectedFailure},
        {"closeCursor", [&] { return store->closeCursor(cursor); }, kStoreInjectedFailure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        long before = host.tableCalls();
        std::size_t tablesBefore = host.liveTables();
        std::size_t cursorsBefore = host.openCursors();
        host.failTableCall(1);
        EXPECT_EQ(c.call(), c.failure);
        EXPECT_EQ(host.tableCalls(), before + 1);
        EXPECT_EQ(host.liveTables(), tablesBefore);
        EXPECT_EQ(host.openCursors(), cursorsBefore);
        EXPECT_EQ(rows(), 2u);
    }
    // Nothing moved: the row is unchanged, the cursor still stands after row 1.
    Item one = makeItem(0, 1);
    ASSERT_EQ(store->find(idIndex, &one), 0);
    EXPECT_EQ(one.group, 1);
    EXPECT_EQ(store->updateCurrent(cursor, &update), 0);
    ASSERT_EQ(store->next(cursor, &item), RY_CURSOR_ROW);
    EXPECT_EQ(item.id, 2);
    EXPECT_EQ(store->closeCursor(cursor), 0);
}

TEST_F(TableStoreTest, FailsTheNthTableCallOrEveryOneFromThereOn)
{
    // Counting starts here: the insert is call 1, the first find call 2, and the second find is
    // call 3 and fails. The find after it works again, as the failure is used up.
    host.failTableCall(3);
    Item item = makeItem(1, 1);
    EXPECT_EQ(store->insert(table, &item), 0);
    EXPECT_EQ(store->find(idIndex, &item), 0);
    EXPECT_EQ(store->find(idIndex, &item), kStoreInjectedFailure);
    EXPECT_EQ(store->find(idIndex, &item), 0);

    // With true the failure lasts: call 1 from here succeeds, and call 2 and those after it fail
    // until the failures are cleared.
    host.failTableCall(2, true);
    EXPECT_EQ(store->find(idIndex, &item), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(store->find(idIndex, &item), kStoreInjectedFailure);
    // The lasting failure covers other kinds of call as well; this one answers with a handle, so
    // it fails with 0.
    EXPECT_EQ(store->openCursor(table, "t.cpp", 1), 0);
    host.clearTableFailures();
    EXPECT_EQ(store->find(idIndex, &item), 0);
}

}  // namespace
