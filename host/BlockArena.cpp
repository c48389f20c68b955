/*
 * Hands out slots of memory from large aligned chunks and takes them back for reuse. take rounds a
 * request up to a size class and pops that class's free list, or else carves from the newest
 * chunk; requests above kLargestClass go to the C heap and are remembered in large_. give reverses
 * this and depends on getting the capacity take reported, since that alone picks the list or the
 * heap.
 */
#include "host/BlockArena.h"

#include "host/AddressSanitizer.h"

#include <algorithm>
#include <cstdlib>


namespace qvethost {

namespace {

std::size_t roundUp(std::size_t bytes, std::size_t to) { return (bytes + to - 1) / to * to; }

}  // namespace

BlockArena::~BlockArena()
{
    for (const void* slot : large_)
        std::free(const_cast<void*>(slot));
    for (std::uintptr_t chunk : chunks_) {
        // Slots on a free list are still poisoned, so the whole chunk is made usable before the C
        // heap gets it back.
        QVET_UNPOISON(reinterpret_cast<void*>(chunk), kChunkBytes);
        std::free(reinterpret_cast<void*>(chunk));
    }
}

// Classes 0 and 1 hold 32 and 48 bytes, then two per power of two: 64, 96,
// 128, 192, ... up to kLargestClass.
std::size_t BlockArena::classCapacity(std::size_t sizeClass)
{
    std::size_t power = std::size_t{32} << (sizeClass / 2);
    return sizeClass % 2 == 0 ? power : power + power / 2;
}

std::size_t BlockArena::classOf(std::size_t bytes)
{
    if (bytes <= 32)
        return 0;
    // bytes lies in (power, 2 power] for the largest power of two below it;
    // the class of power is 2 (log2(power) - 5).
    std::size_t below = bytes - 1;
    // The bit length of bytes - 1 keeps an exact power of two in its own class. 64 gives log2 5
    // and class 2, which holds 64; 65 gives log2 6, power 64, and class 3, which holds 96.
    int log2 = static_cast<int>(sizeof(unsigned long) * 8 - 1) - __builtin_clzl(static_cast<unsigned long>(below));
    std::size_t power = std::size_t{1} << log2;
    std::size_t powerClass = 2 * static_cast<std::size_t>(log2 - 5);
    return bytes <= power + power / 2 ? powerClass + 1 : powerClass + 2;
}

void** BlockArena::linkOf(void* slot, std::size_t capacity)
{
    return reinterpret_cast<void**>(static_cast<unsigned char*>(slot) + capacity - sizeof(void*));
}

bool BlockArena::readable(const void* address, std::size_t bytes)
{
#if defined(__SANITIZE_ADDRESS__)
    return __asan_region_is_poisoned(const_cast<void*>(address), bytes) == nullptr;
#else
    (void)address;
    (void)bytes;
    return true;
#endif
}

bool BlockArena::addChunk()
{
    void* chunk = std::aligned_alloc(kChunkBytes, kChunkBytes);
    if (!chunk)
        return false;
    auto start = reinterpret_cast<std::uintptr_t>(chunk);
    chunks_.insert(std::upper_bound(chunks_.begin(), chunks_.end(), start), start);
    bump_ = static_cast<unsigned char*>(chunk);
    bumpLeft_ = kChunkBytes;
    return true;
}

BlockArena::Slot BlockArena::take(std::size_t bytes)
{
    if (bytes > kLargestClass) {
        std::size_t capacity = roundUp(bytes, kAlignment);
        // The 15 largest size_t values wrap to 0 in roundUp, so such a request fails here rather
        // than yielding a tiny slot.
        if (capacity < bytes)
            return {nullptr, 0};
        void* slot = std::aligned_alloc(kAlignment, capacity);
        if (!slot)
            return {nullptr, 0};
        large_.insert(slot);
        return {slot, capacity};
    }
    std::size_t sizeClass = classOf(bytes);
    std::size_t capacity = classCapacity(sizeClass);
    if (void* slot = free_[sizeClass]) {
        // give leaves the link bytes unpoisoned, so the link can be read before the slot is made
        // usable again.
        void** link = linkOf(slot, capacity);
        free_[sizeClass] = *link;
        QVET_UNPOISON(slot, capacity);
        return {slot, capacity};
    }
    // What is left of the old chunk is given up when a new one starts. Capacities are multiples of
    // 16, which keeps bump_ aligned.
    if (bumpLeft_ < capacity && !addChunk())
        return {nullptr, 0};
    void* slot = bump_;
    bump_ += capacity;
    bumpLeft_ -= capacity;
    return {slot, capacity};
}

void BlockArena::give(Slot slot, std::size_t kept)
{
    if (slot.capacity > kLargestClass) {
        large_.erase(slot.address);
        std::free(slot.address);
        return;
    }
    // A class's capacity maps back to the same class: 96 gives class 3 again.
    std::size_t sizeClass = classOf(slot.capacity);
    *linkOf(slot.address, slot.capacity) = free_[sizeClass];
    free_[sizeClass] = slot.address;
    std::size_t poisoned = slot.capacity - sizeof(void*);
    if (poisoned > kept)
        QVET_POISON(static_cast<unsigned char*>(slot.address) + kept, poisoned - kept);
}

bool BlockArena::inChunk(const void* address, std::size_t before) const
{
    auto at = reinterpret_cast<std::uintptr_t>(address);
    // This finds the first chunk starting above the address, so only the one before it can contain
    // the address.
    auto chunk = std::upper_bound(chunks_.begin(), chunks_.end(), at);
    if (chunk == chunks_.begin())
        return false;
    std::uintptr_t start = *(chunk - 1);
    return at - start >= before && at - start < kChunkBytes;
}

}  // namespace qvethost
