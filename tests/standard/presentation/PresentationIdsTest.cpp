#include "BRyLibrary.h"
#include "BRyRenderer.h"
#include "IRyRendererInterfacePresentation.h"
#include "core/CRyWorld.h"
#include "core/QvetExports.h"
#include "tests/support/HostTest.h"

namespace {

// Alone in its executable: the counters are process-wide and start with the
// process, so no other test may draw ids before this one. Each round is a
// whole library life on a new host; the shut-down deletes the renderer late
// and with it the store, and still the ids go on.
TEST(PresentationIds, StartAtOneAndContinueAcrossAShutDownAndANewInitialisation)
{
    for (int round = 1; round <= 2; ++round) {
        qvethost::ReferenceHost host;
        host.setEcho(false);
        BRyLibrary* library = initializeQvet(host.services(), host.tables());
        ASSERT_NE(nullptr, library);
        int worldId = 0;
        CRyWorld* world = library->createWorld(&worldId, __FILE__, __LINE__);
        ASSERT_NE(nullptr, world);
        int rendererId = 0;
        ASSERT_EQ(0, world->createRenderer(3, &rendererId));
        IRyRendererInterfacePresentation* renderer = IRyRendererInterfacePresentation::cast(
            host.services(), world->findRenderer(rendererId)->getInterface(2));
        ASSERT_NE(nullptr, renderer);

        int presentation = 0;
        int block = 0;
        int material = 0;
        ASSERT_EQ(0, renderer->createPresentation(&presentation, __FILE__, __LINE__));
        ASSERT_EQ(0, renderer->createStateBlock(&block));
        ASSERT_EQ(0, renderer->createMaterial(&material, 0, 0));
        EXPECT_EQ(round, presentation);
        EXPECT_EQ(round, block);
        EXPECT_EQ(round, material);
        ASSERT_EQ(0, renderer->deletePresentation(presentation));

        shutdownQvet(library);
        EXPECT_EQ(0u, host.liveTables());
        expectNoLiveBlocks(host);
    }
}

} // namespace
