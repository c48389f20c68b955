#pragma once

#include "IRyTableStore.h"

#include <cstdint>

class BRyDataset;

// The items of a bolt or reinforcing-bar layer by id: a host table of
// (item id, dataset) rows with a unique index on the id. The table keeps
// only the pointers; the layer owns the datasets and frees them.
class CRyKorvelItemTable {
public:
#pragma pack(push, 1)
    // One row as the host stores it: the columns (int32, pointer) without
    // gaps.
    struct Row {
        std::int32_t itemId;
        BRyDataset* dataset;
    };
#pragma pack(pop)

    // file and line name the layer that makes the table in the host's
    // records.
    CRyKorvelItemTable(IRyTableStore* tables, const char* file, int line);
    ~CRyKorvelItemTable();

    CRyKorvelItemTable(const CRyKorvelItemTable&) = delete;
    CRyKorvelItemTable& operator=(const CRyKorvelItemTable&) = delete;

    // False when the host refused the table or its index.
    bool isValid() const { return m_table != 0 && m_byId != 0; }

    // False when the id is taken or the host refused the row.
    bool insert(std::int32_t itemId, BRyDataset* dataset);
    // Null when there is no such item.
    BRyDataset* find(std::int32_t itemId) const;
    // False when there was no such row or the host kept it.
    bool remove(std::int32_t itemId);
    // Takes every row out, handing each dataset to release as its row goes;
    // the layer's destructor frees its items with it.
    template <class Release>
    void drain(Release release)
    {
        if (!isValid()) {
            return;
        }
        const RyTableHandle cursor = m_tables->openCursor(m_table, __FILE__, __LINE__);
        if (cursor == 0) {
            return;
        }
        RowBuffer buffer = {};
        while (m_tables->next(cursor, &buffer) == RY_CURSOR_ROW) {
            BRyDataset* dataset = buffer.row.dataset;
            if (m_tables->removeCurrent(cursor) != 0) {
                break;
            }
            release(dataset);
        }
        m_tables->closeCursor(cursor);
    }

private:
    // A row with room behind it: a host that lays the columns out with
    // natural alignment reads and writes a few bytes more than Row holds.
    // The pointer's bytes travel through such a host unchanged either way.
    union RowBuffer {
        Row row;
        unsigned char bytes[sizeof(std::int32_t) * 2 + sizeof(void*)];
    };

    IRyTableStore* m_tables;
    RyTableHandle m_table;
    RyTableHandle m_byId;
};
