#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace qvethost {

// The memory behind the tracked allocator: slots carved from large aligned
// chunks, sized in classes (two per power of two) and kept on one free list
// per class when they come back, so that a small allocation or release is a
// few pointer moves instead of a trip through the C heap. Slots too large
// for a class come from the C heap one by one.
//
// The arena can tell, from an address alone and without reading the memory
// it points to, whether the address lies in one of its chunks or starts one
// of its large slots: a caller can hand back any pointer without the check
// touching memory that is not the arena's.
//
// Every slot starts at a multiple of kAlignment. Slots go back to the C heap
// only when the arena goes.
class BlockArena {
public:
    static constexpr std::size_t kAlignment = 16;
    // The largest slot served from the chunks.
    static constexpr std::size_t kLargestClass = std::size_t{1} << 16;

    struct Slot {
        void* address;
        std::size_t capacity;  // bytes usable from address
    };

    BlockArena() = default;
    ~BlockArena();
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;

    // A slot of at least bytes; a null address when memory is out.
    Slot take(std::size_t bytes);
    // A slot take gave, with the capacity it gave. Its first `kept` bytes
    // stay as they are and readable (the caller's record of the slot); the
    // free list takes its last pointer-sized bytes, and under the address
    // sanitizer everything between is marked unusable until the slot is
    // taken again.
    void give(Slot slot, std::size_t kept);
    // Whether bytes at address may be read: false only for memory the
    // address sanitizer was told is unusable.
    static bool readable(const void* address, std::size_t bytes);

    // Whether address lies in a chunk, at least `before` bytes after the
    // chunk's start.
    bool inChunk(const void* address, std::size_t before) const;
    // Whether address starts a large slot that is still taken.
    bool isLarge(const void* address) const { return large_.count(address) != 0; }

private:
    static constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
    static constexpr std::size_t kClassCount = 24;

    // The class for a slot of bytes (at most kLargestClass) and its capacity.
    static std::size_t classOf(std::size_t bytes);
    static std::size_t classCapacity(std::size_t sizeClass);

    bool addChunk();

    // A free slot's link to the next free slot of its class sits in its last
    // bytes.
    static void** linkOf(void* slot, std::size_t capacity);

    std::array<void*, kClassCount> free_{};
    unsigned char* bump_ = nullptr;  // free space of the newest chunk
    std::size_t bumpLeft_ = 0;
    std::vector<std::uintptr_t> chunks_;  // starts, sorted
    std::unordered_set<const void*> large_;
};

}  // namespace qvethost
