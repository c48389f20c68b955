// The cursor figure's lines, as the device context is handed them, against
// lists worked out here; and when the overlay is drawn.
#include "tests/standard/window/WindowFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace windowtest {
namespace {

using Line2D = IRyRenderingInterfaceCursor::cursorline2D_t;
using Line3D = IRyRenderingInterfaceCursor::cursorline3D_t;

std::vector<std::array<float, 4>> flat(const std::vector<Line2D>& lines)
{
    std::vector<std::array<float, 4>> out;
    for (const Line2D& l : lines) {
        out.push_back({l.x0, l.y0, l.x1, l.y1});
    }
    return out;
}

std::vector<std::array<float, 6>> flat(const std::vector<Line3D>& lines)
{
    std::vector<std::array<float, 6>> out;
    for (const Line3D& l : lines) {
        out.push_back({l.x0, l.y0, l.z0, l.x1, l.y1, l.z1});
    }
    return out;
}

// The square of half size h around (x, y), in drawing order.
std::vector<std::array<float, 4>> square(float x, float y, float h)
{
    return {{x + h, y + h, x - h, y + h}, {x - h, y + h, x - h, y - h}, {x - h, y - h, x + h, y - h},
            {x + h, y - h, x + h, y + h}};
}

class WindowCursorTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        attachAll(200, 100);
        ASSERT_EQ(0, camera->setCameraLocation(0, origin));
        log.clear();
    }

    // The lines of the last overlay update after a cursor update.
    const RecordedRenderingCall& update()
    {
        log.clear();
        EXPECT_EQ(0, handler()->updateCursor(12345));
        const auto calls = log.callsOf("updateCursor");
        EXPECT_EQ(1u, calls.size());
        return *calls.back();
    }

    const double origin[3] = {1000.0, 2000.0, 3000.0};
};

TEST_F(WindowCursorTest, ArrowsLinesAndRectanglesAreTheirTwoDimensionalLines)
{
    // Five pixels long: shaft, square of 3, two barbs.
    ASSERT_EQ(0, cursor->setCursorArrow(2, 10, 20, 13, 24));
    const RecordedRenderingCall& arrow = update();
    std::vector<std::array<float, 4>> expected = {{10, 20, 13, 24}};
    for (const auto& l : square(10, 20, 3)) {
        expected.push_back(l);
    }
    const float ux = 3.0f * 5.0f / 5.0f;
    const float uy = 4.0f * 5.0f / 5.0f;
    expected.push_back({13, 24, 13 - ux + uy, 24 - uy - ux});
    expected.push_back({13, 24, 13 - ux - uy, 24 - uy + ux});
    EXPECT_EQ(expected, flat(arrow.cursorLines2D));
    EXPECT_TRUE(arrow.cursorLines3D.empty());

    // Shorter than five pixels: the square of 5 alone; a line is an arrow.
    ASSERT_EQ(0, cursor->setCursorLine(3, 10, 20, 13, 23));
    EXPECT_EQ(square(10, 20, 5), flat(update().cursorLines2D));
    ASSERT_EQ(0, cursor->setCursorArrow(3, 10, 20, 13, 23));
    EXPECT_EQ(square(10, 20, 5), flat(update().cursorLines2D));

    // A rectangle keeps its edges as given, also backwards.
    const CRyRect backwards = [] {
        CRyRect r;
        r.left = 50;
        r.top = 40;
        r.right = 30;
        r.bottom = 10;
        return r;
    }();
    ASSERT_EQ(0, cursor->setCursorRectangle(4, &backwards));
    const RecordedRenderingCall& rectangle = update();
    EXPECT_EQ((std::vector<std::array<float, 4>>{{50, 40, 30, 40}, {30, 40, 30, 10}, {30, 10, 50, 10}, {50, 10, 50, 40}}),
              flat(rectangle.cursorLines2D));
}

