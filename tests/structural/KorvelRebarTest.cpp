// The reinforcing-bar layer through the world and the tubes its bars draw:
// rings checked against the bend geometry the test computes, closed outward
// tubes, levels of detail, boxes, notices and refused input.
#include "BRyIndex.h"
#include "IRyLayerInterfaceKorvelRebar.h"
#include "KorvelLayerFixture.h"
#include "KorvelSolidCheck.h"
#include "structural/CRyDatasetKorvelRebar.h"
#include "structural/CRyLayerKorvelRebar.h"
#include "tests/support/RecordingStd3d.h"

#include <cmath>
#include <limits>
#include <vector>

using qvettest::RecordedStd3dCall;
using qvettest::RecordingStd3d;
using qvettest::Std3dOperation;

namespace {

using Points = std::vector<Point3>;
const double kPi = 3.14159265358979323846;

std::array<double, 3> minus(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

// The mean of one ring's positions.
std::array<double, 3> ringCentre(const KorvelSolid& tube, int ring, int sides)
{
    // Positions lie ring after ring with sides entries in each, so ring 1 of a 16-sided tube is
    // positions 16 to 31. The corners are evenly spread, so their mean is the point of the centre
    // line that the ring was built around.
    std::array<double, 3> c{0, 0, 0};
    for (int j = 0; j < sides; ++j) {
        for (int k = 0; k < 3; ++k) {
            c[k] += tube.positions[static_cast<std::size_t>(ring * sides + j)][k] / sides;
        }
    }
    return c;
}

} // namespace

// Bars are made and deleted through the interface, as a caller would do it, while bar() reaches
// the dataset behind an id to read its bend geometry and to draw it into the recording device. The
// device's measured size is the test's to choose, and with it the level of detail.
class KorvelRebarTest : public KorvelLayerTest {
protected:
    void SetUp() override
    {
        KorvelLayerTest::SetUp();
        rebarLayerId = addSceneLayer(BRyLayer::TYPE_REINFORCING_BARS);
        ASSERT_NE(0, rebarLayerId);
        // The concrete layer is needed besides the interface, for findRebar and indexId.
        rebarLayer = dynamic_cast<CRyLayerKorvelRebar*>(world->findLayer(rebarLayerId));
        ASSERT_NE(nullptr, rebarLayer);
        bars = IRyLayerInterfaceKorvelRebar::cast(host.services(), rebarLayer->getInterface(5));
        ASSERT_NE(nullptr, bars);
        // The measure ignores what it is asked about and reads measuredSize at the moment of the
        // call, so a test sets a new size between draws without installing the measure again.
        drawing.setDetailMeasure([this](const float*, const float*, float) { return measuredSize; });
        // Tests count messages and errors exactly, so those of the set-up must be gone.
        host.clearPrinted();
        host.clearErrors();
    }

    // A bar of the points with one bend radius at every point; 0 when
    // refused.
    int makeBar(const Points& points, double radius, double bend)
    {
        std::vector<double> bends(points.size(), bend);
        // Starts as -1 so that a refusal has to write 0: left untouched, the id would not be 0
        // beside a failing result, and the check below would fail.
        int id = -1;
        // The cast relies on Point3 being three doubles with nothing between them, so that the
        // vector reads as rows of three.
        const int result = bars->createRebarObject(&id, 0, radius, static_cast<int>(points.size()),
                                                   reinterpret_cast<const double(*)[3]>(points.data()), bends.data());
        EXPECT_EQ(result == 0, id != 0);
        return id;
    }

    CRyDatasetKorvelRebar* bar(int id) { return rebarLayer->findRebar(id, __LINE__); }

    // The one tube the bar draws at the measured size.
    KorvelSolid drawTube(int id, float size)
    {
        measuredSize = size;
        // Earlier calls are dropped, so that exactly one mesh can be asked for and meshes[0] is
        // this draw's.
        drawing.clear();
        EXPECT_EQ(0, bar(id)->draw(&drawing));
        const auto meshes = drawing.callsOf(Std3dOperation::DrawIndexedTriangles);
        EXPECT_EQ(1u, meshes.size());
        return meshes.empty() ? KorvelSolid() : KorvelSolid::of(*meshes[0]);
    }

