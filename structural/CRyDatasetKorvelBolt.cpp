/*
 * Draws a bolt made of parts (head with shank, washer, nut, slot) as triangles and as edge lines,
 * both generated anew at each draw. setFrame places the bolt and addPart appends parts;
 * computeExtents must follow, since getBounds, draw and drawEdges use the axial range, diameter
 * and reach it stores. Both draw methods call measure for a size, choose a level of detail by it
 * and let BoltBuilder turn each part's values into points. Coordinates are relative to the layer's
 * origin, which getBounds adds itself and measure hands to the drawing.
 */
#include "structural/CRyDatasetKorvelBolt.h"

#include "CRyVector3f.h"
#include "IRyCRT.h"
#include "IRyRenderingInterfaceStd3d.h"
#include "core/CRyModuleHost.h"
#include "structural/CRyLibExtKorvel.h"
#include "structural/CRyRotation3f.h"
#include "structural/IBoltLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

using KorvelHost = CRyModuleHost<korvelRuntime>;

const float kTwoPi = 6.2831855f;
// A ring of 2n directions for n of at most kMostSegments segments.
const int kMostRing = 2 * CRyDatasetKorvelBolt::kMostSegments;
// Six corners at the even places and the six side directions between them at the odd ones.
const int kHexagonRing = 12;
// Steps of 7.5 degrees: the outline takes every second one, and those between serve as normals of
// its arc segments.
const int kSlotRing = 48;
const float kSurfaceFine = 90.0f;
const float kSurfaceMiddle = 15.0f;
const float kSurfaceCoarse = 4.0f;
const float kEdgeFine = 90.0f;
const float kEdgeLeast = 15.0f;

CRyVector3f vec(const float v[3])
{
    return CRyVector3f(v[0], v[1], v[2]);
}

// Keeps the rings and part buffers, which are sized for kMostSegments, from being overrun. Zero
// passes through, so draw and drawEdges leave before using a level without segments.
int clampSegments(int segments)
{
    return std::min(segments, CRyDatasetKorvelBolt::kMostSegments);
}

// The frame of one bolt and the buffers of one part, with the operations
// the part generators share.
class BoltBuilder {
public:
    // The axis is kept as the frame has it, and heights along the bolt scale with its length;
    // turning needs the unit copy.
    explicit BoltBuilder(const boltframe_t& frame)
        : m_position(vec(frame.position)), m_x(vec(frame.xAxis)), m_axis(vec(frame.boltAxis)),
          m_down(-frame.boltAxis[0], -frame.boltAxis[1], -frame.boltAxis[2]), m_vertexCount(0), m_indexCount(0)
    {
        m_unitAxis = m_axis;
        m_unitAxis.normalize();
    }

    // ring[j] for j = 0 .. count - 1: the x axis turned about the bolt axis
    // by j / count of a turn.
    void ring(int count, CRyVector3f ring[]) const
    {
        const CRyRotation3f step(m_unitAxis, kTwoPi / static_cast<float>(count));
        ring[0] = m_x;
        // Each direction is turned from the one before, so rounding adds up slightly along the
        // ring. With count 12 the step is 30 degrees.
        for (int j = 1; j < count; ++j) {
            step.apply(ring[j], ring[j - 1]);
        }
    }

    // The point at axial coordinate t and radius along direction.
    CRyVector3f at(float t, const CRyVector3f& direction, float radius) const
    {
        return CRyVector3f(m_position.x + m_axis.x * t + direction.x * radius,
                           m_position.y + m_axis.y * t + direction.y * radius,
                           m_position.z + m_axis.z * t + direction.z * radius);
    }

    const CRyVector3f& up() const { return m_axis; }
    const CRyVector3f& down() const { return m_down; }

    // Each part starts with this, as its indices count from 0.
    void clear()
    {
        m_vertexCount = 0;
        m_indexCount = 0;
    }

    // Normal first, then position. Returns the place of the vertex for use in triangle; a part
    // must stay within kMostPartVertices.
    int vertex(const CRyVector3f& normal, const CRyVector3f& position)
    {
        float* v = m_vertices[m_vertexCount];
        v[0] = normal.x;
        v[1] = normal.y;
        v[2] = normal.z;
        v[3] = position.x;
        v[4] = position.y;
        v[5] = position.z;
        return m_vertexCount++;
    }

    void triangle(int a, int b, int c)
    {
        m_indices[m_indexCount++] = static_cast<std::uint32_t>(a);
        m_indices[m_indexCount++] = static_cast<std::uint32_t>(b);
        m_indices[m_indexCount++] = static_cast<std::uint32_t>(c);
    }

