#include "host/StoreCursor.h"

#include "host/TableStoreAnswer.h"

#include <cstring>
#include <iterator>
#include <utility>

namespace qvethost {

StoreCursor::StoreCursor(RyTableHandle table, std::uint64_t lastSequenceAtOpen, std::string file, int line)
    : table_(table), lastSequenceAtOpen_(lastSequenceAtOpen), file_(std::move(file)), line_(line)
{
}

const StoreRow* StoreCursor::current(const StoreTable& table) const
{
    return currentPlace_ == 0 ? nullptr : table.row(currentPlace_);
}

void StoreCursor::returned(const StoreTable& table, const StoreRow& row, void* record)
{
    currentPlace_ = row.place;
    std::memcpy(record, row.bytes.get(), table.recordSize());
}

int FullScanCursor::next(const StoreTable& table, void* record)
{
    StoreTable::Rows::const_iterator at = cached_ && cachedVersion_ == table.version()
                                              ? std::next(cachedAt_)
                                              : table.rowsAfter(position_);
    // Rows inserted since the scan opened are passed over; in insertion
    // order they are all at the end.
    while (at != table.rowsEnd() && openedAfter(at->second.sequence))
        ++at;
    if (at == table.rowsEnd()) {
        ended();
        return RY_CURSOR_END;
    }
    position_ = at->first;
    cached_ = true;
    cachedAt_ = at;
    cachedVersion_ = table.version();
    returned(table, at->second, record);
    return RY_CURSOR_ROW;
}

RangeCursor::RangeCursor(RyTableHandle table, RyTableHandle index, const unsigned char* low,
                         const unsigned char* high, std::size_t recordSize, std::uint64_t lastSequenceAtOpen,
                         std::string file, int line)
    : StoreCursor(table, lastSequenceAtOpen, std::move(file), line), index_(index), low_(low, low + recordSize),
      high_(high, high + recordSize), positionKey_(recordSize)
{
}

int RangeCursor::next(const StoreTable& table, void* record)
{
    const StoreIndex* index = table.index(index_);
    if (!index)
        return kStoreUnknownHandle;

    StoreIndex::Position at;
    if (!started_)
        at = index->lowerBound(StoreIndex::probe(low_.data(), 0));
    else if (cached_ && cachedVersion_ == index->version())
        at = std::next(cachedAt_);
    else
        at = index->upperBound(StoreIndex::probe(positionKey_.data(), positionPlace_));
    while (at != index->end() && openedAfter(at->row->sequence))
        ++at;
    if (at == index->end() || index->order().compare(at->key, high_.data()) > 0) {
        ended();
        return RY_CURSOR_END;
    }

    started_ = true;
    std::memcpy(positionKey_.data(), at->key, positionKey_.size());
    positionPlace_ = at->place;
    cached_ = true;
    cachedAt_ = at;
    cachedVersion_ = index->version();
    returned(table, *at->row, record);
    return RY_CURSOR_ROW;
}

}  // namespace qvethost
