// The paint road: what a window hands the device context and the view's
// screen for one paint, in order, and the values it computes on the way.
#include "tests/standard/window/CameraReference.h"
#include "tests/standard/window/WindowFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace windowtest {
namespace {

// Names are separated by single spaces, the form in which the log joins its operations, so the
// expected sequences can be built by concatenation.
const char* const kCameraCalls = "setCamera setPixelSize setDetailThreshold setProjectionType setFieldOfView setOrthoHeight";

// The calls of one view in one region: camera values, the fog operation, the
// region layer and the scene's render (with getFogRange when measured).
std::string viewCalls(const std::string& fog, bool rendered, bool measured)
{
    // The camera values and the region layer are there for each view that can be drawn, rendered
    // or not. An empty fog string leaves the fog step out, and measured has an effect only
    // together with rendered, since the range is read back after the scene's render.
    std::string calls = std::string(kCameraCalls) + (fog.empty() ? "" : " " + fog) + " addRegionLayer";
    if (rendered) {
        calls += " renderLayers";
        if (measured) {
            calls += " getFogRange";
        }
    }
    return calls;
}

class WindowPaintTest : public WindowTest {
protected:
    // Only the size is fixed here; the camera keeps its initial values unless a test sets them.
    void SetUp() override
    {
        WindowTest::SetUp();
        attachAll(200, 100);
    }

    // A detail view showing the scene through context 1.
    int detailView(int x, int y, int width, int height)
    {
        std::int32_t id = 0;
        EXPECT_EQ(0, camera->createDetailView(&id));
        EXPECT_EQ(0, camera->setDetailViewPosition(id, x, y, width, height));
        EXPECT_EQ(0, camera->setViewScene(id, sceneId, contextIds[1]));
        log.clear();
        return id;
    }

