// The nearest-depth search of the depth ranges through a real picking device
// made through the world, over structural-objects layers, against the
// nearest point of every member's triangles clipped here in double
// precision; and section lines of real members through the section-line
// clipper.
#include "BRyRenderingDeviceContext.h"
#include "CRyAutoVector.h"
#include "DoubleVectors.h"
#include "IRyRenderingInterfacePicker.h"
#include "KorvelLayerFixture.h"
#include "opengl/CRyClipperDataset.h"
#include "opengl/CRyLibExtOpenGL.h"
#include "opengl/CRyRenderingInterfaceStd3dClipper.h"
#include "opengl/DrawRequestRegionLayer.h"
#include "opengl/ZBufferRanges.h"
#include "standard/scene/CRyRenderingPolicyLayerContainer.h"
#include "structural/CRyDatasetKorvelObject.h"
#include "tests/support/RecordingStd3d.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using qvettest::add;
using qvettest::boxTriangles;
using qvettest::cross;
using qvettest::dot;
using qvettest::scale;
using qvettest::sub;
using qvettest::unit;
using qvettest::value;
using qvettest::Vec;

const int kPickingDevice = 3;
// A nearest depth is multiplied by this factor before it is compared with the computed near, so
// that near lies just in front of the geometry: a hit at 0.5 is expected to give about 0.49995.
const double kNearFactor = 0.9998999834060669;
// No near depth may fall below this floor. It is the float 0.001 widened to double, and the exact
// comparison further down would reject a plain double 0.001.
const double kSmallestNear = 0.0010000000474974513;

// A view: eye, direction (any length), up, and its four side planes at a
// half angle around the direction, kept side inwards.
struct View {
    Vec eye;
    Vec direction;
    Vec up;
    std::vector<CRyVector4d> sides;

    float directionF[3];
    float upF[3];

    View(const Vec& e, const Vec& d, const Vec& u, double halfAngle) : eye(e), direction(d)
    {
        // Only the side planes and the corrected up vector use the unit direction. The member
        // keeps the length it was given, because depths are measured in units of that length.
        const Vec f = unit(d);
        const Vec right = unit(cross(f, u));
        up = cross(right, f);
        const double s = std::sin(halfAngle);
        const double c = std::cos(halfAngle);
        for (const Vec& side : {right, scale(right, -1), up, scale(up, -1)}) {
            // The sine and cosine weights tilt each plane by the half angle. A point at angle a
            // off the axis, away from the side vector, has a value proportional to sin(halfAngle -
            // a): positive inside, zero at the edge, negative beyond. The last coefficient makes
            // the plane pass through the eye.
            const Vec n = add(scale(f, s), scale(side, c));
            sides.emplace_back(n[0], n[1], n[2], -dot(n, eye));
        }
        for (int k = 0; k < 3; ++k) {
            directionF[k] = static_cast<float>(direction[k]);
            upF[k] = static_cast<float>(up[k]);
        }
    }

    // The direction is not normalised, so depth is distance along the view axis times the
    // direction's length: with a length of 2.5, a point 4 units ahead has depth 10.
    double depth(const Vec& p) const { return dot(sub(p, eye), direction); }
};

// The value at the centre plus the largest reach of the half extents along the normal is the
// greatest plane value in the box. If that is negative, every corner is cut. For the plane x >= 0
// and a box from x = -3 to -1, this is -2 + 1 = -1, so the box is outside. A box that just touches
// the plane counts as inside.
bool boxOutside(const CRyVector4d& plane, const Vec& low, const Vec& high)
{
    const Vec centre = scale(add(low, high), 0.5);
    const Vec half = scale(sub(high, low), 0.5);
    const double r = std::fabs(plane.a) * half[0] + std::fabs(plane.b) * half[1] + std::fabs(plane.c) * half[2];
    return value(plane, centre) + r < 0;
}

