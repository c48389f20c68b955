#pragma once

#include "host/KeyOrder.h"
#include "host/StoreRow.h"

#include <cstdint>
#include <set>

namespace qvethost {

// One index of a store table: the table's rows ordered by key and, among rows
// with equal keys, by their place in the table's scans (StoreOrder). The index holds pointers to rows the table
// owns; the table keeps it in step on every insert, key change and removal.
class StoreIndex {
public:
    // An entry, and also a position in the order: the row's key bytes and
    // place, kept in the entry so that comparisons do not have to go through
    // the row. A probe has no row; with place 0 it lies before every row
    // with its key, with the largest place after all of them.
    struct Entry {
        const unsigned char* key;
        std::uint64_t place;
        const StoreRow* row;
    };

    class EntryLess {
    public:
        explicit EntryLess(const KeyOrder* order) : order_(order) {}
        bool operator()(const Entry& a, const Entry& b) const
        {
            int order = order_->compare(a.key, b.key);
            return order != 0 ? order < 0 : a.place < b.place;
        }

    private:
        const KeyOrder* order_;
    };

    using Entries = std::set<Entry, EntryLess>;
    using Position = Entries::const_iterator;

    static Entry probe(const unsigned char* key, std::uint64_t place) { return Entry{key, place, nullptr}; }

    StoreIndex(KeyOrder order, bool unique);
    StoreIndex(const StoreIndex&) = delete;
    StoreIndex& operator=(const StoreIndex&) = delete;

    bool unique() const { return unique_; }
    const KeyOrder& order() const { return order_; }

    // The first row, in the index's order, whose key equals the record's, or
    // null.
    const StoreRow* first(const unsigned char* key) const;

    void add(const StoreRow& row) { entries_.insert(Entry{row.bytes.get(), row.place, &row}); }
    // Must be called while the row still has the bytes it was added with.
    void drop(const StoreRow& row);

    Position lowerBound(const Entry& position) const { return entries_.lower_bound(position); }
    Position upperBound(const Entry& position) const { return entries_.upper_bound(position); }
    Position end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }

    // Changes whenever an entry leaves, which is the only change that can
    // invalidate a Position someone keeps.
    std::uint64_t version() const { return version_; }

private:
    KeyOrder order_;
    bool unique_;
    Entries entries_;
    std::uint64_t version_ = 0;
};

}  // namespace qvethost
