#pragma once

#include "IRyTableStore.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace qvethost {

// Values by handle in one flat array: open addressing over the handle's
// hash, probed linearly, at most half full. Handle 0 is never issued and
// marks an empty slot. Removal shifts the rest of the run back, so a probe
// ends at the first empty slot and no slot is ever marked dead; a handle
// that was never put in, or was taken out, is simply not found, whatever its
// value (sequential or scattered, negative included).
template <class Value>
class HandleTable {
public:
    std::size_t size() const { return count_; }

    // The value under the handle, or null.
    Value* find(RyTableHandle handle)
    {
        if (handle == 0 || slots_.empty())
            return nullptr;
        for (std::size_t at = home(handle); slots_[at].handle != 0; at = (at + 1) & mask()) {
            if (slots_[at].handle == handle)
                return &slots_[at].value;
        }
        return nullptr;
    }
    const Value* find(RyTableHandle handle) const { return const_cast<HandleTable*>(this)->find(handle); }

    // The handle must not be 0 nor in the table yet.
    void insert(RyTableHandle handle, Value value)
    {
        if (2 * (count_ + 1) > slots_.size())
            grow();
        place(handle, std::move(value));
        ++count_;
    }

    // Takes the value under the handle out into `taken`; false when the
    // handle is not in the table.
    bool erase(RyTableHandle handle, Value& taken)
    {
        if (handle == 0 || slots_.empty())
            return false;
        std::size_t at = home(handle);
        while (slots_[at].handle != 0 && slots_[at].handle != handle)
            at = (at + 1) & mask();
        if (slots_[at].handle == 0)
            return false;
        taken = std::move(slots_[at].value);
        // Every later slot of the run whose home does not lie after the gap
        // (cyclically) moves into it, so that its probe still reaches it.
        std::size_t gap = at;
        for (std::size_t next = (gap + 1) & mask(); slots_[next].handle != 0; next = (next + 1) & mask()) {
            std::size_t wanted = home(slots_[next].handle);
            if (((next - wanted) & mask()) >= ((next - gap) & mask())) {
                slots_[gap] = std::move(slots_[next]);
                gap = next;
            }
        }
        slots_[gap] = Slot{};
        --count_;
        return true;
    }

    // Calls visit(handle, value) for every entry, in no particular order.
    template <class Visit>
    void forEach(Visit visit) const
    {
        for (const Slot& slot : slots_)
            if (slot.handle != 0)
                visit(slot.handle, slot.value);
    }

private:
    struct Slot {
        RyTableHandle handle = 0;
        Value value{};
    };

    std::size_t mask() const { return slots_.size() - 1; }
    std::size_t home(RyTableHandle handle) const
    {
        // Fibonacci hashing of the 32 bits: sequential handles spread over
        // the table, and scattered ones stay scattered.
        std::uint64_t bits = static_cast<std::uint32_t>(handle);
        return static_cast<std::size_t>((bits * 0x9e3779b97f4a7c15ULL) >> shift_);
    }

    void place(RyTableHandle handle, Value value)
    {
        std::size_t at = home(handle);
        while (slots_[at].handle != 0)
            at = (at + 1) & mask();
        slots_[at].handle = handle;
        slots_[at].value = std::move(value);
    }

    void grow()
    {
        std::vector<Slot> old = std::move(slots_);
        std::size_t size = old.empty() ? 16 : old.size() * 2;
        slots_ = std::vector<Slot>(size);
        shift_ = 64;
        for (std::size_t s = size; s > 1; s /= 2)
            --shift_;
        for (Slot& slot : old)
            if (slot.handle != 0)
                place(slot.handle, std::move(slot.value));
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
    int shift_ = 64;
};

}  // namespace qvethost
