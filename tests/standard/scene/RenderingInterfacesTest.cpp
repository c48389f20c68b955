/*
 * Drives recording versions of the frame, window and cursor interfaces and checks what reaches
 * them. The first test covers the casts that select an interface by its type code. The second
 * issues the calls of one frame, from beginDrawRequest to executeDrawRequest, with a filled render
 * list. Frame and window write to one shared log, so the order of calls across both can be
 * compared as a single string.
 */
#include "standard/scene/CRyRenderingPolicyLayerContainer.h"
#include "tests/support/HostTest.h"
#include "tests/support/RecordingRenderingInterfaces.h"

namespace {

using qvettest::RecordedRenderingCall;
using qvettest::RenderingCallLog;

class RenderingInterfacesTest : public HostTest {
protected:
    void TearDown() override
    {
        expectNoLiveBlocks(host);
        HostTest::TearDown();
    }
};

// The three interfaces are fetched by type code from one context; each cast
// takes only its own code.
TEST_F(RenderingInterfacesTest, TypeCodesSeparateTheThreeInterfaces)
{
    RenderingCallLog log;
    qvettest::RecordingRenderingFrame frame(log);
    qvettest::RecordingRenderingWindow window(log);
    qvettest::RecordingRenderingCursor cursor(log);
    // Both arrays follow the order frame, window, cursor, because the loop uses the index to tell
    // which of the three casts must succeed.
    IRyRenderingInterface* byCode[] = {&frame, &window, &cursor};
    const int codes[] = {IRyRenderingInterface::TYPE_FRAME, IRyRenderingInterface::TYPE_WINDOW,
                         IRyRenderingInterface::TYPE_CURSOR};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(byCode[i]->interfaceType(), codes[i]);
        EXPECT_EQ(IRyRenderingInterfaceFrame::cast(host.services(), byCode[i]) != nullptr, i == 0);
        EXPECT_EQ(IRyRenderingInterfaceWindow::cast(host.services(), byCode[i]) != nullptr, i == 1);
        EXPECT_EQ(IRyRenderingInterfaceCursor::cast(host.services(), byCode[i]) != nullptr, i == 2);
    }
    // Two refusals per interface, each reported once.
    EXPECT_EQ(host.errors().size(), 6u);
    host.clearErrors();
}

// One frame as a window drives it: the render list reaches the device
// through the window interface whole, read through its interface only.
TEST_F(RenderingInterfacesTest, RenderLayersReadsTheWholeRenderListThroughItsInterface)
{
    RenderingCallLog log(host.services());
    qvettest::RecordingRenderingFrame frame(log);
    qvettest::RecordingRenderingWindow window(log);

    const CRyRect area(0, 0, 640, 480);
    const double eye[3] = {10, 20, 30};
    const float direction[3] = {0, 0, -1};
    const float up[3] = {0, 1, 0};
    const CRyVector4d sides[4] = {{1, 0, 0, 0}, {-1, 0, 0, 640}, {0, 1, 0, 0}, {0, -1, 0, 480}};

    CRyRenderingPolicyLayerContainer list(host.services(), 0);
    // The two layers share no ids, so the checks on stateBlockId 9 and layerId 15 also show that
    // the layers arrive in the order they were added.
    list.addLayer(5, 6, 7, 8, 9);
    list.addLayer(15, 16, 17, 0, 0);
    const std::uint32_t ambient = 0xff191919u;
    const std::uint32_t white = 0xffffffffu;
    const float position[3] = {1, 2, 3};
    const float direction2[3] = {0, -1, 0};
    list.setAmbientLight(&ambient);
    list.addPointLight(&white, position);
    list.addDirectionalLight(&white, direction2);
    CRyAutoVector<CRyVector4d> clipping(host.services());
    clipping.add(CRyVector4d(0, 0, 1, -5), __FILE__, __LINE__);
    list.setClippingPlanes(clipping);

    frame.beginDrawRequest(&area, true, false);
    frame.addRegion(&area);
    window.setCamera(eye, direction, up);
    window.setProjectionType(IRyRenderingInterfaceWindow::PROJECTION_PERSPECTIVE);
    frame.setFogRelative(10.0, 0.3, 0.7);
    frame.addRegionLayer(&area);
    // Handing over the base interface pointer means the window can use only what that interface
    // offers, not the concrete list.
    IRyRenderingLayerContainer* reading = &list;
    window.renderLayers(4, sides, reading);
    double fogStart = 0;
    double fogEnd = 0;
    frame.getFogRange(&fogStart, &fogEnd);
    frame.executeDrawRequest();

    EXPECT_EQ(log.operations(),
              "beginDrawRequest addRegion setCamera setProjectionType setFogRelative addRegionLayer "
              "renderLayers getFogRange executeDrawRequest");
    // The four edges of the area come first, then the two flags as numbers, true as 1 and false as
    // 0.
    EXPECT_EQ(log.calls()[0].arguments, (std::vector<double>{0, 0, 640, 480, 1, 0}));
    // Index 2 is setCamera, after beginDrawRequest and addRegion. Its nine numbers are eye,
    // direction and up, in the order they were passed.
    EXPECT_EQ(log.calls()[2].arguments, (std::vector<double>{10, 20, 30, 0, 0, -1, 0, 1, 0}));

    // Using at(0) makes the test fail with an exception, instead of reading out of bounds, if no
    // renderLayers call was logged.
    const RecordedRenderingCall& render = *log.callsOf("renderLayers").at(0);
    ASSERT_EQ(render.planes.size(), 4u);
    // The second side is {-1, 0, 0, 640}, the plane where -x + 640 = 0, which is the right edge of
    // the area at x = 640.
    EXPECT_EQ(render.planes[1].d, 640.0);
    ASSERT_EQ(render.layers.size(), 2u);
    EXPECT_EQ(render.layers[0].stateBlockId, 9);
    EXPECT_EQ(render.layers[1].layerId, 15);
    EXPECT_EQ(render.ambientColour, ambient);
    ASSERT_EQ(render.pointLights.size(), 1u);
    EXPECT_EQ(render.pointLights[0].z, 3.0f);
    ASSERT_EQ(render.directionalLights.size(), 1u);
    EXPECT_EQ(render.directionalLights[0].y, -1.0f);
    // The four side planes are an argument of the call while this one was stored in the list, so
    // the two sets must be recorded apart and not merged into five.
    ASSERT_EQ(render.clippingPlanes.size(), 1u);
    EXPECT_EQ(render.clippingPlanes[0].d, -5.0);
}

} // namespace
