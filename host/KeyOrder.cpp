#include "host/KeyOrder.h"

#include <cmath>
#include <cstdint>
#include <cstring>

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

}  // namespace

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
