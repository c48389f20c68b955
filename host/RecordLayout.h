#pragma once

#include "IRyTableStore.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace qvethost {

// Where one column's field sits in a row record.
struct ColumnLayout {
    RyColumnType type;
    std::size_t size;    // bytes of the field
    std::size_t offset;  // from the start of the record
};

// The record of a table, known from its column list alone: one field per
// column, in column order, each starting where the one before it ends (int32
// and float 4 bytes, double 8, text and byte fields the size their column
// gives, pointer and pointer-width fields the size of a pointer). There is no
// padding between fields or at the end, on any architecture; the library
// declares its row structs packed to match.
class RecordLayout {
public:
    // Most columns a list may have; a list without its end marker by then is
    // taken as unterminated rather than read further.
    static constexpr int kMaximumColumns = 256;

    // From (type, size) pairs ended by (RY_COLUMN_END, 0); nothing for a null,
    // empty or unterminated list, an unknown type, a text or byte field of no
    // size, or a record too large for a 32-bit size.
    static std::optional<RecordLayout> fromColumnList(const int* columns);

    const std::vector<ColumnLayout>& columns() const { return columns_; }
    std::size_t recordSize() const { return recordSize_; }

private:
    std::vector<ColumnLayout> columns_;
    std::size_t recordSize_ = 0;
};

}  // namespace qvethost
