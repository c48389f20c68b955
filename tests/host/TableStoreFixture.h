#pragma once

#include "host/TableStore.h"
#include "host/TableStoreAnswer.h"
#include "tests/support/HostTest.h"

#include <cstdint>
#include <cstring>
#include <vector>

// A record with a field of most column types, declared as the library
// declares its rows: packed, one field per column without gaps.
#pragma pack(push, 1)
struct Item {
    std::int32_t group;
    std::int32_t id;
    double weight;
    char name[12];
    void* owner;
};
#pragma pack(pop)

inline const int kItemColumns[] = {
    RY_COLUMN_INT32, 0, RY_COLUMN_INT32, 0, RY_COLUMN_DOUBLE, 0, RY_COLUMN_TEXT, 12, RY_COLUMN_POINTER, 0,
    RY_COLUMN_END, 0};
inline const int kTableDescriptor[] = {50, 50};
inline const int kUnique[] = {1, 1};
inline const int kNonUnique[] = {1, 0};

inline Item makeItem(std::int32_t group, std::int32_t id, double weight = 0.0, const char* name = "",
                     void* owner = nullptr)
{
    Item item;
    std::memset(&item, 0, sizeof item);
    item.group = group;
    item.id = id;
    item.weight = weight;
    std::strncpy(item.name, name, sizeof item.name - 1);
    item.owner = owner;
    return item;
}

// A table of Items with a unique index on id and a non-unique one on group,
// in a store that keeps insertion order unless told otherwise.
class ItemTableTest : public HostTest {
protected:
    explicit ItemTableTest(qvethost::StoreOrder::Mode order = qvethost::StoreOrder::kInsertion) : HostTest(order) {}

    void SetUp() override
    {
        table = store->createTable(kTableDescriptor, kItemColumns, "items.cpp", 1);
        ASSERT_NE(table, 0);
        const int byId[] = {1, RY_KEY_LIST_END};
        const int byGroup[] = {0, RY_KEY_LIST_END};
        idIndex = store->createIndex(table, kUnique, byId, "items.cpp", 2);
        groupIndex = store->createIndex(table, kNonUnique, byGroup, "items.cpp", 3);
        ASSERT_NE(idIndex, 0);
        ASSERT_NE(groupIndex, 0);
    }

    void insert(std::int32_t group, std::int32_t id, double weight = 0.0, const char* name = "")
    {
        Item item = makeItem(group, id, weight, name);
        ASSERT_EQ(store->insert(table, &item), 0) << "group " << group << " id " << id;
    }

    // The ids a cursor yields until its end; stops at an error answer.
    std::vector<std::int32_t> drain(RyTableHandle cursor)
    {
        std::vector<std::int32_t> ids;
        Item item;
        int answer;
        while ((answer = store->next(cursor, &item)) == RY_CURSOR_ROW)
            ids.push_back(item.id);
        EXPECT_EQ(answer, RY_CURSOR_END);
        return ids;
    }

    std::vector<std::int32_t> scanAll()
    {
        RyTableHandle cursor = store->openCursor(table, "scan.cpp", 1);
        EXPECT_NE(cursor, 0);
        std::vector<std::int32_t> ids = drain(cursor);
        EXPECT_EQ(store->closeCursor(cursor), 0);
        return ids;
    }

    std::size_t rows() { return host.tableStore().rowCount(table); }

    IRyTableStore* store = host.tables();
    RyTableHandle table = 0;
    RyTableHandle idIndex = 0;
    RyTableHandle groupIndex = 0;
};
