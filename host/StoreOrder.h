#pragma once

#include "IRyTableStore.h"

#include <cstdint>

namespace qvethost {

// How the reference store orders full scans and equal keys, and which handle
// values it hands out. The interface leaves both open, so a host written
// elsewhere may do either differently; the scattered mode lets the test suite
// run against such a store.
//
// - Insertion order: full scans, and rows under equal keys of a non-unique
//   index, come in insertion order; handles count up from 1.
// - Scattered: both come in an order hashed from the table and the insertion
//   sequence, the same for every scan of a table but unrelated to insertion;
//   handles are large, spread over the whole 32-bit range (negative values
//   included) and never sequential.
//
// The environment variable QVET_TABLE_STORE selects the mode of the stores
// the reference host makes: "scattered", or "insertion" (also when unset).
class StoreOrder {
public:
    enum Mode { kInsertion, kScattered };

    explicit StoreOrder(Mode mode = kInsertion) : mode_(mode) {}

    // The mode QVET_TABLE_STORE names; throws std::invalid_argument for a
    // value that names no mode, so a misspelt switch cannot pass unnoticed.
    static Mode modeFromEnvironment();

    Mode mode() const { return mode_; }

    // Where the row inserted as the sequence-th (from 1) of a table stands in
    // that table's scans: never 0 (which lies before every row), and
    // different for every sequence of one table.
    // Inline, as every insert asks.
    std::uint64_t place(RyTableHandle table, std::uint64_t sequence) const
    {
        return mode_ == kInsertion ? sequence : scatteredPlace(table, sequence);
    }

    // The count-th handle (count from 1): never 0 and different for every
    // count.
    RyTableHandle handle(std::uint32_t count) const;

private:
    static std::uint64_t scatteredPlace(RyTableHandle table, std::uint64_t sequence);

    Mode mode_;
};

}  // namespace qvethost