    // The quad between rings at two axial coordinates, vertex k and k + 1 at
    // the lower one (a, c) and the upper one (b, d), wound to face away from
    // the axis (outward) or towards it.
    void side(int a, int b, int c, int d, bool outward)
    {
        if (outward) {
            // Facing inward swaps the last two corners of both triangles and changes nothing else.
            triangle(a, c, b);
            triangle(b, c, d);
        } else {
            triangle(a, b, c);
            triangle(b, d, c);
        }
    }

    // A convex end face as a fan from its first vertex, facing up or down
    // the bolt axis.
    void fan(int first, int count, bool facingUp)
    {
        for (int k = 0; k + 2 < count; ++k) {
            if (facingUp) {
                triangle(first, first + k + 1, first + k + 2);
            } else {
                triangle(first, first + k + 2, first + k + 1);
            }
        }
    }

    void submit(IRyRenderingInterfaceStd3d* drawing) const
    {
        drawing->drawIndexedTriangles(m_vertexCount, m_vertices, m_indexCount, m_indices);
    }

    // The hexagon's four vertices per side between axial t0 and t1, wound
    // outward; corners on the even directions of a ring of 12.
    void hexagonSides(const CRyVector3f hexagon[], float t0, float t1, float radius)
    {
        // Appends 24 vertices and 36 indices after what the part already has. Sides share no
        // vertices, since each needs its own flat normal at the common corners. For k = 5 the next
        // corner wraps from 12 to 0.
        for (int k = 0; k < 6; ++k) {
            const CRyVector3f& normal = hexagon[2 * k + 1];
            const CRyVector3f& corner = hexagon[2 * k];
            const CRyVector3f& next = hexagon[(2 * k + 2) % kHexagonRing];
            const int a = vertex(normal, at(t0, corner, radius));
            const int b = vertex(normal, at(t1, corner, radius));
            const int c = vertex(normal, at(t0, next, radius));
            const int d = vertex(normal, at(t1, next, radius));
            side(a, b, c, d, true);
        }
    }

    // The eighteen edges of a hexagonal prism: rims at t0, rims at t1,
    // then the corners between their two facets.
    void hexagonEdges(IRyRenderingInterfaceStd3d* drawing, const CRyVector3f hexagon[], float t0, float t1,
                      float radius, bool always, float fade) const
    {
        // Each edge is passed with the directions of the two faces that meet in it. Vectors go in
        // as the address of x, so x, y and z must lie one after another.
        for (int end = 0; end < 2; ++end) {
            const float t = end == 0 ? t0 : t1;
            const CRyVector3f& face = end == 0 ? m_down : m_axis;
            for (int k = 0; k < 6; ++k) {
                const CRyVector3f p0 = at(t, hexagon[2 * k], radius);
                const CRyVector3f p1 = at(t, hexagon[(2 * k + 2) % kHexagonRing], radius);
                drawing->drawEdge(&p0.x, &p1.x, &face.x, &hexagon[2 * k + 1].x, always, fade);
            }
        }
        for (int k = 0; k < 6; ++k) {
            const CRyVector3f p0 = at(t0, hexagon[2 * k], radius);
            const CRyVector3f p1 = at(t1, hexagon[2 * k], radius);
            drawing->drawEdge(&p0.x, &p1.x, &hexagon[(2 * k + kHexagonRing - 1) % kHexagonRing].x,
                              &hexagon[2 * k + 1].x, always, fade);
        }
    }

    // Rims at both ends and one silhouette line per vertex of a round
    // surface of n segments on a ring of 2n, facing away from the axis or
    // towards it. rimTowardsVertex gives the rims the vertex direction
    // instead of the facet's (the nut's hole).
    void roundEdges(IRyRenderingInterfaceStd3d* drawing, const CRyVector3f ring[], int n, float t0, float t1,
                    float radius, bool outward, bool rimTowardsVertex, bool always, float fade) const
    {
        const float sign = outward ? 1.0f : -1.0f;
        for (int k = 0; k < n; ++k) {
            const int next = (k + 1) % n;
            CRyVector3f facet;
            ring[2 * k + 1].scaled(facet, sign);
            CRyVector3f rim = facet;
            // Negated whatever outward says: the nut's hole passes outward as true and still gets
            // rims that face the axis.
            if (rimTowardsVertex) {
                ring[2 * k].scaled(rim, -1.0f);
            }
            for (int end = 0; end < 2; ++end) {
                const float t = end == 0 ? t0 : t1;
                const CRyVector3f& face = end == 0 ? m_down : m_axis;
                const CRyVector3f p0 = at(t, ring[2 * k], radius);
                const CRyVector3f p1 = at(t, ring[2 * next], radius);
                drawing->drawEdge(&p0.x, &p1.x, &face.x, &rim.x, always, fade);
            }
            CRyVector3f before;
            // The facet before vertex k; with n = 18 and k = 0 it is place 35. Rims take the
            // always flag, silhouette lines do not.
            ring[(2 * k + 2 * n - 1) % (2 * n)].scaled(before, sign);
            const CRyVector3f p0 = at(t0, ring[2 * k], radius);
            const CRyVector3f p1 = at(t1, ring[2 * k], radius);
            drawing->drawSilhouetteEdge(&p0.x, &p1.x, &before.x, &facet.x, fade);
        }
    }

private:
    CRyVector3f m_position;
    CRyVector3f m_x;
    CRyVector3f m_axis;
    CRyVector3f m_down;
    CRyVector3f m_unitAxis;
    int m_vertexCount;
    int m_indexCount;
    float m_vertices[CRyDatasetKorvelBolt::kMostPartVertices][6];
    std::uint32_t m_indices[CRyDatasetKorvelBolt::kMostPartIndices];
};

