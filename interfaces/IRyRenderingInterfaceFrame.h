#pragma once

#include "CRyRect.h"
#include "IRyCRT.h"
#include "IRyRenderingInterface.h"

// Through which a window opens, fills and executes a draw request and
// attaches its view.
//
// One frame: beginDrawRequest; for each rectangle addRegion, then for each
// view of the window its camera values (IRyRenderingInterfaceWindow), a fog
// operation, addRegionLayer and the scene's render; finally
// executeDrawRequest. addRegion resets the fog, so a view's fog operation
// belongs after the addRegion of its region.
// Interface id 7. The declaration order is the slot order.
class IRyRenderingInterfaceFrame : public IRyRenderingInterface {
public:
    enum { INTERFACE_ID = TYPE_FRAME };

    virtual int beginDrawRequest(const CRyRect* area, bool fullRedraw, bool allowPreemption) = 0; // slot 1
    // Fog taken from the depth range of what the view draws, with the three
    // shaping values; setFogRange fixes it instead. getFogRange answers the
    // range last used for a full redraw.
    virtual int setFogRelative(double minimumRange, double nearFactor, double farDivisor) = 0;    // slot 2
    virtual int setFogRange(double start, double end) = 0;                                        // slot 3
    virtual int getFogRange(double* start, double* end) = 0;                                      // slot 4
    virtual int addRegion(const CRyRect* region) = 0;                                             // slot 5
    virtual int addRegionLayer(const CRyRect* viewRectangle) = 0;                                 // slot 6
    // 0 drawn, 1 failed.
    virtual int executeDrawRequest() = 0;                                                         // slot 7
    // 0 attached or detached, 1 not.
    virtual int attachView(int viewId) = 0;                                                       // slot 8
    virtual int detachView() = 0;                                                                 // slot 9
    virtual int queryNewPalette() = 0;                                                            // slot 10
    virtual int paletteChanged() = 0;                                                             // slot 11

    // Null for null; the interface when its id is 7; otherwise an error
    // report here and null.
    static IRyRenderingInterfaceFrame* cast(IRyCRT* crt, IRyRenderingInterface* candidate)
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
        return static_cast<IRyRenderingInterfaceFrame*>(candidate);
    }

protected:
    IRyRenderingInterfaceFrame() : IRyRenderingInterface(INTERFACE_ID) {}
};
