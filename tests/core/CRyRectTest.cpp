#include "CRyRect.h"

#include <gtest/gtest.h>

namespace {

struct RectCase {
    int left, top, right, bottom;
    int expectedRight, expectedBottom;
};

class CRyRectSet : public ::testing::TestWithParam<RectCase> {};

} // namespace

// A backwards side collapses onto the left or top edge; the corners are never
// swapped, so left and top always keep the values given.
TEST_P(CRyRectSet, RaisesRightAndBottomWithoutSwapping)
{
    const RectCase& c = GetParam();
    for (const CRyRect& r : {CRyRect(c.left, c.top, c.right, c.bottom),
                             [&] { CRyRect s; s.set(c.left, c.top, c.right, c.bottom); return s; }()}) {
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(r.top, c.top);
        EXPECT_EQ(r.right, c.expectedRight);
        EXPECT_EQ(r.bottom, c.expectedBottom);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CRyRectSet, ::testing::Values(
    RectCase{10, 20, 5, 8, 10, 20},
    RectCase{1, 2, 30, 40, 30, 40},
    RectCase{10, 2, 5, 40, 10, 40},
    RectCase{1, 20, 30, 8, 30, 20},
    RectCase{-5, -5, -5, -5, -5, -5}));

TEST(CRyRect, DefaultIsAllZero)
{
    const CRyRect r;
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(r.bottom, 0);
}