// ---- surfaces

void buildHead(BoltBuilder& b, const boltpart_t& part)
{
    CRyVector3f hexagon[kHexagonRing];
    b.ring(kHexagonRing, hexagon);
    // value[0] is the width across flats; this factor turns it into the distance from the axis to
    // a corner.
    const float radius = part.value[0] * CRyDatasetKorvelBolt::kCornerPerAcrossFlats;
    // The head lies below 0 on the axis, from -height to 0, and the shank starts at 0.
    const float height = part.value[1];
    b.clear();
    for (int k = 0; k < 6; ++k) {
        b.vertex(b.down(), b.at(-height, hexagon[2 * k], radius));
    }
    for (int k = 0; k < 6; ++k) {
        b.vertex(b.up(), b.at(0.0f, hexagon[2 * k], radius));
    }
    b.fan(0, 6, false);
    b.fan(6, 6, true);
    b.hexagonSides(hexagon, -height, 0.0f, radius);
}

// Lays out four circles of n vertices: lower end, upper end, then the side at 0 and at the full
// length; n = 18 makes 72. The ends need their own copies because their normals point along the
// axis. The side uses the vertex directions as normals, so its shading runs smoothly round.
void buildShank(BoltBuilder& b, const boltpart_t& part, int n)
{
    CRyVector3f ring[kMostRing];
    b.ring(2 * n, ring);
    const float radius = part.value[2] * 0.5f;
    const float length = part.value[3];
    b.clear();
    for (int k = 0; k < n; ++k) {
        b.vertex(b.down(), b.at(0.0f, ring[2 * k], radius));
    }
    for (int k = 0; k < n; ++k) {
        b.vertex(b.up(), b.at(length, ring[2 * k], radius));
    }
    for (int k = 0; k < n; ++k) {
        b.vertex(ring[2 * k], b.at(0.0f, ring[2 * k], radius));
    }
    for (int k = 0; k < n; ++k) {
        b.vertex(ring[2 * k], b.at(length, ring[2 * k], radius));
    }
    b.fan(0, n, false);
    b.fan(n, n, true);
    for (int k = 0; k < n; ++k) {
        const int next = (k + 1) % n;
        b.side(2 * n + k, 3 * n + k, 2 * n + next, 3 * n + next, true);
    }
}

void buildWasher(BoltBuilder& b, const boltpart_t& part, int n)
{
    CRyVector3f ring[kMostRing];
    b.ring(2 * n, ring);
    const float t0 = part.value[0];
    const float t1 = part.value[0] + part.value[3];
    const float inner = part.value[1] * 0.5f;
    const float outer = part.value[2] * 0.5f;
    b.clear();
    // Eight rings of n: the end faces' outer and inner circles at t0 and
    // t1, then the outer side at t0 and t1, then the inner side.
    const float radii[8] = {outer, inner, outer, inner, outer, outer, inner, inner};
    const float heights[8] = {t0, t0, t1, t1, t0, t1, t0, t1};
    for (int r = 0; r < 8; ++r) {
        for (int k = 0; k < n; ++k) {
            CRyVector3f normal = r < 2 ? b.down() : b.up();
            if (r >= 4) {
                // Side rings carry the direction of the facet that starts at the vertex, outward
                // for rings 4 and 5 and towards the axis for 6 and 7.
                ring[2 * k + 1].scaled(normal, r < 6 ? 1.0f : -1.0f);
            }
            b.vertex(normal, b.at(heights[r], ring[2 * k], radii[r]));
        }
    }
    for (int k = 0; k < n; ++k) {
        const int next = (k + 1) % n;
        // The two end faces are wound in opposite ways, since they are seen from opposite sides.
        // Each k adds eight triangles, so n = 18 gives 144.
        b.triangle(k, n + k, next);
        b.triangle(n + k, n + next, next);
        b.triangle(2 * n + k, 2 * n + next, 3 * n + k);
        b.triangle(3 * n + k, 2 * n + next, 3 * n + next);
        b.side(4 * n + k, 5 * n + k, 4 * n + next, 5 * n + next, true);
        b.side(6 * n + k, 7 * n + k, 6 * n + next, 7 * n + next, false);
    }
}

