/*
 * Cuts surfaces with a set of planes and sends the section lines to a sink, segment by segment.
 * The triangle calls check their input and pass vertex positions to clipTriangle, which handles
 * one plane per recursion step, keeps the inner part of the triangle and gives the cut to
 * clipSegment for trimming by the remaining planes. Positions are floats relative to an origin, so
 * setCamera, setOrigin and setPlanes each refresh a float copy of the planes in that same frame.
 * Line, point and edge calls do nothing, and without planes no segment is produced.
 */
#include "opengl/CRyRenderingInterfaceStd3dClipper.h"

#include "IRyCRT.h"
#include "IRyGeometryClipperSink.h"
#include "opengl/IRenderingInterfaceStd3dClipperCB.h"
#include "opengl/RyHostBlock.h"

#include <algorithm>
#include <cmath>

namespace {

// Shared by the detail measurement and the screen-triangle depth.
float dot3(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The plane's a, b, c dotted with p, without d.
float side(const float plane[4], const float p[3])
{
    return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2];
}

// Same as a*x + b*y + c*z + d > 0, and strict: a point on the plane counts as outside. For the
// plane (0, 0, 1, -5), z = 6 gives 6 > 5 and is inside, while z = 5 gives 5 > 5 and is not. A
// triangle lying in the plane therefore yields no line.
bool inside(const float plane[4], float s)
{
    return s > -plane[3];
}

// Where the edge from a (inside) to b (outside) crosses the plane.
void crossing(const float plane[4], const float a[3], float sa, const float b[3], float sb, float out[3])
{
    // Callers pass the inside end first. Two triangles sharing an edge walk it in opposite
    // directions, yet both ask for the crossing with the same arguments, so their section lines
    // meet in the same point.
    intersectPlaneEdge(a, b, out, sa, sb, plane[3]);
}

} // namespace

// Starts without planes, so the triangle calls produce nothing until setPlanes succeeds.
CRyRenderingInterfaceStd3dClipper::CRyRenderingInterfaceStd3dClipper(IRyCRT* crt, int pool,
                                                                     IRenderingInterfaceStd3dClipperCB* sink)
    : m_sink(sink),
      m_projectionType(PROJECTION_PERSPECTIVE),
      m_eye{0.0, 0.0, 0.0},
      m_direction{0.0f, 0.0f, 0.0f},
      m_right{0.0f, 0.0f, 0.0f},
      m_up{0.0f, 0.0f, 0.0f},
      m_origin{0.0, 0.0, 0.0},
      m_eyeRelative{0.0f, 0.0f, 0.0f},
      m_viewerNormal{0.0f, 0.0f, 0.0f},
      m_detailThreshold(1.0),
      m_fieldOfView(45.0),
      m_orthoHeight(1.0),
      m_pixelSizeConstant(1.0f),
      m_pixelSizePerDepth(1.0f),
      m_planeCount(0),
      m_planes(nullptr),
      m_floatPlanes(nullptr),
      m_planeBlock(nullptr),
      m_crt(crt),
      m_pool(pool)
{
}

CRyRenderingInterfaceStd3dClipper::~CRyRenderingInterfaceStd3dClipper()
{
    // A count of 0 allocates nothing and only gives back the current block.
    setPlanes(0, nullptr);
}

// Puts the origin back to zero, so an origin meant for the following geometry has to be set after
// the camera. A null argument leaves the old camera in place.
void CRyRenderingInterfaceStd3dClipper::setCamera(const double eye[3], const float direction[3], const float up[3])
{
    if (eye == nullptr || direction == nullptr || up == nullptr) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
        return;
    }
    for (int k = 0; k < 3; ++k) {
        m_eye[k] = eye[k];
        m_direction[k] = direction[k];
        m_up[k] = up[k];
        m_origin[k] = 0.0;
        m_viewerNormal[k] = -direction[k];
    }
    // Cross product direction x up: looking along (0, 0, -1) with up (0, 1, 0) gives right = (1,
    // 0, 0). Nothing is normalised here, so right has unit length only if the inputs are
    // perpendicular unit vectors.
    m_right[0] = direction[1] * up[2] - direction[2] * up[1];
    m_right[1] = direction[2] * up[0] - direction[0] * up[2];
    m_right[2] = direction[0] * up[1] - direction[1] * up[0];
    updateRelativePlanes();
}

