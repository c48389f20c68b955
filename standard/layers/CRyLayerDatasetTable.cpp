/*
 * Maps item ids to dataset pointers through a host table, where lookups and removals go by a
 * unique index on the id. If the store is null or refuses a handle, that handle stays 0 and every
 * later operation answers false or null.
 */
#include "standard/layers/CRyLayerDatasetTable.h"

namespace {

const int TABLE[] = {2048, 2048};
const int UNIQUE_INDEX[] = {1, 1};
const int ID_KEY[] = {0, RY_KEY_LIST_END};

} // namespace

// Must list the fields of Row in their order.
const int CRyLayerDatasetTable::COLUMNS[] = {RY_COLUMN_INT32, 0, RY_COLUMN_POINTER, 0, RY_COLUMN_END, 0};

CRyLayerDatasetTable::CRyLayerDatasetTable(IRyTableStore* tables, const char* file, int line)
    : m_tables(tables), m_table(0), m_byId(0)
{
    if (m_tables == nullptr) {
        return;
    }
    m_table = m_tables->createTable(TABLE, COLUMNS, file, line);
    if (m_table != 0) {
        m_byId = m_tables->createIndex(m_table, UNIQUE_INDEX, ID_KEY, file, line);
    }
}

CRyLayerDatasetTable::~CRyLayerDatasetTable()
{
    // A null store left both handles 0, so it is not called here.
    if (m_byId != 0) {
        m_tables->destroyIndex(m_byId);
    }
    if (m_table != 0) {
        m_tables->destroyTable(m_table);
    }
}

bool CRyLayerDatasetTable::insert(std::int32_t itemId, BRyDataset* dataset)
{
    if (!isValid()) {
        return false;
    }
    const Row row{itemId, dataset};
    return m_tables->insert(m_table, &row) == 0;
}

BRyDataset* CRyLayerDatasetTable::find(std::int32_t itemId) const
{
    if (!isValid()) {
        return nullptr;
    }
    // Only the id is set as the key; the host's find fills in the dataset.
    Row row{itemId, nullptr};
    return m_tables->find(m_byId, &row) == 0 ? row.dataset : nullptr;
}

BRyDataset* CRyLayerDatasetTable::remove(std::int32_t itemId)
{
    if (!isValid()) {
        return nullptr;
    }
    Row row{itemId, nullptr};
    // Null also comes back when the host refuses the removal, and the row then still holds its
    // dataset.
    if (m_tables->find(m_byId, &row) != 0 || m_tables->remove(m_byId, &row) != 0) {
        return nullptr;
    }
    return row.dataset;
}
