#pragma once

#include "CRyRect.h"
#include "IRyCRT.h"
#include "IRyViewInterface.h"
#include "platform/win32/types.h"

#include <cstdint>

// What a view offers the window and the rendering device: device context,
// window creation, invalidation, mouse shape. Interface id 1; every view
// serves it (the external view hands out the host's own implementation).
// Results are 0 for done unless said otherwise. Rectangles are window
// pixels, y downwards.
class IRyViewInterfaceScreen : public IRyViewInterface {
public:
    enum { INTERFACE_ID = RY_VIEW_INTERFACE_SCREEN };

    // After createWindow: a device context on which a pixel format can be
    // set and a GL context created; null means no surface.
    virtual HDC getDC() = 0;                                          // slot 1
    // Called for every getDC; the result is not examined.
    virtual std::int32_t releaseDC(HDC dc) = 0;                       // slot 2
    // Called when a rendering-device context attaches, before getDC;
    // non-zero makes the attach fail.
    virtual std::int32_t createWindow(std::int32_t partialUpdates) = 0;  // slot 3
    // Called when the rendering-device context detaches; non-zero makes the
    // detach fail.
    virtual std::int32_t destroyWindow() = 0;                         // slot 4
    // The whole view is to be painted again (the reason is for tracing).
    virtual std::int32_t invalidate(const char* reason) = 0;          // slot 5
    // The rectangle is to be painted again.
    virtual std::int32_t invalidateRect(const CRyRect* rect, const char* reason) = 0;  // slot 6
    // The window painted this rectangle; the window system need not ask again.
    virtual std::int32_t validateRect(const CRyRect* rect) = 0;       // slot 7
    // Shape 1, 2, 3, 4, 6 or 7; the result is not examined.
    virtual std::int32_t setMouseShape(std::int32_t shape) = 0;       // slot 8
    // The window's cursor figure changed; the result is not examined.
    virtual std::int32_t cursorChanged() = 0;                         // slot 9

    // Null for null; the interface when its id is 1; otherwise an error
    // report here and null.
    static IRyViewInterfaceScreen* cast(IRyCRT* crt, IRyViewInterface* candidate)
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
        return static_cast<IRyViewInterfaceScreen*>(candidate);
    }

protected:
    IRyViewInterfaceScreen() : IRyViewInterface(INTERFACE_ID) {}
};
