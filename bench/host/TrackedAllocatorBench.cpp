// The tracked allocator behind IRyCRT beside plain malloc and free, on the
// same pattern: a batch of blocks of mixed small sizes allocated, then freed
// in a shuffled order, as the library's compiles and layers do.
#include "BaselineRatios.h"
#include "host/HostLog.h"
#include "host/TrackedAllocator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

struct Pattern {
    explicit Pattern(std::size_t count)
    {
        std::mt19937 random(777);
        std::uniform_int_distribution<std::size_t> size(8, 512);
        for (std::size_t i = 0; i < count; ++i)
            sizes.push_back(size(random));
        order.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
    }
    std::vector<std::size_t> sizes;
    std::vector<std::size_t> order;  // of the frees
};

void TrackedAllocFree(benchmark::State& state)
{
    Pattern pattern(static_cast<std::size_t>(state.range(0)));
    qvethost::HostLog log;
    qvethost::TrackedAllocator allocator(log);
    std::vector<void*> blocks(pattern.sizes.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < blocks.size(); ++i)
            blocks[i] = allocator.allocate(pattern.sizes[i], 0, __FILE__, __LINE__,
                                           qvethost::TrackedAllocator::Family::Plain);
        for (std::size_t i : pattern.order)
            allocator.release(blocks[i], 0, __FILE__, __LINE__, qvethost::TrackedAllocator::Family::Plain);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Plain malloc does not fill fresh memory; the tracked allocator does, so
// the baseline fills too.
void MallocFree(benchmark::State& state)
{
    Pattern pattern(static_cast<std::size_t>(state.range(0)));
    std::vector<void*> blocks(pattern.sizes.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            blocks[i] = std::malloc(pattern.sizes[i]);
            std::memset(blocks[i], 0xCD, pattern.sizes[i]);
        }
        for (std::size_t i : pattern.order)
            std::free(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(TrackedAllocFree)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(MallocFree)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return qvetbench::runWithRatios(argc, argv, {{"TrackedAllocFree", "MallocFree", 2.0}});
}
