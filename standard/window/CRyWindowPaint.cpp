// The paint road and the cursor overlay of CRyWindow.
#include "BRyRenderingDeviceContext.h"
#include "BRyScene.h"
#include "BRySceneContext.h"
#include "IRyRenderingInterfaceCursor.h"
#include "IRyRenderingInterfaceFrame.h"
#include "IRyRenderingInterfaceWindow.h"
#include "IRyViewInterfaceScreen.h"
#include "core/CRyWorld.h"
#include "standard/window/CRyCameraGeometry.h"
#include "standard/window/CRyWindow.h"

#include <cstddef>

// The camera values of one view for one region, read in full by readViewPaint before the device or
// the frame is given any of them. The fog values beyond fogType are filled just for the fog type
// that uses them and stay zero otherwise.
struct CRyWindow::ViewPaint {
    std::int32_t viewId = 0;
    double location[3] = {0.0, 0.0, 0.0};
    double direction[3] = {0.0, 0.0, 0.0};
    double up[3] = {0.0, 0.0, 0.0};
    double viewScale = 0.0;
    double viewAngle = 0.0;
    double pixelConstant = 0.0;
    double pixelFactor = 0.0;
    std::int32_t projectionMode = 0;
    double lodScale = 0.0;
    std::int32_t fogType = 0;
    double fogMinimumRange = 0.0;
    double fogStart = 0.0;
    double fogEnd = 0.0;
    double fogPoint[3] = {0.0, 0.0, 0.0};
    double fogRadius = 0.0;
    std::int32_t sceneId = 0;
    std::int32_t sceneContextId = 0;
    CRyRect viewRect;
    int planeCount = 0;
    CRyVector4d planes[4];
};

namespace {

void toFloats(const double in[3], float out[3])
{
    for (int i = 0; i < 3; ++i) {
        out[i] = static_cast<float>(in[i]);
    }
}

CRyVector3d vector(const double v[3]) { return CRyVector3d(v[0], v[1], v[2]); }

} // namespace

// Checks first, then marks the window as painting, prepares the cursor overlay on a full redraw
// and leaves the regions to paintRegions. A missing id or a nested call is reported but answered
// with 0; wrong arguments or a missing context or frame interface give 1. Failures inside
// paintRegions do not change the result 0.
std::int32_t CRyWindow::onPaint(const CRyRect* area, std::int32_t fullRedraw, std::int32_t allowPreemption,
                                std::int32_t rectangleCount, const CRyRect* rectangles)
{
    if (m_viewId == 0 || m_deviceId == 0 || m_deviceContextId == 0) {
        reportError(__LINE__);
        return 0;
    }
    // The mark is set further down and stays until the regions are done, so a nested paint ends
    // here before it can begin a second draw request.
    if (m_painting != 0) {
        if (IRyCRT* services = crt()) {
            services->printf("**Error: onPaint recursion, possible fatal.\n");
        }
        reportError(__LINE__);
        return 0;
    }
    // Null pointers pass when the count is below 1, because paintRegions then returns before it
    // reads them.
    if (rectangleCount >= 1 && (area == nullptr || rectangles == nullptr)) {
        reportError(__LINE__);
        return 1;
    }
    BRyRenderingDeviceContext* context = findDeviceContext();
    if (context == nullptr) {
        if (IRyCRT* services = crt()) {
            services->printf("**Error: Window paint without rendering device context\n");
        }
        reportError(__LINE__);
        return 1;
    }
    IRyRenderingInterfaceFrame* frame =
        IRyRenderingInterfaceFrame::cast(crt(), context->getInterface(IRyRenderingInterfaceFrame::INTERFACE_ID));
    if (frame == nullptr) {
        if (IRyCRT* services = crt()) {
            services->printf("**Error: Window paint without frame interface\n");
        }
        reportError(__LINE__);
        return 1;
    }
    // Only the low byte of the flag counts.
    const bool full = (fullRedraw & 0xff) != 0;
    // Set after the last early return; a return added between here and the reset below would make
    // each later paint look like a recursion.
    m_painting = 1;
    if (full) {
        // The draw request draws the overlay when it executes; a context
        // without a cursor interface simply has none.
        IRyRenderingInterfaceCursor* cursor = IRyRenderingInterfaceCursor::cast(
            crt(), context->getInterface(IRyRenderingInterfaceCursor::INTERFACE_ID));
        bool changed = false;
        // The changed flag is not used here, since the draw request shows the overlay anyway. A
        // failure is reported and the regions are still painted.
        if (cursor != nullptr && !drawCursorOverlay(cursor, &changed)) {
            reportError(__LINE__);
        }
    }
    paintRegions(full, allowPreemption != 0, rectangleCount, rectangles, area, frame);
    m_painting = 0;
    return 0;
}

