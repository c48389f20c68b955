// Depth ranges from queued boxes, against the extreme depths of every box's
// corners computed here in double precision, and the final widening. These
// run without a library: no picking device can be made, so the
// nearest-depth search is left out and the boxes' near depth stands.
#include "opengl/ZBufferRanges.h"
#include "tests/standard/StandaloneRuntime.h"
#include "tests/support/HostTest.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace {

using Vec = std::array<double, 3>;

// Near is multiplied by a little less than one and far by a little more, so a range of 1 to 50
// becomes about 0.9999 to 50.005.
const double kNearFactor = 0.9998999834060669;
const double kFarFactor = 1.000100016593933;
const double kSmallestNear = 0.0010000000474974513;

// What ranges should hold after a run of boxes, gathered with std::min and std::max. The starting
// values are the ones ranges reports after reset, with near above far, so the first box that
// counts replaces them and an untouched range still compares equal.
struct Extremes {
    double near = 100000.0;
    double smallestFar = 100000.0;
    double far = -100000.0;
    double fogNear = 100000.0;
    double fogFar = -100000.0;
};

// The lowest and highest corner depth of a box, or its centre's for a
// symbol-library item.
void boxDepths(int layerType, const Vec& eye, const Vec& direction, const Vec& minimum, const Vec& size, double& low,
               double& high)
{
    // Such an item counts as a single point, so low and high are the same. With the eye at the
    // origin looking along -z, a box from z -12 with size 4 has its centre at -10 and gives depth
    // 10 for both.
    if (layerType == ZBufferRanges::LAYER_SYMBOL_LIBRARY) {
        low = 0.0;
        for (int k = 0; k < 3; ++k) {
            low += (minimum[k] + size[k] * 0.5 - eye[k]) * direction[k];
        }
        high = low;
        return;
    }
    low = std::numeric_limits<double>::infinity();
    high = -low;
    // Bit k of corner picks the minimum or the opposite side on axis k. Corner 5, binary 101,
    // takes the far side in x and z and the minimum in y, and 0 to 7 visits all eight corners.
    for (int corner = 0; corner < 8; ++corner) {
        double depth = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double p = minimum[k] + (((corner >> k) & 1) != 0 ? size[k] : 0.0);
            // The direction is not normalised, so this is distance along it times its length. That
            // is what ranges is expected to give too.
            depth += (p - eye[k]) * direction[k];
        }
        low = std::min(low, depth);
        high = std::max(high, depth);
    }
}

} // namespace

// Gives each test a new ZBufferRanges on a standalone runtime. ranges is declared after runtime,
// so it is also destroyed first if TearDown does not get to it.
class ZBufferRangesTest : public HostTest {
protected:
    void SetUp() override
    {
        host.setEcho(false);
        runtime = std::make_unique<StandaloneRuntime>(host);
        ranges = std::make_unique<ZBufferRanges>(runtime.get(), 1);
        host.clearErrors();
    }

    void TearDown() override
    {
        // Must go before the check below, which would otherwise count whatever blocks ranges still
        // holds.
        ranges.reset();
        expectNoLiveBlocks(host);
        HostTest::TearDown();
    }

    // compute for a camera at the world origin looking along -z.
    void computeAt(int projection, double& nearDepth, double& farDepth)
    {
        const double eye[3] = {0, 0, 0};
        const float direction[3] = {0, 0, -1};
        const float up[3] = {0, 1, 0};
        // compute also hands back fog depths; they are taken here and dropped, as callers look
        // only at near and far.
        double fogNear = 0;
        double fogFar = 0;
        ranges->compute(eye, direction, up, projection, 45.0, 1.0, 1.0, 0.0, 0.001, 0, nullptr, nullptr, &nearDepth,
                        &farDepth, &fogNear, &fogFar);
    }

    // A box from depth low to depth high straight ahead of that camera.
    void addSlab(int projection, double low, double high, bool fogged = false)
    {
        const double eye[3] = {0, 0, 0};
        const float direction[3] = {0, 0, -1};
        // Looking along -z, depth d lies at z = -d, so the far end gives the minimum corner.
        // Depths 1 to 50 become z from -50 to -1; depths -30 to -10 become z from 10 to 30, behind
        // the eye. The x and y extents do not change the depth, as the direction has no part in
        // them.
        const double minimum[3] = {-1, -1, -high};
        const double size[3] = {2, 2, high - low};
        ranges->add(projection, 4, eye, direction, minimum, size, fogged);
    }

