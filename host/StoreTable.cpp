/*
 * Holds the rows of one table in a pool, lists them by place for scans and keeps pointers to them
 * in every index. An insert or replace first asks the unique indexes whether the key is free, and
 * only then touches pool, rows or indexes. Index entries are found through the row's own bytes, so
 * they are added after the bytes are written and dropped before the bytes change or the row is
 * released.
 */
#include "host/StoreTable.h"

#include "host/RecordCopy.h"
#include "host/TableStoreAnswer.h"

#include <cstring>
#include <utility>

namespace qvethost {

StoreTable::StoreTable(RecordLayout layout, std::string file, int line, RyTableHandle handle, StoreOrder order)
    : layout_(std::move(layout)), file_(std::move(file)), line_(line), handle_(handle), order_(order),
      pool_(layout_.recordSize())
{
}

StoreIndex* StoreTable::addIndex(RyTableHandle handle, const std::vector<int>& keyColumns, bool unique)
{
    if (keyColumns.empty())
        return nullptr;
    std::vector<ColumnLayout> keys;
    for (int column : keyColumns) {
        if (column < 0 || static_cast<std::size_t>(column) >= layout_.columns().size())
            return nullptr;
        keys.push_back(layout_.columns()[static_cast<std::size_t>(column)]);
    }
    auto index = std::make_unique<StoreIndex>(KeyOrder(std::move(keys)), unique);
    for (Rows::Position at = rows_.begin(); !rows_.atEnd(at); at = rows_.next(at)) {
        const StoreRow& row = *rows_.at(at).row;
        // The index holds the rows added so far, so a hit means two rows share a key. Returning
        // here destroys the half-filled index, and the table's list never sees it.
        if (unique && index->first(row.bytes))
            return nullptr;
        index->add(row);
    }
    StoreIndex* added = index.get();
    indexes_.emplace_back(handle, std::move(index));
    ++indexVersion_;
    return added;
}

bool StoreTable::removeIndex(RyTableHandle handle)
{
    // The version also moves when no index has this handle, so a new version does not prove that
    // the set changed.
    ++indexVersion_;
    for (auto at = indexes_.begin(); at != indexes_.end(); ++at) {
        if (at->first == handle) {
            indexes_.erase(at);
            return true;
        }
    }
    return false;
}

StoreIndex* StoreTable::index(RyTableHandle handle) const
{
    for (const auto& entry : indexes_)
        if (entry.first == handle)
            return entry.second.get();
    return nullptr;
}

std::vector<RyTableHandle> StoreTable::indexHandles() const
{
    std::vector<RyTableHandle> handles;
    for (const auto& entry : indexes_)
        handles.push_back(entry.first);
    return handles;
}

bool StoreTable::takenKey(const unsigned char* record, const StoreRow* except) const
{
    for (const auto& entry : indexes_) {
        const StoreIndex& index = *entry.second;
        if (!index.unique())
            continue;
        const StoreRow* holder = index.first(record);
        // A row may keep its own key: with keys 5 and 7 stored, rewriting row 5 with key 5 passes,
        // with key 7 it is refused.
        if (holder && holder != except)
            return true;
    }
    return false;
}

int StoreTable::insert(const unsigned char* record)
{
    // One look at each index settles whether the key is free and, for the
    // first few indexes, where the row will go, so that adding it searches
    // nothing twice.
    constexpr std::size_t kPlaced = 8;
    StoreIndex::Placement placements[kPlaced];
    for (std::size_t i = 0; i < indexes_.size(); ++i) {
        const StoreIndex& index = *indexes_[i].second;
        // Indexes from the ninth on get only the duplicate check here; the plain add below
        // searches for their place.
        if (i >= kPlaced) {
            if (index.unique() && index.first(record))
                return kStoreDuplicateKey;
            continue;
        }
        index.place(record, placements[i]);
        if (placements[i].holder)
            return kStoreDuplicateKey;
    }
    // Taken only after every index has accepted the record, so a refused insert uses up no
    // sequence number.
    std::uint64_t sequence = ++lastSequence_;
    std::uint64_t place = order_.place(handle_, sequence);
    StoreRow* stored = pool_.make(sequence, place);
    copyRecord(stored->bytes, record, layout_.recordSize());
    rows_.insert(RowEntry{place, stored});
    for (std::size_t i = 0; i < indexes_.size(); ++i) {
        if (i < kPlaced)
            indexes_[i].second->add(*stored, placements[i]);
        else
            indexes_[i].second->add(*stored);
    }
    return kStoreDone;
}

int StoreTable::replace(const StoreRow& row, const unsigned char* record)
{
    if (takenKey(record, &row))
        return kStoreDuplicateKey;
    // An index entry is found by the row's key, so it has to leave the index
    // before the key changes and come back after.
    std::vector<StoreIndex*> rekeyed;
    for (auto& entry : indexes_) {
        StoreIndex& index = *entry.second;
        // An index whose key stays the same keeps its entry: the row is overwritten where it lies,
        // so the entry's pointer, place and prefix still hold.
        if (!index.order().sameKey(row.bytes, record)) {
            index.drop(row);
            rekeyed.push_back(&index);
        }
    }
    copyRecord(row.bytes, record, layout_.recordSize());
    for (StoreIndex* index : rekeyed)
        index->add(row);
    return kStoreDone;
}

void StoreTable::erase(const StoreRow& row)
{
    // The indexes go first, as each needs the row's bytes to find its entry; the pool takes the
    // slot back last.
    for (auto& entry : indexes_)
        entry.second->drop(row);
    // PlaceLess compares places alone, so the probe needs no row.
    rows_.erase(RowEntry{row.place, nullptr});
    pool_.release(const_cast<StoreRow*>(&row));
}

const StoreRow* StoreTable::row(std::uint64_t place) const
{
    Rows::Position found = rows_.lowerBound(RowEntry{place, nullptr});
    if (rows_.atEnd(found) || rows_.at(found).place != place)
        return nullptr;
    return rows_.at(found).row;
}

}  // namespace qvethost
