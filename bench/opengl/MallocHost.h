#pragma once

#include "IRyCRT.h"

#include <malloc.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qvetbench {

// Host services whose memory is the C allocator, as an application's host
// would give it, with everything else handed on to another host's services.
// The reference host tracks every block for the tests' leak reports, which
// costs more than the code that asks; beside a baseline that allocates
// through malloc the library is timed on this host as well. Counts the
// allocations it serves.
//
// A host that draws large frames keeps its heap from one frame to the next:
// with glibc's defaults the blocks of a few megabytes a frame frees at its
// end are unmapped or trimmed off the heap's top, and faulted in afresh the
// next frame. The host raises both thresholds when it is made (they hold
// for the whole process), and describes them for the bench's output.
class MallocHost : public IRyCRT {
public:
    // Blocks below this come from the heap rather than a mapping of their
    // own (glibc takes at most 16 MB on 32-bit builds).
    static const int kMmapThresholdBytes = 16 * 1024 * 1024;
    // Free memory at the heap's top beyond this is given back to the system.
    static const int kTrimThresholdBytes = 256 * 1024 * 1024;

    explicit MallocHost(IRyCRT* others) : m_others(others)
    {
        const bool mmapSet = mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes) == 1;
        const bool trimSet = mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes) == 1;
        m_heapPolicy = std::string("heap kept: mmap threshold ") +
                       (mmapSet ? std::to_string(kMmapThresholdBytes >> 20) + " MB" : "refused") +
                       ", trim threshold " +
                       (trimSet ? std::to_string(kTrimThresholdBytes >> 20) + " MB" : "refused");
    }

    long allocations() const { return m_allocations; }
    // The heap policy the host set, as the bench prints it.
    const std::string& heapPolicy() const { return m_heapPolicy; }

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
    std::string m_heapPolicy;
};

} // namespace qvetbench
