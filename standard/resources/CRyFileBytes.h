#pragma once

#include <cstddef>
#include <cstdint>

class IRyCRT;

// The whole content of a file in a block of the host's allocator, read
// through the platform's file calls. The block goes back when the object
// goes.
class CRyFileBytes {
public:
    CRyFileBytes(IRyCRT* crt, int pool);
    ~CRyFileBytes();
    CRyFileBytes(const CRyFileBytes&) = delete;
    CRyFileBytes& operator=(const CRyFileBytes&) = delete;

    // Answers 0 and holds the bytes, or 1 when the file cannot be opened or
    // read to its end, is larger than 4 GiB, or memory runs out.
    int read(const char* path);

    const std::uint8_t* bytes() const { return m_bytes; }
    std::size_t size() const { return m_size; }

private:
    void release();

    IRyCRT* m_crt;
    int m_pool;
    std::uint8_t* m_bytes = nullptr;
    std::size_t m_size = 0;
};