// Hands the cursor the camera values of view 0 and the main camera's place and directions. If one
// of these cannot be read, false comes back before the cursor is touched, and changed keeps the
// caller's value.
bool CRyWindow::drawCursorOverlay(IRyRenderingInterfaceCursor* target, bool* changed)
{
    std::int32_t mode = 0;
    double angle = 0.0;
    double scale = 0.0;
    double location[3];
    double direction[3];
    double up[3];
    if (m_camera.getProjectionMode(0, &mode) != 0 || m_camera.getViewAngle(0, &angle) != 0 ||
        m_camera.getViewScale(0, &scale) != 0 || getMainCamera(location, direction, up) != 0) {
        return false;
    }
    float directionF[3];
    float upF[3];
    toFloats(direction, directionF);
    toFloats(up, upF);
    m_cursor.draw(target, mode, location, directionF, upF, angle, scale, changed);
    return true;
}

// Redraws the cursor outside a paint, within the rectangle of view 0 and only if the overlay has
// changed. During a paint it does nothing and answers 0; a missing context or cursor interface
// gives 1 without a report.
std::int32_t CRyWindow::updateCursor(std::int32_t)
{
    if (m_painting != 0) {
        return 0;
    }
    BRyRenderingDeviceContext* context = findDeviceContext();
    IRyRenderingInterfaceCursor* cursor =
        context != nullptr ? IRyRenderingInterfaceCursor::cast(
                                 crt(), context->getInterface(IRyRenderingInterfaceCursor::INTERFACE_ID))
                           : nullptr;
    if (cursor == nullptr) {
        return 1;
    }
    bool changed = false;
    CRyRect mainView;
    if (!drawCursorOverlay(cursor, &changed) || m_camera.getViewRect(0, &mainView) != 0) {
        reportError(__LINE__);
        return 1;
    }
    if (changed) {
        cursor->drawCursor(&mainView);
    }
    return 0;
}

