#pragma once

#include "BRyView.h"
#include "core/CRyWorld.h"
#include "platform/testing/PlatformTestHooks.h"
#include "tests/core/QvetLibraryFixture.h"

#include <string>
#include <vector>

// The library on a fresh reference host and a fresh platform layer, with one
// world to make views in. Views a test leaves are deleted by the shut-down.
class ViewTest : public QvetLibraryTest {
protected:
    void SetUp() override
    {
        qvetTestReset();
        host.setEcho(false);
        QvetLibraryTest::SetUp();
        world = library->createWorld(&worldId, __FILE__, __LINE__);
        ASSERT_NE(nullptr, world);
    }

    void TearDown() override
    {
        QvetLibraryTest::TearDown();
        EXPECT_EQ(0u, host.liveTables());
        qvetTestReset();
    }

    // A view of the subtype made by the world; null when none was.
    BRyView* makeView(int subtype, int* id = nullptr)
    {
        int made = 0;
        if (world->createView(subtype, &made, __FILE__, __LINE__) != 0) {
            return nullptr;
        }
        if (id != nullptr) {
            *id = made;
        }
        return world->findView(made);
    }

    template <class Interface>
    Interface* interfaceOf(BRyView* view)
    {
        return Interface::cast(host.services(), view->getInterface(Interface::INTERFACE_ID));
    }

    std::size_t errorCount() const { return host.errors().size(); }

    // Makes a view of the subtype with the first, second, ... allocation
    // refused until one is made: every refusal leaves no view, no memory
    // and no table behind.
    void expectRefusedAllocationsLeaveNothing(int subtype)
    {
        const std::size_t blocks = host.liveBlockCount();
        const std::size_t tables = host.liveTables();
        for (long nth = 1;; ++nth) {
            SCOPED_TRACE(nth);
            host.failAllocation(nth);
            int id = 0;
            const int result = world->createView(subtype, &id, __FILE__, __LINE__);
            host.clearAllocationFailures();
            if (result == 0) {
                ASSERT_EQ(0, world->deleteView(id));
                EXPECT_EQ(blocks, host.liveBlockCount());
                EXPECT_GT(nth, 1);
                return;
            }
            EXPECT_EQ(2, result);
            EXPECT_EQ(nullptr, world->findView(id));
            EXPECT_EQ(blocks, host.liveBlockCount());
            EXPECT_EQ(tables, host.liveTables());
            ASSERT_LT(nth, 100);
        }
    }

    CRyWorld* world = nullptr;
    int worldId = 0;
};