    int rebarLayerId = 0;
    CRyLayerKorvelRebar* rebarLayer = nullptr;
    IRyLayerInterfaceKorvelRebar* bars = nullptr;
    RecordingStd3d drawing;
    // Large enough for the finest tube the bar allows; tests of coarser levels lower it.
    float measuredSize = 1e6f;
};

TEST_F(KorvelRebarTest, TheLBendHasItsTangentAndArcCentre)
{
    const int id = makeBar({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}}, 5, 20);
    ASSERT_NE(0, id);
    const CRyDatasetKorvelRebar* l = bar(id);
    // The tangent is (r + R) × tan(half the bend angle): (5 + 20) × tan 45° = 25. The arc
    // therefore leaves the first leg at x = 75 and meets the second at y = 25, which puts its
    // centre at (75, 25, 0).
    EXPECT_FLOAT_EQ(25.0f, l->tangentLength(0));
    EXPECT_NEAR(75.0f, l->arcCentre(0)[0], 1e-4);
    EXPECT_NEAR(25.0f, l->arcCentre(0)[1], 1e-4);
    EXPECT_NEAR(0.0f, l->arcCentre(0)[2], 1e-6);
    EXPECT_NEAR(kPi / 2, l->bendAngle(0), 1e-6);
    // The first leg's direction cross the second's: x cross y is +z.
    EXPECT_FLOAT_EQ(1.0f, l->bendNormal(0)[2]);

    // 16 sides: 15 arc steps (0.5 x 16 x sqrt((12.5 + 5) / 5) = 14.97), so
    // T = 3 + 2 + 15 rings.
    const KorvelSolid tube = drawTube(id, 1e6f);
    EXPECT_EQ(20u * 16u, tube.positions.size());
    // 18 rings form the tube, with 17 bands of 16 × 2 triangles, or 1632 indices. The 2 cap rings
    // add 14 triangles each, 84 indices, which makes 1716 = 6 × 16 × 18 - 12.
    EXPECT_EQ(6u * 16u * 18u - 12u, tube.indices.size());
    EXPECT_TRUE(tube.isClosed());
    // A closed surface has a positive signed volume when its triangles face outward, so this
    // catches a tube wound inside out.
    EXPECT_GT(tube.signedVolume(), 0.0);
    // The arc's first ring lies on the first leg and its end (the next
    // leg's first ring) on the second, both at r + R from the arc centre
    // with the radius perpendicular to the leg.
    const std::array<double, 3> arc{75, 25, 0};
    const auto first = ringCentre(tube, 1, 16);
    // Ring 0 is the bar's start and ring 1 the arc's, so 15 steps later the arc ends at ring 16.
    // Ring 17 is the bar's end.
    const auto last = ringCentre(tube, 16, 16);
    EXPECT_NEAR(75.0, first[0], 1e-3);
    EXPECT_NEAR(0.0, first[1], 1e-3);
    EXPECT_NEAR(100.0, last[0], 1e-3);
    EXPECT_NEAR(25.0, last[1], 1e-3);
    for (int ring = 1; ring <= 16; ++ring) {
        EXPECT_NEAR(25.0, length3(minus(ringCentre(tube, ring, 16), arc)), 1e-3) << "ring " << ring;
    }
}

