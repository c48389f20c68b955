#pragma once

#include "host/ReferenceHost.h"

#include <gtest/gtest.h>

// A test that runs the library on a fresh reference host. Every misuse of
// host services recorded during the test (a wrong free, a vector index out of
// range, ...) becomes a test failure at the end of the test.
class HostTest : public ::testing::Test {
protected:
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
