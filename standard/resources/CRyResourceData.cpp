/*
 * Keeps a texture's pixels in an allocator block of its own and converts them to the wanted format
 * on reading. The constructor fixes format, size and byte count; later pixel replacements reuse
 * the same block and must bring the same number of bytes. Reads go through the shared four-byte
 * texel form, one pixel at a time. A constructor that gives up leaves the pixel pointer null,
 * which is what isValid, the destructor and the pixel methods test.
 */
#include "standard/resources/CRyResourceData.h"

#include "IRyCRT.h"
#include "standard/resources/RyTexel.h"

#include <cstring>

namespace {

// Pixel sizes travel as int32 through the management interface, so no
// texture may hold more bytes than that.
const std::uint64_t MAXIMUM_PIXEL_BYTES = 0x7FFFFFFF;

} // namespace

CRyResourceData::CRyResourceData(IRyCRT* crt, int pool, std::int32_t format, std::int32_t width,
                                 std::int32_t height, const void* pixels)
    : m_format(format), m_width(width), m_height(height), m_crt(crt), m_pool(pool)
{
    const int bytes = storedPixelBytes(__LINE__);
    if (crt == nullptr || pixels == nullptr || width <= 0 || height <= 0) {
        return;
    }
    // The factors are widened before multiplying: two positive int32 values and at most 4 bytes
    // per pixel stay below 2^64, so the product cannot wrap before the limit is tested. For
    // example, 46341 * 46341 pixels of 1 byte give 2147488281, just over the limit, and are
    // refused.
    const std::uint64_t size = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) *
                               static_cast<std::uint64_t>(bytes);
    if (size > MAXIMUM_PIXEL_BYTES) {
        return;
    }
    m_pixels = static_cast<std::uint8_t*>(crt->alloc(static_cast<std::size_t>(size), pool, __FILE__, __LINE__));
    if (m_pixels == nullptr) {
        m_format = RY_TEXTURE_FORMAT_NONE;
        return;
    }
    m_pixelBytes = static_cast<std::size_t>(size);
    std::memcpy(m_pixels, pixels, m_pixelBytes);
}

CRyResourceData::~CRyResourceData()
{
    if (m_pixels != nullptr) {
        m_crt->free(m_pixels, m_pool, __FILE__, __LINE__);
    }
}

// The caller passes its own line so that the report points to the place of use. An unknown format
// counts as 1 byte per pixel but is not reported; only format 0 is.
int CRyResourceData::storedPixelBytes(int line) const
{
    if (m_format == RY_TEXTURE_FORMAT_NONE && m_crt != nullptr) {
        m_crt->error(__FILE__, line);
    }
    const int bytes = texelBytes(m_format);
    return bytes != 0 ? bytes : 1;
}

int CRyResourceData::getTextureSize(std::int32_t* width, std::int32_t* height)
{
    if (width == nullptr || height == nullptr) {
        return 1;
    }
    *width = m_width;
    *height = m_height;
    return 0;
}

int CRyResourceData::getTextureFormat(std::int32_t* format)
{
    if (format == nullptr) {
        return 1;
    }
    *format = m_format;
    return 0;
}

int CRyResourceData::getTextureFilter(std::int32_t* filter)
{
    if (filter == nullptr) {
        return 1;
    }
    *filter = m_filter;
    return 0;
}

int CRyResourceData::setTextureFilter(std::int32_t filter)
{
    m_filter = filter;
    return 0;
}

int CRyResourceData::getTexturePixels(std::int32_t wantedFormat, std::int32_t width, std::int32_t height,
                                      void* buffer)
{
    if (width != m_width || height != m_height) {
        return 0;
    }
    // Only the three known formats have a decoding; anything else stored is
    // as unusable as format 0.
    const int sourceBytes = texelBytes(m_format);
    if (sourceBytes == 0 || wantedFormat == RY_TEXTURE_FORMAT_NONE) {
        m_crt->error(__FILE__, __LINE__);
        return 1;
    }
    const int destinationBytes = texelBytes(wantedFormat);
    if (destinationBytes == 0) {
        return 0;
    }
    if (buffer == nullptr || m_pixels == nullptr) {
        return 1;
    }
    std::uint8_t* out = static_cast<std::uint8_t*>(buffer);
    const std::size_t count = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
    for (std::size_t index = 0; index < count; ++index) {
        const std::uint8_t* source = m_pixels + index * sourceBytes;
        std::uint8_t texel[4];
        switch (m_format) {
        case RY_TEXTURE_FORMAT_RG:
            // A stored first byte of 0xA3 becomes the texel 3, 10, 0, 255: low nibble first, then
            // the high one.
            decodeTexelRG(source, texel);
            break;
        case RY_TEXTURE_FORMAT_RGB:
            texel[0] = source[0];
            texel[1] = source[1];
            texel[2] = source[2];
            texel[3] = 255;
            break;
        default:
            std::memcpy(texel, source, 4);
            break;
        }
        // Even a read in the stored format takes this way round, so RG pixels asked for as RG come
        // out as 255, 255 and not as the bytes that were stored.
        encodeTexel(wantedFormat, texel, out + index * destinationBytes);
    }
    return 0;
}

int CRyResourceData::setTexturePixels(const void* pixels)
{
    if (m_pixels == nullptr || pixels == nullptr) {
        return 1;
    }
    // The count rises only after the null checks, so a refused replacement does not make uploaded
    // copies look stale.
    ++m_changeCount;
    storedPixelBytes(__LINE__);
    // Copies the byte count fixed at construction; pixels must point to at least that many bytes
    // in the same format and size.
    std::memcpy(m_pixels, pixels, m_pixelBytes);
    return 0;
}

int CRyResourceData::getTextureChangeCount(std::int32_t* count)
{
    if (count == nullptr) {
        return 1;
    }
    *count = m_changeCount;
    return 0;
}
