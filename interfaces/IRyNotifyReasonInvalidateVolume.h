#pragma once

#include "BRyNotifyReason.h"
#include "IRyCRT.h"

// A box of a layer must be redrawn.
// The text names the operation that caused the notice.
class IRyNotifyReasonInvalidateVolume : public BRyNotifyReason {
public:
    // The layer and the box (minimum and maximum corners); answers 0.
    virtual int get(int* layerId, double min[3], double max[3]) const = 0;  // slot 1
    virtual const char* text() const = 0;                                    // slot 2

    // Null for null; the notice when its type is 1; otherwise an error
    // report here and null.
    static const IRyNotifyReasonInvalidateVolume* cast(IRyCRT* crt, const BRyNotifyReason* candidate)
    {
        if (candidate == nullptr) {
            return nullptr;
        }
        if (candidate->type() != RY_NOTIFY_INVALIDATE_VOLUME) {
            if (crt != nullptr) {
                crt->error(__FILE__, __LINE__);
            }
            return nullptr;
        }
        return static_cast<const IRyNotifyReasonInvalidateVolume*>(candidate);
    }

protected:
    IRyNotifyReasonInvalidateVolume() : BRyNotifyReason(RY_NOTIFY_INVALIDATE_VOLUME) {}
};
