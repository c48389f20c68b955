/*
 * Checks how a flat list of column type and size pairs becomes field offsets and a record size,
 * and which lists are refused. The first two tests call RecordLayout::fromColumnList directly. The
 * last one goes through the table store: it creates a table and an index, inserts a packed struct
 * and finds it again by key, which works only if the struct and the computed layout agree byte for
 * byte.
 */
#include "host/RecordLayout.h"
#include "host/TableStore.h"
#include "tests/support/HostTest.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using qvethost::RecordLayout;

struct LayoutCase {
    const char* name;
    std::vector<int> columns;
    // One offset per real column; the closing RY_COLUMN_END pair gets none.
    std::vector<std::size_t> offsets;
    std::size_t size;
};

// Fields follow one another with no padding anywhere: where a C struct of
// the same members would align a double or a pointer, or pad its tail, the
// record does not.
TEST(RecordLayoutTest, PlacesEachFieldWhereTheOneBeforeItEnds)
{
    const int I = RY_COLUMN_INT32, F = RY_COLUMN_FLOAT, D = RY_COLUMN_DOUBLE, T = RY_COLUMN_TEXT,
              B = RY_COLUMN_BYTES, P = RY_COLUMN_POINTER, W = RY_COLUMN_POINTER_WIDTH, E = RY_COLUMN_END;
    // Pointer width stays symbolic so the expected values hold on 32-bit and 64-bit builds. With
    // 8-byte pointers, {pointer, int, pointer} gives offsets 0, 8 and 12 and a size of 20.
    const std::size_t p = sizeof(void*);
    const LayoutCase cases[] = {
        {"{int, double}", {I, 0, D, 0, E, 0}, {0, 4}, 12},
        {"{char[3], double, int}", {T, 3, D, 0, I, 0, E, 0}, {0, 3, 11}, 15},
        {"{pointer, int, pointer}", {P, 0, I, 0, P, 0, E, 0}, {0, p, p + 4}, 2 * p + 4},
        {"{int, bytes[512]}", {I, 0, B, 512, E, 0}, {0, 4}, 516},
        {"{float, pointer-width, text[256]}", {F, 0, W, 0, T, 256, E, 0}, {0, 4, 4 + p}, 260 + p},
        {"{double, bytes[1]}", {D, 0, B, 1, E, 0}, {0, 8}, 9},
        {"three ints then a pointer", {I, 0, I, 0, I, 0, P, 0, I, 0, B, 512, E, 0},
         {0, 4, 8, 12, 12 + p, 16 + p}, 528 + p},
        {"sizes given to fixed columns are ignored", {I, 99, D, -1, E, 0}, {0, 4}, 12},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto layout = RecordLayout::fromColumnList(c.columns.data());
        ASSERT_TRUE(layout.has_value());
        // Has to stop the test on a mismatch, because the loop below indexes the columns by the
        // expected count.
        ASSERT_EQ(layout->columns().size(), c.offsets.size());
        for (std::size_t i = 0; i < c.offsets.size(); ++i)
            EXPECT_EQ(layout->columns()[i].offset, c.offsets[i]) << "column " << i;
        EXPECT_EQ(layout->recordSize(), c.size);
    }
}

TEST(RecordLayoutTest, RefusesMalformedColumnLists)
{
    const int E = RY_COLUMN_END;
    // This list does have an end pair, but one column too late: it follows kMaximumColumns + 1
    // fields. The widest list below holds exactly kMaximumColumns and must still be accepted,
    // which pins the limit from both sides.
    std::vector<int> unterminated;
    for (int i = 0; i < RecordLayout::kMaximumColumns + 1; ++i)
        unterminated.insert(unterminated.end(), {RY_COLUMN_INT32, 0});
    unterminated.insert(unterminated.end(), {E, 0});
    std::vector<int> widest;
    for (int i = 0; i < RecordLayout::kMaximumColumns; ++i)
        widest.insert(widest.end(), {RY_COLUMN_INT32, 0});
    widest.insert(widest.end(), {E, 0});
    // 256 fields of 2^31-1 bytes would wrap a 32-bit size.
    std::vector<int> huge;
    // Three such fields add up to 6442450941 bytes. Cut to 32 bits that is 2147483645, a positive
    // size just under 2^31, so the sum has to be checked in a wider type or before it wraps.
    for (int i = 0; i < 3; ++i)
        huge.insert(huge.end(), {RY_COLUMN_BYTES, 0x7fffffff});
    huge.insert(huge.end(), {E, 0});

    struct Case {
        const char* name;
        std::vector<int> columns;
    };
    const Case cases[] = {
        {"empty", {E, 0}},
        {"unknown type", {RY_COLUMN_INT32, 0, 7, 0, E, 0}},
        {"negative type", {-1, 0, E, 0}},
        {"text of size 0", {RY_COLUMN_TEXT, 0, E, 0}},
        {"bytes of negative size", {RY_COLUMN_BYTES, -4, E, 0}},
        {"no end within the column limit", unterminated},
        {"record beyond 2^31 bytes", huge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(RecordLayout::fromColumnList(c.columns.data()).has_value());
    }
    EXPECT_FALSE(RecordLayout::fromColumnList(nullptr).has_value());
    EXPECT_TRUE(RecordLayout::fromColumnList(widest.data()).has_value());
}

class TableLayoutTest : public HostTest {};

#pragma pack(push, 1)
// Packing puts d at offset 3 and i at 11, 15 bytes in all, the same as the column list below; with
// usual alignment d would move to offset 8.
struct TextDoubleInt {
    char text[3];
    double d;
    std::int32_t i;
};
#pragma pack(pop)

TEST_F(TableLayoutTest, TheStoreCopiesRowsAsPackedStructs)
{
    const int columns[] = {RY_COLUMN_TEXT, 3, RY_COLUMN_DOUBLE, 0, RY_COLUMN_INT32, 0, RY_COLUMN_END, 0};
    const int descriptor[] = {200, 200};
    const int unique[] = {1, 1};
    // Key columns are counted from zero, so 2 is the int32 column, the third in the list.
    const int byInt[] = {2, RY_KEY_LIST_END};
    IRyTableStore* store = host.tables();
    RyTableHandle table = store->createTable(descriptor, columns, "layout.cpp", 1);
    RyTableHandle index = store->createIndex(table, unique, byInt, "layout.cpp", 2);
    ASSERT_NE(index, 0);
    const qvethost::RecordLayout* layout = host.tableStore().layoutOf(table);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->recordSize(), sizeof(TextDoubleInt));

    TextDoubleInt row{{'a', 'b', 'c'}, 2.5, 42};
    ASSERT_EQ(store->insert(table, &row), 0);
    // The record passed to find is both key and result: only i is set beforehand, so the text and
    // the double checked below must have been copied in from the stored row.
    TextDoubleInt found{};
    found.i = 42;
    ASSERT_EQ(store->find(index, &found), 0);
    // The three characters fill the field with no terminator, so the length is given explicitly.
    EXPECT_EQ(std::string(found.text, 3), "abc");
    // Packed fields are copied out before comparing.
    const double d = found.d;
    const int i = found.i;
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(i, 42);
}

}  // namespace
