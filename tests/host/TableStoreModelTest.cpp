#include "TableStoreFixture.h"

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Random operations on a store table, each checked against a plain model:
// the rows in the store's scan order (insertion order, or the scattered order
// the store's mode gives) in a std::map, with the index orders worked out by
// sorting. Small key spaces make duplicates, misses and equal keys common.
struct Row {
    std::int32_t k1;
    std::int32_t k2;
    std::int32_t value;
    // Has to stay zero-terminated, because uniqueKey and describe read it as a C string.
    char tag[8];
};
static_assert(sizeof(Row) == 20, "no padding, so whole rows compare byte for byte");

const int kColumns[] = {RY_COLUMN_INT32, 0, RY_COLUMN_INT32, 0, RY_COLUMN_INT32, 0, RY_COLUMN_TEXT, 8,
                        RY_COLUMN_END, 0};

// Compares the bytes after the tag's terminator too, so rows must be zeroed before they are
// filled, as randomRow does.
bool sameRow(const Row& a, const Row& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string describe(const Row& row)
{
    return "(" + std::to_string(row.k1) + ", " + std::to_string(row.k2) + ", " + std::to_string(row.value) +
           ", \"" + row.tag + "\")";
}

// The unique index: (k1, tag). The non-unique one: k2, ties in scan order.
auto uniqueKey(const Row& row) { return std::make_tuple(row.k1, std::string(row.tag)); }

// The map is sorted by place, so walking it gives the scan order and the first match of a linear
// search is the first one in that order. Nothing here refuses a duplicate: callers ask uniqueTaken
// before they insert or set.
class Model {
public:
    // Rows by their place in the table's scans.
    using Rows = std::map<std::uint64_t, Row>;

    // The store's order for the table; rows inserted from then on are
    // placed by it.
    void placeBy(const qvethost::StoreOrder& order, RyTableHandle table)
    {
        // Has to happen before the first insert, since insert uses both the order and the table
        // handle to find a row's place.
        order_ = order;
        table_ = table;
    }

    const Rows& rows() const { return rows_; }

    Rows::iterator findUnique(const Row& key)
    {
        return std::find_if(rows_.begin(), rows_.end(),
                            [&](const auto& entry) { return uniqueKey(entry.second) == uniqueKey(key); });
    }
    Rows::iterator firstWithK2(std::int32_t k2)
    {
        // Of several rows with the same k2 this gives the one with the lowest place, which is the
        // row the store's find, update and remove through the non-unique index are expected to
        // pick.
        return std::find_if(rows_.begin(), rows_.end(), [&](const auto& entry) { return entry.second.k2 == k2; });
    }
    // An update passes the place of the row it rewrites, so that a row may keep its own key. An
    // insert passes 0 for no exception, which relies on no row having place 0.
    bool uniqueTaken(const Row& row, std::uint64_t except)
    {
        auto found = findUnique(row);
        return found != rows_.end() && found->first != except;
    }
    // Sequence numbers start at 1 and advance only for rows the store accepted, as callers skip
    // this call for a refused one.
    void insert(const Row& row) { rows_[order_.place(table_, ++lastSequence_)] = row; }
    void erase(std::uint64_t place) { rows_.erase(place); }
    // The row stays at its place even when its keys change, so an update never moves it in a full
    // scan.
    void set(std::uint64_t place, const Row& row) { rows_[place] = row; }

    // Both ends are included, and a low key above the high one gives no rows. Keys compare by k1
    // first and then by tag: (2, "b") lies between (2, "ab") and (3, "a"). No two rows share a
    // key, so the sort needs no tie-break.
    std::vector<Row> uniqueRange(const Row& low, const Row& high) const
    {
        std::vector<Row> result;
        for (const auto& entry : rows_)
            if (uniqueKey(low) <= uniqueKey(entry.second) && uniqueKey(entry.second) <= uniqueKey(high))
                result.push_back(entry.second);
        std::sort(result.begin(), result.end(),
                  [](const Row& a, const Row& b) { return uniqueKey(a) < uniqueKey(b); });
        return result;
    }
    std::vector<Row> k2Range(std::int32_t low, std::int32_t high) const
    {
        // Each row is sorted under its k2 and then its place. Rows with k2 of 5, 3 and 5 at places
        // 1, 2 and 3 come out as places 2, 1, 3. The comparison looks at that pair alone, since
        // Row has no ordering of its own.
        std::vector<std::pair<std::pair<std::int32_t, std::uint64_t>, Row>> ordered;
        for (const auto& entry : rows_)
            if (low <= entry.second.k2 && entry.second.k2 <= high)
                ordered.push_back({{entry.second.k2, entry.first}, entry.second});
        std::sort(ordered.begin(), ordered.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Row> result;
        for (const auto& entry : ordered)
            result.push_back(entry.second);
        return result;
    }

private:
    Rows rows_;
    std::uint64_t lastSequence_ = 0;
    qvethost::StoreOrder order_;
    RyTableHandle table_ = 0;
};

class TableStoreModelTest : public HostTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override
    {
        random.seed(GetParam());
        table = store->createTable(kTableDescriptor, kColumns, "model.cpp", 1);
        model.placeBy(host.tableStore().order(), table);
        const int uniqueKeys[] = {0, 3, RY_KEY_LIST_END};
        const int k2Keys[] = {1, RY_KEY_LIST_END};
        uniqueIndex = store->createIndex(table, kUnique, uniqueKeys, "model.cpp", 2);
        k2Index = store->createIndex(table, kNonUnique, k2Keys, "model.cpp", 3);
        ASSERT_NE(uniqueIndex, 0);
        ASSERT_NE(k2Index, 0);
    }

    // Gives 0 to below - 1, so below must be at least 1. The standard leaves the distribution's
    // algorithm open, so a seed may lead to different steps with another standard library.
    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); }

    // Twelve values of k1, from -3 to 8, and four tags make 48 unique keys, so the table never
    // holds more than 48 rows and inserts are often refused. With eight values of k2, many rows
    // share one.
    Row randomRow()
    {
        static const char* const tags[] = {"a", "b", "ab", "c"};
        Row row;
        // Clears the bytes behind the short tags, which sameRow compares as well.
        std::memset(&row, 0, sizeof row);
        row.k1 = pick(12) - 3;
        row.k2 = pick(8);
        row.value = pick(1000);
        std::strcpy(row.tag, tags[pick(4)]);
        return row;
    }

    // Closes the cursor it is given, so the caller must not use it again.
    std::vector<Row> drain(RyTableHandle cursor)
    {
        std::vector<Row> result;
        Row row;
        int answer;
        while ((answer = store->next(cursor, &row)) == RY_CURSOR_ROW)
            result.push_back(row);
        EXPECT_EQ(answer, RY_CURSOR_END);
        store->closeCursor(cursor);
        return result;
    }

    void expectRows(const std::vector<Row>& actual, const std::vector<Row>& expected, const char* what)
    {
        // Guards the indexing below. A failed ASSERT only leaves this function; the loop in the
        // test body sees the failure after the step and stops.
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (std::size_t i = 0; i < actual.size(); ++i)
            ASSERT_TRUE(sameRow(actual[i], expected[i]))
                << what << " row " << i << ": " << describe(actual[i]) << " expected " << describe(expected[i]);
    }

    void step();
    void fullScanWithChanges();
    void rangeScanWithChanges();

    std::mt19937 random;
    IRyTableStore* store = host.tables();
    RyTableHandle table = 0;
    RyTableHandle uniqueIndex = 0;
    RyTableHandle k2Index = 0;
    Model model;
};

