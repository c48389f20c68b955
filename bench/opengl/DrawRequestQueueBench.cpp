// Queueing one frame's 10^6 datasets over 8 material variants into a region
// layer, beside standard vectors found through a hash map by (key, clipped).
// The host-allocation counter shows the chunks: one allocation per 1000
// datasets queued.
#include "BRyDataset.h"
#include "bench/opengl/BenchRatio.h"
#include "bench/support/QuietHost.h"
#include "opengl/DrawRequestRegionLayer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Datasets are dealt out by i % kVariants, so each variant receives 125000 of them.
const int kDatasets = 1000000;
const int kVariants = 8;

// The draw overrides do nothing because the datasets are only queued here, by pointer, and not
// drawn.
class FrameDataset : public BRyDataset {
public:
    explicit FrameDataset(int id) : BRyDataset(id, id % kVariants) {}
    int drawEdges(IRyRenderingInterfaceStd3d*, int, int) override { return 0; }
    int draw(IRyRenderingInterfaceStd3d*) override { return 0; }
};

qvethost::ReferenceHost& host() { return qvetbench::quietHost(); }

// Built once, on the first call, and kept until the program ends, so the raw pointers queued from
// it stay valid across runs.
const std::vector<std::unique_ptr<FrameDataset>>& datasets()
{
    static const std::vector<std::unique_ptr<FrameDataset>> made = [] {
        std::vector<std::unique_ptr<FrameDataset>> list;
        for (int i = 0; i < kDatasets; ++i) {
            list.push_back(std::make_unique<FrameDataset>(i));
        }
        return list;
    }();
    return made;
}

// Variant i: material key 100 + i / 2, clipped for odd i.
std::int32_t keyOf(int variant) { return 100 + variant / 2; }
// Variants 4 and 5 share key 102 and differ only in this flag, so the key alone does not pick out
// an item.
bool clippedOf(int variant) { return variant % 2 == 1; }

// The crt must come from host(), whose call counter is read here. The count starts after the items
// are added and is taken before the layer is destroyed, so it covers queueing alone, while the
// caller's timing includes set-up and destruction too.
long queueIntoRegionLayer(IRyCRT* crt)
{
    DrawRequestRegionLayer layer(crt, 0);
    for (int v = 0; v < kVariants; ++v) {
        DrawRequestItem item{};
        item.key = keyOf(v);
        item.flags = clippedOf(v) ? DrawRequestItem::CLIPPED : 0;
        layer.addItem(item);
    }
    const long before = host().allocationCalls();
    const auto& all = datasets();
    for (int i = 0; i < kDatasets; ++i) {
        const int v = i % kVariants;
        layer.queueObject(keyOf(v), clippedOf(v), all[static_cast<std::size_t>(i)].get());
    }
    return host().allocationCalls() - before;
}

struct VariantKey {
    std::int32_t key;
    bool clipped;
    bool operator==(const VariantKey& other) const { return key == other.key && clipped == other.clipped; }
};

struct VariantHash {
    std::size_t operator()(const VariantKey& k) const
    {
        // Packs both fields into one integer, so different variants give different values: key 102
        // becomes 204 unclipped and 205 clipped. Widening before the shift keeps the key's top
        // bit.
        return std::hash<std::int64_t>()((static_cast<std::int64_t>(k.key) << 1) | (k.clipped ? 1 : 0));
    }
};

// Nothing is reserved, so the vectors' regrowth is part of the baseline's time.
std::size_t queueIntoStandardVectors()
{
    std::unordered_map<VariantKey, std::vector<BRyDataset*>, VariantHash> items;
    for (int v = 0; v < kVariants; ++v) {
        // Creates the empty vector, which lets the loop below dereference find() without a check.
        items[VariantKey{keyOf(v), clippedOf(v)}];
    }
    const auto& all = datasets();
    for (int i = 0; i < kDatasets; ++i) {
        const int v = i % kVariants;
        items.find(VariantKey{keyOf(v), clippedOf(v)})->second.push_back(all[static_cast<std::size_t>(i)].get());
    }
    return items.size();
}

void BM_QueueMillionDatasetsOverEightMaterials(benchmark::State& state)
{
    IRyCRT* crt = host().services();
    // Builds the million datasets before any timing starts; otherwise the first timed run would
    // pay for them.
    datasets();
    qvetbench::IterationTimes times;
    long allocations = 0;
    for (auto _ : state) {
        times.time([&] { allocations = queueIntoRegionLayer(crt); });
    }
    const double baseline = qvetbench::medianSeconds(7, [] { benchmark::DoNotOptimize(queueIntoStandardVectors()); });
    qvetbench::reportRatio(state, times.median(), baseline);
    // Uses the count of the last run: 1000 allocations for the 10^6 datasets would show as 1.0.
    state.counters["host allocations per 1000"] = static_cast<double>(allocations) * 1000.0 / kDatasets;
    state.SetItemsProcessed(state.iterations() * kDatasets);
}

} // namespace

BENCHMARK(BM_QueueMillionDatasetsOverEightMaterials)->Unit(benchmark::kMillisecond)->MinTime(1.0);
