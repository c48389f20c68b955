/*
 * Stores a layer id and a text at construction and hands the id back through get(), with no box or
 * point to narrow the redraw.
 */
#pragma once

#include "IRyNotifyReasonInvalidateLayer.h"
#include "core/RyNoticeText.h"

#include <cstdint>

// The layer notice: a whole layer to redraw.
class CRyNofityRedrawLayer : public IRyNotifyReasonInvalidateLayer {
public:
    CRyNofityRedrawLayer(int layerId, const char* text) : m_layerId(layerId) { copyNoticeText(m_text, text); }

    // A null layerId is skipped and still answers 0.
    int get(int* layerId) const override
    {
        if (layerId != nullptr) {
            *layerId = m_layerId;
        }
        return 0;
    }

    const char* text() const override { return m_text; }

private:
    std::int32_t m_layerId;
    char m_text[RY_NOTICE_TEXT_SIZE];
};
