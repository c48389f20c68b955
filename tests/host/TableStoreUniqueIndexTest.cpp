// A unique index settles an insert's key in one search of its order, which
// also tells where the entry goes, and makes its hash for exact finds only at
// its first find. These cases fill unique indexes with no find at all (keys
// checked by the order alone, entries put where that search left them), then
// find every key (which makes the hash from what the order holds) and go on
// changing the table, so that a hash missing rows, one not kept in step
// afterwards, or an entry put in the wrong place shows as a wrong answer.
#include "tests/host/TableStoreFixture.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <string>

namespace {

using qvethost::kStoreAbsent;
using qvethost::kStoreDone;
using qvethost::kStoreDuplicateKey;
using qvethost::StoreOrder;

class UniqueIndexTest : public ItemTableTest, public ::testing::WithParamInterface<StoreOrder::Mode> {
protected:
    UniqueIndexTest() : ItemTableTest(GetParam()) {}

    // Every id from 0 to past the last one: found with its weight when the
    // model holds it, absent when not.
    void expectFinds(const std::map<std::int32_t, double>& model, std::int32_t past)
    {
        for (std::int32_t id = -1; id <= past; ++id) {
            Item key = makeItem(0, id);
            auto held = model.find(id);
            ASSERT_EQ(store->find(idIndex, &key), held == model.end() ? kStoreAbsent : kStoreDone) << id;
            if (held != model.end()) {
                EXPECT_EQ(key.weight, held->second) << id;
            }
        }
    }

    std::vector<std::int32_t> rangeOfIds(std::int32_t low, std::int32_t high)
    {
        Item lowKey = makeItem(0, low);
        Item highKey = makeItem(0, high);
        RyTableHandle cursor = store->openRangeCursor(idIndex, &lowKey, &highKey, "unique.cpp", 1);
        std::vector<std::int32_t> ids = drain(cursor);
        store->closeCursor(cursor);
        return ids;
    }

    static std::vector<std::int32_t> keysOf(const std::map<std::int32_t, double>& model)
    {
        std::vector<std::int32_t> ids;
        for (const auto& entry : model)
            ids.push_back(entry.first);
        return ids;
    }
};

TEST_P(UniqueIndexTest, ATableFilledWithoutFindsIsFoundWholeAtItsFirstFindAndKeptInStepAfter)
{
    const std::int32_t kRows = 600;
    std::vector<std::int32_t> ids(kRows);
    std::iota(ids.begin(), ids.end(), 0);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
    std::map<std::int32_t, double> model;
    for (std::int32_t id : ids) {
        insert(id % 3, id, id * 0.25);
        model[id] = id * 0.25;
    }
    // Duplicates at both ends, at block edges and inside blocks, refused by
    // the order alone.
    for (std::int32_t id : {0, 1, 31, 32, 33, 63, 64, 300, 598, 599}) {
        Item twice = makeItem(5, id, -1.0);
        EXPECT_EQ(store->insert(table, &twice), kStoreDuplicateKey) << id;
    }
    EXPECT_EQ(rows(), static_cast<std::size_t>(kRows));
    // Every seventh row goes through a full scan, which finds nothing by key.
    RyTableHandle scan = store->openCursor(table, "unique.cpp", 2);
    Item row;
    while (store->next(scan, &row) == RY_CURSOR_ROW) {
        if (row.id % 7 == 0) {
            ASSERT_EQ(store->removeCurrent(scan), kStoreDone);
            model.erase(row.id);
        }
    }
    store->closeCursor(scan);
    EXPECT_EQ(rangeOfIds(-5, kRows + 5), keysOf(model));

    expectFinds(model, kRows + 2);

    // After the first find: new keys, duplicates, removed keys back, keys
    // changed by updates and removals by key.
    for (std::int32_t id = kRows; id < kRows + 100; ++id) {
        insert(1, id, id * 0.25);
        model[id] = id * 0.25;
    }
    for (std::int32_t id : {2, 36, 640}) {
        Item twice = makeItem(5, id, -1.0);
        EXPECT_EQ(store->insert(table, &twice), kStoreDuplicateKey) << id;
    }
    for (std::int32_t id = 0; id < kRows; id += 14) {
        insert(2, id, -0.5 * id);
        model[id] = -0.5 * id;
    }
    for (std::int32_t id = 1; id < 200; id += 10) {
        if (!model.count(id))
            continue;
        Item key = makeItem(0, id);
        ASSERT_EQ(store->find(idIndex, &key), kStoreDone) << id;
        RyTableHandle cursor = store->openRangeCursor(idIndex, &key, &key, "unique.cpp", 3);
        Item current;
        ASSERT_EQ(store->next(cursor, &current), RY_CURSOR_ROW);
        current.id = 5000 + id;
        ASSERT_EQ(store->updateCurrent(cursor, &current), kStoreDone);
        store->closeCursor(cursor);
        model[5000 + id] = model[id];
        model.erase(id);
    }
    for (std::int32_t id = 3; id < kRows; id += 9) {
        Item key = makeItem(0, id);
        ASSERT_EQ(store->remove(idIndex, &key), model.erase(id) == 1 ? kStoreDone : kStoreAbsent) << id;
    }
    expectFinds(model, 5200);
    EXPECT_EQ(rangeOfIds(-5, 6000), keysOf(model));
    EXPECT_EQ(rows(), model.size());
}

TEST_P(UniqueIndexTest, LongKeysSharingTheirPrefixAreRefusedAndFoundBeforeAndAfterTheFirstFind)
{
    // Names alike in their first eight bytes: the order tells them apart by
    // the whole key, across the blocks their run fills.
    const int byName[] = {3, RY_KEY_LIST_END};
    RyTableHandle nameIndex = store->createIndex(table, kUnique, byName, "names.cpp", 1);
    ASSERT_NE(nameIndex, 0);
    auto name = [](int n) { return std::string("abcdefgh") + std::to_string(n); };
    std::vector<int> order(150);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(11));
    for (int n : order)
        insert(0, n, 0.0, name(n).c_str());
    for (bool afterFirstFind : {false, true}) {
        SCOPED_TRACE(afterFirstFind);
        for (int n : {0, 10, 77, 99, 149}) {
            Item twice = makeItem(0, 1000 + n, 0.0, name(n).c_str());
            EXPECT_EQ(store->insert(table, &twice), kStoreDuplicateKey) << n;
        }
        for (int n = 0; n < 152; ++n) {
            Item key = makeItem(0, -1, 0.0, name(n).c_str());
            ASSERT_EQ(store->find(nameIndex, &key), n < 150 ? kStoreDone : kStoreAbsent) << n;
            if (n < 150) {
                EXPECT_EQ(key.id, n);
            }
        }
    }
    EXPECT_EQ(rows(), 150u);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, UniqueIndexTest,
                         ::testing::Values(StoreOrder::kInsertion, StoreOrder::kScattered));

}  // namespace
