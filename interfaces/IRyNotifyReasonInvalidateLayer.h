#pragma once

#include "BRyNotifyReason.h"
#include "IRyCRT.h"

// A whole layer must be redrawn.
// The text names the operation that caused the notice.
class IRyNotifyReasonInvalidateLayer : public BRyNotifyReason {
public:
    // The layer; answers 0.
    virtual int get(int* layerId) const = 0;  // slot 1
    virtual const char* text() const = 0;     // slot 2

    // Null for null; the notice when its type is 3; otherwise an error
    // report here and null.
    static const IRyNotifyReasonInvalidateLayer* cast(IRyCRT* crt, const BRyNotifyReason* candidate)
    {
        if (candidate == nullptr) {
            return nullptr;
        }
        if (candidate->type() != RY_NOTIFY_INVALIDATE_LAYER) {
            if (crt != nullptr) {
                crt->error(__FILE__, __LINE__);
            }
            return nullptr;
        }
        return static_cast<const IRyNotifyReasonInvalidateLayer*>(candidate);
    }

protected:
    IRyNotifyReasonInvalidateLayer() : BRyNotifyReason(RY_NOTIFY_INVALIDATE_LAYER) {}
};
