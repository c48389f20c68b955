/*
 * Records the notices that a context observer receives, so that tests can compare them after the
 * calls that caused them. onNotify() turns each reason into a Notice and appends it to a public
 * vector in order of arrival, which tests read and clear themselves.
 */
#pragma once

#include "BRyContextObserver.h"
#include "IRyNotifyReasonInvalidateArea.h"
#include "IRyNotifyReasonInvalidateLayer.h"
#include "IRyNotifyReasonInvalidateVolume.h"

#include <string>
#include <vector>

// Keeps a copy of every area and layer notice, since a notice lives only
// for its call.
class KorvelNoticeRecorder : public BRyContextObserver {
public:
    struct Notice {
        int type = 0;
        int layerId = 0;
        double min[3] = {};
        double max[3] = {};
        std::string text;
    };

    explicit KorvelNoticeRecorder(IRyCRT* crt) : m_crt(crt) {}

    int onNotify(int, int, const BRyNotifyReason* reason) override
    {
        Notice notice;
        notice.type = reason->type();
        if (reason->type() == RY_NOTIFY_INVALIDATE_VOLUME) {
            const IRyNotifyReasonInvalidateVolume* volume = IRyNotifyReasonInvalidateVolume::cast(m_crt, reason);
            volume->get(&notice.layerId, notice.min, notice.max);
            notice.text = volume->text();
        } else if (reason->type() == RY_NOTIFY_INVALIDATE_LAYER) {
            const IRyNotifyReasonInvalidateLayer* layer = IRyNotifyReasonInvalidateLayer::cast(m_crt, reason);
            layer->get(&notice.layerId);
            notice.text = layer->text();
        }
        // A reason of another type is stored too, with only its type set and the other fields left
        // at their defaults.
        notices.push_back(notice);
        return 0;
    }

    std::vector<Notice> notices;

private:
    IRyCRT* m_crt;
};
