#pragma once

#include "IRyCRT.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace qvetbench {

// Host services whose memory is the C allocator, as an application's host
// would give it, with everything else handed on to another host's services.
// The reference host tracks every block for the tests' leak reports, which
// costs more than the code that asks; beside a baseline that allocates
// through malloc the library is timed on this host as well. Counts the
// allocations it serves.
class MallocHost : public IRyCRT {
public:
    explicit MallocHost(IRyCRT* others) : m_others(others) {}

    long allocations() const { return m_allocations; }

    void* alloc(std::size_t size, int, const char*, int) override
    {
        ++m_allocations;
        return std::malloc(size == 0 ? 1 : size);
    }
    void* realloc(void* block, std::size_t size, int, const char*, int) override
    {
        ++m_allocations;
        return std::realloc(block, size == 0 ? 1 : size);
    }
    void free(void* block, int, const char*, int) override { std::free(block); }
    void* allocBlock(std::size_t size, int pool, const char* file, int line) override
    {
        return alloc(size, pool, file, line);
    }
    void freeBlock(void* block, int pool, const char* file, int line) override { free(block, pool, file, line); }
    int strlen(const char* text) override { return m_others->strlen(text); }
    char* copyString(char* destination, const char* source, int maximum) override
    {
        return m_others->copyString(destination, source, maximum);
    }
    const char* strstr(const char* text, const char* pattern) override { return m_others->strstr(text, pattern); }
    int formatString(char* destination, int size, const char* format, ...) override
    {
        va_list arguments;
        va_start(arguments, format);
        const int length = std::vsnprintf(destination, size > 0 ? static_cast<std::size_t>(size) : 0, format, arguments);
        va_end(arguments);
        return length;
    }
    IRyCRTString* createString(const char* text, int length, const char* file, int line) override
    {
        return m_others->createString(text, length, file, line);
    }
    IRyCRTString* createEmptyString() override { return m_others->createEmptyString(); }
    IRyCRTVector* createVector(IRyAutoVectorCB* callbacks, int elementSize) override
    {
        return m_others->createVector(callbacks, elementSize);
    }
    void destroyVector(IRyCRTVector* vector) override { m_others->destroyVector(vector); }
    void printf(const char*, ...) override {}
    void error(const char* file, int line) override { m_others->error(file, line); }
    void getTime(RyTimeStamp* stamp) override { m_others->getTime(stamp); }
    double elapsed(const RyTimeStamp* earlier, const RyTimeStamp* later) override
    {
        return m_others->elapsed(earlier, later);
    }
    IRyCRTTimer* createTimer() override { return m_others->createTimer(); }
    CRyDebugNode* debugRoot() override { return m_others->debugRoot(); }
    void setDebugRoot(CRyDebugNode* node) override { m_others->setDebugRoot(node); }

private:
    IRyCRT* m_others;
    long m_allocations = 0;
};

} // namespace qvetbench
