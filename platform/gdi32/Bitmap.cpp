/*
 * Allocates the pixels as one zeroed block of m_height rows of m_stride bytes and finds image rows
 * in it. m_stride must stay declared before m_pixels, whose size uses it.
 */
#include "platform/gdi32/Bitmap.h"

#include "platform/gdi32/DibPixels.h"
#include "platform/wgl/Drawable.h"

namespace qvet::platform {

Bitmap::Bitmap(int width, int height, int bitsPerPixel, bool bottomUp, bool dibSection, bool stock)
    : GdiObject(GdiObjectKind::Bitmap, stock), m_width(width), m_height(height), m_bitsPerPixel(bitsPerPixel),
      m_bottomUp(bottomUp), m_dibSection(dibSection), m_stride(dibStride(width, bitsPerPixel)),
      m_pixels(new std::uint8_t[m_stride * static_cast<std::size_t>(height)]())
{
}

Bitmap::~Bitmap() = default;

std::uint8_t* Bitmap::rowFromTop(int y)
{
    // In a bottom-up bitmap of height 4, y 0 is memory row 3.
    const int memoryRow = m_bottomUp ? m_height - 1 - y : y;
    return m_pixels.get() + static_cast<std::size_t>(memoryRow) * m_stride;
}

const std::uint8_t* Bitmap::rowFromTop(int y) const
{
    return const_cast<Bitmap*>(this)->rowFromTop(y);
}

} // namespace qvet::platform
