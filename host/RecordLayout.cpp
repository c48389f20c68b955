#include "host/RecordLayout.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace qvethost {

namespace {

// The alignment a T gets as a member of a struct, which is what decides its
// offset in the library's records.
template <class T>
struct MemberProbe {
    char before;
    T member;
};

template <class T>
constexpr std::size_t memberAlignment()
{
    return offsetof(MemberProbe<T>, member);
}

// Size and member alignment of a field of a fixed-size column type; false for
// the sized and unknown types.
bool fixedField(int type, std::size_t& size, std::size_t& alignment)
{
    switch (type) {
    case RY_COLUMN_INT32:
        size = sizeof(std::int32_t);
        alignment = memberAlignment<std::int32_t>();
        return true;
    case RY_COLUMN_FLOAT:
        size = sizeof(float);
        alignment = memberAlignment<float>();
        return true;
    case RY_COLUMN_DOUBLE:
        size = sizeof(double);
        alignment = memberAlignment<double>();
        return true;
    case RY_COLUMN_POINTER:
        size = sizeof(void*);
        alignment = memberAlignment<void*>();
        return true;
    case RY_COLUMN_POINTER_WIDTH:
        size = sizeof(std::intptr_t);
        alignment = memberAlignment<std::intptr_t>();
        return true;
    default:
        return false;
    }
}

std::uint64_t roundUp(std::uint64_t value, std::size_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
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
    std::size_t largestAlignment = 1;
    for (int column = 0;; ++column) {
        int type = columns[2 * column];
        int size = columns[2 * column + 1];
        if (type == RY_COLUMN_END)
            break;
        if (column == kMaximumColumns)
            return std::nullopt;

        ColumnLayout field{static_cast<RyColumnType>(type), 0, 0, 1};
        if (type == RY_COLUMN_TEXT || type == RY_COLUMN_BYTES) {
            if (size <= 0)
                return std::nullopt;
            field.size = static_cast<std::size_t>(size);
        } else if (!fixedField(type, field.size, field.alignment)) {
            return std::nullopt;
        }
        // Fixed-size columns ignore the size they are given; it is 0 by
        // convention and nothing depends on it.
        end = roundUp(end, field.alignment);
        if (end + field.size > kLargestRecord)
            return std::nullopt;
        field.offset = static_cast<std::size_t>(end);
        end += field.size;
        if (field.alignment > largestAlignment)
            largestAlignment = field.alignment;
        layout.columns_.push_back(field);
    }
    if (layout.columns_.empty())
        return std::nullopt;
    // A struct is padded to a multiple of its strictest member alignment.
    layout.recordSize_ = static_cast<std::size_t>(roundUp(end, largestAlignment));
    return layout;
}

}  // namespace qvethost