// A pixel covers constant + perDepth * depth units. The screen triangles use the whole sum;
// measureDetail uses only the constant in orthographic projection and only the per-depth part in
// perspective. The planes do not depend on it, so nothing is refreshed.
void CRyRenderingInterfaceStd3dClipper::setPixelSize(float constant, float perDepth)
{
    m_pixelSizeConstant = constant;
    m_pixelSizePerDepth = perDepth;
}

// The planes in world coordinates and their float form share one host block,
// so that a clipper built per straddling dataset costs one allocation, and
// the two arrays exist together or not at all.
struct CRyRenderingInterfaceStd3dClipper::PlaneBlock {
    // Stays in double so that each new origin starts from the exact planes and not from values
    // already rounded to float.
    CRyVector4d world[MAX_PLANES];
    float relative[MAX_PLANES][4];
};

// Replaces the whole set or, on false, keeps the previous one. A count above MAX_PLANES is
// reported and cut to the first MAX_PLANES planes, and the call still succeeds.
bool CRyRenderingInterfaceStd3dClipper::setPlanes(int count, const CRyVector4d planes[])
{
    if (count < 0 || (count > 0 && planes == nullptr)) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
        return false;
    }
    if (count > MAX_PLANES) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
        count = MAX_PLANES;
    }
    // The new block is filled before the old one is released, so a refused allocation loses
    // nothing and planes may point into the current set.
    PlaneBlock* block = nullptr;
    if (count > 0) {
        block = ryhostblock::allocate<PlaneBlock>(m_crt, m_pool, 1, __FILE__, __LINE__);
        if (block == nullptr) {
            ryhostblock::report(m_crt, __FILE__, __LINE__);
            return false;
        }
        for (int i = 0; i < count; ++i) {
            block->world[i] = planes[i];
        }
    }
    releasePlanes();
    m_planeBlock = block;
    m_planes = block != nullptr ? block->world : nullptr;
    m_floatPlanes = block != nullptr ? block->relative : nullptr;
    m_planeCount = count;
    // Gives the float half of the new block its values; clipping reads only that half.
    updateRelativePlanes();
    return true;
}

void CRyRenderingInterfaceStd3dClipper::releasePlanes()
{
    ryhostblock::release(m_crt, m_pool, m_planeBlock, __FILE__, __LINE__);
    m_planes = nullptr;
    m_floatPlanes = nullptr;
    m_planeCount = 0;
}

void CRyRenderingInterfaceStd3dClipper::updateRelativePlanes()
{
    for (int k = 0; k < 3; ++k) {
        // Subtracted in double and narrowed afterwards, which keeps a small distance between two
        // large coordinates. This comes before the check for planes because measureDetail and
        // buildScreenTriangle need the relative eye without any plane too.
        m_eyeRelative[k] = static_cast<float>(m_eye[k] - m_origin[k]);
    }
    if (m_planes == nullptr || m_floatPlanes == nullptr) {
        return;
    }
    for (int i = 0; i < m_planeCount; ++i) {
        const CRyVector4d& plane = m_planes[i];
        m_floatPlanes[i][0] = static_cast<float>(plane.a);
        m_floatPlanes[i][1] = static_cast<float>(plane.b);
        m_floatPlanes[i][2] = static_cast<float>(plane.c);
        // Moving the origin to o leaves the normal alone and turns d into d + n * o. The plane (1,
        // 0, 0, -1000005) with the origin at x = 1000000 becomes (1, 0, 0, -5), so a relative x of
        // 6 is inside. The sum is formed in double, where the large terms cancel before the
        // narrowing.
        m_floatPlanes[i][3] =
            static_cast<float>(plane.d + plane.a * m_origin[0] + plane.b * m_origin[1] + plane.c * m_origin[2]);
    }
}

