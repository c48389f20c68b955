/*
 * Holds a snapshot of one redraw area, a point in three doubles and two offsets in float pairs,
 * copied at construction and handed out by get(), so the caller's arrays may go once the
 * constructor returns.
 */
#pragma once

#include "IRyNotifyReasonInvalidateArea.h"
#include "core/RyNoticeText.h"

#include <cstdint>

// The area notice: a point of a layer with the pixel offsets of the area
// around its projection.
class CRyNofityRedrawArea2D : public IRyNotifyReasonInvalidateArea {
public:
    // point needs three readable values, low and high two each; null is not accepted here.
    CRyNofityRedrawArea2D(int layerId, const double point[3], const float low[2], const float high[2], const char* text)
        : m_layerId(layerId)
    {
        for (int axis = 0; axis < 3; ++axis) {
            m_point[axis] = point[axis];
        }
        for (int axis = 0; axis < 2; ++axis) {
            m_low[axis] = low[axis];
            m_high[axis] = high[axis];
        }
        copyNoticeText(m_text, text);
    }

    // Fills just the outputs that are not null and answers 0 in each case.
    int get(int* layerId, double point[3], float low[2], float high[2]) const override
    {
        if (layerId != nullptr) {
            *layerId = m_layerId;
        }
        for (int axis = 0; axis < 3; ++axis) {
            if (point != nullptr) {
                point[axis] = m_point[axis];
            }
        }
        for (int axis = 0; axis < 2; ++axis) {
            if (low != nullptr) {
                low[axis] = m_low[axis];
            }
            if (high != nullptr) {
                high[axis] = m_high[axis];
            }
        }
        return 0;
    }

    const char* text() const override { return m_text; }

private:
    double m_point[3];
    float m_low[2];
    float m_high[2];
    char m_text[RY_NOTICE_TEXT_SIZE];
    std::int32_t m_layerId;
};
