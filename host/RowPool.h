#pragma once

#include "host/AddressSanitizer.h"
#include "host/StoreRow.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace qvethost {

// The rows of one table, each with its record right behind it in one slot.
// Slots come in slabs that grow with the table (so a small table stays
// small and a large one costs few allocations) and are reused through a free
// list; rows keep their addresses for as long as they live.
class RowPool {
public:
    explicit RowPool(std::size_t recordSize);
    ~RowPool();
    RowPool(const RowPool&) = delete;
    RowPool& operator=(const RowPool&) = delete;

    // A row whose record bytes are yet to be filled. Inline but for a new
    // slab: every insert makes a row.
    StoreRow* make(std::uint64_t sequence, std::uint64_t place)
    {
        void* slot = free_;
        if (slot) {
            QVET_UNPOISON(slot, slotSize_);
            free_ = *static_cast<void**>(slot);
        } else {
            if (unusedSlots_ == 0)
                addSlab();
            slot = unused_;
            unused_ += slotSize_;
            --unusedSlots_;
        }
        auto* row = static_cast<StoreRow*>(slot);
        return new (row) StoreRow{sequence, place, static_cast<unsigned char*>(slot) + sizeof(StoreRow)};
    }
    void release(StoreRow* row);

private:
    void addSlab();

    static constexpr std::size_t kFirstSlabSlots = 16;
    static constexpr std::size_t kLargestSlabSlots = 4096;

    std::size_t slotSize_;
    std::vector<std::unique_ptr<unsigned char[]>> slabs_;
    unsigned char* unused_ = nullptr;  // slots of the newest slab never handed out
    std::size_t unusedSlots_ = 0;
    std::size_t nextSlabSlots_ = kFirstSlabSlots;
    void* free_ = nullptr;  // released slots, linked through their first bytes
};

}  // namespace qvethost
