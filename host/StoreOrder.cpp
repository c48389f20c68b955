#include "host/StoreOrder.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace qvethost {

namespace {

constexpr std::uint64_t kLow63Bits = (std::uint64_t{1} << 63) - 1;

// A bijection of [0, 2^63): shifts and odd multipliers mix every input bit
// into every output bit, and each step can be undone, so distinct inputs
// stay distinct.
std::uint64_t mix63(std::uint64_t x)
{
    x &= kLow63Bits;
    x ^= x >> 29;
    x = (x * 0xbf58476d1ce4e5b9ULL) & kLow63Bits;
    x ^= x >> 32;
    x = (x * 0x94d049bb133111ebULL) & kLow63Bits;
    x ^= x >> 29;
    return x;
}

// A bijection of the 32-bit values that keeps 0 at 0.
std::uint32_t mix32(std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

}  // namespace

StoreOrder::Mode StoreOrder::modeFromEnvironment()
{
    const char* value = std::getenv("QVET_TABLE_STORE");
    if (value == nullptr || *value == '\0' || std::strcmp(value, "insertion") == 0)
        return kInsertion;
    if (std::strcmp(value, "scattered") == 0)
        return kScattered;
    throw std::invalid_argument(std::string("QVET_TABLE_STORE names no table-store mode: ") + value);
}

std::uint64_t StoreOrder::scatteredPlace(RyTableHandle table, std::uint64_t sequence)
{
    // Each table has its own offset into the mix, so two tables filled alike
    // still scan in different orders; an offset modulo 2^63 keeps distinct
    // sequences distinct.
    const std::uint64_t salt = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(table)) << 32) & kLow63Bits;
    return mix63(sequence + salt) + 1;
}

RyTableHandle StoreOrder::handle(std::uint32_t count) const
{
    if (mode_ == kInsertion)
        return static_cast<RyTableHandle>(count);
    return static_cast<RyTableHandle>(mix32(count));
}

}  // namespace qvethost
