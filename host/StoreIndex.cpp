#include "host/StoreIndex.h"

#include <utility>

namespace qvethost {

StoreIndex::StoreIndex(KeyOrder order, bool unique)
    : order_(std::move(order)), unique_(unique), entries_(EntryLess(&order_))
{
}

const StoreRow* StoreIndex::first(const unsigned char* key) const
{
    Entry wanted = probe(key, 0);
    Position found = entries_.lowerBound(wanted);
    if (entries_.atEnd(found) || !sameKey(entries_.at(found), wanted))
        return nullptr;
    return entries_.at(found).row;
}

void StoreIndex::drop(const StoreRow& row)
{
    entries_.erase(Entry{order_.prefix(row.bytes), row.place, row.bytes, &row});
}

}  // namespace qvethost