void buildNut(BoltBuilder& b, const boltpart_t& part, int n)
{
    CRyVector3f ring[kMostRing];
    CRyVector3f hexagon[kHexagonRing];
    b.ring(2 * n, ring);
    b.ring(kHexagonRing, hexagon);
    // value[0] is where the nut starts on the axis, value[3] its thickness, value[1] the hole's
    // diameter and value[2] the width across flats.
    const float t0 = part.value[0];
    const float t1 = part.value[0] + part.value[3];
    const float hole = part.value[1] * 0.5f;
    const float radius = part.value[2] * CRyDatasetKorvelBolt::kCornerPerAcrossFlats;
    b.clear();
    for (int k = 0; k < n; ++k) {
        b.vertex(b.down(), b.at(t0, ring[2 * k], hole));
    }
    for (int k = 0; k < n; ++k) {
        b.vertex(b.up(), b.at(t1, ring[2 * k], hole));
    }
    // The hole's side carries the facet directions as they stand, away
    // from the axis.
    for (int end = 0; end < 2; ++end) {
        for (int k = 0; k < n; ++k) {
            b.vertex(ring[2 * k + 1], b.at(end == 0 ? t0 : t1, ring[2 * k], hole));
        }
    }
    for (int k = 0; k < n; ++k) {
        const int next = (k + 1) % n;
        b.side(2 * n + k, 3 * n + k, 2 * n + next, 3 * n + next, false);
    }
    b.hexagonSides(hexagon, t0, t1, radius);
    // Counts what has been laid down so far: 4n vertices of the hole and 24 from hexagonSides, so
    // 96 for n = 18. A change to the number of vertices above must change this sum too.
    const int corners0 = 4 * n + 24;
    const int corners1 = corners0 + 6;
    for (int k = 0; k < 6; ++k) {
        b.vertex(b.down(), b.at(t0, hexagon[2 * k], radius));
    }
    for (int k = 0; k < 6; ++k) {
        b.vertex(b.up(), b.at(t1, hexagon[2 * k], radius));
    }
    // Each end face joins the hole's circle to the hexagon: every hole
    // segment with the corner it lies under, and one triangle more where
    // the corner changes.
    for (int end = 0; end < 2; ++end) {
        const int holeBase = end == 0 ? 0 : n;
        const int cornerBase = end == 0 ? corners0 : corners1;
        // Starting at the last corner makes the first segment add the triangle between corners 5
        // and 0, which closes the face.
        int previous = 5;
        for (int i = 0; i < n; ++i) {
            // Integer division shares the segments out: with n = 18, segments 0 to 2 take corner 0
            // and 15 to 17 take corner 5. n must be at least 6, or a corner would be passed over.
            const int corner = 6 * i / n;
            const int h = holeBase + i;
            const int hNext = holeBase + (i + 1) % n;
            if (corner != previous) {
                if (end == 0) {
                    b.triangle(h, cornerBase + corner, cornerBase + previous);
                } else {
                    b.triangle(h, cornerBase + previous, cornerBase + corner);
                }
                previous = corner;
            }
            if (end == 0) {
                b.triangle(h, hNext, cornerBase + corner);
            } else {
                b.triangle(h, cornerBase + corner, hNext);
            }
        }
    }
}

// The outline of a slot: a stadium of half-length a along x and half-width
// b along y, four quarter arcs of 15 degree steps on a ring of 48 joined by
// the straight sides. Points where two arcs of one centre meet are kept
// once.
struct SlotOutline {
    int count = 0;
    CRyVector3f radial[CRyDatasetKorvelBolt::kSlotGroupRoom]; // from the axis, in the frame
    int direction[CRyDatasetKorvelBolt::kSlotGroupRoom];      // ring index of the point's normal
    int facet[CRyDatasetKorvelBolt::kSlotGroupRoom];          // ring index of the normal after the point
};

