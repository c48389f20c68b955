/*
 * Keeps a region's layers as separately built objects behind a list of pointers, so a layer stays
 * at its address while the list grows. A layer is handed out only once the list holds it, and
 * clear, which the destructor also runs, deletes them all.
 */
#include "opengl/DrawRequestRegion.h"

#include "IRyCRT.h"
#include "RyPlacement.h"
#include "opengl/DrawRequestRegionLayer.h"
#include "opengl/RyHostBlock.h"

DrawRequestRegion::DrawRequestRegion(IRyCRT* crt, int pool)
    : m_rectangle(), m_layers(crt), m_fallbackLayer(nullptr), m_crt(crt), m_pool(pool)
{
}

DrawRequestRegion::~DrawRequestRegion()
{
    clear();
}

DrawRequestRegionLayer* DrawRequestRegion::getRegionLayer(int i) const
{
    DrawRequestRegionLayer* const* layer = m_layers.at(i);
    return layer != nullptr ? *layer : nullptr;
}

DrawRequestRegionLayer* DrawRequestRegion::addRegionLayer()
{
    DrawRequestRegionLayer* layer =
        ryPlacementNew<DrawRequestRegionLayer>(m_crt, m_pool, __FILE__, __LINE__, m_crt, m_pool);
    if (layer == nullptr) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
        return nullptr;
    }
    // The size tells whether the list took the pointer: with 2 layers before, anything but 3
    // afterwards means it did not. The layer is then deleted, as nothing else owns it.
    const int before = m_layers.size();
    m_layers.add(layer, __FILE__, __LINE__);
    if (m_layers.size() != before + 1) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
        ryPlacementDelete(m_crt, layer, m_pool, __FILE__, __LINE__);
        return nullptr;
    }
    return layer;
}

DrawRequestRegionLayer* DrawRequestRegion::lastRegionLayer(const char* file, int line)
{
    const int count = m_layers.size();
    if (count > 0) {
        return getRegionLayer(count - 1);
    }
    ryhostblock::report(m_crt, file, line);
    // The fallback stays outside the list, so the layer count remains 0.
    if (m_fallbackLayer == nullptr) {
        m_fallbackLayer = ryPlacementNew<DrawRequestRegionLayer>(m_crt, m_pool, __FILE__, __LINE__, m_crt, m_pool);
    }
    return m_fallbackLayer;
}

void DrawRequestRegion::clear()
{
    for (int i = m_layers.size() - 1; i >= 0; --i) {
        ryPlacementDelete(m_crt, getRegionLayer(i), m_pool, __FILE__, __LINE__);
    }
    m_layers.clear();
    ryPlacementDelete(m_crt, m_fallbackLayer, m_pool, __FILE__, __LINE__);
    // Without this reset the next lastRegionLayer on an empty list would hand out the deleted
    // layer.
    m_fallbackLayer = nullptr;
}
