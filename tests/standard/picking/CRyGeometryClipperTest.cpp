/*
 * Feeds triangles and segments to CRyGeometryClipper and records what reaches its sink. The first
 * tests demand the exact pieces, in order and bit for bit, by making the expected crossings with
 * intersectPlaneEdge in the same direction as the clipper. They also cover the emitted and clipped
 * flags, for which setLevel has to come before clipping and getFlags after it. The parameterised
 * tests at the end compare random input against a clip in double precision within small
 * tolerances, for several sets of planes.
 */
#include "standard/picking/CRyGeometryClipper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Three floats without padding, which lets samePoint compare the raw bytes and data() serve as a
// float[3].
typedef std::array<float, 3> Point;
// Holds a, b, c, d. A point is inside when ax + by + cz > -d, so the normal points inwards: {1, 0,
// 0, 0} keeps x > 0.
typedef std::array<float, 4> Plane;

// One call to the sink. For a segment the third point and flag are filled with zeros, and corners
// tells how many entries count.
struct Piece {
    int corners; // 3 for a triangle, 2 for a segment
    Point p[3];
    // 1 for a corner made by a cut; an input corner keeps whatever flag the caller gave it, which
    // may also be 1.
    unsigned char flag[3];
};

// Copies the coordinates instead of keeping the pointers, so the pieces stay readable after the
// clipper, in some tests a temporary, is gone.
class RecordingSink : public IRyGeometryClipperSink {
public:
    void clippedTriangle(const float p0[3], const float p1[3], const float p2[3], unsigned char flag0,
                         unsigned char flag1, unsigned char flag2) override
    {
        pieces.push_back({3, {point(p0), point(p1), point(p2)}, {flag0, flag1, flag2}});
    }

    void clippedLine(const float p0[3], const float p1[3], unsigned char flag0, unsigned char flag1) override
    {
        pieces.push_back({2, {point(p0), point(p1), Point{}}, {flag0, flag1, 0}});
    }

    std::vector<Piece> pieces;

private:
    static Point point(const float p[3]) { return {p[0], p[1], p[2]}; }
};

float planeDot(const Plane& plane, const Point& p)
{
    // Leaves out d and stays in float. The value goes into intersectPlaneEdge, where another
    // precision could change the last bits of the crossing.
    return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2];
}

bool inside(const Plane& plane, const Point& p)
{
    // Strictly greater, so a point on the plane is outside: for z > 0, a point with z = 0 gives 0
    // > 0, which is false.
    return planeDot(plane, p) > -plane[3];
}

// The crossing of the edge from -> to with plane, as the clipper must make it.
Point crossing(const Plane& plane, const Point& from, const Point& to)
{
    Point out;
    // Swapping from and to gives the same point in exact arithmetic but may change the last bits,
    // so callers have to pick the clipper's direction.
    intersectPlaneEdge(from.data(), to.data(), out.data(), planeDot(plane, from), planeDot(plane, to), plane[3]);
    return out;
}

bool samePoint(const Point& a, const Point& b)
{
    // Compares bits, not values: 0.0 and -0.0 count as different points.
    return std::memcmp(a.data(), b.data(), sizeof(Point)) == 0;
}

