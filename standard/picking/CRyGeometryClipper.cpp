/*
 * Clips by recursion: each call tests its corners against the first plane of the list, cuts off
 * what lies outside and passes the rest on with one plane fewer. When no plane is left, the piece
 * goes to the receiver and the emitted flag is set. Corners keep the flag they came with, while
 * corners made by a cut carry flag 1. The flags and the level live in the object, so a series of
 * primitives needs a reset first and then a setLevel, as reset also clears the level.
 */
#include "standard/picking/CRyGeometryClipper.h"

namespace {

float planeDot(const float plane[4], const float p[3])
{
    return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2];
}

} // namespace

CRyGeometryClipper::CRyGeometryClipper(IRyGeometryClipperSink* receiver)
    : m_receiver(receiver), m_emitted(0), m_clipped(0), m_level(0)
{
}

void CRyGeometryClipper::reset()
{
    m_emitted = 0;
    m_clipped = 0;
    m_level = 0;
}

void CRyGeometryClipper::getFlags(unsigned char* emitted, unsigned char* clipped) const
{
    if (emitted != nullptr) {
        *emitted = m_emitted;
    }
    if (clipped != nullptr) {
        *clipped = m_clipped;
    }
}

int CRyGeometryClipper::setLevel(int first, int second)
{
    // Wide subtraction: callers may pass any pair without overflowing.
    m_level = static_cast<std::int32_t>(static_cast<std::int64_t>(second) - first);
    return m_level;
}

void CRyGeometryClipper::clipTriangle(int n, const float planes[][4], const float c0[3], const float c1[3],
                                      const float c2[3], unsigned char flag0, unsigned char flag1,
                                      unsigned char flag2)
{
    if (n <= 0) {
        if (m_receiver != nullptr) {
            m_receiver->clippedTriangle(c0, c1, c2, flag0, flag1, flag2);
        }
        m_emitted = 1;
        return;
    }

    const float* plane = planes[0];
    const float d = plane[3];
    const float s0 = planeDot(plane, c0);
    const float s1 = planeDot(plane, c1);
    const float s2 = planeDot(plane, c2);
    // One bit per inside corner, so c0 and c2 inside with c1 outside gives 1 + 4 = 5. A value that
    // is not a number compares false and counts as outside.
    const int code = (s0 > -d ? 1 : 0) + (s1 > -d ? 2 : 0) + (s2 > -d ? 4 : 0);

    const int rest = n - 1;
    const float(*later)[4] = planes + 1;
    float p[3];
    float q[3];
    // Crossings always go from the inside corner towards the outside one, so
    // that both triangles sharing an edge get the same crossing point.
    switch (code) {
    case 0:
        break;
    case 1:
        intersectPlaneEdge(c0, c1, p, s0, s1, d);
        intersectPlaneEdge(c0, c2, q, s0, s2, d);
        clipTriangle(rest, later, c0, p, q, flag0, 1, 1);
        break;
    case 2:
        intersectPlaneEdge(c1, c0, p, s1, s0, d);
        intersectPlaneEdge(c1, c2, q, s1, s2, d);
        clipTriangle(rest, later, p, c1, q, 1, flag1, 1);
        break;
    // With two corners inside, the rest is a four-sided piece, here c0, c1, q, p, and it goes on
    // as two triangles that share the edge from c1 to p. Every case lists its corners in the order
    // of the original triangle, so the winding survives the cut.
    case 3:
        intersectPlaneEdge(c0, c2, p, s0, s2, d);
        intersectPlaneEdge(c1, c2, q, s1, s2, d);
        clipTriangle(rest, later, p, c1, q, 1, flag1, 1);
        clipTriangle(rest, later, c0, c1, p, flag0, flag1, 1);
        break;
    case 4:
        intersectPlaneEdge(c2, c0, p, s2, s0, d);
        intersectPlaneEdge(c2, c1, q, s2, s1, d);
        clipTriangle(rest, later, p, q, c2, 1, 1, flag2);
        break;
    case 5:
        intersectPlaneEdge(c0, c1, p, s0, s1, d);
        intersectPlaneEdge(c2, c1, q, s2, s1, d);
        clipTriangle(rest, later, c0, p, q, flag0, 1, 1);
        clipTriangle(rest, later, c0, q, c2, flag0, 1, flag2);
        break;
    case 6:
        intersectPlaneEdge(c2, c0, p, s2, s0, d);
        intersectPlaneEdge(c1, c0, q, s1, s0, d);
        clipTriangle(rest, later, p, q, c2, 1, 1, flag2);
        clipTriangle(rest, later, q, c1, c2, 1, flag1, flag2);
        break;
    default:
        // Wholly inside: returns early, since this plane changed nothing and must not set the
        // clipped flag.
        clipTriangle(rest, later, c0, c1, c2, flag0, flag1, flag2);
        return;
    }
    // n counts the planes left, this one included. In a list of 5 with a level of 2, the planes at
    // positions 3 and 4 are reached with n = 2 and n = 1 and set the flag; the earlier ones do
    // not. A level of 0 or less never sets it.
    if (n <= m_level) {
        m_clipped = 1;
    }
}

void CRyGeometryClipper::clipLine(int n, const float planes[][4], const float p0[3], const float p1[3],
                                  unsigned char flag0, unsigned char flag1)
{
    if (n <= 0) {
        if (m_receiver != nullptr) {
            m_receiver->clippedLine(p0, p1, flag0, flag1);
        }
        m_emitted = 1;
        return;
    }

    const float* plane = planes[0];
    const float d = plane[3];
    const float s0 = planeDot(plane, p0);
    const float s1 = planeDot(plane, p1);
    const int code = (s0 > -d ? 1 : 0) + (s1 > -d ? 2 : 0);

    const int rest = n - 1;
    const float(*later)[4] = planes + 1;
    float crossing[3];
    switch (code) {
    case 0:
        break;
    case 1:
        intersectPlaneEdge(p0, p1, crossing, s0, s1, d);
        clipLine(rest, later, p0, crossing, flag0, 1);
        break;
    case 2:
        // Measured from p0, the outside end, as in the other case.
        intersectPlaneEdge(p0, p1, crossing, s0, s1, d);
        clipLine(rest, later, crossing, p1, 1, flag1);
        break;
    default:
        clipLine(rest, later, p0, p1, flag0, flag1);
        return;
    }
    if (n <= m_level) {
        m_clipped = 1;
    }
}
