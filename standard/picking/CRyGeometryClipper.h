#pragma once

#include "IRyGeometryClipperSink.h"

#include <cstdint>

// Cuts triangles and segments against an ordered list of planes and hands
// every piece inside all of them to the receiver, in single precision. A
// plane is four floats (a, b, c, d); a point p is inside when
// a px + b py + c pz > -d, so a point on the plane is outside.
//
// Each plane splits a primitive into at most two triangles (or one segment),
// and each piece is finished against the later planes before the next piece
// is started, so the receiver hears the pieces depth-first.
//
// Two flags gather over a series of primitives until reset(): emitted, once
// any piece reached the end of the plane list, and clipped, once one of the
// last `level` planes of a list cut or rejected something. Without a receiver
// the clipper only keeps these flags.
class CRyGeometryClipper {
public:
    explicit CRyGeometryClipper(IRyGeometryClipperSink* receiver);

    void reset();
    void getFlags(unsigned char* emitted, unsigned char* clipped) const;
    // From now on the last (second - first) planes of every list count for
    // the clipped flag: a caller puts the planes that matter to it, say
    // positions first to second - 1, at the end of its lists. Returns that
    // number.
    int setLevel(int first, int second);

    // Clip against the first n planes; n of 0 or less passes the primitive on
    // unchanged.
    void clipTriangle(int n, const float planes[][4], const float c0[3], const float c1[3], const float c2[3],
                      unsigned char flag0, unsigned char flag1, unsigned char flag2);
    void clipLine(int n, const float planes[][4], const float p0[3], const float p1[3],
                  unsigned char flag0, unsigned char flag1);

private:
    IRyGeometryClipperSink* m_receiver;
    unsigned char m_emitted;
    unsigned char m_clipped;
    std::int32_t m_level;
};
