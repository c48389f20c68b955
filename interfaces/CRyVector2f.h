#pragma once

#include <cmath>

// Two floats; the library only ever asks for its length.
class CRyVector2f {
public:
    float x;
    float y;

    CRyVector2f() : x(0.0f), y(0.0f) {}
    CRyVector2f(float vx, float vy) : x(vx), y(vy) {}

    float length() const
    {
        const float sum = x * x + y * y;
        return std::sqrt(sum);
    }
};

static_assert(sizeof(CRyVector2f) == 8, "CRyVector2f is two packed floats");
