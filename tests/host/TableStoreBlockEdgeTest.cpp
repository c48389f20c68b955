// The store keeps rows and index entries in blocks (32 index entries, 128
// rows to a block; rows inserted in key order fill whole blocks). These cases
// put the changes that move entries between blocks right at the block edges
// while cursors are open, and fill one key of a non-unique index with many
// rows so that it spans several blocks. A unique index finds rows by a hash
// of the key's first eight bytes: keys that share them all land in one run.
#include "tests/host/TableStoreFixture.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace {

using qvethost::kStoreAbsent;
using qvethost::kStoreDone;

class BlockEdgeTest : public ItemTableTest {
protected:
    // ids 0..count-1 in key order, in groups of id % 3.
    void fill(std::int32_t count)
    {
        for (std::int32_t id = 0; id < count; ++id)
            insert(id % 3, id);
    }

    int removeId(std::int32_t id)
    {
        Item key = makeItem(0, id);
        return store->remove(idIndex, &key);
    }
};

TEST_F(BlockEdgeTest, RemovingTheRowUnderACursorAtABlockEdgeGoesOnWithTheNextRow)
{
    struct Case {
        const char* name;
        bool fullScan;           // else a range cursor over every id
        std::int32_t at;         // the row under the cursor when it is removed
        bool throughTheIndex;    // else removeCurrent
        bool alsoTheNext;        // the row after it goes as well, through the index
    };
    const Case cases[] = {
        {"range, first row", false, 0, false, false},
        {"range, end of a block", false, 63, false, true},
        {"range, start of a block", false, 64, true, false},
        {"range, end of the second block", false, 127, true, true},
        {"range, last row", false, 299, false, false},
        {"scan, end of a block", true, 127, false, true},
        {"scan, start of a block", true, 128, true, false},
        {"scan, end of the second block", true, 255, true, true},
    };
    const std::int32_t kRows = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(kRows);
        Item low = makeItem(0, 0);
        Item high = makeItem(0, kRows);
        RyTableHandle cursor = c.fullScan ? store->openCursor(table, "edge.cpp", 1)
                                          : store->openRangeCursor(idIndex, &low, &high, "edge.cpp", 1);
        ASSERT_NE(cursor, 0);
        std::vector<std::int32_t> expected;
        std::vector<std::int32_t> seen;
        Item item;
        while (store->next(cursor, &item) == RY_CURSOR_ROW) {
            seen.push_back(item.id);
            if (item.id != c.at)
                continue;
            if (c.throughTheIndex) {
                EXPECT_EQ(removeId(item.id), kStoreDone);
            } else {
                EXPECT_EQ(store->removeCurrent(cursor), kStoreDone);
            }
            if (c.alsoTheNext) {
                EXPECT_EQ(removeId(item.id + 1), kStoreDone);
            }
        }
        for (std::int32_t id = 0; id < kRows; ++id)
            if (!(c.alsoTheNext && id == c.at + 1))
                expected.push_back(id);
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(store->closeCursor(cursor), kStoreDone);
        // What is left is every row but the removed ones, and can go.
        for (std::int32_t id = 0; id < kRows; ++id) {
            bool removed = id == c.at || (c.alsoTheNext && id == c.at + 1);
            EXPECT_EQ(removeId(id), removed ? kStoreAbsent : kStoreDone) << id;
        }
        ASSERT_EQ(rows(), 0u);
    }
}

