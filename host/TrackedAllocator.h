#pragma once

#include "host/BlockArena.h"
#include "host/FaultSchedule.h"
#include "host/SourceNames.h"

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
// the pointer is never handed on, so a faulty caller cannot corrupt the heap.
// Blocks come from the allocator's own arena, each behind a header with its
// record; blocks still live when the allocator goes are released with it.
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
    std::size_t liveBlockCount() const { return liveCount_; }

    // Counts allocate and reallocate calls, failed ones included.
    FaultSchedule& faults() { return faults_; }
    const FaultSchedule& faults() const { return faults_; }

private:
    // In front of every block, in the same slot: what the leak report and the
    // misuse checks need, so that neither allocate nor release looks anything
    // up. A released block keeps its header (with where it went) until its
    // slot is handed out again.
    struct alignas(BlockArena::kAlignment) Header {
        std::uintptr_t check;  // kLive or kDeparted, mixed with the header's address
        std::size_t size;
        std::size_t capacity;  // of the slot, header included
        std::uint64_t serial;
        const std::string* file;  // of the allocation; of the departure once gone
        int line;
        int pool;
        Family family;
        bool moved;  // gone by a reallocation rather than a free
        Header* previous;  // the live list, in allocation order
        Header* next;
    };
    // Where a large block went; its memory goes back to the C heap at once,
    // header and all.
    struct Departure {
        const std::string* file;
        int line;
        bool moved;
    };

    static unsigned char* payload(Header* header) { return reinterpret_cast<unsigned char*>(header + 1); }
    // The header of a block the allocator handed out and has not yet handed
    // out again, live or gone; null for any other address.
    Header* headerOf(const void* block) const;
    bool isLive(const Header& header) const;
    // Checks a block the caller hands back; logs and answers null when the
    // caller has no right to it in the given pool and family.
    Header* checkReturned(const void* block, int pool, const char* file, int line, Family family,
                          const char* operation);
    // A new live block at the end of the live list; null when memory is out.
    Header* fresh(std::size_t size, int pool, const std::string* file, int line, Family family,
                  std::uint64_t serial);
    void depart(Header* header, const std::string* file, int line, bool moved);
    // The live list; before null puts the header at the end.
    void link(Header* header, Header* before);
    void unlink(Header* header);

    HostLog& log_;
    FaultSchedule faults_;
    BlockArena arena_;
    SourceNames files_;
    Header* first_ = nullptr;
    Header* last_ = nullptr;
    std::size_t liveCount_ = 0;
    std::unordered_map<const void*, Departure> departedLarge_;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace qvethost
