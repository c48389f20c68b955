#pragma once

#include "IRyTableStore.h"

class CRyRegistry;

// A scan over every row of one registry table, kept in a block of the host
// allocator. step answers 0 with the row copied out, 1 at the end and any
// other value the store gave for a failed step; a scan ends at the first
// answer that is not 0.
class CRyRegistryCursor {
public:
    CRyRegistryCursor(CRyRegistry* registry, RyTableHandle storeCursor);

    int step(void* row);
    // Closes the store's cursor once; further steps answer the end.
    void close();

private:
    CRyRegistry* m_registry;
    RyTableHandle m_cursor;
};
