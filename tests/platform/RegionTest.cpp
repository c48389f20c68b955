/*
 * Checks region arithmetic by building regions from rectangle lists and reading the stored
 * rectangles back. regionOf and rectsOf convert in the two directions, so most expectations are
 * plain lists compared in order. That works because a region is kept in one canonical form: bands
 * from top to bottom, pieces from left to right, with neighbours merged where possible.
 */
#include <cstring>

#include "PlatformTestSupport.h"

namespace qvet::platformtest {
namespace {

class RegionTest : public PlatformTest {};

// Starts from an empty region and merges the rectangles in one at a time. Each part can be deleted
// at once because the union is stored in the result, which the caller receives as a new handle.
HRGN regionOf(const std::vector<RECT>& rects)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& rect : rects) {
        HRGN part = CreateRectRgnIndirect(&rect);
        CombineRgn(region, region, part, RGN_OR);
        DeleteObject(part);
    }
    return region;
}

std::vector<RECT> rectsOf(HRGN region)
{
    // A null buffer asks for the size needed, header included, and the second call must then write
    // just as many bytes.
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<char> buffer(size);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    EXPECT_EQ(GetRegionData(region, size, data), size);
    EXPECT_EQ(data->rdh.iType, static_cast<DWORD>(RDH_RECTANGLES));
    std::vector<RECT> rects(data->rdh.nCount);
    if (!rects.empty()) {
        std::memcpy(rects.data(), data->Buffer, rects.size() * sizeof(RECT));
    }
    return rects;
}

