/*
 * Keeps a row's entry in the key order and, once the hash exists, in the hash under the same
 * prefix, so that exact finds through either reach the same rows.
 */
#include "host/StoreIndex.h"

#include <utility>

namespace qvethost {

StoreIndex::StoreIndex(KeyOrder order, bool unique)
    : order_(std::move(order)), unique_(unique), entries_(EntryLess(&order_))
{
}

void StoreIndex::add(const StoreRow& row)
{
    std::uint64_t prefix = order_.prefix(row.bytes);
    entries_.insert(Entry{prefix, &row});
    if (exact_)
        exact_->add(prefix, &row);
}

const StoreRow* StoreIndex::firstInOrder(const unsigned char* key) const
{
    ProbeRow on;
    // Place 0 sorts before every stored row with this key, so the lower bound lands on the first
    // of them, or on another key or the end when there is none.
    Entry wanted = probe(key, 0, on);
    Position found = entries_.lowerBound(wanted);
    if (entries_.atEnd(found) || !sameKey(entries_.at(found), wanted))
        return nullptr;
    return entries_.at(found).row;
}

const StoreRow* StoreIndex::firstHashing(const unsigned char* key) const
{
    PrefixHash& hash = exact_.emplace(order_);
    hash.reserve(entries_.size());
    for (Position at = entries_.begin(); !entries_.atEnd(at); at = entries_.next(at))
        hash.add(entries_.at(at).prefix, entries_.at(at).row);
    return hash.find(order_.prefix(key), key);
}

void StoreIndex::drop(const StoreRow& row)
{
    std::uint64_t prefix = order_.prefix(row.bytes);
    entries_.erase(Entry{prefix, &row});
    if (exact_)
        exact_->drop(prefix, &row);
}

}  // namespace qvethost
