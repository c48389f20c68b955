/*
 * Collects one frame's regions, settings and background, and gives the memory back so that the
 * same object can serve the next frame. The destructor and that reuse both go through clear, which
 * leaves the rectangle and the flags as they were, so they carry over into the next frame unless
 * they are set again.
 */
#include "opengl/DrawRequest.h"

#include "IRyCRT.h"
#include "opengl/RyHostBlock.h"

#include <cstring>

DrawRequest::DrawRequest(IRyCRT* crt, int pool)
    : m_regions(crt, pool),
      m_rectangle(),
      m_fullRedraw(0),
      m_preemptible(0),
      m_antialiasing(0),
      m_showRegions(0),
      m_backgroundWidth(0),
      m_backgroundHeight(0),
      m_backgroundPixels(nullptr),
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
    // Both sides are widened before multiplying: 32768 x 32768 pixels need 4294967296 bytes, which
    // a 32-bit product would turn into 0.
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

void DrawRequest::clear()
{
    m_regions.clear();
    ryhostblock::release(m_crt, m_pool, m_backgroundPixels, __FILE__, __LINE__);
    m_backgroundWidth = 0;
    m_backgroundHeight = 0;
}
