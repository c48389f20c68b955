#pragma once

#include "host/KeyOrder.h"
#include "host/StoreRow.h"

#include <cstdint>
#include <set>

namespace qvethost {

// One index of a store table: the table's rows ordered by key and, among rows
// with equal keys, by insertion. The index holds pointers to rows the table
// owns; the table keeps it in step on every insert, key change and removal.
class StoreIndex {
public:
    // A position in the order: a record's key and a sequence number. With
    // sequence 0 it lies before every row with that key, with the largest
    // sequence after all of them.
    struct Probe {
        const unsigned char* key;
        std::uint64_t sequence;
    };

    class EntryLess {
    public:
        using is_transparent = void;
        explicit EntryLess(const KeyOrder* order) : order_(order) {}
        bool operator()(const StoreRow* a, const StoreRow* b) const { return less(a->bytes.get(), a->sequence, b->bytes.get(), b->sequence); }
        bool operator()(const StoreRow* a, const Probe& b) const { return less(a->bytes.get(), a->sequence, b.key, b.sequence); }
        bool operator()(const Probe& a, const StoreRow* b) const { return less(a.key, a.sequence, b->bytes.get(), b->sequence); }

    private:
        bool less(const unsigned char* a, std::uint64_t aSequence, const unsigned char* b, std::uint64_t bSequence) const
        {
            int order = order_->compare(a, b);
            return order != 0 ? order < 0 : aSequence < bSequence;
        }
        const KeyOrder* order_;
    };

    using Entries = std::set<const StoreRow*, EntryLess>;
    using Position = Entries::const_iterator;

    StoreIndex(KeyOrder order, bool unique);
    StoreIndex(const StoreIndex&) = delete;
    StoreIndex& operator=(const StoreIndex&) = delete;

    bool unique() const { return unique_; }
    const KeyOrder& order() const { return order_; }

    // The earliest inserted row whose key equals the record's, or null.
    const StoreRow* first(const unsigned char* key) const;

    void add(const StoreRow* row) { entries_.insert(row); }
    // Must be called while the row still has the bytes it was added with.
    void drop(const StoreRow* row);

    Position lowerBound(const Probe& probe) const { return entries_.lower_bound(probe); }
    Position upperBound(const Probe& probe) const { return entries_.upper_bound(probe); }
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
