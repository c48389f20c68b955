#pragma once

#include "host/RecordLayout.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

    // The prefix of the record's normalised key. Inline, as every find,
    // insert and probe starts with it.
    [[gnu::always_inline]] std::uint64_t prefix(const unsigned char* record) const
    {
        // Filled from its most significant byte down; a key shorter than
        // eight normalised bytes is padded with zeros, which orders it like
        // the bytes it has.
        std::uint64_t value = 0;
        for (const PrefixPart& part : prefixParts_)
            value |= prefixBits(record, part) << part.shift;
        return value;
    }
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
    // The part of one key column in the prefix: its first `taken` of `width`
    // normalised bytes, shifted up by `shift` bits.
    struct PrefixPart {
        ColumnLayout column;
        std::size_t width;
        std::size_t taken;
        std::size_t shift;
    };

    // Records come from the caller at any address; memcpy reads a field
    // without assuming its alignment.
    template <class T>
    static T field(const unsigned char* record, const ColumnLayout& column)
    {
        T value;
        std::memcpy(&value, record + column.offset, sizeof value);
        return value;
    }

    // Floating-point bits that order as unsigned numbers: negative values
    // with every bit flipped, others with the sign bit set; both zeros as +0
    // and every NaN as the largest value.
    template <class Floating, class Unsigned>
    static Unsigned orderedBits(Floating value)
    {
        constexpr Unsigned kSign = Unsigned{1} << (8 * sizeof(Unsigned) - 1);
        if (std::isnan(value))
            return ~Unsigned{0};
        if (value == 0)
            value = 0;
        Unsigned bits;
        std::memcpy(&bits, &value, sizeof bits);
        return (bits & kSign) != 0 ? ~bits : bits | kSign;
    }

    // The normalised form of a numeric or pointer key field, as an unsigned
    // number of the field's width.
    static std::uint64_t normalisedNumber(const unsigned char* record, const ColumnLayout& column)
    {
        switch (column.type) {
        case RY_COLUMN_INT32:
            return static_cast<std::uint32_t>(field<std::int32_t>(record, column)) ^ 0x80000000U;
        case RY_COLUMN_FLOAT:
            return orderedBits<float, std::uint32_t>(field<float>(record, column));
        case RY_COLUMN_DOUBLE:
            return orderedBits<double, std::uint64_t>(field<double>(record, column));
        case RY_COLUMN_POINTER:
            return reinterpret_cast<std::uintptr_t>(field<const void*>(record, column));
        case RY_COLUMN_POINTER_WIDTH: {
            constexpr std::uintptr_t kSign = std::uintptr_t{1} << (8 * sizeof(std::uintptr_t) - 1);
            return static_cast<std::uintptr_t>(field<std::intptr_t>(record, column)) ^ kSign;
        }
        default:
            return 0;
        }
    }

    // One part's bits of the prefix, before the shift.
    static std::uint64_t prefixBits(const unsigned char* record, const PrefixPart& part)
    {
        const ColumnLayout& column = part.column;
        if (column.type == RY_COLUMN_TEXT || column.type == RY_COLUMN_BYTES)
            return bytePrefixBits(record, part);
        // The number's leading bytes, as many as the prefix has room for.
        return normalisedNumber(record, column) >> (8 * (part.width - part.taken));
    }
    static std::uint64_t bytePrefixBits(const unsigned char* record, const PrefixPart& part);

    std::vector<ColumnLayout> columns_;
    std::size_t normalisedSize_ = 0;
    std::vector<PrefixPart> prefixParts_;
};

}  // namespace qvethost
