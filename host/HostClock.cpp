/*
 * Reads time through one replaceable function; the constructor and set both install the steady
 * clock when no other source is given, so now has something to call.
 */
#include "host/HostClock.h"

#include <chrono>
#include <utility>

namespace qvethost {

namespace {

std::int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

HostClock::HostClock() : source_(steadyNanoseconds) {}

void HostClock::set(std::function<std::int64_t()> nanosecondsNow)
{
    source_ = nanosecondsNow ? std::move(nanosecondsNow) : std::function<std::int64_t()>(steadyNanoseconds);
}

}  // namespace qvethost
