/*
 * Answers the time in nanoseconds from one of two sources: the steady clock plus m_offset, or
 * m_virtualNow, which stands still until advanced. Methods that read the time take m_mutex and
 * call nowLocked(), which relies on the lock being held.
 */
#include "platform/core/LayerClock.h"

#include <chrono>

namespace qvet::platform {

LayerClock& LayerClock::instance()
{
    static LayerClock* clock = new LayerClock;
    return *clock;
}

LayerClock::LayerClock()
{
    // Start a little after zero so that a time stamp of 0 always lies in
    // the past ("never happened").
    m_offset = 1000000000LL - steadyNow();
}

std::int64_t LayerClock::steadyNow() const
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::int64_t LayerClock::nowLocked() const
{
    return m_virtual ? m_virtualNow : steadyNow() + m_offset;
}

std::int64_t LayerClock::nanoseconds() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return nowLocked();
}

bool LayerClock::isVirtual() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_virtual;
}

void LayerClock::setVirtual(bool useVirtual)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (useVirtual == m_virtual) {
        return;
    }
    // Read before the flag flips, so the new source continues where the old one stood. Leaving
    // virtual time at 7 s while the steady clock reads 100 s gives an offset of -93 s.
    const std::int64_t now = nowLocked();
    m_virtual = useVirtual;
    if (useVirtual) {
        m_virtualNow = now;
    } else {
        m_offset = now - steadyNow();
    }
}

void LayerClock::advance(std::int64_t nanoseconds)
{
    if (nanoseconds <= 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_virtual) {
        m_virtualNow += nanoseconds;
    } else {
        m_offset += nanoseconds;
    }
}

void LayerClock::advanceTo(std::int64_t targetNanoseconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Real time ignores the target.
    if (m_virtual && m_virtualNow < targetNanoseconds) {
        m_virtualNow = targetNanoseconds;
    }
}

} // namespace qvet::platform