// One random row serves as the new content, as the search key, or as both, depending on the
// operation. The row the store should hit is looked up in the model before the store is called.
void TableStoreModelTest::step()
{
    Row row = randomRow();
    switch (pick(11)) {
    case 0:
    case 1: {
        bool taken = model.uniqueTaken(row, 0);
        ASSERT_EQ(store->insert(table, &row) == 0, !taken) << "insert " << describe(row);
        if (!taken)
            model.insert(row);
        break;
    }
    case 2: {
        // A find writes the stored row over its argument, so it gets a copy. The copy starts with
        // random non-key fields, and the full comparison shows that they were all replaced.
        Row probe = row;
        auto expected = model.findUnique(row);
        int answer = store->find(uniqueIndex, &probe);
        ASSERT_EQ(answer == 0, expected != model.rows().end()) << "find " << describe(row);
        if (answer == 0) {
            ASSERT_TRUE(sameRow(probe, expected->second));
        }
        break;
    }
    case 3: {
        Row probe = row;
        auto expected = model.firstWithK2(row.k2);
        int answer = store->find(k2Index, &probe);
        ASSERT_EQ(answer == 0, expected != model.rows().end());
        if (answer == 0) {
            ASSERT_TRUE(sameRow(probe, expected->second))
                << describe(probe) << " expected " << describe(expected->second);
        }
        break;
    }
    case 4:
    case 5: {
        bool throughUnique = pick(2) == 0;
        auto target = throughUnique ? model.findUnique(row) : model.firstWithK2(row.k2);
        // The row is key and new content at once, so the key of the index used stays the same.
        // Through the unique index that rules out a duplicate. Through the k2 index, k1 and tag
        // may change: if places 1 and 2 hold (1, "a") and (2, "b"), rewriting place 1 as (2, "b")
        // must be refused.
        int answer = store->update(throughUnique ? uniqueIndex : k2Index, &row);
        if (target == model.rows().end()) {
            ASSERT_NE(answer, 0);
        } else if (model.uniqueTaken(row, target->first)) {
            ASSERT_EQ(answer, qvethost::kStoreDuplicateKey) << "update " << describe(row);
        } else {
            ASSERT_EQ(answer, 0) << "update " << describe(row);
            model.set(target->first, row);
        }
        break;
    }
    case 6: {
        bool throughUnique = pick(2) == 0;
        auto target = throughUnique ? model.findUnique(row) : model.firstWithK2(row.k2);
        int answer = store->remove(throughUnique ? uniqueIndex : k2Index, &row);
        ASSERT_EQ(answer == 0, target != model.rows().end());
        if (answer == 0)
            model.erase(target->first);
        break;
    }
    case 7: {
        Row low = randomRow(), high = randomRow();
        // One in four of the reversed pairs is left as it is; such a range has to reach its end
        // without yielding a row.
        if (pick(4) != 0 && uniqueKey(high) < uniqueKey(low))
            std::swap(low, high);
        RyTableHandle cursor = store->openRangeCursor(uniqueIndex, &low, &high, "model.cpp", 4);
        expectRows(drain(cursor), model.uniqueRange(low, high), "unique range");
        break;
    }
    case 8: {
        // The ends are not put in order here: 28 of the 64 possible pairs of k2 are reversed and
        // must yield nothing.
        Row low = randomRow(), high = randomRow();
        RyTableHandle cursor = store->openRangeCursor(k2Index, &low, &high, "model.cpp", 5);
        expectRows(drain(cursor), model.k2Range(low.k2, high.k2), "k2 range");
        break;
    }
    case 9:
        fullScanWithChanges();
        break;
    case 10:
        rangeScanWithChanges();
        break;
    }
}

