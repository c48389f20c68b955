#pragma once

#include "BRyDebugAttribute.h"
#include "BRyRenderingDeviceContext.h"
#include "CRyVector4d.h"
#include "IRyRendererContextInterfaceMaterialDefs.h"
#include "IRyRenderingInterfaceCursor.h"
#include "IRyRenderingInterfaceFrame.h"
#include "IRyRenderingInterfaceWindow.h"
#include "IRyRenderingLayerContainer.h"
#include "opengl/CRyRenderingInterfaceOpenGLSettings.h"
#include "opengl/CursorState.h"
#include "opengl/DrawRequest.h"
#include "opengl/ZBufferRanges.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

class BRyDataset;
class BRyRendererContext;
class IRyRendererContextInterfacePresentation;
class BRyRuntime;
class CRyRenderingDeviceContextWGL;
class CRyWorld;
class DrawRequestRegionLayer;

// What one window draws with on an OpenGL rendering device. The window
// fetches its frame, window and cursor interfaces, the host its settings
// interface. Between beginDrawRequest and executeDrawRequest it collects a
// frame: per view of the window a region layer whose items are the visible
// layers' datasets sorted by material, classified against the scene's
// dynamic clipping planes, with near, far and fog measured over them.
//
// The view is bound through the WGL table of the device, which is looked up
// by the context's parent id on every use: a device may be deleted while
// its contexts remain, and then takes their WGL records with it; the
// contexts then answer 1 where they would have used it.
class CRyRenderingDeviceContextOpenGL : public BRyRenderingDeviceContext,
                                        public IRyRenderingInterfaceCursor,
                                        public IRyRenderingInterfaceFrame,
                                        public IRyRenderingInterfaceWindow,
                                        public CRyRenderingInterfaceOpenGLSettings {
public:
    enum {
        // The lights and dynamic clipping planes a region layer keeps.
        MAX_LIGHTS = 8,
        MAX_CLIP_PLANES = 32,
        // The material definitions remembered per request.
        MATERIAL_CACHE_SIZE = 32,
        FOG_NONE = 0,
        FOG_RELATIVE = 1,
        FOG_RANGE = 2
    };

    // The debug attributes, in the order they hang under the context's node.
    enum Attribute {
        ATTRIBUTE_HARDWARE,
        ATTRIBUTE_DOUBLE_BUFFER,
        ATTRIBUTE_PARTIAL_UPDATES,
        ATTRIBUTE_PREEMPTIVE_UPDATES,
        ATTRIBUTE_FOG_START,
        ATTRIBUTE_FOG_END,
        ATTRIBUTE_NEAR,
        ATTRIBUTE_SMALLEST_FAR,
        ATTRIBUTE_COUNT
    };

    // The fog range getFogRange answers while none was measured.
    static constexpr double NO_FOG_START = -100000.0;
    static constexpr double NO_FOG_END = 100000.0;

    CRyRenderingDeviceContextOpenGL(BRyRuntime* runtime, int contextId, int deviceId, int worldId);
    // Detaches an attached view while the device is there.
    ~CRyRenderingDeviceContextOpenGL() override;

    // False when the host refused any part; the private picking device of
    // the depth ranges may be missing, which only leaves out the search.
    bool isValid() const;

    // 2 window, 6 cursor, 7 frame, 8 settings; anything else null, without
    // a report.
    IRyRenderingInterface* getInterface(int interfaceType) override;

    // IRyRenderingInterfaceCursor
    int updateCursor(int projectionType, const double eye[3], const float direction[3], const float up[3],
                     double fieldOfView, double orthoHeight, int lineWidth,
                     const CRyAutoVector<cursorline2D_t>* lines2D, const double origin[3],
                     const CRyAutoVector<cursorline3D_t>* lines3D, bool* changed) override;
    int drawCursor(const CRyRect* viewRectangle) override;

    // IRyRenderingInterfaceFrame
    int beginDrawRequest(const CRyRect* area, bool fullRedraw, bool allowPreemption) override;
    int setFogRelative(double minimumRange, double nearFactor, double farDivisor) override;
    int setFogRange(double start, double end) override;
    int getFogRange(double* start, double* end) override;
    int addRegion(const CRyRect* region) override;
    int addRegionLayer(const CRyRect* viewRectangle) override;
    int executeDrawRequest() override;
    int attachView(int viewId) override;
    int detachView() override;
    int queryNewPalette() override;
    int paletteChanged() override;

    // IRyRenderingInterfaceWindow
    int setProjectionType(int projectionType) override;
    int setOrthoHeight(double orthoHeight) override;
    int setFieldOfView(double fieldOfView) override;
    int setDetailThreshold(double threshold) override;
    int setPixelSize(double constant, double perDepth) override;
    int setCamera(const double eye[3], const float direction[3], const float up[3]) override;
    int renderLayers(int planeCount, const CRyVector4d planes[], IRyRenderingLayerContainer* renderList) override;

    // IRyRenderingInterfaceOpenGLSettings
    int applySettings() override;
    int settingsChanged() override;

    int attachedViewId() const { return m_viewId; }
    const DrawRequest& drawRequest() const { return m_request; }
    const CursorState& currentCursor() const { return m_cursor; }
    const ZBufferRanges& depthRanges() const { return m_depthRanges; }
    int fogMode() const { return m_fogMode; }
    // Null when the host refused it.
    const BRyDebugAttribute* attribute(Attribute which) const { return m_attributes[which]; }
    int materialCacheCount() const { return m_cacheCount; }

private:
    IRyCRT* crt() const;
    void reportError(int line) const;
    CRyWorld* world() const;
    // The device's WGL table; null, with the world's report, when the
    // device is gone.
    CRyRenderingDeviceContextWGL* wgl() const;
    // Stores every value into its field when all are finite; otherwise
    // reports at line, stores none and answers false.
    bool storeFinite(std::initializer_list<std::pair<double*, double>> values, int line);
    void setIntAttribute(Attribute which, bool value);
    void setFloatAttribute(Attribute which, double value);

    // One render-list entry through a fresh index and renderer context.
    void collectEntry(CRyWorld& world, const layerentry_t& entry, DrawRequestRegionLayer& layer, int viewPlaneCount,
                      const CRyVector4d viewPlanes[], int clipPlaneCount, const CRyVector4d clipPlanes[]);
    // Unbinds a presentation renderer's context, then deletes it.
    void closeRendererContext(CRyWorld& world, int rendererId, int contextId);
    // The presentation interface of a renderer context; null when missing.
    IRyRendererContextInterfacePresentation* presentationOf(BRyRendererContext* context) const;
    void queueItem(DrawRequestRegionLayer& layer, int layerType, BRyDataset* dataset, const double minimum[3],
                   const double size[3], IRyRendererContextInterfaceMaterialDefs& materials, int clipPlaneCount,
                   const CRyVector4d clipPlanes[]);
    // The definition of a reference through the request's cache, or, past
    // the cache's first 32 references, fetched into uncached; null when the
    // renderer has none.
    const materialdef_t* materialDefinition(IRyRendererContextInterfaceMaterialDefs& materials, int reference,
                                            materialdef_t* uncached);
    // Where a box lies against the dynamic clipping planes: -1 wholly
    // outside one of them, 0 inside all, 1 straddling; the straddled planes
    // (at most 8) go to straddled.
    static int classifyBox(const double minimum[3], const double size[3], int planeCount, const CRyVector4d planes[],
                           CRyVector4d straddled[], int* straddledCount);
    // Section lines of a straddling dataset into a new clipper dataset.
    void clipDataset(DrawRequestRegionLayer& layer, BRyDataset* dataset, int planeCount, const CRyVector4d planes[]);
    // The fog range of a collected region layer by the fog mode.
    void fogRange(double nearDepth, double farDepth, double fogNear, double fogFar, double* start,
                  double* end) const;

    BRyRuntime* m_runtime;
    int m_pool;

    std::int32_t m_viewId;
    DrawRequest m_request;

    double m_fieldOfView;
    double m_orthoScale;
    std::int32_t m_projectionType;
    double m_pixelSizeConstant;
    double m_pixelSizePerDepth;
    float m_direction[3];
    float m_up[3];
    double m_eye[3];
    double m_detailThreshold;

    std::int32_t m_fogMode;
    // Mode 1: minimum range, near factor, far divisor; mode 2: unused,
    // start, end.
    double m_fog[3];

    std::uint8_t m_preempted;
    double m_lastFogStart;
    double m_lastFogEnd;
    std::uint8_t m_busy;

    CursorState m_cursor;
    CursorState m_cursorOnScreen;
    ZBufferRanges m_depthRanges;

    std::int32_t m_cacheCount;
    materialdef_t m_cacheDefinitions[MATERIAL_CACHE_SIZE];
    std::int32_t m_cacheReferences[MATERIAL_CACHE_SIZE];

    IRyCRTTimer* m_collectionTimer;
    BRyDebugAttribute* m_attributes[ATTRIBUTE_COUNT];
};
