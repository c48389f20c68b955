#include "opengl/ZBufferRanges.h"

#include "BRyRenderingDeviceContext.h"
#include "BRyRuntime.h"
#include "IRyRenderingInterfacePicker.h"
#include "IRyRenderingInterfaceWindow.h"
#include "core/CRyModuleHost.h"
#include "core/CRyWorld.h"

#include <algorithm>
#include <cmath>

namespace {

// Rendering-device type of the picking device.
const int kPickingDevice = 3;

// The single-precision widening factors and floor, widened to double.
const double kNearFactor = 0.9998999834060669;
const double kFarFactor = 1.000100016593933;
const double kSmallestNear = 0.0010000000474974513;
// Below this a perspective near is raised before the ratio is looked at.
const double kSmallestSearchNear = 0.001;
// A far-to-near ratio above this asks for the nearest-depth search.
const double kSearchRatio = 100.0;
// How much wider than the boxes' depths the search's slab is, relative to
// each depth: the picking clipper counts a point on a plane as outside, and
// the face of the nearest box that is turned to the eye lies exactly at the
// near depth.
const double kSlabMargin = 1.0e-3;

// What one nearest-depth search keeps; the picking device hands it back to
// the callbacks as their tag.
struct NearestSearch {
    double eye[3];
    double direction[3];
    bool found;
    double best;
    double point[3];

    void consider(double x, double y, double z)
    {
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
            return;
        }
        const double depth = (x - eye[0]) * direction[0] + (y - eye[1]) * direction[1] + (z - eye[2]) * direction[2];
        if (!found || depth < best) {
            best = depth;
            point[0] = x;
            point[1] = y;
            point[2] = z;
        }
        found = true;
    }
};

NearestSearch* searchOf(std::intptr_t tag)
{
    return reinterpret_cast<NearestSearch*>(tag);
}

int nearestOfLine(int, int, int, int, int, std::intptr_t tag, double x0, double y0, double z0, int, double x1,
                  double y1, double z1, int)
{
    if (NearestSearch* search = searchOf(tag)) {
        search->consider(x0, y0, z0);
        search->consider(x1, y1, z1);
    }
    return 0;
}

int nearestOfTriangle(int, int, int, int, int, std::intptr_t tag, double x0, double y0, double z0, int, double x1,
                      double y1, double z1, int, double x2, double y2, double z2, int)
{
    if (NearestSearch* search = searchOf(tag)) {
        search->consider(x0, y0, z0);
        search->consider(x1, y1, z1);
        search->consider(x2, y2, z2);
    }
    return 0;
}

// Leaves the picker with no tag and no callbacks: the host can reach the
// private picking context too, and must find nothing of a finished search
// there, least of all a pointer to a stack record.
void releasePicker(IRyRenderingInterfacePicker& picker)
{
    picker.setTag(0);
    picker.setNodeCallback(nullptr);
    picker.setNodeDoneCallback(nullptr);
    picker.setLineCallback(nullptr);
    picker.setLineExCallback(nullptr);
    picker.setTriangleCallback(nullptr);
}

bool finite3(const double v[3])
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

bool finite3(const float v[3])
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

} // namespace

ZBufferRanges::ZBufferRanges(BRyRuntime* runtime, int worldId)
    : m_worldId(worldId),
      m_pickingDeviceId(0),
      m_pickingContextId(0),
      m_near(0.0),
      m_smallestFar(0.0),
      m_far(0.0),
      m_fogNear(0.0),
      m_fogFar(0.0),
      m_runtime(runtime),
      m_hasDevice(false),
      m_hasContext(false)
{
    reset();
    CRyWorld* world = hostWorld(m_runtime, m_worldId);
    if (world == nullptr) {
        reportError(__LINE__);
        return;
    }
    int deviceId = 0;
    m_hasDevice = world->createRenderingDevice(kPickingDevice, &deviceId, __FILE__, __LINE__) == 0;
    if (!m_hasDevice) {
        reportError(__LINE__);
        return;
    }
    m_pickingDeviceId = deviceId;
    int contextId = 0;
    m_hasContext = world->createRenderingDeviceContext(m_pickingDeviceId, &contextId, __FILE__, __LINE__) == 0;
    if (!m_hasContext) {
        reportError(__LINE__);
        return;
    }
    m_pickingContextId = contextId;
}

