#pragma once

#include "IRyResourceTexture.h"

#include <cstdint>

class IRyCRT;

// A texture read from a 16- or 24-bit BMP file. The file is read again on
// every pixel read, so a changed file is picked up by the next upload; the
// change count stays 0 all the same.
class CRyResourceFile : public IRyResourceTexture {
public:
    enum { FILE_NAME_SIZE = 512 };

    CRyResourceFile(IRyCRT* crt, int pool);

    // Reads and checks the file's headers and keeps the path. 1 for a file
    // that is missing, unreadable, not a BMP the reader accepts, or whose
    // path does not fit the kept name.
    int open(const char* path);

    int getTextureSize(std::int32_t* width, std::int32_t* height) override;
    int getTextureFormat(std::int32_t* format) override;
    int getTextureFilter(std::int32_t* filter) override;
    int setTextureFilter(std::int32_t filter) override;
    // Decodes the file as it is now. The buffer is sized by the caller from
    // width and height, so a file whose size changed since is refused.
    int getTexturePixels(std::int32_t wantedFormat, std::int32_t width, std::int32_t height, void* buffer) override;
    // A file texture cannot be written: always 1.
    int setTexturePixels(const void* pixels) override;
    int getTextureChangeCount(std::int32_t* count) override;

private:
    std::int32_t m_changeCount = 0;
    char m_fileName[FILE_NAME_SIZE];
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_format = 0;
    std::int32_t m_filter = DEFAULT_FILTER;
    IRyCRT* m_crt;
    int m_pool;
};
