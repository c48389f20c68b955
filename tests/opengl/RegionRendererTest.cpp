// The region renderer over draw requests built here: passes and groups,
// alpha, the overlay, the cursor, unprojection and pre-emption on the
// virtual clock, with real pixels read back.
#include "tests/opengl/Std3dFixture.h"

#include "BRyDataset.h"
#include "opengl/CRyClipperDataset.h"
#include "opengl/CRyRenderingDeviceContextRendererOpenGL.h"
#include "opengl/CRyRenderingInterfaceStd3dClipper.h"
#include "opengl/CursorState.h"
#include "opengl/DrawRequest.h"
#include "platform/testing/PlatformTestHooks.h"
#include "tests/opengl/LookDownZ.h"
#include "tests/opengl/SourceReports.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using qvettest::Rgb;
using Renderer = CRyRenderingDeviceContextRendererOpenGL;

namespace {

const Rgb kBlack = {0, 0, 0};

// A square from lo to hi in the plane z = depth that records how it was
// asked to draw, and may move the layer clock forward on every draw.
class SquareDataset : public BRyDataset {
public:
    SquareDataset(float lo, float hi, float depth) : BRyDataset(1, 0), m_lo(lo), m_hi(hi), m_depth(depth) {}

    int draw(IRyRenderingInterfaceStd3d* drawing) override
    {
        const double origin[3] = {0.0, 0.0, 0.0};
        drawing->setOrigin(origin);
        float scale = 0.0f;
        float threshold = 0.0f;
        const float p[3] = {0, 0, 0};
        drawing->measureDetail(p, p, 1.0f, &scale, &threshold);
        thresholds.push_back(threshold);
        const float vertices[][3] = {{m_lo, m_lo, m_depth}, {m_hi, m_lo, m_depth}, {m_hi, m_hi, m_depth},
                                     {m_lo, m_hi, m_depth}};
        const float normals[][3] = {{0, 0, 1}};
        const std::uint16_t corners[][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
        const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
        drawing->drawMesh(4, 1, 4, 6, vertices, normals, corners, indices);
        if (advanceMs > 0) {
            qvetTestAdvanceClockMs(advanceMs);
        }
        return 0;
    }

    int drawEdges(IRyRenderingInterfaceStd3d* drawing, int always, int force) override
    {
        edgeCalls.push_back({always, force});
        const double origin[3] = {0.0, 0.0, 0.0};
        drawing->setOrigin(origin);
        const float vertices[][3] = {{m_lo, 0.0f, m_depth + 0.01f}, {m_hi, 0.0f, m_depth + 0.01f}};
        const std::uint16_t line[] = {0, 1};
        drawing->drawEdgeList(2, 0, 0, 0, 1, vertices, nullptr, line, false, 1.0f);
        return 0;
    }

    std::vector<float> thresholds;
    std::vector<std::pair<int, int>> edgeCalls;
    DWORD advanceMs = 0;

private:
    float m_lo;
    float m_hi;
    float m_depth;
};

DrawRequestItem item(std::int32_t key, std::array<std::uint8_t, 4> colour, std::array<std::uint8_t, 4> edgeColour,
                     std::uint16_t flags = 0)
{
    DrawRequestItem made{};
    made.key = key;
    std::memcpy(made.colour, colour.data(), 4);
    std::memcpy(made.edgeColour, edgeColour.data(), 4);
    made.flags = static_cast<std::uint16_t>(flags | DrawRequestItem::DETAIL_MATERIAL);
    made.lineWidth = 3;
    return made;
}

} // namespace

class RegionRendererTest : public Std3dTest {
protected:
    void SetUp() override
    {
        Std3dTest::SetUp();
        request = std::make_unique<DrawRequest>(host.services(), 0);
        request->setRectangle(CRyRect(0, 0, width, height));
        const std::uint8_t black[4] = {0, 0, 0, 255};
        request->setBackground(1, 1, black);
        region = request->addRegion();
        region->setRectangle(request->getRectangle());
        layer = region->addRegionLayer();
        qvettest::lookDownZ(*layer, request->getRectangle());
        cursor = std::make_unique<CursorState>(host.services());
    }

