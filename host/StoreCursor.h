#pragma once

#include "IRyTableStore.h"
#include "host/RecordCopy.h"
#include "host/StoreIndex.h"
#include "host/StoreTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qvethost {

// A scan over a store table. A cursor remembers where it stands as a position
// in the order it walks (not as a pointer to a row), so rows may be removed
// behind it, ahead of it or under it, through it or through any index, and
// the scan goes on with the rows that remain. Rows inserted after the cursor
// was opened are not part of its scan, so a scan that inserts cannot run on
// forever.
//
// A closed cursor may be opened again (reopen) for another scan: the store
// keeps a few closed ones so that opening a scan costs no allocation.
class StoreCursor {
public:
    enum Kind { kFullScan, kRange };

    StoreCursor(Kind kind, RyTableHandle table, std::uint64_t lastSequenceAtOpen, const char* file, int line);
    virtual ~StoreCursor() = default;
    StoreCursor(const StoreCursor&) = delete;
    StoreCursor& operator=(const StoreCursor&) = delete;

    Kind kind() const { return kind_; }
    RyTableHandle table() const { return table_; }
    const std::string& file() const { return file_; }
    int line() const { return line_; }

    // RY_CURSOR_ROW with the next row copied into record, RY_CURSOR_END, or
    // kStoreUnknownHandle when the index it walks has been destroyed.
    virtual int next(const StoreTable& table, void* record) = 0;

    // The row the last next returned, when it is still in the table.
    const StoreRow* current(const StoreTable& table) const;
    void forgetCurrent() { currentPlace_ = 0; }

protected:
    // Starts a new scan, as if just made; keeps the file string's storage.
    void reopen(RyTableHandle table, std::uint64_t lastSequenceAtOpen, const char* file, int line);
    bool openedAfter(std::uint64_t sequence) const { return sequence > lastSequenceAtOpen_; }
    // Copies the row out and makes it the current one.
    void returned(const StoreRow& row, void* record, std::size_t recordSize)
    {
        currentPlace_ = row.place;
        copyRecord(record, row.bytes, recordSize);
    }
    void ended() { currentPlace_ = 0; }

private:
    Kind kind_;
    RyTableHandle table_;
    std::uint64_t lastSequenceAtOpen_;
    std::uint64_t currentPlace_ = 0;  // of the current row; 0 for none
    std::string file_;
    int line_;
};

// Every row of the table, in the table's scan order.
class FullScanCursor final : public StoreCursor {
public:
    FullScanCursor(RyTableHandle table, std::uint64_t lastSequenceAtOpen, const char* file, int line);
    void reopen(RyTableHandle table, std::uint64_t lastSequenceAtOpen, const char* file, int line);
    int next(const StoreTable& table, void* record) override;

private:
    std::uint64_t position_ = 0;  // place of the row last returned
    // The position of the row at position_, kept while no row has moved in
    // the table since, so that a quiet scan steps in constant time.
    bool cached_ = false;
    StoreTable::Rows::Position cachedAt_{};
    std::uint64_t cachedVersion_ = 0;
};

// The rows of one index whose key lies between two keys, both included, in
// the index's order.
class RangeCursor final : public StoreCursor {
public:
    RangeCursor(RyTableHandle table, RyTableHandle index, const unsigned char* low, const unsigned char* high,
                std::size_t recordSize, std::uint64_t lastSequenceAtOpen, const char* file, int line);
    void reopen(RyTableHandle table, RyTableHandle index, const unsigned char* low, const unsigned char* high,
                std::size_t recordSize, std::uint64_t lastSequenceAtOpen, const char* file, int line);
    // Inline, and called without the virtual dispatch by the store: a scan
    // takes one step per row. The common step goes from the position kept
    // to the next entry, when the index is as it was and the entry's prefix
    // alone puts it below the high bound, within the block of the last one;
    // anything else takes the full path.
    int next(const StoreTable& table, void* record) override
    {
        const StoreIndex* index = cachedIndex_;
        if (__builtin_expect(cached_ && index && cachedIndexVersion_ == table.indexVersion() &&
                                 cachedVersion_ == index->version(),
                             1)) {
            const StoreIndex::Entry* entry = cachedEntry_ + 1;
            if (entry != cachedBlockEnd_ && entry->prefix < high_.prefix && !openedAfter(entry->row->sequence) &&
                !positionNeedsKey_) {
                positionPrefix_ = entry->prefix;
                positionPlace_ = entry->row->place;
                cachedEntry_ = entry;
                ++cachedAt_.offset;
                returned(*entry->row, record, recordSize_);
                return RY_CURSOR_ROW;
            }
        }
        return nextSearched(table, record);
    }

    RyTableHandle index() const { return index_; }

private:
    // The index walked, kept while the table's index set stays as it was.
    const StoreIndex* indexAt(const StoreTable& table);
    // The full step: finds where the scan stands when the index changed,
    // passes over rows inserted since the scan opened, checks the high bound
    // by the whole key.
    int nextSearched(const StoreTable& table, void* record);
    // Where the scan goes on when no position is kept: at the low bound
    // for the first step, else after the key and place last returned.
    StoreIndex::Position resume(const StoreIndex& index);

    RyTableHandle index_;
    const StoreIndex* cachedIndex_ = nullptr;
    std::uint64_t cachedIndexVersion_ = 0;
    // The bounds' keys and the key of the row last returned (a copy, since
    // the row itself may be gone by the next step), one record each.
    std::vector<unsigned char> keys_;
    std::size_t recordSize_;
    bool started_ = false;
    bool bounded_ = false;  // whether high_ has been turned into a probe
    bool positionNeedsKey_ = false;  // whether the prefix leaves keys undecided
    StoreIndex::Entry high_{};
    StoreIndex::ProbeRow highRow_;
    StoreIndex::ProbeRow positionRow_;
    std::uint64_t positionPrefix_ = 0;
    std::uint64_t positionPlace_ = 0;
    bool cached_ = false;
    StoreIndex::Position cachedAt_{};
    std::uint64_t cachedVersion_ = 0;
    // The entry at cachedAt_ and the end of its block, while cached_.
    const StoreIndex::Entry* cachedEntry_ = nullptr;
    const StoreIndex::Entry* cachedBlockEnd_ = nullptr;
};

}  // namespace qvethost
