#pragma once

#include "IRyCRT.h"
#include "IRyViewEventHandler.h"
#include "IRyViewInterface.h"

#include <cstdint>

// Where a handler registers for a view's events. Interface id 4; every view
// serves it. A view forwards its events to at most one handler; what a
// second registration or unregistering another handler does is the view's
// own rule.
class IRyViewInterfaceEventSink : public IRyViewInterface {
public:
    enum { INTERFACE_ID = RY_VIEW_INTERFACE_EVENT_SINK };

    virtual std::int32_t registerHandler(IRyViewEventHandler* handler) = 0;    // slot 1
    virtual std::int32_t unregisterHandler(IRyViewEventHandler* handler) = 0;  // slot 2

    // Null for null; the sink when its id is 4; otherwise an error report
    // here and null.
    static IRyViewInterfaceEventSink* cast(IRyCRT* crt, IRyViewInterface* candidate)
    {
        if (candidate == nullptr) {
            return nullptr;
        }
        if (candidate->interfaceType() != INTERFACE_ID) {
            if (crt != nullptr) {
                crt->error(__FILE__, __LINE__);
            }
            return nullptr;
        }
        return static_cast<IRyViewInterfaceEventSink*>(candidate);
    }

protected:
    IRyViewInterfaceEventSink() : IRyViewInterface(INTERFACE_ID) {}
};
