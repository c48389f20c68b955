/*
 * Orders records by their key columns in two ways that have to agree. The constructor lays the
 * columns out once into prefix parts, from which the inline prefix() builds a 64-bit number, with
 * bytePrefixBits supplying the text and byte fields. compare walks the columns themselves and
 * settles keys whose prefixes tie but do not decide. A change to how one column type orders must
 * therefore be made on both paths.
 */
#include "host/KeyOrder.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <algorithm>

namespace qvethost {

namespace {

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
    // Yields exactly -1, 0 or 1; a subtraction could overflow for distant integers.
    return (a > b) - (a < b);
}

template <class T>
int floatingThreeWay(T a, T b)
{
    bool aNan = std::isnan(a);
    bool bNan = std::isnan(b);
    // With plain comparisons a NaN would tie with every number and break the strict weak order.
    // Here NaN against 1.0 gives 1 - 0 = 1, and two NaNs give 0.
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

std::size_t normalisedSize(const ColumnLayout& column)
{
    // Pointer kinds take the machine's width whatever size the column states, matching the number
    // that normalisedNumber shifts down.
    return column.type == RY_COLUMN_POINTER || column.type == RY_COLUMN_POINTER_WIDTH ? sizeof(void*)
                                                                                      : column.size;
}

}  // namespace

KeyOrder::KeyOrder(std::vector<ColumnLayout> keyColumns) : columns_(std::move(keyColumns))
{
    for (const ColumnLayout& column : columns_) {
        std::size_t width = normalisedSize(column);
        // Columns past the eighth byte get no part but still add to the size, so prefixDecides
        // turns false. An int32 followed by a 12-byte text gives taken 4, shift 32, then taken 4,
        // shift 0, and a size of 16.
        if (normalisedSize_ < sizeof(std::uint64_t)) {
            std::size_t taken = std::min(width, sizeof(std::uint64_t) - normalisedSize_);
            prefixParts_.push_back(
                PrefixPart{column, width, taken, 8 * (sizeof(std::uint64_t) - normalisedSize_ - taken)});
        }
        normalisedSize_ += width;
    }
}

std::uint64_t KeyOrder::bytePrefixBits(const unsigned char* record, const PrefixPart& part)
{
    std::uint64_t bits = 0;
    const unsigned char* bytes = record + part.column.offset;
    // Stopping at the terminator keeps leftover bytes from giving equal texts different prefixes.
    // "AB" with four bytes taken becomes 0x41420000.
    if (part.column.type == RY_COLUMN_TEXT) {
        // The bytes after the terminator count as zeros.
        for (std::size_t k = 0; k < part.taken && bytes[k] != 0; ++k)
            bits |= std::uint64_t{bytes[k]} << (8 * (part.taken - 1 - k));
    } else {
        for (std::size_t k = 0; k < part.taken; ++k)
            bits |= std::uint64_t{bytes[k]} << (8 * (part.taken - 1 - k));
    }
    return bits;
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
