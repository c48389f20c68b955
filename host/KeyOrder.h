#pragma once

#include "host/RecordLayout.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvethost {

// The order of an index: records compared column by column over the key
// columns, each by the meaning of its type. Integers and floating-point
// values compare numerically, pointers and pointer-width values by value,
// texts as C strings within their field, byte fields byte by byte.
// Floating-point NaNs sort after every number and equal to one another, so
// that the order stays a strict weak order whatever the library stores.
//
// The order is compiled once, when the index is made, into a normalised key:
// every key field rewritten so that comparing the bytes of two normalised
// keys (memcmp) gives the order above. Its first eight bytes, read as one
// big-endian number (the prefix), order most keys in a single comparison; a
// key of at most eight normalised bytes is ordered by its prefix alone.
class KeyOrder {
public:
    explicit KeyOrder(std::vector<ColumnLayout> keyColumns);

    // <0, 0, >0 as the key of a lies before, at or after the key of b.
    int compare(const unsigned char* a, const unsigned char* b) const;
    bool sameKey(const unsigned char* a, const unsigned char* b) const { return compare(a, b) == 0; }

    // The prefix of the record's normalised key.
    std::uint64_t prefix(const unsigned char* record) const;
    // Whether equal prefixes mean equal keys.
    bool prefixDecides() const { return normalisedSize_ <= sizeof(std::uint64_t); }

    // The key's order when the prefixes of a and b (given) are known.
    int compareWithPrefixes(std::uint64_t prefixA, const unsigned char* a, std::uint64_t prefixB,
                            const unsigned char* b) const
    {
        if (prefixA != prefixB)
            return prefixA < prefixB ? -1 : 1;
        return prefixDecides() ? 0 : compare(a, b);
    }

private:
    // The normalised form of a numeric or pointer key field, as an unsigned
    // number of the field's width.
    static std::uint64_t normalisedNumber(const unsigned char* record, const ColumnLayout& column);

    // The part of one key column in the prefix: its first `taken` of `width`
    // normalised bytes, shifted up by `shift` bits.
    struct PrefixPart {
        ColumnLayout column;
        std::size_t width;
        std::size_t taken;
        std::size_t shift;
    };

    std::vector<ColumnLayout> columns_;
    std::size_t normalisedSize_ = 0;
    std::vector<PrefixPart> prefixParts_;
};

}  // namespace qvethost
