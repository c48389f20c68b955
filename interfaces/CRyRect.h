#pragma once

#include <cstdint>

// An integer rectangle in window coordinates, y downwards. A rectangle given
// backwards is not turned round: set() raises right to left and bottom to top,
// so it collapses to an empty rectangle at its left or top edge.
class CRyRect {
public:
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;

    CRyRect() : left(0), top(0), right(0), bottom(0) {}

    CRyRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b)
    {
        set(l, t, r, b);
    }

    void set(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
        if (left > right) {
            right = left;
        }
        if (top > bottom) {
            bottom = top;
        }
    }
};

static_assert(sizeof(CRyRect) == 16, "CRyRect is passed to hosts as four int32");