ZBufferRanges::~ZBufferRanges()
{
    if (!m_hasDevice) {
        return;
    }
    CRyWorld* world = hostWorld(m_runtime, m_worldId);
    if (world == nullptr) {
        reportError(__LINE__);
        return;
    }
    if (m_hasContext) {
        world->deleteRenderingDeviceContext(m_pickingDeviceId, m_pickingContextId);
    }
    world->deleteRenderingDevice(m_pickingDeviceId);
}

void ZBufferRanges::reportError(int line) const
{
    if (IRyCRT* crt = hostServices(m_runtime)) {
        crt->error(__FILE__, line);
    }
}

void ZBufferRanges::reset()
{
    m_near = 100000.0;
    m_smallestFar = 100000.0;
    m_far = -100000.0;
    m_fogNear = 100000.0;
    m_fogFar = -100000.0;
}

void ZBufferRanges::add(int projectionType, int layerType, const double eye[3], const float direction[3],
                        const double boxMinimum[3], const double boxSize[3], bool fogged)
{
    if (eye == nullptr || direction == nullptr || boxMinimum == nullptr || boxSize == nullptr ||
        !finite3(eye) || !finite3(direction) || !finite3(boxMinimum) || !finite3(boxSize)) {
        reportError(__LINE__);
        return;
    }
    // The box relative to the eye is taken in double, so that a box far from
    // the world origin keeps its place; the projection is single precision.
    float d[3];
    float s[3];
    for (int k = 0; k < 3; ++k) {
        d[k] = static_cast<float>(boxMinimum[k] - eye[k]);
        s[k] = static_cast<float>(boxSize[k]);
    }
    float low;
    float high;
    if (layerType == LAYER_SYMBOL_LIBRARY) {
        low = direction[0] * (d[0] + s[0] * 0.5f) + direction[1] * (d[1] + s[1] * 0.5f) +
              direction[2] * (d[2] + s[2] * 0.5f);
        high = low;
    } else {
        low = direction[0] * d[0] + direction[1] * d[1] + direction[2] * d[2];
        high = low;
        for (int k = 0; k < 3; ++k) {
            if (direction[k] >= 0.0f) {
                high += direction[k] * s[k];
            } else {
                low += direction[k] * s[k];
            }
        }
    }
    if (!(projectionType == PROJECTION_PERSPECTIVE && high < 0.0f)) {
        m_near = std::min(m_near, static_cast<double>(low));
        m_smallestFar = std::min(m_smallestFar, static_cast<double>(high));
        m_far = std::max(m_far, static_cast<double>(high));
    }
    if (fogged) {
        m_fogNear = std::min(m_fogNear, static_cast<double>(low));
        m_fogFar = std::max(m_fogFar, static_cast<double>(high));
    }
}

void ZBufferRanges::compute(const double eye[3], const float direction[3], const float up[3], int projectionType,
                            double fieldOfView, double orthoScale, double detailThreshold, double pixelSizeConstant,
                            double pixelSizePerDepth, int viewPlaneCount, const CRyVector4d viewPlanes[],
                            IRyRenderingLayerContainer* renderList, double* nearDepth, double* farDepth,
                            double* fogNear, double* fogFar)
{
    if (projectionType == PROJECTION_PERSPECTIVE) {
        if (m_near < kSmallestSearchNear) {
            m_near = kSmallestSearchNear;
        }
        if (m_far / m_near > kSearchRatio) {
            m_near = searchNearest(eye, direction, up, fieldOfView, orthoScale, detailThreshold, pixelSizeConstant,
                                   pixelSizePerDepth, viewPlaneCount, viewPlanes, m_near, m_smallestFar, renderList);
        }
    }
    m_near *= kNearFactor;
    if (m_near < kSmallestNear) {
        m_near = kSmallestNear;
    }
    m_far *= kFarFactor;
    if (nearDepth != nullptr) {
        *nearDepth = m_near;
    }
    if (farDepth != nullptr) {
        *farDepth = m_far;
    }
    if (fogNear != nullptr) {
        *fogNear = m_fogNear;
    }
    if (fogFar != nullptr) {
        *fogFar = m_fogFar;
    }
}

