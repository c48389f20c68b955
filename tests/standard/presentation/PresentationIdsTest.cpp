#include "standard/presentation/CRyPresentationStore.h"

#include "tests/support/HostTest.h"

namespace {

class NoWorlds : public IRyPresentationWorlds {
public:
    CRyDebugNode* worldNode(int) override { return nullptr; }
};

// Alone in its executable: the counters are process-wide and start with the
// process, so no other test may draw ids before this one.
TEST(PresentationIds, StartAtOneAndContinueAcrossAReopenedStoreOnANewHost)
{
    NoWorlds worlds;
    int presentation = 0;
    int block = 0;
    {
        qvethost::ReferenceHost host;
        host.setEcho(false);
        CRyPresentationStore store;
        ASSERT_TRUE(store.open(host.services(), host.tables(), 0, &worlds));
        ASSERT_EQ(0, store.createPresentation(1, &presentation, __FILE__, __LINE__));
        EXPECT_EQ(1, presentation);
        ASSERT_EQ(0, store.createStateBlock(1, &block));
        EXPECT_EQ(1, block);
        EXPECT_EQ(1, CRyPresentationStore::nextMaterialId());
        store.close();
    }
    qvethost::ReferenceHost host;
    host.setEcho(false);
    CRyPresentationStore store;
    ASSERT_TRUE(store.open(host.services(), host.tables(), 0, &worlds));
    ASSERT_EQ(0, store.createPresentation(1, &presentation, __FILE__, __LINE__));
    EXPECT_EQ(2, presentation);
    ASSERT_EQ(0, store.createStateBlock(1, &block));
    EXPECT_EQ(2, block);
    EXPECT_EQ(2, CRyPresentationStore::nextMaterialId());
    ASSERT_EQ(0, store.deletePresentation(1, presentation));
    store.close();
    EXPECT_EQ(0u, host.liveTables());
}

} // namespace
