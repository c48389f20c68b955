/*
 * Turns what the reference host has counted into GoogleTest results. The two query functions only
 * read the host and return an AssertionResult, so they can run at any point of a test as well as
 * at its end.
 */
#include "tests/support/HostTest.h"

void HostTest::TearDown() { reportMisuses(host); }

void reportMisuses(const qvethost::ReferenceHost& host)
{
    // ADD_FAILURE does not stop the test, so the loop reports each misuse, not just the first.
    for (const std::string& misuse : host.misuses())
        ADD_FAILURE() << "host misuse: " << misuse;
}

::testing::AssertionResult hasNoLiveBlocks(const qvethost::ReferenceHost& host)
{
    if (host.liveBlockCount() == 0 && host.liveStrings() == 0 && host.liveVectors() == 0 && host.liveTimers() == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the host still holds:\n" << host.leakReport();
}

void expectNoLiveBlocks(const qvethost::ReferenceHost& host) { EXPECT_TRUE(hasNoLiveBlocks(host)); }

::testing::AssertionResult hasNoOpenTables(const qvethost::ReferenceHost& host)
{
    if (host.liveTables() == 0 && host.openCursors() == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << host.liveTables() << " tables and " << host.openCursors()
                                         << " cursors are still open:\n"
                                         << host.leakReport();
}
