#pragma once

// What the geometry clippers hand on: the triangles and segments that lie
// inside every plane, with points relative to the caller's current origin and
// one flag byte per point. A point made on a cutting plane has the flag 1; an
// input point keeps the flag it came with (callers pass 0 for their own).
// The declaration order is the slot order.
class IRyGeometryClipperSink {
public:
    virtual ~IRyGeometryClipperSink() {}                                            // slot 0
    virtual void clippedTriangle(const float p0[3], const float p1[3], const float p2[3],
                                 unsigned char flag0, unsigned char flag1, unsigned char flag2) = 0; // slot 1
    virtual void clippedLine(const float p0[3], const float p1[3],
                             unsigned char flag0, unsigned char flag1) = 0;          // slot 2
};

// The point where the edge from a to b crosses the plane (n, d), in single
// precision: out = a + (b - a) * ((sa + d) / (sa - sb)), with sa = n.a and
// sb = n.b. The clippers call it only for an edge with one end inside and one
// outside, so sa != sb. out may be a or b.
inline void intersectPlaneEdge(const float a[3], const float b[3], float out[3], float sa, float sb, float d)
{
    const float factor = (sa + d) / (sa - sb);
    const float x = a[0] + (b[0] - a[0]) * factor;
    const float y = a[1] + (b[1] - a[1]) * factor;
    const float z = a[2] + (b[2] - a[2]) * factor;
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