TEST_F(KorvelRebarTest, TubesOfEveryShapeAreClosedRoundAndCounted)
{
    // sides is the count expected at the largest size, where short bars get 16 and the bar of 101
    // points gets 6.
    struct Case {
        const char* shape;
        Points points;
        double radius;
        double bend;
        int sides;
    };
    Points long101;
    // y goes 0, 10, 0, 10 while x grows by 10, so each inner point is a quarter bend between legs
    // of about 14.1.
    for (int k = 0; k <= 100; ++k) {
        long101.push_back({10.0 * k, (k % 2) * 10.0, 0});
    }
    const Case cases[] = {
        {"straight", {{0, 0, 0}, {50, 0, 0}}, 2, 0, 16},
        {"L", {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}}, 5, 20, 16},
        {"U", {{0, 0, 0}, {100, 0, 0}, {100, 60, 0}, {0, 60, 0}}, 3, 10, 16},
        {"straight-on point", {{0, 0, 0}, {40, 0, 0}, {80, 0, 0}}, 2, 10, 16},
        {"close bends", {{0, 0, 0}, {100, 0, 0}, {100, 10, 0}, {200, 10, 0}}, 1, 4.5, 16},
        {"skew", {{0, 0, 0}, {30, 10, 5}, {35, 40, -20}, {0, 50, 10}}, 1.5, 6, 16},
        {"101 points", long101, 0.5, 2, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        const int id = makeBar(c.points, c.radius, c.bend);
        ASSERT_NE(0, id);
        const KorvelSolid tube = drawTube(id, 1e6f);
        const int sides = c.sides;
        // Checked first because the ring count and all ring indices below divide by sides.
        ASSERT_EQ(0u, tube.positions.size() % sides);
        const int rings = static_cast<int>(tube.positions.size()) / sides;
        // The general form of the count: rings - 3 bands of 6 × sides indices and two caps of 3 ×
        // (sides - 2). A straight bar has 4 rings, 2 of them caps: 96 + 84 = 180 = 6 × 16 × 2 -
        // 12.
        EXPECT_EQ(static_cast<std::size_t>(6 * sides * (rings - 2) - 12), tube.indices.size());
        EXPECT_TRUE(tube.isClosed(1e-4));
        EXPECT_GT(tube.signedVolume(), 0.0);
        // Every tube ring vertex is at r from its ring's centre, with the
        // direction from the centre as its normal; the caps are the last
        // two rings.
        for (int ring = 0; ring < rings - 2; ++ring) {
            const auto centre = ringCentre(tube, ring, sides);
            for (int j = 0; j < sides; ++j) {
                const std::size_t v = static_cast<std::size_t>(ring * sides + j);
                const auto out = minus(tube.positions[v], centre);
                // Part of the tolerance grows with the radius and part is fixed, for the rounding
                // of coordinates around 100 to 1000 that are stored relative to nothing smaller
                // than the bar.
                ASSERT_NEAR(c.radius, length3(out), 1e-3 * c.radius + 1e-4) << "ring " << ring;
                for (int k = 0; k < 3; ++k) {
                    // Divided by the bar's own radius, not the measured length, so the normal must
                    // be of unit length as well as point the right way.
                    ASSERT_NEAR(out[k] / c.radius, tube.normals[v][k], 2e-3) << "ring " << ring;
                }
            }
        }
        ASSERT_EQ(0, bars->deleteRebarObject(id));
    }
}

TEST_F(KorvelRebarTest, ABendTooLargeForItsLegsShrinksAndTangentsMayOverlapByRadiusOverK)
{
    // Two quarter bends on a shared leg of 10, r 1, R 4.5 each: each bend
    // reckons the other's room as R / k = 4.5 without r, so both keep R
    // and their tangents of 5.5 overlap the leg by r / k = 1.
    const int id = makeBar({{0, 0, 0}, {100, 0, 0}, {100, 10, 0}, {200, 10, 0}}, 1, 4.5);
    // r + R = 1 + 4.5 at a quarter bend, where the tangent of half the angle is 1. A bend has 10 -
    // 4.5 - 1 = 4.5 of room, just what it asks for, so nothing shrinks although 5.5 + 5.5 is more
    // than 10.
    EXPECT_FLOAT_EQ(5.5f, bar(id)->tangentLength(0));
    EXPECT_FLOAT_EQ(5.5f, bar(id)->tangentLength(1));
    // With R 8 the leg holds less: each shrinks to 10 - 8 - r = 1 ... then
    // to the least tangent r / k.
    const int tight = makeBar({{0, 0, 0}, {100, 0, 0}, {100, 10, 0}, {200, 10, 0}}, 1, 8);
    // The 2 is the shrunk bend radius of 1 plus r; unshrunk it would be 9, as for the long legs
    // below.
    EXPECT_FLOAT_EQ(2.0f, bar(tight)->tangentLength(0));
    EXPECT_FLOAT_EQ(2.0f, bar(tight)->tangentLength(1));
    // Legs long enough keep the radius.
    const int free = makeBar({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}}, 1, 8);
    EXPECT_FLOAT_EQ(9.0f, bar(free)->tangentLength(0));
}

