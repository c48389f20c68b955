/*
 * Pins down the arithmetic of the small vector classes, mainly the float one with three
 * components. Results that floats represent exactly are compared without tolerance, rounded ones
 * with a small one. Special attention goes to what a rewrite could easily break: rounding between
 * steps, an output that is also an operand, and lengths of zero. Rotation runs as a table of
 * cases, and the tests share no state.
 */
#include "CRyVector2f.h"
#include "CRyVector3d.h"
#include "CRyVector3f.h"
#include "CRyVector4d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The float nearest to a quarter turn lies slightly above it, so its cosine is about -4e-8 rather
// than 0. Rotation results therefore need the tolerance.
const float kHalfPi = 1.5707964f;

// A tolerance of 0 demands equal values, and a NaN fails with any tolerance.
void expectNear(const CRyVector3f& v, float x, float y, float z, float tolerance = 1e-6f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

} // namespace

TEST(CRyVector3f, SumsRoundToFloatAfterEveryStep)
{
    // Each square is below half an ulp of 1, so adding them one at a time
    // leaves 1; an unrounded sum of both would cross the half and round up.
    const float tiny = 0.75f / 4096.0f;
    // An ulp above 1 is 2^-23, so half of it is 2^-24. One square is 0.5625 * 2^-24 and is lost;
    // both together are 1.125 * 2^-24, which would give the next float after 1.
    CRyVector3f v(1.0f, tiny, tiny);
    EXPECT_EQ(v.lengthSquared(), 1.0f);
    EXPECT_EQ(v.length(), 1.0f);
    EXPECT_EQ(CRyVector3f::dot(v, v), 1.0f);
}

TEST(CRyVector3f, ArithmeticAllowsOutToAliasAnOperand)
{
    CRyVector3f a(1.0f, 2.0f, 3.0f);
    const CRyVector3f b(4.0f, 5.0f, 6.0f);

    a.add(a, b);
    expectNear(a, 5.0f, 7.0f, 9.0f, 0.0f);
    a.subtract(a, b);
    expectNear(a, 1.0f, 2.0f, 3.0f, 0.0f);
    a.scaled(a, 2.0f);
    expectNear(a, 2.0f, 4.0f, 6.0f, 0.0f);
    a.scale(0.5f);
    expectNear(a, 1.0f, 2.0f, 3.0f, 0.0f);

    CRyVector3f n;
    // The result goes into the argument, which is also what the call returns; a itself must stay
    // unchanged.
    EXPECT_EQ(&a.negated(n), &n);
    expectNear(n, -1.0f, -2.0f, -3.0f, 0.0f);
    expectNear(a, 1.0f, 2.0f, 3.0f, 0.0f);

    // a x b with a as out: every component needs the old a.
    CRyVector3f::cross(a, a, b);
    // Expected is (-3, 6, -3). Had x been overwritten first, y would come out as 3*4 - (-3)*6 = 30
    // instead of 6.
    expectNear(a, 2.0f * 6.0f - 3.0f * 5.0f, 3.0f * 4.0f - 1.0f * 6.0f, 1.0f * 5.0f - 2.0f * 4.0f, 0.0f);
}

TEST(CRyVector3f, CrossFollowsTheRightHandRule)
{
    CRyVector3f out;
    CRyVector3f::cross(out, CRyVector3f(1, 0, 0), CRyVector3f(0, 1, 0));
    expectNear(out, 0, 0, 1, 0.0f);
    CRyVector3f::cross(out, CRyVector3f(0, 1, 0), CRyVector3f(1, 0, 0));
    expectNear(out, 0, 0, -1, 0.0f);
    // 4 - 10 + 18 = 12.
    EXPECT_EQ(CRyVector3f::dot(CRyVector3f(1, 2, 3), CRyVector3f(4, -5, 6)), 12.0f);
}

TEST(CRyVector3f, NormalizeLeavesZeroAloneAndScalesOthersToUnitLength)
{
    CRyVector3f zero(0.0f, 0.0f, 0.0f);
    zero.normalize();
    expectNear(zero, 0, 0, 0, 0.0f);
    EXPECT_FALSE(std::isnan(zero.x));

    // Length 5, so the components become 3/5 and -4/5.
    CRyVector3f v(3.0f, 0.0f, -4.0f);
    v.normalize();
    expectNear(v, 0.6f, 0.0f, -0.8f);
    EXPECT_NEAR(v.length(), 1.0f, 1e-6f);

    // The square underflows, so the float length is 0: left alone rather
    // than divided by zero.
    CRyVector3f tiny(1e-30f, 0.0f, 0.0f);
    // 1e-30 squared is 1e-60, far below the smallest float of about 1.4e-45.
    tiny.normalize();
    EXPECT_EQ(tiny.x, 1e-30f);
}

