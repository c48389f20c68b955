#pragma once

#include "IRyResourceTexture.h"

#include <cstdint>

class IRyCRT;

// A texture over a private copy of pixels the host handed over. The host
// may replace the pixels later; every replacement raises the change count so
// that uploaded copies are known to be stale.
class CRyResourceData : public IRyResourceTexture {
public:
    // Copies width * height pixels of the format (1 byte per pixel for a
    // format other than 1 to 3). Without a usable size, pixels or memory the
    // texture is not valid and is to be destroyed again.
    CRyResourceData(IRyCRT* crt, int pool, std::int32_t format, std::int32_t width, std::int32_t height,
                    const void* pixels);
    ~CRyResourceData() override;

    bool isValid() const { return m_pixels != nullptr; }

    int getTextureSize(std::int32_t* width, std::int32_t* height) override;
    int getTextureFormat(std::int32_t* format) override;
    int getTextureFilter(std::int32_t* filter) override;
    int setTextureFilter(std::int32_t filter) override;
    // Only for the texture's own size; another size answers 0 and writes
    // nothing.
    int getTexturePixels(std::int32_t wantedFormat, std::int32_t width, std::int32_t height, void* buffer) override;
    int setTexturePixels(const void* pixels) override;
    int getTextureChangeCount(std::int32_t* count) override;

private:
    // Bytes per stored pixel; a format 0 is reported on the way.
    int storedPixelBytes(int line) const;

    std::int32_t m_format;
    std::int32_t m_filter = DEFAULT_FILTER;
    std::int32_t m_changeCount = 0;
    std::int32_t m_width;
    std::int32_t m_height;
    std::uint8_t* m_pixels = nullptr;
    std::size_t m_pixelBytes = 0;
    IRyCRT* m_crt;
    int m_pool;
};