TEST_F(KorvelRebarTest, StraightOnPointsAndReversals)
{
    const int straight = makeBar({{0, 0, 0}, {40, 0, 0}, {80, 0, 0}}, 2, 10);
    // A point with no turn is kept as a bend of angle 0 whose arc shrinks to the point itself,
    // here (40, 0, 0). It is ordinary input, so nothing may be printed.
    EXPECT_FLOAT_EQ(0.0f, bar(straight)->bendAngle(0));
    EXPECT_FLOAT_EQ(0.0f, bar(straight)->tangentLength(0));
    EXPECT_FLOAT_EQ(40.0f, bar(straight)->arcCentre(0)[0]);
    EXPECT_EQ("", host.printedText());

    // A leg turning back along (1, 1, 1): both cross products vanish, and
    // the bend still gets a unit normal perpendicular to the leg.
    const int back = makeBar({{0, 0, 0}, {10, 10, 10}, {2, 2, 2}}, 0.5, 3);
    ASSERT_NE(0, back);
    // The reversal is reported but the bar is still made, so the id is checked before the text.
    // Finding the message at position 0 means that nothing was printed before it.
    const std::string printed = host.printedText();
    EXPECT_EQ(0u, printed.find("**Error: rebar bending angle is invalid ")) << printed;
    EXPECT_NE(std::string::npos, printed.find("e-0")) << printed;
    EXPECT_NE(std::string::npos, printed.find(", reverse direction angle (180 degrees)\n")) << printed;
    const CRyDatasetKorvelRebar* reversal = bar(back);
    const float* n = reversal->bendNormal(0);
    EXPECT_NEAR(1.0, std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1e-6);
    // The legs run along (1, 1, 1), so the sum of the normal's components is its dot product with
    // that direction times √3, and 0 means perpendicular.
    EXPECT_NEAR(0.0, n[0] + n[1] + n[2], 1e-5);
    // The tangent of half of 180° has no finite value, so the usual formula can't give a length.
    // The result is r = 0.5, whatever bend radius was asked for, here 3.
    EXPECT_FLOAT_EQ(0.5f, reversal->tangentLength(0));
    EXPECT_NEAR(kPi, reversal->bendAngle(0), 1e-6);
    // Drawn as a half turn of radius r around the point, every value finite:
    // the arc's rings (after the first leg's ring) circle the point at r.
    const KorvelSolid tube = drawTube(back, 1e6f);
    ASSERT_FALSE(tube.positions.empty());
    for (std::size_t v = 0; v < tube.positions.size(); ++v) {
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(std::isfinite(tube.positions[v][k]) && std::isfinite(tube.normals[v][k])) << v;
        }
    }
    // The bar itself says how many steps its bend 0 takes at 16 sides, so the loop stays on the
    // arc if that rule changes.
    const int steps = reversal->stepsOf(0, 16);
    for (int ring = 1; ring <= steps; ++ring) {
        EXPECT_NEAR(0.5, length3(minus(ringCentre(tube, ring, 16), {10, 10, 10})), 1e-4) << "ring " << ring;
    }
}

