/*
 * Copies a layer id and both corners of a box at construction and hands them back through get(),
 * so the notice does not depend on the caller's arrays afterwards.
 */
#pragma once

#include "IRyNotifyReasonInvalidateVolume.h"
#include "core/RyNoticeText.h"

#include <cstdint>

// The volume notice: a box of a layer to redraw.
class CRyNofityRedrawArea : public IRyNotifyReasonInvalidateVolume {
public:
    // min and max must each point at three values; neither is tested for null, unlike in get().
    CRyNofityRedrawArea(int layerId, const double min[3], const double max[3], const char* text)
        : m_layerId(layerId)
    {
        for (int axis = 0; axis < 3; ++axis) {
            m_min[axis] = min[axis];
            m_max[axis] = max[axis];
        }
        copyNoticeText(m_text, text);
    }

    // Each output may be null, so a caller can ask for the layer id alone.
    int get(int* layerId, double min[3], double max[3]) const override
    {
        if (layerId != nullptr) {
            *layerId = m_layerId;
        }
        for (int axis = 0; axis < 3; ++axis) {
            if (min != nullptr) {
                min[axis] = m_min[axis];
            }
            if (max != nullptr) {
                max[axis] = m_max[axis];
            }
        }
        return 0;
    }

    const char* text() const override { return m_text; }

private:
    double m_min[3];
    double m_max[3];
    char m_text[RY_NOTICE_TEXT_SIZE];
    std::int32_t m_layerId;
};
