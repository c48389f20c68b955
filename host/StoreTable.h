#pragma once

#include "IRyTableStore.h"
#include "host/OrderedBlocks.h"
#include "host/RecordLayout.h"
#include "host/RowPool.h"
#include "host/StoreIndex.h"
#include "host/StoreOrder.h"
#include "host/StoreRow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qvethost {

// A table of the store: its rows in scan order (by place, StoreOrder) and the
// indexes over them. Every change keeps all indexes in step, and a change that would put a
// second row under a key of a unique index is refused before anything moves.
class StoreTable {
public:
    // The rows by place, for full scans and for finding a row from its place.
    struct RowEntry {
        std::uint64_t place;
        StoreRow* row;
    };
    struct PlaceLess {
        bool operator()(const RowEntry& a, const RowEntry& b) const { return a.place < b.place; }
    };
    using Rows = OrderedBlocks<RowEntry, PlaceLess, 128>;

    // handle: the table's own, from which order places its rows.
    StoreTable(RecordLayout layout, std::string file, int line, RyTableHandle handle, StoreOrder order);
    StoreTable(const StoreTable&) = delete;
    StoreTable& operator=(const StoreTable&) = delete;

    RyTableHandle handle() const { return handle_; }
    const RecordLayout& layout() const { return layout_; }
    std::size_t recordSize() const { return layout_.recordSize(); }
    const std::string& file() const { return file_; }
    int line() const { return line_; }

    // Null when the key lists a column the table does not have, is empty, or
    // when a unique index would find two existing rows under one key.
    StoreIndex* addIndex(RyTableHandle handle, const std::vector<int>& keyColumns, bool unique);
    bool removeIndex(RyTableHandle handle);
    StoreIndex* index(RyTableHandle handle) const;
    std::vector<RyTableHandle> indexHandles() const;

    // kStoreDone or kStoreDuplicateKey.
    int insert(const unsigned char* record);
    // Overwrites the whole row, re-keying it in every index whose key
    // changed; kStoreDone or kStoreDuplicateKey (the row is then unchanged).
    int replace(const StoreRow& row, const unsigned char* record);
    void erase(const StoreRow& row);

    // The row at a place, or null.
    const StoreRow* row(std::uint64_t place) const;
    std::size_t rowCount() const { return rows_.size(); }

    // Full scans walk the rows by place.
    const Rows& rows() const { return rows_; }
    Rows::Position rowsAfter(std::uint64_t place) const { return rows_.upperBound(RowEntry{place, nullptr}); }
    std::uint64_t lastSequence() const { return lastSequence_; }
    // Changes whenever the index set changes, so that a cursor can keep the
    // index it walks between steps.
    std::uint64_t indexVersion() const { return indexVersion_; }

private:
    // Whether some other row than `except` holds the record's key in a unique
    // index.
    bool takenKey(const unsigned char* record, const StoreRow* except) const;

    RecordLayout layout_;
    std::string file_;
    int line_;
    RyTableHandle handle_;
    StoreOrder order_;
    RowPool pool_;
    Rows rows_;
    // In the order they were made: few, and walked on every change.
    std::vector<std::pair<RyTableHandle, std::unique_ptr<StoreIndex>>> indexes_;
    std::uint64_t lastSequence_ = 0;
    std::uint64_t indexVersion_ = 0;
};

}  // namespace qvethost
