// How CRyWindow turns the notices of its scene context into invalidated
// parts of its view.
#include "IRyNotifyReasonInvalidateArea.h"
#include "IRyNotifyReasonInvalidateLayer.h"
#include "IRyNotifyReasonInvalidateVolume.h"
#include "IRyNotifyReasonInvalidateWindow.h"
#include "IRyRenderingInterfaceFrame.h"
#include "IRyViewInterfaceScreen.h"
#include "RoundToInt.h"
#include "standard/window/CRyWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Boxes smaller than this in every direction are not drawn.
const double kSmallestExtent = 1e-7;
// A box projecting beyond this many pixels invalidates the whole view.
const double kLargestProjection = 100000.0;
// Finite pixel coordinates are kept within this before they are rounded.
const double kPixelClamp = 1000000.0;

std::int32_t toPixel(double value) { return roundToInt(std::clamp(value, -kPixelClamp, kPixelClamp), true); }

bool isFinite(const double v[3]) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

std::int32_t saturate(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN + 1, INT32_MAX));
}

} // namespace

std::int32_t CRyWindow::handleNotify(int sceneId, int contextId, const BRyNotifyReason* reason)
{
    switch (reason != nullptr ? reason->type() : 0) {
    case RY_NOTIFY_INVALIDATE_VOLUME: {
        const IRyNotifyReasonInvalidateVolume* volume = IRyNotifyReasonInvalidateVolume::cast(crt(), reason);
        int layerId = 0;
        double minimum[3];
        double maximum[3];
        if (volume == nullptr || volume->get(&layerId, minimum, maximum) != 0) {
            return 1;
        }
        // NaN fails this test and goes on to the projection, which then
        // invalidates the whole view.
        if (std::fabs(maximum[0] - minimum[0]) < kSmallestExtent &&
            std::fabs(maximum[1] - minimum[1]) < kSmallestExtent &&
            std::fabs(maximum[2] - minimum[2]) < kSmallestExtent) {
            return 0;
        }
        return invalidateVolume(sceneId, contextId, minimum, maximum, volume->text());
    }
    case RY_NOTIFY_INVALIDATE_WINDOW: {
        const IRyNotifyReasonInvalidateWindow* window = IRyNotifyReasonInvalidateWindow::cast(crt(), reason);
        IRyViewInterfaceScreen* screen = getScreen();
        if (window != nullptr && screen != nullptr) {
            screen->invalidate(window->text());
        }
        return 0;
    }
    case RY_NOTIFY_INVALIDATE_LAYER: {
        IRyViewInterfaceScreen* screen = getScreen();
        if (screen == nullptr) {
            return 0;
        }
        const IRyNotifyReasonInvalidateLayer* layer = IRyNotifyReasonInvalidateLayer::cast(crt(), reason);
        int layerId = 0;
        if (layer == nullptr || layer->get(&layerId) != 0) {
            return 1;
        }
        screen->invalidate(layer->text());
        return 0;
    }
    case RY_NOTIFY_INVALIDATE_AREA: {
        const IRyNotifyReasonInvalidateArea* area = IRyNotifyReasonInvalidateArea::cast(crt(), reason);
        int layerId = 0;
        double point[3];
        float low[2];
        float high[2];
        if (area == nullptr || area->get(&layerId, point, low, high) != 0) {
            return 1;
        }
        return invalidateArea(sceneId, contextId, point, low, high, area->text());
    }
    default:
        return 0;
    }
}

bool CRyWindow::findNoticeView(int sceneId, int contextId, std::int32_t* viewId)
{
    return m_camera.findViewShowing(sceneId, contextId, MAXIMUM_PAINTED_VIEWS, viewId);
}

// The camera projects into the view's own pixels; the screen takes window
// pixels, so a detail view's rectangle moves by the view's position.
std::int32_t CRyWindow::invalidateViewRect(IRyViewInterfaceScreen* screen, std::int32_t viewId, double left,
                                           double top, double right, double bottom, const char* text)
{
    // View 0 fills the window: no offset to read.
    CRyRect viewRect;
    if (viewId != 0 && m_camera.getViewRect(viewId, &viewRect) != 0) {
        screen->invalidate(text);
        return 0;
    }
    const std::int32_t l = toPixel(left);
    const std::int32_t t = toPixel(top);
    const std::int32_t r = std::max(toPixel(right), l);
    const std::int32_t b = std::max(toPixel(bottom), t);
    const CRyRect rect(saturate(std::int64_t{l} + viewRect.left), saturate(std::int64_t{t} + viewRect.top),
                       saturate(std::int64_t{r} + viewRect.left), saturate(std::int64_t{b} + viewRect.top));
    screen->invalidateRect(&rect, text);
    return 0;
}

