/*
 * Keeps the recorded OpenGL call lines in one process-wide list guarded by a mutex, next to the
 * atomic flag that callers test before recording.
 */
#include "platform/gl/GlTrace.h"

#include <mutex>
#include <vector>

namespace qvet::platform {

std::atomic<bool> GlTrace::s_enabled{false};

namespace {

struct TraceStore {
    std::mutex mutex;
    std::vector<std::string> lines;
};

TraceStore& store()
{
    // Never deleted, so calls traced during static destruction still find it.
    static TraceStore* made = new TraceStore;
    return *made;
}

} // namespace

void GlTrace::enable(bool on)
{
    // Turning the trace off keeps the stored lines; clear() drops them.
    s_enabled = on;
}

std::size_t GlTrace::size()
{
    TraceStore& trace = store();
    std::lock_guard<std::mutex> lock(trace.mutex);
    return trace.lines.size();
}

std::string GlTrace::line(std::size_t index)
{
    TraceStore& trace = store();
    std::lock_guard<std::mutex> lock(trace.mutex);
    return index < trace.lines.size() ? trace.lines[index] : std::string();
}

void GlTrace::clear()
{
    TraceStore& trace = store();
    std::lock_guard<std::mutex> lock(trace.mutex);
    trace.lines.clear();
}

void GlTrace::record(std::string line)
{
    TraceStore& trace = store();
    std::lock_guard<std::mutex> lock(trace.mutex);
    trace.lines.push_back(std::move(line));
}

} // namespace qvet::platform
