#pragma once

#include "host/ReferenceHost.h"
#include "host/StoreOrder.h"

#include <gtest/gtest.h>

// A test that runs the library on a fresh reference host. Every misuse of
// host services recorded during the test (a wrong free, a vector index out of
// range, ...) becomes a test failure at the end of the test. A fixture that
// overrides TearDown calls HostTest::TearDown from it.
class HostTest : public ::testing::Test {
protected:
    HostTest() = default;
    // A host whose table store keeps the given order whatever the
    // environment selects, for tests of the store's own orders.
    explicit HostTest(qvethost::StoreOrder::Mode order) : host(order) {}

    void TearDown() override;

    qvethost::ReferenceHost host;
};

// Adds one test failure per recorded misuse.
void reportMisuses(const qvethost::ReferenceHost& host);

// Success when no allocated block, host string, vector or timer is live; the
// failure message carries the leak report. Use inside EXPECT_TRUE/ASSERT_TRUE
// to have the failure point at the caller's line.
::testing::AssertionResult hasNoLiveBlocks(const qvethost::ReferenceHost& host);
void expectNoLiveBlocks(const qvethost::ReferenceHost& host);

// Success when every table of the store has been destroyed and every cursor
// closed; the failure message lists what is still open and where it was made.
::testing::AssertionResult hasNoOpenTables(const qvethost::ReferenceHost& host);