// The polygon's part on the kept side of the plane.
std::vector<Vec> clipPolygon(const std::vector<Vec>& polygon, const CRyVector4d& plane)
{
    std::vector<Vec> out;
    // Walks the edges p to q, closing the loop with the modulo. An empty polygon skips the loop
    // and stays empty, so it can be passed on through further planes.
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec& p = polygon[i];
        const Vec& q = polygon[(i + 1) % polygon.size()];
        const double sp = value(plane, p);
        const double sq = value(plane, q);
        if (sp >= 0) {
            out.push_back(p);
        }
        // The ends lie on different sides, so the divisor cannot be zero. With sp = 3 and sq = -1
        // the crossing is 3/4 of the way from p to q. A corner exactly on the plane may be stored
        // twice, which does not alter a minimum over the points.
        if ((sp >= 0) != (sq >= 0)) {
            out.push_back(add(p, scale(sub(q, p), sp / (sp - sq))));
        }
    }
    return out;
}

// The corners are the very ones used to build the object, so the reference search and the queued
// boxes describe the same geometry as the layer.
struct Member {
    Vec low;
    Vec high;
    bool dynamicallyClipped;
};

} // namespace

// Each test compares two routes to the nearest depth. placeMember() puts a box into the layer and
// records it in members; queueMembers() passes the recorded boxes to the depth ranges, and
// compute() searches the layer through a render list. bruteNearest() works from the recorded boxes
// alone, so a box added to the layer without placeMember() would be missing from the reference.
class DepthSearchTest : public KorvelLayerTest {
protected:
    void SetUp() override
    {
        KorvelLayerTest::SetUp();
        indexId = makeIndex();
        const std::uint32_t colour = 0xff8040ffu;
        ASSERT_EQ(0, korvel->createPresentation(&presentationId, __FILE__, __LINE__));
        ASSERT_EQ(0, korvel->createMaterial(&plainMaterial, 0, 0));
        ASSERT_EQ(0, korvel->setMaterialColor(presentationId, plainMaterial, 0, &colour));
        // Materials clip dynamically unless told otherwise.
        ASSERT_EQ(0, korvel->setMaterialDynamicClipping(presentationId, plainMaterial, 0, 0));
        // The second material has the same colour and differs only in its dynamic clipping, so a
        // member's material decides just whether the dynamic planes cut it.
        ASSERT_EQ(0, korvel->createMaterial(&clippedMaterial, 0, 0));
        ASSERT_EQ(0, korvel->setMaterialColor(presentationId, clippedMaterial, 0, &colour));
        ASSERT_EQ(0, korvel->setMaterialDynamicClipping(presentationId, clippedMaterial, 0, 1));
        // Drops errors recorded during the set-up, so that they are not counted against the test
        // body.
        host.clearErrors();
    }

    void placeMember(const Member& member)
    {
        const int id = makeBoxObject(member.low, member.high);
        EXPECT_EQ(0, korvel->setMaterialID(id, member.dynamicallyClipped ? clippedMaterial : plainMaterial));
        EXPECT_EQ(0, korvel->addKorvelObject(id, indexId));
        members.push_back(member);
    }

    // The render list of the layer, listed `entries` times, with the
    // dynamic clipping planes.
    std::unique_ptr<CRyRenderingPolicyLayerContainer> renderList(const std::vector<CRyVector4d>& dynamicPlanes,
                                                                 int entries = 1)
    {
        auto list = std::make_unique<CRyRenderingPolicyLayerContainer>(host.services(), 0);
        // Zero entries give a list with no layers, which leaves a search nothing to find. Several
        // entries repeat the same layer, which changes the number of layers searched but not the
        // nearest depth.
        for (int i = 0; i < entries; ++i) {
            list->addLayer(layerId, indexId, layer->rendererId(), presentationId, 0);
        }
        CRyAutoVector<CRyVector4d> planes(host.services());
        for (const CRyVector4d& plane : dynamicPlanes) {
            planes.add(plane, __FILE__, __LINE__);
        }
        list->setClippingPlanes(planes);
        return list;
    }

