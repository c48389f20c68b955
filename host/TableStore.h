#pragma once

#include "IRyTableStore.h"
#include "host/FaultSchedule.h"
#include "host/HandleTable.h"
#include "host/RecordLayout.h"
#include "host/StoreOrder.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace qvethost {

class StoreCursor;
class StoreIndex;
class StoreTable;

// The reference implementation of IRyTableStore, held in memory.
//
// Records hold the column fields one after another without gaps
// (RecordLayout). A table keeps its rows in pooled slots (RowPool) and in
// sorted blocks by place (OrderedBlocks); each index keeps them in sorted
// blocks by a key compiled once into a normalised prefix (KeyOrder), and a
// unique index, from its first find on, also in a hash of that prefix
// (PrefixHash). Finds through a unique index take O(1) (the first one O(n),
// to build the hash), through others O(log n), as do inserts, updates and
// removals; a range scan takes O(log n + k).
// Full scans, and equal keys of a non-unique index, run in insertion order or
// in a scattered order that is the same for every scan of a table; handles
// are sequential or scattered alike (StoreOrder).
//
// Handles of tables, indexes and cursors come from one counter and are never
// issued twice, so a stale handle can always be told from a live one; a
// stale, foreign or 0 handle is answered with 0 or kStoreUnknownHandle.
// Destroying a table destroys its indexes with it; cursors on it stay open
// (to be closed as usual) but answer kStoreUnknownHandle from then on. The
// same goes for a range cursor whose index is destroyed.
//
// Table descriptors are accepted as they come and not read. Every call counts
// for the fault schedule; a call failed on purpose answers its failure value
// and changes nothing.
class TableStore final : public IRyTableStore {
public:
    explicit TableStore(StoreOrder::Mode mode = StoreOrder::kInsertion);
    ~TableStore() override;
    TableStore(const TableStore&) = delete;
    TableStore& operator=(const TableStore&) = delete;

    RyTableHandle createTable(const int* descriptor, const int* columns, const char* file, int line) override;
    int destroyTable(RyTableHandle table) override;
    RyTableHandle createIndex(RyTableHandle table, const int* descriptor, const int* keys, const char* file,
                              int line) override;
    int destroyIndex(RyTableHandle index) override;
    int insert(RyTableHandle table, const void* record) override;
    int find(RyTableHandle index, void* record) override;
    int update(RyTableHandle index, const void* record) override;
    int remove(RyTableHandle index, const void* record) override;
    RyTableHandle openCursor(RyTableHandle table, const char* file, int line) override;
    RyTableHandle openRangeCursor(RyTableHandle index, const void* low, const void* high, const char* file,
                                  int line) override;
    int next(RyTableHandle cursor, void* record) override;
    int updateCurrent(RyTableHandle cursor, const void* record) override;
    int removeCurrent(RyTableHandle cursor) override;
    int closeCursor(RyTableHandle cursor) override;

    const StoreOrder& order() const { return order_; }

    FaultSchedule& faults() { return faults_; }
    const FaultSchedule& faults() const { return faults_; }

    // For tests and leak reports.
    const RecordLayout* layoutOf(RyTableHandle table) const;
    std::size_t rowCount(RyTableHandle table) const;
    std::size_t tableCount() const { return tables_.size(); }
    std::size_t openCursorCount() const { return cursors_.size(); }
    // One line per live table and per open cursor, with where it was made.
    std::vector<std::string> describeOpen() const;

private:
    // Handle of the next object, or 0 once the 32-bit range is used up.
    RyTableHandle issueHandle();
    StoreTable* findTable(RyTableHandle table) const;
    // A closed cursor of that kind to open again, or null.
    std::unique_ptr<StoreCursor> spareCursor(std::vector<std::unique_ptr<StoreCursor>>& spares);
    // The index and the table it belongs to; nulls for an unknown handle.
    struct IndexRef {
        StoreTable* table;
        StoreIndex* index;
    };
    IndexRef findIndex(RyTableHandle index) const;
    // The cursor and the table it scans; nulls for an unknown cursor, a null
    // table when the table has gone.
    struct CursorRef {
        StoreCursor* cursor;
        StoreTable* table;
    };
    CursorRef findCursorAndTable(RyTableHandle cursor) const
    {
        if (cursor != 0 && cursor == lastCursor_)
            return lastCursorRef_;
        return lookUpCursorAndTable(cursor);
    }
    CursorRef lookUpCursorAndTable(RyTableHandle cursor) const;
    // Forgets the lookups kept for the last table, index and cursor used; called
    // whenever a table, index or cursor goes.
    void forgetLookups();

    StoreOrder order_;
    FaultSchedule faults_;
    RyTableHandle lastHandle_ = 0;  // how many handles were issued
    std::map<RyTableHandle, std::unique_ptr<StoreTable>> tables_;
    std::unordered_map<RyTableHandle, RyTableHandle> indexTables_;
    // Cursors come and go far more often than tables: they sit in a flat
    // table, and a few closed ones of each kind are kept to be opened again.
    HandleTable<std::unique_ptr<StoreCursor>> cursors_;
    std::vector<std::unique_ptr<StoreCursor>> spareFullScans_;
    std::vector<std::unique_ptr<StoreCursor>> spareRanges_;
    // The last table, index and cursor looked up, with what they belong to:
    // hosts tend to call on one of them many times in a row.
    mutable RyTableHandle lastTable_ = 0;
    mutable StoreTable* lastTableRef_ = nullptr;
    mutable RyTableHandle lastIndex_ = 0;
    mutable IndexRef lastIndexRef_{nullptr, nullptr};
    mutable RyTableHandle lastCursor_ = 0;
    mutable CursorRef lastCursorRef_{nullptr, nullptr};
};

}  // namespace qvethost
