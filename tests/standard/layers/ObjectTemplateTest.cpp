/*
 * Exercises an object template from the first added record to drawing: corners and face normals
 * are pooled, the geometry is frozen at compile, and the records come out rotated, then scaled.
 * The tests take an open template from make(), add records to it and read the result either from
 * its pools or from the calls that a recording drawing interface received. Placement is compared
 * with a transform computed separately in double precision. Once a template has been compiled or
 * used, additions answer 1. The refusal tests check that a failed call leaves nothing behind, also
 * when memory runs out partway.
 */
#include "standard/layers/CRyObjectTemplate.h"
#include "tests/support/HostTest.h"
#include "tests/support/RecordingStd3d.h"

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using qvettest::Double3;
using qvettest::RecordingStd3d;
using qvettest::Std3dOperation;

// Passed only together with an angle of 0, where no axis direction is needed.
const float NO_AXIS[3] = {0.0f, 0.0f, 0.0f};
const float UNIT_SCALE[3] = {1.0f, 1.0f, 1.0f};

// p scaled after a rotation by degrees about axis, all in double precision
// (Rodrigues' formula), as the tests expect the template to place points.
Double3 transformed(const Double3& p, const Double3& axis, double degrees, const Double3& scale)
{
    // The axis may have any length; the random axes below are not normalised.
    const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    Double3 r = p;
    // A zero angle or a zero axis means no rotation. The length test also keeps the division below
    // from giving NaN.
    if (degrees != 0.0 && length > 0.0) {
        const Double3 k{axis[0] / length, axis[1] / length, axis[2] / length};
        const double a = degrees * 3.14159265358979323846 / 180.0;
        const double c = std::cos(a);
        const double s = std::sin(a);
        const double kp = k[0] * p[0] + k[1] * p[1] + k[2] * p[2];
        const Double3 kxp{k[1] * p[2] - k[2] * p[1], k[2] * p[0] - k[0] * p[2], k[0] * p[1] - k[1] * p[0]};
        for (int i = 0; i < 3; ++i) {
            // For p = (1, 0, 0), k = (0, 0, 1) and 90 degrees, c is 0, s is 1, kp is 0 and kxp is
            // (0, 1, 0), so r becomes (0, 1, 0) up to rounding.
            r[i] = p[i] * c + kxp[i] * s + k[i] * kp * (1 - c);
        }
    }
    return {r[0] * scale[0], r[1] * scale[1], r[2] * scale[2]};
}

class ObjectTemplateTest : public HostTest {
protected:
    void TearDown() override
    {
        // The fixture's members are destroyed only after TearDown, so the template has to go here
        // or its blocks would count as live in the next check.
        shape.reset();
        expectNoLiveBlocks(host);
        HostTest::TearDown();
    }

    // Each call replaces the template of the call before, so a reference from an earlier call
    // dangles afterwards. The new template is built before the old one is freed.
    CRyObjectTemplate& make()
    {
        shape.reset(new CRyObjectTemplate(host.services(), 0));
        return *shape;
    }

    std::unique_ptr<CRyObjectTemplate> shape;
};

// A unit square in z = 0 as two triangles of one winding, sharing an edge.
const float SQUARE[2][9] = {
    {0, 0, 0, 1, 0, 0, 1, 1, 0},
    {0, 0, 0, 1, 1, 0, 0, 1, 0},
};

TEST_F(ObjectTemplateTest, SharedCornersAndEqualFaceNormalsAreStoredOnce)
{
    CRyObjectTemplate& t = make();
    ASSERT_EQ(t.addTriangles(2, SQUARE), 0);
    // A degenerate triangle has the zero normal, pooled like any other; a
    // flipped one has the opposite normal.
    const float more[2][9] = {{0, 0, 0, 1, 0, 0, 2, 0, 0}, {0, 0, 0, 0, 1, 0, 1, 1, 0}};
    ASSERT_EQ(t.addTriangles(2, more), 0);
    EXPECT_FALSE(t.isCompiled());
    ASSERT_TRUE(t.compile());
    ASSERT_TRUE(t.isCompiled());
    // Twelve corners were added, but beyond the four of the square only (2, 0, 0) is new.
    EXPECT_EQ(t.vertexCount(), 5);
    // Normals are numbered by first appearance too: +z from the square, zero from the degenerate
    // triangle, -z from the flipped one.
    ASSERT_EQ(t.normalCount(), 3);
    EXPECT_EQ(Double3({t.normal(0)[0], t.normal(0)[1], t.normal(0)[2]}), (Double3{0, 0, 1}));
    EXPECT_EQ(Double3({t.normal(1)[0], t.normal(1)[1], t.normal(1)[2]}), (Double3{0, 0, 0}));
    EXPECT_EQ(Double3({t.normal(2)[0], t.normal(2)[1], t.normal(2)[2]}), (Double3{0, 0, -1}));
    const auto& triangles = t.triangles();
    ASSERT_EQ(triangles.count(), 4);
    EXPECT_EQ(triangles[0].normal, triangles[1].normal);
    EXPECT_EQ(triangles[0].vertex[0], triangles[1].vertex[0]);
    // The shared corner (1, 1, 0) is the third of the first triangle and the second of the other.
    EXPECT_EQ(triangles[0].vertex[2], triangles[1].vertex[1]);
    // Indices stay those of the order of first appearance.
    const float expected[5][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Double3({t.vertex(i)[0], t.vertex(i)[1], t.vertex(i)[2]}),
                  (Double3{expected[i][0], expected[i][1], expected[i][2]}))
            << i;
    }
}

