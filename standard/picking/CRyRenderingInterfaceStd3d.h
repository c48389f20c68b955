#pragma once

#include "CRyVector3f.h"
#include "IRyRenderingInterfaceStd3d.h"

namespace RenderingDevicePicker {

class CRyRenderingDeviceContextPicker;

// The drawing interface a picking context hands to every item it accepts.
// Datasets draw into it exactly as they draw on screen; instead of drawing,
// it turns every primitive into segments and triangles relative to the
// current origin and has the context's clipper cut them against the active
// planes. A point becomes the segment (p, p), so that a picked point reaches
// the line callback.
//
// Screen-aligned geometry is laid out in 3D with the context's camera, and
// edge lists keep only the edges that face the eye as on screen. Primitives
// drawn while no item is open are refused with an error report.
class CRyRenderingInterfaceStd3d : public IRyRenderingInterfaceStd3d {
public:
    explicit CRyRenderingInterfaceStd3d(CRyRenderingDeviceContextPicker* owner) : m_owner(owner) {}

    void setOrigin(const double origin[3]) override;
    void measureDetail(const float p0[3], const float p1[3], float size, float* scale, float* threshold) override;
    void drawLines(int pointCount, const float points[][3]) override;
    void drawLines2D(float maximumPixelSize, int pointCount, const float points[][2]) override;
    void drawTriangle2D(float maximumPixelSize, const float p0[2], const float p1[2], const float p2[2]) override;
    void drawTexturedTriangle2D(float maximumPixelSize, const float p0[2], const float t0[2], const float p1[2],
                                const float t1[2], const float p2[2], const float t2[2]) override;
    void drawPoint(const float point[3]) override;
    void drawPoints(int count, const float points[][3]) override;
    void drawSilhouetteEdge(const float p0[3], const float p1[3], const float normal0[3], const float normal1[3],
                            float fade) override;
    void drawEdge(const float p0[3], const float p1[3], const float normal0[3], const float normal1[3], bool always,
                  float fade) override;
    void drawTriangles(int count, const triangle3D_t triangles[]) override;
    void drawTexturedTriangles(int count, const texturedtriangle3D_t triangles[]) override;
    void drawIndexedTriangles(int vertexCount, const float vertices[][6], int indexCount,
                              const std::uint32_t indices[]) override;
    void drawMesh(int vertexCount, int normalCount, std::uint16_t cornerCount, int indexCount,
                  const float vertices[][3], const float normals[][3], const std::uint16_t corners[][2],
                  const std::uint16_t indices[]) override;
    void drawEdgeList(int vertexCount, int normalCount, int silhouetteCount, int featureCount, int lineCount,
                      const float vertices[][3], const float normals[][3], const std::uint16_t edges[],
                      bool featuresAlways, float fade) override;

private:
    void segment(const float p0[3], const float p1[3]);
    void triangle(const float c0[3], const float c1[3], const float c2[3]);
    // How screen-aligned offsets in pixels lie in the world at the origin:
    // along the camera's right and up vectors, scale world units a pixel.
    struct ScreenAxes {
        CRyVector3f right;
        CRyVector3f up;
        float scale = 0.0f;

        // The offset (u, v) as a point relative to the origin.
        void place(const float offset[2], float out[3]) const;
    };
    ScreenAxes screenAxes(float maximumPixelSize) const;
    void reportBadIndex(int line) const;

    CRyRenderingDeviceContextPicker* m_owner;
};

} // namespace RenderingDevicePicker
