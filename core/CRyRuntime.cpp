/*
 * Hands out the pointers the last fill stored; before the first fill they are null and findWorld
 * answers null.
 */
#include "core/CRyRuntime.h"

#include "core/CRyLibrary.h"

CRyRuntime& CRyRuntime::instance()
{
    // Built on the first call; its destructor only clears the pointers and frees nothing they
    // point to.
    static CRyRuntime runtime;
    return runtime;
}

CRyRuntime::~CRyRuntime()
{
    m_library = nullptr;
    m_pool = 0;
    m_crt = nullptr;
    m_tables = nullptr;
}

IRyTableStore* CRyRuntime::tables() const
{
    return m_tables;
}

IRyCRT* CRyRuntime::crt() const
{
    return m_crt;
}

CRyWorld* CRyRuntime::findWorld(int worldId)
{
    return m_library != nullptr ? m_library->findWorld(worldId) : nullptr;
}

int CRyRuntime::pool() const
{
    return m_pool;
}

void CRyRuntime::fill(CRyLibrary* library, IRyCRT* crt, IRyTableStore* tables)
{
    m_library = library;
    m_pool = 0;
    m_crt = crt;
    m_tables = tables;
}
