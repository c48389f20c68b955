#pragma once

#include "CRyRect.h"
#include "IRyCRT.h"
#include "IRyWindowInterface.h"

#include <cstdint>

// The cursor overlay of a window: a figure of lines drawn over the scene.
// Setting a figure does not draw it; the window draws it on its next cursor
// update or full redraw. The style is the line width in pixels. Every
// operation answers 0, except a polyline the window cannot keep. Interface
// id 2.
class IRyWindowInterfaceCursor : public IRyWindowInterface {
public:
    enum { INTERFACE_ID = 2 };

    // No figure; the polyline is kept until replaced.
    virtual std::int32_t clearCursor() = 0;                                                      // slot 1
    // segments[n][6]: (x0, y0, z0, x1, y1, z1) in world coordinates, copied.
    // 1 for n < 0, null segments with n > 0, or memory the host refuses.
    virtual std::int32_t setCursorPolyline(std::int32_t style, std::int32_t n, const double* segments) = 0; // slot 2
    // Window pixels, y downwards.
    virtual std::int32_t setCursorArrow(std::int32_t style, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                        std::int32_t y1) = 0;                                    // slot 3
    // Drawn exactly as an arrow.
    virtual std::int32_t setCursorLine(std::int32_t style, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                       std::int32_t y1) = 0;                                     // slot 4
    // Three lines of 100 units each way along the two axes and their normal.
    virtual std::int32_t setCursorCross(std::int32_t style, const double centre[3], const double axis1[3],
                                        const double axis2[3]) = 0;                              // slot 5
    // The edges as given, not normalised.
    virtual std::int32_t setCursorRectangle(std::int32_t style, const CRyRect* rect) = 0;         // slot 6

    // Null for null; the cursor when its id is 2; otherwise an error report
    // here and null.
    static IRyWindowInterfaceCursor* cast(IRyCRT* crt, IRyWindowInterface* candidate)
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
        return static_cast<IRyWindowInterfaceCursor*>(candidate);
    }

protected:
    IRyWindowInterfaceCursor() : IRyWindowInterface(INTERFACE_ID) {}
};