TEST_F(BlockEdgeTest, ManyRowsUnderOneKeyOfANonUniqueIndex)
{
    // 500 rows of group 1 between a few of groups 0 and 2: the one key spans
    // several blocks of the group index.
    insert(0, -1);
    insert(2, -2);
    for (std::int32_t id = 0; id < 500; ++id)
        insert(1, id);
    insert(0, -3);
    insert(2, -4);

    Item group = makeItem(1, 0);
    RyTableHandle cursor = store->openRangeCursor(groupIndex, &group, &group, "equal.cpp", 1);
    std::vector<std::int32_t> all(500);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(drain(cursor), all);
    store->closeCursor(cursor);

    // A find through the index gives the first of them; removing through
    // the index takes the first each time, so every other row goes when a
    // range cursor removes the current one and the index the first one.
    Item found = makeItem(1, 0);
    ASSERT_EQ(store->find(groupIndex, &found), kStoreDone);
    EXPECT_EQ(found.id, 0);
    cursor = store->openRangeCursor(groupIndex, &group, &group, "equal.cpp", 2);
    std::vector<std::int32_t> seen;
    Item item;
    while (store->next(cursor, &item) == RY_CURSOR_ROW) {
        seen.push_back(item.id);
        if (item.id >= 250)
            continue;
        EXPECT_EQ(store->removeCurrent(cursor), kStoreDone);
        Item first = makeItem(1, 0);
        EXPECT_EQ(store->remove(groupIndex, &first), kStoreDone);
    }
    store->closeCursor(cursor);
    // Up to id 250 the cursor sees every other row: it removes the one it is
    // on, the index the one after it (the first left).
    std::vector<std::int32_t> expected;
    for (std::int32_t id = 0; id < 250; id += 2)
        expected.push_back(id);
    for (std::int32_t id = 250; id < 500; ++id)
        expected.push_back(id);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(rows(), 250u + 4u);

    cursor = store->openRangeCursor(groupIndex, &group, &group, "equal.cpp", 3);
    std::vector<std::int32_t> rest(250);
    std::iota(rest.begin(), rest.end(), 250);
    EXPECT_EQ(drain(cursor), rest);
    store->closeCursor(cursor);
    Item zero = makeItem(0, 0);
    Item two = makeItem(2, 0);
    cursor = store->openRangeCursor(groupIndex, &zero, &zero, "equal.cpp", 4);
    EXPECT_EQ(drain(cursor), (std::vector<std::int32_t>{-1, -3}));
    store->closeCursor(cursor);
    cursor = store->openRangeCursor(groupIndex, &two, &two, "equal.cpp", 5);
    EXPECT_EQ(drain(cursor), (std::vector<std::int32_t>{-2, -4}));
    store->closeCursor(cursor);
}

TEST_F(BlockEdgeTest, KeysChangedByUpdatesMoveAcrossBlocksAndStayFindable)
{
    fill(200);
    // Every id below 100 moves past the end: each update takes an entry out
    // of the front blocks and appends it, merging the emptied blocks away.
    for (std::int32_t id = 0; id < 100; ++id) {
        Item moved = makeItem(id % 3, id);
        Item key = makeItem(0, id);
        ASSERT_EQ(store->find(idIndex, &key), kStoreDone);
        ASSERT_EQ(store->remove(idIndex, &key), kStoreDone);
        moved.id = 1000 + id;
        ASSERT_EQ(store->insert(table, &moved), kStoreDone);
    }
    Item low = makeItem(0, 0);
    Item high = makeItem(0, 2000);
    RyTableHandle cursor = store->openRangeCursor(idIndex, &low, &high, "move.cpp", 1);
    std::vector<std::int32_t> expected;
    for (std::int32_t id = 100; id < 200; ++id)
        expected.push_back(id);
    for (std::int32_t id = 1000; id < 1100; ++id)
        expected.push_back(id);
    EXPECT_EQ(drain(cursor), expected);
    store->closeCursor(cursor);
    for (std::int32_t id : expected) {
        Item key = makeItem(0, id);
        EXPECT_EQ(store->find(idIndex, &key), kStoreDone) << id;
    }
}

TEST_F(BlockEdgeTest, UniqueKeysSharingTheirFirstEightBytesAreFoundAndRemovedOneByOne)
{
    const int byName[] = {3, RY_KEY_LIST_END};
    RyTableHandle nameIndex = store->createIndex(table, kUnique, byName, "names.cpp", 1);
    ASSERT_NE(nameIndex, 0);
    auto name = [](int n) { return std::string("abcdefgh") + std::to_string(n); };
    for (int n = 0; n < 200; ++n)
        insert(0, n, 0.0, name(n).c_str());
    Item twice = makeItem(0, 999, 0.0, name(7).c_str());
    EXPECT_EQ(store->insert(table, &twice), qvethost::kStoreDuplicateKey);
    // Remove every third from the middle of the run outwards, then check
    // every name, present or not.
    for (int n = 0; n < 200; n += 3) {
        Item key = makeItem(0, 0, 0.0, name(n).c_str());
        ASSERT_EQ(store->remove(nameIndex, &key), kStoreDone) << n;
    }
    for (int n = 0; n < 210; ++n) {
        Item key = makeItem(0, -1, 0.0, name(n).c_str());
        bool present = n < 200 && n % 3 != 0;
        ASSERT_EQ(store->find(nameIndex, &key), present ? kStoreDone : kStoreAbsent) << n;
        if (present) {
            EXPECT_EQ(key.id, n);
        }
    }
    Item shortKey = makeItem(0, -1, 0.0, "abcdefgh");
    EXPECT_EQ(store->find(nameIndex, &shortKey), kStoreAbsent);
}

}  // namespace