::testing::AssertionResult samePieces(const std::vector<Piece>& actual, const std::vector<Piece>& expected)
{
    // The sizes are compared first, since the loop uses the index of actual for expected as well.
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure() << actual.size() << " pieces, expected " << expected.size();
    }
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (actual[i].corners != expected[i].corners) {
            return ::testing::AssertionFailure() << "piece " << i << " has " << actual[i].corners << " corners";
        }
        // Goes over the used corners only, so the filler of a segment does not matter.
        for (int k = 0; k < actual[i].corners; ++k) {
            if (!samePoint(actual[i].p[k], expected[i].p[k])) {
                return ::testing::AssertionFailure()
                       << "piece " << i << " corner " << k << " is (" << actual[i].p[k][0] << ", "
                       << actual[i].p[k][1] << ", " << actual[i].p[k][2] << "), expected ("
                       << expected[i].p[k][0] << ", " << expected[i].p[k][1] << ", " << expected[i].p[k][2]
                       << ")";
            }
            if (actual[i].flag[k] != expected[i].flag[k]) {
                return ::testing::AssertionFailure() << "piece " << i << " corner " << k << " has flag "
                                                     << int(actual[i].flag[k]) << ", expected "
                                                     << int(expected[i].flag[k]);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

struct Flags {
    unsigned char emitted;
    unsigned char clipped;
};

Flags flagsOf(const CRyGeometryClipper& clipper)
{
    // 7 is neither 0 nor 1, so a flag that getFlags failed to write would show up in the
    // comparisons.
    Flags flags{7, 7};
    clipper.getFlags(&flags.emitted, &flags.clipped);
    return flags;
}

const float (*asPlanes(const std::vector<Plane>& planes))[4]
{
    // Relies on the planes lying one after another as four floats each. The pointer is valid only
    // while the vector lives and is not resized.
    return reinterpret_cast<const float(*)[4]>(planes.data());
}

Plane randomPlane(std::mt19937& random)
{
    // Three normally distributed components, divided by their length, give unit normals with no
    // preferred direction. With |d| at most 0.5 the plane passes within 0.5 of the origin, so
    // points from the cube [-1, 1] fall on both sides.
    std::normal_distribution<float> normal(0.0f, 1.0f);
    std::uniform_real_distribution<float> offset(-0.5f, 0.5f);
    float a = normal(random), b = normal(random), c = normal(random);
    const float length = std::sqrt(a * a + b * b + c * c);
    return {a / length, b / length, c / length, offset(random)};
}

Point randomPoint(std::mt19937& random, float extent)
{
    std::uniform_real_distribution<float> coordinate(-extent, extent);
    // A braced list is evaluated from left to right, so x, y and z take their random numbers in
    // that order.
    return {coordinate(random), coordinate(random), coordinate(random)};
}

// Corner symbols of the expected pieces of one plane step: the corners, and
// the crossing from inside corner j towards outside corner k.
enum Symbol { C0, C1, C2, P01, P02, P10, P12, P20, P21 };

// One triangle in symbolic form. With corners 0 and 1 inside, the kept part is the quadrilateral
// C0, C1, P12, P02, and the table splits it along C1-P02 into two of these.
struct ExpectedPiece {
    Symbol corner[3];
};

// The pieces each inside-code yields, in the order they must be handed on.
const std::vector<ExpectedPiece> kPiecesByCode[8] = {
    {},
    {{{C0, P01, P02}}},
    {{{P10, C1, P12}}},
    {{{P02, C1, P12}}, {{C0, C1, P02}}},
    {{{P20, P21, C2}}},
    {{{C0, P01, P21}}, {{C0, P21, C2}}},
    {{{P20, P10, C2}}, {{P10, C1, C2}}},
    {{{C0, C1, C2}}},
};

} // namespace

TEST(IntersectPlaneEdge, InterpolatesInSinglePrecisionTowardsTheSecondPoint)
{
    const float a[3] = {0.0f, 0.0f, 2.0f};
    const float b[3] = {4.0f, 8.0f, -2.0f};
    float out[3];
    // Plane z > 0: sa = 2, sb = -2, d = 0: halfway.
    intersectPlaneEdge(a, b, out, 2.0f, -2.0f, 0.0f);
    EXPECT_EQ(out[0], 2.0f);
    EXPECT_EQ(out[1], 4.0f);
    EXPECT_EQ(out[2], 0.0f);

    // The factor is rounded to float before it scales the edge.
    const float one[3] = {0.0f, 0.0f, 0.0f};
    const float three[3] = {3.0f, 0.0f, 0.0f};
    // This stands for the plane x < 1: with normal (-1, 0, 0) the dots are 0 and -3, and d is 1,
    // so the factor is (0 + 1) / (0 + 3).
    intersectPlaneEdge(one, three, out, 0.0f, -3.0f, 1.0f);
    EXPECT_EQ(out[0], 3.0f * (1.0f / 3.0f));

    // out may be one of the ends.
    float end[3] = {0.0f, 0.0f, 2.0f};
    // The first end is overwritten while the crossing is worked out, so each coordinate must be
    // read before it is replaced.
    intersectPlaneEdge(end, b, end, 2.0f, -2.0f, 0.0f);
    EXPECT_EQ(end[0], 2.0f);
    EXPECT_EQ(end[2], 0.0f);
}

// Every inside-code against a random plane, on random triangles: exact pieces,
// order and flags, with crossings made from the inside corner outwards.
TEST(CRyGeometryClipper, EachCornerCodeYieldsItsPiecesInOrder)
{
    // A constant seed gives the same engine sequence on each run, so a failure can be repeated.
    std::mt19937 random(11);
    int samples[8] = {};
    int tries = 0;
    // Runs until each of the eight codes has 40 samples. The limit on tries turns a code that
    // hardly occurs into a failure instead of an endless loop.
    while (*std::min_element(samples, samples + 8) < 40) {
        ASSERT_LT(++tries, 100000);
        const std::vector<Plane> planes = {randomPlane(random)};
        const Plane& plane = planes[0];
        const Point c[3] = {randomPoint(random, 1.0f), randomPoint(random, 1.0f), randomPoint(random, 1.0f)};
        // Bit k is set when corner k is inside: corners 0 and 2 inside give 1 + 4 = 5. The code
        // picks the row of kPiecesByCode.
        const int code = (inside(plane, c[0]) ? 1 : 0) + (inside(plane, c[1]) ? 2 : 0) + (inside(plane, c[2]) ? 4 : 0);
        if (samples[code] >= 40) {
            continue;
        }
        ++samples[code];

        // Three different values, none of them 1, so that a mixed-up corner or a flag wrongly kept
        // or set is noticed.
        const unsigned char inputFlag[3] = {5, 6, 7};
        auto resolve = [&](Symbol s, Point* p, unsigned char* flag) {
            static const int from[] = {0, 1, 2, 0, 0, 1, 1, 2, 2};
            static const int to[] = {0, 1, 2, 1, 2, 0, 2, 0, 1};
            // C0 to C2 are 0 to 2 and index c directly; later symbols index from and to. P12 is 6,
            // which gives from 1 and to 2. Reordering the enum would break both tables.
            if (s <= C2) {
                *p = c[s];
                *flag = inputFlag[s];
            } else {
                *p = crossing(plane, c[from[s]], c[to[s]]);
                *flag = 1;
            }
        };
        std::vector<Piece> expected;
        for (const ExpectedPiece& e : kPiecesByCode[code]) {
            Piece piece{3, {}, {}};
            for (int k = 0; k < 3; ++k) {
                resolve(e.corner[k], &piece.p[k], &piece.flag[k]);
            }
            expected.push_back(piece);
        }

        RecordingSink sink;
        CRyGeometryClipper clipper(&sink);
        // Level 1 makes the single plane count for the clipped flag; at level 0 that flag would
        // stay 0.
        clipper.setLevel(0, 1);
        clipper.clipTriangle(1, asPlanes(planes), c[0].data(), c[1].data(), c[2].data(), 5, 6, 7);
        ASSERT_TRUE(samePieces(sink.pieces, expected)) << "code " << code;
        const Flags flags = flagsOf(clipper);
        // A triangle wholly outside, code 0, emits nothing yet counts as clipped. Only code 7
        // leaves the clipped flag at 0.
        EXPECT_EQ(flags.emitted, code != 0 ? 1 : 0) << "code " << code;
        EXPECT_EQ(flags.clipped, code != 7 ? 1 : 0) << "code " << code;
    }
}

TEST(CRyGeometryClipper, EachSegmentCodeYieldsItsPieceWithCrossingsFromTheFirstEnd)
{
    std::mt19937 random(12);
    int samples[4] = {};
    int tries = 0;
    while (*std::min_element(samples, samples + 4) < 40) {
        ASSERT_LT(++tries, 100000);
        const std::vector<Plane> planes = {randomPlane(random)};
        const Point p0 = randomPoint(random, 1.0f);
        const Point p1 = randomPoint(random, 1.0f);
        const int code = (inside(planes[0], p0) ? 1 : 0) + (inside(planes[0], p1) ? 2 : 0);
        if (samples[code] >= 40) {
            continue;
        }
        ++samples[code];

        std::vector<Piece> expected;
        // Made from p0 towards p1 even when p0 is the outside end, unlike in triangles, where the
        // inside corner comes first. It is used for codes 1 and 2 only.
        const Point cut = crossing(planes[0], p0, p1);
        if (code == 1) {
            // 3 and 4 are the flags passed in with the two ends; the end replaced by the cut gets
            // 1.
            expected.push_back({2, {p0, cut, Point{}}, {3, 1, 0}});
        } else if (code == 2) {
            expected.push_back({2, {cut, p1, Point{}}, {1, 4, 0}});
        } else if (code == 3) {
            expected.push_back({2, {p0, p1, Point{}}, {3, 4, 0}});
        }

        // Sink and clipper are new for each sample, because the flags would otherwise gather over
        // the whole loop.
        RecordingSink sink;
        CRyGeometryClipper clipper(&sink);
        clipper.setLevel(0, 1);
        clipper.clipLine(1, asPlanes(planes), p0.data(), p1.data(), 3, 4);
        ASSERT_TRUE(samePieces(sink.pieces, expected)) << "code " << code;
        const Flags flags = flagsOf(clipper);
        EXPECT_EQ(flags.emitted, code != 0 ? 1 : 0) << "code " << code;
        EXPECT_EQ(flags.clipped, code != 3 ? 1 : 0) << "code " << code;
    }
}

// Each piece of one plane is finished against the later planes before the
// next piece starts: clipping by A then B equals clipping every piece of A
// by B, in order.
TEST(CRyGeometryClipper, LaterPlanesFinishEachPieceBeforeTheNext)
{
    const std::vector<Plane> both = {{1, 0, 0, 0}, {0, 1, 0, 0}};
    const Point c0{2, 2, 0}, c1{-1, 2, 0}, c2{2, -1, 0}; // two corners inside each plane

    RecordingSink firstStep;
    // A count of 1 makes the clipper use only the first plane, x > 0. Corners 0 and 2 are inside
    // it, so two pieces come out.
    CRyGeometryClipper(&firstStep).clipTriangle(1, asPlanes(both), c0.data(), c1.data(), c2.data(), 0, 0, 0);
    ASSERT_EQ(firstStep.pieces.size(), 2u);

    RecordingSink expected;
    CRyGeometryClipper second(&expected);
    for (const Piece& piece : firstStep.pieces) {
        // Adding 1 steps over a whole plane of four floats, to y > 0. Handing on the piece's flags
        // keeps the 1 on points made by the first cut.
        second.clipTriangle(1, asPlanes(both) + 1, piece.p[0].data(), piece.p[1].data(), piece.p[2].data(),
                            piece.flag[0], piece.flag[1], piece.flag[2]);
    }

    RecordingSink actual;
    CRyGeometryClipper(&actual).clipTriangle(2, asPlanes(both), c0.data(), c1.data(), c2.data(), 0, 0, 0);
    EXPECT_TRUE(samePieces(actual.pieces, expected.pieces));
    // The first piece, (2, 2), (0, 2), (0, 1), lies inside y > 0 and stays whole. The second, (2,
    // 2), (0, 1), (2, -1), loses a corner and becomes two, so there are at least three.
    EXPECT_GE(actual.pieces.size(), 3u);
}

TEST(CRyGeometryClipper, CornersOnAPlaneCountAsOutside)
{
    const std::vector<Plane> planes = {{0, 0, 1, 0}}; // z > 0
    RecordingSink sink;
    CRyGeometryClipper clipper(&sink);

    // On the plane and otherwise outside: nothing.
    const Point on{0, 0, 0}, below1{1, 0, -1}, below2{0, 1, -1};
    // Shows that touching the plane from outside does not leave a degenerate piece behind.
    clipper.clipTriangle(1, asPlanes(planes), on.data(), below1.data(), below2.data(), 0, 0, 0);
    EXPECT_TRUE(sink.pieces.empty());
    EXPECT_EQ(flagsOf(clipper).emitted, 0);

    // Wholly on the plane: nothing either.
    const Point on1{1, 0, 0}, on2{0, 1, 0};
    clipper.clipTriangle(1, asPlanes(planes), on.data(), on1.data(), on2.data(), 0, 0, 0);
    clipper.clipLine(1, asPlanes(planes), on.data(), on1.data(), 0, 0);
    EXPECT_TRUE(sink.pieces.empty());

    // On the plane with the others inside: two crossings made at the corner.
    const Point above1{1, 0, 1}, above2{0, 1, 1};
    // Code 6: corner 0 is replaced by crossings from corners 2 and 1. Both land exactly on it, so
    // the first piece has no area, but it is still handed on and its made points carry flag 1.
    clipper.clipTriangle(1, asPlanes(planes), on.data(), above1.data(), above2.data(), 0, 0, 0);
    ASSERT_EQ(sink.pieces.size(), 2u);
    EXPECT_TRUE(samePoint(sink.pieces[0].p[0], on));
    EXPECT_TRUE(samePoint(sink.pieces[0].p[1], on));
    EXPECT_EQ(sink.pieces[0].flag[0], 1);
    EXPECT_EQ(sink.pieces[0].flag[1], 1);
    EXPECT_TRUE(samePoint(sink.pieces[1].p[0], on));
    EXPECT_EQ(sink.pieces[1].flag[0], 1);
}

TEST(CRyGeometryClipper, WithoutPlanesPrimitivesPassUnchanged)
{
    const Point c0{1, 2, 3}, c1{4, 5, 6}, c2{7, 8, 9};
    // With a count of zero or less the plane array must not be read, which is why it may be null
    // here.
    for (int n : {0, -1}) {
        RecordingSink sink;
        CRyGeometryClipper clipper(&sink);
        // Level 5 is more than there are planes, yet nothing is cut, so the clipped flag must
        // remain 0.
        clipper.setLevel(0, 5);
        clipper.clipTriangle(n, nullptr, c0.data(), c1.data(), c2.data(), 0, 1, 0);
        clipper.clipLine(n, nullptr, c2.data(), c0.data(), 1, 0);
        EXPECT_TRUE(samePieces(sink.pieces, {{3, {c0, c1, c2}, {0, 1, 0}}, {2, {c2, c0, Point{}}, {1, 0, 0}}}))
            << n;
        const Flags flags = flagsOf(clipper);
        EXPECT_EQ(flags.emitted, 1);
        EXPECT_EQ(flags.clipped, 0);
    }
}

// The clipped flag hears only the last `level` planes of a list, and both
// flags gather over calls until reset.
TEST(CRyGeometryClipper, ClippedFlagCountsTheTailOfThePlaneList)
{
    const std::vector<Plane> planes = {{1, 0, 0, 0}, {0, 1, 0, 0}}; // x > 0, then y > 0
    // One triangle and what its flags must read. The array is indexed by level: at level 0 no
    // plane counts, at level 1 only y > 0, at level 2 both.
    struct Case {
        const char* what;
        Point c0, c1, c2;
        unsigned char clippedAtLevel[3]; // levels 0, 1, 2
        unsigned char emitted;
    };
    const Case cases[] = {
        {"inside both", {1, 1, 0}, {2, 1, 0}, {1, 2, 0}, {0, 0, 0}, 1},
        {"cut by the first", {-1, 1, 0}, {2, 1, 0}, {1, 2, 0}, {0, 0, 1}, 1},
        {"cut by the second", {1, -1, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 1}, 1},
        {"rejected by the first", {-1, 1, 0}, {-2, 1, 0}, {-1, 2, 0}, {0, 0, 1}, 0},
        {"rejected by the second", {1, -1, 0}, {2, -1, 0}, {1, -2, 0}, {0, 1, 1}, 0},
    };
    for (const Case& c : cases) {
        for (int level = 0; level <= 2; ++level) {
            RecordingSink sink;
            CRyGeometryClipper clipper(&sink);
            // Only the difference of the two arguments matters: (3, 3 + level) here and (0, level)
            // for the segments below set the same level.
            EXPECT_EQ(clipper.setLevel(3, 3 + level), level);
            clipper.clipTriangle(2, asPlanes(planes), c.c0.data(), c.c1.data(), c.c2.data(), 0, 0, 0);
            Flags flags = flagsOf(clipper);
            // A triangle cut or rejected by x > 0 counts at level 2 only, while y > 0, the last
            // plane, counts from level 1 on.
            EXPECT_EQ(flags.clipped, c.clippedAtLevel[level]) << c.what << ", level " << level;
            EXPECT_EQ(flags.emitted, c.emitted) << c.what << ", level " << level;

            // The same as segments from c0 to c1.
            RecordingSink lineSink;
            CRyGeometryClipper lineClipper(&lineSink);
            lineClipper.setLevel(0, level);
            // The same expectations hold because in each case the outside corners include c0: c0
            // to c1 is cut, rejected or kept just like the triangle.
            lineClipper.clipLine(2, asPlanes(planes), c.c0.data(), c.c1.data(), 0, 0);
            flags = flagsOf(lineClipper);
            EXPECT_EQ(flags.clipped, c.clippedAtLevel[level]) << c.what << " as a segment, level " << level;
        }
    }
}

TEST(CRyGeometryClipper, FlagsPersistUntilReset)
{
    const std::vector<Plane> planes = {{1, 0, 0, 0}};
    const Point in0{1, 0, 0}, in1{2, 0, 0}, in2{1, 1, 0}, out0{-1, 0, 0};
    RecordingSink sink;
    CRyGeometryClipper clipper(&sink);
    clipper.setLevel(0, 1);

    clipper.clipLine(1, asPlanes(planes), out0.data(), in1.data(), 0, 0);
    // This triangle lies wholly inside and would leave the clipped flag at 0 by itself, so the 1
    // read below comes from the segment before it.
    clipper.clipTriangle(1, asPlanes(planes), in0.data(), in1.data(), in2.data(), 0, 0, 0);
    Flags flags = flagsOf(clipper);
    EXPECT_EQ(flags.emitted, 1);
    EXPECT_EQ(flags.clipped, 1);

    // Reset also clears the level, so cuts no longer count.
    clipper.reset();
    flags = flagsOf(clipper);
    EXPECT_EQ(flags.emitted, 0);
    EXPECT_EQ(flags.clipped, 0);
    // The same segment as at the start is cut again, but at level 0 only the emitted flag notices
    // it.
    clipper.clipLine(1, asPlanes(planes), out0.data(), in1.data(), 0, 0);
    flags = flagsOf(clipper);
    EXPECT_EQ(flags.emitted, 1);
    EXPECT_EQ(flags.clipped, 0);

    // A negative level never counts; extreme arguments do not overflow.
    EXPECT_EQ(clipper.setLevel(2, 1), -1);
    // The true difference, 2^32 - 1, does not fit an int; taken modulo 2^32 it is -1.
    EXPECT_EQ(clipper.setLevel(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()), -1);
}

TEST(CRyGeometryClipper, WithoutReceiverOnlyTheFlagsAreKept)
{
    const std::vector<Plane> planes = {{1, 0, 0, 0}};
    const Point a{-1, 0, 0}, b{1, 0, 0}, c{1, 1, 0};
    CRyGeometryClipper clipper(nullptr);
    clipper.setLevel(0, 1);
    // One corner is outside, so pieces do arise; the emitted flag must report them although there
    // is no sink to call.
    clipper.clipTriangle(1, asPlanes(planes), a.data(), b.data(), c.data(), 0, 0, 0);
    const Flags flags = flagsOf(clipper);
    EXPECT_EQ(flags.emitted, 1);
    EXPECT_EQ(flags.clipped, 1);
}

// ---------------------------------------------------------------------------
// Against an exact reference: random triangles and segments clipped by sets
// of planes must cover exactly the double-precision clip of the same input.

namespace {

// Points of the reference calculation. They are double, so the reference's rounding is far below
// the float tolerances it is compared with.
struct Vec {
    double x, y, z;
};

Vec toVec(const Point& p) { return {p[0], p[1], p[2]}; }
Vec sub(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double norm(const Vec& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
// Unlike planeDot this adds d, so inside means greater than 0, and for a unit normal the value is
// the signed distance from the plane.
double planeValue(const Plane& plane, const Vec& p)
{
    return double(plane[0]) * p.x + double(plane[1]) * p.y + double(plane[2]) * p.z + double(plane[3]);
}

// Sutherland-Hodgman on a convex polygon, in double precision.
std::vector<Vec> clipPolygon(std::vector<Vec> polygon, const std::vector<Plane>& planes)
{
    for (const Plane& plane : planes) {
        // Collected in a second list because a and b refer into polygon until the round is over.
        std::vector<Vec> kept;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Vec& a = polygon[i];
            // The index wraps round to close the polygon. Once a plane has emptied it the loop
            // does not run, so there is no division by zero.
            const Vec& b = polygon[(i + 1) % polygon.size()];
            const double da = planeValue(plane, a);
            const double db = planeValue(plane, b);
            // Strict as in inside(): a corner on the plane is not kept as a corner, though a
            // neighbour inside adds it again as a crossing.
            if (da > 0) {
                kept.push_back(a);
            }
            if ((da > 0) != (db > 0)) {
                // Exactly one end is inside here, so da and db differ and the division is defined.
                // With da = 1 and db = -3, t is 0.25.
                const double t = da / (da - db);
                kept.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t});
            }
        }
        polygon.swap(kept);
    }
    return polygon;
}

// Area and area-weighted centroid of a set of triangles.
struct Moments {
    // Sums that do not depend on how a region is cut into triangles, which lets the clipper's
    // pieces be compared with the differently split reference. Overlaps would show, since each
    // part's area is added as a positive number.
    double area = 0;
    // The sum of centroid times area. It has to be divided by area to give the centroid, so the
    // area must not be near zero.
    Vec weighted{0, 0, 0};

    void addTriangle(const Vec& a, const Vec& b, const Vec& c)
    {
        const double part = 0.5 * norm(cross(sub(b, a), sub(c, a)));
        area += part;
        weighted.x += part * (a.x + b.x + c.x) / 3;
        weighted.y += part * (a.y + b.y + c.y) / 3;
        weighted.z += part * (a.z + b.z + c.z) / 3;
    }
};

struct PlaneSet {
    const char* name;
    std::vector<Plane> planes;
};

std::vector<PlaneSet> planeSets()
{
    // A constant seed, so the suite meets the same three planes on each run.
    std::mt19937 random(5);
    std::vector<Plane> three;
    for (int i = 0; i < 3; ++i) {
        three.push_back(randomPlane(random));
    }
    // The normals have unit length, as in 0.36 + 0.64 = 1, so planeValue is a distance in each set
    // and kOnPlane can serve them all. The box keeps |x|, |y| and |z| below 1.
    return {
        {"no planes", {}},
        {"one plane", {{0.6f, 0.0f, 0.8f, 0.25f}}},
        {"box", {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}}},
        {"three random planes", three},
    };
}

