#pragma once

#include "IRyTableStore.h"

// The host's table store with every refused call tried once more, for the
// paths that free what tables name (the library's clean-up at shut-down, the
// tear-down scans of CRyTearDownScan): a row they cannot read or remove
// leaves its object allocated for good, so one refusal must not end them.
// Answers that are not refusals (the end of a scan) are passed on as they
// come; a call refused twice answers as the host answered.
class CRyPatientTableStore final : public IRyTableStore {
public:
    explicit CRyPatientTableStore(IRyTableStore* host) : m_host(host) {}

private:
    // Calls answering 0 when done, tried again on any other answer.
    template <class Call>
    static int untilDone(Call call)
    {
        const int answer = call();
        return answer == 0 ? answer : call();
    }
    // Calls answering a new handle, or 0 when refused.
    template <class Call>
    static RyTableHandle untilMade(Call call)
    {
        const RyTableHandle handle = call();
        return handle != 0 ? handle : call();
    }

public:

    RyTableHandle createTable(const int* descriptor, const int* columns, const char* file, int line) override
    {
        return untilMade([&] { return m_host->createTable(descriptor, columns, file, line); });
    }
    int destroyTable(RyTableHandle table) override
    {
        return untilDone([&] { return m_host->destroyTable(table); });
    }
    RyTableHandle createIndex(RyTableHandle table, const int* descriptor, const int* keys, const char* file,
                              int line) override
    {
        return untilMade([&] { return m_host->createIndex(table, descriptor, keys, file, line); });
    }
    int destroyIndex(RyTableHandle index) override
    {
        return untilDone([&] { return m_host->destroyIndex(index); });
    }
    int insert(RyTableHandle table, const void* record) override
    {
        return untilDone([&] { return m_host->insert(table, record); });
    }
    int find(RyTableHandle index, void* record) override
    {
        return untilDone([&] { return m_host->find(index, record); });
    }
    int update(RyTableHandle index, const void* record) override
    {
        return untilDone([&] { return m_host->update(index, record); });
    }
    int remove(RyTableHandle index, const void* record) override
    {
        return untilDone([&] { return m_host->remove(index, record); });
    }
    RyTableHandle openCursor(RyTableHandle table, const char* file, int line) override
    {
        return untilMade([&] { return m_host->openCursor(table, file, line); });
    }
    RyTableHandle openRangeCursor(RyTableHandle index, const void* low, const void* high, const char* file,
                                  int line) override
    {
        return untilMade([&] { return m_host->openRangeCursor(index, low, high, file, line); });
    }
    int next(RyTableHandle cursor, void* record) override
    {
        const int answer = m_host->next(cursor, record);
        return answer == RY_CURSOR_ROW || answer == RY_CURSOR_END ? answer : m_host->next(cursor, record);
    }
    int updateCurrent(RyTableHandle cursor, const void* record) override
    {
        return untilDone([&] { return m_host->updateCurrent(cursor, record); });
    }
    int removeCurrent(RyTableHandle cursor) override
    {
        return untilDone([&] { return m_host->removeCurrent(cursor); });
    }
    int closeCursor(RyTableHandle cursor) override
    {
        return untilDone([&] { return m_host->closeCursor(cursor); });
    }

private:
    IRyTableStore* m_host;
};
