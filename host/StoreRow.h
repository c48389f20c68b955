#pragma once

#include <cstdint>

namespace qvethost {

// One row of a store table: its record bytes, the sequence number it was
// inserted with and its place in the table's scans. Sequence numbers rise
// with every insert and are never reused in a table, so a cursor can tell the
// rows inserted after it opened. Places (StoreOrder) are unique in a table
// too; they give full scans their order and break ties between rows whose
// keys are equal in a non-unique index. A row and its record share one slot
// of the table's RowPool.
struct StoreRow {
    std::uint64_t sequence;
    std::uint64_t place;
    unsigned char* bytes;
};

}  // namespace qvethost
