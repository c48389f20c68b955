#pragma once

#include "IRyTableStore.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace qvethost {

// Where one column's field sits in a row record.
struct ColumnLayout {
    RyColumnType type;
    std::size_t size;       // bytes of the field
    std::size_t offset;     // from the start of the record
    std::size_t alignment;  // as a struct member of the field's type
};

// The record of a table: the fields of its columns placed exactly as the
// compiler places the members of a struct with the same fields in the same
// order, so the library can pass its own structs as rows. Alignment is that
// of a struct member, which is not always alignof: on i386 a double member is
// aligned to 4 although alignof(double) is 8.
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