// A full scan during which rows ahead, behind and under the cursor are
// removed or rewritten; it must yield, in scan order, exactly the rows
// present at the start that were not removed before it reached them.
void TableStoreModelTest::fullScanWithChanges()
{
    // Places are recorded instead of rows, so a row rewritten during the scan is still recognised
    // as the same one.
    std::vector<std::uint64_t> atOpen;
    for (const auto& entry : model.rows())
        atOpen.push_back(entry.first);
    RyTableHandle cursor = store->openCursor(table, "model.cpp", 6);
    std::size_t expectedAt = 0;
    Row row;
    for (;;) {
        // Passes over rows removed since the scan opened. With places 1, 2 and 3 recorded and 2
        // removed while the cursor is on 1, the next answer must be the row at 3.
        while (expectedAt < atOpen.size() && model.rows().count(atOpen[expectedAt]) == 0)
            ++expectedAt;
        int answer = store->next(cursor, &row);
        if (expectedAt == atOpen.size()) {
            ASSERT_EQ(answer, RY_CURSOR_END);
            break;
        }
        ASSERT_EQ(answer, RY_CURSOR_ROW);
        std::uint64_t current = atOpen[expectedAt++];
        ASSERT_TRUE(sameRow(row, model.rows().at(current))) << describe(row);

        switch (pick(6)) {
        case 0:
            ASSERT_EQ(store->removeCurrent(cursor), 0);
            model.erase(current);
            break;
        case 1: {
            // May change any key. The scan goes by place, so the row neither comes up again nor
            // disturbs the ones ahead; if the update is refused, the model keeps the old row.
            Row changed = randomRow();
            bool taken = model.uniqueTaken(changed, current);
            ASSERT_EQ(store->updateCurrent(cursor, &changed) == 0, !taken);
            if (!taken)
                model.set(current, changed);
            break;
        }
        case 2: {
            // Some other row, ahead or behind, through an index.
            Row key = randomRow();
            // The random key can also match the row under the cursor, and the next call then has
            // to go on from a row that is gone.
            auto target = model.findUnique(key);
            ASSERT_EQ(store->remove(uniqueIndex, &key) == 0, target != model.rows().end());
            if (target != model.rows().end())
                model.erase(target->first);
            break;
        }
        case 3: {
            Row added = randomRow();
            bool taken = model.uniqueTaken(added, 0);
            ASSERT_EQ(store->insert(table, &added) == 0, !taken);
            if (!taken)
                model.insert(added);  // after the scan's start: not part of it
            break;
        }
        default:
            break;
        }
    }
    // Reached only by a scan that ran to its end. A failed ASSERT returns earlier with the cursor
    // still open, but the test stops at that step.
    store->closeCursor(cursor);
}