TEST(CRyVector3f, SetFromDoubleAndClear)
{
    // One value that must round, one that is exact in float, and one beyond the float maximum of
    // about 3.4e38, which becomes infinity.
    const double values[3] = {1.0 / 3.0, -2.5, 1e40};
    CRyVector3f v;
    v.setFromDouble(values);
    EXPECT_EQ(v.x, static_cast<float>(1.0 / 3.0));
    EXPECT_EQ(v.y, -2.5f);
    EXPECT_TRUE(std::isinf(v.z));
    v.clear();
    expectNear(v, 0, 0, 0, 0.0f);
}

// Angles are in radians, and the axes in the table have unit length.
struct RotationCase {
    CRyVector3f v;
    CRyVector3f axis;
    float angle;
    CRyVector3f expected;
};

class CRyVector3fRotation : public ::testing::TestWithParam<RotationCase> {};

TEST_P(CRyVector3fRotation, TurnsCounterClockwiseSeenFromTheAxisTip)
{
    const RotationCase& c = GetParam();
    // Rotation works in place and the parameter is const, so it turns a copy.
    CRyVector3f v = c.v;
    CRyVector3f::rotateAroundAxis(v, c.axis, c.angle);
    expectNear(v, c.expected.x, c.expected.y, c.expected.z);
}

INSTANTIATE_TEST_SUITE_P(Axes, CRyVector3fRotation, ::testing::Values(
    RotationCase{{1, 0, 0}, {0, 0, 1}, kHalfPi, {0, 1, 0}},
    RotationCase{{0, 1, 0}, {1, 0, 0}, kHalfPi, {0, 0, 1}},
    RotationCase{{0, 0, 1}, {0, 1, 0}, kHalfPi, {1, 0, 0}},
    RotationCase{{1, 0, 0}, {0, 0, 1}, -kHalfPi, {0, -1, 0}},
    RotationCase{{1, 2, 3}, {0, 0, 1}, 2.0f * kHalfPi, {-1, -2, 3}},
    RotationCase{{1, 2, 3}, {0, 0, 1}, 0.0f, {1, 2, 3}},
    // A third of a turn about the diagonal cycles the axes.
    RotationCase{{1, 0, 0}, {0.57735026f, 0.57735026f, 0.57735026f}, 2.0943952f, {0, 1, 0}}));

TEST(CRyVector3f, RotatingTheAxisAboutItselfKeepsIt)
{
    // Unit length, as 0.36 + 0.64 = 1. The same object serves as vector and axis.
    CRyVector3f axis(0.0f, 0.6f, 0.8f);
    CRyVector3f::rotateAroundAxis(axis, axis, 1.0f);
    expectNear(axis, 0.0f, 0.6f, 0.8f);
}

TEST(CRyVector2f, LengthIsTheHypotenuse)
{
    EXPECT_EQ(CRyVector2f(3.0f, -4.0f).length(), 5.0f);
    EXPECT_EQ(CRyVector2f().length(), 0.0f);
}

TEST(CRyVector3d, NormalizeAndSubtract)
{
    CRyVector3d zero;
    zero.normalize();
    EXPECT_EQ(zero.x, 0.0);
    EXPECT_EQ(zero.y, 0.0);
    EXPECT_EQ(zero.z, 0.0);

    // Length 50, so -30/50 and 40/50.
    CRyVector3d w(0.0, -30.0, 40.0);
    w.normalize();
    EXPECT_DOUBLE_EQ(w.y, -0.6);
    EXPECT_DOUBLE_EQ(w.z, 0.8);

    CRyVector3d a(1.0, 2.0, 3.0);
    a.subtract(a, CRyVector3d(0.5, 0.25, 4.0));
    EXPECT_EQ(a.x, 0.5);
    EXPECT_EQ(a.y, 1.75);
    EXPECT_EQ(a.z, -1.0);
    a.clear();
    EXPECT_EQ(a.x + a.y + a.z, 0.0);
}

TEST(CRyVector4d, DefaultIsAllZero)
{
    // Declared without an initialiser, so the zeros must come from the class itself.
    const CRyVector4d plane;
    EXPECT_EQ(plane.a, 0.0);
    EXPECT_EQ(plane.b, 0.0);
    EXPECT_EQ(plane.c, 0.0);
    EXPECT_EQ(plane.d, 0.0);
}