    // Queues the members as the window interface would: those the side
    // planes and, for dynamically clipped materials, the dynamic planes do
    // not cut away entirely.
    void queueMembers(ZBufferRanges& ranges, const View& view, const std::vector<CRyVector4d>& dynamicPlanes)
    {
        // Boxes queued by an earlier call would otherwise still count towards the near and far
        // depths.
        ranges.reset();
        for (const Member& member : members) {
            // A member is dropped only when a single plane cuts off its whole box. One that is
            // partly cut is queued with its full box, so the boxes' near can lie in front of the
            // geometry that is really left; that gap is what the search has to close.
            bool outside = std::any_of(view.sides.begin(), view.sides.end(), [&](const CRyVector4d& plane) {
                return boxOutside(plane, member.low, member.high);
            });
            if (member.dynamicallyClipped) {
                for (const CRyVector4d& plane : dynamicPlanes) {
                    outside = outside || boxOutside(plane, member.low, member.high);
                }
            }
            if (!outside) {
                // The ranges take the low corner and a size, not two corners.
                const Vec size = sub(member.high, member.low);
                ranges.add(1, 4, view.eye.data(), view.directionF, member.low.data(), size.data(), false);
            }
        }
    }

    double compute(ZBufferRanges& ranges, const View& view, IRyRenderingLayerContainer* list)
    {
        double nearDepth = 0;
        double farDepth = 0;
        double fogNear = 0;
        double fogFar = 0;
        // Only the side planes are passed here; the dynamic planes reach the search through the
        // list. The far and fog results are received but not returned, since these tests look at
        // near alone.
        ranges.compute(view.eye.data(), view.directionF, view.upF, 1, 60.0, 1.0, 1.0e4, 0.0, 0.0005,
                       static_cast<int>(view.sides.size()), view.sides.data(), list, &nearDepth, &farDepth,
                       &fogNear, &fogFar);
        return nearDepth;
    }

    // The nearest depth of any member's triangles inside the side planes and
    // the slab from n to f, and for dynamically clipped materials the
    // dynamic planes; false when nothing is left.
    bool bruteNearest(const View& view, const std::vector<CRyVector4d>& dynamicPlanes, double n, double f,
                      double& best) const
    {
        std::vector<CRyVector4d> common = view.sides;
        const Vec d = view.direction;
        // These two planes bound the slab: their values are depth(p) - n and f - depth(p). Since
        // they use the unnormalised direction, n and f are in the same units as View::depth().
        common.emplace_back(d[0], d[1], d[2], -dot(d, view.eye) - n);
        common.emplace_back(-d[0], -d[1], -d[2], dot(d, view.eye) + f);
        bool found = false;
        for (const Member& member : members) {
            std::vector<CRyVector4d> planes = common;
            if (member.dynamicallyClipped) {
                planes.insert(planes.end(), dynamicPlanes.begin(), dynamicPlanes.end());
            }
            for (const auto& triangle : boxTriangles(member.low, member.high)) {
                std::vector<Vec> polygon(triangle.begin(), triangle.end());
                // Each plane cuts what the previous one left. Depth is linear over a flat polygon,
                // so its minimum lies at a corner and checking the remaining corners is enough.
                for (const CRyVector4d& plane : planes) {
                    polygon = clipPolygon(polygon, plane);
                }
                for (const Vec& p : polygon) {
                    const double depth = view.depth(p);
                    // The first point found replaces whatever the caller had in best. When the
                    // method returns false, best is untouched and must not be used.
                    if (!found || depth < best) {
                        best = depth;
                    }
                    found = true;
                }
            }
        }
        return found;
    }

    // The id the next object gets, by making and deleting a picking device.
    int probeId()
    {
        int id = 0;
        EXPECT_EQ(0, world->createRenderingDevice(kPickingDevice, &id, __FILE__, __LINE__));
        // The probe uses up an id itself, and deleting the device does not give it back: the next
        // object made gets the returned id plus one. Tests that count ids have to allow for this.
        EXPECT_EQ(0, world->deleteRenderingDevice(id));
        return id;
    }

