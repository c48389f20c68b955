#include "standard/views/CRyViewWin32Map.h"

namespace Molvane {

namespace {

const int kTable[] = {50, 50};
const int kUniqueIndex[] = {1, 1};
const int kKeyColumns[] = {0, RY_KEY_LIST_END};

struct MapState {
    IRyTableStore* tables = nullptr;
    RyTableHandle table = 0;
    RyTableHandle index = 0;
    long rows = 0;
    std::int32_t nextKey = 1;
};

MapState& state()
{
    static MapState map;
    return map;
}

// Also clears up a half-made map for createMap, hence the tests for 0. The index goes before its
// table, and nextKey is left alone so that keys stay unique.
void destroyMap()
{
    MapState& map = state();
    if (map.tables != nullptr) {
        if (map.index != 0) {
            map.tables->destroyIndex(map.index);
        }
        if (map.table != 0) {
            map.tables->destroyTable(map.table);
        }
    }
    map.tables = nullptr;
    map.table = 0;
    map.index = 0;
    map.rows = 0;
}

bool createMap(IRyTableStore* tables)
{
    MapState& map = state();
    map.tables = tables;
    map.table = tables->createTable(kTable, CRyViewWin32Map::COLUMNS, __FILE__, __LINE__);
    map.index = map.table != 0 ? tables->createIndex(map.table, kUniqueIndex, kKeyColumns, __FILE__, __LINE__) : 0;
    if (map.index == 0) {
        destroyMap();
        return false;
    }
    return true;
}

} // namespace

const int CRyViewWin32Map::COLUMNS[] = {
    RY_COLUMN_INT32, 0,   // key
    RY_COLUMN_POINTER, 0, // the view
    RY_COLUMN_END, 0};

std::int32_t CRyViewWin32Map::takeKey() { return state().nextKey++; }

bool CRyViewWin32Map::insert(IRyTableStore* tables, std::int32_t key, CRyViewWin32* view)
{
    MapState& map = state();
    if (tables == nullptr) {
        return false;
    }
    // The store given here matters only when the map is made; later rows go to the store
    // remembered then.
    if (map.table == 0 && !createMap(tables)) {
        return false;
    }
    CRyViewWin32MapRow row;
    row.key = key;
    row.view = view;
    if (map.tables->insert(map.table, &row) != 0) {
        // No rows means the map was made just for this insert; otherwise other views still need
        // it.
        if (map.rows == 0) {
            destroyMap();
        }
        return false;
    }
    ++map.rows;
    return true;
}

void CRyViewWin32Map::remove(std::int32_t key)
{
    MapState& map = state();
    if (map.table == 0) {
        return;
    }
    CRyViewWin32MapRow row;
    row.key = key;
    row.view = nullptr;
    map.tables->remove(map.index, &row);
    // The row is gone for this map's purposes even if the store kept it:
    // its view is going, and the last view takes the table with it.
    if (--map.rows <= 0) {
        destroyMap();
    }
}

CRyViewWin32* CRyViewWin32Map::find(std::int32_t key)
{
    MapState& map = state();
    if (map.table == 0) {
        return nullptr;
    }
    CRyViewWin32MapRow row;
    row.key = key;
    row.view = nullptr;
    // Zero means found, and the view is then read from the row handed to the store.
    if (map.tables->find(map.index, &row) != 0) {
        return nullptr;
    }
    return row.view;
}

bool CRyViewWin32Map::exists() { return state().table != 0; }

} // namespace Molvane
