#pragma once

#include "IRyRenderingInterfaceWindow.h"

namespace RenderingDevicePicker {

class CRyRenderingDeviceContextPicker;

// The picking context's window interface (id 2): the camera values the
// drawing interface lays out screen-aligned geometry and measures detail
// with, and renderLayers, which runs a pick over a render list.
class CRyRenderingInterfaceView3d : public IRyRenderingInterfaceWindow {
public:
    explicit CRyRenderingInterfaceView3d(CRyRenderingDeviceContextPicker* owner) : m_owner(owner) {}

    int setProjectionType(int projectionType) override;
    // A pick needs neither; both are accepted and ignored.
    int setOrthoHeight(double orthoHeight) override;
    int setFieldOfView(double fieldOfView) override;
    int setDetailThreshold(double threshold) override;
    int setPixelSize(double constant, double perDepth) override;
    int setCamera(const double eye[3], const float direction[3], const float up[3]) override;
    // The planes are those of the pick volume.
    int renderLayers(int planeCount, const CRyVector4d planes[], IRyRenderingLayerContainer* renderList) override;

private:
    CRyRenderingDeviceContextPicker* m_owner;
};

} // namespace RenderingDevicePicker
