#include "host/PrefixHash.h"

namespace qvethost {

void PrefixHash::reserve(std::size_t count)
{
    std::size_t size = slots_.empty() ? 16 : slots_.size();
    while (8 * count > 5 * size)
        size *= 2;
    if (size != slots_.size())
        rehash(size);
}

void PrefixHash::rehash(std::size_t size)
{
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(size, Slot{0, nullptr});
    shift_ = 64;
    for (std::size_t s = size; s > 1; s /= 2)
        --shift_;
    // The rows are known to be distinct and the new table to have room:
    // each goes to the first empty slot from its home.
    std::size_t mask = size - 1;
    for (const Slot& slot : old) {
        if (!slot.row)
            continue;
        std::size_t at = home(slot.prefix);
        while (slots_[at].row)
            at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

void PrefixHash::add(std::uint64_t prefix, const StoreRow* row)
{
    if (full(count_ + 1))
        grow();
    std::size_t mask = slots_.size() - 1;
    std::size_t at = home(prefix);
    while (slots_[at].row)
        at = (at + 1) & mask;
    slots_[at] = Slot{prefix, row};
    ++count_;
}

void PrefixHash::drop(std::uint64_t prefix, const StoreRow* row)
{
    if (slots_.empty())
        return;
    std::size_t mask = slots_.size() - 1;
    std::size_t at = home(prefix);
    while (slots_[at].row && slots_[at].row != row)
        at = (at + 1) & mask;
    if (!slots_[at].row)
        return;
    // Every later slot of the run whose home does not lie after the gap
    // (cyclically) moves into it, so that its probe still reaches it.
    std::size_t gap = at;
    for (std::size_t next = (gap + 1) & mask; slots_[next].row; next = (next + 1) & mask) {
        std::size_t wanted = home(slots_[next].prefix);
        // With 16 slots, gap 15 and next 1, a home of 14 gives 3 >= 2 and the row moves; a home of
        // 0 gives 1 >= 2 and it stays.
        bool reachesGap = ((next - wanted) & mask) >= ((next - gap) & mask);
        if (reachesGap) {
            slots_[gap] = slots_[next];
            gap = next;
        }
    }
    slots_[gap] = Slot{0, nullptr};
    --count_;
}

}  // namespace qvethost
