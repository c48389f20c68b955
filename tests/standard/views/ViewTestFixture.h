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

    CRyWorld* world = nullptr;
    int worldId = 0;
};
