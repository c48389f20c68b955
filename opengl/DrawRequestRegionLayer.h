#pragma once

#include "CRyAutoVector.h"
#include "CRyRect.h"
#include "CRyVector4d.h"
#include "IRyRenderingLayerContainer.h"
#include "opengl/DrawRequestItem.h"

#include <cstdint>

class BRyDataset;
class CRyClipperDataset;
class IRyCRT;

// Everything needed to draw one view into one region without asking anybody
// again: camera, projection, detail values, fog range, near and far depth,
// lights, dynamic clipping planes, and the datasets to draw sorted into draw
// items by material. Datasets that straddle a dynamic clipping plane also
// leave section lines in clipper datasets that the layer owns.
//
// Every field is defined from construction on, so a layer that was never
// filled draws as empty. Arrays are host blocks: an operation the host
// cannot serve reports the failure, keeps what the layer held and answers
// false; a count is never stored without its array.
class DrawRequestRegionLayer {
public:
    enum {
        PROJECTION_PERSPECTIVE = 1,
        PROJECTION_ORTHOGRAPHIC = 2,
        // The item array grows by this many items at a time.
        ITEM_GROWTH = 100
    };

    DrawRequestRegionLayer(IRyCRT* crt, int pool);
    ~DrawRequestRegionLayer();

    DrawRequestRegionLayer(const DrawRequestRegionLayer&) = delete;
    DrawRequestRegionLayer& operator=(const DrawRequestRegionLayer&) = delete;

    // False when the host refused the clipper list or the section-line item.
    bool isValid() const;

    int getProjectionType() const { return m_projectionType; }
    void setProjectionType(int projectionType) { m_projectionType = projectionType; }

    void setCamera(const double eye[3], const float direction[3], const float up[3]);
    const double* getEye() const { return m_eye; }
    const float* getDirection() const { return m_direction; }
    const float* getUp() const { return m_up; }

    float getDetailThreshold() const { return m_detailThreshold; }
    void setDetailThreshold(float threshold) { m_detailThreshold = threshold; }
    // World size of a pixel in orthographic views.
    float getPixelSizeConstant() const { return m_pixelSizeConstant; }
    void setPixelSizeConstant(float size) { m_pixelSizeConstant = size; }
    // World size of a pixel at depth 1 in perspective views.
    float getPixelSizePerDepth() const { return m_pixelSizePerDepth; }
    void setPixelSizePerDepth(float size) { m_pixelSizePerDepth = size; }

    // The view's rectangle inside the window, window pixels.
    const CRyRect& getRectangle() const { return m_rectangle; }
    void setRectangle(const CRyRect& rectangle) { m_rectangle = rectangle; }

    // Degrees.
    float getFieldOfView() const { return m_fieldOfView; }
    void setFieldOfView(float fieldOfView) { m_fieldOfView = fieldOfView; }
    // World units per pixel in orthographic views.
    float getOrthoScale() const { return m_orthoScale; }
    void setOrthoScale(float scale) { m_orthoScale = scale; }

    float getFogStart() const { return m_fogStart; }
    float getFogEnd() const { return m_fogEnd; }
    void setFogRange(float start, float end);

    // The depth range of the projection.
    float getNear() const { return m_near; }
    float getFar() const { return m_far; }
    void setNearFar(float nearDepth, float farDepth);

    // The bytes R, G, B, A in memory order, as the render list hands them.
    std::uint32_t getAmbientColour() const { return m_ambientColour; }
    void setAmbientColour(std::uint32_t colour) { m_ambientColour = colour; }

    // Dynamic clipping planes, kept side a x + b y + c z + d >= 0. The
    // present planes are replaced by copies of the given ones; 0 planes
    // leave none. A negative count or missing planes are refused.
    bool setClipPlanes(int count, const CRyVector4d planes[]);
    int getClipPlaneCount() const { return m_clipPlaneCount; }
    // Null when there are none.
    const CRyVector4d* getClipPlanes() const { return m_clipPlanes; }

    // The same for the lights.
    bool setPointLights(int count, const lightentry_t lights[]);
    int getPointLightCount() const { return m_pointLightCount; }
    const lightentry_t* getPointLights() const { return m_pointLights; }
    bool setDirectionalLights(int count, const lightentry_t lights[]);
    int getDirectionalLightCount() const { return m_directionalLightCount; }
    const lightentry_t* getDirectionalLights() const { return m_directionalLights; }

    // Writes the key and the clipped bit into *item; when an item with both
    // exists, copies it into *item and answers true.
    bool findItem(std::int32_t key, bool clipped, DrawRequestItem* item) const;
    // Appends a copy of item with an empty first chunk of its own (the
    // item's chunk pointer is not read). False, and nothing added, when the
    // host refuses the chunk or the array's growth.
    bool addItem(const DrawRequestItem& item);
    std::uint32_t getItemCount() const { return m_itemCount; }
    std::uint32_t getItemCapacity() const { return m_itemCapacity; }
    // Null outside 0..getItemCount()-1.
    const DrawRequestItem* getItem(std::uint32_t i) const { return i < m_itemCount ? &m_items[i] : nullptr; }

    // Queues the dataset under the item of this key and clipped bit; false
    // when there is no such item, the dataset is null, or a new chunk was
    // refused (the dataset is then dropped, the queued ones stay).
    bool queueObject(std::int32_t key, bool clipped, BRyDataset* dataset);

    // A new clipper dataset owned by this layer, queued under the
    // section-line item; null, and nothing kept, when the host refuses it.
    CRyClipperDataset* createClipperDataset();
    int getClipperDatasetCount() const { return m_clipperDatasets.size(); }
    CRyClipperDataset* getClipperDataset(int i) const;

    // Frees every item's chunks, the arrays and the clipper datasets; the
    // layer then holds no items at all, not even the section-line item.
    void clear();

private:
    // Replaces held by a copy of count elements of source; the old array
    // stays when the input is bad or the copy is refused.
    template <class Element>
    bool replaceArray(int count, const Element source[], std::int32_t& heldCount, Element*& held, int line);
    void addSectionLineItem();

    std::int32_t m_projectionType;
    double m_eye[3];
    float m_direction[3];
    float m_up[3];
    float m_detailThreshold;
    float m_pixelSizeConstant;
    float m_pixelSizePerDepth;
    CRyRect m_rectangle;
    float m_fieldOfView;
    float m_orthoScale;
    float m_fogStart;
    float m_fogEnd;
    float m_near;
    float m_far;
    std::uint32_t m_ambientColour;
    std::int32_t m_clipPlaneCount;
    CRyVector4d* m_clipPlanes;
    std::int32_t m_pointLightCount;
    lightentry_t* m_pointLights;
    std::int32_t m_directionalLightCount;
    lightentry_t* m_directionalLights;
    std::uint32_t m_itemCount;
    std::uint32_t m_itemCapacity;
    DrawRequestItem* m_items;
    CRyAutoVector<CRyClipperDataset*> m_clipperDatasets;

    IRyCRT* m_crt;
    int m_pool;
};
