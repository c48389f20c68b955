#pragma once

#include "CRyRect.h"
#include "CRyVector4d.h"
#include "IRyRenderingInterfaceStd3d.h"
#include "IRyRenderingLayerContainer.h"

#include <cstdint>

class CRyRenderingDeviceTextureManagerProxy;
class IRyCRTTimer;

// The material state one draw item sets before its datasets draw: ten
// 32-bit words, handed by value.
#pragma pack(push, 1)
struct std3dmaterial_t {
    std::uint8_t noPolygonOffset;  // nonzero: polygon offset fill off
    std::uint8_t pad1[3];
    std::uint8_t lighting;
    std::uint8_t pad2[3];
    std::uint8_t fog;
    std::uint8_t pad3[3];
    std::uint8_t colour[4];        // R, G, B, A
    std::uint8_t baseColour[4];    // what faded edges blend toward
    float lineWidth;               // also the point size
    std::int32_t shininessClass;   // 0 to 3
    std::uint8_t doubleSided;
    std::uint8_t pad4[3];
    std::uint8_t xorDrawing;
    std::uint8_t pad5[3];
    std::int32_t textureId;        // 0: none
};
#pragma pack(pop)
static_assert(sizeof(std3dmaterial_t) == 40, "std3dmaterial_t is ten 32-bit words");

// The drawing interface on OpenGL for one region layer (or one cursor or
// region outline): it loads the layer's camera, projection, viewport and fog
// when it is built, and the datasets draw into it. Large geometry (edge
// lists and meshes) is gathered in host buffers and drawn from client-side
// vertex arrays; single primitives go out in immediate mode. The region
// renderer flushes both batches after every draw item, so no batch mixes two
// materials. The view's GL context is current for the object's whole life.
//
// Input is checked before it reaches GL: indices beyond the counts given
// drop their triangle or edge (one error report per call), negative counts
// draw nothing, meshes and indexed triangles are taken in whole triangles,
// and primitives with coordinates that are not finite are left out.
class CRyRenderingInterfaceStd3dOpenGL final : public IRyRenderingInterfaceStd3d {
public:
    enum {
        PROJECTION_PERSPECTIVE = 1,
        PROJECTION_ORTHOGRAPHIC = 2,
        LINE_BATCH_VERTICES = 4096,
        // A mesh batch is drawn once this many vertices wait, so a mesh of
        // up to 65535 corners always fits behind what is pending.
        MESH_FLUSH_VERTICES = 1024,
        MESH_BATCH_VERTICES = 1024 + 65536,
        MESH_BATCH_INDICES = 0x30000,
        // Segments of one glDrawArrays call of the line batch.
        LINE_CHUNK_SEGMENTS = 1024,
        MAX_CLIP_PLANES = 8,
        // OpenGL clip planes the planes are applied to.
        GL_CLIP_PLANE_COUNT = 6,
        MAX_LIGHTS = 8
    };

    // Where and how the region layer is seen. Rectangles are window pixels
    // with y downwards.
    struct View {
        CRyRect request;            // the whole drawable
        CRyRect layer;              // the view inside it
        double eye[3];
        float direction[3];
        float up[3];
        double detailThreshold;
        double pixelSizeConstant;   // world size of a pixel, orthographic
        double pixelSizePerDepth;   // world size of a pixel at depth 1, perspective
        float fogStart;
        float fogEnd;
        bool antialiasing;
        float nearDepth;
        float farDepth;
        int projectionType;
        float fieldOfView;          // degrees
        float orthoUnitsPerPixel;
    };

    // The five stopwatches read for the statistics.
    enum Timer { TIMER_SETUP, TIMER_EDGE_LIST, TIMER_MESH, TIMER_LINE, TIMER_TRIANGLE, TIMER_COUNT };

    // textureProxy may be null (cursor and outline drawing): materials then
    // bind no texture.
    CRyRenderingInterfaceStd3dOpenGL(CRyRenderingDeviceTextureManagerProxy* textureProxy, const View& view);
    ~CRyRenderingInterfaceStd3dOpenGL() override;

    CRyRenderingInterfaceStd3dOpenGL(const CRyRenderingInterfaceStd3dOpenGL&) = delete;
    CRyRenderingInterfaceStd3dOpenGL& operator=(const CRyRenderingInterfaceStd3dOpenGL&) = delete;

