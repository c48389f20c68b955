// The per-frame material path: every drawn item asks the renderer context
// for its material reference and the definition behind it.
#include "standard/presentation/CRyRendererContextPresentation.h"
#include "standard/presentation/CRyRendererPresentation.h"

#include "RyPlacement.h"
#include "host/ReferenceHost.h"
#include "tests/standard/StandaloneRuntime.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

const int MATERIALS = 16;
const int STATES = 4;

void materialLookup(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    qvethost::ReferenceHost host;
    host.setEcho(false);
    StandaloneRuntime runtime(host);
    CRyRendererPresentation* renderer =
        ryPlacementNew<CRyRendererPresentation>(host.services(), 0, __FILE__, __LINE__, &runtime, 1, 1);
    int p = 0;
    int block = 0;
    renderer->createPresentation(&p, __FILE__, __LINE__);
    renderer->createStateBlock(&block);
    for (int m = 0; m < MATERIALS; ++m) {
        for (int s = 0; s < STATES; ++s) {
            // At most 15 * 16 = 240 and 3 * 64 = 192, so both fit a byte and every pair of
            // material and state gets its own colour.
            const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(m * 16), static_cast<std::uint8_t>(s * 64), 0, 255};
            std::uint32_t color;
            // Copying the bytes keeps their order in memory the same whatever the machine's byte
            // order.
            std::memcpy(&color, bytes, 4);
            renderer->setMaterialColor(p, m, s, &color);
        }
    }
    for (int item = 0; item < items; ++item) {
        // Since 4 divides 16, an item's material fixes its state in the loop below: items 5 and 21
        // both use material 5 in state 1.
        renderer->setState(block, item, item % STATES);
    }
    CRyRendererContextPresentation* context = ryPlacementNew<CRyRendererContextPresentation>(
        host.services(), 0, __FILE__, __LINE__, renderer, 2, 1, 1);
    // Ties the context to the presentation and state block filled above, so it precedes the
    // lookups.
    context->bind(1, p, block);

    for (auto _ : state) {
        for (int item = 0; item < items; ++item) {
            int reference = 0;
            materialdef_t definition;
            // The reference found here is the input of the next call, so the two lookups are timed
            // as one chain.
            context->materialForItem(item, item % MATERIALS, &reference);
            context->materialDef(reference, &definition);
            benchmark::DoNotOptimize(definition);
        }
    }
    state.SetItemsProcessed(state.iterations() * items);

    // The context was made from the renderer, so it goes first, then the presentation, then the
    // renderer.
    ryPlacementDelete(host.services(), context, 0, __FILE__, __LINE__);
    renderer->deletePresentation(p);
    ryPlacementDelete(host.services(), renderer, 0, __FILE__, __LINE__);
}

BENCHMARK(materialLookup)->Arg(1000)->Arg(100000);

} // namespace
