#pragma once

#include <cstdint>
#include <mutex>

namespace qvet::platform {

// The one clock of the layer: GetTickCount, message times, timers and
// double clicks all read it. It follows the steady system clock unless a
// test switches it to virtual time, which moves only when told to (or when
// a thread waits for a timer with nothing else to do). Either way it never
// goes backwards, also across switches.
class LayerClock {
public:
    static LayerClock& instance();

    std::int64_t nanoseconds() const;
    std::int64_t milliseconds() const { return nanoseconds() / 1000000; }

    bool isVirtual() const;
    void setVirtual(bool useVirtual);
    // Moves the clock on; negative steps are ignored.
    void advance(std::int64_t nanoseconds);
    // Moves a virtual clock on to `target` if it is behind it.
    void advanceTo(std::int64_t targetNanoseconds);

private:
    LayerClock();
    std::int64_t steadyNow() const;
    std::int64_t nowLocked() const;

    mutable std::mutex m_mutex;
    bool m_virtual = false;
    std::int64_t m_virtualNow = 0;
    // Real time = steady time + offset; the offset absorbs switches and
    // advances in real mode.
    std::int64_t m_offset = 0;
};

} // namespace qvet::platform
