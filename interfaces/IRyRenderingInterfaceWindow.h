#pragma once

#include "CRyVector4d.h"
#include "IRyCRT.h"
#include "IRyRenderingInterface.h"

class IRyRenderingLayerContainer;

// Through which a window sets the camera and projection of the view about to
// be collected and a scene hands over its render list. Values set by slots 1
// to 6 stay in force until changed and apply to every later renderLayers.
// Interface id 2. The declaration order is the slot order.
class IRyRenderingInterfaceWindow : public IRyRenderingInterface {
public:
    enum { INTERFACE_ID = TYPE_WINDOW };

    enum {
        PROJECTION_PERSPECTIVE = 1,
        PROJECTION_ORTHOGRAPHIC = 2
    };

    virtual int setProjectionType(int projectionType) = 0;                                         // slot 1
    // World units per pixel in orthographic views.
    virtual int setOrthoHeight(double orthoHeight) = 0;                                            // slot 2
    // Degrees, for perspective views.
    virtual int setFieldOfView(double fieldOfView) = 0;                                            // slot 3
    // Handed to the datasets through IRyRenderingInterfaceStd3d::measureDetail.
    virtual int setDetailThreshold(double threshold) = 0;                                          // slot 4
    // World size of one pixel: a constant part and a part per unit of depth.
    virtual int setPixelSize(double constant, double perDepth) = 0;                                // slot 5
    virtual int setCamera(const double eye[3], const float direction[3], const float up[3]) = 0;   // slot 6
    // Collects the render list with the view's side planes. The list is valid
    // only during the call.
    virtual int renderLayers(int planeCount, const CRyVector4d planes[],
                             IRyRenderingLayerContainer* renderList) = 0;                          // slot 7

    // Null for null; the interface when its id is 2; otherwise an error
    // report here and null.
    static IRyRenderingInterfaceWindow* cast(IRyCRT* crt, IRyRenderingInterface* candidate)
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
        return static_cast<IRyRenderingInterfaceWindow*>(candidate);
    }

protected:
    IRyRenderingInterfaceWindow() : IRyRenderingInterface(INTERFACE_ID) {}
};
