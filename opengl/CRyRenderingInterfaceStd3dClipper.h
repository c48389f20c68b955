#pragma once

#include "CRyVector4d.h"
#include "IRyRenderingInterfaceStd3d.h"

#include <cstdint>

class IRenderingInterfaceStd3dClipperCB;
class IRyCRT;

// Finds the section lines of a dataset that straddles dynamic clipping
// planes: where the clip planes cut its surfaces open. The dataset draws its
// surfaces into this drawing interface once; for every triangle, each plane
// contributes the segment where it cuts the part of the triangle that the
// planes before it keep, clipped to the planes after it. The segments go to
// a clipper dataset relative to the origin in force. Lines, points and edges
// yield nothing.
//
// A point is inside a plane (a, b, c, d) when a x + b y + c z > -d strictly;
// a point on the plane counts as outside.
//
// Built for one dataset: configured with the region layer's camera and
// detail values, given the planes, drawn into, destroyed.
class CRyRenderingInterfaceStd3dClipper : public IRyRenderingInterfaceStd3d {
public:
    enum {
        PROJECTION_PERSPECTIVE = 1,
        PROJECTION_ORTHOGRAPHIC = 2,
        // A box's collection holds at most this many straddled planes.
        MAX_PLANES = 8
    };

    CRyRenderingInterfaceStd3dClipper(IRyCRT* crt, int pool, IRenderingInterfaceStd3dClipperCB* sink);
    ~CRyRenderingInterfaceStd3dClipper() override;

    CRyRenderingInterfaceStd3dClipper(const CRyRenderingInterfaceStd3dClipper&) = delete;
    CRyRenderingInterfaceStd3dClipper& operator=(const CRyRenderingInterfaceStd3dClipper&) = delete;

    // Configuration.
    void setProjectionType(int projectionType) { m_projectionType = projectionType; }
    // Also puts the origin back at zero.
    void setCamera(const double eye[3], const float direction[3], const float up[3]);
    void setDetailThreshold(double threshold) { m_detailThreshold = threshold; }
    void setFieldOfView(double fieldOfView) { m_fieldOfView = fieldOfView; }
    void setOrthoHeight(double orthoHeight) { m_orthoHeight = orthoHeight; }
    void setPixelSize(float constant, float perDepth);
    // Replaces the planes (kept side a x + b y + c z + d >= 0). Of more than
    // MAX_PLANES the first ones are kept, with an error report; a negative
    // count, missing planes or a refused allocation keep the planes held
    // before, with an error report, and answer false. The planes and their
    // float form relative to the origin live in one host block.
    bool setPlanes(int count, const CRyVector4d planes[]);

    int planeCount() const { return m_floatPlanes != nullptr ? m_planeCount : 0; }
    const double* origin() const { return m_origin; }

    // IRyRenderingInterfaceStd3d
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

    // The section segments of one triangle (points relative to the origin)
    // against the first k of the given float planes.
    void clipTriangle(int k, const float (*planes)[4], const float a[3], const float b[3], const float c[3]);
    // Hands the part of segment p-q inside the first k planes to the sink.
    void clipSegment(int k, const float (*planes)[4], const float p[3], const float q[3]);

private:
    void releasePlanes();
    // The float planes relative to the current origin, and the eye.
    void updateRelativePlanes();
    // The screen-aligned triangle of three 2D points around the origin.
    void buildScreenTriangle(float maximumPixelSize, const float* const points[3], float out[3][3]) const;

    IRenderingInterfaceStd3dClipperCB* m_sink;
    std::int32_t m_projectionType;
    double m_eye[3];
    float m_direction[3];
    float m_right[3];
    float m_up[3];
    double m_origin[3];
    float m_eyeRelative[3];
    float m_viewerNormal[3];
    double m_detailThreshold;
    double m_fieldOfView;
    double m_orthoHeight;
    float m_pixelSizeConstant;
    float m_pixelSizePerDepth;
    std::int32_t m_planeCount;
    CRyVector4d* m_planes;
    float (*m_floatPlanes)[4];
    // The host block that holds both plane arrays.
    struct PlaneBlock;
    PlaneBlock* m_planeBlock;

    IRyCRT* m_crt;
    int m_pool;
};
