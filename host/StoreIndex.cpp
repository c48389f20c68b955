#include "host/StoreIndex.h"

#include <utility>

namespace qvethost {

StoreIndex::StoreIndex(KeyOrder order, bool unique)
    : order_(std::move(order)), unique_(unique), entries_(EntryLess(&order_))
{
}

const StoreRow* StoreIndex::first(const unsigned char* key) const
{
    auto found = entries_.lower_bound(probe(key, 0));
    if (found == entries_.end() || !order_.sameKey(found->key, key))
        return nullptr;
    return found->row;
}

void StoreIndex::drop(const StoreRow& row)
{
    entries_.erase(Entry{row.bytes.get(), row.place, &row});
    ++version_;
}

}  // namespace qvethost
