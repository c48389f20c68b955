/*
 * Steps through a table's rows, either all of them or those of one index between two keys, copying
 * out one record per call. Each scan keeps two notes of where it stands: a lasting one made of
 * values (place, and for a range also prefix and key), and a direct position stamped with a
 * version. While the version still matches, the next step starts from the direct position;
 * otherwise the lasting note is searched for again. Reopening has to reset both, or a new scan
 * would start from the old one's position.
 */
#include "host/StoreCursor.h"

#include "host/RecordCopy.h"
#include "host/TableStoreAnswer.h"

#include <cstring>
#include <iterator>
#include <utility>

namespace qvethost {

namespace {

// Building or assigning a std::string from a null pointer is undefined, so a missing file name
// becomes the empty one.
const char* orEmpty(const char* text) { return text ? text : ""; }

}  // namespace

StoreCursor::StoreCursor(Kind kind, RyTableHandle table, std::uint64_t lastSequenceAtOpen, const char* file,
                         int line)
    : kind_(kind), table_(table), lastSequenceAtOpen_(lastSequenceAtOpen), file_(orEmpty(file)), line_(line)
{
}

void StoreCursor::reopen(RyTableHandle table, std::uint64_t lastSequenceAtOpen, const char* file, int line)
{
    table_ = table;
    lastSequenceAtOpen_ = lastSequenceAtOpen;
    currentPlace_ = 0;
    file_.assign(orEmpty(file));
    line_ = line;
}

const StoreRow* StoreCursor::current(const StoreTable& table) const
{
    // Place 0 stands for no row, so no stored row may carry it. Looking the place up anew, rather
    // than keeping a pointer, is what lets the row be removed between steps.
    return currentPlace_ == 0 ? nullptr : table.row(currentPlace_);
}

FullScanCursor::FullScanCursor(RyTableHandle table, std::uint64_t lastSequenceAtOpen, const char* file, int line)
    : StoreCursor(kFullScan, table, lastSequenceAtOpen, file, line)
{
}

void FullScanCursor::reopen(RyTableHandle table, std::uint64_t lastSequenceAtOpen, const char* file, int line)
{
    StoreCursor::reopen(table, lastSequenceAtOpen, file, line);
    position_ = 0;
    cached_ = false;
    cachedAt_ = {};
    cachedVersion_ = 0;
}

int FullScanCursor::next(const StoreTable& table, void* record)
{
    // Both branches lead past the row last returned. With places 3, 5 and 8, if row 5 was returned
    // and then removed, the version differs and the search after 5 finds 8.
    const StoreTable::Rows& rows = table.rows();
    StoreTable::Rows::Position at = cached_ && cachedVersion_ == rows.version() ? rows.next(cachedAt_)
                                                                              : table.rowsAfter(position_);
    // Rows inserted since the scan opened are passed over; in insertion
    // order they are all at the end.
    while (!rows.atEnd(at) && openedAfter(rows.at(at).row->sequence))
        at = rows.next(at);
    // Only the current row is cleared here. The position stays, so a further call resumes behind
    // the last row returned instead of starting over.
    if (rows.atEnd(at)) {
        ended();
        return RY_CURSOR_END;
    }
    const StoreRow& row = *rows.at(at).row;
    position_ = row.place;
    cached_ = true;
    cachedAt_ = at;
    cachedVersion_ = rows.version();
    returned(row, record, table.recordSize());
    return RY_CURSOR_ROW;
}

namespace {

// Where each key lies in a range cursor's key buffer.
enum RangeKey : std::size_t { kLowKey, kHighKey, kPositionKey, kRangeKeys };

}  // namespace

RangeCursor::RangeCursor(RyTableHandle table, RyTableHandle index, const unsigned char* low,
                         const unsigned char* high, std::size_t recordSize, std::uint64_t lastSequenceAtOpen,
                         const char* file, int line)
    : StoreCursor(kRange, table, lastSequenceAtOpen, file, line)
{
    // Sets the members the initialiser list leaves out, index_ and recordSize_ among them, so a
    // new cursor and a reused one start in the same state.
    reopen(table, index, low, high, recordSize, lastSequenceAtOpen, file, line);
}

void RangeCursor::reopen(RyTableHandle table, RyTableHandle index, const unsigned char* low,
                         const unsigned char* high, std::size_t recordSize, std::uint64_t lastSequenceAtOpen,
                         const char* file, int line)
{
    StoreCursor::reopen(table, lastSequenceAtOpen, file, line);
    index_ = index;
    cachedIndex_ = nullptr;
    cachedIndexVersion_ = 0;
    // The buffer keeps its storage from scan to scan.
    keys_.resize(kRangeKeys * recordSize);
    // With records of 24 bytes the low key lies at 0, the high key at 24 and the position key at
    // 48. The bounds are copied whole, so the caller's buffers need not outlive this call.
    recordSize_ = recordSize;
    copyRecord(keys_.data() + kLowKey * recordSize, low, recordSize);
    copyRecord(keys_.data() + kHighKey * recordSize, high, recordSize);
    // With cached_ false the first step cannot take the inline path in next. It goes through
    // resume, which fills high_ and positionNeedsKey_ before that path reads them.
    started_ = false;
    bounded_ = false;
    positionNeedsKey_ = false;
    high_ = {};
    positionPrefix_ = 0;
    positionPlace_ = 0;
    cached_ = false;
    cachedAt_ = {};
    cachedVersion_ = 0;
    cachedEntry_ = nullptr;
    cachedBlockEnd_ = nullptr;
}

const StoreIndex* RangeCursor::indexAt(const StoreTable& table)
{
    // The pointer is good only for the index set it was looked up in, so a changed version forces
    // a new lookup by handle before it is used.
    if (!cachedIndex_ || cachedIndexVersion_ != table.indexVersion()) {
        cachedIndex_ = table.index(index_);
        cachedIndexVersion_ = table.indexVersion();
    }
    return cachedIndex_;
}

StoreIndex::Position RangeCursor::resume(const StoreIndex& index)
{
    if (!bounded_) {
        // The high probe is built over a member row because it is compared against on later steps;
        // the low probe below is used at once, so a local row is enough.
        high_ = index.probe(keys_.data() + kHighKey * recordSize_, 0, highRow_);
        positionNeedsKey_ = !index.order().prefixDecides();
        bounded_ = true;
    }
    // Place 0 sorts the low probe ahead of rows with an equal key. If key 7 is held at places 2
    // and 5, the scan starts at 2, and resuming after (7, 2) gives 5, so duplicates are neither
    // lost nor repeated.
    if (!started_) {
        StoreIndex::ProbeRow lowRow;
        return index.lowerBound(index.probe(keys_.data() + kLowKey * recordSize_, 0, lowRow));
    }
    const unsigned char* positionKey = keys_.data() + kPositionKey * recordSize_;
    return index.upperBound(StoreIndex::probeWithPrefix(positionPrefix_, positionKey, positionPlace_, positionRow_));
}

int RangeCursor::nextSearched(const StoreTable& table, void* record)
{
    const StoreIndex* index = indexAt(table);
    if (!index)
        return kStoreUnknownHandle;
    // A quiet index steps from the position kept; any move of its entries
    // sends the scan back through a search for where it stood.
    StoreIndex::Position at = cached_ && cachedVersion_ == index->version() ? index->next(cachedAt_) : resume(*index);
    // Skipping may run past the high bound, so the bound is checked only afterwards, on the entry
    // finally reached.
    while (!index->atEnd(at) && openedAfter(index->at(at).row->sequence))
        at = index->next(at);
    // An entry equal to the high key still belongs to the scan. Entries that share the high
    // bound's prefix also end up here, since the inline step accepts only smaller prefixes.
    if (index->atEnd(at) || !index->sameKeyOrBefore(index->at(at), high_)) {
        ended();
        return RY_CURSOR_END;
    }

    const StoreIndex::Entry& entry = index->at(at);
    started_ = true;
    // The prefix and place tell the position when the prefix decides the
    // order; the key is copied only when it does not.
    positionPrefix_ = entry.prefix;
    positionPlace_ = entry.row->place;
    if (__builtin_expect(positionNeedsKey_, 0))
        copyRecord(keys_.data() + kPositionKey * recordSize_, entry.row->bytes, recordSize_);
    // These fields describe one spot and must change together: the inline step advances
    // cachedEntry_ and the offset in cachedAt_ side by side, and comes back here at the block's
    // end.
    cached_ = true;
    cachedAt_ = at;
    cachedVersion_ = index->version();
    cachedEntry_ = &entry;
    cachedBlockEnd_ = index->blockEnd(at);
    returned(*entry.row, record, recordSize_);
    return RY_CURSOR_ROW;
}

}  // namespace qvethost
