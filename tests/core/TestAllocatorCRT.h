/*
 * Backs IRyCRT with the C heap and keeps a ledger of it. A granted alloc goes into one log and
 * into a map of live blocks; free logs the attempt, then takes the block out of the map, and the
 * block variants run through the same two methods. The length of the allocation log also decides
 * when refusals start, so granting and refusing need no separate counter. A test arms a refusal,
 * runs its code, then compares the two logs and the live count.
 */
#pragma once

// A host services object for tests of code that allocates through IRyCRT:
// memory comes from malloc, every call is recorded with its pool and source
// position, and allocations can be refused on demand. Services the allocating
// code never calls answer nothing.

#include "IRyCRT.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

class TestAllocatorCRT : public IRyCRT {
public:
    // Shared by both logs. In a free record the size is the one found in the live map, or 0 for a
    // null or unknown block.
    struct Call {
        void* block;
        std::size_t size;
        int pool;
        // Copied as a string, so the record does not depend on the caller's buffer; a null name is
        // stored as empty.
        std::string file;
        int line;
    };

    // Releases what the tested code left allocated, so a test may leave blocks live on purpose and
    // just count them.
    ~TestAllocatorCRT() override
    {
        for (auto& entry : m_live) {
            std::free(entry.first);
        }
    }

    // Refuse every allocation from now on (true) or none (false).
    void refuseAllocations(bool refuse) { m_refuseFrom = refuse ? 0 : -1; }
    // Grant this many further allocations, then refuse.
    void grantAllocations(int count) { m_refuseFrom = static_cast<long>(m_allocs.size()) + count; }

    const std::vector<Call>& allocations() const { return m_allocs; }
    const std::vector<Call>& frees() const { return m_frees; }
    std::size_t liveBlocks() const { return m_live.size(); }
    int invalidFrees() const { return m_invalidFrees; }
    int refusals() const { return m_refusals; }

    void* alloc(std::size_t size, int pool, const char* file, int line) override
    {
        // The threshold counts granted allocations. With 5 logged, grantAllocations(2) sets 7, so
        // two more pass and the next is refused. A refusal is not logged, so the size stays at 7
        // and refusing goes on until the threshold is changed.
        if (m_refuseFrom >= 0 && static_cast<long>(m_allocs.size()) >= m_refuseFrom) {
            ++m_refusals;
            return nullptr;
        }
        // malloc(0) may return null, which would look like a refusal; the log still keeps the
        // requested 0.
        void* block = std::malloc(size == 0 ? 1 : size);
        m_allocs.push_back({block, size, pool, file ? file : "", line});
        m_live[block] = size;
        return block;
    }

    void* realloc(void*, std::size_t, int, const char*, int) override { return nullptr; }

    void free(void* block, int pool, const char* file, int line) override
    {
        // Logged before the checks, so null and unknown blocks show up in the log too.
        m_frees.push_back({block, 0, pool, file ? file : "", line});
        if (block == nullptr) {
            return;
        }
        auto found = m_live.find(block);
        // An address that is not live stops here, because passing it to std::free would be
        // undefined. A null block has already returned and is not counted as invalid.
        if (found == m_live.end()) {
            ++m_invalidFrees;
            return;
        }
        // Fills in the record pushed above; the size must be read before erase invalidates the
        // iterator.
        m_frees.back().size = found->second;
        m_live.erase(found);
        std::free(block);
    }

    void* allocBlock(std::size_t size, int pool, const char* file, int line) override
    {
        return alloc(size, pool, file, line);
    }
    void freeBlock(void* block, int pool, const char* file, int line) override { free(block, pool, file, line); }

    int strlen(const char* text) override { return static_cast<int>(std::strlen(text)); }
    char* copyString(char* destination, const char* source, int maximum) override
    {
        // The maximum includes the terminator: 4 with "abcdef" stores "abc". At zero or below the
        // destination is left untouched.
        if (maximum > 0) {
            std::snprintf(destination, static_cast<std::size_t>(maximum), "%s", source);
        }
        return destination;
    }
    const char* strstr(const char* text, const char* pattern) override { return std::strstr(text, pattern); }
    int formatString(char* destination, int size, const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        // Returns the length the whole text needs, not what fitted: 12345 into size 4 stores "123"
        // and returns 5.
        const int written = std::vsnprintf(destination, static_cast<std::size_t>(size), format, args);
        va_end(args);
        return written;
    }
    IRyCRTString* createString(const char*, int, const char*, int) override { return nullptr; }
    IRyCRTString* createEmptyString() override { return nullptr; }
    IRyCRTVector* createVector(IRyAutoVectorCB*, int) override { return nullptr; }
    void destroyVector(IRyCRTVector*) override {}
    void printf(const char*, ...) override {}
    void error(const char*, int) override {}
    void getTime(RyTimeStamp* stamp) override { *stamp = 0; }
    double elapsed(const RyTimeStamp*, const RyTimeStamp*) override { return 0.0; }
    IRyCRTTimer* createTimer() override { return nullptr; }
    CRyDebugNode* debugRoot() override { return nullptr; }
    void setDebugRoot(CRyDebugNode*) override {}

private:
    std::vector<Call> m_allocs;
    std::vector<Call> m_frees;
    std::map<void*, std::size_t> m_live;
    long m_refuseFrom = -1;
    int m_invalidFrees = 0;
    int m_refusals = 0;
};
