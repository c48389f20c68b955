#pragma once

#include <cstdint>
#include <functional>

namespace qvethost {

// The host's time source in nanoseconds. Tests replace it to make time stamps
// and timers deterministic; by default it reads std::chrono::steady_clock,
// which never goes backwards.
class HostClock {
public:
    HostClock();

    std::int64_t now() const { return source_(); }
    // An empty function restores the steady clock.
    void set(std::function<std::int64_t()> nanosecondsNow);

private:
    std::function<std::int64_t()> source_;
};

}  // namespace qvethost