// Goes round the four quadrants with seven points each. For a = 20 and b = 5 the arcs have radius
// 5 and their centres lie 15 out along x; the two places where arcs share a centre drop one point
// each, which leaves 26. With a = b all four places do, and 24 remain.
void slotOutline(const CRyVector3f ring[], const CRyVector3f& x, const CRyVector3f& y, float a, float b,
                 SlotOutline& out)
{
    // The smaller half-size becomes the radius, so along or across is exactly zero and the
    // comparisons with 0.0f below hold.
    const float r = std::min(a, b);
    const float along = a - r;
    const float across = b - r;
    const float signX[4] = {1.0f, -1.0f, -1.0f, 1.0f};
    const float signY[4] = {1.0f, 1.0f, -1.0f, -1.0f};
    // The centres of quadrants q and q - 1 differ along x for odd q and
    // along y for even q.
    const bool sharedCentre[4] = {across == 0.0f, along == 0.0f, across == 0.0f, along == 0.0f};
    out.count = 0;
    for (int q = 0; q < 4; ++q) {
        for (int s = 0; s <= 6; ++s) {
            if (s == 0 && q > 0 && sharedCentre[q]) {
                continue;
            }
            // The end of the last arc would repeat the very first point, which quadrant 0 has
            // already put down.
            if (s == 6 && q == 3 && sharedCentre[0]) {
                continue;
            }
            // Twelve places are a quarter turn and two are 15 degrees; the last arc ends at 48,
            // which wraps to 0.
            const int j = (12 * q + 2 * s) % kSlotRing;
            const float cx = signX[q] * along;
            const float cy = signY[q] * across;
            out.radial[out.count] = CRyVector3f(x.x * cx + y.x * cy + ring[j].x * r, x.y * cx + y.y * cy + ring[j].y * r,
                                                x.z * cx + y.z * cy + ring[j].z * r);
            out.direction[out.count] = j;
            ++out.count;
        }
    }
    // An arc segment's normal lies half a step past its first point; a
    // straight side joins two points of one direction and takes it.
    for (int i = 0; i < out.count; ++i) {
        const int j = out.direction[i];
        const int jNext = out.direction[(i + 1) % out.count];
        // From j = 2 to 4 the facet is 3; from 46 to 0 it is 47; along a straight side with 12 at
        // both ends it stays 12.
        out.facet[i] = j == jNext ? j : (j + 1) % kSlotRing;
    }
}

CRyVector3f slotPoint(const BoltBuilder& b, float t, const CRyVector3f& radial)
{
    return b.at(t, radial, 1.0f);
}

// Fills four groups of kSlotGroupRoom places: lower end, upper end, side at t0 and side at t1. The
// fixed room keeps each group's start independent of the number of outline points.
void buildSlot(BoltBuilder& b, const boltpart_t& part, const boltframe_t& frame)
{
    CRyVector3f ring[kSlotRing];
    b.ring(kSlotRing, ring);
    SlotOutline outline;
    slotOutline(ring, vec(frame.xAxis), vec(frame.yAxis), part.value[3], part.value[4], outline);
    const float t0 = part.value[0];
    const float t1 = part.value[0] + part.value[1];
    const int room = CRyDatasetKorvelBolt::kSlotGroupRoom;
    b.clear();
    for (int group = 0; group < 4; ++group) {
        const float t = (group % 2 == 0) ? t0 : t1;
        for (int i = 0; i < room; ++i) {
            // A circle leaves the last places of each group free; they
            // repeat the group's first vertex so that nothing passed is unset.
            const int p = i < outline.count ? i : 0;
            const CRyVector3f normal = group == 0 ? b.down() : group == 1 ? b.up() : ring[outline.direction[p]];
            b.vertex(normal, slotPoint(b, t, outline.radial[p]));
        }
    }
    const int n = outline.count;
    b.fan(0, n, false);
    b.fan(room, n, true);
    for (int i = 0; i < n; ++i) {
        const int next = (i + 1) % n;
        b.side(2 * room + i, 3 * room + i, 2 * room + next, 3 * room + next, true);
    }
}

// Uses the same outline at each level of detail and a fade of 1, so a slot's edges do not fade
// with size as the other parts' do.
void slotEdges(BoltBuilder& b, IRyRenderingInterfaceStd3d* drawing, const boltpart_t& part, const boltframe_t& frame,
               bool always)
{
    CRyVector3f ring[kSlotRing];
    b.ring(kSlotRing, ring);
    SlotOutline outline;
    slotOutline(ring, vec(frame.xAxis), vec(frame.yAxis), part.value[3], part.value[4], outline);
    const float t0 = part.value[0];
    const float t1 = part.value[0] + part.value[1];
    const int n = outline.count;
    for (int i = 0; i < n; ++i) {
        const int next = (i + 1) % n;
        const CRyVector3f& facet = ring[outline.facet[i]];
        for (int end = 0; end < 2; ++end) {
            const float t = end == 0 ? t0 : t1;
            const CRyVector3f p0 = slotPoint(b, t, outline.radial[i]);
            const CRyVector3f p1 = slotPoint(b, t, outline.radial[next]);
            drawing->drawEdge(&p0.x, &p1.x, end == 0 ? &b.down().x : &b.up().x, &facet.x, always, 1.0f);
        }
    }
    for (int i = 0; i < n; ++i) {
        const CRyVector3f& before = ring[outline.facet[(i + n - 1) % n]];
        const CRyVector3f p0 = slotPoint(b, t0, outline.radial[i]);
        const CRyVector3f p1 = slotPoint(b, t1, outline.radial[i]);
        drawing->drawSilhouetteEdge(&p0.x, &p1.x, &before.x, &ring[outline.facet[i]].x, 1.0f);
    }
}