    IRyRenderingInterfacePicker* pickerOf(const ZBufferRanges& ranges)
    {
        BRyRenderingDeviceContext* context =
            world->findRenderingDeviceContext(ranges.pickingDeviceId(), ranges.pickingContextId());
        // Gives null when the ranges have no living picking context, so callers check the result
        // before using it.
        return context != nullptr ? IRyRenderingInterfacePicker::cast(host.services(), context->getInterface(5))
                                  : nullptr;
    }

    // placeMember() fills this index and renderList() lists it. A test that switches to a new
    // index must also clear members, or the reference would still include boxes the search can no
    // longer reach.
    int indexId = 0;
    int presentationId = 0;
    int plainMaterial = 0;
    int clippedMaterial = 0;
    std::vector<Member> members;
};

TEST_F(DepthSearchTest, TheNearestPointOfRealMembersRefinesNear)
{
    // Fixed seeds make a failure repeatable with the same standard library; another library may
    // turn the same seed into different scenes, because the distributions are not specified
    // exactly.
    const unsigned seeds[] = {5, 77, 2718};
    for (unsigned seed : seeds) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> spread(-1.0, 1.0);
        std::uniform_real_distribution<double> along(0.5, 60.0);
        std::uniform_real_distribution<double> extent(0.2, 3.0);
        // A site far from the world origin, and a camera direction that is
        // not of unit length.
        const Vec site{3.2e5, -1.1e6, 75.0};
        const Vec eye = add(site, Vec{10 * spread(random), 10 * spread(random), 5 * spread(random)});
        const Vec forward = unit(Vec{spread(random), spread(random), 0.3 * spread(random)});
        // With a direction length of 2.5, a centre placed up to 60 units ahead has a depth of up
        // to 150.
        const View view(eye, scale(forward, 2.5), Vec{0, 0, 1}, 0.5);

        // A fresh index for this seed's members.
        members.clear();
        indexId = makeIndex();
        for (int i = 0; i < 40; ++i) {
            const double t = along(random);
            // The sideways offset reaches 0.8 t, while the view's half width at distance t is
            // tan(0.5) t, about 0.55 t. The scene can therefore hold members inside the view,
            // across its sides and fully outside it.
            const Vec centre = add(add(eye, scale(forward, t)),
                                   add(scale(cross(forward, view.up), 0.8 * t * spread(random)),
                                       scale(view.up, 0.8 * t * spread(random))));
            const Vec half{extent(random), extent(random), extent(random)};
            // Every second member is dynamically clipped, so both materials are present in each
            // scene.
            placeMember({sub(centre, half), add(centre, half), i % 2 == 1});
        }
        // One member far away, so that far over near exceeds 100.
        const Vec distant = add(eye, scale(forward, 2000.0));
        // Its depth is about 2000 * 2.5 = 5000, so any near below roughly 49 gives the ratio that
        // makes the search run.
        placeMember({sub(distant, Vec{1, 1, 1}), add(distant, Vec{1, 1, 1}), false});

        std::vector<CRyVector4d> dynamicPlanes;
        for (int i = 0; i < 2; ++i) {
            const Vec n = unit(Vec{spread(random), spread(random), spread(random)});
            // The planes pass through points 3 to 23 units ahead on the view axis, in the midst of
            // the members, so they can cut away geometry that would otherwise be nearest.
            const Vec through = add(eye, scale(forward, 3.0 + 10.0 * (1.0 + spread(random))));
            dynamicPlanes.emplace_back(n[0], n[1], n[2], -dot(n, through));
        }

        ZBufferRanges ranges(openGLRuntime(), worldId);
        ASSERT_NE(0, ranges.pickingContextId());
        queueMembers(ranges, view, dynamicPlanes);
        // These are read before compute() and give the reference its slab. Its far end is the
        // smallest far depth, while the ratio checked below uses the overall far depth.
        const double n = std::max(ranges.nearDepth(), 0.001);
        const double f = ranges.smallestFarDepth();
        ASSERT_GT(ranges.farDepth() / n, 100.0) << "seed " << seed;
        const auto list = renderList(dynamicPlanes);
        const double nearDepth = compute(ranges, view, list.get());

        double best = 0;
        // A hit is scaled and then floored, so a best of 12 gives about 11.9988. When nothing is
        // left in the slab, the floor itself is expected.
        const double expected =
            bruteNearest(view, dynamicPlanes, n, f, best) ? std::max(best * kNearFactor, kSmallestNear) : kSmallestNear;
        EXPECT_NEAR(expected, nearDepth, 2e-3) << "seed " << seed << ", slab " << n << " to " << f;
        // The search looks no nearer than the slab's start, so it may move near away from the eye
        // but not in front of the boxes' own near.
        EXPECT_GE(nearDepth, n * kNearFactor - 2e-3) << "seed " << seed;

        // Nothing of the search stays with the picker.
        IRyRenderingInterfacePicker* picker = pickerOf(ranges);
        ASSERT_NE(nullptr, picker);
        // Starts at a value other than the expected 0, so a getTag() that wrote nothing would fail
        // the check.
        std::intptr_t tag = -1;
        picker->getTag(&tag);
        EXPECT_EQ(0, tag);
        IRyRenderingInterfacePicker::LineCallback line = nullptr;
        picker->getLineCallback(&line);
        EXPECT_EQ(nullptr, line);
    }
}

