/*
 * Steps scans over a table, either through all rows by place or through the rows of one index
 * between two keys. Each next starts from the cached position while nothing has moved, and
 * otherwise searches again from the remembered place or key. It then passes over rows newer than
 * the scan, saves the new position and copies the row out.
 */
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

// Looks the row up by its place each time instead of keeping a pointer, so a row erased since the
// last step gives null.
const StoreRow* StoreCursor::current(const StoreTable& table) const
{
    return currentPlace_ == 0 ? nullptr : table.row(currentPlace_);
}

void StoreCursor::returned(const StoreTable& table, const StoreRow& row, void* record)
{
    currentPlace_ = row.place;
    std::memcpy(record, row.bytes, table.recordSize());
}

int FullScanCursor::next(const StoreTable& table, void* record)
{
    const StoreTable::Rows& rows = table.rows();
    // The search wants the first place above position_, so it works even when the row last
    // returned is gone. Before the first step position_ is 0, below every place, and the scan
    // starts at the first row.
    StoreTable::Rows::Position at = cached_ && cachedVersion_ == rows.version() ? rows.next(cachedAt_)
                                                                              : table.rowsAfter(position_);
    // Rows inserted since the scan opened are passed over; in insertion
    // order they are all at the end.
    while (!rows.atEnd(at) && openedAfter(rows.at(at).row->sequence))
        at = rows.next(at);
    if (rows.atEnd(at)) {
        ended();
        return RY_CURSOR_END;
    }
    const StoreRow& row = *rows.at(at).row;
    position_ = row.place;
    cached_ = true;
    cachedAt_ = at;
    cachedVersion_ = rows.version();
    returned(table, row, record);
    return RY_CURSOR_ROW;
}

namespace {

// Where each key lies in a range cursor's key buffer.
enum RangeKey : std::size_t { kLowKey, kHighKey, kPositionKey, kRangeKeys };

}  // namespace

RangeCursor::RangeCursor(RyTableHandle table, RyTableHandle index, const unsigned char* low,
                         const unsigned char* high, std::size_t recordSize, std::uint64_t lastSequenceAtOpen,
                         std::string file, int line)
    : StoreCursor(table, lastSequenceAtOpen, std::move(file), line), index_(index), keys_(kRangeKeys * recordSize),
      recordSize_(recordSize)
{
    std::memcpy(keys_.data() + kLowKey * recordSize, low, recordSize);
    std::memcpy(keys_.data() + kHighKey * recordSize, high, recordSize);
}

const StoreIndex* RangeCursor::indexAt(const StoreTable& table)
{
    // The version is compared before the cached pointer is used, since that pointer dangles once
    // removeIndex has destroyed the index.
    if (!cachedIndex_ || cachedIndexVersion_ != table.indexVersion()) {
        cachedIndex_ = table.index(index_);
        cachedIndexVersion_ = table.indexVersion();
    }
    return cachedIndex_;
}

int RangeCursor::next(const StoreTable& table, void* record)
{
    const StoreIndex* index = indexAt(table);
    if (!index)
        return kStoreUnknownHandle;
    // The constructor gets only the index's handle, so the prefix of the high bound is worked out
    // at the first step. high_ points into keys_, which must therefore not be resized.
    if (!bounded_) {
        high_ = index->probe(keys_.data() + kHighKey * recordSize_, 0);
        bounded_ = true;
    }

    unsigned char* positionKey = keys_.data() + kPositionKey * recordSize_;
    StoreIndex::Position at;
    if (!started_)
        at = index->lowerBound(index->probe(keys_.data() + kLowKey * recordSize_, 0));
    else if (cached_ && cachedVersion_ == index->version())
        at = index->next(cachedAt_);
    else
        at = index->upperBound(StoreIndex::Entry{positionPrefix_, positionPlace_, positionKey, nullptr});
    while (!index->atEnd(at) && openedAfter(index->at(at).row->sequence))
        at = index->next(at);
    // The test looks at keys and ignores places, so all rows equal to the high bound are still in
    // range.
    if (index->atEnd(at) || !index->sameKeyOrBefore(index->at(at), high_)) {
        ended();
        return RY_CURSOR_END;
    }

    const StoreIndex::Entry& entry = index->at(at);
    started_ = true;
    // The prefix and place tell the position when the prefix decides the
    // order; the key is copied only when it does not.
    positionPrefix_ = entry.prefix;
    if (!index->order().prefixDecides())
        std::memcpy(positionKey, entry.key, recordSize_);
    positionPlace_ = entry.place;
    cached_ = true;
    cachedAt_ = at;
    cachedVersion_ = index->version();
    returned(table, *entry.row, record);
    return RY_CURSOR_ROW;
}

}  // namespace qvethost
