/*
 * Filters the notices of a scene context and forwards the valid ones to the window, whose answer
 * it returns.
 */
#include "standard/window/CRySceneContextObserver.h"

#include "BRyNotifyReason.h"
#include "core/CRyModuleHost.h"
#include "standard/CRyLibExtMolvane.h"
#include "standard/window/CRyWindow.h"

int CRySceneContextObserver::onNotify(int objectId, int contextId, const BRyNotifyReason* reason)
{
    if (reason == nullptr) {
        return 0;
    }
    const int type = reason->type();
    // Tested before the range check, which would otherwise drop type 0 without a report.
    if (type == 0) {
        if (IRyCRT* crt = CRyModuleHost<molvaneRuntime>::services()) {
            crt->error(__FILE__, __LINE__);
        }
        return 0;
    }
    if (type < RY_NOTIFY_INVALIDATE_VOLUME || type > RY_NOTIFY_INVALIDATE_AREA) {
        return 0;
    }
    return m_window->handleNotify(objectId, contextId, reason);
}