TEST_F(KorvelRebarTest, TheLevelOfDetailFollowsTheMeasuredSize)
{
    Points long101;
    for (int k = 0; k <= 100; ++k) {
        // All on one line, so that each inner point takes the least arc steps and the ring count
        // below can be given as a formula.
        long101.push_back({10.0 * k, 0, 0});
    }
    const int shortBar = makeBar({{0, 0, 0}, {50, 0, 0}}, 2, 0);
    const int longBar = makeBar(long101, 2, 0);
    struct Case {
        int bar;
        float size;
        int sides; // 0: the centre line
    };
    // Below 1 the bar is a line. From there the sides in this table are half the size, held
    // between 4 and 16: 3 gives 4, 20 gives 10, 33 gives 16. The long bar stops at 6 however large
    // it is, but becomes a line like the short one.
    const Case cases[] = {{shortBar, 0.9f, 0}, {shortBar, 1.0f, 4}, {shortBar, 3.0f, 4}, {shortBar, 8.0f, 4},
                          {shortBar, 20.0f, 10}, {shortBar, 33.0f, 16}, {shortBar, 1e6f, 16},
                          {longBar, 1e6f, 6},  {longBar, 0.5f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size);
        measuredSize = c.size;
        drawing.clear();
        // Drawn directly, not through drawTube, which expects a mesh and would fail for the centre
        // line.
        ASSERT_EQ(0, bar(c.bar)->draw(&drawing));
        const int n = bar(c.bar)->pointCount();
        // Each segment is measured with the bar's width.
        const auto measures = drawing.callsOf(Std3dOperation::MeasureDetail);
        ASSERT_EQ(static_cast<std::size_t>(n - 1), measures.size());
        // The width is the diameter: twice the radius of 2.
        EXPECT_FLOAT_EQ(4.0f, measures[0]->size);
        const auto meshes = drawing.callsOf(Std3dOperation::DrawIndexedTriangles);
        const auto lines = drawing.callsOf(Std3dOperation::DrawLines);
        if (c.sides == 0) {
            EXPECT_TRUE(meshes.empty());
            ASSERT_EQ(1u, lines.size());
            // Two points for each leg, so inner points come twice: 2 for the short bar and 200 for
            // the long one.
            EXPECT_EQ(2 * (n - 1), lines[0]->count);
        } else {
            EXPECT_TRUE(lines.empty());
            ASSERT_EQ(1u, meshes.size());
            // A straight-on point takes the least steps, 2: T = n + 2 +
            // 2 (n - 2).
            const int rings = n + 2 + 2 * (n - 2);
            // The short bar has 2 + 2 = 4 rings. The long one has 101 + 2 + 198 = 301, so at 6
            // sides 1806 vertices and 6 × 6 × 299 - 12 = 10752 indices.
            EXPECT_EQ(rings * c.sides, meshes[0]->count);
            EXPECT_EQ(6 * c.sides * (rings - 2) - 12, meshes[0]->indexCount);
        }
    }
}

TEST_F(KorvelRebarTest, TheBoxAndTheNotices)
{
    const int id = makeBar({{1, 2, 3}, {11, 2, 3}}, 0.5, 0);
    ASSERT_EQ(1u, observer->notices.size());
    const KorvelNoticeRecorder::Notice& created = observer->notices[0];
    EXPECT_EQ("createRebarObject", created.text);
    EXPECT_EQ(rebarLayerId, created.layerId);
    // The radius widens the box on every axis, along the bar too: x runs from 1 - 0.5 to 11 + 0.5
    // although the tube's ends are flat at 1 and 11.
    const double low[3] = {0.5, 1.5, 2.5};
    const double high[3] = {11.5, 2.5, 3.5};
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(low[k], created.min[k]);
        EXPECT_DOUBLE_EQ(high[k], created.max[k]);
    }
    Point3 indexLow;
    Point3 indexHigh;
    // The index must hold the same box as the notice, since it is what finds the bar later.
    ASSERT_TRUE(indexBounds(rebarLayer->indexId(), indexLow, indexHigh));
    EXPECT_DOUBLE_EQ(11.5, indexHigh[0]);

    int presentation = 0;
    int block = 0;
    int material = 0;
    const std::uint32_t colour = 0x80ff00ffu;
    ASSERT_EQ(0, bars->createPresentation(&presentation, __FILE__, __LINE__));
    ASSERT_EQ(0, bars->createStateBlock(&block));
    ASSERT_EQ(0, bars->createMaterial(&material, 0, 0));
    EXPECT_EQ(0, bars->setMaterialColor(presentation, material, 0, &colour));
    EXPECT_EQ(0, bars->setMaterialShininess(presentation, material, 0, 12));
    EXPECT_EQ(0, bars->setMaterialID(id, material));
    EXPECT_EQ(0, bars->setState(block, id, 1));
    std::uint32_t readColour = 0;
    EXPECT_EQ(0, bars->getMaterialColor(presentation, material, 0, &readColour));
    EXPECT_EQ(colour, readColour);
    std::int32_t width = -1;
    EXPECT_EQ(0, bars->getMaterialLineWidth(presentation, material, 0, &width));
    int state = 0;
    EXPECT_EQ(0, bars->getState(block, id, &state));
    EXPECT_EQ(1, state);
    int materialOfBar = 0;
    EXPECT_EQ(0, bars->getMaterialID(id, &materialOfBar));
    EXPECT_EQ(material, materialOfBar);
    // The state-block delete is not served by the renderer.
    EXPECT_EQ(1, bars->deleteStateBlock(block));
    EXPECT_EQ(0, bars->deleteRebarObject(id));
    // Emptied so that the next lines show a second delete failing quietly: it returns 1 but
    // reports no error, unlike the material calls on the same missing bar further down.
    host.clearErrors();
    EXPECT_EQ(1, bars->deleteRebarObject(id));
    EXPECT_TRUE(host.errors().empty());
    // The order is that of the calls. The second, refused delete adds no notice.
    EXPECT_EQ((std::vector<std::string>{"createRebarObject", "setState", "setState", "deleteRebarObject"}),
              noticeTexts());
    // The bar was the index's one member, so with it gone there are no bounds to give.
    EXPECT_FALSE(indexBounds(rebarLayer->indexId(), indexLow, indexHigh));
    // An unknown bar for the state and the material id is reported.
    EXPECT_EQ(1, bars->setMaterialID(id, material));
    EXPECT_EQ(1, bars->getMaterialID(id, &materialOfBar));
    // One error from setting and one from getting; the list was last emptied before the second
    // delete, which added none.
    EXPECT_EQ(2u, errorsFrom("CRyLayerKorvelRebar"));
}

