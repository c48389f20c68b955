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
// index of more than a few rows keeps a hash beside the order for exact
// finds, made at its first find: a table that is only filled pays nothing
// for it, and one filled first and searched after builds it once, at its
// size. From then on every change keeps it in step. The index holds
// pointers to rows the table owns; the table keeps it in step on every
// insert, key change and removal.
class StoreIndex {
public:
    // An entry, and also a position in the order: the prefix of the row's
    // normalised key (KeyOrder) and the row, whose bytes hold the rest of
    // the key and whose place orders equal keys. The prefix is kept in the
    // entry so that most comparisons decide on it alone; only equal
    // prefixes go through the row. Sixteen bytes: an insert moves a third
    // less than with the place beside the prefix, which costs a look at the
    // rows only within a run of equal prefixes. A probe stands on a row of
    // its own (ProbeRow) that holds no record, only the key bytes and a
    // place: with place 0 it lies before every row with its key, with the
    // largest place after all of them.
    struct Entry {
        std::uint64_t prefix;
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
                return order != 0 ? order < 0 : a.row->place < b.row->place;
            }
            return a.prefix < b.prefix;
        }

    private:
        const KeyOrder* order_;
    };

    // 32 entries of 16 bytes: a block of a few cache lines' worth of moves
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
        return Entry{prefix, &on.row};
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
        if (unique_ && entries_.size() >= kHashedFrom)
            return firstHashing(key);
        return firstInOrder(key);
    }

    void add(const StoreRow& row);

    // An insert's look at the index before the row exists: the prefix of
    // its key and, for a unique index, the row that already holds the key
    // (null when it is free), found through the hash where there is one,
    // else where the entry goes in the order. add(row, placement) then
    // searches neither again, provided nothing changed the index in between.
    struct Placement {
        std::uint64_t prefix;
        const StoreRow* holder;
        PrefixHash::Probe probe;  // with a hash: the slot for the row
        Position at;              // positioned: the entry's place in the order
        bool positioned;
        std::size_t size;  // the index's size and version when it was placed
        std::uint64_t version;
    };
    // Filled in place: a placement returned by value was built on the stack
    // and copied out with wider loads than its stores, which the processor
    // cannot forward.
    [[gnu::always_inline]] void place(const unsigned char* record, Placement& placement) const
    {
        std::uint64_t prefix = order_.prefix(record);
        placement.prefix = prefix;
        placement.holder = nullptr;
        placement.probe = PrefixHash::Probe{nullptr, PrefixHash::kNoSlot};
        placement.positioned = false;
        placement.size = entries_.size();
        placement.version = entries_.version();
        if (exact_) {
            placement.probe = exact_->probe(prefix, record);
            placement.holder = placement.probe.row;
        } else if (unique_) {
            // The first entry not before the key: the row holding it, if
            // any, else where the new entry goes, since no entry has its key.
            ProbeRow on;
            Entry wanted = probeWithPrefix(prefix, record, 0, on);
            placement.at = entries_.placeOf(wanted);
            placement.positioned = true;
            if (!entries_.atEnd(placement.at) && sameKey(entries_.at(placement.at), wanted))
                placement.holder = entries_.at(placement.at).row;
        }
    }
    void add(const StoreRow& row, const Placement& placement)
    {
        Entry entry{placement.prefix, &row};
        if (placement.positioned && placement.size == entries_.size() && placement.version == entries_.version())
            entries_.insertAt(placement.at, entry);
        else
            entries_.insert(entry);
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
    // A unique index smaller than this finds keys in its order, which at that
    // size is about as fast as a hash.
    static constexpr std::size_t kHashedFrom = 64;

    const StoreRow* firstInOrder(const unsigned char* key) const;
    // Builds the hash over every entry, then finds the key through it.
    const StoreRow* firstHashing(const unsigned char* key) const;

    KeyOrder order_;
    bool unique_;
    Entries entries_;
    // A unique index's rows by key once it has been searched at its size:
    // made by a find, which is a const operation of the index.
    mutable std::optional<PrefixHash> exact_;
};

}  // namespace qvethost
