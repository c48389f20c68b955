#pragma once

#include "BRyRenderingDeviceContext.h"
#include "CRyAutoVector.h"
#include "CRyVector4d.h"
#include "IRyRenderingLayerContainer.h"
#include "IRyRenderingInterfacePicker.h"
#include "standard/picking/CRyGeometryClipper.h"
#include "standard/picking/CRyGeometryClipperSinkPicker.h"
#include "standard/picking/CRyRenderingInterfacePicker.h"
#include "standard/picking/CRyRenderingInterfaceStd3d.h"
#include "standard/picking/CRyRenderingInterfaceView3d.h"

#include <cstdint>

class BRyDataset;
class BRyRuntime;
class CRyWorld;
class IRyIndexContextInterfaceOctree;
class IRyRendererContextInterfaceMaterialDefs;

namespace RenderingDevicePicker {

// The context of a picking device: it walks the items that a pick volume
// reaches, lets each draw itself into the picking drawing interface and
// reports the pieces that survive the pick planes (and, for materials with
// dynamic clipping, the scene's clipping planes) to the host's callbacks.
//
// Per item the active planes are the pick planes that can still cut it, and
// for a material with dynamic clipping the clipping planes it straddles in
// front of them; only the pick planes, at the back of the list, count for
// the clipped flag. Outside an item the active plane count is -1 and the
// drawing interface refuses every primitive.
//
// Camera values, pixel size, detail threshold, tag and callbacks persist
// from pick to pick until changed.
class CRyRenderingDeviceContextPicker : public BRyRenderingDeviceContext {
public:
    enum {
        // Room for the pick planes and the clipping planes of one item.
        MAX_ACTIVE_PLANES = 16,
        // The pick planes an index walk can still report at a node: every
        // plane that takes part in the walk.
        MAX_NODE_PLANES = 12,
        PROJECTION_PERSPECTIVE = 1,
        PROJECTION_ORTHOGRAPHIC = 2
    };

    CRyRenderingDeviceContextPicker(BRyRuntime* runtime, int contextId, int parentId, int worldId);
    ~CRyRenderingDeviceContextPicker() override;

    // False when the host refused the head or the plane vector.
    bool isValid() const;

    // 2 the window interface, 5 the picker interface; anything else null,
    // without a report.
    IRyRenderingInterface* getInterface(int interfaceType) override;

    // A pick: every layer of the render list, in order, through a fresh
    // index context queried with the pick planes and a fresh renderer
    // context bound to the entry's presentation and state block. A layer
    // whose index, renderer or contexts cannot be had is skipped with an
    // error report.
    void pickLayers(int planeCount, const CRyVector4d planes[], IRyRenderingLayerContainer* renderList);

    // Camera values for the drawing interface.
    void setProjectionType(int projectionType);
    void setDetailThreshold(double threshold);
    void setPixelSize(double constant, double perDepth);
    void setCamera(const double eye[3], const float direction[3], const float up[3]);

    // The scene's dynamic clipping planes of the render list, for the pick
    // that begins.
    void loadDynamicPlanes(IRyRenderingLayerContainer* renderList);
    // Items that follow belong to this layer; no item is open.
    void beginLayer(int layerId);
    void endLayer();

    // One item of the layer's index walk, with its box (minimum corner and
    // size) and the pick planes still active at its node: the item test,
    // the drawing and the item done callback.
    void pickItem(int indexId, BRyDataset* dataset, const double minimum[3], const double size[3],
                  unsigned planeCount, const CRyVector4d planes[], IRyRendererContextInterfaceMaterialDefs* materials);

