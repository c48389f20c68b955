/*
 * Loads a whole file into one block: open, ask for the size, allocate, then read until the size is
 * reached. A new read first drops the block of the one before, and the size is set only once the
 * last byte has arrived, so a failed read leaves the object empty. The destructor and the failure
 * path share release, which may run on an empty object.
 */
#include "standard/resources/CRyFileBytes.h"

#include "IRyCRT.h"
#include "platform/win32/kernel32.h"

CRyFileBytes::CRyFileBytes(IRyCRT* crt, int pool)
    : m_crt(crt), m_pool(pool)
{
}

CRyFileBytes::~CRyFileBytes()
{
    release();
}

void CRyFileBytes::release()
{
    if (m_bytes != nullptr) {
        m_crt->free(m_bytes, m_pool, __FILE__, __LINE__);
    }
    m_bytes = nullptr;
    m_size = 0;
}

int CRyFileBytes::read(const char* path)
{
    release();
    if (m_crt == nullptr || path == nullptr) {
        return 1;
    }
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    DWORD sizeHigh = 0;
    const DWORD size = GetFileSize(file, &sizeHigh);
    if (size == INVALID_FILE_SIZE || sizeHigh != 0) {
        CloseHandle(file);
        return 1;
    }
    // An empty file still gets a block, so that a held file always has one.
    m_bytes = static_cast<std::uint8_t*>(m_crt->alloc(size != 0 ? size : 1, m_pool, __FILE__, __LINE__));
    if (m_bytes == nullptr) {
        CloseHandle(file);
        return 1;
    }
    DWORD total = 0;
    // ReadFile may deliver less than asked, so each round continues at total. Success with 0 bytes
    // means the file ended early, and the incomplete block is then dropped below.
    while (total < size) {
        DWORD got = 0;
        if (!ReadFile(file, m_bytes + total, size - total, &got, nullptr) || got == 0) {
            break;
        }
        total += got;
    }
    CloseHandle(file);
    if (total != size) {
        release();
        return 1;
    }
    m_size = size;
    return 0;
}