    void TearDown() override
    {
        cursor.reset();
        request.reset();
        datasets.clear();
        Std3dTest::TearDown();
    }

    SquareDataset* queue(std::int32_t key, float lo, float hi, float depth)
    {
        datasets.push_back(std::make_unique<SquareDataset>(lo, hi, depth));
        EXPECT_TRUE(layer->queueObject(key, false, datasets.back().get()));
        return datasets.back().get();
    }

    bool render(bool preemptedBefore = false)
    {
        Renderer renderer;
        const bool preempted = renderer.renderRegion(nullptr, *region, request->getRectangle(), *request,
                                                     preemptedBefore, *cursor);
        objects = renderer.objectsDrawn();
        triangles = renderer.trianglesDrawn();
        lines = renderer.linesDrawn();
        finish();
        return preempted;
    }

    std::unique_ptr<DrawRequest> request;
    DrawRequestRegion* region = nullptr;
    DrawRequestRegionLayer* layer = nullptr;
    std::unique_ptr<CursorState> cursor;
    std::vector<std::unique_ptr<SquareDataset>> datasets;
    int objects = 0;
    int triangles = 0;
    int lines = 0;
};

// Items with alpha 0 draw nothing; an opaque far item and a nearer one keep
// depth order; a front-buffer item lies over nearer ones; the counts are
// the region's.
TEST_F(RegionRendererTest, GroupsPassesAndAlphaDecideWhatShows)
{
    ASSERT_TRUE(layer->addItem(item(1, {255, 0, 0, 255}, {0, 0, 0, 0})));
    ASSERT_TRUE(layer->addItem(item(2, {0, 255, 0, 255}, {0, 0, 0, 0})));
    ASSERT_TRUE(layer->addItem(item(3, {0, 0, 255, 0}, {0, 0, 0, 0})));
    ASSERT_TRUE(layer->addItem(item(4, {255, 255, 0, 255}, {0, 0, 0, 0}, DrawRequestItem::FRONT_BUFFER)));
    queue(1, -3.0f, 3.0f, 1.0f);   // red, nearest
    queue(2, -2.0f, 2.0f, -1.0f);  // green, behind the red
    queue(3, -1.0f, 1.0f, 2.0f);   // blue, nearer still, but transparent to nothing
    queue(4, 0.5f, 1.5f, -2.0f);   // yellow, farthest, in front
    render();
    EXPECT_EQ((Rgb{255, 0, 0}), pixel(64, 64));
    EXPECT_EQ((Rgb{255, 255, 0}), pixel(80, 48));
    EXPECT_EQ(kBlack, pixel(10, 10));
    EXPECT_EQ(3, objects);  // the alpha-0 item is never drawn
    EXPECT_EQ(6, triangles);
}

// A transparent item over an opaque one through the passes: the
// checkerboard of once- and twice-blended colour; its opaque edges come in
// the first pass with the transparent flag set for the dataset.
TEST_F(RegionRendererTest, TransparentItemsBlendInTheirThreePasses)
{
    ASSERT_TRUE(layer->addItem(item(1, {0, 0, 200, 255}, {0, 0, 0, 0})));
    ASSERT_TRUE(layer->addItem(item(2, {250, 200, 0, 128}, {255, 255, 255, 255},
                                    DrawRequestItem::TRANSPARENT_SURFACES)));
    queue(1, -3.0f, 3.0f, 0.0f);
    SquareDataset* over = queue(2, -2.0f, 2.0f, 1.0f);
    render();
    const float a = 128 / 255.0f;
    for (int x = 40; x < 50; ++x) {
        const int y = 40;
        const int glY = height - 1 - y;
        const bool twice = (x + glY) % 2 == 1;
        float expected[3];
        for (int c = 0; c < 3; ++c) {
            const float o = (c == 0 ? 250 : c == 1 ? 200 : 0) / 255.0f;
            const float u = (c == 2 ? 200 : 0) / 255.0f;
            const float once = a * o + (1 - a) * u;
            expected[c] = twice ? a * o + (1 - a) * once : once;
        }
        const Rgb drawn = pixel(x, y);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(std::lround(expected[c] * 255), drawn[c], 2) << x;
        }
    }
    // The edges were asked for once, with the transparency flag.
    ASSERT_EQ(1u, over->edgeCalls.size());
    EXPECT_EQ(1, over->edgeCalls[0].first);
    // The edge lies just in front of the transparent surface: no blending
    // over it.
    EXPECT_EQ((Rgb{255, 255, 255}), pixel(64, 64));
}

// The outline of the show-regions setting: 4 pixels of red along the edge
// of the view.
TEST_F(RegionRendererTest, ShowRegionsDrawsAFourPixelRedFrame)
{
    request->setShowRegions(true);
    render();
    for (int d = 0; d < 4; ++d) {
        EXPECT_EQ((Rgb{255, 0, 0}), pixel(d, 50));
        EXPECT_EQ((Rgb{255, 0, 0}), pixel(127 - d, 70));
        EXPECT_EQ((Rgb{255, 0, 0}), pixel(30, d));
        EXPECT_EQ((Rgb{255, 0, 0}), pixel(90, 127 - d));
    }
    EXPECT_EQ(kBlack, pixel(4, 50));
    EXPECT_EQ(kBlack, pixel(64, 64));
}

// A cursor line given in window pixels comes back to that pixel through
// the camera's inverse; drawn twice in XOR, the cursor leaves every byte.
TEST_F(RegionRendererTest, CursorLinesLandOnTheirPixelsAndXorAway)
{
    const double eye[3] = {1.0, 2.0, 30.0};
    const double origin[3] = {0.5, 0.5, 0.0};
    const float direction[3] = {0.0f, 0.0f, -1.0f};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    CRyAutoVector<CursorState::Line2D> lines2D(host.services());
    lines2D.add({20.5f, 10.5f, 100.5f, 10.5f}, __FILE__, __LINE__);  // row 10, columns 20 to 100
    for (int projection : {1, 2}) {
        SCOPED_TRACE("projection " + std::to_string(projection));
        CursorState drawn(host.services(), &lines2D, origin, nullptr, eye, direction, up, projection, 45.0f,
                          1.0f / 16.0f, 1);
        request->setBackground(1, 1, std::array<std::uint8_t, 4>{30, 60, 90, 255}.data());
        render();
        const Rgb background = pixel(60, 10);
        Renderer::drawCursorLines(request->getRectangle(), request->getRectangle(), drawn);
        finish();
        EXPECT_NE(background, pixel(60, 10));
        EXPECT_EQ(background, pixel(60, 14));
        EXPECT_EQ(background, pixel(10, 10));
        Renderer::drawCursorLines(request->getRectangle(), request->getRectangle(), drawn);
        finish();
        EXPECT_EQ(background, pixel(60, 10));
    }

    // A camera without a frame cannot be inverted: nothing is drawn.
    host.clearErrors();
    const float none[3] = {0.0f, 0.0f, 0.0f};
    CursorState singular(host.services(), &lines2D, origin, nullptr, eye, none, none, 2, 45.0f, 1.0f / 16.0f, 1);
    render();
    Renderer::drawCursorLines(request->getRectangle(), request->getRectangle(), singular);
    finish();
    EXPECT_EQ((Rgb{30, 60, 90}), pixel(60, 10));
    EXPECT_LE(1, reportsFrom(host, "CRyRenderingDeviceContextRendererOpenGL.cpp"));
}

// Unprojection inverts the test's own pinhole projection.
TEST_F(RegionRendererTest, UnprojectedPointsProjectBackWhereTheyCameFrom)
{
    const double eye[3] = {2.0, -1.0, 20.0};
    const double origin[3] = {1.0, 1.0, 0.0};
    const float direction[3] = {0.0f, 0.0f, -1.0f};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    const CRyRect view(16, 8, 112, 120);
    const CRyRect whole(0, 0, 128, 128);
    const float windowPoint[3] = {40.0f, 50.0f, 0.5f};
    float world[3];
    ASSERT_TRUE(Renderer::unprojectPoint(eye, origin, direction, up, 1, 60.0f, 1.0f, view, whole, 1.0f, 100.0f,
                                         windowPoint, world));
    // Back through a pinhole at the eye: the longer side spans 60 degrees.
    const double pi = 3.14159265358979;
    const double focal = 112.0 / 2.0 / std::tan(30.0 * pi / 180.0);
    const double relativeEye[3] = {eye[0] - origin[0], eye[1] - origin[1], eye[2] - origin[2]};
    const double depth = relativeEye[2] - world[2];
    const double x = view.left + 96.0 / 2.0 + focal * (world[0] - relativeEye[0]) / depth;
    const double yUp = (128 - view.bottom) + 112.0 / 2.0 + focal * (world[1] - relativeEye[1]) / depth;
    EXPECT_NEAR(40.0, x, 1e-2);
    EXPECT_NEAR(50.0, yUp, 1e-2);
}

// Pre-emption on the virtual clock: with a mouse move waiting, the queue is
// looked at only every 100 datasets once the region has taken 0.1 s; then
// the window is invalidated once, the rest is drawn coarsely and the
// message stays for the window procedure. A region after a pre-empted one
// starts coarse and asks for one more frame; one that may not be
// pre-empted never is.
TEST_F(RegionRendererTest, AMouseMoveDuringALongRegionFinishesItCoarsely)
{
    qvet::platformtest::GlWindow gl = qvet::platformtest::makeGlWindow(128, 128, PFD_DOUBLEBUFFER, 0);
    ASSERT_NE(nullptr, gl.window);
    qvetTestUseVirtualClock(TRUE);
    host.setClock([] { return qvetTestClockNanoseconds(); });
    ValidateRect(gl.window, nullptr);

    ASSERT_TRUE(layer->addItem(item(1, {255, 255, 255, 255}, {0, 0, 0, 0})));
    std::vector<SquareDataset*> queued;
    for (int i = 0; i < 500; ++i) {
        queued.push_back(queue(1, -1.0f, 1.0f, 0.0f));
        queued.back()->advanceMs = 1;  // 0.1 s after dataset 100
    }
    request->setFullRedraw(true);
    request->setPreemptible(true);
    qvetTestMouseMove(gl.window, 5, 5);
    qvetTestClearCallLog();

    EXPECT_TRUE(render());
    const long peeks = qvetTestCallCount("PeekMessageA");
    // Datasets 100 (0.1 s exactly: not yet) and 200: the first finds the move.
    EXPECT_EQ(1, peeks);
    EXPECT_EQ(1, qvetTestCallCount("InvalidateRect"));
    for (int i = 0; i < 500; ++i) {
        EXPECT_FLOAT_EQ(i < 200 ? 1.0f : 0.02f, queued[i]->thresholds.at(0)) << "dataset " << i;
    }
    MSG message{};
    EXPECT_TRUE(PeekMessageA(&message, gl.window, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));

    // The next pre-emptible region starts coarse and, undisturbed, asks for
    // one full frame.
    for (SquareDataset* dataset : queued) {
        dataset->thresholds.clear();
    }
    qvetTestClearCallLog();
    EXPECT_FALSE(render(true));
    EXPECT_FLOAT_EQ(0.02f, queued[0]->thresholds.at(0));
    EXPECT_EQ(1, qvetTestCallCount("InvalidateRect"));

    // Not pre-emptible: full quality, no look at the queue, no invalidation.
    request->setPreemptible(false);
    qvetTestMouseMove(gl.window, 6, 6);
    for (SquareDataset* dataset : queued) {
        dataset->thresholds.clear();
    }
    qvetTestClearCallLog();
    EXPECT_FALSE(render(true));
    EXPECT_EQ(0, qvetTestCallCount("PeekMessageA"));
    EXPECT_EQ(0, qvetTestCallCount("InvalidateRect"));
    EXPECT_FLOAT_EQ(1.0f, queued[499]->thresholds.at(0));

    // An invalidation the window system refuses is said, and the rest is
    // drawn coarsely all the same.
    request->setPreemptible(true);
    for (SquareDataset* dataset : queued) {
        dataset->thresholds.clear();
    }
    host.clearPrinted();
    qvetTestFailCall("InvalidateRect", 0, 1);
    EXPECT_TRUE(render());
    qvetTestClearFailures();
    EXPECT_EQ(std::vector<std::string>{"PreEmpt -> invalidate failed\n"}, host.printed());
    EXPECT_FLOAT_EQ(0.02f, queued[499]->thresholds.at(0));

    host.setClock({});
    qvetTestUseVirtualClock(FALSE);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(gl.context);
    ReleaseDC(gl.window, gl.dc);
    DestroyWindow(gl.window);
}

// Only a mouse move or a wheel turn addressed to the window being drawn
// pre-empts, found by peeking with that message as both filter bounds and
// without removing it; keys and another window's mouse do not.
TEST_F(RegionRendererTest, OnlyTheWindowsMouseMoveOrWheelPreempts)
{
    qvet::platformtest::GlWindow gl = qvet::platformtest::makeGlWindow(128, 128, PFD_DOUBLEBUFFER, 0);
    ASSERT_NE(nullptr, gl.window);
    HWND other = qvet::platformtest::createPopup(16, 16);
    qvetTestUseVirtualClock(TRUE);
    host.setClock([] { return qvetTestClockNanoseconds(); });
    ASSERT_TRUE(layer->addItem(item(1, {255, 255, 255, 255}, {0, 0, 0, 0})));
    for (int i = 0; i < 300; ++i) {
        queue(1, -1.0f, 1.0f, 0.0f)->advanceMs = 1;
    }
    request->setFullRedraw(true);
    request->setPreemptible(true);

    struct Case {
        const char* what;
        std::function<void()> input;
        UINT waiting;
        HWND to;
        bool preempts;
    };
    const Case cases[] = {
        {"a mouse move", [&] { qvetTestMouseMove(gl.window, 3, 4); }, WM_MOUSEMOVE, gl.window, true},
        {"a wheel turn", [&] { qvetTestMouseWheel(gl.window, 120); }, WM_MOUSEWHEEL, gl.window, true},
        {"a key", [&] { qvetTestKey(gl.window, 'A', TRUE); }, WM_KEYDOWN, gl.window, false},
        {"another window's mouse move", [&] { qvetTestMouseMove(other, 3, 4); }, WM_MOUSEMOVE, other, false},
    };
    char window[32];
    std::snprintf(window, sizeof window, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(gl.window)));
    const std::vector<std::string> peeks = {std::string("PeekMessageA(") + window + ", 0x200, 0x200, 0x0) = ",
                                            std::string("PeekMessageA(") + window + ", 0x20a, 0x20a, 0x0) = "};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ValidateRect(gl.window, nullptr);
        c.input();
        qvetTestClearCallLog();
        EXPECT_EQ(c.preempts, render());
        EXPECT_EQ(c.preempts ? 1 : 0, qvetTestCallCount("InvalidateRect"));
        for (const std::string& call : qvetTestCallLog("PeekMessageA")) {
            const bool filtered = call.compare(0, peeks[0].size(), peeks[0]) == 0 ||
                                  call.compare(0, peeks[1].size(), peeks[1]) == 0;
            EXPECT_TRUE(filtered) << call;
        }
        EXPECT_LE(1, qvetTestCallCount("PeekMessageA"));
        // The message is still there for the window procedure.
        MSG message{};
        EXPECT_TRUE(PeekMessageA(&message, c.to, c.waiting, c.waiting, PM_REMOVE));
        qvetTestPumpMessages(100);
    }

    host.setClock({});
    qvetTestUseVirtualClock(FALSE);
    DestroyWindow(other);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(gl.context);
    ReleaseDC(gl.window, gl.dc);
    DestroyWindow(gl.window);
}

// Drawing into a bitmap has no window: neither invalidation happens, even
// where a region started coarse.
TEST_F(RegionRendererTest, ABitmapIsNeverInvalidated)
{
    ASSERT_TRUE(layer->addItem(item(1, {255, 255, 255, 255}, {0, 0, 0, 0})));
    queue(1, -1.0f, 1.0f, 0.0f);
    request->setPreemptible(true);
    qvetTestClearCallLog();
    EXPECT_FALSE(render(true));
    EXPECT_EQ(0, qvetTestCallCount("InvalidateRect"));
    EXPECT_EQ((Rgb{255, 255, 255}), pixel(64, 64));
}

// A region layer whose batch buffers the host refuses is skipped; the
// background and the cursor are still drawn, and nothing leaks.
TEST_F(RegionRendererTest, ALayerWithoutBatchesIsSkippedAndTheRestDrawn)
{
    ASSERT_TRUE(layer->addItem(item(1, {255, 255, 255, 255}, {0, 0, 0, 0})));
    queue(1, -1.0f, 1.0f, 0.0f);
    const double eye[3] = {0.0, 0.0, 10.0};
    const double origin[3] = {0.0, 0.0, 0.0};
    const float direction[3] = {0.0f, 0.0f, -1.0f};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    CRyAutoVector<CursorState::Line3D> lines3D(host.services());
    lines3D.add({-3.0f, 2.0f, 0.0f, 3.0f, 2.0f, 0.0f}, __FILE__, __LINE__);
    *cursor = CursorState(host.services(), nullptr, origin, &lines3D, eye, direction, up, 2, 45.0f, 1.0f / 16.0f, 3);
    request->setBackground(1, 1, std::array<std::uint8_t, 4>{0, 0, 80, 255}.data());
    const std::size_t blocks = host.liveBlockCount();
    for (long refused = 1; refused <= 3; ++refused) {
        SCOPED_TRACE("allocation " + std::to_string(refused) + " refused");
        // The renderer takes its timer from the host, not an allocation;
        // the drawing interface of the layer takes three buffers.
        host.failAllocation(refused);
        render();
        host.clearAllocationFailures();
        EXPECT_EQ(0, objects);
        EXPECT_EQ((Rgb{0, 0, 80}), pixel(64, 64));
        EXPECT_NE((Rgb{0, 0, 80}), pixel(64, 32));  // the cursor's line at y = 2
        EXPECT_EQ(blocks, host.liveBlockCount());
    }
}

namespace {

// The box from -2 to 2 as a dataset.
class BoxDataset : public BRyDataset {
public:
    BoxDataset() : BRyDataset(2, 0), m_box(kLo, kHi) {}

    int draw(IRyRenderingInterfaceStd3d* drawing) override
    {
        const double origin[3] = {0.0, 0.0, 0.0};
        drawing->setOrigin(origin);
        drawing->drawMesh(8, 6, 24, 36, m_box.vertices, m_box.normals, m_box.corners, m_box.indices);
        return 0;
    }
    int drawEdges(IRyRenderingInterfaceStd3d*, int, int) override { return 0; }

private:
    static constexpr float kLo[3] = {-2.0f, -2.0f, -2.0f};
    static constexpr float kHi[3] = {2.0f, 2.0f, 2.0f};
    qvettest::BoxGeometry m_box;
};

} // namespace

// A clipped item is cut by the layer's plane x <= 0.5 at column 72, and the
// section lines the clipper found for it are drawn over the cut, white and
// two pixels wide; the same item without the clipped flag is whole.
TEST_F(RegionRendererTest, ClippedItemsAreCutAndShowTheirSectionLine)
{
    const CRyVector4d plane(-1.0, 0.0, 0.0, 0.5);
    BoxDataset box;
    for (bool clipped : {true, false}) {
        SCOPED_TRACE(clipped ? "clipped" : "whole");
        // A region of its own for each case.
        region = request->addRegion();
        region->setRectangle(request->getRectangle());
        layer = region->addRegionLayer();
        qvettest::lookDownZ(*layer, request->getRectangle());
        ASSERT_TRUE(layer->setClipPlanes(1, &plane));
        DrawRequestItem red = item(1, {255, 0, 0, 255}, {0, 0, 0, 0}, clipped ? DrawRequestItem::CLIPPED : 0);
        // Polygon offset on, so that the section line lies over the cut face.
        red.flags &= static_cast<std::uint16_t>(~DrawRequestItem::DETAIL_MATERIAL);
        ASSERT_TRUE(layer->addItem(red));
        ASSERT_TRUE(layer->queueObject(1, clipped, &box));
        if (clipped) {
            // What collection does with a box that straddles the plane.
            CRyClipperDataset* sections = layer->createClipperDataset();
            ASSERT_NE(nullptr, sections);
            CRyRenderingInterfaceStd3dClipper clipper(host.services(), 0, sections);
            clipper.setProjectionType(DrawRequestRegionLayer::PROJECTION_ORTHOGRAPHIC);
            clipper.setCamera(layer->getEye(), layer->getDirection(), layer->getUp());
            ASSERT_TRUE(clipper.setPlanes(1, &plane));
            box.draw(&clipper);
            ASSERT_LT(0u, sections->segmentCount());
        }
        render();
        if (clipped) {
            EXPECT_EQ((Rgb{255, 0, 0}), pixel(50, 64));
            EXPECT_EQ((Rgb{255, 0, 0}), pixel(70, 64));
            EXPECT_EQ((Rgb{255, 255, 255}), pixel(71, 64));
            EXPECT_EQ((Rgb{255, 255, 255}), pixel(72, 64));
            EXPECT_EQ(kBlack, pixel(73, 64));
            EXPECT_EQ(kBlack, pixel(90, 64));
        } else {
            EXPECT_EQ((Rgb{255, 0, 0}), pixel(72, 64));
            EXPECT_EQ((Rgb{255, 0, 0}), pixel(95, 64));
        }
    }
}

// A clipped item is drawn double sided: looking obliquely into a lit box
// cut open by the plane x <= 0.5, the inside of its face x = -2 shows, lit
// from behind with the normal turned round. One-sided, that face would be
// culled (the background) or lit from its back (ambient only).
TEST_F(RegionRendererTest, ClippedItemsAreLitOnBothSides)
{
    const CRyVector4d plane(-1.0, 0.0, 0.0, 0.5);
    const std::uint8_t ambient[4] = {50, 50, 50, 255};
    std::uint32_t ambientWord;
    std::memcpy(&ambientWord, ambient, 4);
    lightentry_t towardViewer{};
    const std::uint8_t white[4] = {255, 255, 255, 255};
    std::memcpy(&towardViewer.colour, white, 4);
    towardViewer.z = 1.0f;
    const std::array<std::uint8_t, 4> colour = {180, 120, 60, 255};

    // Orthographic from (10, 0, 10) toward the origin, y up: right is
    // (1, 0, -1) / sqrt 2. The ray of pixel column c (row 64) meets the
    // plane x = -2 at z = -2 - (c + 0.5 - 64) / 16 * sqrt 2; for columns 52
    // to 58 that is below z = -0.5, so the ray came in through the part of
    // the top face the plane cut away and reaches the inner face unhindered.
    const double eye[3] = {10.0, 0.0, 10.0};
    const float s = static_cast<float>(1.0 / std::sqrt(2.0));
    const float direction[3] = {-s, 0.0f, -s};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    layer->setCamera(eye, direction, up);
    layer->setAmbientColour(ambientWord);
    ASSERT_TRUE(layer->setDirectionalLights(1, &towardViewer));
    ASSERT_TRUE(layer->setClipPlanes(1, &plane));
    ASSERT_TRUE(layer->addItem(item(1, colour, {0, 0, 0, 0},
                                    static_cast<std::uint16_t>(DrawRequestItem::CLIPPED | DrawRequestItem::LIGHTING))));
    BoxDataset box;
    ASSERT_TRUE(layer->queueObject(1, true, &box));
    render();

    // Column 100 meets the box only where the plane cut it away.
    EXPECT_EQ(kBlack, pixel(100, 64));
    // The turned normal +x is (s, 0, s) in eye coordinates.
    const float diffuse = s;
    for (int column : {52, 55, 58}) {
        SCOPED_TRACE("column " + std::to_string(column));
        for (int k = 0; k < 3; ++k) {
            const float m = colour[k] / 255.0f;
            const float lit = std::fmin(1.0f, m * (ambient[k] / 255.0f + diffuse)) * 255.0f;
            EXPECT_NEAR(lit, pixel(column, 64)[k], 2.0f) << "channel " << k;
        }
    }
}
