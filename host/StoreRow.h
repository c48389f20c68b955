#pragma once

#include <cstdint>
#include <memory>

namespace qvethost {

// One row of a store table: its record bytes and the sequence number it was
// inserted with. Sequence numbers rise with every insert and are never reused
// in a table, so they give full scans their order and break ties between rows
// whose keys are equal in a non-unique index.
struct StoreRow {
    std::uint64_t sequence;
    std::unique_ptr<unsigned char[]> bytes;
};

}  // namespace qvethost
