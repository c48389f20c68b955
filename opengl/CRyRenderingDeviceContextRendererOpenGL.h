#pragma once

#include "CRyRect.h"
#include "IRyCRT.h"
#include "opengl/CRyRenderingInterfaceOpenGLSettings.h"

#include <cstdint>

class CRyRenderingDeviceContextWGL;
class CRyRenderingDeviceTextureManagerProxy;
class CRyRenderingInterfaceStd3dOpenGL;
class CursorState;
class DrawRequest;
class DrawRequestRegion;
class DrawRequestRegionLayer;
struct DrawRequestChunk;
struct DrawRequestItem;

// Draws the regions of a draw request, or a cursor, with the view's GL
// context current. Built on the stack for one execution or cursor drawing.
//
// Each region: the background, then every region layer in ten passes in
// two groups (items without the front-buffer flag, then over them the
// items with it), each group opaque surfaces and edges, transparent edges,
// then transparent surfaces three times (blended without depth writes,
// depth only, stippled blended where the depth is their own); then the
// cursor in XOR and, when asked for, the region's outline.
//
// While a pre-emptible region has taken more than 0.1 s it looks at the
// thread's queue every 100 datasets; a waiting mouse move or wheel turn for
// the window being drawn invalidates that window and the rest is drawn
// coarsely. A region that started coarse and is not pre-empted asks for one
// more, full, frame.
class CRyRenderingDeviceContextRendererOpenGL {
public:
    enum {
        // Datasets between two looks at the queue.
        PREEMPTION_CHECK_INTERVAL = 100
    };
    // Seconds a region runs before the queue is looked at.
    static constexpr double PREEMPTION_DELAY = 0.1;

    // What the last executed frame measured (the settings' statistics).
    using statistics_t = CRyRenderingInterfaceOpenGLSettings::statistics_t;

    // The state of a rendering-device context that an execution or a
    // cursor drawing reads and changes.
    struct Context {
        CRyRenderingDeviceContextWGL* wgl;
        std::int32_t contextId;
        DrawRequest* request;
        std::uint8_t* preempted;
        std::uint8_t* busy;
        const CursorState* cursor;
        CursorState* cursorOnScreen;
        // Runs from the request's beginning; stopped here.
        IRyCRTTimer* collectionTimer;
        // requestBegun is read, the rest written after a frame.
        statistics_t* statistics;
    };

    // Draws the collected request region by region and shows it. 0 drawn
    // (also when there was nothing to draw), 1 when the context could not
    // be made current or released. The request is empty afterwards on
    // every path, so that it never keeps datasets for a later execution.
    static int executeDrawRequest(const Context& context);
    // Replaces the cursor on screen by the current one in the front buffer.
    // 0 drawn, or skipped during an execution; 1 when the context could not
    // be made current or released.
    static int drawCursor(const Context& context, const CRyRect* viewRectangle);

    CRyRenderingDeviceContextRendererOpenGL();
    ~CRyRenderingDeviceContextRendererOpenGL();

    CRyRenderingDeviceContextRendererOpenGL(const CRyRenderingDeviceContextRendererOpenGL&) = delete;
    CRyRenderingDeviceContextRendererOpenGL& operator=(const CRyRenderingDeviceContextRendererOpenGL&) = delete;

    // Draws one region of the request; request is the request's rectangle.
    // preemptedBefore is the context's state from the region or frame
    // before. Answers whether this region was pre-empted.
    bool renderRegion(CRyRenderingDeviceTextureManagerProxy* textureProxy, const DrawRequestRegion& region,
                      const CRyRect& request, const DrawRequest& drawRequest, bool preemptedBefore,
                      const CursorState& cursor);

    // The cursor's lines in XOR over the view rectangle of the request.
    static void drawCursorLines(const CRyRect& request, const CRyRect& view, const CursorState& cursor);
    // The view's outline, width pixels wide, in the colour (R, G, B, A).
    static void drawRegionOutline(const CRyRect& request, const CRyRect& view, float width,
                                  const std::uint8_t colour[4]);

    // The world point, relative to origin, of the window point (x, y from
    // the bottom of the request, depth z from 0 at near to 1 at far) seen
    // with the camera. False when the camera's matrices have no inverse.
    static bool unprojectPoint(const double eye[3], const double origin[3], const float direction[3],
                               const float up[3], int projectionType, float fieldOfView, float orthoScale,
                               const CRyRect& view, const CRyRect& request, float nearDepth, float farDepth,
                               const float windowPoint[3], float worldPoint[3]);

    // What the last region drew and how long its parts took (seconds).
    int objectsDrawn() const { return m_objectsDrawn; }
    int linesDrawn() const { return m_linesDrawn; }
    int trianglesDrawn() const { return m_trianglesDrawn; }
    double lineTime() const { return m_lineTime; }
    double triangleTime() const { return m_triangleTime; }
    double setupTime() const { return m_setupTime; }
    double edgeListTime() const { return m_edgeListTime; }
    double meshTime() const { return m_meshTime; }
    double materialTime() const;

private:
    using Std3d = CRyRenderingInterfaceStd3dOpenGL;

    void renderRegionLayer(CRyRenderingDeviceTextureManagerProxy* textureProxy, const DrawRequestRegionLayer& layer,
                           const CRyRect& request, bool antialiasing, bool preemptible, bool coarse);
    void drawPass(Std3d& std3d, const DrawRequestRegionLayer& layer, bool preemptible, bool surfaces, bool edges,
                  bool front, bool transparent);
    void drawChunkSurfaces(Std3d& std3d, const DrawRequestChunk* chunks, bool preemptible);
    void drawChunkEdges(Std3d& std3d, const DrawRequestChunk* chunks, bool transparentInvolved, bool force,
                        bool preemptible);
    void setupSurfaceMaterial(Std3d& std3d, const DrawRequestItem& item);
    void setupEdgeMaterial(Std3d& std3d, const DrawRequestItem& item);
    // What differs between the surface and the edge material of an item.
    struct MaterialParts {
        bool points;          // set the points switch at all
        bool pointsEnabled;
        bool noPolygonOffset;
        bool lighting;
        bool fog;
        const std::uint8_t* colour;
    };
    void setupMaterial(Std3d& std3d, const DrawRequestItem& item, const MaterialParts& parts);
    // After every dataset drawn.
    void checkPreemption(Std3d& std3d, bool preemptible);

    std::uint8_t m_preempted;
    std::int32_t m_objectCounter;
    RyTimeStamp m_regionStart;
    std::int32_t m_objectsDrawn;
    std::int32_t m_linesDrawn;
    std::int32_t m_trianglesDrawn;
    double m_lineTime;
    double m_triangleTime;
    double m_setupTime;
    double m_edgeListTime;
    double m_meshTime;
    IRyCRTTimer* m_materialTimer;
};
