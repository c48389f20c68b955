#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <utility>

// Checks a row struct handed to the table store against the column list the
// table is created with. A host knows only the column list, so the struct
// must hold one field per column, in column order, each at the running sum
// of the sizes before it (int32 and float 4, double 8, text and bytes their
// given size, pointer and pointer-width the platform's pointer size), and end
// where the last field ends.
//
//     EXPECT_TRUE(recordFollowsColumns(Owner::ROW_COLUMNS, sizeof(Owner::Row),
//         {RY_RECORD_FIELD(Owner::Row, id), RY_RECORD_FIELD(Owner::Row, pointer)}));
//
// A struct member that spans several columns (an array of pointers, a nested
// struct of several fields) is listed once per column: RY_RECORD_FIELD(Row,
// nodes[1]), RY_RECORD_FIELD(Row, colour.red).

// Where one field of a row struct lies and how large it is.
struct RecordField {
    std::size_t offset;
    std::size_t size;
};

#define RY_RECORD_FIELD(Row, member) \
    RecordField { offsetof(Row, member), sizeof(std::declval<Row&>().member) }

// Success when fields lists one field per column of columns (ended by
// RY_COLUMN_END), each at its running-sum offset and of its column's size,
// and recordSize is the sum of all column sizes.
::testing::AssertionResult recordFollowsColumns(const int* columns, std::size_t recordSize,
                                                std::initializer_list<RecordField> fields);