TEST_F(KorvelRebarTest, TheRendererAndIndexComeWithTheFirstInterface)
{
    int id = 0;
    // Made by the world alone, without asking for an interface, so that the state before the first
    // one can be seen.
    ASSERT_EQ(0, world->createLayer(5, &id, __FILE__, __LINE__));
    BRyLayer* fresh = world->findLayer(id);
    int count = 0;
    EXPECT_EQ(0, fresh->getIndexCount(&count));
    // The pair is counted from the start, although getIndex can't give it yet: it returns 1 and
    // puts 0 in the index. A caller that walks the pairs must therefore check the result for each.
    EXPECT_EQ(1, count);
    int index = -1;
    int renderer = -1;
    EXPECT_EQ(1, fresh->getIndex(0, &index, &renderer));
    EXPECT_EQ(0, index);
    host.clearErrors();
    // An unknown interface number is refused with null and one error, yet asking is enough to make
    // the index and the renderer.
    EXPECT_EQ(nullptr, fresh->getInterface(7));
    EXPECT_EQ(1u, host.errors().size());
    EXPECT_EQ(0, fresh->getIndex(0, &index, &renderer));
    EXPECT_NE(nullptr, world->findIndex(index));
    EXPECT_NE(nullptr, world->findRenderer(renderer));
    // Position 1 is past the layer's one pair.
    EXPECT_EQ(1, fresh->getIndex(1, &index, &renderer));
    // The world deletes both with the layer.
    EXPECT_EQ(0, fresh->getIndex(0, &index, &renderer));
    ASSERT_EQ(0, world->deleteLayer(id));
    // The local variable still holds the old id, so this asks the world for an index that went
    // with the layer.
    EXPECT_EQ(nullptr, world->findIndex(index));
}

