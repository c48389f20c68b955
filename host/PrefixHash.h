#pragma once

#include "host/KeyOrder.h"
#include "host/StoreRow.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvethost {

// The rows of a unique index by key, for exact finds in constant time beside
// the index's ordered blocks (which still serve every scan). An open-
// addressing table over the key prefixes, probed linearly: rows whose keys
// share a prefix (keys longer than the prefix) sit in one run and are told
// apart by the full key. Removal shifts the run back, so no slot is ever
// marked dead and a probe ends at the first empty slot.
class PrefixHash {
public:
    explicit PrefixHash(const KeyOrder& order) : order_(order) {}

    void add(std::uint64_t prefix, const StoreRow* row);
    // The row must have been added with that prefix.
    void drop(std::uint64_t prefix, const StoreRow* row);
    // The row whose key equals the record's, or null. Inline: a unique
    // index's finds and its inserts' key checks come here.
    const StoreRow* find(std::uint64_t prefix, const unsigned char* key) const { return probe(prefix, key).row; }

    static constexpr std::size_t kNoSlot = ~std::size_t{0};
    // What a probe for a key met: the row that holds the key, or else the
    // empty slot that ended the probe, where the key would go.
    struct Probe {
        const StoreRow* row;
        std::size_t slot;  // kNoSlot: add as add() does
    };
    [[gnu::always_inline]] Probe probe(std::uint64_t prefix, const unsigned char* key) const
    {
        if (slots_.empty())
            return Probe{nullptr, kNoSlot};
        std::size_t mask = slots_.size() - 1;
        std::size_t at = home(prefix);
        for (; slots_[at].row; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (slot.prefix == prefix && (order_.prefixDecides() || order_.sameKey(slot.row->bytes, key)))
                return Probe{slot.row, at};
        }
        return Probe{nullptr, at};
    }
    // Adds a row whose key a probe just found absent, into the slot the
    // probe ended at, when nothing changed in between and no growth is
    // due; else as add does.
    void addAfter(const Probe& probe, std::uint64_t prefix, const StoreRow* row)
    {
        if (probe.slot == kNoSlot || full(count_ + 1)) {
            add(prefix, row);
            return;
        }
        slots_[probe.slot] = Slot{prefix, row};
        ++count_;
    }

    // Room for count rows in all, so that adding that many grows nothing.
    void reserve(std::size_t count);

private:
    struct Slot {
        std::uint64_t prefix;
        const StoreRow* row;  // null for an empty slot
    };

    std::size_t home(std::uint64_t prefix) const
    {
        // A multiply between two xor-shifts mixes every bit of the prefix
        // into the top bits taken: keys of four normalised bytes leave the
        // low half of the prefix zero, pointers leave their low bits zero,
        // and a bare multiply of either lets runs grow long.
        std::uint64_t mixed = prefix ^ (prefix >> 32);
        mixed *= 0xbf58476d1ce4e5b9ULL;
        mixed ^= mixed >> 29;
        return static_cast<std::size_t>(mixed >> shift_);
    }
    // At most five eighths full: runs stay short with the mixed hash, and
    // a table of 2^k slots holds up to 0.625 * 2^k rows, rather than half
    // of that, before it doubles.
    bool full(std::size_t count) const { return 8 * count > 5 * slots_.size(); }
    void grow() { rehash(slots_.empty() ? 16 : slots_.size() * 2); }
    // Moves every row into a table of `size` slots, a power of two.
    void rehash(std::size_t size);

    const KeyOrder& order_;
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
    int shift_ = 64;
};

}  // namespace qvethost
