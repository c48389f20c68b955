/*
 * Passes each triangle or line piece left by the clipper unchanged to the owning context, which
 * adds its origin and calls the host; the owner must be set and must outlive the sink.
 */
#include "standard/picking/CRyGeometryClipperSinkPicker.h"

#include "standard/picking/CRyRenderingDeviceContextPicker.h"

namespace RenderingDevicePicker {

void CRyGeometryClipperSinkPicker::clippedTriangle(const float p0[3], const float p1[3], const float p2[3],
                                                   unsigned char flag0, unsigned char flag1, unsigned char flag2)
{
    m_owner->reportTriangle(p0, p1, p2, flag0, flag1, flag2);
}

void CRyGeometryClipperSinkPicker::clippedLine(const float p0[3], const float p1[3], unsigned char flag0,
                                               unsigned char flag1)
{
    m_owner->reportLine(p0, p1, flag0, flag1);
}

} // namespace RenderingDevicePicker
