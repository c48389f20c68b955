// Insert, find and range scans of the reference table store beside a plain
// std::map (and, for inserts and finds, a std::unordered_map) doing the same
// work on the same keys, at 10^3 to 10^6 rows. The store pays for what the
// maps do not have: rows copied in and out as records, handles checked,
// keys compared by column type, and cursors that survive removal. The ratios
// to std::map and their targets are printed at the end.
#include "BaselineRatios.h"
#include "host/TableStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

// Packed like the library's rows: one field per column, without gaps.
#pragma pack(push, 1)
struct Record {
    // The four fields stand in the order of the types in kColumns; with the packing their offsets
    // are 0, 4, 8 and 16. A field added, moved or retyped here needs the same change there.
    std::int32_t id;
    std::int32_t group;
    double weight;
    void* owner;
};
#pragma pack(pop)

// Each column is a pair of its type and a zero, in the order of Record's fields, and RY_COLUMN_END
// closes the list.
const int kColumns[] = {RY_COLUMN_INT32, 0, RY_COLUMN_INT32, 0, RY_COLUMN_DOUBLE, 0, RY_COLUMN_POINTER, 0,
                        RY_COLUMN_END, 0};
const int kDescriptor[] = {2048, 2048};
const int kUnique[] = {1, 1};
// The index has one key column, number 0, which is Record's id. The find and scan probes therefore
// fill in the id and leave the other fields zero.
const int kById[] = {0, RY_KEY_LIST_END};
constexpr std::int32_t kRangeLength = 100;

// The ids 0..n-1 in a fixed random order, so that inserts and finds do not
// walk the trees in key order.
std::vector<std::int32_t> shuffledIds(std::int64_t count)
{
    std::vector<std::int32_t> ids(static_cast<std::size_t>(count));
    std::iota(ids.begin(), ids.end(), 0);
    // The fixed seed gives a store benchmark and its baseline the same key order at the same size.
    std::shuffle(ids.begin(), ids.end(), std::mt19937(12345));
    return ids;
}

// The row follows from the id alone, so the store and the maps hold equal data: id 35 gives group
// 3 and weight 17.5.
Record recordFor(std::int32_t id) { return Record{id, id % 16, id * 0.5, nullptr}; }

struct FilledStore {
    explicit FilledStore(const std::vector<std::int32_t>& ids)
    {
        table = store.createTable(kDescriptor, kColumns, __FILE__, __LINE__);
        // The index is made while the table is still empty, so StoreInsert times inserts with the
        // index in place, not an index built over finished rows.
        index = store.createIndex(table, kUnique, kById, __FILE__, __LINE__);
        for (std::int32_t id : ids) {
            Record record = recordFor(id);
            store.insert(table, &record);
        }
    }
    qvethost::TableStore store;
    RyTableHandle table = 0;
    RyTableHandle index = 0;
};

template <class Map>
Map filled(const std::vector<std::int32_t>& ids)
{
    Map map;
    // emplace would keep the first row of a repeated key; the ids are distinct, so the map ends
    // with ids.size() rows.
    for (std::int32_t id : ids)
        map.emplace(id, recordFor(id));
    return map;
}

using OrderedMap = std::map<std::int32_t, Record>;
using HashMap = std::unordered_map<std::int32_t, Record>;