TEST_F(DepthSearchTest, AHitAtHalfAUnitGivesNearAtHalfAUnit)
{
    const View view(Vec{0, 0, 0}, Vec{0, 0, -1}, Vec{0, 1, 0}, 0.6);
    // The front face of the member at depth 0.5, and a queued box reaching
    // almost to the eye whose geometry lies elsewhere.
    placeMember({{-0.25, -0.25, -300.0}, {0.25, 0.25, -0.5}, false});
    ZBufferRanges ranges(openGLRuntime(), worldId);
    ranges.reset();
    const double low[3] = {-0.1, -0.1, -1000.0};
    // The box spans z = -1000 to -0.01, that is depths 0.01 to 1000. It sets the boxes' near to
    // 0.01 and a ratio far above 100, although no object stands behind it.
    const double size[3] = {0.2, 0.2, 1000.0 - 0.01};
    ranges.add(1, 4, view.eye.data(), view.directionF, low, size, false);
    const double memberSize[3] = {0.5, 0.5, 299.5};
    ranges.add(1, 4, view.eye.data(), view.directionF, members[0].low.data(), memberSize, false);
    ASSERT_NEAR(0.01, ranges.nearDepth(), 1e-4);

    const auto list = renderList({});
    // The search has to pass over the empty part of the slab, from 0.01, and stop at the face at
    // 0.5. The boxes alone would give about 0.01.
    EXPECT_NEAR(0.5 * kNearFactor, compute(ranges, view, list.get()), 1e-6);

    // With nothing in the slab the search gives 0, floored.
    ranges.reset();
    // Only the box without geometry is queued this time and the list has no layers. The result is
    // the floor of 0.001, not the box's near of 0.01.
    ranges.add(1, 4, view.eye.data(), view.directionF, low, size, false);
    const auto empty = renderList({}, 0);
    EXPECT_DOUBLE_EQ(kSmallestNear, compute(ranges, view, empty.get()));
}

