/*
 * Creates two tables and three indexes in the host's store and turns each lookup or change into
 * one store call with a packed row. The constructor builds them as a chain in which each step
 * needs the one before, so the last handle alone tells whether all exist. Every row operation
 * checks that first, and a store answer of 0 counts as success.
 */
#include "standard/layers/CRyLayerLibraryTables.h"

namespace {

const int UNIQUE_INDEX[] = {1, 1};
const int SHARED_INDEX[] = {1, 0};
// Column 0 is the id in both row types; column 1 of an item row is its template id.
const int FIRST_COLUMN[] = {0, RY_KEY_LIST_END};
const int SECOND_COLUMN[] = {1, RY_KEY_LIST_END};

} // namespace

// These lists must match TemplateRow and ItemRow field by field, in order.
const int CRyLayerLibraryTablesBase::TEMPLATE_COLUMNS[] = {RY_COLUMN_INT32, 0, RY_COLUMN_POINTER, 0,
                                                           RY_COLUMN_END, 0};
const int CRyLayerLibraryTablesBase::ITEM_COLUMNS[] = {RY_COLUMN_INT32, 0, RY_COLUMN_INT32,   0, RY_COLUMN_INT32, 0,
                                                       RY_COLUMN_POINTER, 0, RY_COLUMN_END, 0};

CRyLayerLibraryTablesBase::CRyLayerLibraryTablesBase(IRyTableStore* tables, const int* templateTable,
                                                     const int* itemTable, const char* file, int line)
    : m_tables(tables), m_templates(0), m_templatesById(0), m_items(0), m_itemsById(0), m_itemsByTemplate(0)
{
    if (m_tables == nullptr) {
        return;
    }
    // In the order template table, its id index, item table, its id index,
    // its template index.
    m_templates = m_tables->createTable(templateTable, TEMPLATE_COLUMNS, file, line);
    if (m_templates != 0) {
        m_templatesById = m_tables->createIndex(m_templates, UNIQUE_INDEX, FIRST_COLUMN, file, line);
    }
    if (m_templatesById != 0) {
        m_items = m_tables->createTable(itemTable, ITEM_COLUMNS, file, line);
    }
    if (m_items != 0) {
        m_itemsById = m_tables->createIndex(m_items, UNIQUE_INDEX, FIRST_COLUMN, file, line);
    }
    if (m_itemsById != 0) {
        m_itemsByTemplate = m_tables->createIndex(m_items, SHARED_INDEX, SECOND_COLUMN, file, line);
    }
}

// Indexes go before the tables they were built on. After a partly failed construction only
// non-zero handles are destroyed; with a null store all are zero, so m_tables is not touched.
CRyLayerLibraryTablesBase::~CRyLayerLibraryTablesBase()
{
    const RyTableHandle indexes[] = {m_itemsById, m_itemsByTemplate, m_templatesById};
    for (RyTableHandle index : indexes) {
        if (index != 0) {
            m_tables->destroyIndex(index);
        }
    }
    if (m_items != 0) {
        m_tables->destroyTable(m_items);
    }
    if (m_templates != 0) {
        m_tables->destroyTable(m_templates);
    }
}

bool CRyLayerLibraryTablesBase::isValid() const
{
    return m_itemsByTemplate != 0;
}

bool CRyLayerLibraryTablesBase::insertTemplate(std::int32_t templateId, void* entry)
{
    const TemplateRow row{templateId, entry};
    return isValid() && m_tables->insert(m_templates, &row) == 0;
}

void* CRyLayerLibraryTablesBase::findTemplate(std::int32_t templateId) const
{
    TemplateRow row{templateId, nullptr};
    return isValid() && m_tables->find(m_templatesById, &row) == 0 ? row.entry : nullptr;
}

// Takes out the row only: the entry is not freed, and templateInUse is not consulted here.
bool CRyLayerLibraryTablesBase::removeTemplate(std::int32_t templateId)
{
    const TemplateRow row{templateId, nullptr};
    return isValid() && m_tables->remove(m_templatesById, &row) == 0;
}

bool CRyLayerLibraryTablesBase::insertItem(const ItemRow& row)
{
    return isValid() && m_tables->insert(m_items, &row) == 0;
}

bool CRyLayerLibraryTablesBase::findItem(std::int32_t itemId, ItemRow& row) const
{
    // A local row serves as key and result, so the caller's row stays unchanged when the lookup
    // fails.
    ItemRow found{itemId, 0, 0, nullptr};
    if (!isValid() || m_tables->find(m_itemsById, &found) != 0) {
        return false;
    }
    row = found;
    return true;
}

// The row's own itemId selects which stored row is replaced.
bool CRyLayerLibraryTablesBase::updateItem(const ItemRow& row)
{
    return isValid() && m_tables->update(m_itemsById, &row) == 0;
}

bool CRyLayerLibraryTablesBase::removeItem(std::int32_t itemId)
{
    const ItemRow row{itemId, 0, 0, nullptr};
    return isValid() && m_tables->remove(m_itemsById, &row) == 0;
}

bool CRyLayerLibraryTablesBase::templateInUse(std::int32_t templateId) const
{
    if (!isValid()) {
        return true;
    }
    const ItemRow key{0, templateId, 0, nullptr};
    // The same key is both ends of the range: for template 7 the cursor covers just the items
    // whose template id is 7. The key's other fields are not part of this index.
    const RyTableHandle cursor = m_tables->openRangeCursor(m_itemsByTemplate, &key, &key, __FILE__, __LINE__);
    if (cursor == 0) {
        return true;
    }
    ItemRow row{};
    const int answer = m_tables->next(cursor, &row);
    m_tables->closeCursor(cursor);
    // Only a clean end of range means unused; a found row or an error code both answer true.
    return answer != RY_CURSOR_END;
}
