#pragma once

#include "CRyVector4d.h"

#include <cstdint>

class BRyRuntime;
class IRyRenderingLayerContainer;

// The near and far depth of one region layer, enclosing what was queued for
// it, and the depth interval of its fogged items. Depth is the signed
// distance along the view direction from the eye, (p - eye) . direction,
// with the direction as the camera keeps it.
//
// In a perspective view whose far-to-near ratio exceeds 100 the near depth
// is refined by the depth of the nearest geometry actually there, found
// through a private picking device that this object creates through its
// world and owns for its lifetime.
//
// Use: reset, add for every queued item, compute once.
class ZBufferRanges {
public:
    enum {
        PROJECTION_PERSPECTIVE = 1,
        PROJECTION_ORTHOGRAPHIC = 2,
        // Symbol-library items are drawn at a fixed screen size around their
        // location: only their centre counts.
        LAYER_SYMBOL_LIBRARY = 3,
        // The view planes handed on to the nearest-depth search.
        MAX_SEARCH_VIEW_PLANES = 30
    };

    // Creates the private picking device and its context in the world; when
    // that fails the search is left out and the boxes' near depth is kept.
    ZBufferRanges(BRyRuntime* runtime, int worldId);
    // Deletes whichever of the two were made.
    ~ZBufferRanges();

    ZBufferRanges(const ZBufferRanges&) = delete;
    ZBufferRanges& operator=(const ZBufferRanges&) = delete;

    void reset();

    // Accumulates a queued item's box (minimum corner and size). A box that
    // lies wholly behind the eye of a perspective view does not count for
    // near and far, only for the fog interval. A box with a value that is
    // not finite is reported and left out.
    void add(int projectionType, int layerType, const double eye[3], const float direction[3],
             const double boxMinimum[3], const double boxSize[3], bool fogged);

    // The final near and far (widened slightly, near at least 0.001, and in
    // perspective views refined by the nearest-depth search), fog near and
    // fog far. Any out-pointer may be null.
    void compute(const double eye[3], const float direction[3], const float up[3], int projectionType,
                 double fieldOfView, double orthoScale, double detailThreshold, double pixelSizeConstant,
                 double pixelSizePerDepth, int viewPlaneCount, const CRyVector4d viewPlanes[],
                 IRyRenderingLayerContainer* renderList, double* nearDepth, double* farDepth, double* fogNear,
                 double* fogFar);

    int worldId() const { return m_worldId; }
    // 0 when that creation failed.
    int pickingDeviceId() const { return m_pickingDeviceId; }
    int pickingContextId() const { return m_pickingContextId; }

    double nearDepth() const { return m_near; }
    double smallestFarDepth() const { return m_smallestFar; }
    double farDepth() const { return m_far; }
    double fogNear() const { return m_fogNear; }
    double fogFar() const { return m_fogFar; }

    // The depth of the nearest point that the private picking device reports
    // between depths nearDepth and farDepth (widened by a thousandth of
    // each, so that geometry lying exactly at them is kept) inside the view
    // planes; 0 when
    // nothing is reported. Left to the caller's near (answered unchanged)
    // when the picking context or one of its interfaces is missing.
    double searchNearest(const double eye[3], const float direction[3], const float up[3], double fieldOfView,
                         double orthoScale, double detailThreshold, double pixelSizeConstant,
                         double pixelSizePerDepth, int viewPlaneCount, const CRyVector4d viewPlanes[],
                         double nearDepth, double farDepth, IRyRenderingLayerContainer* renderList);

private:
    void reportError(int line) const;

    std::int32_t m_worldId;
    std::int32_t m_pickingDeviceId;
    std::int32_t m_pickingContextId;
    double m_near;
    double m_smallestFar;
    double m_far;
    double m_fogNear;
    double m_fogFar;

    BRyRuntime* m_runtime;
    bool m_hasDevice;
    bool m_hasContext;
};
