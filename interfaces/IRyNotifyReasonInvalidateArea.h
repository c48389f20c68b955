#pragma once

#include "BRyNotifyReason.h"
#include "IRyCRT.h"

// An area around a point of a layer must be redrawn: the point and the
// pixel offsets of the area around its projection.
// The text names the operation that caused the notice.
class IRyNotifyReasonInvalidateArea : public BRyNotifyReason {
public:
    // The layer, the point and the low and high pixel offsets; answers 0.
    virtual int get(int* layerId, double point[3], float low[2], float high[2]) const = 0;  // slot 1
    virtual const char* text() const = 0;                                                    // slot 2

    // Null for null; the notice when its type is 4; otherwise an error
    // report here and null.
    static const IRyNotifyReasonInvalidateArea* cast(IRyCRT* crt, const BRyNotifyReason* candidate)
    {
        if (candidate == nullptr) {
            return nullptr;
        }
        if (candidate->type() != RY_NOTIFY_INVALIDATE_AREA) {
            if (crt != nullptr) {
                crt->error(__FILE__, __LINE__);
            }
            return nullptr;
        }
        return static_cast<const IRyNotifyReasonInvalidateArea*>(candidate);
    }

protected:
    IRyNotifyReasonInvalidateArea() : BRyNotifyReason(RY_NOTIFY_INVALIDATE_AREA) {}
};