TEST_F(DepthSearchTest, TheDepthRangesTakeTwoIdsAndEachSearchTwoPerListedLayer)
{
    placeMember({{-1, -1, -200}, {1, 1, -1}, false});
    const View view(Vec{0, 0, 0}, Vec{0, 0, -1}, Vec{0, 1, 0}, 0.6);
    // The probe takes this id, so the device and the context made next get the two ids after it.
    const int first = probeId();
    int deviceId = 0;
    int contextId = 0;
    {
        ZBufferRanges ranges(openGLRuntime(), worldId);
        deviceId = ranges.pickingDeviceId();
        contextId = ranges.pickingContextId();
        EXPECT_EQ(first + 1, deviceId);
        EXPECT_EQ(first + 2, contextId);
        EXPECT_NE(nullptr, world->findRenderingDeviceContext(deviceId, contextId));

        // Ratio 200: a search over a list of three entries.
        queueMembers(ranges, view, {});
        const auto list = renderList({}, 3);
        EXPECT_NEAR(1.0 * kNearFactor, compute(ranges, view, list.get()), 1e-6);
        const int afterSearch = probeId();
        // The ranges hold first + 1 and first + 2. Three listed layers at two ids each take first
        // + 3 to first + 8, so the probe gets first + 9.
        EXPECT_EQ(first + 3 + 6, afterSearch);

        // Ratio 50: no search, no ids.
        ranges.reset();
        // Depths 1 to 50 give a ratio of 50. The same list is passed, but the id count moves only
        // by the probe's own id, which shows that no search took place.
        const double low[3] = {-1, -1, -50};
        const double size[3] = {2, 2, 49};
        ranges.add(1, 4, view.eye.data(), view.directionF, low, size, false);
        EXPECT_NEAR(1.0 * kNearFactor, compute(ranges, view, list.get()), 1e-9);
        EXPECT_EQ(afterSearch + 1, probeId());
    }
    // The ids were copied out of the inner scope, so these lookups show that destroying the ranges
    // removes both the device and its context from the world.
    EXPECT_EQ(nullptr, world->findRenderingDevice(deviceId));
    EXPECT_EQ(nullptr, world->findRenderingDeviceContext(deviceId, contextId));
}

TEST_F(DepthSearchTest, ARefusedPickingDeviceOrContextKeepsTheBoxesNear)
{
    placeMember({{-1, -1, -200}, {1, 1, -2}, false});
    const View view(Vec{0, 0, 0}, Vec{0, 0, -1}, Vec{0, 1, 0}, 0.6);
    const auto list = renderList({});
    // Taken once the member and the list exist, so later comparisons cover only what the depth
    // ranges allocate and release.
    const std::size_t baseline = host.liveBlockCount();
    long allocations = 0;
    {
        // A trial run counts the allocations made by constructing the ranges. The loop below then
        // fails each of them in turn, so a change in the constructor's allocations is followed
        // without editing the test.
        const long before = host.allocationCalls();
        ZBufferRanges ranges(openGLRuntime(), worldId);
        allocations = host.allocationCalls() - before;
    }
    ASSERT_GT(allocations, 0);
    EXPECT_EQ(baseline, host.liveBlockCount());
    for (long nth = 1; nth <= allocations; ++nth) {
        for (bool everyAfter : {false, true}) {
            int deviceId = 0;
            {
                host.failAllocation(nth, everyAfter);
                ZBufferRanges ranges(openGLRuntime(), worldId);
                // Failures are switched off before anything else runs, so only the constructor
                // meets them; queueing and computing work with whatever it managed to set up.
                host.clearAllocationFailures();
                deviceId = ranges.pickingDeviceId();
                queueMembers(ranges, view, {});
                const double nearDepth = compute(ranges, view, list.get());
                // A context id of 0 means the picking context could not be made. The member's
                // front face and its box both start at depth 2, so near is about 1.9998 with or
                // without a search; the search is merely allowed a wider tolerance.
                if (ranges.pickingContextId() == 0) {
                    // No search: the boxes' near stands.
                    EXPECT_NEAR(2.0 * kNearFactor, nearDepth, 1e-6) << "allocation " << nth;
                } else {
                    EXPECT_NEAR(2.0 * kNearFactor, nearDepth, 1e-5) << "allocation " << nth;
                }
            }
            // The ranges are gone by now, so a device they did obtain must have been removed, even
            // where the context was refused.
            if (deviceId != 0) {
                EXPECT_EQ(nullptr, world->findRenderingDevice(deviceId)) << "allocation " << nth;
            }
            EXPECT_EQ(baseline, host.liveBlockCount()) << "allocation " << nth << "\n" << host.leakReport();
        }
    }
}

