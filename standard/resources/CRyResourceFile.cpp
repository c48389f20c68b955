/*
 * Serves a BMP file as a texture while holding only its path, size and format, never its pixels.
 * open must succeed first: it checks the file and records those values. A later pixel read loads
 * and parses the file afresh, refreshes the values and decodes straight into the caller's buffer.
 * The file bytes are a local object in both methods and are given back on every way out.
 */
#include "standard/resources/CRyResourceFile.h"

#include "IRyCRT.h"
#include "standard/resources/CRyBitmapDecoder.h"
#include "standard/resources/CRyFileBytes.h"
#include "standard/resources/RyTexel.h"

#include <cstring>

CRyResourceFile::CRyResourceFile(IRyCRT* crt, int pool)
    : m_crt(crt), m_pool(pool)
{
    m_fileName[0] = '\0';
}

int CRyResourceFile::open(const char* path)
{
    // A cut name would later read another file, or none.
    if (path == nullptr || std::strlen(path) >= FILE_NAME_SIZE) {
        return 1;
    }
    CRyFileBytes file(m_crt, m_pool);
    if (file.read(path) != 0) {
        return 1;
    }
    CRyBitmapDecoder decoder(file.bytes(), file.size());
    if (decoder.parse() != CRyBitmapDecoder::OK) {
        return 1;
    }
    // Nothing is recorded until the file has passed every check, so a failed open leaves the
    // object as it was. The name check above leaves room for 511 characters and the final zero.
    m_width = decoder.width();
    m_height = decoder.height();
    m_format = decoder.format();
    std::memcpy(m_fileName, path, std::strlen(path) + 1);
    return 0;
}

int CRyResourceFile::getTextureSize(std::int32_t* width, std::int32_t* height)
{
    if (width == nullptr || height == nullptr) {
        return 1;
    }
    *width = m_width;
    *height = m_height;
    return 0;
}

int CRyResourceFile::getTextureFormat(std::int32_t* format)
{
    if (format == nullptr) {
        return 1;
    }
    *format = m_format;
    return 0;
}

int CRyResourceFile::getTextureFilter(std::int32_t* filter)
{
    if (filter == nullptr) {
        return 1;
    }
    *filter = m_filter;
    return 0;
}

int CRyResourceFile::setTextureFilter(std::int32_t filter)
{
    m_filter = filter;
    return 0;
}

int CRyResourceFile::getTexturePixels(std::int32_t wantedFormat, std::int32_t width, std::int32_t height,
                                      void* buffer)
{
    CRyFileBytes file(m_crt, m_pool);
    if (file.read(m_fileName) != 0) {
        return 1;
    }
    CRyBitmapDecoder decoder(file.bytes(), file.size());
    if (decoder.parse() != CRyBitmapDecoder::OK) {
        m_crt->error(__FILE__, __LINE__);
        return 1;
    }
    // Updated before the size is compared: if the file grew from 64 x 64 to 128 x 128, a request
    // for the old size is refused, but getTextureSize then answers the new one and a caller that
    // asks again can size its buffer correctly.
    m_width = decoder.width();
    m_height = decoder.height();
    m_format = decoder.format();

    if (wantedFormat == RY_TEXTURE_FORMAT_NONE) {
        m_crt->error(__FILE__, __LINE__);
        return 1;
    }
    if (width != m_width || height != m_height) {
        m_crt->error(__FILE__, __LINE__);
        return 1;
    }
    return decoder.decode(wantedFormat, buffer) ? 0 : 1;
}

int CRyResourceFile::setTexturePixels(const void*)
{
    return 1;
}

int CRyResourceFile::getTextureChangeCount(std::int32_t* count)
{
    if (count == nullptr) {
        return 1;
    }
    *count = 0;
    return 0;
}
