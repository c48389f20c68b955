#pragma once

#include "host/FaultSchedule.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace qvethost {

class HostLog;

// A block the library holds from IRyCRT::alloc, realloc or allocBlock.
struct LiveBlock {
    const void* address;
    std::size_t size;
    int pool;
    std::string file;
    int line;
};

// The host allocator behind IRyCRT: every live block is recorded with the
// size, pool and source position of the call that produced it, so that leaks
// can be listed and wrong frees caught. A wrong free is logged as a misuse and
// the pointer is never handed to the C heap, so a faulty caller cannot corrupt
// it. Blocks still live when the allocator goes are released with it.
class TrackedAllocator {
public:
    // The two families must not be mixed: a block from allocate(Plain) goes
    // back through release(Plain) (IRyCRT::free), one from allocate(Block)
    // through release(Block) (IRyCRT::freeBlock).
    enum class Family { Plain, Block };

    explicit TrackedAllocator(HostLog& log);
    ~TrackedAllocator();
    TrackedAllocator(const TrackedAllocator&) = delete;
    TrackedAllocator& operator=(const TrackedAllocator&) = delete;

    // Never null for a zero size: null always means failure to the caller.
    void* allocate(std::size_t size, int pool, const char* file, int line, Family family);
    // Null block allocates. On failure (null answer) the old block stays live
    // and untouched.
    void* reallocate(void* block, std::size_t size, int pool, const char* file, int line);
    // Null block does nothing.
    void release(void* block, int pool, const char* file, int line, Family family);

    // In the order the blocks were allocated (a reallocation keeps the place).
    std::vector<LiveBlock> liveBlocks() const;
    std::size_t liveBlockCount() const { return live_.size(); }

    // Counts allocate and reallocate calls, failed ones included.
    FaultSchedule& faults() { return faults_; }
    const FaultSchedule& faults() const { return faults_; }

private:
    struct Record {
        std::size_t size;
        int pool;
        std::string file;
        int line;
        Family family;
        std::uint64_t serial;
    };
    // Where a block went, so that a second free can be told from a wild one.
    struct Departure {
        std::string file;
        int line;
        bool moved;  // by a reallocation rather than a free
    };

    // Checks a block the caller hands back; logs and answers null when the
    // caller has no right to it in the given pool and family.
    Record* checkReturned(const void* block, int pool, const char* file, int line,
                          Family family, const char* operation);
    void remember(void* block, Record record);

    HostLog& log_;
    FaultSchedule faults_;
    std::unordered_map<const void*, Record> live_;
    std::unordered_map<const void*, Departure> departed_;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace qvethost
