#pragma once

#include "opengl/CRyRenderingInterfaceStd3dOpenGL.h"
#include "opengl/DrawRequestRegionLayer.h"

namespace qvettest {

// The view the OpenGL drawing tests use: from (0, 0, 10) down -z with y
// up, orthographic at 1/16 unit a pixel over the whole width x height
// drawable, depths 1 to 100.
inline CRyRenderingInterfaceStd3dOpenGL::View lookDownZ(int width, int height)
{
    CRyRenderingInterfaceStd3dOpenGL::View view{};
    view.request = CRyRect(0, 0, width, height);
    view.layer = view.request;
    view.eye[2] = 10.0;
    view.direction[2] = -1.0f;
    view.up[1] = 1.0f;
    view.detailThreshold = 1.0;
    view.pixelSizeConstant = 1.0 / 16.0;
    view.pixelSizePerDepth = 0.0;
    view.fogStart = 1.0f;
    view.fogEnd = 1000.0f;
    view.nearDepth = 1.0f;
    view.farDepth = 100.0f;
    view.projectionType = CRyRenderingInterfaceStd3dOpenGL::PROJECTION_ORTHOGRAPHIC;
    view.fieldOfView = 45.0f;
    view.orthoUnitsPerPixel = 1.0f / 16.0f;
    return view;
}

// The same view given to a region layer over the rectangle.
inline void lookDownZ(DrawRequestRegionLayer& layer, const CRyRect& rectangle)
{
    const CRyRenderingInterfaceStd3dOpenGL::View view = lookDownZ(0, 0);
    layer.setCamera(view.eye, view.direction, view.up);
    layer.setProjectionType(view.projectionType);
    layer.setOrthoScale(view.orthoUnitsPerPixel);
    layer.setPixelSizeConstant(static_cast<float>(view.pixelSizeConstant));
    layer.setRectangle(rectangle);
    layer.setNearFar(view.nearDepth, view.farDepth);
    layer.setFogRange(view.fogStart, view.fogEnd);
}

} // namespace qvettest