// Opens one draw request, adds each region, and within a region adds one layer per view: camera
// and fog first, then the layer, then the scene. The request is executed once at the end.
void CRyWindow::paintRegions(bool fullRedraw, bool allowPreemption, std::int32_t rectangleCount,
                             const CRyRect* rectangles, const CRyRect* area, IRyRenderingInterfaceFrame* frame)
{
    if (rectangleCount < 1) {
        return;
    }
    CRyWorld* const world = this->world();
    // Tested before the request is begun, so that no request is left open without a world to draw.
    if (world == nullptr) {
        reportError(__LINE__);
        return;
    }
    if (frame->beginDrawRequest(area, fullRedraw, allowPreemption) != 0) {
        return;
    }
    std::int32_t viewIds[MAXIMUM_PAINTED_VIEWS];
    const std::uint32_t viewCount = m_camera.getViewIDs(viewIds, MAXIMUM_PAINTED_VIEWS);

    // A view without a measured fog range yet is painted whole, as in a
    // full redraw, so that it gets one.
    bool measuresFog = fullRedraw;
    for (std::uint32_t v = 0; v < viewCount && !measuresFog; ++v) {
        double nearDistance = 0.0;
        double farDistance = 0.0;
        measuresFog = !m_camera.getStoredFogRange(viewIds[v], &nearDistance, &farDistance);
    }
    // Three rectangles with one view that lacks a range become one region, the whole area. A full
    // redraw also measures but keeps its rectangles.
    const bool coversArea = measuresFog && !fullRedraw;
    const std::int32_t regionCount = coversArea ? 1 : rectangleCount;
    const CRyRect* regions = coversArea ? area : rectangles;

    IRyViewInterfaceScreen* screen = getScreen();
    for (std::int32_t r = 0; r < regionCount; ++r) {
        const CRyRect region = regions[r];
        // A region the frame refuses is not validated on the screen either and gets no layers.
        if (frame->addRegion(&region) != 0) {
            continue;
        }
        if (screen != nullptr) {
            screen->validateRect(&region);
        }
        for (std::uint32_t v = 0; v < viewCount; ++v) {
            ViewPaint paint;
            if (!readViewPaint(viewIds[v], region, paint)) {
                // A view whose camera cannot be read is left out whole.
                reportError(__LINE__);
                continue;
            }
            if (setupViewCamera(paint, frame) != 0) {
                continue;
            }
            // A partial paint would measure just the part it shows, so relative fog takes the
            // range stored by an earlier measuring paint. This must follow setupViewCamera, which
            // has just set the relative values. The result need not be tested: the loop above
            // found a range for each view.
            if (!measuresFog && paint.fogType == IRyWindowInterfaceCamera::FOG_RELATIVE) {
                double nearDistance = 0.0;
                double farDistance = 0.0;
                m_camera.getStoredFogRange(paint.viewId, &nearDistance, &farDistance);
                frame->setFogRange(nearDistance, farDistance);
            }
            frame->addRegionLayer(&paint.viewRect);
            BRyScene* scene = world->findScene(paint.sceneId);
            BRySceneContext* sceneContext = world->findSceneContext(paint.sceneId, paint.sceneContextId);
            if (scene != nullptr && sceneContext != nullptr) {
                scene->render(m_deviceId, m_deviceContextId, sceneContext->getState(), paint.planeCount,
                              paint.planes);
                // Read after the scene has been rendered, and stored whatever the view's fog type
                // is. Storing it for relative fog alone would leave the other views without a
                // range, and the test above would turn each partial paint into one of the whole
                // area.
                if (measuresFog) {
                    double nearDistance = 0.0;
                    double farDistance = 0.0;
                    frame->getFogRange(&nearDistance, &farDistance);
                    m_camera.setStoredFogRange(paint.viewId, nearDistance, farDistance);
                }
            }
        }
    }
    frame->executeDrawRequest();
}

// Stops at the first value that cannot be read, so after false the paint is partly filled and must
// be dropped.
bool CRyWindow::readViewPaint(std::int32_t viewId, const CRyRect& region, ViewPaint& paint)
{
    paint.viewId = viewId;
    CRyWindowInterfaceCamera& c = m_camera;
    if (c.getCameraLocation(viewId, paint.location) != 0 || c.getCameraDirection(viewId, paint.direction) != 0 ||
        c.getCameraUpVector(viewId, paint.up) != 0 || c.getViewScale(viewId, &paint.viewScale) != 0 ||
        c.getViewAngle(viewId, &paint.viewAngle) != 0 ||
        c.getPixelSize(viewId, &paint.pixelConstant, &paint.pixelFactor) != 0 ||
        c.getProjectionMode(viewId, &paint.projectionMode) != 0 || c.getLodScale(viewId, &paint.lodScale) != 0 ||
        c.getFogType(viewId, &paint.fogType) != 0) {
        return false;
    }
    if (paint.fogType == IRyWindowInterfaceCamera::FOG_RELATIVE &&
        (c.getFogMinimumRange(viewId, &paint.fogMinimumRange) != 0 || c.getFogStart(viewId, &paint.fogStart) != 0 ||
         c.getFogEnd(viewId, &paint.fogEnd) != 0)) {
        return false;
    }
    if (paint.fogType == IRyWindowInterfaceCamera::FOG_AROUND_POINT &&
        (c.getFogPoint(viewId, paint.fogPoint) != 0 || c.getFogRadius(viewId, &paint.fogRadius) != 0 ||
         c.getFogStart(viewId, &paint.fogStart) != 0 || c.getFogEnd(viewId, &paint.fogEnd) != 0)) {
        return false;
    }
    if (c.getViewScene(viewId, &paint.sceneId, &paint.sceneContextId) != 0 ||
        c.getViewRect(viewId, &paint.viewRect) != 0) {
        return false;
    }
    paint.planeCount = clipPlanesForRect(viewId, region, 4, paint.planes);
    return paint.planeCount >= 0;
}

