#pragma once

#include "BRyNotifyReason.h"
#include "IRyCRT.h"

// The scene state changed: every window showing the scene context redraws.
// The text names the operation that caused the notice.
class IRyNotifyReasonInvalidateWindow : public BRyNotifyReason {
public:
    virtual const char* text() const = 0;  // slot 1

    // Null for null; the notice when its type is 2; otherwise an error
    // report here and null.
    static const IRyNotifyReasonInvalidateWindow* cast(IRyCRT* crt, const BRyNotifyReason* candidate)
    {
        if (candidate == nullptr) {
            return nullptr;
        }
        if (candidate->type() != RY_NOTIFY_INVALIDATE_WINDOW) {
            if (crt != nullptr) {
                crt->error(__FILE__, __LINE__);
            }
            return nullptr;
        }
        return static_cast<const IRyNotifyReasonInvalidateWindow*>(candidate);
    }

protected:
    IRyNotifyReasonInvalidateWindow() : BRyNotifyReason(RY_NOTIFY_INVALIDATE_WINDOW) {}
};