// Rotation by 90 degrees about z, then scale (2, 1, 1) along the layer's
// axes: (1, 0, 0) goes to (0, 1, 0) and (0, 1, 0) to (-2, 0, 0).
TEST_F(ObjectTemplateTest, RotationActsBeforeScale)
{
    CRyObjectTemplate& t = make();
    const float line[1][6] = {{1, 0, 0, 0, 1, 0}};
    ASSERT_EQ(t.addLines(1, line), 0);
    const float axis[3] = {0, 0, 1};
    const float scale[3] = {2, 1, 1};
    RecordingStd3d drawing;
    // No compile() comes before this; drawing an open template compiles it.
    ASSERT_EQ(t.draw(&drawing, scale, axis, 90.0f), 0);
    ASSERT_EQ(drawing.describe(), "drawLines");
    const auto& ends = drawing.calls()[0].points;
    EXPECT_NEAR(ends[0][0], 0.0, 1e-6);
    EXPECT_NEAR(ends[0][1], 1.0, 1e-6);
    EXPECT_NEAR(ends[1][0], -2.0, 1e-6);
    EXPECT_NEAR(ends[1][1], 0.0, 1e-6);
    float minimum[3];
    float maximum[3];
    ASSERT_EQ(t.getBounds(minimum, maximum, scale, axis, 90.0f), 0);
    // The order shows in the box: scaling first would send the ends to (0, 2, 0) and (-1, 0, 0),
    // giving a minimum x of -1 and a maximum y of 2.
    EXPECT_NEAR(minimum[0], -2.0, 1e-6);
    EXPECT_NEAR(maximum[1], 1.0, 1e-6);
}

// Random axes, angles and scales against the transform computed in double:
// vertices rotated and scaled, normals rotated only, every record in its
// own call in the order triangles, textured triangles, lines.
TEST_F(ObjectTemplateTest, DrawingPlacesEveryRecordLikeTheDoublePrecisionTransform)
{
    CRyObjectTemplate& t = make();
    const float textured[1][15] = {{0, 0, 1, 0.25f, 0.5f, 2, 0, 1, 1, 0.5f, 0, 3, 1, 0.75f, 1}};
    const float lines[1][6] = {{-1, -2, -3, 4, 5, 6}};
    ASSERT_EQ(t.addTriangles(2, SQUARE), 0);
    ASSERT_EQ(t.addTexturedTriangles(1, textured), 0);
    ASSERT_EQ(t.addLines(1, lines), 0);

    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> degrees(-720.0f, 720.0f);
    std::uniform_real_distribution<float> factor(0.1f, 10.0f);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        const float axis[3] = {unit(random), unit(random), unit(random)};
        // Round 0 covers the unrotated case with an angle of exactly 0.
        const float angle = round == 0 ? 0.0f : degrees(random);
        // The negative z factor mirrors the object. Normals are still expected as rotated only,
        // without a flip.
        const float scale[3] = {factor(random), factor(random), -factor(random)};
        const Double3 axisD{axis[0], axis[1], axis[2]};
        const Double3 scaleD{scale[0], scale[1], scale[2]};
        RecordingStd3d drawing;
        ASSERT_EQ(t.draw(&drawing, scale, axis, angle), 0);
        ASSERT_EQ(drawing.describe(), "drawTriangles drawTriangles drawTexturedTriangles drawLines");

        auto expectPoint = [&](const float got[3], const float p[3]) {
            const Double3 want = transformed({p[0], p[1], p[2]}, axisD, angle, scaleD);
            for (int k = 0; k < 3; ++k) {
                // The line's end (4, 5, 6) is about 8.8 from the origin, so a factor near 10 can
                // bring a coordinate to almost 88. Single precision steps there are about 8e-6,
                // hence a wider tolerance than for the unit normals.
                EXPECT_NEAR(got[k], want[k], 1e-5 * 40);
            }
        };
        auto expectNormal = [&](const float got[3], const Double3& n) {
            const Double3 want = transformed(n, axisD, angle, {1, 1, 1});
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(got[k], want[k], 1e-5);
            }
        };
        for (int i = 0; i < 2; ++i) {
            const auto& call = drawing.calls()[i];
            ASSERT_EQ(call.count, 1);
            for (int k = 0; k < 3; ++k) {
                // Three floats per corner: corner 2 starts at float 6 of the record.
                expectPoint(call.triangles[0].position[k], SQUARE[i] + 3 * k);
                expectNormal(call.triangles[0].normal[k], {0, 0, 1});
            }
        }
        const auto& tex = drawing.calls()[2].texturedTriangles.at(0);
        for (int k = 0; k < 3; ++k) {
            // Five floats per corner, position first and then two texture coordinates: corner 1
            // has its position in floats 5 to 7 and its texture in 8 and 9.
            expectPoint(tex.position[k], textured[0] + 5 * k);
            // The edges from the first corner are (2, 0, 0) and (0, 3, 0). Their cross product (0,
            // 0, 6) normalises to +z.
            expectNormal(tex.normal[k], {0, 0, 1});
            // Texture coordinates pass through the transform untouched, so they are compared
            // exactly.
            EXPECT_EQ(tex.texture[k][0], textured[0][5 * k + 3]);
            EXPECT_EQ(tex.texture[k][1], textured[0][5 * k + 4]);
        }
        expectPoint(drawing.calls()[3].points[0].data(), lines[0]);
        expectPoint(drawing.calls()[3].points[1].data(), lines[0] + 3);
    }
}