TEST_F(WindowCursorTest, CrossesAndPolylinesAreThreeDimensionalLinesAroundTheCamera)
{
    const double centre[3] = {1010.0, 2000.0, 3005.0};
    const double axis1[3] = {2.0, 0.0, 0.0};
    const double axis2[3] = {0.0, 0.0, 3.0};
    ASSERT_EQ(0, cursor->setCursorCross(1, centre, axis1, axis2));
    // Centre less camera (10, 0, 5); axes x, z and their normal -y.
    EXPECT_EQ((std::vector<std::array<float, 6>>{{-90, 0, 5, 110, 0, 5}, {10, 0, -95, 10, 0, 105},
                                                  {10, 100, 5, 10, -100, 5}}),
              flat(update().cursorLines3D));

    // Parallel axes: the third line has no length.
    ASSERT_EQ(0, cursor->setCursorCross(1, centre, axis1, axis1));
    const auto parallel = flat(update().cursorLines3D);
    ASSERT_EQ(3u, parallel.size());
    EXPECT_EQ((std::array<float, 6>{10, 0, 5, 10, 0, 5}), parallel[2]);

    const double segments[12] = {1000, 2000, 3000, 1001, 2002, 3003, 999.5, 2000, 3000, 1000, 1999, 2999};
    ASSERT_EQ(0, cursor->setCursorPolyline(5, 2, segments));
    const RecordedRenderingCall& polyline = update();
    EXPECT_EQ((std::vector<std::array<float, 6>>{{0, 0, 0, 1, 2, 3}, {-0.5f, 0, 0, 0, -1, -1}}),
              flat(polyline.cursorLines3D));
    EXPECT_TRUE(polyline.cursorLines2D.empty());
    ASSERT_EQ(0, cursor->setCursorPolyline(5, 0, nullptr));
    EXPECT_TRUE(update().cursorLines3D.empty());
}

TEST_F(WindowCursorTest, BadPolylinesChangeNothing)
{
    const double segments[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(0, cursor->setCursorPolyline(5, 1, segments));
    const std::int32_t tooMany = std::int32_t{0x7fffffff};
    EXPECT_EQ(1, cursor->setCursorPolyline(6, -1, segments));
    EXPECT_EQ(1, cursor->setCursorPolyline(6, 3, nullptr));
    if (sizeof(std::size_t) == 4) {
        EXPECT_EQ(1, cursor->setCursorPolyline(6, tooMany, segments));
    }
    EXPECT_EQ(1, cursor->setCursorRectangle(6, nullptr));
    EXPECT_EQ(1, cursor->setCursorCross(6, nullptr, segments, segments));
    EXPECT_EQ(1u, update().cursorLines3D.size());
    EXPECT_EQ(5, window->cursor().style());

    // Memory refused: the old segments are gone, the style is new, the kind
    // stays.
    host.failAllocation(1);
    EXPECT_EQ(1, cursor->setCursorPolyline(7, 1, segments));
    host.clearAllocationFailures();
    EXPECT_EQ(7, window->cursor().style());
    EXPECT_EQ(0, window->cursor().segmentCount());
    EXPECT_TRUE(update().cursorLines3D.empty());
}

TEST_F(WindowCursorTest, OverlayIsDrawnOnlyWhenChangedOverTheMainViewRectangle)
{
    ASSERT_EQ(0, cursor->setCursorArrow(1, 0, 0, 50, 50));
    EXPECT_EQ("cursorChanged", log.operations());
    log.setCursorChanged(false);
    update();
    EXPECT_TRUE(log.callsOf("drawCursor").empty());
    log.setCursorChanged(true);
    update();
    const auto drawn = log.callsOf("drawCursor");
    ASSERT_EQ(1u, drawn.size());
    // The view's own value (12345) is not a rectangle: the main view is.
    EXPECT_EQ(rect(0, 0, 200, 100), drawn[0]->arguments);

    // Missing or mistyped cursor interface: 1, nothing drawn.
    for (auto handout : {RenderingCallLog::Handout::Withheld, RenderingCallLog::Handout::WrongType}) {
        log.setHandout(IRyRenderingInterface::TYPE_CURSOR, handout);
        log.clear();
        EXPECT_EQ(1, handler()->updateCursor(0));
        EXPECT_EQ("", log.operations());
    }
}

} // namespace
} // namespace windowtest
