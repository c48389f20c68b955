/*
 * Answers the store's calls by turning handles into tables, indexes and cursors and passing the
 * work to them. Each call that creates, changes, reads or closes something asks the fault switch
 * first, so an injected failure leaves tables, indexes and cursors untouched; then it checks
 * handles, then the record. Tables own their indexes, and a separate map leads from an index
 * handle to its table. The last table, index and cursor found are remembered as raw pointers, so
 * whatever destroys one of them must clear the memory first or straight after. Closed cursors are
 * kept by kind and reopened under new handles.
 */
#include "host/TableStore.h"

#include "host/RecordCopy.h"
#include "host/StoreCursor.h"
#include "host/StoreIndex.h"
#include "host/StoreTable.h"
#include "host/TableStoreAnswer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <sstream>
#include <utility>

namespace qvethost {

namespace {

// A key list longer than any table can be is taken as unterminated.
constexpr int kMaximumKeyColumns = RecordLayout::kMaximumColumns;
// Closed cursors kept per kind, to be opened again: enough for the scans a
// host nests, few enough that a burst of open cursors does not pin memory.
constexpr std::size_t kSpareCursors = 8;

const unsigned char* bytes(const void* record) { return static_cast<const unsigned char*>(record); }

// A std::string must not be built from a null pointer, so a missing file name becomes an empty
// one.
std::string orEmpty(const char* text) { return text ? text : ""; }

}  // namespace

TableStore::TableStore(StoreOrder::Mode mode) : order_(mode) {}
TableStore::~TableStore() = default;

// Tables, indexes and cursors draw from this one counter, so no two of them share a handle. It
// stops at the largest value instead of wrapping, and 0 then tells the caller that none is left. A
// handle spent on a creation that fails afterwards is not handed out again.
RyTableHandle TableStore::issueHandle()
{
    if (lastHandle_ == std::numeric_limits<RyTableHandle>::max())
        return 0;
    return order_.handle(static_cast<std::uint32_t>(++lastHandle_));
}

// A run of calls on one table skips the map through the remembered handle. Zero marks the memory
// as empty, so a handle of 0 is never matched against it. Misses are not remembered.
StoreTable* TableStore::findTable(RyTableHandle table) const
{
    if (table != 0 && table == lastTable_)
        return lastTableRef_;
    auto found = tables_.find(table);
    if (found == tables_.end())
        return nullptr;
    lastTable_ = table;
    lastTableRef_ = found->second.get();
    return lastTableRef_;
}

// Hands over the cursor closed last, or null when there is none and the caller has to make one. It
// still carries its old state until the caller reopens it.
std::unique_ptr<StoreCursor> TableStore::spareCursor(std::vector<std::unique_ptr<StoreCursor>>& spares)
{
    if (spares.empty())
        return nullptr;
    std::unique_ptr<StoreCursor> spare = std::move(spares.back());
    spares.pop_back();
    return spare;
}

// Goes from the index handle to its table's handle and from there to the index inside the table.
// Only a complete answer is remembered; a failure at any step gives two nulls.
TableStore::IndexRef TableStore::findIndex(RyTableHandle index) const
{
    if (index != 0 && index == lastIndex_)
        return lastIndexRef_;
    auto found = indexTables_.find(index);
    if (found == indexTables_.end())
        return {nullptr, nullptr};
    StoreTable* table = findTable(found->second);
    if (!table)
        return {nullptr, nullptr};
    StoreIndex* stored = table->index(index);
    if (!stored)
        return {nullptr, nullptr};
    lastIndex_ = index;
    lastIndexRef_ = IndexRef{table, stored};
    return lastIndexRef_;
}

// A cursor can outlive its table, since destroying a table leaves its cursors open. The answer
// then has a cursor but a null table, which the stepping and current-row calls report as an
// unknown handle, while closeCursor still works.
TableStore::CursorRef TableStore::lookUpCursorAndTable(RyTableHandle cursor) const
{
    const std::unique_ptr<StoreCursor>* found = cursors_.find(cursor);
    if (!found)
        return {nullptr, nullptr};
    CursorRef ref{found->get(), findTable((*found)->table())};
    // A cursor whose table has gone is not kept: its answer is cheap to
    // find again and rare.
    if (ref.table) {
        lastCursor_ = cursor;
        lastCursorRef_ = ref;
    }
    return ref;
}

// Clears all three together, because the remembered index and cursor each come with a pointer to
// their table as well.
void TableStore::forgetLookups()
{
    lastTable_ = 0;
    lastTableRef_ = nullptr;
    lastIndex_ = 0;
    lastIndexRef_ = IndexRef{nullptr, nullptr};
    lastCursor_ = 0;
    lastCursorRef_ = CursorRef{nullptr, nullptr};
}

RyTableHandle TableStore::createTable(const int*, const int* columns, const char* file, int line)
{
    if (faults_.nextCallFails())
        return 0;
    std::optional<RecordLayout> layout = RecordLayout::fromColumnList(columns);
    if (!layout)
        return 0;
    RyTableHandle handle = issueHandle();
    if (handle == 0)
        return 0;
    tables_[handle] = std::make_unique<StoreTable>(std::move(*layout), orEmpty(file), line, handle, order_);
    return handle;
}

int TableStore::destroyTable(RyTableHandle table)
{
    if (faults_.nextCallFails())
        return kStoreInjectedFailure;
    StoreTable* stored = findTable(table);
    if (!stored)
        return kStoreUnknownHandle;
    // The remembered pointers go before the table does. The index handles have to be read while
    // the table still exists, as it alone lists them.
    forgetLookups();
    for (RyTableHandle index : stored->indexHandles())
        indexTables_.erase(index);
    tables_.erase(table);
    return kStoreDone;
}

RyTableHandle TableStore::createIndex(RyTableHandle table, const int* descriptor, const int* keys, const char*,
                                      int)
{
    if (faults_.nextCallFails())
        return 0;
    StoreTable* stored = findTable(table);
    if (!stored || !descriptor || !keys)
        return 0;
    std::vector<int> keyColumns;
    for (int i = 0; keys[i] != RY_KEY_LIST_END; ++i) {
        // The end mark is tested first, so a list of exactly the maximum length passes when the
        // mark follows; one more key is refused.
        if (i == kMaximumKeyColumns)
            return 0;
        keyColumns.push_back(keys[i]);
    }
    // The descriptor is {1, unique flag}; its first value says nothing the
    // store needs.
    bool unique = descriptor[1] != 0;
    RyTableHandle handle = issueHandle();
    // The handle enters the map only once the table has accepted the index, so a refused one stays
    // unknown to findIndex.
    if (handle == 0 || !stored->addIndex(handle, keyColumns, unique))
        return 0;
    indexTables_[handle] = table;
    return handle;
}

int TableStore::destroyIndex(RyTableHandle index)
{
    if (faults_.nextCallFails())
        return kStoreInjectedFailure;
    IndexRef found = findIndex(index);
    if (!found.index)
        return kStoreUnknownHandle;
    // The local copy of the answer still holds the table pointer after the remembered one is
    // cleared.
    forgetLookups();
    found.table->removeIndex(index);
    indexTables_.erase(index);
    return kStoreDone;
}

int TableStore::insert(RyTableHandle table, const void* record)
{
    if (faults_.nextCallFails())
        return kStoreInjectedFailure;
    StoreTable* stored = findTable(table);
    if (!stored)
        return kStoreUnknownHandle;
    if (!record)
        return kStoreInvalidArgument;
    return stored->insert(bytes(record));
}

int TableStore::find(RyTableHandle index, void* record)
{
    if (faults_.nextCallFails())
        return kStoreInjectedFailure;
    IndexRef found = findIndex(index);
    if (!found.index)
        return kStoreUnknownHandle;
    if (!record)
        return kStoreInvalidArgument;
    // The caller's record is both key and destination: its key columns are read here, before the
    // whole row is copied over it. With equal keys in a non-unique index, the row with the lowest
    // place is returned.
    const StoreRow* row = found.index->first(bytes(record));
    if (!row)
        return kStoreAbsent;
    copyRecord(record, row->bytes, found.table->recordSize());
    return kStoreDone;
}

int TableStore::update(RyTableHandle index, const void* record)
{
    if (faults_.nextCallFails())
        return kStoreInjectedFailure;
    IndexRef found = findIndex(index);
    if (!found.index)
        return kStoreUnknownHandle;
    if (!record)
        return kStoreInvalidArgument;
    // The row is found by the record's own key in this index, so an update cannot change that key.
    // Keys of other indexes may change, and replace refuses one that another row holds in a unique
    // index.
    const StoreRow* row = found.index->first(bytes(record));
    if (!row)
        return kStoreAbsent;
    return found.table->replace(*row, bytes(record));
}

int TableStore::remove(RyTableHandle index, const void* record)
{
    if (faults_.nextCallFails())
        return kStoreInjectedFailure;
    IndexRef found = findIndex(index);
    if (!found.index)
        return kStoreUnknownHandle;
    if (!record)
        return kStoreInvalidArgument;
    // Where several rows share the key, one call removes only the first of them by place.
    const StoreRow* row = found.index->first(bytes(record));
    if (!row)
        return kStoreAbsent;
    found.table->erase(*row);
    return kStoreDone;
}

RyTableHandle TableStore::openCursor(RyTableHandle table, const char* file, int line)
{
    if (faults_.nextCallFails())
        return 0;
    StoreTable* stored = findTable(table);
    if (!stored)
        return 0;
    // The handle is drawn before a spare is taken, so running out of handles does not cost a
    // spare.
    RyTableHandle handle = issueHandle();
    if (handle == 0)
        return 0;
    std::unique_ptr<StoreCursor> cursor = spareCursor(spareFullScans_);
    // The cast holds because closeCursor puts only cursors that are not range cursors into this
    // list. The table's last sequence number goes along so that the cursor can tell rows inserted
    // later.
    if (cursor)
        static_cast<FullScanCursor&>(*cursor).reopen(table, stored->lastSequence(), file, line);
    else
        cursor = std::make_unique<FullScanCursor>(table, stored->lastSequence(), file, line);
    cursors_.insert(handle, std::move(cursor));
    return handle;
}

RyTableHandle TableStore::openRangeCursor(RyTableHandle index, const void* low, const void* high, const char* file,
                                          int line)
{
    if (faults_.nextCallFails())
        return 0;
    IndexRef found = findIndex(index);
    if (!found.index || !low || !high)
        return 0;
    RyTableHandle handle = issueHandle();
    if (handle == 0)
        return 0;
    RyTableHandle table = found.table->handle();
    std::unique_ptr<StoreCursor> cursor = spareCursor(spareRanges_);
    // Only cursors of kind kRange reach this list, which makes the cast valid.
    if (cursor)
        static_cast<RangeCursor&>(*cursor).reopen(table, index, bytes(low), bytes(high), found.table->recordSize(),
                                                  found.table->lastSequence(), file, line);
    else
        cursor = std::make_unique<RangeCursor>(table, index, bytes(low), bytes(high), found.table->recordSize(),
                                               found.table->lastSequence(), file, line);
    cursors_.insert(handle, std::move(cursor));
    return handle;
}

int TableStore::next(RyTableHandle cursor, void* record)
{
    if (faults_.nextCallFails())
        return kStoreInjectedFailure;
    auto [open, table] = findCursorAndTable(cursor);
    if (!open || !table)
        return kStoreUnknownHandle;
    if (!record)
        return kStoreInvalidArgument;
    if (open->kind() == StoreCursor::kRange)
        return static_cast<RangeCursor*>(open)->next(*table, record);
    return open->next(*table, record);
}

int TableStore::updateCurrent(RyTableHandle cursor, const void* record)
{
    if (faults_.nextCallFails())
        return kStoreInjectedFailure;
    auto [open, table] = findCursorAndTable(cursor);
    if (!open || !table)
        return kStoreUnknownHandle;
    if (!record)
        return kStoreInvalidArgument;
    // The row comes from the cursor, not from a key, so unlike update this may change any key,
    // within the limits of the unique indexes.
    const StoreRow* row = open->current(*table);
    if (!row)
        return kStoreNoCurrentRow;
    return table->replace(*row, bytes(record));
}

int TableStore::removeCurrent(RyTableHandle cursor)
{
    if (faults_.nextCallFails())
        return kStoreInjectedFailure;
    auto [open, table] = findCursorAndTable(cursor);
    if (!open || !table)
        return kStoreUnknownHandle;
    const StoreRow* row = open->current(*table);
    if (!row)
        return kStoreNoCurrentRow;
    table->erase(*row);
    // The row's slot has gone back to the pool, so the cursor must not keep it as its current row.
    open->forgetCurrent();
    return kStoreDone;
}

int TableStore::closeCursor(RyTableHandle cursor)
{
    if (faults_.nextCallFails())
        return kStoreInjectedFailure;
    std::unique_ptr<StoreCursor> closed;
    // The cursor is moved out rather than destroyed, as its kind is still needed below. If its
    // spare list is full, it is destroyed on return.
    if (!cursors_.erase(cursor, closed))
        return kStoreUnknownHandle;
    // Without this the next lookup of the closed handle could still reach the cursor, which may by
    // then be reopened under another handle.
    if (cursor == lastCursor_) {
        lastCursor_ = 0;
        lastCursorRef_ = CursorRef{nullptr, nullptr};
    }
    auto& spares = closed->kind() == StoreCursor::kRange ? spareRanges_ : spareFullScans_;
    if (spares.size() < kSpareCursors)
        spares.push_back(std::move(closed));
    return kStoreDone;
}

// The layout belongs to the table, so the pointer lasts only until the table is destroyed.
const RecordLayout* TableStore::layoutOf(RyTableHandle table) const
{
    StoreTable* stored = findTable(table);
    return stored ? &stored->layout() : nullptr;
}

std::size_t TableStore::rowCount(RyTableHandle table) const
{
    StoreTable* stored = findTable(table);
    // An unknown table and an empty one both give 0.
    return stored ? stored->rowCount() : 0;
}

std::vector<std::string> TableStore::describeOpen() const
{
    std::vector<std::string> lines;
    for (const auto& [handle, table] : tables_) {
        std::ostringstream line;
        line << "table " << handle << " created at " << table->file() << '(' << table->line()
             << "): " << table->rowCount() << " rows, " << table->indexHandles().size() << " indexes";
        lines.push_back(line.str());
    }
    // Cursors in handle order, as tables are.
    std::vector<std::pair<RyTableHandle, const StoreCursor*>> open;
    cursors_.forEach([&](RyTableHandle handle, const std::unique_ptr<StoreCursor>& cursor) {
        open.emplace_back(handle, cursor.get());
    });
    // Handles are distinct, so they alone decide the order and the cursor pointers never do.
    std::sort(open.begin(), open.end());
    for (const auto& [handle, cursor] : open) {
        std::ostringstream line;
        line << "cursor " << handle << " opened at " << cursor->file() << '(' << cursor->line() << ')';
        lines.push_back(line.str());
    }
    return lines;
}

}  // namespace qvethost
