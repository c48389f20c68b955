#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/gdi32/GdiObject.h"

namespace qvet::platform {

class Drawable;

// A bitmap: a DIB section, or the 1x1 monochrome stock bitmap that memory
// DCs start with. The pixel memory never moves while the bitmap lives.
class Bitmap : public GdiObject {
public:
    // Zero-filled pixels; throws std::bad_alloc when memory runs out.
    Bitmap(int width, int height, int bitsPerPixel, bool bottomUp, bool dibSection, bool stock);
    ~Bitmap() override;

    int width() const { return m_width; }
    int height() const { return m_height; }
    int bitsPerPixel() const { return m_bitsPerPixel; }
    bool isBottomUp() const { return m_bottomUp; }
    bool isDibSection() const { return m_dibSection; }
    std::size_t stride() const { return m_stride; }
    std::size_t imageSize() const { return m_stride * static_cast<std::size_t>(m_height); }
    std::uint8_t* pixels() { return m_pixels.get(); }
    const std::uint8_t* pixels() const { return m_pixels.get(); }
    // The row `y` counted from the top of the image, whatever the memory order.
    std::uint8_t* rowFromTop(int y);
    const std::uint8_t* rowFromTop(int y) const;
    // The row `y` counted from the bottom, as GL and bottom-up DIBs count.
    std::uint8_t* rowFromBottom(int y) { return rowFromTop(m_height - 1 - y); }
    const std::uint8_t* rowFromBottom(int y) const { return rowFromTop(m_height - 1 - y); }

    // The memory DC the bitmap is selected into, or 0.
    std::uintptr_t selectedInto = 0;
    // The GL framebuffer of the bitmap, made when a context first draws into it.
    std::shared_ptr<Drawable> drawable;

private:
    int m_width;
    int m_height;
    int m_bitsPerPixel;
    bool m_bottomUp;
    bool m_dibSection;
    std::size_t m_stride;
    std::unique_ptr<std::uint8_t[]> m_pixels;
};

inline std::shared_ptr<Bitmap> findBitmap(const void* handle)
{
    return findGdiObject<Bitmap>(handle, GdiObjectKind::Bitmap);
}

} // namespace qvet::platform
