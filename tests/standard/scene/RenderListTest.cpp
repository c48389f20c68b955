/*
 * Checks the list that collects layers, lights, ambient colour and clipping planes for a render.
 * Layers, point lights and directional lights share one growth rule, so a table of callbacks runs
 * the same steps on each of them. Entries are computed from their position, which lets a check
 * rebuild the expected value instead of storing it. The remaining tests cover refused memory,
 * reads outside the count, and how the ambient colour and the planes are replaced.
 */
#include "standard/scene/CRyRenderingPolicyLayerContainer.h"
#include "tests/support/HostTest.h"

#include <functional>
#include <string>

namespace {

// The lists are locals of the test bodies, so they are destroyed before TearDown runs, and a block
// still alive there was leaked by one of them.
class RenderListTest : public HostTest {
protected:
    void TearDown() override
    {
        expectNoLiveBlocks(host);
        HostTest::TearDown();
    }
};

bool sameLayer(const layerentry_t& a, const layerentry_t& b)
{
    return a.layerId == b.layerId && a.indexId == b.indexId && a.rendererId == b.rendererId
        && a.presentationId == b.presentationId && a.stateBlockId == b.stateBlockId;
}

// Exact float comparison works because the entries used here are small whole numbers and halves,
// which a float holds without rounding.
bool sameLight(const lightentry_t& a, const lightentry_t& b)
{
    return a.colour == b.colour && a.x == b.x && a.y == b.y && a.z == b.z;
}

// The three arrays grow alike; one row per array drives the same checks.
struct ArrayUnderTest {
    std::string name;
    // Answers what the list's add method answers: 0 when the entry was stored, 1 when growth was
    // refused.
    std::function<int(CRyRenderingPolicyLayerContainer&, int)> append;
    std::function<std::uint32_t(CRyRenderingPolicyLayerContainer&)> capacity;
    std::function<int(CRyRenderingPolicyLayerContainer&)> count;
    std::function<bool(CRyRenderingPolicyLayerContainer&, int)> holds;  // entry n at position n
};

std::vector<ArrayUnderTest> arraysUnderTest()
{
    // The offsets of 1000 keep the five ids apart for the positions used here (0 to 128), so
    // swapped fields show up. Entry 5 is {5, 1005, 2005, 3005, 4005}.
    auto layer = [](int n) { return layerentry_t{n, 1000 + n, 2000 + n, 3000 + n, 4000 + n}; };
    auto light = [](int n) {
        // The position sits in the low bits of the colour under a full top byte: entry 5 has
        // colour 0xff000005 at (5, -5, 2.5).
        return lightentry_t{0xff000000u | static_cast<std::uint32_t>(n), float(n), -float(n), 0.5f * float(n)};
    };
    return {
        {"layers",
         [layer](CRyRenderingPolicyLayerContainer& list, int n) {
             const layerentry_t e = layer(n);
             return list.addLayer(e.layerId, e.indexId, e.rendererId, e.presentationId, e.stateBlockId);
         },
         [](CRyRenderingPolicyLayerContainer& list) { return list.layerCapacity(); },
         [](CRyRenderingPolicyLayerContainer& list) { return list.getLayerCount(); },
         [layer](CRyRenderingPolicyLayerContainer& list, int n) { return sameLayer(list.getLayer(n), layer(n)); }},
        {"point lights",
         [light](CRyRenderingPolicyLayerContainer& list, int n) {
             const lightentry_t e = light(n);
             const float position[3] = {e.x, e.y, e.z};
             return list.addPointLight(&e.colour, position);
         },
         [](CRyRenderingPolicyLayerContainer& list) { return list.pointLightCapacity(); },
         [](CRyRenderingPolicyLayerContainer& list) { return list.getPointLightCount(); },
         [light](CRyRenderingPolicyLayerContainer& list, int n) { return sameLight(list.getPointLight(n), light(n)); }},
        {"directional lights",
         [light](CRyRenderingPolicyLayerContainer& list, int n) {
             const lightentry_t e = light(n);
             const float direction[3] = {e.x, e.y, e.z};
             return list.addDirectionalLight(&e.colour, direction);
         },
         [](CRyRenderingPolicyLayerContainer& list) { return list.directionalLightCapacity(); },
         [](CRyRenderingPolicyLayerContainer& list) { return list.getDirectionalLightCount(); },
         [light](CRyRenderingPolicyLayerContainer& list, int n) {
             return sameLight(list.getDirectionalLight(n), light(n));
         }},
    };
}

TEST_F(RenderListTest, EachArrayDoublesWhenFullAndKeepsEveryEntryInPlace)
{
    for (const ArrayUnderTest& array : arraysUnderTest()) {
        SCOPED_TRACE(array.name);
        CRyRenderingPolicyLayerContainer list(host.services(), 0);
        EXPECT_EQ(array.capacity(list), 64u);
        for (int n = 0; n < 64; ++n)
            ASSERT_EQ(array.append(list, n), 0);
        // Filling the last slot does not grow the array; growth waits for an append that finds no
        // room.
        EXPECT_EQ(array.capacity(list), 64u);
        ASSERT_EQ(array.append(list, 64), 0);
        EXPECT_EQ(array.capacity(list), 128u);
        // Entries 65 to 127 fill the second block, and entry 128, the 129th, forces the step from
        // 128 to 256.
        for (int n = 65; n < 129; ++n)
            ASSERT_EQ(array.append(list, n), 0);
        EXPECT_EQ(array.capacity(list), 256u);
        ASSERT_EQ(array.count(list), 129);
        // Checked only after both growths, so the first 64 entries have been through two moves to
        // larger storage.
        for (int n = 0; n < 129; ++n)
            EXPECT_TRUE(array.holds(list, n)) << "entry " << n;
    }
}

TEST_F(RenderListTest, RefusedGrowthLeavesTheEntriesAndTheNextAppendTriesAgain)
{
    for (const ArrayUnderTest& array : arraysUnderTest()) {
        SCOPED_TRACE(array.name);
        CRyRenderingPolicyLayerContainer list(host.services(), 0);
        for (int n = 0; n < 64; ++n)
            ASSERT_EQ(array.append(list, n), 0);
        // Emptied first so that the single error counted below can only come from the refused
        // append.
        host.clearErrors();
        // Refuses just the next allocation. The array is full, so that is the one the append needs
        // in order to grow.
        host.failAllocation(1);
        EXPECT_EQ(array.append(list, 64), 1);
        EXPECT_EQ(host.errors().size(), 1u);
        EXPECT_EQ(array.count(list), 64);
        EXPECT_EQ(array.capacity(list), 64u);
        for (int n = 0; n < 64; ++n)
            EXPECT_TRUE(array.holds(list, n)) << "entry " << n;

        // The same entry goes in without clearing the failure, since it was used up by the refused
        // attempt. The count of 65 shows that the refusal left no half-added entry behind.
        ASSERT_EQ(array.append(list, 64), 0);
        EXPECT_EQ(array.count(list), 65);
        EXPECT_TRUE(array.holds(list, 64));
        host.clearErrors();
    }
}

TEST_F(RenderListTest, ArraysRefusedAtConstructionAreMadeOnTheFirstAppend)
{
    // With true the refusal lasts beyond the first allocation, so all three arrays fail during
    // construction and each reports one error. It must be lifted before the append below, which
    // needs memory.
    host.failAllocation(1, true);
    CRyRenderingPolicyLayerContainer list(host.services(), 0);
    host.clearAllocationFailures();
    EXPECT_EQ(host.errors().size(), 3u);
    EXPECT_EQ(list.getLayerCount(), 0);
    EXPECT_EQ(list.layerCapacity(), 0u);

    EXPECT_EQ(list.addLayer(1, 2, 3, 4, 5), 0);
    // An array with no storage starts at 64; doubling its capacity of 0 would never make room.
    EXPECT_EQ(list.layerCapacity(), 64u);
    EXPECT_TRUE(sameLayer(list.getLayer(0), layerentry_t{1, 2, 3, 4, 5}));
    host.clearErrors();
}

TEST_F(RenderListTest, ReadingPastACountAnswersAZeroedEntry)
{
    CRyRenderingPolicyLayerContainer list(host.services(), 0);
    list.addLayer(7, 8, 9, 10, 11);
    const std::uint32_t colour = 0xffffffffu;
    const float position[3] = {1, 2, 3};
    list.addPointLight(&colour, position);

    // For the layers and point lights, which hold one entry each, these are a negative index, the
    // first index past the count, the first past the capacity of 64, and one far beyond.
    for (std::int32_t i : {-1, 1, 64, 1 << 30}) {
        EXPECT_TRUE(sameLayer(list.getLayer(i), layerentry_t{0, 0, 0, 0, 0})) << i;
        EXPECT_TRUE(sameLight(list.getPointLight(i), lightentry_t{0, 0, 0, 0})) << i;
        // No directional light was added, so i - 1 also tries 0 and 63, which lie inside the
        // capacity but past the count of 0.
        EXPECT_TRUE(sameLight(list.getDirectionalLight(i - 1), lightentry_t{0, 0, 0, 0})) << i;
    }
}

TEST_F(RenderListTest, AmbientColourStartsAtZeroAndKeepsWhatIsSet)
{
    CRyRenderingPolicyLayerContainer list(host.services(), 0);
    EXPECT_EQ(*list.getAmbientLight(), 0u);
    const std::uint32_t grey = 0xff191919u;
    list.setAmbientLight(&grey);
    EXPECT_EQ(*list.getAmbientLight(), grey);
    // The lowest address holds the lowest byte, 0x19, on a little-endian machine; a big-endian one
    // would give 0xff here.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(list.getAmbientLight());
    EXPECT_EQ(bytes[0], 0x19);
    // A null pointer is ignored and leaves the colour as it was, rather than resetting it to zero.
    list.setAmbientLight(nullptr);
    EXPECT_EQ(*list.getAmbientLight(), grey);
}

TEST_F(RenderListTest, ClippingPlanesAreCopiedInOrderAndTheCallersVectorClearedFirst)
{
    CRyRenderingPolicyLayerContainer list(host.services(), 0);
    CRyAutoVector<CRyVector4d> out(host.services());
    // Gives the vector old content, so the size of 0 below proves it is cleared even when the list
    // has no planes to copy.
    out.add(CRyVector4d(9, 9, 9, 9), __FILE__, __LINE__);
    EXPECT_EQ(list.getClippingPlanes(out), 0);
    EXPECT_EQ(out.size(), 0);

    CRyAutoVector<CRyVector4d> planes(host.services());
    planes.add(CRyVector4d(1, 0, 0, -2), __FILE__, __LINE__);
    planes.add(CRyVector4d(0, -1, 0, 5), __FILE__, __LINE__);
    list.setClippingPlanes(planes);
    // A second set replaces rather than appends.
    planes.add(CRyVector4d(0, 0, 1, 0.5), __FILE__, __LINE__);
    list.setClippingPlanes(planes);
    // Sets of two, three and three planes would add up to eight if they were appended; the count
    // of 3 below shows that only the last set stays.
    list.setClippingPlanes(planes);

    // The second round reads into a vector that still holds three planes and would end with six if
    // it were not cleared first.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(list.getClippingPlanes(out), 3);
        ASSERT_EQ(out.size(), 3);
        EXPECT_EQ(out.at(0)->d, -2.0);
        EXPECT_EQ(out.at(1)->b, -1.0);
        EXPECT_EQ(out.at(2)->c, 1.0);
        EXPECT_EQ(out.at(2)->d, 0.5);
    }
}

}  // namespace