std::int32_t CRyWindow::invalidateVolume(int sceneId, int contextId, const double minimum[3],
                                         const double maximum[3], const char* text)
{
    if (m_deviceId == 0 || m_deviceContextId == 0) {
        return 0;
    }
    if (findFrame() == nullptr) {
        return 1;
    }
    std::int32_t viewId = 0;
    if (!findNoticeView(sceneId, contextId, &viewId)) {
        if (IRyCRT* services = crt()) {
            services->printf("invalid invalidatevolume; window %d, scene %d, %d\n", id(), sceneId, contextId);
        }
        reportError(__LINE__);
        return 1;
    }
    IRyViewInterfaceScreen* screen = getScreen();
    if (screen == nullptr) {
        return 0;
    }
    double lowX = 0.0;
    double lowY = 0.0;
    double highX = 0.0;
    double highY = 0.0;
    bool inFront = false;
    bool behind = false;
    double corners[8][3];
    for (int corner = 0; corner < 8; ++corner) {
        corners[corner][0] = (corner & 1) != 0 ? maximum[0] : minimum[0];
        corners[corner][1] = (corner & 2) != 0 ? maximum[1] : minimum[1];
        corners[corner][2] = (corner & 4) != 0 ? maximum[2] : minimum[2];
    }
    // A box with no finite corner (a NaN in the notice) leaves nothing to
    // bound; a corner the camera cannot place lies in the eye plane. Either
    // way the whole view is drawn again.
    for (const double* corner : corners) {
        if (!isFinite(corner)) {
            screen->invalidate("full frame");
            return 0;
        }
    }
    double projected[8][3];
    if (m_camera.worldToScreenPoints(viewId, corners, 8, projected) != 0) {
        screen->invalidate("invalidateVolume covers eyeplane");
        return 0;
    }
    for (int corner = 0; corner < 8; ++corner) {
        const double* pixel = projected[corner];
        // A camera with a NaN projects to no finite pixel.
        if (!isFinite(pixel)) {
            screen->invalidate("full frame");
            return 0;
        }
        inFront = inFront || pixel[2] >= 0.0;
        behind = behind || pixel[2] <= 0.0;
        if (inFront && behind) {
            screen->invalidate("invalidateVolume covers eyeplane");
            return 0;
        }
        if (corner == 0) {
            lowX = highX = pixel[0];
            lowY = highY = pixel[1];
        } else {
            lowX = std::min(lowX, pixel[0]);
            lowY = std::min(lowY, pixel[1]);
            highX = std::max(highX, pixel[0]);
            highY = std::max(highY, pixel[1]);
        }
    }
    lowX = std::max(lowX, 1.0);
    lowY = std::max(lowY, 1.0);
    if (highX > kLargestProjection || highY > kLargestProjection) {
        screen->invalidate("full frame");
        return 0;
    }
    return invalidateViewRect(screen, viewId, lowX - 2.0, lowY - 2.0, highX + 2.0, highY + 2.0, text);
}

std::int32_t CRyWindow::invalidateArea(int sceneId, int contextId, const double point[3], const float low[2],
                                       const float high[2], const char* text)
{
    std::int32_t viewId = 0;
    if (!findNoticeView(sceneId, contextId, &viewId)) {
        if (IRyCRT* services = crt()) {
            services->printf("invalid invalidatearea; window %d, scene %d, %d\n", id(), sceneId, contextId);
        }
        reportError(__LINE__);
        return 1;
    }
    IRyViewInterfaceScreen* screen = getScreen();
    if (screen == nullptr) {
        return 0;
    }
    // A point or offsets with no finite pixel cannot be bounded: the whole
    // view is drawn again rather than nothing.
    if (!isFinite(point)) {
        screen->invalidate("full frame");
        return 0;
    }
    double projected[3];
    if (m_camera.worldToScreen(viewId, point, projected) != 0) {
        // In the eye plane: not in front of the eye.
        return 0;
    }
    if (!isFinite(projected)) {
        screen->invalidate("full frame");
        return 0;
    }
    if (!(projected[2] > 0.0)) {
        return 0;
    }
    const double left = projected[0] + low[0] - 1.0;
    const double right = projected[0] + high[0] + 1.0;
    const double top = projected[1] - high[1] - 1.0;
    const double bottom = projected[1] - low[1] + 1.0;
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom)) {
        screen->invalidate("full frame");
        return 0;
    }
    return invalidateViewRect(screen, viewId, left, top, right, bottom, text);
}