    // False when the host refused a batch buffer (whatever was got has been
    // given back and the failure reported): edge lists and meshes then draw
    // nothing, and the region renderer skips the layer.
    bool hasBatches() const { return m_lineVertices != nullptr; }

    // Pass state. depthMode 0: EQUAL, 1: LESS, 2: LESS with the test off;
    // other values leave the depth test as it is.
    void setPass(bool depthMask, bool colourMask, bool stipple, int depthMode, bool blend);
    void setMaterial(std3dmaterial_t material);
    // Light positions and directions are eye coordinates. Point lights take
    // GL lights first, then the directional ones; beyond eight none apply.
    void setLights(std::uint32_t ambient, int pointCount, const lightentry_t pointLights[], int directionalCount,
                   const lightentry_t directionalLights[]);
    void clearDepth();
    // Keeps the first min(count, 8) planes; applied at the next setOrigin.
    void setClipPlanes(int count, const CRyVector4d planes[]);
    void enableClipPlanes(bool enabled);
    void setPointsEnabled(bool enabled) { m_pointsEnabled = enabled; }
    // Coarse mode lowers the detail threshold fifty-fold.
    void setCoarse(bool coarse) { m_coarse = coarse; }
    void flushLines();
    void flushTriangles();
    // The outline of a rectangle in window pixels, width pixels wide.
    void drawFrame(const CRyRect& rectangle, float width);

    int linesDrawn() const { return m_linesDrawn; }
    int trianglesDrawn() const { return m_trianglesDrawn; }
    // Seconds; 0 for a timer the host did not give.
    double timerSeconds(Timer timer) const;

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

    // The edge colour for a fade from the material's base colour (0) to its
    // colour (1), every channel clamped to 0..255; a fade that is not a
    // number counts as 1.
    static void mixEdgeColour(float fade, std::uint8_t rgba[4]);

#pragma pack(push, 1)
    struct LineVertex {
        float position[3];
        float normal[3];
        std::uint8_t colour[4];
    };
    struct MeshVertex {
        float normal[3];
        float position[3];
    };
#pragma pack(pop)

private:
    class TimerScope;

    void loadModelview();
    void applyClipPlanes();
    void setFogAndAntialiasing(float fogStart, float fogEnd, bool antialiasing);
    // Screen-aligned offsets in pixels around the origin, as a point
    // relative to the origin.
    float screenPixelSize(float maximumPixelSize) const;
    void placeOnScreen(const float offset[2], float pixelSize, float out[3]) const;
    bool facesViewer(const float point[3], const float normal[3]) const;
    void drawSingleEdge(const float p0[3], const float p1[3], float fade);
    void appendEdge(const float a[3], const float b[3], const std::uint8_t colour[4]);
    void drawLineBatch();
    void drawMeshBatch();
    void drawIndexed(std::uint32_t indexCount, const std::uint32_t* indices, const float* vertices);
    bool drawingAllowed() const { return m_cameraUsable && m_originUsable; }
    void report(int line) const;
    void releaseTimers();
    void releaseBuffers();

    CRyRenderingDeviceTextureManagerProxy* m_textureProxy;
    std::int32_t m_projectionType;
    double m_eye[3];
    float m_direction[3];
    float m_right[3];
    float m_up[3];
    double m_origin[3];
    float m_eyeRelative[3];
    float m_viewerNormal[3];
    double m_detailThreshold;
    float m_pixelSizeConstant;
    float m_pixelSizePerDepth;
    std::int32_t m_clipPlaneCount;
    CRyVector4d m_clipPlanes[MAX_CLIP_PLANES];
    bool m_clipPlanesEnabled;
    bool m_clipPlanesDirty;
    bool m_pointsEnabled;
    bool m_coarse;
    LineVertex* m_lineVertices;
    std::uint32_t m_lineVertexCount;
    MeshVertex* m_meshVertices;
    std::uint32_t m_meshVertexCount;
    std::uint32_t m_meshIndexCount;
    std::uint32_t* m_meshIndices;
    // The vertices the vertex and normal arrays were last pointed at by
    // an indexed draw (with the colour array off); null when unknown.
    const float* m_arraysBoundTo;
    IRyCRTTimer* m_timers[TIMER_COUNT];
    std::int32_t m_linesDrawn;
    std::int32_t m_trianglesDrawn;
    // A camera or origin with values that are not finite draws nothing, so
    // that no NaN reaches GL.
    bool m_cameraUsable;
    bool m_originUsable;
};
