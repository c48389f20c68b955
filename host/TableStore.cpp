#include "host/TableStore.h"

#include "host/StoreCursor.h"
#include "host/StoreIndex.h"
#include "host/StoreTable.h"
#include "host/TableStoreAnswer.h"

#include <cstring>
#include <limits>
#include <sstream>

namespace qvethost {

namespace {

// A key list longer than any table can be is taken as unterminated.
constexpr int kMaximumKeyColumns = RecordLayout::kMaximumColumns;

const unsigned char* bytes(const void* record) { return static_cast<const unsigned char*>(record); }

std::string orEmpty(const char* text) { return text ? text : ""; }

}  // namespace

TableStore::TableStore(StoreOrder::Mode mode) : order_(mode) {}
TableStore::~TableStore() = default;

RyTableHandle TableStore::issueHandle()
{
    if (lastHandle_ == std::numeric_limits<RyTableHandle>::max())
        return 0;
    return order_.handle(static_cast<std::uint32_t>(++lastHandle_));
}

StoreTable* TableStore::findTable(RyTableHandle table) const
{
    auto found = tables_.find(table);
    return found == tables_.end() ? nullptr : found->second.get();
}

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

TableStore::CursorRef TableStore::findCursorAndTable(RyTableHandle cursor) const
{
    if (cursor != 0 && cursor == lastCursor_)
        return lastCursorRef_;
    auto found = cursors_.find(cursor);
    if (found == cursors_.end())
        return {nullptr, nullptr};
    CursorRef ref{found->second.get(), findTable(found->second->table())};
    // A cursor whose table has gone is not kept: its answer is cheap to
    // find again and rare.
    if (ref.table) {
        lastCursor_ = cursor;
        lastCursorRef_ = ref;
    }
    return ref;
}

void TableStore::forgetLookups()
{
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
        if (i == kMaximumKeyColumns)
            return 0;
        keyColumns.push_back(keys[i]);
    }
    // The descriptor is {1, unique flag}; its first value says nothing the
    // store needs.
    bool unique = descriptor[1] != 0;
    RyTableHandle handle = issueHandle();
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
    const StoreRow* row = found.index->first(bytes(record));
    if (!row)
        return kStoreAbsent;
    std::memcpy(record, row->bytes, found.table->recordSize());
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
    RyTableHandle handle = issueHandle();
    if (handle == 0)
        return 0;
    cursors_[handle] = std::make_unique<FullScanCursor>(table, stored->lastSequence(), orEmpty(file), line);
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
    cursors_[handle] = std::make_unique<RangeCursor>(indexTables_.at(index), index, bytes(low), bytes(high),
                                                     found.table->recordSize(), found.table->lastSequence(),
                                                     orEmpty(file), line);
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
    open->forgetCurrent();
    return kStoreDone;
}

int TableStore::closeCursor(RyTableHandle cursor)
{
    if (faults_.nextCallFails())
        return kStoreInjectedFailure;
    forgetLookups();
    return cursors_.erase(cursor) != 0 ? kStoreDone : kStoreUnknownHandle;
}

const RecordLayout* TableStore::layoutOf(RyTableHandle table) const
{
    StoreTable* stored = findTable(table);
    return stored ? &stored->layout() : nullptr;
}

std::size_t TableStore::rowCount(RyTableHandle table) const
{
    StoreTable* stored = findTable(table);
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
    for (const auto& [handle, cursor] : cursors_) {
        std::ostringstream line;
        line << "cursor " << handle << " opened at " << cursor->file() << '(' << cursor->line() << ')';
        lines.push_back(line.str());
    }
    return lines;
}

}  // namespace qvethost
