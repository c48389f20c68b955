#include "host/RecordLayout.h"
#include "host/TableStore.h"
#include "tests/support/HostTest.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using qvethost::RecordLayout;

// Structs of the same field sequences as the column lists below; the compiler
// of each architecture says where their fields go.
struct IntDouble {
    std::int32_t a;
    double b;
};
struct TextDoubleInt {
    char text[3];
    double d;
    std::int32_t i;
};
struct PointerIntPointer {
    void* p;
    std::int32_t i;
    void* q;
};
struct IntBytes {
    std::int32_t i;
    unsigned char bytes[512];
};
struct FloatWidthText {
    float f;
    std::intptr_t width;
    char text[256];
};
struct DoubleByte {
    double d;
    unsigned char flag[1];
};
struct ObjectsRow {  // the registry's objects table
    std::int32_t id;
    std::int32_t kind;
    void* extension;
    void* object;
    std::int32_t line;
    unsigned char file[512];
};
struct ContextsRow {  // the registry's contexts table
    std::int32_t world;
    std::int32_t parent;
    std::int32_t context;
    void* pointer;
    std::int32_t line;
    unsigned char file[512];
};
struct LayerStateRow {
    std::int32_t layer, index, presentation, stateBlock;
    unsigned char visibility[1];
    void* node;
    void* attributes[5];
};
struct ViewRow {
    std::int32_t view, scene, sceneContext;
    double location[3];
    std::int32_t projection;
    double angle;
};

struct LayoutCase {
    const char* name;
    std::vector<int> columns;
    std::vector<std::size_t> offsets;
    std::size_t size;
};

TEST(RecordLayoutTest, PlacesFieldsAsTheCompilerPlacesStructMembers)
{
    const int I = RY_COLUMN_INT32, F = RY_COLUMN_FLOAT, D = RY_COLUMN_DOUBLE, T = RY_COLUMN_TEXT,
              B = RY_COLUMN_BYTES, P = RY_COLUMN_POINTER, W = RY_COLUMN_POINTER_WIDTH, E = RY_COLUMN_END;
    const LayoutCase cases[] = {
        {"{int, double}", {I, 0, D, 0, E, 0}, {offsetof(IntDouble, a), offsetof(IntDouble, b)}, sizeof(IntDouble)},
        {"{char[3], double, int}",
         {T, 3, D, 0, I, 0, E, 0},
         {offsetof(TextDoubleInt, text), offsetof(TextDoubleInt, d), offsetof(TextDoubleInt, i)},
         sizeof(TextDoubleInt)},
        {"{pointer, int, pointer}",
         {P, 0, I, 0, P, 0, E, 0},
         {offsetof(PointerIntPointer, p), offsetof(PointerIntPointer, i), offsetof(PointerIntPointer, q)},
         sizeof(PointerIntPointer)},
        {"{int, bytes[512]}", {I, 0, B, 512, E, 0}, {offsetof(IntBytes, i), offsetof(IntBytes, bytes)},
         sizeof(IntBytes)},
        {"{float, pointer-width, text[256]}",
         {F, 0, W, 0, T, 256, E, 0},
         {offsetof(FloatWidthText, f), offsetof(FloatWidthText, width), offsetof(FloatWidthText, text)},
         sizeof(FloatWidthText)},
        {"{double, bytes[1]} (tail padding)", {D, 0, B, 1, E, 0}, {offsetof(DoubleByte, d), offsetof(DoubleByte, flag)},
         sizeof(DoubleByte)},
        {"objects row",
         {I, 0, I, 0, P, 0, P, 0, I, 0, B, 512, E, 0},
         {offsetof(ObjectsRow, id), offsetof(ObjectsRow, kind), offsetof(ObjectsRow, extension),
          offsetof(ObjectsRow, object), offsetof(ObjectsRow, line), offsetof(ObjectsRow, file)},
         sizeof(ObjectsRow)},
        {"contexts row",
         {I, 0, I, 0, I, 0, P, 0, I, 0, B, 512, E, 0},
         {offsetof(ContextsRow, world), offsetof(ContextsRow, parent), offsetof(ContextsRow, context),
          offsetof(ContextsRow, pointer), offsetof(ContextsRow, line), offsetof(ContextsRow, file)},
         sizeof(ContextsRow)},
        {"layer-state row",
         {I, 0, I, 0, I, 0, I, 0, B, 1, P, 0, P, 0, P, 0, P, 0, P, 0, P, 0, E, 0},
         {offsetof(LayerStateRow, layer), offsetof(LayerStateRow, index), offsetof(LayerStateRow, presentation),
          offsetof(LayerStateRow, stateBlock), offsetof(LayerStateRow, visibility), offsetof(LayerStateRow, node),
          offsetof(LayerStateRow, attributes[0]), offsetof(LayerStateRow, attributes[1]),
          offsetof(LayerStateRow, attributes[2]), offsetof(LayerStateRow, attributes[3]),
          offsetof(LayerStateRow, attributes[4])},
         sizeof(LayerStateRow)},
        {"view row",
         {I, 0, I, 0, I, 0, D, 0, D, 0, D, 0, I, 0, D, 0, E, 0},
         {offsetof(ViewRow, view), offsetof(ViewRow, scene), offsetof(ViewRow, sceneContext),
          offsetof(ViewRow, location[0]), offsetof(ViewRow, location[1]), offsetof(ViewRow, location[2]),
          offsetof(ViewRow, projection), offsetof(ViewRow, angle)},
         sizeof(ViewRow)},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto layout = RecordLayout::fromColumnList(c.columns.data());
        ASSERT_TRUE(layout.has_value());
        ASSERT_EQ(layout->columns().size(), c.offsets.size());
        for (std::size_t i = 0; i < c.offsets.size(); ++i)
            EXPECT_EQ(layout->columns()[i].offset, c.offsets[i]) << "column " << i;
        EXPECT_EQ(layout->recordSize(), c.size);
    }
}

TEST(RecordLayoutTest, RefusesMalformedColumnLists)
{
    const int E = RY_COLUMN_END;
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

TEST_F(TableLayoutTest, TheStoreCopiesRowsAsTheCallersStructs)
{
    const int columns[] = {RY_COLUMN_TEXT, 3, RY_COLUMN_DOUBLE, 0, RY_COLUMN_INT32, 0, RY_COLUMN_END, 0};
    const int descriptor[] = {200, 200};
    const int unique[] = {1, 1};
    const int byInt[] = {2, RY_KEY_END};
    IRyTableStore* store = host.tables();
    RyTableHandle table = store->createTable(descriptor, columns, "layout.cpp", 1);
    RyTableHandle index = store->createIndex(table, unique, byInt, "layout.cpp", 2);
    ASSERT_NE(index, 0);
    const qvethost::RecordLayout* layout = host.tableStore().layoutOf(table);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->recordSize(), sizeof(TextDoubleInt));

    TextDoubleInt row{{'a', 'b', 'c'}, 2.5, 42};
    ASSERT_EQ(store->insert(table, &row), 0);
    TextDoubleInt found{};
    found.i = 42;
    ASSERT_EQ(store->find(index, &found), 0);
    EXPECT_EQ(std::string(found.text, 3), "abc");
    EXPECT_EQ(found.d, 2.5);
    EXPECT_EQ(found.i, 42);
}

}  // namespace