// Corners spread over [-2, 2], often snapped onto the box faces x, y, z = +-1
// so that corners lie exactly on planes.
Point referencePoint(std::mt19937& random)
{
    Point p = randomPoint(random, 2.0f);
    std::uniform_int_distribution<int> pick(0, 5);
    // Values 0 to 2 choose the coordinate to snap and 3 to 5 leave the point alone, so about half
    // the points are moved. A second draw decides the face by being odd or even.
    const int snap = pick(random);
    if (snap < 3) {
        p[snap] = (pick(random) & 1) ? 1.0f : -1.0f;
    }
    return p;
}

// How far rounding in float may leave a made point from its plane, on either side.
const double kOnPlane = 2e-6;

} // namespace

// The parameter is the plane set, so each TEST_P below runs once for each entry of planeSets().
class CRyGeometryClipperReference : public ::testing::TestWithParam<PlaneSet> {};

TEST_P(CRyGeometryClipperReference, TrianglesCoverTheExactClip)
{
    const std::vector<Plane>& planes = GetParam().planes;
    const int n = static_cast<int>(planes.size());
    std::mt19937 random(21);
    int wholly[3] = {}; // out, straddling, in
    for (int trial = 0; trial < 3000; ++trial) {
        Point c[3];
        for (Point& p : c) {
            p = referencePoint(random);
        }
        if (trial % 3 == 0) { // shrink every third triangle so some lie wholly inside or outside
            const Point centre = referencePoint(random);
            for (Point& p : c) {
                for (int k = 0; k < 3; ++k) {
                    // Corner and centre differ by at most 4 along an axis, so after shrinking the
                    // corners lie within 0.2 of the centre.
                    p[k] = centre[k] + (p[k] - centre[k]) * 0.05f;
                }
            }
        }

        RecordingSink sink;
        CRyGeometryClipper clipper(&sink);
        // With level n each plane of the list counts for the clipped flag, as the check at the end
        // of the loop requires.
        clipper.setLevel(0, n);
        clipper.clipTriangle(n, asPlanes(planes), c[0].data(), c[1].data(), c[2].data(), 0, 0, 0);

        const std::vector<Vec> exact = clipPolygon({toVec(c[0]), toVec(c[1]), toVec(c[2])}, planes);
        Moments expected;
        // Cuts the convex polygon into a fan around its first corner. With fewer than three
        // corners the loop does not run and the area stays 0.
        for (std::size_t i = 2; i < exact.size(); ++i) {
            expected.addTriangle(exact[0], exact[i - 1], exact[i]);
        }
        Moments actual;
        // One plane turns a triangle into at most two, so n planes give at most 2^n: 64 for the
        // box.
        ASSERT_LE(sink.pieces.size(), std::size_t(1) << n);
        for (const Piece& piece : sink.pieces) {
            ASSERT_EQ(piece.corners, 3);
            actual.addTriangle(toVec(piece.p[0]), toVec(piece.p[1]), toVec(piece.p[2]));
            for (int k = 0; k < 3; ++k) {
                const Vec p = toVec(piece.p[k]);
                for (const Plane& plane : planes) {
                    ASSERT_GT(planeValue(plane, p), -kOnPlane) << GetParam().name << ", trial " << trial;
                }
                // The input flags were all 0, so 0 marks an untouched input corner and 1 a point
                // made by a cut.
                if (piece.flag[k] == 0) {
                    ASSERT_TRUE(samePoint(piece.p[k], c[0]) || samePoint(piece.p[k], c[1]) ||
                                samePoint(piece.p[k], c[2]))
                        << "an unflagged point must be an input corner, trial " << trial;
                } else {
                    ASSERT_EQ(piece.flag[k], 1);
                    bool onSomePlane = false;
                    for (const Plane& plane : planes) {
                        onSomePlane = onSomePlane || std::fabs(planeValue(plane, p)) < kOnPlane;
                    }
                    ASSERT_TRUE(onSomePlane) << "a made point must lie on a plane, trial " << trial;
                }
            }
        }

        // An absolute tolerance for small areas that grows with large ones.
        const double scale = 1e-5 * (1.0 + expected.area);
        ASSERT_NEAR(actual.area, expected.area, scale) << GetParam().name << ", trial " << trial;
        // The centroid is a quotient by the area, and for slivers rounding would dominate it, so
        // those are judged by area alone.
        if (expected.area > 1e-3) {
            ASSERT_NEAR(actual.weighted.x / actual.area, expected.weighted.x / expected.area, 1e-3);
            ASSERT_NEAR(actual.weighted.y / actual.area, expected.weighted.y / expected.area, 1e-3);
            ASSERT_NEAR(actual.weighted.z / actual.area, expected.weighted.z / expected.area, 1e-3);
        }

        // Flags: emitted when anything arrived; clipped unless the input came
        // through as the one unchanged triangle.
        const Flags flags = flagsOf(clipper);
        EXPECT_EQ(flags.emitted, sink.pieces.empty() ? 0 : 1);
        // Coordinates alone would not do, since a crossing can fall exactly on an input corner;
        // the flags must be 0 as well.
        const bool unchanged = sink.pieces.size() == 1 && samePoint(sink.pieces[0].p[0], c[0]) &&
                               samePoint(sink.pieces[0].p[1], c[1]) && samePoint(sink.pieces[0].p[2], c[2]) &&
                               sink.pieces[0].flag[0] + sink.pieces[0].flag[1] + sink.pieces[0].flag[2] == 0;
        EXPECT_EQ(flags.clipped, unchanged ? 0 : 1) << GetParam().name << ", trial " << trial;
        ++wholly[sink.pieces.empty() ? 0 : unchanged ? 2 : 1];
    }
    // Without planes nothing can be cut or rejected, so the counts would fail there for no reason.
    if (n > 0) {
        // The random set must have met every situation.
        EXPECT_GT(wholly[0], 50);
        EXPECT_GT(wholly[1], 50);
        EXPECT_GT(wholly[2], 50);
    }
}