TEST_F(KorvelRebarTest, BadBarsAreRefusedAndKeepNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        Points points;
        double radius;
        double bend;
    };
    // Two cases pass a check made in doubles alone. 1e300 is finite as a double but not as a
    // float. Near 1e6 a float's step is 0.0625, so 1e6 + 1 and 1e6 + 1 + 1e-9 differ as doubles
    // and are one point as floats, which leaves a leg of no length.
    const Case cases[] = {
        {"one point", {{0, 0, 0}}, 1, 0},
        {"a NaN point", {{0, 0, 0}, {nan, 0, 0}}, 1, 0},
        {"an infinite point", {{0, 0, 0}, {1, 0, 0}, {1, inf, 0}}, 1, 0},
        {"a point beyond floats", {{0, 0, 0}, {1e300, 0, 0}}, 1, 0},
        {"a NaN radius", {{0, 0, 0}, {1, 0, 0}}, nan, 0},
        {"a negative radius", {{0, 0, 0}, {1, 0, 0}}, -1, 0},
        {"a NaN bend radius", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 1, nan},
        {"a leg without length", {{0, 0, 0}, {5, 0, 0}, {5, 0, 0}, {5, 5, 0}}, 1, 2},
        {"a leg without length as floats", {{1e6, 0, 0}, {1e6 + 1, 0, 0}, {1e6 + 1 + 1e-9, 0, 0}}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that one refusal must give exactly one error and can't hide
        // behind an earlier one.
        host.clearErrors();
        EXPECT_EQ(0, makeBar(c.points, c.radius, c.bend));
        EXPECT_EQ(1u, errorsFrom("CRyLayerKorvelRebar"));
    }
    // Null arrays, and counts whose block of 44 n - 64 bytes is negative or
    // beyond an int32: refused before anything is read.
    const double two[2][3] = {{0, 0, 0}, {1, 0, 0}};
    const double radii[2] = {0, 0};
    int id = -1;
    // By 44 n - 64 the counts 0, 1 and -5 give -64, -20 and -284 bytes. 48806448 gives 2147483648,
    // one more than an int32 holds, and is the smallest count that does; the arrays hold just two
    // points, so reading by any of the large counts would run past them.
    for (int count : {0, 1, -5, 48806448, 2147483647}) {
        EXPECT_EQ(1, bars->createRebarObject(&id, 0, 1, count, two, radii)) << count;
        EXPECT_EQ(0, id);
    }
    EXPECT_EQ(1, bars->createRebarObject(&id, 0, 1, 2, nullptr, radii));
    EXPECT_EQ(1, bars->createRebarObject(&id, 0, 1, 2, two, nullptr));
    // The place for the id is required as well: with nowhere to put it, the bar is refused.
    EXPECT_EQ(1, bars->createRebarObject(nullptr, 0, 1, 2, two, radii));
    // Coincident points of radius 0 have no box.
    host.clearPrinted();
    // With radius 0 nothing widens the box, so its low and high corners are both (3, 3, 3).
    EXPECT_EQ(0, makeBar({{3, 3, 3}, {3, 3, 3}}, 0, 0));
    EXPECT_EQ("**Error: invalid bounding box size\n", host.printedText());
    EXPECT_TRUE(observer->notices.empty());
    // The host knows the file that asked for each block still held, so memory kept by any refused
    // bar above would show up here by its file name.
    for (const auto& block : host.liveBlocks()) {
        EXPECT_EQ(std::string::npos, block.file.find("KorvelRebar")) << block.file << ":" << block.line;
    }
    Point3 low;
    Point3 high;
    EXPECT_FALSE(indexBounds(rebarLayer->indexId(), low, high));
}

TEST_F(KorvelRebarTest, ABarOfRadiusZeroIsItsCentreLineAtAnySize)
{
    // Four points and three legs, with a bend radius that a bar of radius 0 doesn't show: its line
    // runs through the given points.
    const int id = makeBar({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 5}}, 0, 30);
    ASSERT_NE(0, id);
    // The recording interface's own measure: 10000 per threshold.
    RecordingStd3d unsteered;
    ASSERT_EQ(0, bar(id)->draw(&unsteered));
    EXPECT_EQ(0u, unsteered.countOf(Std3dOperation::DrawIndexedTriangles));
    const auto lines = unsteered.linePointsInWorld();
    ASSERT_EQ(6u, lines.size());
    // Points come in pairs, one pair for each leg: 1 ends the first leg and 5 the last. The first
    // ends at the corner (100, 0, 0) itself, not where a bend would begin.
    EXPECT_EQ((qvettest::Double3{100, 0, 0}), lines[1]);
    EXPECT_EQ((qvettest::Double3{0, 100, 5}), lines[5]);
}

