#pragma once

#include "CRyRect.h"
#include "IRyCRT.h"
#include "IRyViewInterface.h"

#include <cstdint>

// The receiver of a view's events: the window's view event handler, or the
// handler an external view hands the host to push its surface's events into.
// Interface id 3. Every operation answers 0 when handled.
class IRyViewEventHandler : public IRyViewInterface {
public:
    enum { INTERFACE_ID = RY_VIEW_INTERFACE_EVENT_HANDLER };

    // Mouse-move kinds of onMouseMove.
    enum { MOUSE_ENTER = 1, MOUSE_MOVE = 2, MOUSE_LEAVE = 3 };
    // Buttons of onButtonUp, onButtonDown and onDoubleClick.
    enum { BUTTON_LEFT = 0, BUTTON_MIDDLE = 1, BUTTON_RIGHT = 2 };

    virtual std::int32_t onCreate() = 0;                                   // slot 1
    virtual std::int32_t onPaint(const CRyRect* area, std::int32_t fullRedraw,
                                 std::int32_t allowPreemption, std::int32_t rectangleCount,
                                 const CRyRect* rectangles) = 0;           // slot 2
    virtual std::int32_t updateCursor(std::int32_t value) = 0;             // slot 3
    virtual std::int32_t onSize(std::int32_t width, std::int32_t height) = 0;  // slot 4
    virtual std::int32_t onSetFocus() = 0;                                 // slot 5
    virtual std::int32_t onKillFocus() = 0;                                // slot 6
    virtual std::int32_t onEraseBackground() = 0;                          // slot 7
    virtual std::int32_t onDestroy() = 0;                                  // slot 8
    virtual std::int32_t onTimer() = 0;                                    // slot 9
    // Pixels, y downwards; kind 1 enter, 2 move, 3 leave.
    virtual std::int32_t onMouseMove(std::int32_t x, std::int32_t y, std::int32_t kind) = 0;  // slot 10
    virtual std::int32_t onButtonUp(std::int32_t button) = 0;              // slot 11
    virtual std::int32_t onButtonDown(std::int32_t button) = 0;            // slot 12
    virtual std::int32_t onDoubleClick(std::int32_t button) = 0;           // slot 13
    // Win32 view: the signed wheel delta (±120 per notch); external view:
    // one call of ±1 per notch.
    virtual std::int32_t onWheel(std::int32_t delta) = 0;                  // slot 14
    // Library key codes (RyKeyCode).
    virtual std::int32_t onKeyUp(std::int32_t key) = 0;                    // slot 15
    virtual std::int32_t onKeyDown(std::int32_t key) = 0;                  // slot 16
    virtual std::int32_t onDisplayChanged() = 0;                           // slot 17
    virtual std::int32_t onQueryNewPalette() = 0;                          // slot 18
    virtual std::int32_t onPaletteChanged() = 0;                           // slot 19

    // Null for null; the handler when its id is 3; otherwise an error report
    // here and null.
    static IRyViewEventHandler* cast(IRyCRT* crt, IRyViewInterface* candidate)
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
        return static_cast<IRyViewEventHandler*>(candidate);
    }

protected:
    IRyViewEventHandler() : IRyViewInterface(INTERFACE_ID) {}
};
