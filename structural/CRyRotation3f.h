#pragma once

#include "CRyVector3f.h"

#include <cmath>

// One rotation about a unit axis, built once from the unit quaternion of
// half its angle and applied to any number of vectors: rings of directions
// turn the same step again and again, and building the matrix once keeps
// that a few multiplications per vector. Counter-clockwise seen from the tip
// of the axis; a zero axis gives the identity.
class CRyRotation3f {
public:
    CRyRotation3f(const CRyVector3f& axis, float angle)
    {
        const float half = angle * 0.5f;
        const float s = static_cast<float>(std::sin(static_cast<double>(half)));
        const float qw = static_cast<float>(std::cos(static_cast<double>(half)));
        const float qx = s * axis.x;
        const float qy = s * axis.y;
        const float qz = s * axis.z;
        m[0][0] = 1.0f - 2.0f * qy * qy - 2.0f * qz * qz;
        m[0][1] = 2.0f * qx * qy - 2.0f * qz * qw;
        m[0][2] = 2.0f * qx * qz + 2.0f * qy * qw;
        m[1][0] = 2.0f * qx * qy + 2.0f * qz * qw;
        m[1][1] = 1.0f - 2.0f * qx * qx - 2.0f * qz * qz;
        m[1][2] = 2.0f * qy * qz - 2.0f * qx * qw;
        m[2][0] = 2.0f * qx * qz - 2.0f * qy * qw;
        m[2][1] = 2.0f * qy * qz + 2.0f * qx * qw;
        m[2][2] = 1.0f - 2.0f * qx * qx - 2.0f * qy * qy;
    }

    // out may be v.
    void apply(CRyVector3f& out, const CRyVector3f& v) const
    {
        const float vx = v.x;
        const float vy = v.y;
        const float vz = v.z;
        out.x = m[0][0] * vx + m[0][1] * vy + m[0][2] * vz;
        out.y = m[1][0] * vx + m[1][1] * vy + m[1][2] * vz;
        out.z = m[2][0] * vx + m[2][1] * vy + m[2][2] * vz;
    }

private:
    float m[3][3];
};
