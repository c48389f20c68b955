/*
 * Forwards camera values and the pick itself to the owning context, which keeps them between
 * picks. Values meant for a pick have to be set before renderLayers, because that call starts the
 * walk at once.
 */
#include "standard/picking/CRyRenderingInterfaceView3d.h"

#include "standard/picking/CRyRenderingDeviceContextPicker.h"

namespace RenderingDevicePicker {

int CRyRenderingInterfaceView3d::setProjectionType(int projectionType)
{
    m_owner->setProjectionType(projectionType);
    return 0;
}

// Accepted without effect, as is the field of view: detail is measured from the values given to
// setPixelSize.
int CRyRenderingInterfaceView3d::setOrthoHeight(double)
{
    return 0;
}

int CRyRenderingInterfaceView3d::setFieldOfView(double)
{
    return 0;
}

int CRyRenderingInterfaceView3d::setDetailThreshold(double threshold)
{
    m_owner->setDetailThreshold(threshold);
    return 0;
}

int CRyRenderingInterfaceView3d::setPixelSize(double constant, double perDepth)
{
    m_owner->setPixelSize(constant, perDepth);
    return 0;
}

int CRyRenderingInterfaceView3d::setCamera(const double eye[3], const float direction[3], const float up[3])
{
    m_owner->setCamera(eye, direction, up);
    return 0;
}

int CRyRenderingInterfaceView3d::renderLayers(int planeCount, const CRyVector4d planes[],
                                              IRyRenderingLayerContainer* renderList)
{
    // pickLayers returns nothing, so the 0 below does not tell whether layers were skipped.
    m_owner->pickLayers(planeCount, planes, renderList);
    return 0;
}

} // namespace RenderingDevicePicker
