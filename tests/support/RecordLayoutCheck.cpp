/*
 * Walks a column list and a list of struct fields side by side, keeping the running end of the
 * columns as the offset the next field must have. Offset and size mismatches are collected and
 * reported together, while a null list, an unusable column or a wrong field count ends the check
 * at once.
 */
#include "tests/support/RecordLayoutCheck.h"

#include "IRyTableStore.h"

#include <cstdint>
#include <sstream>
#include <vector>

namespace {

// The size of a column's field, 0 for a type the store does not know.
std::size_t columnSize(int type, int size)
{
    // Zero doubles as the error value: text or bytes with a size of 0 or less end the check just
    // as an unknown type does.
    switch (type) {
    case RY_COLUMN_INT32:
    case RY_COLUMN_FLOAT:
        return 4;
    case RY_COLUMN_DOUBLE:
        return 8;
    case RY_COLUMN_TEXT:
    case RY_COLUMN_BYTES:
        return size > 0 ? static_cast<std::size_t>(size) : 0;
    case RY_COLUMN_POINTER:
        return sizeof(void*);
    case RY_COLUMN_POINTER_WIDTH:
        return sizeof(std::intptr_t);
    default:
        return 0;
    }
}

} // namespace

::testing::AssertionResult recordFollowsColumns(const int* columns, std::size_t recordSize,
                                                std::initializer_list<RecordField> fields)
{
    if (columns == nullptr) {
        return ::testing::AssertionFailure() << "no column list";
    }
    const std::vector<RecordField> listed(fields);
    std::ostringstream faults;
    std::size_t end = 0;
    std::size_t column = 0;
    for (; columns[2 * column] != RY_COLUMN_END; ++column) {
        const std::size_t size = columnSize(columns[2 * column], columns[2 * column + 1]);
        if (size == 0) {
            return ::testing::AssertionFailure() << "column " << column << " has type " << columns[2 * column]
                                                 << " and size " << columns[2 * column + 1];
        }
        // Columns beyond the listed fields are still walked, so the count message below gives the
        // true number.
        if (column < listed.size() && (listed[column].offset != end || listed[column].size != size)) {
            faults << "\n  column " << column << ": field at " << listed[column].offset << " of " << listed[column].size
                   << " bytes, column at " << end << " of " << size << " bytes";
        }
        end += size;
    }
    if (listed.size() != column) {
        return ::testing::AssertionFailure() << column << " columns but " << listed.size() << " fields listed";
    }
    // Catches tail padding: a double and an int32 column end at 12, but a struct aligned to 8
    // takes 16.
    if (recordSize != end) {
        faults << "\n  record of " << recordSize << " bytes, columns end at " << end;
    }
    if (!faults.str().empty()) {
        return ::testing::AssertionFailure() << "record does not follow its columns:" << faults.str();
    }
    return ::testing::AssertionSuccess();
}