TEST_F(ObjectTemplateTest, FirstUseCompilesAndFreezesTheGeometry)
{
    CRyObjectTemplate& t = make();
    // Filled with 9 so that the zeros below prove getBounds writes both corners even when it
    // answers 1.
    float minimum[3] = {9, 9, 9};
    float maximum[3] = {9, 9, 9};
    // Without geometry: no box, and drawing draws nothing.
    EXPECT_EQ(t.getBounds(minimum, maximum, UNIT_SCALE, NO_AXIS, 0.0f), 1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(minimum[k], 0.0f);
        EXPECT_EQ(maximum[k], 0.0f);
    }
    RecordingStd3d drawing;
    EXPECT_EQ(t.draw(&drawing, UNIT_SCALE, NO_AXIS, 0.0f), 0);
    EXPECT_EQ(drawing.callCount(), 0u);

    const float ends[1][6] = {{0, 0, 0, 1, 1, 1}};
    const float textured[1][15] = {};
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        const int result = which == 0 ? t.addTriangles(2, SQUARE)
                           : which == 1 ? t.addTexturedTriangles(1, textured)
                                        : t.addLines(1, ends);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(host.printedText(), "**Error; cant change object after use\n");
        EXPECT_EQ(host.errors().size(), 1u);
        // Cleared in each round so that the next one can compare the whole text and count a single
        // error.
        host.clearPrinted();
        host.clearErrors();
    }
    // A frozen template refuses even an empty addition, which an open one accepts with 0.
    EXPECT_EQ(t.addLines(0, nullptr), 1);
    host.clearPrinted();
    host.clearErrors();
    EXPECT_EQ(t.vertexCount(), 0);
}

TEST_F(ObjectTemplateTest, MaterialIdIsSetOnce)
{
    CRyObjectTemplate& t = make();
    EXPECT_EQ(t.setMaterialID(4), 0);
    // The second id is refused and the first stays in force.
    EXPECT_EQ(t.setMaterialID(5), 1);
    EXPECT_EQ(t.materialId(), 4);
    EXPECT_EQ(host.printedText(), "**Error; materialID already set\n");
    EXPECT_EQ(host.errors().size(), 1u);
    host.clearPrinted();
    host.clearErrors();
}