TEST_F(DepthSearchTest, AStraddlingMemberLeavesItsSectionInAClipperDataset)
{
    // A member far from the world origin cut by x = 1e6 + 0.25.
    const Vec low{1.0e6 - 1.0, 2.0e5 - 0.5, 10.0};
    const Vec high{1.0e6 + 1.0, 2.0e5 + 1.5, 13.0};
    const int objectId = makeBoxObject(low, high);
    CRyDatasetKorvelObject* dataset = object(objectId);
    ASSERT_NE(nullptr, dataset);

    DrawRequestRegionLayer regionLayer(host.services(), 0);
    // The test uses this dataset without deleting it, and regionLayer stays alive until after the
    // last use.
    CRyClipperDataset* section = regionLayer.createClipperDataset();
    ASSERT_NE(nullptr, section);
    {
        // The clipper is destroyed before the section is drawn, so the lines must be held by the
        // dataset and not by the clipper.
        CRyRenderingInterfaceStd3dClipper clipper(host.services(), 0, section);
        const double eye[3] = {1.0e6, 2.0e5 - 50.0, 11.0};
        const float direction[3] = {0, 1, 0};
        const float up[3] = {0, 0, 1};
        clipper.setProjectionType(1);
        clipper.setCamera(eye, direction, up);
        clipper.setPixelSize(0.0f, 0.001f);
        clipper.setDetailThreshold(1.0);
        // The plane's value is 1e6 + 0.25 - x, which keeps the side with smaller x. The member
        // reaches from 1e6 - 1 to 1e6 + 1, so the plane passes through it.
        const CRyVector4d plane(-1, 0, 0, 1.0e6 + 0.25);
        ASSERT_TRUE(clipper.setPlanes(1, &plane));
        dataset->draw(&clipper);
    }

    qvettest::RecordingStd3d drawing;
    section->draw(&drawing);
    const std::vector<qvettest::Double3> points = drawing.linePointsInWorld();
    ASSERT_FALSE(points.empty());
    // The section is the rectangle y 2e5 - 0.5 .. 2e5 + 1.5, z 10 .. 13 at
    // x = 1e6 + 0.25: every point on it, the lines around its rim.
    double total = 0;
    // The points come in pairs, two for each line, so the loop steps by two.
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        for (const auto& p : {points[i], points[i + 1]}) {
            EXPECT_NEAR(1.0e6 + 0.25, p[0], 1e-6);
            EXPECT_GE(p[1], low[1] - 1e-6);
            EXPECT_LE(p[1], high[1] + 1e-6);
            EXPECT_GE(p[2], low[2] - 1e-6);
            EXPECT_LE(p[2], high[2] + 1e-6);
            // Both ends must lie on an edge of the rectangle. This alone would accept a diagonal,
            // which also ends on the rim; the total length below rules that out.
            const bool onRim = std::fabs(p[1] - low[1]) < 1e-6 || std::fabs(p[1] - high[1]) < 1e-6 ||
                               std::fabs(p[2] - low[2]) < 1e-6 || std::fabs(p[2] - high[2]) < 1e-6;
            EXPECT_TRUE(onRim) << p[1] << ", " << p[2];
        }
        const double dy = points[i + 1][1] - points[i][1];
        const double dz = points[i + 1][2] - points[i][2];
        total += std::sqrt(dy * dy + dz * dz);
    }
    // The rectangle is 2 by 3, so its rim measures 10. A missing or doubled edge would change the
    // sum, and an added diagonal would bring it to about 13.6.
    EXPECT_NEAR(2 * (2.0 + 3.0), total, 1e-5);
}
