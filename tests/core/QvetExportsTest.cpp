/*
 * Pins the exported version text to its exact wording.
 */
#include "core/QvetExports.h"

#include <gtest/gtest.h>

#include <string>

TEST(QvetExports, VersionText)
{
    EXPECT_EQ(std::string(getQvetVersion()), "qvet-134 ABI Version 13");
}
