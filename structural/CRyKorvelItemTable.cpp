/*
 * Keeps dataset pointers by item id in a table of the host's store, reached through a unique
 * index. The constructor makes the table first and the index on it second; if either fails, every
 * operation answers false or null. Lookups fill the id into a zeroed row buffer, which the store
 * completes with the pointer.
 */
#include "structural/CRyKorvelItemTable.h"

#include <cstring>

namespace {

const int TABLE[] = {2048, 2048};
// Must match the fields of Row in type and order, because rows are exchanged as raw bytes.
const int COLUMNS[] = {RY_COLUMN_INT32, 0, RY_COLUMN_POINTER, 0, RY_COLUMN_END, 0};
const int UNIQUE_INDEX[] = {1, 1};
const int ID_KEY[] = {0, RY_KEY_END};

} // namespace

CRyKorvelItemTable::CRyKorvelItemTable(IRyTableStore* tables, const char* file, int line)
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

CRyKorvelItemTable::~CRyKorvelItemTable()
{
    // The index goes before the table it was built on.
    if (m_byId != 0) {
        m_tables->destroyIndex(m_byId);
    }
    if (m_table != 0) {
        m_tables->destroyTable(m_table);
    }
}

bool CRyKorvelItemTable::insert(std::int32_t itemId, BRyDataset* dataset)
{
    if (!isValid()) {
        return false;
    }
    RowBuffer buffer;
    std::memset(&buffer, 0, sizeof buffer);
    buffer.row.itemId = itemId;
    buffer.row.dataset = dataset;
    return m_tables->insert(m_table, &buffer) == 0;
}

BRyDataset* CRyKorvelItemTable::find(std::int32_t itemId) const
{
    if (!isValid()) {
        return nullptr;
    }
    RowBuffer buffer;
    std::memset(&buffer, 0, sizeof buffer);
    buffer.row.itemId = itemId;
    if (m_tables->find(m_byId, &buffer) != 0) {
        return nullptr;
    }
    return buffer.row.dataset;
}

bool CRyKorvelItemTable::remove(std::int32_t itemId)
{
    if (!isValid()) {
        return false;
    }
    RowBuffer buffer;
    std::memset(&buffer, 0, sizeof buffer);
    buffer.row.itemId = itemId;
    // The lookup fills the buffer with the full row before it is passed to the removal.
    return m_tables->find(m_byId, &buffer) == 0 && m_tables->remove(m_byId, &buffer) == 0;
}