TEST_F(RegionTest, CombinationsComeOutInCanonicalBands)
{
    struct Case {
        const char* what;
        std::vector<RECT> first;
        std::vector<RECT> second;
        int mode;
        int type;
        std::vector<RECT> expected;
    };
    // In the hole case the middle band splits into two pieces around the gap, giving four
    // rectangles. Copy mode ignores the second region, and swapped corners are already put in
    // order when regionOf creates its part.
    const Case cases[] = {
        {"overlapping union bands", {{0, 0, 10, 10}}, {{5, 5, 15, 15}}, RGN_OR, COMPLEXREGION,
            {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
        {"side by side merge", {{0, 0, 10, 10}}, {{10, 0, 20, 10}}, RGN_OR, SIMPLEREGION, {{0, 0, 20, 10}}},
        {"stacked bands merge", {{0, 0, 10, 10}}, {{0, 10, 10, 20}}, RGN_OR, SIMPLEREGION, {{0, 0, 10, 20}}},
        {"hole", {{0, 0, 30, 30}}, {{10, 10, 20, 20}}, RGN_DIFF, COMPLEXREGION,
            {{0, 0, 30, 10}, {0, 10, 10, 20}, {20, 10, 30, 20}, {0, 20, 30, 30}}},
        {"intersection", {{0, 0, 10, 10}}, {{5, 5, 15, 15}}, RGN_AND, SIMPLEREGION, {{5, 5, 10, 10}}},
        {"disjoint intersection", {{0, 0, 10, 10}}, {{20, 20, 30, 30}}, RGN_AND, NULLREGION, {}},
        {"exclusive or", {{0, 0, 10, 10}}, {{5, 0, 15, 10}}, RGN_XOR, COMPLEXREGION,
            {{0, 0, 5, 10}, {10, 0, 15, 10}}},
        {"copy", {{1, 2, 3, 4}}, {}, RGN_COPY, SIMPLEREGION, {{1, 2, 3, 4}}},
        {"empty rectangles vanish", {{5, 5, 5, 9}}, {{7, 3, 9, 3}}, RGN_OR, NULLREGION, {}},
        {"swapped corners are put in order", {{3, 3, 2, 2}}, {}, RGN_OR, SIMPLEREGION, {{2, 2, 3, 3}}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        HRGN first = regionOf(testCase.first);
        HRGN second = regionOf(testCase.second);
        // The destination starts out non-empty, so the empty results also show that its old
        // contents are replaced.
        HRGN result = CreateRectRgn(0, 0, 1, 1);
        EXPECT_EQ(CombineRgn(result, first, second, testCase.mode), testCase.type);
        EXPECT_EQ(rectsOf(result), testCase.expected);
    }
}

TEST_F(RegionTest, EqualSetsHaveEqualData)
{
    // The same L shape built from two different splits.
    HRGN byColumns = regionOf({{0, 0, 10, 20}, {10, 10, 20, 20}});
    HRGN byRows = regionOf({{0, 0, 10, 10}, {0, 10, 20, 20}});
    EXPECT_TRUE(EqualRgn(byColumns, byRows));
    EXPECT_EQ(rectsOf(byColumns), rectsOf(byRows));
    EXPECT_EQ(rectsOf(byColumns), (std::vector<RECT>{{0, 0, 10, 10}, {0, 10, 20, 20}}));
}

TEST_F(RegionTest, RegionDataHeaderAndTheFourKilobyteLimit)
{
    std::vector<RECT> squares;
    for (int i = 0; i < 254; ++i) {
        // Square i covers x from 2i to 2i + 1, and the one-pixel gaps keep the squares from
        // merging. The last ends at 507, and 254 rectangles of 16 bytes plus the 32-byte header
        // fill 4096 bytes exactly.
        squares.push_back(RECT{2 * i, 0, 2 * i + 1, 1});
    }
    HRGN region = regionOf(squares);
    std::vector<char> buffer(4096);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    EXPECT_EQ(GetRegionData(region, 4096, nullptr), 32u + 254u * 16u);
    EXPECT_EQ(GetRegionData(region, 4096, data), 4096u);
    EXPECT_EQ(data->rdh.dwSize, 32u);
    EXPECT_EQ(data->rdh.nCount, 254u);
    EXPECT_EQ(data->rdh.nRgnSize, 254u * 16u);
    EXPECT_EQ(data->rdh.rcBound, (RECT{0, 0, 507, 1}));

    HRGN one = CreateRectRgn(600, 0, 601, 1);
    CombineRgn(region, region, one, RGN_OR);
    // The 255th rectangle raises the need to 4112 bytes, so the call fails with 0 and does not
    // return a shortened list.
    EXPECT_EQ(GetRegionData(region, 4096, data), 0u);
}

TEST_F(RegionTest, OffsetQueriesAndRebuildingFromData)
{
    HRGN region = regionOf({{0, 0, 10, 10}, {20, 0, 30, 10}});
    // The parts now span x from 5 to 15 and from 25 to 35. Right and bottom edges lie outside, so
    // x = 15 and x = 35 miss.
    EXPECT_EQ(OffsetRgn(region, 5, -5), COMPLEXREGION);
    RECT box{};
    EXPECT_EQ(GetRgnBox(region, &box), COMPLEXREGION);
    EXPECT_EQ(box, (RECT{5, -5, 35, 5}));
    EXPECT_TRUE(PtInRegion(region, 5, -5));
    EXPECT_FALSE(PtInRegion(region, 15, 0));
    EXPECT_FALSE(PtInRegion(region, 35, 0));
    const RECT gap{15, -5, 25, 5};
    // Overlaps the first part in the single column x = 14, whereas the gap rectangle touches both
    // parts without sharing a pixel.
    const RECT acrossAnEdge{14, -5, 16, 5};
    EXPECT_FALSE(RectInRegion(region, &gap));
    EXPECT_TRUE(RectInRegion(region, &acrossAnEdge));

    std::vector<char> buffer(GetRegionData(region, 0, nullptr));
    GetRegionData(region, static_cast<DWORD>(buffer.size()), reinterpret_cast<RGNDATA*>(buffer.data()));
    HRGN copy = ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), reinterpret_cast<RGNDATA*>(buffer.data()));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(EqualRgn(region, copy));
    // Sixteen bytes cannot hold even the 32-byte header, so no region is made.
    EXPECT_EQ(ExtCreateRegion(nullptr, 16, reinterpret_cast<RGNDATA*>(buffer.data())), nullptr);

    EXPECT_TRUE(DeleteObject(copy));
    // The handle was deleted just before, so combining with it must report ERROR.
    EXPECT_EQ(CombineRgn(region, copy, region, RGN_OR), ERROR);
}

} // namespace
} // namespace qvet::platformtest
