/*
 * Adds up the nanoseconds between start and stop readings of the host clock, and stays registered
 * with the tracker from construction to destruction.
 */
#include "host/HostTimer.h"

#include "host/HostClock.h"
#include "host/HostObjectTracker.h"

namespace qvethost {

HostTimer::HostTimer(HostObjectTracker& tracker, const HostClock& clock) : tracker_(tracker), clock_(clock)
{
    tracker_.add(this);
}

HostTimer::~HostTimer() { tracker_.remove(this); }

void HostTimer::reset()
{
    // A stretch in progress is dropped; startedAt_ may stay stale because stop reads it only after
    // a start.
    totalNanoseconds_ = 0;
    running_ = false;
}

void HostTimer::start()
{
    if (running_)
        return;
    startedAt_ = clock_.now();
    running_ = true;
}

void HostTimer::stop()
{
    if (!running_)
        return;
    totalNanoseconds_ += clock_.now() - startedAt_;
    running_ = false;
}

double HostTimer::elapsed() const { return static_cast<double>(totalNanoseconds_) * 1e-9; }

// The timer must come from new, and nobody may use it afterwards.
void HostTimer::release() { delete this; }

}  // namespace qvethost
