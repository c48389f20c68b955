#pragma once

#include "BRyLibrary.h"
#include "core/QvetExports.h"
#include "tests/support/HostTest.h"

// The library initialised on a fresh reference host, its start-up output
// cleared; shut down again at the end unless the test did.
class QvetLibraryTest : public HostTest {
protected:
    void SetUp() override
    {
        library = initializeQvet(host.services(), host.tables());
        ASSERT_NE(library, nullptr);
        host.clearPrinted();
    }

    void TearDown() override
    {
        shutdown();
        expectNoLiveBlocks(host);
        HostTest::TearDown();
    }

    void shutdown()
    {
        shutdownQvet(library);
        library = nullptr;
    }

    BRyLibrary* library = nullptr;
};