    // Opens the item when no plane rejects its box and the host's item test
    // does not skip it: the planes the box straddles become the active
    // planes. False for a rejected or skipped item.
    bool testNodeBox(unsigned planeCount, const CRyVector4d planes[], int layerId, int itemId, int indexId,
                     const double minimum[3], const double size[3]);
    // Draws an open item with its material: surfaces, then edges.
    void drawItem(BRyDataset* dataset, const double minimum[3], const double size[3],
                  IRyRendererContextInterfaceMaterialDefs* materials);
    // Puts the dynamic clipping planes that the box straddles in front of
    // the active planes; false when the box lies outside one of them.
    bool addClipPlanes(const double minimum[3], const double size[3]);

    // Whether a face with normal n at p (relative to the origin) faces the
    // eye.
    bool isFrontFacing(const float p[3], const float n[3]) const;

    IRyRenderingInterfaceStd3d* drawingInterface() { return &m_drawing; }
    int activePlaneCount() const { return m_activePlaneCount; }

    // Where the clipper's pieces arrive, relative to the current origin.
    void reportTriangle(const float p0[3], const float p1[3], const float p2[3], unsigned char flag0,
                        unsigned char flag1, unsigned char flag2);
    void reportLine(const float p0[3], const float p1[3], unsigned char flag0, unsigned char flag1);

private:
    friend class CRyRenderingInterfacePicker;
    friend class CRyRenderingInterfaceStd3d;

    IRyCRT* crt() const;
    void reportError(int line) const;
    void pickLayer(CRyWorld& world, const layerentry_t& entry, unsigned planeCount, const CRyVector4d planes[]);
    void walkItems(IRyIndexContextInterfaceOctree& query, int indexId, unsigned planeCount,
                   const CRyVector4d planes[], IRyRendererContextInterfaceMaterialDefs* materials);
    // Unbinds a presentation renderer's context, then deletes it.
    void closeRendererContext(CRyWorld& world, int rendererId, int contextId);
    // Deletes the pick's index context, trying a refused delete once more.
    void closeIndexContext(CRyWorld& world, int indexId, int contextId);
    // Rewrites the active planes for points relative to the current origin.
    void updateRelativePlanes();

    BRyRuntime* m_runtime;

    CRyGeometryClipperSinkPicker m_clipperSink;
    CRyGeometryClipper m_clipper;
    CRyRenderingInterfaceStd3d m_drawing;
    CRyRenderingInterfacePicker m_picker;
    CRyRenderingInterfaceView3d m_window;

    CRyAutoVector<CRyVector4d> m_dynamicPlanes;
    std::int32_t m_activePlaneCount = -1;
    CRyVector4d m_activePlanes[MAX_ACTIVE_PLANES];
    float m_relativePlanes[MAX_ACTIVE_PLANES][4] = {};

    double m_eye[3] = {0.0, 0.0, 0.0};
    float m_viewDirection[3] = {0.0f, 0.0f, 0.0f};
    float m_up[3] = {0.0f, 0.0f, 0.0f};
    float m_eyeRelative[3] = {0.0f, 0.0f, 0.0f};
    std::intptr_t m_tag = 0;
    double m_origin[3] = {0.0, 0.0, 0.0};
    float m_pixelSizeConstant = 0.0f;
    float m_pixelSizePerDepth = 0.0f;
    float m_detailThreshold = 10000000000.0f;
    std::int32_t m_itemId = 0;
    std::int32_t m_layerId = 0;
    // The current segment's ends before clipping, in world coordinates.
    double m_lineStart[3] = {0.0, 0.0, 0.0};
    double m_lineEnd[3] = {0.0, 0.0, 0.0};

    IRyRenderingInterfacePicker::NodeCallback m_nodeCallback = nullptr;
    IRyRenderingInterfacePicker::NodeDoneCallback m_nodeDoneCallback = nullptr;
    IRyRenderingInterfacePicker::LineCallback m_lineCallback = nullptr;
    IRyRenderingInterfacePicker::LineExCallback m_lineExCallback = nullptr;
    IRyRenderingInterfacePicker::TriangleCallback m_triangleCallback = nullptr;

    std::int32_t m_projectionType = PROJECTION_PERSPECTIVE;
};

} // namespace RenderingDevicePicker
