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
    // The row whose key equals the record's, or null.
    const StoreRow* find(std::uint64_t prefix, const unsigned char* key) const;

private:
    struct Slot {
        std::uint64_t prefix;
        const StoreRow* row;  // null for an empty slot
    };

    std::size_t home(std::uint64_t prefix) const
    {
        // Fibonacci hashing: the multiply spreads prefixes that differ in
        // any bits (sequential ids, pointers) over the top bits taken.
        return static_cast<std::size_t>((prefix * 0x9e3779b97f4a7c15ULL) >> shift_);
    }
    void grow();

    const KeyOrder& order_;
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
    int shift_ = 64;
};

}  // namespace qvethost
