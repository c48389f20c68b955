#pragma once

#include "IRyCRT.h"

#include <cstdint>

namespace qvethost {

class HostClock;
class HostObjectTracker;

// A stopwatch over the host clock: the total of the completed start/stop
// stretches since the last reset. A stretch still running is not part of the
// total until it is stopped; a start while running and a stop while stopped
// change nothing.
class HostTimer final : public IRyCRTTimer {
public:
    HostTimer(HostObjectTracker& tracker, const HostClock& clock);
    ~HostTimer() override;
    HostTimer(const HostTimer&) = delete;
    HostTimer& operator=(const HostTimer&) = delete;

    void reset() override;
    void start() override;
    void stop() override;
    double elapsed() const override;
    void release() override;

private:
    HostObjectTracker& tracker_;
    const HostClock& clock_;
    std::int64_t totalNanoseconds_ = 0;
    std::int64_t startedAt_ = 0;
    bool running_ = false;
};

}  // namespace qvethost