// Relies on BODY and SLOT being the lowest and highest type numbers, with no unknown type between
// them.
bool isKnownPart(const boltpart_t& part)
{
    return part.type >= boltpart_t::BODY && part.type <= boltpart_t::SLOT;
}

} // namespace

// The layer is kept but not owned. Zeroed memory makes an empty bolt: no parts, and a null array
// that addPart can grow.
CRyDatasetKorvelBolt::CRyDatasetKorvelBolt(IBoltLayer* layer, int itemId, int materialId)
    : BRyDataset(itemId, materialId), m_layer(layer), m_frame(nullptr), m_radialReach(0.0f)
{
    if (IRyCRT* crt = KorvelHost::services()) {
        m_frame = static_cast<boltframe_t*>(crt->alloc(sizeof(boltframe_t), KorvelHost::pool(), __FILE__, __LINE__));
        if (m_frame != nullptr) {
            std::memset(m_frame, 0, sizeof(boltframe_t));
        }
    }
}

// The parts go first, since their address is held in the frame.
CRyDatasetKorvelBolt::~CRyDatasetKorvelBolt()
{
    IRyCRT* crt = KorvelHost::services();
    if (m_frame == nullptr || crt == nullptr) {
        return;
    }
    if (m_frame->parts != nullptr) {
        crt->free(m_frame->parts, KorvelHost::pool(), __FILE__, __LINE__);
    }
    crt->free(m_frame, KorvelHost::pool(), __FILE__, __LINE__);
}

void CRyDatasetKorvelBolt::setFrame(const float position[3], const float xAxis[3], const float yAxis[3])
{
    for (int i = 0; i < 3; ++i) {
        m_frame->position[i] = position[i];
        m_frame->xAxis[i] = xAxis[i];
        m_frame->yAxis[i] = yAxis[i];
    }
    CRyVector3f axis;
    // x and y must be unit vectors at right angles to give a unit axis; (1, 0, 0) and (0, 1, 0)
    // give (0, 0, 1). The result is not normalised, and a length other than 1 would scale each
    // height along the bolt.
    CRyVector3f::cross(axis, vec(xAxis), vec(yAxis));
    m_frame->boltAxis[0] = axis.x;
    m_frame->boltAxis[1] = axis.y;
    m_frame->boltAxis[2] = axis.z;
}

// Grows the array by one place. The pointer and the count change only after realloc has succeeded,
// so a failure returns 1 and keeps the parts there were. The type is stored untested; unknown
// types are skipped when measuring and drawing. computeExtents has to run again afterwards.
int CRyDatasetKorvelBolt::addPart(int type, const float values[5])
{
    IRyCRT* crt = KorvelHost::services();
    const std::size_t size = sizeof(boltpart_t) * static_cast<std::size_t>(m_frame->partCount + 1);
    void* grown = crt != nullptr ? crt->realloc(m_frame->parts, size, KorvelHost::pool(), __FILE__, __LINE__) : nullptr;
    if (grown == nullptr) {
        return 1;
    }
    m_frame->parts = static_cast<boltpart_t*>(grown);
    boltpart_t& part = m_frame->parts[m_frame->partCount++];
    part.type = type;
    std::memcpy(part.value, values, sizeof part.value);
    return 0;
}