void CRyRenderingInterfaceStd3dClipper::setOrigin(const double origin[3])
{
    if (origin == nullptr) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
        return;
    }
    // The sink hears of the origin even if it is unchanged here, since the segments it receives
    // are relative to that origin.
    if (m_sink != nullptr) {
        m_sink->setOrigin(origin);
    }
    // An equal origin would give the same float planes, so the refresh is skipped.
    if (origin[0] == m_origin[0] && origin[1] == m_origin[1] && origin[2] == m_origin[2]) {
        return;
    }
    for (int k = 0; k < 3; ++k) {
        m_origin[k] = origin[k];
    }
    updateRelativePlanes();
}

// Tells how many pixels a feature of the given size covers, judged at the point of the segment
// p0-p1 nearest to the eye. Where no measurement is possible, the scale is
// UNMEASURED_DETAIL_SCALE. Either output may be null.
void CRyRenderingInterfaceStd3dClipper::measureDetail(const float p0[3], const float p1[3], float size, float* scale,
                                                      float* threshold)
{
    float measured = UNMEASURED_DETAIL_SCALE;
    if (p0 != nullptr && p1 != nullptr) {
        if (m_projectionType == PROJECTION_ORTHOGRAPHIC) {
            // A pixel of no size (the context's default) measures nothing.
            if (m_pixelSizeConstant > 0.0f) {
                measured = size / m_pixelSizeConstant;
            }
        } else if (m_projectionType == PROJECTION_PERSPECTIVE && m_pixelSizePerDepth > 0.0f) {
            const float d[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
            const float length2 = dot3(d, d);
            const float toEye[3] = {m_eyeRelative[0] - p0[0], m_eyeRelative[1] - p0[1], m_eyeRelative[2] - p0[2]};
            // t is the projection of the eye on the segment, scaled by its squared length: below 0
            // the nearest point is p0, from length2 upwards it is p1. With p0 = (0, 0, 0), p1 =
            // (10, 0, 0) and the eye at (4, 3, 0), t = 40 and length2 = 100, so f = 0.4, q = (4,
            // 0, 0) and the distance is 3. A segment no longer than about 0.01 is treated as the
            // point p0, which also avoids dividing by a tiny length2.
            const float t = dot3(toEye, d);
            float q[3] = {p0[0], p0[1], p0[2]};
            if (length2 > 0.0001f && t >= 0.0f) {
                if (t >= length2) {
                    q[0] = p1[0];
                    q[1] = p1[1];
                    q[2] = p1[2];
                } else {
                    const float f = t / length2;
                    for (int k = 0; k < 3; ++k) {
                        q[k] = p0[k] + d[k] * f;
                    }
                }
            }
            const float e[3] = {q[0] - m_eyeRelative[0], q[1] - m_eyeRelative[1], q[2] - m_eyeRelative[2]};
            // The lower bound keeps the division defined when the eye lies on the segment.
            const float distance = std::max(std::sqrt(dot3(e, e)), 0.001f);
            measured = size / (m_pixelSizePerDepth * distance);
        }
    }
    // Catches an infinite or NaN result, for example from a size that is not finite.
    if (!std::isfinite(measured)) {
        measured = UNMEASURED_DETAIL_SCALE;
    }
    if (scale != nullptr) {
        *scale = measured;
    }
    if (threshold != nullptr) {
        *threshold = static_cast<float>(m_detailThreshold);
    }
}

// Section lines come from surfaces only.
void CRyRenderingInterfaceStd3dClipper::drawLines(int, const float[][3]) {}
void CRyRenderingInterfaceStd3dClipper::drawLines2D(float, int, const float[][2]) {}
void CRyRenderingInterfaceStd3dClipper::drawPoint(const float[3]) {}
void CRyRenderingInterfaceStd3dClipper::drawPoints(int, const float[][3]) {}
void CRyRenderingInterfaceStd3dClipper::drawSilhouetteEdge(const float[3], const float[3], const float[3],
                                                           const float[3], float)
{
}
void CRyRenderingInterfaceStd3dClipper::drawEdge(const float[3], const float[3], const float[3], const float[3], bool,
                                                 float)
{
}
void CRyRenderingInterfaceStd3dClipper::drawEdgeList(int, int, int, int, int, const float[][3], const float[][3],
                                                     const std::uint16_t[], bool, float)
{
}

// Turns pixel offsets into positions on the plane through the origin spanned by right and up, so
// the triangle faces the viewer.
void CRyRenderingInterfaceStd3dClipper::buildScreenTriangle(float maximumPixelSize, const float* const points[3],
                                                            float out[3][3]) const
{
    // The origin's depth along the view, relative to the eye.
    const float toOrigin[3] = {-m_eyeRelative[0], -m_eyeRelative[1], -m_eyeRelative[2]};
    const float depth = dot3(toOrigin, m_direction);
    // One pixel size, taken at the origin's depth, serves all three corners. With depth 10, 0.01
    // per depth and constant 0 a pixel is 0.1 units; a maximum of 0.05 lowers it to 0.05, and the
    // point (20, 0) then lies 1 unit along right.
    const float pixel = std::min(depth * m_pixelSizePerDepth + m_pixelSizeConstant, maximumPixelSize);
    for (int v = 0; v < 3; ++v) {
        const float x = points[v][0] * pixel;
        const float y = points[v][1] * pixel;
        for (int k = 0; k < 3; ++k) {
            out[v][k] = m_right[k] * x + m_up[k] * y;
        }
    }
}

void CRyRenderingInterfaceStd3dClipper::drawTriangle2D(float maximumPixelSize, const float p0[2], const float p1[2],
                                                       const float p2[2])
{
    if (p0 == nullptr || p1 == nullptr || p2 == nullptr) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
        return;
    }
    const float* const points[3] = {p0, p1, p2};
    triangle3D_t triangle;
    buildScreenTriangle(maximumPixelSize, points, triangle.position);
    for (int v = 0; v < 3; ++v) {
        for (int k = 0; k < 3; ++k) {
            triangle.normal[v][k] = m_viewerNormal[k];
        }
    }
    // From here on the screen triangle is cut like any other surface; drawTriangles uses its
    // positions and ignores the normals.
    drawTriangles(1, &triangle);
}

