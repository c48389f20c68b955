#include "host/KeyOrder.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <algorithm>

namespace qvethost {

namespace {

// Records come from the caller at any address; memcpy reads a field without
// assuming its alignment.
template <class T>
T field(const unsigned char* record, const ColumnLayout& column)
{
    T value;
    std::memcpy(&value, record + column.offset, sizeof value);
    return value;
}

template <class T>
int threeWay(T a, T b)
{
    return (a > b) - (a < b);
}

template <class T>
int floatingThreeWay(T a, T b)
{
    bool aNan = std::isnan(a);
    bool bNan = std::isnan(b);
    if (aNan || bNan)
        return static_cast<int>(aNan) - static_cast<int>(bNan);
    return threeWay(a, b);
}

int compareColumn(const unsigned char* a, const unsigned char* b, const ColumnLayout& column)
{
    switch (column.type) {
    case RY_COLUMN_INT32:
        return threeWay(field<std::int32_t>(a, column), field<std::int32_t>(b, column));
    case RY_COLUMN_FLOAT:
        return floatingThreeWay(field<float>(a, column), field<float>(b, column));
    case RY_COLUMN_DOUBLE:
        return floatingThreeWay(field<double>(a, column), field<double>(b, column));
    case RY_COLUMN_TEXT: {
        // Bounded by the field: a text that fills it has no terminator.
        int order = std::strncmp(reinterpret_cast<const char*>(a + column.offset),
                                 reinterpret_cast<const char*>(b + column.offset), column.size);
        return threeWay(order, 0);
    }
    case RY_COLUMN_BYTES:
        return threeWay(std::memcmp(a + column.offset, b + column.offset, column.size), 0);
    case RY_COLUMN_POINTER:
        return threeWay(reinterpret_cast<std::uintptr_t>(field<const void*>(a, column)),
                        reinterpret_cast<std::uintptr_t>(field<const void*>(b, column)));
    case RY_COLUMN_POINTER_WIDTH:
        return threeWay(field<std::intptr_t>(a, column), field<std::intptr_t>(b, column));
    case RY_COLUMN_END:
        break;
    }
    return 0;
}

// Floating-point bits that order as unsigned numbers: negative values with
// every bit flipped, others with the sign bit set; both zeros as +0 and every
// NaN as the largest value.
template <class Floating, class Unsigned>
Unsigned orderedBits(Floating value)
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

std::size_t normalisedSize(const ColumnLayout& column)
{
    return column.type == RY_COLUMN_POINTER || column.type == RY_COLUMN_POINTER_WIDTH ? sizeof(void*)
                                                                                      : column.size;
}

}  // namespace

KeyOrder::KeyOrder(std::vector<ColumnLayout> keyColumns) : columns_(std::move(keyColumns))
{
    for (const ColumnLayout& column : columns_) {
        std::size_t width = normalisedSize(column);
        if (normalisedSize_ < sizeof(std::uint64_t)) {
            std::size_t taken = std::min(width, sizeof(std::uint64_t) - normalisedSize_);
            prefixParts_.push_back(
                PrefixPart{column, width, taken, 8 * (sizeof(std::uint64_t) - normalisedSize_ - taken)});
        }
        normalisedSize_ += width;
    }
}

std::uint64_t KeyOrder::normalisedNumber(const unsigned char* record, const ColumnLayout& column)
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
    case RY_COLUMN_TEXT:
    case RY_COLUMN_BYTES:
    case RY_COLUMN_END:
        break;
    }
    return 0;
}

std::uint64_t KeyOrder::prefix(const unsigned char* record) const
{
    // The prefix is filled from its most significant byte down; a key
    // shorter than eight normalised bytes is padded with zeros, which orders
    // it like the bytes it has.
    std::uint64_t value = 0;
    for (const PrefixPart& part : prefixParts_) {
        const ColumnLayout& column = part.column;
        std::uint64_t bits = 0;
        if (column.type == RY_COLUMN_TEXT) {
            // The bytes after the terminator count as zeros.
            const unsigned char* text = record + column.offset;
            for (std::size_t k = 0; k < part.taken && text[k] != 0; ++k)
                bits |= std::uint64_t{text[k]} << (8 * (part.taken - 1 - k));
        } else if (column.type == RY_COLUMN_BYTES) {
            const unsigned char* bytes = record + column.offset;
            for (std::size_t k = 0; k < part.taken; ++k)
                bits |= std::uint64_t{bytes[k]} << (8 * (part.taken - 1 - k));
        } else {
            // The number's leading bytes, as many as the prefix has room for.
            bits = normalisedNumber(record, column) >> (8 * (part.width - part.taken));
        }
        value |= bits << part.shift;
    }
    return value;
}

int KeyOrder::compare(const unsigned char* a, const unsigned char* b) const
{
    for (const ColumnLayout& column : columns_) {
        int order = compareColumn(a, b, column);
        if (order != 0)
            return order;
    }
    return 0;
}

}  // namespace qvethost