// Gathers the axial range, the diameter for measure and the farthest outline for getBounds over
// the parts. With no parts it returns 1 and leaves the earlier values.
int CRyDatasetKorvelBolt::computeExtents()
{
    if (m_frame->partCount == 0) {
        return 1;
    }
    float axialMinimum = 1e11f;
    float axialMaximum = -1e11f;
    float diameter = 0.0f;
    float reach = 0.0f;
    for (int i = 0; i < m_frame->partCount; ++i) {
        const boltpart_t& part = m_frame->parts[i];
        const float* v = part.value;
        float low = 0.0f;
        float high = 0.0f;
        float candidates[2] = {0.0f, 0.0f};
        float outline = 0.0f;
        switch (part.type) {
        case boltpart_t::BODY:
            // With a head 12 high and a shank 20 thick and 80 long, the range is -12 to 80 and the
            // diameter 20; the head's width counts in the outline alone.
            low = -v[1];
            high = v[3];
            candidates[0] = v[2];
            outline = std::max(std::fabs(v[0]) * kCornerPerAcrossFlats, std::fabs(v[2]) * 0.5f);
            break;
        case boltpart_t::WASHER:
            low = v[0];
            high = v[0] + v[3];
            candidates[0] = v[2];
            outline = std::max(std::fabs(v[1]), std::fabs(v[2])) * 0.5f;
            break;
        case boltpart_t::NUT:
            low = v[0];
            high = v[0] + v[3];
            candidates[0] = v[2];
            outline = std::max(std::fabs(v[2]) * kCornerPerAcrossFlats, std::fabs(v[1]) * 0.5f);
            break;
        case boltpart_t::SLOT:
            low = v[0];
            high = v[0] + v[1];
            candidates[0] = v[3];
            candidates[1] = v[4];
            // The stadium lies within a half-length along x and a
            // half-width along y of the axis.
            outline = std::max(std::fabs(v[3]), std::fabs(v[4]));
            break;
        default:
            continue;
        }
        // A negative length swaps low and high, so both are ordered first.
        axialMinimum = std::min(axialMinimum, std::min(low, high));
        axialMaximum = std::max(axialMaximum, std::max(low, high));
        diameter = std::max(diameter, std::max(candidates[0], candidates[1]));
        reach = std::max(reach, outline);
    }
    m_frame->axialMinimum = axialMinimum;
    m_frame->axialMaximum = axialMaximum;
    m_frame->maximumDiameter = diameter;
    m_radialReach = reach;
    return 0;
}

// Takes the eight corners of a block around the bolt axis, laid along the frame's directions, and
// returns the box along the world axes that holds them. A diameter of zero is reported, but the
// box is still computed.
void CRyDatasetKorvelBolt::getBounds(double minimum[3], double maximum[3]) const
{
    if (m_frame->maximumDiameter == 0.0f) {
        if (IRyCRT* crt = KorvelHost::services()) {
            crt->printf("**Erorr: invalid bounding box\n");
            crt->error(__FILE__, __LINE__);
        }
    }
    // The box reaches every part's outline, head and nut corners and the
    // slot's ends included, so that what is drawn is also culled, picked
    // and redrawn with it.
    const float r = m_radialReach;
    const boltframe_t& f = *m_frame;
    for (int i = 0; i < 3; ++i) {
        minimum[i] = f.position[i];
        maximum[i] = f.position[i];
    }
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of corner pick the signs: 5 stands for +r along x, -r along y and the upper
        // axial end.
        const float sx = (corner & 1) ? r : -r;
        const float sy = (corner & 2) ? r : -r;
        const float t = (corner & 4) ? f.axialMaximum : f.axialMinimum;
        for (int i = 0; i < 3; ++i) {
            const double p = f.position[i] + sx * f.xAxis[i] + sy * f.yAxis[i] + t * f.boltAxis[i];
            minimum[i] = std::min(minimum[i], p);
            maximum[i] = std::max(maximum[i], p);
        }
    }
    // The origin is added last and in doubles, so a distant one costs no precision in the float
    // sums above.
    const double* origin = m_layer->getOrigin();
    for (int i = 0; i < 3; ++i) {
        minimum[i] += origin[i];
        maximum[i] += origin[i];
    }
}

CRyDatasetKorvelBolt::Level CRyDatasetKorvelBolt::surfaceLevel(float size)
{
    if (size > kSurfaceFine) {
        return {false, true, 18, 18, 1.0f};
    }
    if (size > kSurfaceMiddle) {
        return {false, true, 12, 6, 1.0f};
    }
    if (size > kSurfaceCoarse) {
        return {false, true, 6, 6, 1.0f};
    }
    return {true, false, 0, 0, 1.0f};
}

// Works like surfaceLevel, but a bolt at or below kEdgeLeast gets no edges at all. The low byte of
// force alone counts and asks for the finest level at any size.
CRyDatasetKorvelBolt::Level CRyDatasetKorvelBolt::edgeLevel(float size, int force)
{
    if (size > kEdgeFine || (force & 0xff) != 0) {
        return {false, true, 18, 18, 1.0f};
    }
    // The negated form also catches a size that is not a number.
    if (!(size > kEdgeLeast)) {
        return {false, false, 0, 0, 0.0f};
    }
    // Runs from 0 at size 15 to 1 at 90; 52.5 gives 0.5. The 75 is kEdgeFine less kEdgeLeast and
    // must follow them.
    return {false, true, 12, 6, (size - kEdgeLeast) / 75.0f};
}