// A range scan over the non-unique index, whose equal keys are in scan
// order, while rows under, ahead of and behind the cursor are removed,
// rewritten without a key change, or inserted. It yields exactly the rows in
// range at the start that were not removed before it reached them.
void TableStoreModelTest::rangeScanWithChanges()
{
    Row low = randomRow(), high = randomRow();
    // Swapped whenever reversed, unlike in the plain range steps, so that the scan is not empty
    // merely because its ends are the wrong way round.
    if (high.k2 < low.k2)
        std::swap(low, high);
    std::vector<std::uint64_t> atOpen;
    {
        // Pairs sort by k2 and then by place, the order the index has to deliver.
        std::vector<std::pair<std::int32_t, std::uint64_t>> ordered;
        for (const auto& entry : model.rows())
            if (low.k2 <= entry.second.k2 && entry.second.k2 <= high.k2)
                ordered.push_back({entry.second.k2, entry.first});
        std::sort(ordered.begin(), ordered.end());
        for (const auto& entry : ordered)
            atOpen.push_back(entry.second);
    }
    RyTableHandle cursor = store->openRangeCursor(k2Index, &low, &high, "model.cpp", 8);
    std::size_t expectedAt = 0;
    Row row;
    for (;;) {
        // The same lockstep as in the full scan, only in index order.
        while (expectedAt < atOpen.size() && model.rows().count(atOpen[expectedAt]) == 0)
            ++expectedAt;
        int answer = store->next(cursor, &row);
        if (expectedAt == atOpen.size()) {
            ASSERT_EQ(answer, RY_CURSOR_END);
            break;
        }
        ASSERT_EQ(answer, RY_CURSOR_ROW);
        std::uint64_t current = atOpen[expectedAt++];
        ASSERT_TRUE(sameRow(row, model.rows().at(current))) << describe(row);

        switch (pick(5)) {
        case 0:
            ASSERT_EQ(store->removeCurrent(cursor), 0);
            model.erase(current);
            break;
        case 1: {
            // Starting from the row just read keeps k1, k2 and tag. The update then cannot clash
            // with another row or move this one in the index, so it must succeed.
            Row changed = row;
            changed.value = pick(1000);
            ASSERT_EQ(store->updateCurrent(cursor, &changed), 0);
            model.set(current, changed);
            break;
        }
        case 2: {
            Row key = randomRow();
            // The removal goes through the other index, yet the open cursor on k2 must notice it.
            // A row outside the range can be hit as well, which leaves the expected rows as they
            // are.
            auto target = model.findUnique(key);
            ASSERT_EQ(store->remove(uniqueIndex, &key) == 0, target != model.rows().end());
            if (target != model.rows().end())
                model.erase(target->first);
            break;
        }
        case 3: {
            Row added = randomRow();
            added.k2 = row.k2;  // lands among the keys still to come
            bool taken = model.uniqueTaken(added, 0);
            ASSERT_EQ(store->insert(table, &added) == 0, !taken);
            if (!taken)
                model.insert(added);
            break;
        }
        default:
            break;
        }
    }
    store->closeCursor(cursor);
}

TEST_P(TableStoreModelTest, AgreesWithAPlainModel)
{
    for (int i = 0; i < 3000; ++i) {
        step();
        // Also catches the non-fatal EXPECT in drain. Going on after a difference would only
        // report its consequences, so the first bad step and its seed are named instead.
        if (HasFatalFailure() || HasFailure())
            FAIL() << "at step " << i << " of seed " << GetParam();
    }
    RyTableHandle all = store->openCursor(table, "model.cpp", 7);
    std::vector<Row> expected;
    for (const auto& entry : model.rows())
        expected.push_back(entry.second);
    expectRows(drain(all), expected, "final contents");
    // The drain above closed the last cursor, so any left open now would come from one of the
    // steps.
    EXPECT_EQ(host.openCursors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TableStoreModelTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

}  // namespace
