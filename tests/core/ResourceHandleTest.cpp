// Resource handles come from one counter for the life of the process, so
// these checks run in a process of their own, before anything else issued a
// handle.

#include "tests/core/RegistryFixture.h"

#include <gtest/gtest.h>

TEST_F(RegistryTest, HandlesStartAtOneAndContinueAcrossRebuilds)
{
    EXPECT_EQ(registry.registerResource(1, 5), 1);
    EXPECT_EQ(registry.registerResource(1, 5), 2);
    EXPECT_EQ(registry.findResourceManagerId(1, 2), 5);

    // A refused insert issues nothing and leaves the counter.
    host.failTableCall(1);
    EXPECT_EQ(registry.registerResource(1, 5), 0);
    EXPECT_EQ(host.errors().size(), 1u);
    host.clearTableFailures();

    registry.release();
    ASSERT_EQ(registry.build(), 0);
    EXPECT_EQ(registry.registerResource(2, 6), 3);
    EXPECT_EQ(registry.findResourceManagerId(2, 3), 6);
    EXPECT_EQ(registry.findResourceManagerId(2, 1), 0);
}