TEST_P(CRyGeometryClipperReference, SegmentsMatchTheExactClip)
{
    const std::vector<Plane>& planes = GetParam().planes;
    const int n = static_cast<int>(planes.size());
    std::mt19937 random(22);
    for (int trial = 0; trial < 3000; ++trial) {
        const Point p0 = referencePoint(random);
        const Point p1 = referencePoint(random);

        RecordingSink sink;
        CRyGeometryClipper clipper(&sink);
        // No level is set and the clipped flag is not looked at; this test is about the position
        // of the ends and their own flags.
        clipper.clipLine(n, asPlanes(planes), p0.data(), p1.data(), 0, 0);

        // Parametric clip of p0 + t (p1 - p0), t in [0, 1], strict inside.
        const Vec a = toVec(p0), b = toVec(p1);
        // The part of the segment still inside, as parameters from p0 to p1. Each plane can only
        // raise low or reduce high.
        double low = 0, high = 1;
        bool empty = false;
        for (const Plane& plane : planes) {
            const double da = planeValue(plane, a), db = planeValue(plane, b);
            if (da <= 0 && db <= 0) {
                empty = true;
            } else if (da <= 0) {
                // p0 is outside, so the segment enters here: da = -1 and db = 3 give -1 / -4 =
                // 0.25.
                low = std::max(low, da / (da - db));
            } else if (db <= 0) {
                // p1 is outside, so it leaves here: da = 3 and db = -1 give 0.75.
                high = std::min(high, da / (da - db));
            }
        }
        // Two planes may each keep a part while these parts do not meet, which shows as low
        // reaching high.
        empty = empty || low >= high;
        const double length = norm(sub(b, a));

        ASSERT_LE(sink.pieces.size(), 1u);
        if (empty) {
            // Only a vanishing piece may survive where the exact clip is empty.
            if (!sink.pieces.empty()) {
                ASSERT_LT(norm(sub(toVec(sink.pieces[0].p[1]), toVec(sink.pieces[0].p[0]))), 1e-5) << trial;
            }
            continue;
        }
        if ((high - low) * length < 1e-5) {
            continue; // a grazing segment may or may not survive in floats
        }
        ASSERT_EQ(sink.pieces.size(), 1u) << GetParam().name << ", trial " << trial;
        const Piece& piece = sink.pieces[0];
        // The piece must run in the same direction as the input, its first end at low and its
        // second at high.
        const double t[2] = {low, high};
        for (int k = 0; k < 2; ++k) {
            const Vec expected{a.x + (b.x - a.x) * t[k], a.y + (b.y - a.y) * t[k], a.z + (b.z - a.z) * t[k]};
            ASSERT_LT(norm(sub(toVec(piece.p[k]), expected)), 1e-5) << GetParam().name << ", trial " << trial;
            // An end inside every plane is never cut and keeps its flag.
            const Point& input = k == 0 ? p0 : p1;
            bool kept = true;
            for (const Plane& plane : planes) {
                // Uses the float test, not planeValue, so that ends on or very near a plane are
                // judged just as exactly as the expected flag demands.
                kept = kept && inside(plane, input);
            }
            EXPECT_EQ(piece.flag[k], kept ? 0 : 1) << GetParam().name << ", trial " << trial;
            if (kept) {
                EXPECT_TRUE(samePoint(piece.p[k], input)) << GetParam().name << ", trial " << trial;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PlaneSets, CRyGeometryClipperReference, ::testing::ValuesIn(planeSets()),
                         [](const ::testing::TestParamInfo<PlaneSet>& info) {
                             // Test names in GoogleTest may hold only letters, digits and
                             // underscores, so the copy has its spaces replaced: "no planes"
                             // becomes "no_planes".
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (ch == ' ') {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });
