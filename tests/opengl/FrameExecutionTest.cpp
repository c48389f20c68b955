// Executing draw requests and drawing cursors through the WGL record of a
// view: partial redraws that leave the rest of the front buffer alone, no
// swap without regions, the request emptied on every path, the busy flag,
// statistics, and the XOR cursor in the front buffer.
#include "tests/opengl/FrameExecutionFixture.h"

#include "BRyRenderingDeviceContext.h"
#include "IRyRenderingInterfaceFrame.h"
#include "IRyRenderingInterfaceOpenGLSettings.h"
#include "IRyRenderingInterfaceWindow.h"
#include "opengl/CRyRenderingDeviceOpenGL.h"
#include "standard/scene/CRyRenderingPolicyLayerContainer.h"

#include <cstring>

// A partial redraw of one small rectangle changes only that rectangle of
// the front buffer, and hints exactly it for the swap.
TEST_F(FrameExecutionTest, APartialRedrawLeavesEveryPixelOutsideItsRegion)
{
    collect(true, {CRyRect(0, 0, 64, 48)}, {20, 40, 60, 255});
    ASSERT_EQ(0, Renderer::executeDrawRequest(context()));
    const std::vector<Rgba> before = front();
    EXPECT_EQ((Rgba{255, 255, 255, 255}), before[24 * 64 + 32]);
    EXPECT_EQ((Rgba{20, 40, 60, 255}), before[2 * 64 + 2]);

    const CRyRect small(8, 6, 24, 18);
    collect(false, {small}, {200, 0, 0, 255}, -3.0f, 3.0f);
    qvetTestClearCallLog();
    ASSERT_EQ(0, Renderer::executeDrawRequest(context()));
    // GL window coordinates: y from the bottom of the 48-pixel view.
    EXPECT_EQ((std::vector<std::string>{"glAddSwapHintRectWIN(8, 30, 16, 12)"}), callsOf({"glAddSwapHintRectWIN"}));
    const std::vector<Rgba> after = front();
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool inside = x >= small.left && x < small.right && y >= small.top && y < small.bottom;
            if (inside) {
                ASSERT_EQ((Rgba{255, 255, 255, 255}), after[y * 64 + x]) << x << ", " << y;
            } else {
                ASSERT_EQ(before[y * 64 + x], after[y * 64 + x]) << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(0, request->getRegionCount());
    EXPECT_EQ(0, busy);
}

// A request without regions draws nothing and swaps nothing: the back
// buffer may hold anything.
TEST_F(FrameExecutionTest, ARequestWithoutRegionsNeitherDrawsNorSwaps)
{
    request->setRectangle(CRyRect(0, 0, 64, 48));
    request->setFullRedraw(true);
    qvetTestClearCallLog();
    EXPECT_EQ(0, Renderer::executeDrawRequest(context()));
    EXPECT_EQ(0, qvetTestCallCount("SwapBuffers"));
    EXPECT_EQ(0, qvetTestCallCount("wglMakeCurrent"));
    EXPECT_EQ(0, busy);
}

// Failing to make the context current or to release it: 1, the request
// emptied and the busy flag clear, so that nothing stale is drawn later and
// the cursor can be drawn again; the next frame is drawn whole.
TEST_F(FrameExecutionTest, FailedActivationOrReleaseEmptiesTheRequestAndClearsBusy)
{
    collect(true, {CRyRect(0, 0, 64, 48)}, {0, 0, 0, 255});
    qvetTestFailCall("wglMakeCurrent", 0, 1);
    EXPECT_EQ(1, Renderer::executeDrawRequest(context()));
    qvetTestClearFailures();
    EXPECT_EQ(0, request->getRegionCount());
    EXPECT_EQ(0, busy);

    // A dataset that releases the context under the renderer's feet.
    collect(true, {CRyRect(0, 0, 64, 48)}, {0, 0, 0, 255});
    datasets.back()->whileDrawing = [] { wglMakeCurrent(nullptr, nullptr); };
    host.clearErrors();
    EXPECT_EQ(1, Renderer::executeDrawRequest(context()));
    EXPECT_LE(1, reportsFrom(host, "CRyRenderingDeviceContextRendererOpenGL.cpp"));
    EXPECT_EQ(0, request->getRegionCount());
    EXPECT_EQ(0, busy);

    collect(true, {CRyRect(0, 0, 64, 48)}, {10, 20, 30, 255});
    EXPECT_EQ(0, Renderer::executeDrawRequest(context()));
    const std::vector<Rgba> shown = front();
    EXPECT_EQ((Rgba{255, 255, 255, 255}), shown[24 * 64 + 32]);
    EXPECT_EQ((Rgba{10, 20, 30, 255}), shown[1 * 64 + 1]);
}

namespace {

// A square that shrinks to a quarter of its size at the coarse level of
// detail, and moves the layer clock on 1 ms every time it is drawn.
class DetailedSquare : public BRyDataset {
public:
    DetailedSquare() : BRyDataset(1, 0) {}

    int draw(IRyRenderingInterfaceStd3d* drawing) override
    {
        const double origin[3] = {0.0, 0.0, 0.0};
        drawing->setOrigin(origin);
        const float p[3] = {0.0f, 0.0f, 0.0f};
        float scale = 0.0f;
        float threshold = 0.0f;
        drawing->measureDetail(p, p, 1.0f, &scale, &threshold);
        const float h = threshold >= 0.5f ? 1.0f : 0.25f;
        const float vertices[][3] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
        const float normals[][3] = {{0, 0, 1}};
        const std::uint16_t corners[][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
        const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
        drawing->drawMesh(4, 1, 4, 6, vertices, normals, corners, indices);
        qvetTestAdvanceClockMs(1);
        return 0;
    }
    int drawEdges(IRyRenderingInterfaceStd3d*, int, int) override { return 0; }
};

} // namespace

// Pre-emption over a real window: a mouse move waiting during a long
// frame finishes it coarsely; the next frame is coarse throughout and asks
// for one more; that one is byte-identical to a frame never pre-empted,
// and the move is still waiting for the window procedure.
TEST_F(FrameExecutionTest, AFramePreemptedIsFollowedByACoarseOneAndThenTheWholePicture)
{
    qvetTestUseVirtualClock(TRUE);
    host.setClock([] { return qvetTestClockNanoseconds(); });
    std::vector<std::unique_ptr<DetailedSquare>> squares;
    for (int i = 0; i < 300; ++i) {
        squares.push_back(std::make_unique<DetailedSquare>());
    }
    auto frame = [&] {
        // The collected item's own square has no area: only the detailed
        // squares show.
        collect(true, {CRyRect(0, 0, 64, 48)}, {0, 0, 60, 255}, 0.0f, 0.0f);
        request->setPreemptible(true);
        DrawRequestRegionLayer* layer = request->getRegion(0)->getRegionLayer(0);
        for (const auto& square : squares) {
            layer->queueObject(1, false, square.get());
        }
            qvetTestClearCallLog();
        EXPECT_EQ(0, Renderer::executeDrawRequest(context()));
        datasets.clear();
        return front();
    };
    ValidateRect(window, nullptr);
    const std::vector<Rgba> whole = frame();
    ASSERT_EQ(0, preempted);
    // The full square is 32 pixels across, the coarse one 8.
    const Rgba white{255, 255, 255, 255};
    EXPECT_EQ(white, whole[24 * 64 + 32]);
    EXPECT_EQ(white, whole[12 * 64 + 20]);

    qvetTestMouseMove(window, 5, 5);
    const std::vector<Rgba> interrupted = frame();
    EXPECT_EQ(1, preempted);
    EXPECT_EQ(1, qvetTestCallCount("InvalidateRect"));
    EXPECT_EQ(1, qvetTestCallCount("SwapBuffers"));
    MSG message{};
    EXPECT_TRUE(PeekMessageA(&message, window, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
    ValidateRect(window, nullptr);

    const std::vector<Rgba> coarse = frame();
    EXPECT_EQ(0, preempted);
    EXPECT_EQ(1, qvetTestCallCount("InvalidateRect"));
    EXPECT_EQ(white, coarse[24 * 64 + 32]);
    EXPECT_EQ((Rgba{0, 0, 60, 255}), coarse[12 * 64 + 20]);
    EXPECT_EQ(whole, frame());
    EXPECT_EQ(0, qvetTestCallCount("InvalidateRect"));
    // The first 200 or so squares were drawn whole before the move was
    // seen, so the interrupted frame is the whole picture; the coarse one
    // is not.
    EXPECT_EQ(whole, interrupted);
    EXPECT_NE(whole, coarse);
    host.setClock({});
    qvetTestUseVirtualClock(FALSE);
}

// The statistics hold the last region's counts; with a collection timer
// that measured nothing the times are not scaled.
TEST_F(FrameExecutionTest, StatisticsAreTheLastRegionsAfterAFrame)
{
    collect(true, {CRyRect(0, 0, 32, 48), CRyRect(32, 0, 64, 48)}, {0, 0, 0, 255});
    request->getRegion(0)->getRegionLayer(0)->queueObject(1, false, datasets.back().get());
    host.services()->getTime(&statistics.requestBegun);
    ASSERT_EQ(0, Renderer::executeDrawRequest(context()));
    EXPECT_EQ(1, statistics.objectsDrawn);
    EXPECT_EQ(2, statistics.trianglesDrawn);
    EXPECT_EQ(0, statistics.linesDrawn);
    EXPECT_LE(statistics.executionBegun, statistics.drawingBegun);
    EXPECT_LE(statistics.drawingBegun, statistics.executionEnded);
    for (double time : {statistics.lineTime, statistics.triangleTime, statistics.setupTime, statistics.meshTime,
                        statistics.edgeListTime, statistics.materialTime}) {
        EXPECT_TRUE(time >= 0.0 && time < 60.0) << time;
    }
}

// The cursor in the front buffer: drawn, redrawn in place, removed; every
// byte of all four channels as it was. While an execution runs nothing is
// drawn.
TEST_F(FrameExecutionTest, CursorsAreDrawnAndRemovedInXorInTheFrontBuffer)
{
    collect(true, {CRyRect(0, 0, 64, 48)}, {40, 80, 120, 200});
    ASSERT_EQ(0, Renderer::executeDrawRequest(context()));
    const std::vector<Rgba> picture = front();

    setWindowCursor({{10.5f, 20.5f, 50.5f, 20.5f}, {30.5f, 5.5f, 30.5f, 40.5f}});
    const CRyRect view(0, 0, 64, 48);

    busy = 1;
    EXPECT_EQ(0, Renderer::drawCursor(context(), &view));
    EXPECT_EQ(picture, front());
    busy = 0;

    ASSERT_EQ(0, Renderer::drawCursor(context(), &view));
    const std::vector<Rgba> withCursor = front();
    EXPECT_NE(picture, withCursor);
    EXPECT_NE(picture[20 * 64 + 40], withCursor[20 * 64 + 40]);
    ASSERT_EQ(0, Renderer::drawCursor(context(), &view));
    EXPECT_EQ(withCursor, front());

    *cursor = CursorState(host.services());
    ASSERT_EQ(0, Renderer::drawCursor(context(), &view));
    EXPECT_EQ(picture, front());
}

// A frame through an OpenGL rendering-device context's own interfaces into
// a bitmap view: the settings' background and region outline reach the
// DIB, the statistics are filled, and without a window nothing is
// invalidated.
class ContextFrameTest : public WglContextTest {};

TEST_F(ContextFrameTest, AFrameThroughTheContextReachesTheBitmap)
{
    const int viewId = makeView(TestViewExtension::BITMAP);
    int deviceId = 0;
    int contextId = 0;
    ASSERT_EQ(0, world->createRenderingDevice(CRyRenderingDeviceOpenGL::SUBTYPE, &deviceId, __FILE__, __LINE__));
    ASSERT_EQ(0, world->createRenderingDeviceContext(deviceId, &contextId, __FILE__, __LINE__));
    BRyRenderingDeviceContext* context = world->findRenderingDeviceContext(deviceId, contextId);
    ASSERT_NE(nullptr, context);
    IRyCRT* crt = host.services();
    auto* frame = IRyRenderingInterfaceFrame::cast(crt, context->getInterface(7));
    auto* windowSide = IRyRenderingInterfaceWindow::cast(crt, context->getInterface(2));
    auto* settings = IRyRenderingInterfaceOpenGLSettings::cast(crt, context->getInterface(8));
    ASSERT_TRUE(frame != nullptr && windowSide != nullptr && settings != nullptr);
    ASSERT_EQ(0, frame->attachView(viewId));

    const std::uint8_t blue[4] = {10, 30, 200, 255};
    std::uint32_t background;
    std::memcpy(&background, blue, 4);
    ASSERT_EQ(0, settings->setBackgroundColor(&background));
    ASSERT_EQ(0, settings->setShowRegions(true));

    const CRyRect area(0, 0, 64, 48);
    CRyRenderingPolicyLayerContainer nothing(crt, 0);
    const double eye[3] = {0.0, 0.0, 10.0};
    const float direction[3] = {0.0f, 0.0f, -1.0f};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    qvetTestClearCallLog();
    ASSERT_EQ(0, frame->beginDrawRequest(&area, true, true));
    ASSERT_EQ(0, frame->addRegion(&area));
    ASSERT_EQ(0, windowSide->setCamera(eye, direction, up));
    ASSERT_EQ(0, windowSide->setProjectionType(2));
    ASSERT_EQ(0, frame->addRegionLayer(&area));
    ASSERT_EQ(0, windowSide->renderLayers(0, nullptr, &nothing));
    ASSERT_EQ(0, frame->executeDrawRequest());
    EXPECT_EQ(0, qvetTestCallCount("InvalidateRect"));

    // The DIB: 32 bits, B, G, R, rows bottom-up.
    const std::uint8_t* bits = view(viewId)->bits;
    auto at = [bits](int x, int yFromTop) {
        const std::uint8_t* p = bits + ((47 - yFromTop) * 64 + x) * 4;
        return Rgba{p[2], p[1], p[0], 255};
    };
    EXPECT_EQ((Rgba{10, 30, 200, 255}), at(32, 24));
    EXPECT_EQ((Rgba{255, 0, 0, 255}), at(1, 24));
    EXPECT_EQ((Rgba{255, 0, 0, 255}), at(32, 46));
    EXPECT_EQ((Rgba{10, 30, 200, 255}), at(5, 24));

    int objects = -1;
    double collection = -1.0;
    double execution = -1.0;
    ASSERT_EQ(0, settings->getStatistics(&objects, nullptr, nullptr, nullptr, &collection, &execution, nullptr,
                                         nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, objects);
    EXPECT_GE(collection, 0.0);
    EXPECT_GE(execution, 0.0);

    EXPECT_EQ(0, frame->detachView());
    EXPECT_EQ(0, world->deleteRenderingDeviceContext(deviceId, contextId));
    EXPECT_EQ(0, world->deleteRenderingDevice(deviceId));
}
