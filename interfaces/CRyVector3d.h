#pragma once

#include <cmath>

// Three doubles: world positions and directions kept at full precision.
class CRyVector3d {
public:
    double x;
    double y;
    double z;

    CRyVector3d() : x(0.0), y(0.0), z(0.0) {}
    CRyVector3d(double vx, double vy, double vz) : x(vx), y(vy), z(vz) {}

    void clear()
    {
        x = 0.0;
        y = 0.0;
        z = 0.0;
    }

    void set(double vx, double vy, double vz)
    {
        x = vx;
        y = vy;
        z = vz;
    }

    // out = this - other; out may be this or other.
    CRyVector3d& subtract(CRyVector3d& out, const CRyVector3d& other) const
    {
        const double rx = x - other.x;
        const double ry = y - other.y;
        const double rz = z - other.z;
        out.set(rx, ry, rz);
        return out;
    }

    // A zero vector has no direction and is left as it is.
    void normalize()
    {
        const double length = std::sqrt(x * x + y * y + z * z);
        if (length == 0.0) {
            return;
        }
        const double inverse = 1.0 / length;
        x *= inverse;
        y *= inverse;
        z *= inverse;
    }
};

static_assert(sizeof(CRyVector3d) == 24, "CRyVector3d is three packed doubles");
