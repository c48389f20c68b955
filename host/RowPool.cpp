/*
 * Hands out fixed-size slots, each a StoreRow with its record bytes behind it, taking a released
 * slot first and otherwise cutting the next one from the newest slab. The free list is threaded
 * through the released slots themselves, so a release allocates nothing.
 */
#include "host/RowPool.h"

#include "host/AddressSanitizer.h"

#include <algorithm>
#include <new>

namespace qvethost {

// Rounded up so that the StoreRow of the following slot is aligned too: with a 24-byte header and
// alignment 8, a 13-byte record makes a 40-byte slot.
RowPool::RowPool(std::size_t recordSize)
    : slotSize_((sizeof(StoreRow) + recordSize + alignof(StoreRow) - 1) / alignof(StoreRow) * alignof(StoreRow))
{
}

RowPool::~RowPool()
{
    // Released slots are marked unusable; the slabs go back whole.
    std::size_t slots = kFirstSlabSlots;
    // Slab sizes are not stored; this repeats the growth in make (16, 32, 64 and on up to 4096),
    // so the two must change together.
    for (auto& slab : slabs_) {
        QVET_UNPOISON(slab.get(), slotSize_ * slots);
        slots = std::min(slots * 2, kLargestSlabSlots);
    }
}

StoreRow* RowPool::make(std::uint64_t sequence, std::uint64_t place)
{
    void* slot = free_;
    if (slot) {
        QVET_UNPOISON(slot, slotSize_);
        free_ = *static_cast<void**>(slot);
    } else {
        if (unusedSlots_ == 0) {
            slabs_.push_back(std::make_unique<unsigned char[]>(slotSize_ * nextSlabSlots_));
            unused_ = slabs_.back().get();
            unusedSlots_ = nextSlabSlots_;
            nextSlabSlots_ = std::min(nextSlabSlots_ * 2, kLargestSlabSlots);
        }
        slot = unused_;
        unused_ += slotSize_;
        --unusedSlots_;
    }
    auto* row = static_cast<StoreRow*>(slot);
    return new (row) StoreRow{sequence, place, static_cast<unsigned char*>(slot) + sizeof(StoreRow)};
}

void RowPool::release(StoreRow* row)
{
    void* slot = row;
    *static_cast<void**>(slot) = free_;
    free_ = slot;
    // The first bytes stay readable because they now hold the link that make follows.
    QVET_POISON(static_cast<unsigned char*>(slot) + sizeof(void*), slotSize_ - sizeof(void*));
}

}  // namespace qvethost
