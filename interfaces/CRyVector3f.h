#pragma once

#include <cmath>

// Three floats with the vector operations the drawing code needs. Every
// operation works in single precision and stores float results, so that the
// same input gives the same bits on every build; the i386 build keeps float
// arithmetic out of the x87 unit for that reason (cmake/i386.cmake).
//
// Operations that write to an out vector read all their inputs first, so out
// may be this or one of the operands.
class CRyVector3f {
public:
    float x;
    float y;
    float z;

    CRyVector3f() : x(0.0f), y(0.0f), z(0.0f) {}
    CRyVector3f(float vx, float vy, float vz) : x(vx), y(vy), z(vz) {}

    void clear()
    {
        x = 0.0f;
        y = 0.0f;
        z = 0.0f;
    }

    void set(float vx, float vy, float vz)
    {
        x = vx;
        y = vy;
        z = vz;
    }

    void setFromDouble(const double v[3])
    {
        x = static_cast<float>(v[0]);
        y = static_cast<float>(v[1]);
        z = static_cast<float>(v[2]);
    }

    void scale(float f)
    {
        x *= f;
        y *= f;
        z *= f;
    }

    CRyVector3f& scaled(CRyVector3f& out, float f) const
    {
        out.set(x * f, y * f, z * f);
        return out;
    }

    CRyVector3f& add(CRyVector3f& out, const CRyVector3f& other) const
    {
        out.set(x + other.x, y + other.y, z + other.z);
        return out;
    }

    CRyVector3f& subtract(CRyVector3f& out, const CRyVector3f& other) const
    {
        out.set(x - other.x, y - other.y, z - other.z);
        return out;
    }

    CRyVector3f& negated(CRyVector3f& out) const
    {
        out.set(-x, -y, -z);
        return out;
    }

    float lengthSquared() const
    {
        return x * x + y * y + z * z;
    }

    float length() const
    {
        return std::sqrt(lengthSquared());
    }

    // A zero vector has no direction and is left as it is.
    void normalize()
    {
        const float len = length();
        if (len == 0.0f) {
            return;
        }
        scale(1.0f / len);
    }

    static CRyVector3f& cross(CRyVector3f& out, const CRyVector3f& a, const CRyVector3f& b)
    {
        out.set(a.y * b.z - a.z * b.y,
                a.z * b.x - a.x * b.z,
                a.x * b.y - a.y * b.x);
        return out;
    }

    static float dot(const CRyVector3f& a, const CRyVector3f& b)
    {
        return a.y * b.y + a.x * b.x + a.z * b.z;
    }

    // A rotation by angle radians about the unit vector axis,
    // counter-clockwise seen from the tip of the axis, as the matrix of the
    // unit quaternion (axis sin(angle/2), cos(angle/2)). Code that turns many
    // vectors by one rotation builds it once; each apply gives the same bits
    // as rotateAroundAxis.
    struct Rotation {
        float m[3][3];

        static Rotation aroundAxis(const CRyVector3f& axis, float angle)
        {
            const float half = angle * 0.5f;
            const float c = static_cast<float>(std::cos(static_cast<double>(half)));
            const float s = static_cast<float>(std::sin(static_cast<double>(half)));
            const float qx = s * axis.x;
            const float qy = s * axis.y;
            const float qz = s * axis.z;
            const float qw = c;

            Rotation r;
            r.m[0][0] = 1.0f - 2.0f * qy * qy - 2.0f * qz * qz;
            r.m[0][1] = 2.0f * qx * qy - 2.0f * qz * qw;
            r.m[0][2] = 2.0f * qx * qz + 2.0f * qy * qw;
            r.m[1][0] = 2.0f * qx * qy + 2.0f * qz * qw;
            r.m[1][1] = 1.0f - 2.0f * qx * qx - 2.0f * qz * qz;
            r.m[1][2] = 2.0f * qy * qz - 2.0f * qx * qw;
            r.m[2][0] = 2.0f * qx * qz - 2.0f * qy * qw;
            r.m[2][1] = 2.0f * qy * qz + 2.0f * qx * qw;
            r.m[2][2] = 1.0f - 2.0f * qx * qx - 2.0f * qy * qy;
            return r;
        }

        void apply(CRyVector3f& v) const
        {
            const float vx = v.x;
            const float vy = v.y;
            const float vz = v.z;
            v.x = m[0][0] * vx + m[0][1] * vy + m[0][2] * vz;
            v.y = m[1][0] * vx + m[1][1] * vy + m[1][2] * vz;
            v.z = m[2][0] * vx + m[2][1] * vy + m[2][2] * vz;
        }
    };

    // Rotates v in place by angle radians about the unit vector axis.
    static void rotateAroundAxis(CRyVector3f& v, const CRyVector3f& axis, float angle)
    {
        Rotation::aroundAxis(axis, angle).apply(v);
    }
};

static_assert(sizeof(CRyVector3f) == 12, "CRyVector3f is three packed floats");
