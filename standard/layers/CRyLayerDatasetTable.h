#pragma once

#include "IRyTableStore.h"
#include "core/CRyTearDownScan.h"

#include <cstdint>

class BRyDataset;

// The items of a layer by item id: a host table of (item id, dataset) rows
// with a unique index on the id. The table only keeps the pointers; the
// layer owns the datasets and frees them.
class CRyLayerDatasetTable {
public:
    // One field per column of COLUMNS, without gaps: the host places fields
    // by the column list alone.
#pragma pack(push, 1)
    struct Row {
        std::int32_t itemId;
        BRyDataset* dataset;
    };
#pragma pack(pop)
    static const int COLUMNS[];

    // file and line name the layer that makes the table in the host's
    // records.
    CRyLayerDatasetTable(IRyTableStore* tables, const char* file, int line);
    ~CRyLayerDatasetTable();

    CRyLayerDatasetTable(const CRyLayerDatasetTable&) = delete;
    CRyLayerDatasetTable& operator=(const CRyLayerDatasetTable&) = delete;

    // False when the host refused the table or its index.
    bool isValid() const { return m_table != 0 && m_byId != 0; }

    // False when the id is taken or the host refused the row.
    bool insert(std::int32_t itemId, BRyDataset* dataset);
    // Null when there is no such item.
    BRyDataset* find(std::int32_t itemId) const;
    // The removed row's dataset; null when there was none.
    BRyDataset* remove(std::int32_t itemId);
    // Takes every row out, handing each dataset to release as its row goes;
    // the layer's destructor frees its items with it. A refused step is
    // tried once more; where that is refused too, crt hears what was left.
    template <class Release>
    void drain(Release release, IRyCRT* crt)
    {
        if (!isValid()) {
            return;
        }
        CRyTearDownScan scan(m_tables, m_table, __FILE__, __LINE__);
        Row row{0, nullptr};
        while (scan.next(&row) && scan.removeCurrent()) {
            release(row.dataset);
        }
        scan.reportLeftBehind(crt, "the items of a layer", __FILE__, __LINE__);
    }

private:
    IRyTableStore* m_tables;
    RyTableHandle m_table;
    RyTableHandle m_byId;
};