    // A full paint of the whole view, so that every view has a fog range.
    void paintFull()
    {
        ASSERT_EQ(0, paint(CRyRect(0, 0, 200, 100), true, {CRyRect(0, 0, 200, 100)}));
        log.clear();
    }
};

TEST_F(WindowPaintTest, FullAndPartialPaintsOfTwoRectanglesCallInFrameOrder)
{
    const int detail = detailView(-60, 10, 50, 40);
    const std::vector<CRyRect> rectangles = {CRyRect(0, 0, 20, 10), CRyRect(30, 40, 90, 80)};
    // The range the recording context reports when the window measures the fog. It is expected
    // back from the camera's store and in the partial paint's setFogRange.
    log.setFogRange(3.0, 70.0);
    ASSERT_EQ(0, paint(CRyRect(0, 0, 200, 100), true, rectangles));

    // For each rectangle the region is added and validated first, then view 0 and the detail view
    // are drawn into it. Two rectangles and two views therefore make four view sequences inside a
    // single draw request. The cursor overlay is updated once, ahead of the request, and only in
    // the full paint: the partial sequence below starts with beginDrawRequest.
    const std::string view = viewCalls("setFogRelative", true, true);
    const std::string region = "addRegion validateRect " + view + " " + view;
    EXPECT_EQ("updateCursor beginDrawRequest " + region + " " + region + " executeDrawRequest", log.operations());
    // The four edges of the painted area come first; the fifth value is the full flag.
    EXPECT_EQ((std::vector<double>{0, 0, 200, 100, 1, 0}), log.callsOf("beginDrawRequest")[0]->arguments);
    EXPECT_EQ(1.0, log.callsOf("beginDrawRequest")[0]->arguments[4]);
    const auto regions = log.callsOf("addRegion");
    const auto validated = log.callsOf("validateRect");
    ASSERT_EQ(2u, regions.size());
    ASSERT_EQ(2u, validated.size());
    for (int r = 0; r < 2; ++r) {
        // Both calls carry the rectangle as it was handed to the paint, even with the full flag
        // set.
        const std::vector<double> expected =
            rect(rectangles[r].left, rectangles[r].top, rectangles[r].right, rectangles[r].bottom);
        EXPECT_EQ(expected, regions[r]->arguments);
        EXPECT_EQ(expected, validated[r]->arguments);
    }
    // View 0 fills the window; the detail view counts x from the right edge.
    const auto layers = log.callsOf("addRegionLayer");
    // Each layer has the full rectangle of its view, not the part inside the region. With the
    // width of 50, the detail view spans 140 .. 190.
    ASSERT_EQ(4u, layers.size());
    EXPECT_EQ(rect(0, 0, 200, 100), layers[0]->arguments);
    EXPECT_EQ(rect(140, 10, 190, 50), layers[1]->arguments);
    double nearDistance = 0.0;
    double farDistance = 0.0;
    // The range measured during the full paint is kept for each view, so that partial paints can
    // reuse it and show the same fog as the pixels around them.
    ASSERT_TRUE(window->camera().getStoredFogRange(detail, &nearDistance, &farDistance));
    EXPECT_EQ(3.0, nearDistance);
    EXPECT_EQ(70.0, farDistance);

    // A partial paint: the rectangles as given, the stored range after the
    // relative fog, nothing measured.
    log.clear();
    ASSERT_EQ(0, paint(CRyRect(0, 0, 200, 100), false, rectangles));
    const std::string partialView = viewCalls("setFogRelative setFogRange", true, false);
    const std::string partialRegion = "addRegion validateRect " + partialView + " " + partialView;
    // The exact sequence also proves that setFogRange was called, so the loop below cannot pass by
    // finding no call.
    EXPECT_EQ("beginDrawRequest " + partialRegion + " " + partialRegion + " executeDrawRequest", log.operations());
    for (const RecordedRenderingCall* call : log.callsOf("setFogRange")) {
        EXPECT_EQ((std::vector<double>{3.0, 70.0}), call->arguments);
    }
}

TEST_F(WindowPaintTest, FirstPaintAfterANewViewCoversTheWholeArea)
{
    // Makes the window ready for partial paints first, so the whole-area paint below is due to the
    // new view alone.
    paintFull();
    detailView(5, 5, 40, 30);
    // The two small rectangles are replaced by one region over the whole area, because the new
    // view has no stored fog range yet.
    ASSERT_EQ(0, paint(CRyRect(0, 0, 200, 100), false, {CRyRect(1, 2, 3, 4), CRyRect(5, 6, 7, 8)}));
    const auto regions = log.callsOf("addRegion");
    ASSERT_EQ(1u, regions.size());
    EXPECT_EQ(rect(0, 0, 200, 100), regions[0]->arguments);
    // Measured as in a full redraw, without a stored range handed over; the
    // request keeps its partial flag.
    EXPECT_EQ(2u, log.callsOf("getFogRange").size());
    EXPECT_TRUE(log.callsOf("setFogRange").empty());
    EXPECT_EQ(0.0, log.callsOf("beginDrawRequest")[0]->arguments[4]);

    log.clear();
    // The same paint repeated: the whole-area step has been used up, so both rectangles are taken
    // as given.
    ASSERT_EQ(0, paint(CRyRect(0, 0, 200, 100), false, {CRyRect(1, 2, 3, 4), CRyRect(5, 6, 7, 8)}));
    EXPECT_EQ(2u, log.callsOf("addRegion").size());
}

TEST_F(WindowPaintTest, RefusedOrEmptyPaintsOpenOrDrawNothing)
{
    struct Case {
        const char* name;
        std::function<void(RenderingCallLog&)> arrange;
        int rectangleCount;
        std::string operations;
    };
    const std::string view = viewCalls("setFogRelative", true, false);
    // All three paints answer 0. With no rectangles, no request is opened. A refused
    // beginDrawRequest ends the paint at once, without an executeDrawRequest. A refused addRegion
    // skips only its own region: the second one is still tried, neither is validated or given
    // layers, and the opened request is still executed.
    const std::vector<Case> cases = {
        {"count 0", [](RenderingCallLog&) {}, 0, ""},
        {"beginDrawRequest refused", [](RenderingCallLog& l) { l.setAnswer("beginDrawRequest", 1); }, 2,
         "beginDrawRequest"},
        {"addRegion refused", [](RenderingCallLog& l) { l.setAnswer("addRegion", 1); }, 2,
         "beginDrawRequest addRegion addRegion executeDrawRequest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before arrange, so that the refusal hits only the examined paint and the log
        // starts empty.
        paintFull();
        c.arrange(log);
        const std::vector<CRyRect> rectangles(static_cast<std::size_t>(c.rectangleCount), CRyRect(0, 0, 10, 10));
        EXPECT_EQ(0, paint(CRyRect(0, 0, 200, 100), false, rectangles));
        EXPECT_EQ(c.operations, log.operations());
        // The answers stay set in the log until changed, so they are put back before the next case
        // runs its full paint.
        log.setAnswer("beginDrawRequest", 0);
        log.setAnswer("addRegion", 0);
    }
}

TEST_F(WindowPaintTest, ViewWithoutSceneContextGetsItsLayerButNoRender)
{
    paintFull();
    // Id 0 detaches the context. The fog range stored by the earlier full paint remains and is
    // still handed over, but there is nothing to render.
    ASSERT_EQ(0, window->setSceneContext(0));
    log.clear();
    ASSERT_EQ(0, paint(CRyRect(0, 0, 200, 100), false, {CRyRect(0, 0, 10, 10)}));
    EXPECT_EQ("beginDrawRequest addRegion validateRect " + viewCalls("setFogRelative setFogRange", false, false) +
                  " executeDrawRequest",
              log.operations());
}

TEST_F(WindowPaintTest, NestedPaintIsRefusedAndTheRunningPaintGoesOn)
{
    paintFull();
    // -1 means that the nested paint has not run yet; its answer replaces the value, so later
    // layers do not start another one.
    int nested = -1;
    // Runs in the middle of the outer paint, while its draw request is open, which is the moment a
    // second paint would disturb it.
    log.onAnswer = [&](const std::string& operation) {
        if (operation == "addRegionLayer" && nested == -1) {
            nested = paint(CRyRect(0, 0, 200, 100), true, {CRyRect(0, 0, 5, 5)});
        }
    };
    ASSERT_EQ(0, paint(CRyRect(0, 0, 200, 100), false, {CRyRect(0, 0, 10, 10)}));
    // The callback refers to local variables of this test, so it must not outlive them in the log.
    log.onAnswer = nullptr;
    // The refusal shows only in the printed message; the nested call answers 0 like a successful
    // paint.
    EXPECT_EQ(0, nested);
    EXPECT_EQ("**Error: onPaint recursion, possible fatal.\n", host.printedText());
    // One of each belongs to the outer paint: the nested one opened no request, and the outer one
    // still finished its own.
    EXPECT_EQ(1u, log.callsOf("beginDrawRequest").size());
    EXPECT_EQ(1u, log.callsOf("executeDrawRequest").size());
    // The painting mark is dropped at the end; otherwise each later paint would be taken for a
    // recursion.
    EXPECT_FALSE(window->isPainting());
}

TEST_F(WindowPaintTest, PaintRefusalsAnswerAndPrintAsDocumented)
{
    const CRyRect area(0, 0, 200, 100);
    const CRyRect one(0, 0, 10, 10);
    // Null area or rectangles with a count: refused before anything.
    EXPECT_EQ(1, handler()->onPaint(nullptr, 1, 0, 1, &one));
    EXPECT_EQ(1, handler()->onPaint(&area, 1, 0, 1, nullptr));
    EXPECT_EQ("", log.operations());

    // Without a frame interface, or one with another type code.
    for (auto handout : {RenderingCallLog::Handout::Withheld, RenderingCallLog::Handout::WrongType}) {
        host.clearPrinted();
        log.setHandout(IRyRenderingInterface::TYPE_FRAME, handout);
        EXPECT_EQ(1, handler()->onPaint(&area, 1, 0, 1, &one));
        EXPECT_EQ("**Error: Window paint without frame interface\n", host.printedText());
        EXPECT_EQ("", log.operations());
    }
    log.setHandout(IRyRenderingInterface::TYPE_FRAME, RenderingCallLog::Handout::Served);

    // Without a cursor interface the overlay is skipped; the paint goes on.
    log.setHandout(IRyRenderingInterface::TYPE_CURSOR, RenderingCallLog::Handout::Withheld);
    EXPECT_EQ(0, handler()->onPaint(&area, 1, 0, 1, &one));
    // The cursor overlay is optional, the frame interface is not: here the request is still
    // executed and the answer is 0.
    EXPECT_EQ(0u, log.callsOf("updateCursor").size());
    EXPECT_EQ(1u, log.callsOf("executeDrawRequest").size());
    log.setHandout(IRyRenderingInterface::TYPE_CURSOR, RenderingCallLog::Handout::Served);

    // The device context deleted under the window.
    host.clearPrinted();
    log.clear();
    // The window still has the ids set, but no longer finds a context for them when it paints.
    // TearDown looks the context up first and so copes with this deletion.
    ASSERT_EQ(0, world->deleteRenderingDeviceContext(deviceId, deviceContextId));
    EXPECT_EQ(1, handler()->onPaint(&area, 1, 0, 1, &one));
    EXPECT_EQ("**Error: Window paint without rendering device context\n", host.printedText());
    EXPECT_EQ("", log.operations());
}

TEST_F(WindowPaintTest, AttachOrderRefusalsPrintTheirMessages)
{
    // A fresh window: no view yet.
    int otherId = 0;
    ASSERT_EQ(0, world->createWindow(CRyWindow::SUBTYPE, &otherId, __FILE__, __LINE__));
    BRyWindow* other = world->findWindow(otherId);
    host.clearPrinted();
    // Refused with 1, because attaching the context needs a view.
    EXPECT_EQ(1, other->setRenderingDeviceContext(deviceId, deviceContextId));
    EXPECT_EQ("**Error: Can't attach Renderingdevice Context without a View.\n", host.printedText());

    // The view detached first: the context stays attached, its detach fails.
    host.clearPrinted();
    // Detaching the view succeeds even with the device context attached; the wrong order is only
    // reported by the next call.
    ASSERT_EQ(0, window->setView(0));
    EXPECT_EQ(1, window->setRenderingDeviceContext(0, 0));
    EXPECT_EQ("**Error: View detached from Frame before Renderingdevice Context.\n", host.printedText());
    int device = 0;
    int context = 0;
    // The failed detach has changed nothing: both ids are still those given in attachAll.
    window->getRenderingDeviceContext(&device, &context);
    EXPECT_EQ(deviceId, device);
    EXPECT_EQ(deviceContextId, context);
    // Painting without a view draws nothing and answers 0.
    log.clear();
    const CRyRect area(0, 0, 200, 100);
    // Called on the window itself, since the view is detached. A missing view counts as nothing to
    // draw and answers 0, whereas a missing device context answers 1.
    EXPECT_EQ(0, window->onPaint(&area, 1, 0, 1, &area));
    EXPECT_EQ("", log.operations());
}

TEST_F(WindowPaintTest, CameraValuesAndFogAroundAPointAreThoseTheTestComputes)
{
    const double location[3] = {1.0, 2.0, 3.0};
    const double direction[3] = {0.0, 1.0, 0.0};
    const double up[3] = {0.0, 0.0, 1.0};
    ASSERT_EQ(0, camera->setCameraOrientation(0, location, direction, up));
    ASSERT_EQ(0, camera->setProjectionMode(0, IRyWindowInterfaceCamera::PROJECTION_PERSPECTIVE));
    ASSERT_EQ(0, camera->setViewAngle(0, 60.0));
    ASSERT_EQ(0, camera->setLodScale(0, 2.5));
    // Lies 50 units from the camera along the view direction, (0, 1, 0).
    const double fogPoint[3] = {1.0, 52.0, 3.0};
    ASSERT_EQ(0, camera->setFogType(0, IRyWindowInterfaceCamera::FOG_AROUND_POINT));
    ASSERT_EQ(0, camera->setFogPoint(0, fogPoint));
    ASSERT_EQ(0, camera->setFogRadius(0, 10.0));
    ASSERT_EQ(0, camera->setFogStart(0, 0.25));
    // An end of 0 would make the divisor of the far distance zero; the window calculates with
    // 0.001 instead.
    ASSERT_EQ(0, camera->setFogEnd(0, 0.0));
    log.clear();
    ASSERT_EQ(0, paint(CRyRect(0, 0, 200, 100), true, {CRyRect(0, 0, 200, 100)}));

    const auto pixel = log.callsOf("setPixelSize");
    ASSERT_EQ(1u, pixel.size());
    // One pixel at depth d: tan(angle / 2) / (longer side / 2) per unit.
    const double factor = std::tan(60.0 / 2.0 * cameratest::kPiF / 180.0) / 100.0;
    EXPECT_EQ(0.0, pixel[0]->arguments[0]);
    EXPECT_NEAR(factor, pixel[0]->arguments[1], 1e-12);
    EXPECT_EQ(std::vector<double>{2.5}, log.callsOf("setDetailThreshold")[0]->arguments);
    EXPECT_EQ(std::vector<double>{1.0}, log.callsOf("setProjectionType")[0]->arguments);
    EXPECT_EQ(std::vector<double>{60.0}, log.callsOf("setFieldOfView")[0]->arguments);
    // Location, direction and up, three values each.
    EXPECT_EQ((std::vector<double>{1, 2, 3, 0, 1, 0, 0, 0, 1}), log.callsOf("setCamera")[0]->arguments);

    // d = 50 along the view, r = 10, s = 0.25, e = 0.001 as a float.
    const double e = static_cast<double>(0.001f);
    // The sphere around the point reaches from 50 - 10 = 40 to 50 + 10 = 60. The start fraction
    // 0.25 of its diameter of 20 puts the near distance at 45. The far distance is 45 + 15 /
    // 0.001, about 15045; the second operand of max keeps it at least 0.01 beyond the near one.
    const double nearDistance = 40.0 + 2.0 * 10.0 * 0.25;
    const double farDistance = std::max(nearDistance + (60.0 - nearDistance) / e, nearDistance + double(0.01f));
    const auto fog = log.callsOf("setFogRange");
    ASSERT_EQ(1u, fog.size());
    EXPECT_DOUBLE_EQ(nearDistance, fog[0]->arguments[0]);
    EXPECT_DOUBLE_EQ(farDistance, fog[0]->arguments[1]);
    // Fog around a point sets an absolute range in place of the relative fog, not in addition to
    // it.
    EXPECT_TRUE(log.callsOf("setFogRelative").empty());
}

// The side planes of a region keep exactly the points that project inside
// it, in both projections.
TEST_F(WindowPaintTest, SidePlanesKeepExactlyThePointsProjectedInsideTheRegion)
{
    const double location[3] = {0.0, 0.0, 0.0};
    const double direction[3] = {1.0, 0.0, 0.0};
    const double up[3] = {0.0, 0.0, 1.0};
    ASSERT_EQ(0, camera->setCameraOrientation(0, location, direction, up));
    ASSERT_EQ(0, camera->setViewAngle(0, 50.0));
    // World units per pixel, so the parallel projection draws 10 pixels to the unit.
    ASSERT_EQ(0, camera->setViewScale(0, 0.1));
    // Off centre in both directions, so that exchanged or mirrored planes would keep the wrong
    // points. In the parallel case px = 100 - 10y and py = 50 - 10z, so the region holds y from -2
    // to 6 and z from -2 to 3.
    const CRyRect region(40, 20, 120, 70);
    for (int mode : {IRyWindowInterfaceCamera::PROJECTION_PERSPECTIVE, IRyWindowInterfaceCamera::PROJECTION_PARALLEL}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(0, camera->setProjectionMode(0, mode));
        log.clear();
        ASSERT_EQ(0, paint(CRyRect(0, 0, 200, 100), true, {region}));
        const auto rendered = log.callsOf("renderLayers");
        ASSERT_EQ(1u, rendered.size());
        // Refers into the recorded call, so it must not be used after the log is cleared for the
        // next mode.
        const std::vector<CRyVector4d>& planes = rendered[0]->planes;
        ASSERT_EQ(4u, planes.size());
        const double halfWidth = 100.0;
        const double halfHeight = 50.0;
        const double focal = cameratest::referenceFocal(200, 100, 50.0);
        // Points on a grid in front of the camera; their pixel by the
        // projection computed here (right = direction x up = (0, -1, 0)).
        for (double depth : {5.0, 40.0}) {
            for (double y = -20.0; y <= 20.0; y += 0.37) {
                for (double z = -10.0; z <= 10.0; z += 0.41) {
                    // In perspective the scale shrinks with depth, so the planes have to spread;
                    // in parallel it is the constant 1 / 0.1.
                    const double scale = mode == IRyWindowInterfaceCamera::PROJECTION_PERSPECTIVE ? focal / depth : 10.0;
                    const double px = halfWidth + scale * -y;
                    const double py = halfHeight - scale * z;
                    // Points within 1e-6 pixels of an edge are neither inside nor outside and go
                    // unchecked, since rounding may put them on either side.
                    const bool inside = px > region.left + 1e-6 && px < region.right - 1e-6 &&
                                        py > region.top + 1e-6 && py < region.bottom - 1e-6;
                    const bool outside = px < region.left - 1e-6 || px > region.right + 1e-6 ||
                                         py < region.top - 1e-6 || py > region.bottom + 1e-6;
                    bool kept = true;
                    for (const CRyVector4d& p : planes) {
                        // The planes face inwards: a point is kept when it lies on or in front of
                        // all four of them.
                        kept = kept && p.a * depth + p.b * y + p.c * z + p.d >= 0.0;
                    }
                    if (inside) {
                        EXPECT_TRUE(kept) << depth << " " << y << " " << z;
                    } else if (outside) {
                        EXPECT_FALSE(kept) << depth << " " << y << " " << z;
                    }
                }
            }
        }
    }
}

TEST_F(WindowPaintTest, ViewsWhoseCameraCannotBeReadAreLeftOut)
{
    detailView(-60, -50, 50, 40);
    // Draws both views once while view 0 still exists, so the missing calls below come from its
    // removal.
    paintFull();
    // Without view 0 no detail view has a rectangle or pick rays.
    ASSERT_EQ(0, camera->deleteDetailView(0));
    log.clear();
    host.clearErrors();
    // The detail view still exists but is left out as well, because its rectangle depends on view
    // 0. The region is nevertheless added and validated and the request executed, without a camera
    // call or layer. No updateCursor appears either, although this is a full paint.
    EXPECT_EQ(0, paint(CRyRect(0, 0, 200, 100), true, {CRyRect(0, 0, 10, 10)}));
    EXPECT_EQ("beginDrawRequest addRegion validateRect executeDrawRequest", log.operations());
    // The answer of 0 does not reveal the views left out; only the host's error list does, and it
    // was cleared just before the paint.
    EXPECT_FALSE(host.errors().empty());
}

} // namespace
} // namespace windowtest