    std::unique_ptr<StandaloneRuntime> runtime;
    std::unique_ptr<ZBufferRanges> ranges;
};

// Feeds the same random boxes to ranges and to boxDepths and compares the five extremes. Four
// seeds, two sites and two projections make 16 runs of up to 200 boxes each.
TEST_F(ZBufferRangesTest, RandomBoxesGiveTheExtremeDepthsOfTheirCorners)
{
    const unsigned seeds[] = {3, 17, 256, 4096};
    for (unsigned seed : seeds) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        std::uniform_real_distribution<double> extent(0.0, 20.0);
        // Far from the world origin too: the box is taken relative to the
        // eye before anything is single precision.
        const double siteScales[] = {0.0, 1.0e7};
        for (double site : siteScales) {
            for (int projection : {ZBufferRanges::PROJECTION_PERSPECTIVE, ZBufferRanges::PROJECTION_ORTHOGRAPHIC}) {
                // At 1e7 neighbouring single precision values are 1 apart, so world coordinates
                // cut to float would miss the tolerance below by far. The boxes stay within about
                // 80 of the eye on each axis, so their offsets from it fit well.
                const Vec eye{site + 100 * unit(random), -site + 100 * unit(random), 100 * unit(random)};
                // Cameras keep their direction as given, not of unit length.
                const float direction[3] = {static_cast<float>(2 * unit(random)), static_cast<float>(2 * unit(random)),
                                            static_cast<float>(2 * unit(random))};
                // Widened from the floats rather than drawn again, so both sides work with exactly
                // the same direction.
                const Vec directionD{direction[0], direction[1], direction[2]};
                // add accumulates, so without this the boxes of the previous run would still
                // count.
                ranges->reset();
                Extremes expected;
                for (int box = 0; box < 200; ++box) {
                    // Every fifth box is a symbol item and every third is fogged, so box 0, 15, 30
                    // and so on are both.
                    const int layerType = box % 5 == 0 ? ZBufferRanges::LAYER_SYMBOL_LIBRARY : 4;
                    const bool fogged = box % 3 == 0;
                    // Behind, across and before the eye.
                    const Vec minimum{eye[0] + 60 * unit(random), eye[1] + 60 * unit(random),
                                      eye[2] + 60 * unit(random)};
                    const Vec size{extent(random), extent(random), extent(random)};
                    double low = 0;
                    double high = 0;
                    boxDepths(layerType, eye, directionD, minimum, size, low, high);
                    if (std::fabs(high) < 0.01) {
                        continue; // behind or not depends on rounding
                    }
                    ranges->add(projection, layerType, eye.data(), direction, minimum.data(), size.data(), fogged);
                    // In perspective a box counts unless it lies wholly behind the eye. One that
                    // straddles the eye has a negative low and a positive high, and pulls near
                    // below zero. An orthographic view takes every box.
                    if (!(projection == ZBufferRanges::PROJECTION_PERSPECTIVE && high < 0)) {
                        expected.near = std::min(expected.near, low);
                        expected.smallestFar = std::min(expected.smallestFar, high);
                        expected.far = std::max(expected.far, high);
                    }
                    // Outside the test above on purpose: fog takes boxes behind the eye in either
                    // projection.
                    if (fogged) {
                        expected.fogNear = std::min(expected.fogNear, low);
                        expected.fogFar = std::max(expected.fogFar, high);
                    }
                }
                // Part absolute, part relative: 0.0001 at depth 0 and about 0.01 at depth 100,
                // which leaves room for single precision.
                auto tolerance = [](double value) { return 1e-4 * (1.0 + std::fabs(value)); };
                EXPECT_NEAR(expected.near, ranges->nearDepth(), tolerance(expected.near)) << "seed " << seed;
                EXPECT_NEAR(expected.smallestFar, ranges->smallestFarDepth(), tolerance(expected.smallestFar))
                    << "seed " << seed;
                EXPECT_NEAR(expected.far, ranges->farDepth(), tolerance(expected.far)) << "seed " << seed;
                EXPECT_NEAR(expected.fogNear, ranges->fogNear(), tolerance(expected.fogNear)) << "seed " << seed;
                EXPECT_NEAR(expected.fogFar, ranges->fogFar(), tolerance(expected.fogFar)) << "seed " << seed;
            }
        }
    }
    EXPECT_TRUE(host.errors().empty());
}

