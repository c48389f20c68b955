/*
 * Steps and closes one store cursor, asking the library globals for the table store on each call,
 * so a missing store ends the scan.
 */
#include "core/CRyRegistryCursor.h"

#include "core/CRyLibraryGlobals.h"

CRyRegistryCursor::CRyRegistryCursor(CRyRegistry* registry, RyTableHandle storeCursor)
    : m_registry(registry), m_cursor(storeCursor)
{
}

int CRyRegistryCursor::step(void* row)
{
    IRyTableStore* tables = libraryGlobals().tables;
    if (m_cursor == 0 || tables == nullptr) {
        return RY_CURSOR_END;
    }
    return tables->next(m_cursor, row);
}

void CRyRegistryCursor::close()
{
    IRyTableStore* tables = libraryGlobals().tables;
    if (m_cursor != 0 && tables != nullptr) {
        tables->closeCursor(m_cursor);
    }
    // Zeroed even without a store, so a second close does nothing.
    m_cursor = 0;
}