// Also sets the origin on the drawing, which the later draw calls need, as their coordinates are
// relative to the layer. It has to run before the first of them.
float CRyDatasetKorvelBolt::measure(IRyRenderingInterfaceStd3d* drawing) const
{
    drawing->setOrigin(m_layer->getOrigin());
    const boltframe_t& f = *m_frame;
    float a[3];
    float b[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = f.position[i] + f.axialMinimum * f.boltAxis[i];
        b[i] = f.position[i] + f.axialMaximum * f.boltAxis[i];
    }
    float scale = 0.0f;
    float threshold = 0.0f;
    drawing->measureDetail(a, b, f.maximumDiameter, &scale, &threshold);
    return scale * threshold;
}

int CRyDatasetKorvelBolt::draw(IRyRenderingInterfaceStd3d* drawing)
{
    const Level level = surfaceLevel(measure(drawing));
    const boltframe_t& f = *m_frame;
    // At the smallest level the whole bolt is one line along its axis.
    if (level.lineOnly) {
        float line[2][3];
        for (int i = 0; i < 3; ++i) {
            line[0][i] = f.position[i] + f.axialMinimum * f.boltAxis[i];
            line[1][i] = f.position[i] + f.axialMaximum * f.boltAxis[i];
        }
        drawing->drawLines(2, line);
        return 0;
    }
    BoltBuilder builder(f);
    const int washer = clampSegments(level.washerSegments);
    const int round = clampSegments(level.roundSegments);
    for (int i = 0; i < f.partCount; ++i) {
        const boltpart_t& part = f.parts[i];
        switch (part.type) {
        case boltpart_t::BODY:
            // Head and shank each clear the buffers, so the head is submitted before the shank is
            // built.
            buildHead(builder, part);
            builder.submit(drawing);
            buildShank(builder, part, round);
            builder.submit(drawing);
            break;
        case boltpart_t::WASHER:
            buildWasher(builder, part, washer);
            builder.submit(drawing);
            break;
        case boltpart_t::NUT:
            buildNut(builder, part, round);
            builder.submit(drawing);
            break;
        case boltpart_t::SLOT:
            buildSlot(builder, part, f);
            builder.submit(drawing);
            break;
        default:
            break;
        }
    }
    return 0;
}

int CRyDatasetKorvelBolt::drawEdges(IRyRenderingInterfaceStd3d* drawing, int always, int force)
{
    const Level level = edgeLevel(measure(drawing), force);
    if (!level.edges) {
        return 0;
    }
    const boltframe_t& f = *m_frame;
    const bool drawAlways = always != 0;
    BoltBuilder builder(f);
    CRyVector3f hexagon[kHexagonRing];
    // Shared by heads and nuts; the round ring is made anew for each part, as washers may have
    // another number of segments.
    builder.ring(kHexagonRing, hexagon);
    const int washer = clampSegments(level.washerSegments);
    const int round = clampSegments(level.roundSegments);
    CRyVector3f ring[kMostRing];
    for (int i = 0; i < f.partCount; ++i) {
        const boltpart_t& part = f.parts[i];
        if (!isKnownPart(part)) {
            continue;
        }
        const float* v = part.value;
        switch (part.type) {
        case boltpart_t::BODY:
            builder.hexagonEdges(drawing, hexagon, -v[1], 0.0f, v[0] * kCornerPerAcrossFlats, drawAlways, level.fade);
            builder.ring(2 * round, ring);
            builder.roundEdges(drawing, ring, round, 0.0f, v[3], v[2] * 0.5f, true, false, drawAlways, level.fade);
            break;
        case boltpart_t::WASHER:
            builder.ring(2 * washer, ring);
            builder.roundEdges(drawing, ring, washer, v[0], v[0] + v[3], v[2] * 0.5f, true, false, drawAlways,
                               level.fade);
            // The same ring serves the washer's hole, with the directions turned towards the axis.
            builder.roundEdges(drawing, ring, washer, v[0], v[0] + v[3], v[1] * 0.5f, false, false, drawAlways,
                               level.fade);
            break;
        case boltpart_t::NUT:
            builder.hexagonEdges(drawing, hexagon, v[0], v[0] + v[3], v[2] * kCornerPerAcrossFlats, drawAlways,
                                 level.fade);
            builder.ring(2 * round, ring);
            builder.roundEdges(drawing, ring, round, v[0], v[0] + v[3], v[1] * 0.5f, true, true, drawAlways,
                               level.fade);
            break;
        case boltpart_t::SLOT:
            slotEdges(builder, drawing, part, f, drawAlways);
            break;
        default:
            break;
        }
    }
    return 0;
}
