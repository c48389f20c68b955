#pragma once

#include "CRyAutoVector.h"
#include "CRyRect.h"
#include "IRyCRT.h"
#include "IRyRenderingInterface.h"

// Through which a window's cursor hands its 2D and 3D lines to the device
// context and has them drawn.
// Interface id 6. The declaration order is the slot order.
class IRyRenderingInterfaceCursor : public IRyRenderingInterface {
public:
    enum { INTERFACE_ID = TYPE_CURSOR };

    // A segment in window pixels, y downwards.
    struct cursorline2D_t {
        float x0;
        float y0;
        float x1;
        float y1;
    };

    // A segment in world units relative to the origin handed with the list.
    struct cursorline3D_t {
        float x0;
        float y0;
        float z0;
        float x1;
        float y1;
        float z1;
    };

    // Replaces the cursor overlay; *changed tells whether it differs from the
    // one drawn before. 0.
    virtual int updateCursor(int projectionType, const double eye[3], const float direction[3],
                             const float up[3], double fieldOfView, double orthoHeight, int lineWidth,
                             const CRyAutoVector<cursorline2D_t>* lines2D, const double origin[3],
                             const CRyAutoVector<cursorline3D_t>* lines3D, bool* changed) = 0;  // slot 1
    // 0 drawn or skipped, 1 failed.
    virtual int drawCursor(const CRyRect* viewRectangle) = 0;                                    // slot 2

    // Null for null; the interface when its id is 6; otherwise an error
    // report here and null.
    static IRyRenderingInterfaceCursor* cast(IRyCRT* crt, IRyRenderingInterface* candidate)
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
        return static_cast<IRyRenderingInterfaceCursor*>(candidate);
    }

protected:
    IRyRenderingInterfaceCursor() : IRyRenderingInterface(INTERFACE_ID) {}
};

static_assert(sizeof(IRyRenderingInterfaceCursor::cursorline2D_t) == 4 * sizeof(float),
              "cursorline2D_t is four floats");
static_assert(sizeof(IRyRenderingInterfaceCursor::cursorline3D_t) == 6 * sizeof(float),
              "cursorline3D_t is six floats");
