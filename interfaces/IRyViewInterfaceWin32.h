#pragma once

#include "CRyRect.h"
#include "IRyCRT.h"
#include "IRyViewInterface.h"

#include <cstdint>

// What the host may ask of a view with a window of the library's own
// (interface id 5). Results are 0 for done, 1 for refused.
class IRyViewInterfaceWin32 : public IRyViewInterface {
public:
    enum { INTERFACE_ID = RY_VIEW_INTERFACE_WIN32 };

    // Moves and sizes the window; before the window exists, only the size
    // it will be created with is kept.
    virtual std::int32_t setWindowRect(const CRyRect* rect) = 0;  // slot 1
    // Gets, translates and dispatches the thread's messages until WM_QUIT.
    virtual std::int32_t runMessageLoop() = 0;                    // slot 2
    // Handles the messages already waiting, then repaints the whole view
    // at once (full redraw, no pre-emption).
    virtual std::int32_t update() = 0;                            // slot 3

    // Null for null; the interface when its id is 5; otherwise an error
    // report here and null.
    static IRyViewInterfaceWin32* cast(IRyCRT* crt, IRyViewInterface* candidate)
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
        return static_cast<IRyViewInterfaceWin32*>(candidate);
    }

protected:
    IRyViewInterfaceWin32() : IRyViewInterface(INTERFACE_ID) {}
};
