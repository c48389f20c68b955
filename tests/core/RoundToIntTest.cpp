/*
 * Checks how roundToInt turns a floating-point value into a 32-bit integer: by cutting toward zero
 * or, with the flag set, by rounding halves away from zero. Values out of range stop at plus or
 * minus 2147483647, and NaN gives 0. One parameterised test runs the case tables, and plain tests
 * cover float arguments and the break into a debugger.
 */
#include "RoundToInt.h"

#include "platform/testing/DebuggerHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct RoundCase {
    double value;
    bool addHalf;
    std::int32_t expected;
};

class RoundToIntCases : public ::testing::TestWithParam<RoundCase> {};

const double kInfinity = std::numeric_limits<double>::infinity();

} // namespace

TEST_P(RoundToIntCases, Answers)
{
    const RoundCase& c = GetParam();
    EXPECT_EQ(roundToInt(c.value, c.addHalf), c.expected) << c.value << (c.addHalf ? " +0.5" : "");
}

// Cutting goes toward zero and not down, so -2.9 gives -2 and not -3.
INSTANTIATE_TEST_SUITE_P(Truncation, RoundToIntCases, ::testing::Values(
    RoundCase{2.9, false, 2}, RoundCase{-2.9, false, -2},
    RoundCase{0.5, false, 0}, RoundCase{-0.5, false, 0},
    RoundCase{0.0, false, 0}, RoundCase{-0.0, false, 0}));

// The half follows the sign of the value: -2.6 becomes -3.1 and is cut to -3, while 0.49 becomes
// 0.99 and is cut to 0.
INSTANTIATE_TEST_SUITE_P(HalvesAwayFromZero, RoundToIntCases, ::testing::Values(
    RoundCase{0.5, true, 1}, RoundCase{-0.5, true, -1},
    RoundCase{2.5, true, 3}, RoundCase{-2.5, true, -3},
    RoundCase{0.49, true, 0}, RoundCase{-0.49, true, 0},
    RoundCase{2.4, true, 2}, RoundCase{-2.6, true, -3}));

// Both ends have the same size. Adding the half to 2147483647 gives 2147483647.5, which must stay
// at the limit and not wrap around.
INSTANTIATE_TEST_SUITE_P(Saturation, RoundToIntCases, ::testing::Values(
    RoundCase{3e9, false, 2147483647}, RoundCase{3e9, true, 2147483647},
    RoundCase{-3e9, false, -2147483647}, RoundCase{-3e9, true, -2147483647},
    RoundCase{2147483647.0, false, 2147483647}, RoundCase{2147483647.0, true, 2147483647},
    RoundCase{-2147483647.0, false, -2147483647}, RoundCase{-2147483647.0, true, -2147483647},
    // The most negative int32 is never answered.
    RoundCase{-2147483648.0, false, -2147483647},
    RoundCase{2147483647.9, false, 2147483647},
    RoundCase{kInfinity, false, 2147483647}, RoundCase{-kInfinity, true, -2147483647}));

// The sign of a NaN must not steer it to one of the limits.
INSTANTIATE_TEST_SUITE_P(NotANumberIsZero, RoundToIntCases, ::testing::Values(
    RoundCase{std::numeric_limits<double>::quiet_NaN(), false, 0},
    RoundCase{-std::numeric_limits<double>::quiet_NaN(), true, 0}));

TEST(RoundToInt, FloatValuesConvertThroughDouble)
{
    EXPECT_EQ(roundToInt(2.5f, true), 3);
    EXPECT_EQ(roundToInt(-2.5f, true), -3);
    EXPECT_EQ(roundToInt(-2.9f, false), -2);
    EXPECT_EQ(roundToInt(3e9f, false), 2147483647);
    EXPECT_EQ(roundToInt(-3e9f, true), -2147483647);
    EXPECT_EQ(roundToInt(std::nanf(""), true), 0);
}

// The debugger is stopped only when one is attached, and only for values
// without an integer answer.
TEST(RoundToInt, BreaksIntoAnAttachedDebuggerOnlyForValuesWithoutAnswer)
{
    struct BreakCase {
        double value;
        bool addHalf;
        long breaks;
    };
    // The two limits are proper answers and cause no break, whereas 3e9 is held at the limit and
    // does.
    const BreakCase cases[] = {
        {3e9, false, 1},
        {-3e9, true, 1},
        {std::nan(""), false, 1},
        {2147483647.0, false, 0},
        {-2147483647.0, false, 0},
        {1234.5, true, 0},
    };

    qvetTestSetDebuggerPresent(FALSE);
    for (const BreakCase& c : cases) {
        const long before = qvetTestDebugBreakCount();
        roundToInt(c.value, c.addHalf);
        EXPECT_EQ(qvetTestDebugBreakCount(), before) << "no debugger, value " << c.value;
    }

    qvetTestSetDebuggerPresent(TRUE);
    for (const BreakCase& c : cases) {
        // The break count keeps running from case to case, so the difference is what is compared.
        const long before = qvetTestDebugBreakCount();
        roundToInt(c.value, c.addHalf);
        EXPECT_EQ(qvetTestDebugBreakCount() - before, c.breaks) << "debugger attached, value " << c.value;
    }
    // The setting outlives this test, so it is put back for whatever runs next in the process.
    qvetTestSetDebuggerPresent(FALSE);
}
