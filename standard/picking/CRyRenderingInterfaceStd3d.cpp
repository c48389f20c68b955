/*
 * Reduces what datasets draw to segments and triangles and passes them to the owning context's
 * clipper together with its relative planes. Origin, camera, planes and the active plane count all
 * live in the context, so this object carries nothing from call to call. Coordinates are floats
 * relative to the current origin, which is why setOrigin has to precede the primitives that depend
 * on it. Both private funnels, segment() and triangle(), check for an open item, so the public
 * drawing methods need no check of their own.
 */
#include "standard/picking/CRyRenderingInterfaceStd3d.h"

#include "CRyVector3f.h"
#include "RyEdgeListWalk.h"
#include "standard/picking/CRyRenderingDeviceContextPicker.h"

#include <cmath>

namespace RenderingDevicePicker {

namespace {

// The measure of an item nobody can measure: what every drawing interface
// answers before it knows better.
const float kUnmeasuredPixels = IRyRenderingInterfaceStd3d::UNMEASURED_DETAIL_SCALE;

} // namespace

// Moves the local frame: the relative eye and the relative planes both depend on the origin, so
// they are rebuilt together. Without that, clipping and detail measuring would mix two frames.
void CRyRenderingInterfaceStd3d::setOrigin(const double origin[3])
{
    CRyRenderingDeviceContextPicker& context = *m_owner;
    for (int k = 0; k < 3; ++k) {
        context.m_origin[k] = origin[k];
        // Subtracts in double and narrows afterwards. An eye at 100000000.25 with the origin at
        // 100000000 gives exactly 0.25, while floats of that size lie 8 apart.
        context.m_eyeRelative[k] = static_cast<float>(context.m_eye[k] - origin[k]);
    }
    // With no item open there are no planes to rewrite. The origin and the relative eye have been
    // stored by then all the same.
    if (context.m_activePlaneCount < 0) {
        context.reportError(__LINE__);
        return;
    }
    context.updateRelativePlanes();
}

// Estimates how many pixels a feature of the given size covers on the segment p0 to p1. Projection
// type 0 or a zero pixel size is reported and leaves the unmeasured value in place; an unknown
// type leaves it too, but without a report. The threshold is handed out in every case.
void CRyRenderingInterfaceStd3d::measureDetail(const float p0[3], const float p1[3], float size, float* scale,
                                               float* threshold)
{
    const CRyRenderingDeviceContextPicker& context = *m_owner;
    float pixels = kUnmeasuredPixels;
    switch (context.m_projectionType) {
    case 0:
        context.reportError(__LINE__);
        break;
    case CRyRenderingDeviceContextPicker::PROJECTION_PERSPECTIVE: {
        if (context.m_pixelSizePerDepth == 0.0f) {
            context.reportError(__LINE__);
            break;
        }
        // The point of the segment nearest the eye decides how large it
        // looks.
        const CRyVector3f a(p0[0], p0[1], p0[2]);
        const CRyVector3f eye(context.m_eyeRelative[0], context.m_eyeRelative[1], context.m_eyeRelative[2]);
        CRyVector3f d;
        CRyVector3f(p1[0], p1[1], p1[2]).subtract(d, a);
        CRyVector3f toEye;
        eye.subtract(toEye, a);
        const float lengthSquared = d.lengthSquared();
        // t is the projection not yet divided by the squared length, so 0 stands for p0 and
        // lengthSquared for p1. With p0 (0,0,0), p1 (10,0,0) and the eye at (4,3,0), t is 40 of
        // 100, the nearest point is (4,0,0) and the distance is 3.
        const float t = CRyVector3f::dot(toEye, d);
        CRyVector3f nearest = a;
        // A segment no longer than 0.01 counts as the point p0, which keeps the division below
        // away from a tiny divisor. A negative t means the eye lies before p0, so p0 stays the
        // nearest point.
        if (lengthSquared > 0.0001f && t >= 0.0f) {
            if (t >= lengthSquared) {
                nearest.set(p1[0], p1[1], p1[2]);
            } else {
                CRyVector3f step;
                d.scaled(step, t / lengthSquared);
                a.add(nearest, step);
            }
        }
        CRyVector3f fromEye;
        nearest.subtract(fromEye, eye);
        float distance = fromEye.length();
        // Keeps the divisor above zero when the eye lies on the segment.
        if (distance < 0.001f) {
            distance = 0.001f;
        }
        // Size 2 at distance 100 with 0.001 units per pixel and depth gives 2 / 0.1 = 20 pixels.
        pixels = size / (context.m_pixelSizePerDepth * distance);
        break;
    }
    case CRyRenderingDeviceContextPicker::PROJECTION_ORTHOGRAPHIC:
        if (context.m_pixelSizeConstant == 0.0f) {
            context.reportError(__LINE__);
            break;
        }
        // Without perspective a pixel has the same size at every depth, so the segment's position
        // plays no part.
        pixels = size / context.m_pixelSizeConstant;
        break;
    default:
        break;
    }
    if (scale != nullptr) {
        *scale = pixels;
    }
    if (threshold != nullptr) {
        *threshold = context.m_detailThreshold;
    }
}

void CRyRenderingInterfaceStd3d::segment(const float p0[3], const float p1[3])
{
    CRyRenderingDeviceContextPicker& context = *m_owner;
    if (context.m_activePlaneCount < 0) {
        context.reportError(__LINE__);
        return;
    }
    // The unclipped world ends are set before the clipper runs, so that they belong to this
    // segment and not to the previous one while it is being cut. The sums are made in double
    // because the origin is double.
    for (int k = 0; k < 3; ++k) {
        context.m_lineStart[k] = context.m_origin[k] + p0[k];
        context.m_lineEnd[k] = context.m_origin[k] + p1[k];
    }
    context.m_clipper.clipLine(context.m_activePlaneCount, context.m_relativePlanes, p0, p1, 0, 0);
}

void CRyRenderingInterfaceStd3d::triangle(const float c0[3], const float c1[3], const float c2[3])
{
    CRyRenderingDeviceContextPicker& context = *m_owner;
    if (context.m_activePlaneCount < 0) {
        context.reportError(__LINE__);
        return;
    }
    context.m_clipper.clipTriangle(context.m_activePlaneCount, context.m_relativePlanes, c0, c1, c2, 0, 0, 0);
}

void CRyRenderingInterfaceStd3d::reportBadIndex(int line) const
{
    m_owner->reportError(line);
}

void CRyRenderingInterfaceStd3d::drawLines(int pointCount, const float points[][3])
{
    // Points are taken in separate pairs, not as a strip: five points give the segments 0-1 and
    // 2-3, and the last point is dropped.
    for (int i = 0; i + 1 < pointCount; i += 2) {
        segment(points[i], points[i + 1]);
    }
}

// Builds the frame for screen-aligned symbols from the camera and the current origin. Only right
// is normalised here; up is used at its stored length, so it has to be a unit vector for both axes
// to share one scale.
CRyRenderingInterfaceStd3d::ScreenAxes CRyRenderingInterfaceStd3d::screenAxes(float maximumPixelSize) const
{
    const CRyRenderingDeviceContextPicker& context = *m_owner;
    ScreenAxes axes;
    const CRyVector3f direction(context.m_viewDirection[0], context.m_viewDirection[1], context.m_viewDirection[2]);
    axes.up.set(context.m_up[0], context.m_up[1], context.m_up[2]);
    CRyVector3f::cross(axes.right, direction, axes.up);
    axes.right.normalize();

    // One pixel at the origin's depth, but never more than the dataset
    // allows, so that symbols far away stop growing in the world.
    const double depth = (context.m_origin[0] - context.m_eye[0]) * context.m_viewDirection[0] +
                         (context.m_origin[1] - context.m_eye[1]) * context.m_viewDirection[1] +
                         (context.m_origin[2] - context.m_eye[2]) * context.m_viewDirection[2];
    // At depth 50 with 0.01 per depth and a constant of 0, a pixel is 0.5 world units; a maximum
    // of 0.2 would cut that to 0.2.
    const float pixel = static_cast<float>(depth) * context.m_pixelSizePerDepth + context.m_pixelSizeConstant;
    axes.scale = pixel < maximumPixelSize ? pixel : maximumPixelSize;
    return axes;
}

void CRyRenderingInterfaceStd3d::ScreenAxes::place(const float offset[2], float out[3]) const
{
    // With scale 0.5, right (1,0,0) and up (0,1,0), the offset (4,2) lands at (2,1,0).
    const float u = offset[0] * scale;
    const float v = offset[1] * scale;
    out[0] = u * right.x + v * up.x;
    out[1] = u * right.y + v * up.y;
    out[2] = u * right.z + v * up.z;
}

void CRyRenderingInterfaceStd3d::drawLines2D(float maximumPixelSize, int pointCount, const float points[][2])
{
    if (pointCount < 2) {
        return;
    }
    // One frame serves all pairs, since neither origin nor camera changes within the call.
    const ScreenAxes axes = screenAxes(maximumPixelSize);
    for (int i = 0; i + 1 < pointCount; i += 2) {
        float ends[2][3];
        axes.place(points[i], ends[0]);
        axes.place(points[i + 1], ends[1]);
        drawLines(2, ends);
    }
}

void CRyRenderingInterfaceStd3d::drawTriangle2D(float maximumPixelSize, const float p0[2], const float p1[2],
                                                const float p2[2])
{
    const ScreenAxes axes = screenAxes(maximumPixelSize);
    float c0[3];
    float c1[3];
    float c2[3];
    axes.place(p0, c0);
    axes.place(p1, c1);
    axes.place(p2, c2);
    triangle(c0, c1, c2);
}

void CRyRenderingInterfaceStd3d::drawTexturedTriangle2D(float maximumPixelSize, const float p0[2], const float*,
                                                        const float p1[2], const float*, const float p2[2],
                                                        const float*)
{
    // Texture coordinates do not affect the shape, so only the corners are passed on.
    drawTriangle2D(maximumPixelSize, p0, p1, p2);
}

void CRyRenderingInterfaceStd3d::drawPoint(const float point[3])
{
    segment(point, point);
}

void CRyRenderingInterfaceStd3d::drawPoints(int count, const float points[][3])
{
    for (int i = 0; i < count; ++i) {
        segment(points[i], points[i]);
    }
}

// Single edges are reported whatever way their faces look: only edge lists
// are filtered by facing.
void CRyRenderingInterfaceStd3d::drawSilhouetteEdge(const float p0[3], const float p1[3], const float*,
                                                    const float*, float)
{
    segment(p0, p1);
}

void CRyRenderingInterfaceStd3d::drawEdge(const float p0[3], const float p1[3], const float*, const float*, bool,
                                          float)
{
    segment(p0, p1);
}

void CRyRenderingInterfaceStd3d::drawTriangles(int count, const triangle3D_t triangles[])
{
    for (int i = 0; i < count; ++i) {
        const triangle3D_t& t = triangles[i];
        triangle(t.position[0], t.position[1], t.position[2]);
    }
}

void CRyRenderingInterfaceStd3d::drawTexturedTriangles(int count, const texturedtriangle3D_t triangles[])
{
    for (int i = 0; i < count; ++i) {
        const texturedtriangle3D_t& t = triangles[i];
        triangle(t.position[0], t.position[1], t.position[2]);
    }
}

// Indices are checked against the counts handed in, so that a dataset with a
// broken index list loses the triangles it broke instead of reading beyond
// its arrays.
void CRyRenderingInterfaceStd3d::drawIndexedTriangles(int vertexCount, const float vertices[][6], int indexCount,
                                                      const std::uint32_t indices[])
{
    // A negative count becomes 0 before it is compared as unsigned; cast directly, -1 would turn
    // into 4294967295 and let nearly every index through.
    const std::uint32_t limit = vertexCount > 0 ? static_cast<std::uint32_t>(vertexCount) : 0;
    bool badIndex = false;
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const std::uint32_t a = indices[i];
        const std::uint32_t b = indices[i + 1];
        const std::uint32_t c = indices[i + 2];
        if (a >= limit || b >= limit || c >= limit) {
            badIndex = true;
            continue;
        }
        // Each vertex is its normal followed by its position.
        triangle(vertices[a] + 3, vertices[b] + 3, vertices[c] + 3);
    }
    // One report covers the whole call, however many triangles were skipped.
    if (badIndex) {
        reportBadIndex(__LINE__);
    }
}

