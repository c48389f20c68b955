#include "host/RecordLayout.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace qvethost {

namespace {

// Size of a field of a fixed-size column type; 0 for the sized and unknown
// types.
std::size_t fixedFieldSize(int type)
{
    switch (type) {
    case RY_COLUMN_INT32:
        return sizeof(std::int32_t);
    case RY_COLUMN_FLOAT:
        return sizeof(float);
    case RY_COLUMN_DOUBLE:
        return sizeof(double);
    case RY_COLUMN_POINTER:
        return sizeof(void*);
    case RY_COLUMN_POINTER_WIDTH:
        return sizeof(std::intptr_t);
    default:
        return 0;
    }
}

}  // namespace

std::optional<RecordLayout> RecordLayout::fromColumnList(const int* columns)
{
    if (!columns)
        return std::nullopt;
    // Sizes come from the caller as ints; adding them up in 64 bits keeps a
    // hostile list from wrapping a 32-bit size_t.
    constexpr std::uint64_t kLargestRecord = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());

    RecordLayout layout;
    std::uint64_t end = 0;
    for (int column = 0;; ++column) {
        int type = columns[2 * column];
        int size = columns[2 * column + 1];
        if (type == RY_COLUMN_END)
            break;
        if (column == kMaximumColumns)
            return std::nullopt;

        ColumnLayout field{static_cast<RyColumnType>(type), 0, 0};
        if (type == RY_COLUMN_TEXT || type == RY_COLUMN_BYTES) {
            if (size <= 0)
                return std::nullopt;
            field.size = static_cast<std::size_t>(size);
        } else if ((field.size = fixedFieldSize(type)) == 0) {
            return std::nullopt;
        }
        // Fixed-size columns ignore the size they are given; it is 0 by
        // convention and nothing depends on it.
        if (end + field.size > kLargestRecord)
            return std::nullopt;
        field.offset = static_cast<std::size_t>(end);
        end += field.size;
        layout.columns_.push_back(field);
    }
    if (layout.columns_.empty())
        return std::nullopt;
    layout.recordSize_ = static_cast<std::size_t>(end);
    return layout;
}

}  // namespace qvethost
