#pragma once

#include "IRyCRT.h"
#include "IRyTableStore.h"
#include "core/CRyPatientTableStore.h"

// A full scan over a table that is being torn down, whose rows name what the
// owner must free. Every store call it makes is tried once more when the host
// refuses it (CRyPatientTableStore): a scan that gave up would leave
// everything after it allocated for good. When a call is refused twice the
// scan stops, and the owner says what it left behind (reportLeftBehind).
class CRyTearDownScan {
public:
    CRyTearDownScan(IRyTableStore* tables, RyTableHandle table, const char* file, int line)
        : m_tables(tables)
    {
        if (tables == nullptr || table == 0) {
            return;
        }
        m_cursor = m_tables.openCursor(table, file, line);
        m_failed = m_cursor == 0;
    }

    ~CRyTearDownScan()
    {
        if (m_cursor != 0) {
            m_tables.closeCursor(m_cursor);
        }
    }

    CRyTearDownScan(const CRyTearDownScan&) = delete;
    CRyTearDownScan& operator=(const CRyTearDownScan&) = delete;

    // True with the next row copied into row; false at the end and when the
    // store refuses the step twice.
    bool next(void* row)
    {
        if (m_cursor == 0) {
            return false;
        }
        const int answer = m_tables.next(m_cursor, row);
        if (answer != RY_CURSOR_ROW && answer != RY_CURSOR_END) {
            m_failed = true;
        }
        return answer == RY_CURSOR_ROW;
    }

    // Removes the row the last next returned; false when refused twice.
    bool removeCurrent()
    {
        if (m_cursor == 0 || m_tables.removeCurrent(m_cursor) != 0) {
            m_failed = true;
            return false;
        }
        return true;
    }

    // True when the scan could not be opened or stopped on a refused call:
    // rows may be left that the owner never saw.
    bool failed() const { return m_failed; }

    // One message and error report for a scan that failed, naming what was
    // left ("the presentations", "the objects of a structural layer", ...).
    void reportLeftBehind(IRyCRT* crt, const char* what, const char* file, int line) const
    {
        if (!m_failed || crt == nullptr) {
            return;
        }
        crt->printf("**Error: the host refused to list %s; they are left behind\n", what);
        crt->error(file, line);
    }

private:
    CRyPatientTableStore m_tables;
    RyTableHandle m_cursor = 0;
    bool m_failed = false;
};