void CRyRenderingInterfaceStd3dClipper::drawTexturedTriangle2D(float maximumPixelSize, const float p0[2],
                                                               const float t0[2], const float p1[2], const float t1[2],
                                                               const float p2[2], const float t2[2])
{
    if (p0 == nullptr || p1 == nullptr || p2 == nullptr || t0 == nullptr || t1 == nullptr || t2 == nullptr) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
        return;
    }
    const float* const points[3] = {p0, p1, p2};
    const float* const textures[3] = {t0, t1, t2};
    texturedtriangle3D_t triangle;
    buildScreenTriangle(maximumPixelSize, points, triangle.position);
    for (int v = 0; v < 3; ++v) {
        for (int k = 0; k < 3; ++k) {
            triangle.normal[v][k] = m_viewerNormal[k];
        }
        triangle.texture[v][0] = textures[v][0];
        triangle.texture[v][1] = textures[v][1];
    }
    drawTexturedTriangles(1, &triangle);
}

void CRyRenderingInterfaceStd3dClipper::drawTriangles(int count, const triangle3D_t triangles[])
{
    if (count < 0 || (count > 0 && triangles == nullptr)) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
        return;
    }
    // Leaving early when there are no planes also keeps the null m_floatPlanes out of the loop.
    const int planes = planeCount();
    if (planes == 0) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        const triangle3D_t& t = triangles[i];
        clipTriangle(planes, m_floatPlanes, t.position[0], t.position[1], t.position[2]);
    }
}

