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

void RowPool::addSlab()
{
    // Left uninitialised: every slot is written as it is handed out.
    slabs_.push_back(std::unique_ptr<unsigned char[]>(new unsigned char[slotSize_ * nextSlabSlots_]));
    unused_ = slabs_.back().get();
    unusedSlots_ = nextSlabSlots_;
    nextSlabSlots_ = std::min(nextSlabSlots_ * 2, kLargestSlabSlots);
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
