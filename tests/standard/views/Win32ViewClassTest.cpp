// Alone in its executable: the window class is registered once per process,
// by the first Win32 view, so only a fresh process sees that registration.
#include "standard/views/CRyViewWin32Map.h"
#include "tests/standard/views/ViewTestFixture.h"

namespace {

using Win32ViewClassTest = ViewTest;

TEST_F(Win32ViewClassTest, AViewWhoseWindowClassIsRefusedIsNotMadeAndTheNextOneRegistersIt)
{
    const std::size_t blocks = host.liveBlockCount();
    const std::size_t tables = host.liveTables();
    qvetTestFailCall("RegisterClassExA", 0, 1);
    int id = 0;
    EXPECT_EQ(2, world->createView(1, &id, __FILE__, __LINE__));
    EXPECT_EQ(nullptr, world->findView(id));
    EXPECT_EQ(blocks, host.liveBlockCount());
    EXPECT_EQ(tables, host.liveTables());
    EXPECT_FALSE(Molvane::CRyViewWin32Map::exists());

    ASSERT_EQ(0, world->createView(1, &id, __FILE__, __LINE__));
    EXPECT_EQ(2, qvetTestCallCount("RegisterClassExA"));
    int other = 0;
    ASSERT_EQ(0, world->createView(1, &other, __FILE__, __LINE__));
    EXPECT_EQ(2, qvetTestCallCount("RegisterClassExA"));
    EXPECT_EQ(0, world->deleteView(id));
    EXPECT_EQ(0, world->deleteView(other));
}

} // namespace
