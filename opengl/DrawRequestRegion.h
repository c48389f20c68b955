#pragma once

#include "CRyRect.h"
#include "opengl/DrawRequestRegionLayer.h"
#include "opengl/RyOwnedList.h"

class IRyCRT;

// One invalidated rectangle of a draw request, with one region layer per
// view of the window. The region owns its layers.
class DrawRequestRegion {
public:
    DrawRequestRegion(IRyCRT* crt, int pool) : m_rectangle(), m_layers(crt, pool) {}

    DrawRequestRegion(const DrawRequestRegion&) = delete;
    DrawRequestRegion& operator=(const DrawRequestRegion&) = delete;

    // False when the host refused the layer list.
    bool isValid() const { return m_layers.isValid(); }

    // Window pixels.
    const CRyRect& getRectangle() const { return m_rectangle; }
    void setRectangle(const CRyRect& rectangle) { m_rectangle = rectangle; }

    int getRegionLayerCount() const { return m_layers.size(); }
    // Null outside 0..getRegionLayerCount()-1.
    DrawRequestRegionLayer* getRegionLayer(int i) const { return m_layers.at(i); }

    // A new, empty region layer appended to the list; null with an error
    // report when the host refuses it.
    DrawRequestRegionLayer* addRegionLayer() { return m_layers.add(); }
    // The last region layer. With none, an error report at the caller's
    // file and line and this region's fallback layer, so that the caller's
    // writes go somewhere harmless; the same fallback every time until
    // clear. Null only when the host refuses memory for the fallback.
    DrawRequestRegionLayer* lastRegionLayer(const char* file, int line) { return m_layers.last(file, line); }

    // Deletes the layers, the last first, and the fallback layer.
    void clear() { m_layers.clear(); }

private:
    CRyRect m_rectangle;
    RyOwnedList<DrawRequestRegionLayer> m_layers;
};
