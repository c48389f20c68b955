#pragma once

#include "BRyLibrary.h"
#include "core/CRyWorld.h"
#include "core/QvetExports.h"
#include "tests/support/ExtensionPriority.h"
#include "tests/core/LifecycleExtension.h"
#include "tests/support/HostTest.h"

#include <memory>

// The library initialised on a fresh host with the tests' own extension
// answering ahead of the built-in ones; start-up output cleared. The tear-down
// shuts the library down (late-deleting what the test left) before the
// extension goes, and then expects the host to hold nothing.
class LifecycleTest : public HostTest {
protected:
    void SetUp() override
    {
        library = initializeQvet(host.services(), host.tables());
        ASSERT_NE(library, nullptr);
        extension = std::make_unique<LifecycleExtension>(host.services(), "Lifecycle");
        registerInPlaceOfBuiltIns(library, extension.get());
        host.clearPrinted();
    }

    void TearDown() override
    {
        shutdownQvet(library);
        extension.reset();
        if (expectsNoLeftovers)
            expectNoLiveBlocks(host);
        HostTest::TearDown();
    }

    CRyWorld* newWorld(int* id)
    {
        return library->createWorld(id, "world.cpp", 10);
    }

    BRyLibrary* library = nullptr;
    std::unique_ptr<LifecycleExtension> extension;
    bool expectsNoLeftovers = true;
};