// Passes the view to the device's window interface and its fog to the frame. Returns 1, reported,
// before anything is set when that interface is missing.
std::int32_t CRyWindow::setupViewCamera(const ViewPaint& paint, IRyRenderingInterfaceFrame* frame)
{
    BRyRenderingDeviceContext* context = findDeviceContext();
    IRyRenderingInterfaceWindow* device =
        context != nullptr ? IRyRenderingInterfaceWindow::cast(
                                 crt(), context->getInterface(IRyRenderingInterfaceWindow::INTERFACE_ID))
                           : nullptr;
    if (device == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    float direction[3];
    float up[3];
    toFloats(paint.direction, direction);
    toFloats(paint.up, up);
    device->setCamera(paint.location, direction, up);
    device->setPixelSize(paint.pixelConstant, paint.pixelFactor);
    device->setDetailThreshold(paint.lodScale);
    device->setProjectionType(paint.projectionMode);
    device->setFieldOfView(paint.viewAngle);
    device->setOrthoHeight(paint.viewScale);
    switch (paint.fogType) {
    case IRyWindowInterfaceCamera::FOG_RELATIVE:
        frame->setFogRelative(paint.fogMinimumRange, paint.fogStart, paint.fogEnd);
        break;
    case IRyWindowInterfaceCamera::FOG_AROUND_POINT: {
        // Fog around a point depends on where the camera stands: the near and far distances are
        // worked out anew from its location and direction, while relative fog goes to the frame as
        // it is.
        const RyFogRange range = pointFogRange(vector(paint.fogPoint), paint.fogRadius, paint.fogStart,
                                               paint.fogEnd, vector(paint.location), vector(paint.direction));
        frame->setFogRange(range.nearDistance, range.farDistance);
        break;
    }
    default:
        // The region keeps the fog its addRegion set.
        break;
    }
    return 0;
}

// Turns a rectangle into planes that bound its part of the view, each laid through the pick rays
// of two neighbouring corners. For left 10, top 20, right 110, bottom 70 the right plane comes
// from the rays at (110, 20) and (110, 70). Returns how many were built, or -1 when a ray fails.
int CRyWindow::clipPlanesForRect(std::int32_t viewId, const CRyRect& r, int maximum, CRyVector4d* planes)
{
    struct Ray {
        double origin[3];
        double direction[3];
    };
    // A (left, top), B (right, top), C (left, bottom), D (right, bottom).
    Ray corners[4];
    const std::int32_t xs[4] = {r.left, r.right, r.left, r.right};
    const std::int32_t ys[4] = {r.top, r.top, r.bottom, r.bottom};
    // All rays are read before the first plane is built, so a failure leaves planes untouched.
    for (int i = 0; i < 4; ++i) {
        if (m_camera.getPickRay(viewId, xs[i], ys[i], corners[i].origin, corners[i].direction) != 0) {
            return -1;
        }
    }
    // top (A, B), bottom (D, C), right (B, D), left (C, A): the kept side
    // of each is the inside of r.
    const int pairs[4][2] = {{0, 1}, {3, 2}, {1, 3}, {2, 0}};
    int built = 0;
    // A smaller maximum cuts the list short: 2 gives the top and bottom planes alone.
    for (; built < 4 && built < maximum; ++built) {
        const Ray& first = corners[pairs[built][0]];
        const Ray& second = corners[pairs[built][1]];
        planes[built] = planeThroughRays(vector(first.origin), vector(first.direction), vector(second.origin),
                                         vector(second.direction));
    }
    return built;
}
