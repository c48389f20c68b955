/*
 * Follows a window's update region as it grows and shrinks: InvalidateRect adds to it,
 * ValidateRect and ValidateRgn take from it, and painting empties it. Each test starts with the
 * fixture's window shown and then validated, so the region is empty and what is read back comes
 * from the test's own calls. The region is read through updateRects, GetUpdateRect and
 * GetUpdateRgn, which leave it as it is, so several checks can follow one another.
 */
#include "PlatformTestSupport.h"

namespace qvet::platformtest {
namespace {

class UpdateRegionTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        window = createPopup(100, 80);
        ShowWindow(window, SW_SHOWNA);
        ValidateRect(window, nullptr);
    }

    HWND window = nullptr;
};

TEST_F(UpdateRegionTest, InvalidationsAreClippedToTheClientAreaAndJoined)
{
    const RECT overTheEdge{-1, -1, 5, 5};
    const RECT inside{10, 3, 25, 9};
    const RECT outside{200, 200, 300, 300};
    EXPECT_TRUE(InvalidateRect(window, &overTheEdge, FALSE));
    EXPECT_TRUE(InvalidateRect(window, &inside, FALSE));
    EXPECT_TRUE(InvalidateRect(window, &outside, FALSE));
    // Clipped, the first rectangle is {0, 0, 5, 5}. It shares y from 3 to 5 with the second, so
    // the region is cut into bands at y = 3 and y = 5, each listed from left to right. The outside
    // rectangle adds nothing, though its call succeeds.
    EXPECT_EQ(updateRects(window), (std::vector<RECT>{{0, 0, 5, 3}, {0, 3, 5, 5}, {10, 3, 25, 5}, {10, 5, 25, 9}}));
    RECT bounds{};
    EXPECT_TRUE(GetUpdateRect(window, &bounds, FALSE));
    EXPECT_EQ(bounds, (RECT{0, 0, 25, 9}));
    EXPECT_TRUE(InvalidateRect(window, nullptr, FALSE));
    EXPECT_EQ(updateRects(window), (std::vector<RECT>{{0, 0, 100, 80}}));
}

TEST_F(UpdateRegionTest, UpdateRegionTypeTellsEmptySimpleAndComplex)
{
    HRGN copy = CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(GetUpdateRgn(window, copy, FALSE), NULLREGION);
    // Not zero at the start, so the check below proves that GetUpdateRect writes an empty
    // rectangle even when it returns FALSE.
    RECT bounds{1, 1, 1, 1};
    EXPECT_FALSE(GetUpdateRect(window, &bounds, FALSE));
    EXPECT_EQ(bounds, (RECT{0, 0, 0, 0}));

    const RECT first{8, 3, 23, 9};
    InvalidateRect(window, &first, FALSE);
    EXPECT_EQ(GetUpdateRgn(window, copy, FALSE), SIMPLEREGION);
    RECT box{};
    GetRgnBox(copy, &box);
    EXPECT_EQ(box, first);
    const RECT second{50, 50, 60, 60};
    InvalidateRect(window, &second, FALSE);
    // The two rectangles do not touch, so one rectangle can no longer describe the region.
    EXPECT_EQ(GetUpdateRgn(window, copy, FALSE), COMPLEXREGION);

    EXPECT_EQ(GetUpdateRgn(window, reinterpret_cast<HRGN>(0x12345), FALSE), ERROR);
    DestroyWindow(window);
    // The region handle is still good here; it is the destroyed window that gives ERROR.
    EXPECT_EQ(GetUpdateRgn(window, copy, FALSE), ERROR);
}

TEST_F(UpdateRegionTest, ValidatingARegionKeepsWhatWasInvalidatedLater)
{
    InvalidateRect(window, nullptr, FALSE);
    HRGN painted = CreateRectRgn(0, 0, 1, 1);
    // A copy of the region as it is now, {0, 0, 100, 80}. Later invalidations do not reach it.
    GetUpdateRgn(window, painted, FALSE);
    // Invalidated while the paint is on its way.
    const RECT late{90, 70, 110, 90};
    InvalidateRect(window, &late, FALSE);
    const RECT lateInside{90, 70, 100, 80};
    HRGN lateRegion = CreateRectRgnIndirect(&lateInside);
    // Without this step the copy would still cover {90, 70, 100, 80}, and validating it would drop
    // the late change before anything painted it.
    CombineRgn(painted, painted, lateRegion, RGN_DIFF);
    EXPECT_TRUE(ValidateRgn(window, painted));
    EXPECT_EQ(updateRects(window), (std::vector<RECT>{lateInside}));

    const RECT part{90, 70, 95, 80};
    EXPECT_TRUE(ValidateRect(window, &part));
    EXPECT_EQ(updateRects(window), (std::vector<RECT>{{95, 70, 100, 80}}));
    // Validating what is already valid changes nothing.
    EXPECT_TRUE(ValidateRect(window, &part));
    EXPECT_EQ(updateRects(window), (std::vector<RECT>{{95, 70, 100, 80}}));
    EXPECT_TRUE(ValidateRgn(window, nullptr));
    EXPECT_TRUE(updateRects(window).empty());
}

TEST_F(UpdateRegionTest, NullWindowInvalidatesEveryTopLevelWindowButValidatesNothing)
{
    HWND another = createPopup(20, 20);
    EXPECT_TRUE(InvalidateRect(nullptr, nullptr, FALSE));
    EXPECT_EQ(updateRects(window), (std::vector<RECT>{{0, 0, 100, 80}}));
    EXPECT_EQ(updateRects(another), (std::vector<RECT>{{0, 0, 20, 20}}));
    EXPECT_TRUE(ValidateRect(nullptr, nullptr));
    // ValidateRect returned TRUE for the null window, yet the region is still whole.
    EXPECT_EQ(updateRects(window), (std::vector<RECT>{{0, 0, 100, 80}}));
    EXPECT_EQ(qvetTestCallLog("InvalidateRect"), (std::vector<std::string>{"InvalidateRect(NULL, NULL, 0) = 1"}));
}

TEST_F(UpdateRegionTest, BeginPaintTakesTheUpdateRegionAndUpdateWindowPaintsAtOnce)
{
    const RECT area{1, 2, 3, 4};
    InvalidateRect(window, &area, FALSE);
    clearRecording();
    // No message loop runs here: WM_PAINT is sent before UpdateWindow returns.
    EXPECT_TRUE(UpdateWindow(window));
    EXPECT_EQ(recordedMessageNumbers(), (std::vector<UINT>{WM_PAINT}));
    EXPECT_TRUE(updateRects(window).empty());

    InvalidateRect(window, &area, FALSE);
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    EXPECT_NE(dc, nullptr);
    EXPECT_EQ(paint.rcPaint, area);
    // Already empty before EndPaint, so what is invalidated during a paint counts for the next
    // one.
    EXPECT_TRUE(updateRects(window).empty());
    EXPECT_TRUE(EndPaint(window, &paint));
}

} // namespace
} // namespace qvet::platformtest