TEST_F(ObjectTemplateTest, BadGeometryIsRefusedWhole)
{
    CRyObjectTemplate& t = make();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The bad number sits in the last float of the second record, so a call that stored records
    // while checking them would already have kept the first.
    float bad[2][9] = {{0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 0, 1, 1, 0, 0, 1, nan}};
    EXPECT_EQ(t.addTriangles(2, bad), 1);
    bad[1][8] = inf;
    EXPECT_EQ(t.addTriangles(2, bad), 1);
    // A null pointer is refused when the count is positive, whatever the kind of record.
    EXPECT_EQ(t.addTriangles(1, nullptr), 1);
    EXPECT_EQ(t.addLines(3, nullptr), 1);
    // One report for each of the four refused calls.
    EXPECT_EQ(host.errors().size(), 4u);
    host.clearErrors();
    // Nothing and less than nothing are fine.
    EXPECT_EQ(t.addTriangles(0, nullptr), 0);
    EXPECT_EQ(t.addTriangles(-5, SQUARE), 0);
    EXPECT_EQ(t.vertexCount(), 0);
    EXPECT_EQ(t.triangles().count(), 0);
}

// 300 triangles of distinct corners need a second block of the vertex tree
// and a second step of the triangle array. Whichever allocation fails, the
// call adds all or nothing, and the compiled template equals one built
// without failures; a compile that is refused leaves the template open.
TEST_F(ObjectTemplateTest, RefusedMemoryKeepsNothingOfTheCall)
{
    std::vector<std::array<float, 9>> many(300);
    for (int i = 0; i < 300; ++i) {
        const float x = static_cast<float>(i);
        // Records 0 and 1 repeat the square's four corners, so square and records together make
        // 900 vertices: the square's 4 and 896 new ones.
        many[i] = {x, 0, 0, x, 1, 0, x + 0.5f, 0.5f, 1};
    }
    // Views the contiguous arrays as rows of nine floats; it holds as long as the vector is not
    // resized.
    const auto* records = reinterpret_cast<const float(*)[9]>(many.data());
    CRyObjectTemplate reference(host.services(), 0);
    ASSERT_EQ(reference.addTriangles(2, SQUARE), 0);
    ASSERT_EQ(reference.addTriangles(300, records), 0);
    ASSERT_TRUE(reference.compile());

    // Each round refuses a later allocation. The loop ends with the first round whose number
    // exceeds the allocations the call makes.
    for (long failing = 1;; ++failing) {
        SCOPED_TRACE(failing);
        CRyObjectTemplate& t = make();
        // The square goes in before the refusal is armed, so there are two earlier triangles that
        // the failed call must leave alone.
        ASSERT_EQ(t.addTriangles(2, SQUARE), 0);
        const long before = host.allocationCalls();
        host.failAllocation(failing);
        const int added = t.addTriangles(300, records);
        // Tells whether the call got as far as the refused allocation. If it makes five, round 6
        // is not reached and must succeed.
        const bool reached = host.allocationCalls() - before >= failing;
        // Disarmed before the retry, which has to run with memory available.
        host.clearAllocationFailures();
        if (!reached) {
            EXPECT_EQ(added, 0);
            break;
        }
        EXPECT_EQ(added, 1);
        EXPECT_EQ(t.triangles().count(), 2);
        ASSERT_EQ(t.addTriangles(300, records), 0);
        ASSERT_TRUE(t.compile());
        // Indices follow first appearance, so corners left over from the refused call would change
        // the count or the order against the reference.
        ASSERT_EQ(t.vertexCount(), reference.vertexCount());
        for (int i = 0; i < t.vertexCount(); ++i) {
            ASSERT_EQ(t.vertex(i)[0], reference.vertex(i)[0]);
            ASSERT_EQ(t.vertex(i)[2], reference.vertex(i)[2]);
        }
        for (int i = 0; i < t.triangles().count(); ++i) {
            ASSERT_EQ(t.triangles()[i].vertex[2], reference.triangles()[i].vertex[2]);
        }
        host.clearErrors();
    }
    // The same scheme aimed at compile(): the additions happen before the refusal is armed, so
    // only allocations of the compile itself can fail.
    for (long failing = 1;; ++failing) {
        SCOPED_TRACE(failing);
        CRyObjectTemplate& t = make();
        ASSERT_EQ(t.addTriangles(2, SQUARE), 0);
        const long before = host.allocationCalls();
        host.failAllocation(failing);
        const bool compiled = t.compile();
        const bool reached = host.allocationCalls() - before >= failing;
        host.clearAllocationFailures();
        if (!reached) {
            EXPECT_TRUE(compiled);
            break;
        }
        EXPECT_FALSE(compiled);
        EXPECT_FALSE(t.isCompiled());
        // Accepted because the refused compile did not freeze the template.
        ASSERT_EQ(t.addTriangles(2, SQUARE), 0);
        ASSERT_TRUE(t.compile());
        // The square was added twice, yet its corners are pooled, so four vertices remain.
        EXPECT_EQ(t.vertexCount(), 4);
    }
}

} // namespace
