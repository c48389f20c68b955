#pragma once

#include "host/KeyOrder.h"
#include "host/OrderedBlocks.h"
#include "host/PrefixHash.h"
#include "host/StoreRow.h"

#include <cstdint>
#include <optional>

namespace qvethost {

// One index of a store table: the table's rows ordered by key and, among rows
// with equal keys, by their place in the table's scans (StoreOrder). A unique
// index keeps a hash beside the order for exact finds. The index holds
// pointers to rows the table owns; the table keeps it in step on every
// insert, key change and removal.
class StoreIndex {
public:
    // An entry, and also a position in the order: the prefix of the row's
    // normalised key (KeyOrder), its place and the row, whose bytes hold
    // the rest of the key. Prefix and place are kept in the entry so that
    // most comparisons decide on the first number, equal keys on the second,
    // and only keys longer than the prefix that share it go through the
    // row. A probe stands on a row of its own (ProbeRow) that holds no
    // record, only the key bytes and a place: with place 0 it lies before
    // every row with its key, with the largest place after all of them.
    struct Entry {
        std::uint64_t prefix;
        std::uint64_t place;
        const StoreRow* row;
    };

    class EntryLess {
    public:
        explicit EntryLess(const KeyOrder* order) : order_(order) {}
        // Equal prefixes are the rare case (but for equal keys): the common
        // one stays a single comparison the searches can do without a branch.
        bool operator()(const Entry& a, const Entry& b) const
        {
            if (__builtin_expect(a.prefix == b.prefix, 0)) {
                int order = order_->prefixDecides() ? 0 : order_->compare(a.row->bytes, b.row->bytes);
                return order != 0 ? order < 0 : a.place < b.place;
            }
            return a.prefix < b.prefix;
        }

    private:
        const KeyOrder* order_;
    };

    // 64 entries of 24 bytes: a block of a few cache lines' worth of moves
    // per insert, and few enough blocks that the array of block ends stays
    // in cache for tables of a million rows.
    using Entries = OrderedBlocks<Entry, EntryLess, 32>;
    using Position = Entries::Position;

    // The row a probe stands on: the key bytes it is compared by, which the
    // probe only reads. It must outlive every search with the probe.
    struct ProbeRow {
        StoreRow row{0, 0, nullptr};
    };

    StoreIndex(KeyOrder order, bool unique);
    StoreIndex(const StoreIndex&) = delete;
    StoreIndex& operator=(const StoreIndex&) = delete;

    bool unique() const { return unique_; }
    const KeyOrder& order() const { return order_; }

    Entry probe(const unsigned char* key, std::uint64_t place, ProbeRow& on) const
    {
        return probeWithPrefix(order_.prefix(key), key, place, on);
    }
    static Entry probeWithPrefix(std::uint64_t prefix, const unsigned char* key, std::uint64_t place, ProbeRow& on)
    {
        on.row.place = place;
        on.row.bytes = const_cast<unsigned char*>(key);
        return Entry{prefix, place, &on.row};
    }
    bool sameKey(const Entry& a, const Entry& b) const
    {
        return order_.compareWithPrefixes(a.prefix, a.row->bytes, b.prefix, b.row->bytes) == 0;
    }

    // Whether the key of a lies at or before the key of b.
    bool sameKeyOrBefore(const Entry& a, const Entry& b) const
    {
        return order_.compareWithPrefixes(a.prefix, a.row->bytes, b.prefix, b.row->bytes) <= 0;
    }

    // The first row, in the index's order, whose key equals the record's, or
    // null.
    [[gnu::always_inline]] const StoreRow* first(const unsigned char* key) const
    {
        if (exact_)
            return exact_->find(order_.prefix(key), key);
        return firstInOrder(key);
    }

    void add(const StoreRow& row);

    // An insert's look at the index before the row exists: the prefix of
    // its key and, for a unique index, the probe that tells whether the key
    // is taken. add(row, placement) then needs neither again, provided
    // nothing else changed the index in between.
    struct Placement {
        std::uint64_t prefix;
        PrefixHash::Probe probe;
    };
    Placement placementOf(const unsigned char* record) const
    {
        std::uint64_t prefix = order_.prefix(record);
        return Placement{prefix, exact_ ? exact_->probe(prefix, record) : PrefixHash::Probe{nullptr, 0}};
    }
    // Whether a unique index already holds the key the placement was made for.
    static bool taken(const Placement& placement) { return placement.probe.row != nullptr; }
    void add(const StoreRow& row, const Placement& placement)
    {
        entries_.insert(Entry{placement.prefix, row.place, &row});
        if (exact_)
            exact_->addAfter(placement.probe, placement.prefix, &row);
    }
    // Must be called while the row still has the bytes it was added with.
    void drop(const StoreRow& row);

    Position lowerBound(const Entry& position) const { return entries_.lowerBound(position); }
    Position upperBound(const Entry& position) const { return entries_.upperBound(position); }
    bool atEnd(Position at) const { return entries_.atEnd(at); }
    const Entry& at(Position at) const { return entries_.at(at); }
    const Entry* blockEnd(Position at) const { return entries_.blockEnd(at); }
    Position next(Position at) const { return entries_.next(at); }
    std::size_t size() const { return entries_.size(); }

    // Changes whenever entries move, which is the only change that can
    // invalidate a Position someone keeps.
    std::uint64_t version() const { return entries_.version(); }

private:
    const StoreRow* firstInOrder(const unsigned char* key) const;

    KeyOrder order_;
    bool unique_;
    Entries entries_;
    // A unique index also finds its rows by hash.
    std::optional<PrefixHash> exact_;
};

}  // namespace qvethost