double ZBufferRanges::searchNearest(const double eye[3], const float direction[3], const float up[3],
                                    double fieldOfView, double orthoScale, double detailThreshold,
                                    double pixelSizeConstant, double pixelSizePerDepth, int viewPlaneCount,
                                    const CRyVector4d viewPlanes[], double nearDepth, double farDepth,
                                    IRyRenderingLayerContainer* renderList)
{
    if (eye == nullptr || direction == nullptr || up == nullptr || renderList == nullptr || viewPlaneCount < 0 ||
        (viewPlaneCount > 0 && viewPlanes == nullptr)) {
        reportError(__LINE__);
        return nearDepth;
    }
    CRyWorld* world = m_hasContext ? hostWorld(m_runtime, m_worldId) : nullptr;
    BRyRenderingDeviceContext* context =
        world != nullptr ? world->findRenderingDeviceContext(m_pickingDeviceId, m_pickingContextId) : nullptr;
    if (context == nullptr) {
        // Without a picking device there is nothing to refine near with.
        return nearDepth;
    }
    IRyCRT* crt = hostServices(m_runtime);
    IRyRenderingInterfacePicker* picker = IRyRenderingInterfacePicker::cast(
        crt, context->getInterface(IRyRenderingInterfacePicker::INTERFACE_ID));
    IRyRenderingInterfaceWindow* window = IRyRenderingInterfaceWindow::cast(
        crt, context->getInterface(IRyRenderingInterfaceWindow::INTERFACE_ID));
    if (picker == nullptr || window == nullptr) {
        return nearDepth;
    }

    NearestSearch search{};
    for (int k = 0; k < 3; ++k) {
        search.eye[k] = eye[k];
        search.direction[k] = direction[k];
    }
    search.found = false;
    search.best = 0.0;

    releasePicker(*picker);
    picker->setTag(reinterpret_cast<std::intptr_t>(&search));
    picker->setLineCallback(nearestOfLine);
    picker->setTriangleCallback(nearestOfTriangle);

    window->setProjectionType(PROJECTION_PERSPECTIVE);
    window->setFieldOfView(fieldOfView);
    window->setOrthoHeight(orthoScale);
    window->setDetailThreshold(detailThreshold);
    window->setCamera(eye, direction, up);
    window->setPixelSize(pixelSizeConstant, pixelSizePerDepth);

    // The view planes, then the slab between the two depths, a little
    // widened. The planes are written for the direction as given, unit or
    // not: depth(p) - n >= 0 and f - depth(p) >= 0, with depth(p) =
    // (p - eye) . direction.
    const int kept = std::min(viewPlaneCount, static_cast<int>(MAX_SEARCH_VIEW_PLANES));
    if (kept < viewPlaneCount) {
        reportError(__LINE__);
    }
    CRyVector4d planes[MAX_SEARCH_VIEW_PLANES + 2];
    for (int i = 0; i < kept; ++i) {
        planes[i] = viewPlanes[i];
    }
    const double dx = direction[0];
    const double dy = direction[1];
    const double dz = direction[2];
    const double eyeDepth = dx * eye[0] + dy * eye[1] + dz * eye[2];
    const double slabNear = nearDepth - kSlabMargin * std::fabs(nearDepth);
    const double slabFar = farDepth + kSlabMargin * std::fabs(farDepth);
    planes[kept].set(dx, dy, dz, -eyeDepth - slabNear);
    planes[kept + 1].set(-dx, -dy, -dz, eyeDepth + slabFar);

    window->renderLayers(kept + 2, planes, renderList);
    releasePicker(*picker);
    return search.found ? search.best : 0.0;
}
