#include "opengl/DrawRequest.h"

#include "IRyCRT.h"
#include "RyPlacement.h"
#include "opengl/DrawRequestRegion.h"
#include "opengl/RyHostBlock.h"

#include <cstring>

DrawRequest::DrawRequest(IRyCRT* crt, int pool)
    : m_regions(crt),
      m_rectangle(),
      m_fullRedraw(0),
      m_preemptible(0),
      m_antialiasing(0),
      m_showRegions(0),
      m_backgroundWidth(0),
      m_backgroundHeight(0),
      m_backgroundPixels(nullptr),
      m_fallbackRegion(nullptr),
      m_crt(crt),
      m_pool(pool)
{
}

DrawRequest::~DrawRequest()
{
    clear();
}

bool DrawRequest::setBackground(int width, int height, const std::uint8_t* pixels)
{
    // The copy it replaces goes first, also when the new one is refused.
    ryhostblock::release(m_crt, m_pool, m_backgroundPixels, __FILE__, __LINE__);
    m_backgroundWidth = 0;
    m_backgroundHeight = 0;
    if (width == 0 && height == 0) {
        return true;
    }
    if (width <= 0 || height <= 0 || pixels == nullptr) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
        return false;
    }
    const std::uint64_t bytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4u;
    std::uint8_t* copy = ryhostblock::allocate<std::uint8_t>(m_crt, m_pool, bytes, __FILE__, __LINE__);
    if (copy == nullptr) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
        return false;
    }
    std::memcpy(copy, pixels, static_cast<std::size_t>(bytes));
    m_backgroundPixels = copy;
    m_backgroundWidth = width;
    m_backgroundHeight = height;
    return true;
}

DrawRequestRegion* DrawRequest::getRegion(int i) const
{
    DrawRequestRegion* const* region = m_regions.at(i);
    return region != nullptr ? *region : nullptr;
}

DrawRequestRegion* DrawRequest::addRegion()
{
    DrawRequestRegion* region = ryPlacementNew<DrawRequestRegion>(m_crt, m_pool, __FILE__, __LINE__, m_crt, m_pool);
    if (region == nullptr) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
        return nullptr;
    }
    const int before = m_regions.size();
    m_regions.add(region, __FILE__, __LINE__);
    if (m_regions.size() != before + 1) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
        ryPlacementDelete(m_crt, region, m_pool, __FILE__, __LINE__);
        return nullptr;
    }
    return region;
}

DrawRequestRegion* DrawRequest::lastRegion(const char* file, int line)
{
    const int count = m_regions.size();
    if (count > 0) {
        return getRegion(count - 1);
    }
    ryhostblock::report(m_crt, file, line);
    if (m_fallbackRegion == nullptr) {
        m_fallbackRegion = ryPlacementNew<DrawRequestRegion>(m_crt, m_pool, __FILE__, __LINE__, m_crt, m_pool);
    }
    return m_fallbackRegion;
}

void DrawRequest::clear()
{
    for (int i = m_regions.size() - 1; i >= 0; --i) {
        ryPlacementDelete(m_crt, getRegion(i), m_pool, __FILE__, __LINE__);
    }
    m_regions.clear();
    ryPlacementDelete(m_crt, m_fallbackRegion, m_pool, __FILE__, __LINE__);
    m_fallbackRegion = nullptr;
    ryhostblock::release(m_crt, m_pool, m_backgroundPixels, __FILE__, __LINE__);
    m_backgroundWidth = 0;
    m_backgroundHeight = 0;
}