// Indices reach vertices in two steps: an index selects a corner, and the corner's first entry
// selects the vertex. If corners[5] is {2, 7}, index 5 draws vertex 2; the second entry and the
// normals are not read.
void CRyRenderingInterfaceStd3d::drawMesh(int vertexCount, int, std::uint16_t cornerCount, int indexCount,
                                          const float vertices[][3], const float[][3],
                                          const std::uint16_t corners[][2], const std::uint16_t indices[])
{
    const int vertexLimit = vertexCount > 0 ? vertexCount : 0;
    bool badIndex = false;
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const std::uint16_t c[3] = {indices[i], indices[i + 1], indices[i + 2]};
        // The corner indices must be tested first: short-circuiting keeps corners[] from being
        // read with an index beyond cornerCount.
        if (c[0] >= cornerCount || c[1] >= cornerCount || c[2] >= cornerCount ||
            corners[c[0]][0] >= vertexLimit || corners[c[1]][0] >= vertexLimit || corners[c[2]][0] >= vertexLimit) {
            badIndex = true;
            continue;
        }
        triangle(vertices[corners[c[0]][0]], vertices[corners[c[1]][0]], vertices[corners[c[2]][0]]);
    }
    if (badIndex) {
        reportBadIndex(__LINE__);
    }
}

void CRyRenderingInterfaceStd3d::drawEdgeList(int vertexCount, int normalCount, int silhouetteCount,
                                              int featureCount, int lineCount, const float vertices[][3],
                                              const float normals[][3], const std::uint16_t edges[],
                                              bool featuresAlways, float)
{
    const CRyRenderingDeviceContextPicker& context = *m_owner;
    // The walk chooses the edges and calls back twice over: the first function answers facing
    // questions against the eye, the second sends a chosen edge through segment(). Vertices
    // therefore have to be relative to the current origin, like all other points.
    const bool badIndex = walkEdgeList(
        vertexCount, normalCount, silhouetteCount, featureCount, lineCount, vertices, normals, edges, featuresAlways,
        [&context](const float* point, const float* normal) { return context.isFrontFacing(point, normal); },
        [this](const float* a, const float* b) { segment(a, b); });
    if (badIndex) {
        reportBadIndex(__LINE__);
    }
}

} // namespace RenderingDevicePicker