void CRyRenderingInterfaceStd3dClipper::drawTexturedTriangles(int count, const texturedtriangle3D_t triangles[])
{
    if (count < 0 || (count > 0 && triangles == nullptr)) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
        return;
    }
    const int planes = planeCount();
    if (planes == 0) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        // Texture coordinates play no part in the section, so the positions are clipped just as in
        // drawTriangles.
        const texturedtriangle3D_t& t = triangles[i];
        clipTriangle(planes, m_floatPlanes, t.position[0], t.position[1], t.position[2]);
    }
}

void CRyRenderingInterfaceStd3dClipper::drawIndexedTriangles(int vertexCount, const float vertices[][6],
                                                             int indexCount, const std::uint32_t indices[])
{
    if (vertexCount < 0 || indexCount < 0 || (vertexCount > 0 && vertices == nullptr) ||
        (indexCount > 0 && indices == nullptr)) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
        return;
    }
    const int planes = planeCount();
    if (planes == 0) {
        return;
    }
    // The cast is sound because negative counts were turned away above; it allows an unsigned
    // comparison with the indices.
    const std::uint32_t vertexLimit = static_cast<std::uint32_t>(vertexCount);
    bool skipped = false;
    // One or two indices left over at the end are ignored: 7 indices give two triangles.
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const std::uint32_t a = indices[i];
        const std::uint32_t b = indices[i + 1];
        const std::uint32_t c = indices[i + 2];
        if (a >= vertexLimit || b >= vertexLimit || c >= vertexLimit) {
            skipped = true;
            continue;
        }
        // The position follows the normal in each vertex.
        clipTriangle(planes, m_floatPlanes, vertices[a] + 3, vertices[b] + 3, vertices[c] + 3);
    }
    // Reported once per call, however many triangles were left out; the valid ones have been
    // clipped.
    if (skipped) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
    }
}

void CRyRenderingInterfaceStd3dClipper::drawMesh(int vertexCount, int, std::uint16_t cornerCount, int indexCount,
                                                 const float vertices[][3], const float[][3],
                                                 const std::uint16_t corners[][2], const std::uint16_t indices[])
{
    if (vertexCount < 0 || indexCount < 0 || (vertexCount > 0 && vertices == nullptr) ||
        (cornerCount > 0 && corners == nullptr) || (indexCount > 0 && indices == nullptr)) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
        return;
    }
    const int planes = planeCount();
    if (planes == 0) {
        return;
    }
    bool skipped = false;
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const float* position[3] = {nullptr, nullptr, nullptr};
        for (int v = 0; v < 3; ++v) {
            const std::uint16_t corner = indices[i + v];
            // An index selects a corner, and the corner's first entry selects the vertex. The
            // order of the two tests matters: corners may be read only once the corner number is
            // known to be in range.
            if (corner >= cornerCount || corners[corner][0] >= vertexCount) {
                break;
            }
            position[v] = vertices[corners[corner][0]];
        }
        // The loop stops at the first bad corner, so position[2] is set only if all three corners
        // were resolved.
        if (position[2] == nullptr) {
            skipped = true;
            continue;
        }
        clipTriangle(planes, m_floatPlanes, position[0], position[1], position[2]);
    }
    if (skipped) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
    }
}

// Trims a segment by the k planes that are left and gives the survivor to the sink. Both cuts keep
// the direction from p to q, and a segment with both ends outside is dropped. The cut points are
// locals of this recursion, so the pointers passed to addSegment hold only during that call.
void CRyRenderingInterfaceStd3dClipper::clipSegment(int k, const float (*planes)[4], const float p[3],
                                                    const float q[3])
{
    if (k <= 0) {
        if (m_sink != nullptr) {
            m_sink->addSegment(p, q);
        }
        return;
    }
    const float* plane = planes[0];
    const float sp = side(plane, p);
    const float sq = side(plane, q);
    const bool pIn = inside(plane, sp);
    const bool qIn = inside(plane, sq);
    if (pIn && qIn) {
        clipSegment(k - 1, planes + 1, p, q);
    } else if (pIn) {
        float x[3];
        crossing(plane, p, sp, q, sq, x);
        clipSegment(k - 1, planes + 1, p, x);
    } else if (qIn) {
        float x[3];
        crossing(plane, q, sq, p, sp, x);
        clipSegment(k - 1, planes + 1, x, q);
    }
}