TEST_F(ZBufferRangesTest, BoxesBehindTheEyeCountForFogOnlyAndBadBoxesNotAtAll)
{
    // Both ends are negative, so in perspective this box is wholly behind. Whole numbers this
    // small are exact in single precision, which is why the checks can ask for equality.
    addSlab(ZBufferRanges::PROJECTION_PERSPECTIVE, -30, -10, true);
    EXPECT_EQ(100000.0, ranges->nearDepth());
    EXPECT_EQ(-100000.0, ranges->farDepth());
    EXPECT_EQ(-30.0, ranges->fogNear());
    EXPECT_EQ(-10.0, ranges->fogFar());
    // The same box in an orthographic view counts.
    addSlab(ZBufferRanges::PROJECTION_ORTHOGRAPHIC, -30, -10);
    // No reset was needed before this box, since the first one left the depth range at its
    // starting values.
    EXPECT_EQ(-30.0, ranges->nearDepth());
    EXPECT_EQ(-10.0, ranges->farDepth());

    ranges->reset();
    const double eye[3] = {0, 0, 0};
    const float direction[3] = {0, 0, -1};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double good[3] = {0, 0, -5};
    const double bad[3] = {0, nan, -5};
    const double infinite[3] = {0, 0, std::numeric_limits<double>::infinity()};
    // In turn a NaN minimum, a NaN size, an infinite size and a null minimum. All are passed as
    // fogged, so a box that slipped through would show in the fog range as well.
    ranges->add(1, 4, eye, direction, bad, good, true);
    ranges->add(1, 4, eye, direction, good, bad, true);
    ranges->add(1, 4, eye, direction, good, infinite, true);
    ranges->add(1, 4, eye, direction, nullptr, good, true);
    // One report for each refused box, and below, all five extremes still at their starting
    // values.
    EXPECT_EQ(4u, host.errors().size());
    EXPECT_EQ(100000.0, ranges->nearDepth());
    EXPECT_EQ(100000.0, ranges->smallestFarDepth());
    EXPECT_EQ(-100000.0, ranges->farDepth());
    EXPECT_EQ(100000.0, ranges->fogNear());
    EXPECT_EQ(-100000.0, ranges->fogFar());
}

TEST_F(ZBufferRangesTest, ComputeWidensTheRangeAndFloorsNear)
{
    // One call of compute and the range it should give. low and high are used only when withBox is
    // set.
    struct Case {
        const char* what;
        int projection;
        double low;
        double high;
        bool withBox;
        double nearDepth;
        double farDepth;
    };
    // With no items the starting values are still widened, to about 99990 and -100010, so near
    // stays above far. In the rows that expect kSmallestNear the floor has to hold after widening
    // too: 0.001 times the near factor would be 0.0009999, which the relative tolerance of 1e-6
    // tells apart.
    const Case cases[] = {
        {"no items", 1, 0, 0, false, 100000.0 * kNearFactor, -100000.0 * kFarFactor},
        {"orthographic, near behind the eye", 2, -5, 20, true, kSmallestNear, 20 * kFarFactor},
        {"perspective, ratio 50", 1, 1, 50, true, 1 * kNearFactor, 50 * kFarFactor},
        // Ratio 101 asks for the search; without a picking device the
        // boxes' near stands.
        {"perspective, ratio 101, no picking device", 1, 1, 101, true, 1 * kNearFactor, 101 * kFarFactor},
        {"perspective, near raised to 0.001 first", 1, -3, 0.05, true, kSmallestNear, 0.05 * kFarFactor},
        {"perspective, near 2", 1, 2, 150, true, 2 * kNearFactor, 150 * kFarFactor},
    };
    for (const Case& test : cases) {
        // compute leaves the widened depths in ranges, as checked below, so each case has to start
        // afresh.
        ranges->reset();
        if (test.withBox) {
            addSlab(test.projection, test.low, test.high, true);
        }
        double nearDepth = 0;
        double farDepth = 0;
        computeAt(test.projection, nearDepth, farDepth);
        // The depths of the boxes are single precision.
        EXPECT_NEAR(test.nearDepth, nearDepth, 1e-6 * std::fabs(test.nearDepth)) << test.what;
        EXPECT_NEAR(test.farDepth, farDepth, 1e-6 * std::fabs(test.farDepth)) << test.what;
        // Stored in their final form.
        EXPECT_EQ(nearDepth, ranges->nearDepth()) << test.what;
        EXPECT_EQ(farDepth, ranges->farDepth()) << test.what;
    }
}