void StoreInsert(benchmark::State& state)
{
    std::vector<std::int32_t> ids = shuffledIds(state.range(0));
    for (auto _ : state) {
        // Each iteration starts from an empty store and destroys it at the end of the body, so
        // setup and teardown are timed along with the inserts.
        FilledStore filled(ids);
        benchmark::DoNotOptimize(filled.table);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class Map>
void insertInto(benchmark::State& state)
{
    std::vector<std::int32_t> ids = shuffledIds(state.range(0));
    for (auto _ : state) {
        Map map = filled<Map>(ids);
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// These plain functions give the instantiations the names that main's ratio list looks up.
void MapInsert(benchmark::State& state) { insertInto<OrderedMap>(state); }
void HashInsert(benchmark::State& state) { insertInto<HashMap>(state); }

void StoreFind(benchmark::State& state)
{
    std::vector<std::int32_t> ids = shuffledIds(state.range(0));
    FilledStore filled(ids);
    std::size_t next = 0;
    for (auto _ : state) {
        Record record{ids[next], 0, 0.0, nullptr};
        benchmark::DoNotOptimize(filled.store.find(filled.index, &record));
        benchmark::DoNotOptimize(record.weight);
        // Wraps by comparison, without a division in the timed loop: with 1000 ids, 999 is
        // followed by 0.
        next = next + 1 == ids.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

template <class Map>
void findIn(benchmark::State& state)
{
    std::vector<std::int32_t> ids = shuffledIds(state.range(0));
    Map map = filled<Map>(ids);
    std::size_t next = 0;
    for (auto _ : state) {
        // The result needs no check against end(), since the probed ids are the ones the map was
        // filled with.
        auto found = map.find(ids[next]);
        // Copies the whole row, as the store does when it hands one out.
        Record record = found->second;
        benchmark::DoNotOptimize(record.weight);
        next = next + 1 == ids.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void MapFind(benchmark::State& state) { findIn<OrderedMap>(state); }
void HashFind(benchmark::State& state) { findIn<HashMap>(state); }

// One scan of kRangeLength consecutive keys from a random start per iteration.
void StoreRangeScan(benchmark::State& state)
{
    std::vector<std::int32_t> ids = shuffledIds(state.range(0));
    FilledStore filled(ids);
    std::size_t next = 0;
    for (auto _ : state) {
        Record low{ids[next], 0, 0.0, nullptr};
        // The upper bound is the last key wanted, not one past it: a start of 500 gives 599.
        Record high{ids[next] + kRangeLength - 1, 0, 0.0, nullptr};
        RyTableHandle cursor = filled.store.openRangeCursor(filled.index, &low, &high, __FILE__, __LINE__);
        Record record;
        double sum = 0.0;
        while (filled.store.next(cursor, &record) == RY_CURSOR_ROW)
            sum += record.weight;
        // Every iteration opens its own cursor, so it must close it too, or open cursors would
        // pile up over the run.
        filled.store.closeCursor(cursor);
        benchmark::DoNotOptimize(sum);
        next = next + 1 == ids.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations() * std::min<std::int64_t>(kRangeLength, state.range(0)));
}

void MapRangeScan(benchmark::State& state)
{
    std::vector<std::int32_t> ids = shuffledIds(state.range(0));
    OrderedMap map = filled<OrderedMap>(ids);
    std::size_t next = 0;
    for (auto _ : state) {
        std::int32_t high = ids[next] + kRangeLength - 1;
        double sum = 0.0;
        // A start near the top ends at end() instead of high: with 1000 rows and a start of 950,
        // high is 1049 and 50 rows are read.
        for (auto at = map.lower_bound(ids[next]); at != map.end() && at->first <= high; ++at) {
            Record record = at->second;
            sum += record.weight;
        }
        benchmark::DoNotOptimize(sum);
        next = next + 1 == ids.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations() * std::min<std::int64_t>(kRangeLength, state.range(0)));
}

// Ratios are formed only between equal arguments, so a benchmark and its baseline need the same
// sizes.
void Sizes(benchmark::internal::Benchmark* benchmark)
{
    for (std::int64_t rows : {1000, 10000, 100000, 1000000})
        benchmark->Arg(rows);
}

// The reported times are in each benchmark's own unit, and the ratio divides them as they are. A
// benchmark and its baseline must therefore share a unit: milliseconds against microseconds would
// be off by a factor of 1000.
BENCHMARK(StoreInsert)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(MapInsert)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(HashInsert)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreFind)->Apply(Sizes);
BENCHMARK(MapFind)->Apply(Sizes);
BENCHMARK(HashFind)->Apply(Sizes);
BENCHMARK(StoreRangeScan)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(MapRangeScan)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // Each entry names the measured benchmark, its baseline and the largest ratio allowed, checked
    // at every size: 120 ns against 100 ns just meets 1.2. A target of 0 prints the ratio without
    // judging it. The range scan has no hash entry, as an unordered map cannot walk keys in order.
    return qvetbench::runWithRatios(argc, argv,
                                    {{"StoreFind", "MapFind", 1.2},
                                     {"StoreInsert", "MapInsert", 1.5},
                                     {"StoreRangeScan", "MapRangeScan", 1.5},
                                     {"StoreFind", "HashFind", 0},
                                     {"StoreInsert", "HashInsert", 0}});
}