TEST_F(KorvelRebarTest, DrawingTakesTheLayersMemoryAndOwnMemoryOnlyBeyondItsLimit)
{
    const int small = makeBar({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}}, 5, 20);
    ASSERT_EQ(0, bar(small)->draw(&drawing));
    // Counted after the first draw, so that memory the layer may take once is not held against the
    // three repeats, which must ask the host for none.
    const long allocations = host.allocationCalls();
    const std::size_t blocks = host.liveBlockCount();
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(0, bar(small)->draw(&drawing));
    }
    EXPECT_EQ(allocations, host.allocationCalls());
    // A bar whose tube needs more than 1 MiB gets a block for the drawing,
    // given back after it.
    Points zigzag;
    for (int k = 0; k < 3000; ++k) {
        // Quarter bends again, as each takes at least 2 steps: 3000 + 2 + 2 × 2998 = 8998 rings or
        // more. At 6 sides and 24 bytes a vertex that is about 1.3 million bytes before any index.
        zigzag.push_back({10.0 * k, (k % 2) * 10.0, 0});
    }
    const int large = makeBar(zigzag, 0.5, 1);
    ASSERT_NE(0, large);
    const CRyDatasetKorvelRebar::TubeCounts counts = bar(large)->tubeCounts(6);
    // Checks the premise: 24 bytes a vertex and 4 an index must exceed 0x100000 bytes, or the bar
    // would fit the layer's memory and the rest would test nothing.
    ASSERT_GT(counts.vertices * 24 + counts.indices * 4, 0x100000);
    const std::size_t held = host.liveBlockCount();
    const long before = host.allocationCalls();
    const KorvelSolid tube = drawTube(large, 1e6f);
    EXPECT_EQ(static_cast<std::size_t>(counts.vertices), tube.positions.size());
    // One block holds vertices and indices together, and the equal block count below shows it was
    // given back.
    EXPECT_EQ(before + 1, host.allocationCalls());
    EXPECT_EQ(held, host.liveBlockCount());
    // Refused that block, the bar is drawn as its centre line.
    host.failAllocation(1);
    drawing.clear();
    // Running out of memory is not an error for the caller: the draw still returns 0 and the bar
    // stays visible as a line.
    ASSERT_EQ(0, bar(large)->draw(&drawing));
    // Lifted at once, so that later allocations, those of the tear-down included, are not refused.
    host.clearAllocationFailures();
    EXPECT_EQ(0u, drawing.countOf(Std3dOperation::DrawIndexedTriangles));
    EXPECT_EQ(1u, drawing.countOf(Std3dOperation::DrawLines));
    EXPECT_GE(host.liveBlockCount(), blocks);
}

TEST_F(KorvelRebarTest, ABarWhoseIndexIsGoneStaysUntilTheLayerGoes)
{
    const int id = makeBar({{0, 0, 0}, {10, 0, 0}}, 1, 0);
    const int other = makeBar({{0, 5, 0}, {10, 5, 0}}, 1, 0);
    // Deletes the index behind the layer's back; both bars still belong to it.
    ASSERT_EQ(0, world->deleteIndex(rebarLayer->indexId()));
    host.clearPrinted();
    // The delete is refused and the bar kept whole, so its id stays valid and nothing is half
    // removed.
    EXPECT_EQ(1, bars->deleteRebarObject(id));
    EXPECT_NE(nullptr, bar(id));
    EXPECT_NE(nullptr, bar(other));
    observer->notices.clear();
    ASSERT_EQ(0, world->deleteLayer(rebarLayerId));
    // The layer gives up its bars without the index and sends one notice for each. The list was
    // emptied just before, so both come from deleting the layer and none from the refused call.
    EXPECT_EQ((std::vector<std::string>{"deleteRebarObject", "deleteRebarObject"}), noticeTexts());
    // A layer with a bar is left for shut-down.
    const int left = addSceneLayer(BRyLayer::TYPE_REINFORCING_BARS);
    IRyLayerInterfaceKorvelRebar* more =
        IRyLayerInterfaceKorvelRebar::cast(host.services(), world->findLayer(left)->getInterface(5));
    const double two[2][3] = {{0, 0, 0}, {1, 0, 0}};
    const double radii[2] = {0, 0};
    int kept = 0;
    ASSERT_EQ(0, more->createRebarObject(&kept, 0, 0.1, 2, two, radii));
    host.clearPrinted();
}
