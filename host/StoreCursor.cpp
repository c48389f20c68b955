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
    return currentSequence_ == 0 ? nullptr : table.row(currentSequence_);
}

void StoreCursor::returned(const StoreTable& table, const unsigned char* row, std::uint64_t sequence, void* record)
{
    currentSequence_ = sequence;
    std::memcpy(record, row, table.recordSize());
}

int FullScanCursor::next(const StoreTable& table, void* record)
{
    StoreTable::Rows::const_iterator at = cached_ && cachedVersion_ == table.version()
                                              ? std::next(cachedAt_)
                                              : table.rowsAfter(position_);
    if (at == table.rowsEnd() || openedAfter(at->first)) {
        ended();
        return RY_CURSOR_END;
    }
    position_ = at->first;
    cached_ = true;
    cachedAt_ = at;
    cachedVersion_ = table.version();
    returned(table, at->second.bytes.get(), at->first, record);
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
        at = index->upperBound(StoreIndex::probe(positionKey_.data(), positionSequence_));
    while (at != index->end() && openedAfter(at->sequence))
        ++at;
    if (at == index->end() || index->order().compare(at->key, high_.data()) > 0) {
        ended();
        return RY_CURSOR_END;
    }

    started_ = true;
    std::memcpy(positionKey_.data(), at->key, positionKey_.size());
    positionSequence_ = at->sequence;
    cached_ = true;
    cachedAt_ = at;
    cachedVersion_ = index->version();
    returned(table, at->key, at->sequence, record);
    return RY_CURSOR_ROW;
}

}  // namespace qvethost