// Each plane adds the line where it cuts the triangle, then the inner part goes on to the
// remaining planes. That line needs trimming only by those later planes, because the triangle has
// already been reduced to the inside of the earlier ones. A plane can split a triangle in two, so
// the work can double with each plane.
void CRyRenderingInterfaceStd3dClipper::clipTriangle(int k, const float (*planes)[4], const float a[3],
                                                     const float b[3], const float c[3])
{
    // The part of a triangle inside every plane yields no line.
    if (k <= 0) {
        return;
    }
    const float* plane = planes[0];
    // With the last plane this points one past the array; it is not read, since both functions
    // return first at k = 0.
    const float (*rest)[4] = planes + 1;
    const int left = k - 1;
    const float sa = side(plane, a);
    const float sb = side(plane, b);
    const float sc = side(plane, c);
    // One bit per inside corner: A is 1, B is 2, C is 4, so A and C inside give 5.
    const int code = (inside(plane, sa) ? 1 : 0) | (inside(plane, sb) ? 2 : 0) | (inside(plane, sc) ? 4 : 0);
    float x[3];
    float y[3];
    switch (code) {
    case 0:
        return;
    // Wholly inside this plane: no line here, but later planes may still cut it.
    case 7:
        clipTriangle(left, rest, a, b, c);
        return;
    // In each case x to y follows the winding of the part that is kept, so in a consistently wound
    // mesh the x of one triangle is the y of its neighbour and the lines chain up. For the plane z
    // = 0 with a = (0, 0, 1), b = (2, 0, -1) and c = (0, 2, -1), x is (1, 0, 0) and y is (0, 1,
    // 0).
    case 1: // A
        crossing(plane, a, sa, b, sb, x);
        crossing(plane, a, sa, c, sc, y);
        clipSegment(left, rest, x, y);
        clipTriangle(left, rest, a, x, y);
        return;
    case 2: // B
        crossing(plane, b, sb, c, sc, x);
        crossing(plane, b, sb, a, sa, y);
        clipSegment(left, rest, x, y);
        clipTriangle(left, rest, y, b, x);
        return;
    case 4: // C
        crossing(plane, c, sc, a, sa, x);
        crossing(plane, c, sc, b, sb, y);
        clipSegment(left, rest, x, y);
        clipTriangle(left, rest, x, y, c);
        return;
    // Two corners inside leave the quadrilateral a, b, x, y, which is split along b-y into two
    // triangles of the original winding.
    case 3: // A, B
        crossing(plane, b, sb, c, sc, x);
        crossing(plane, a, sa, c, sc, y);
        clipSegment(left, rest, x, y);
        clipTriangle(left, rest, y, b, x);
        clipTriangle(left, rest, a, b, y);
        return;
    // Here the kept part is a, x, y, c, split along a-y.
    case 5: // A, C
        crossing(plane, a, sa, b, sb, x);
        crossing(plane, c, sc, b, sb, y);
        clipSegment(left, rest, x, y);
        clipTriangle(left, rest, a, x, y);
        clipTriangle(left, rest, a, y, c);
        return;
    // The kept part is y, b, c, x, split along y-c.
    case 6: // B, C
        crossing(plane, c, sc, a, sa, x);
        crossing(plane, b, sb, a, sa, y);
        clipSegment(left, rest, x, y);
        clipTriangle(left, rest, x, y, c);
        clipTriangle(left, rest, y, b, c);
        return;
    // Not reached: three bits give 0 to 7, and each value has its case above.
    default:
        return;
    }
}
