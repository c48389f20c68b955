#pragma once

#include "IRyGeometryClipperSink.h"

namespace RenderingDevicePicker {

class CRyRenderingDeviceContextPicker;

// Where the picking context's clipper delivers the pieces that survive: the
// owning context turns them into world coordinates and tells the host.
class CRyGeometryClipperSinkPicker : public IRyGeometryClipperSink {
public:
    explicit CRyGeometryClipperSinkPicker(CRyRenderingDeviceContextPicker* owner) : m_owner(owner) {}

    void clippedTriangle(const float p0[3], const float p1[3], const float p2[3],
                         unsigned char flag0, unsigned char flag1, unsigned char flag2) override;
    void clippedLine(const float p0[3], const float p1[3], unsigned char flag0, unsigned char flag1) override;

private:
    CRyRenderingDeviceContextPicker* m_owner;
};

} // namespace RenderingDevicePicker
