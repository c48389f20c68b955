#pragma once

#include "standard/presentation/CRyRendererPresentation.h"

#include "IRyRendererInterfacePresentation.h"
#include "RyPlacement.h"
#include "tests/standard/StandaloneRuntime.h"
#include "tests/support/HostTest.h"

#include <cstring>
#include <vector>

// Presentation renderers made and destroyed as the extension does, on a
// runtime without a library. Whatever a test leaves is destroyed at its end,
// which also closes the process-wide store.
class RendererTest : public HostTest {
protected:
    void SetUp() override { host.setEcho(false); }

    void TearDown() override
    {
        for (CRyRendererPresentation* renderer : renderers) {
            ryPlacementDelete(host.services(), renderer, 0, __FILE__, __LINE__);
        }
        renderers.clear();
        EXPECT_EQ(0, CRyRendererPresentation::liveCount());
        EXPECT_EQ(0u, host.liveTables());
        expectNoLiveBlocks(host);
        HostTest::TearDown();
    }

    CRyRendererPresentation* make(int id, int worldId)
    {
        CRyRendererPresentation* renderer = ryPlacementNew<CRyRendererPresentation>(
            host.services(), 0, __FILE__, __LINE__, &runtime, id, worldId);
        if (renderer != nullptr) {
            renderers.push_back(renderer);
        }
        return renderer;
    }

    void destroy(CRyRendererPresentation* renderer)
    {
        for (auto it = renderers.begin(); it != renderers.end(); ++it) {
            if (*it == renderer) {
                renderers.erase(it);
                break;
            }
        }
        ryPlacementDelete(host.services(), renderer, 0, __FILE__, __LINE__);
    }

    IRyRendererInterfacePresentation* presentationOf(CRyRendererPresentation* renderer)
    {
        return IRyRendererInterfacePresentation::cast(host.services(), renderer->getInterface(2));
    }

    StandaloneRuntime runtime{host};
    std::vector<CRyRendererPresentation*> renderers;
};

// Four bytes R, G, B, A as they lie in memory.
inline std::uint32_t rgbaColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    const std::uint8_t bytes[4] = {r, g, b, a};
    std::uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}
