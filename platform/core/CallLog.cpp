#include "platform/core/CallLog.h"

namespace qvet::platform {

CallLog& CallLog::instance()
{
    // Never destroyed: window procedures and GL teardown may still call in
    // while static objects are being destroyed at exit.
    static CallLog* log = new CallLog;
    return *log;
}

// Nodes of an unordered_map stay where they are, so the address cache may
// point into the counts by name.
long& CallLog::counter(const char* function)
{
    // Calls come in runs of one function (a key read per modifier, a paint's
    // GDI calls): the last one is tried first.
    if (function == m_lastFunction) {
        return *m_lastCount;
    }
    auto cached = m_countsByAddress.find(function);
    long* count = nullptr;
    if (cached != m_countsByAddress.end()) {
        count = cached->second;
    } else {
        count = &m_counts[function];
        m_countsByAddress.emplace(function, count);
    }
    m_lastFunction = function;
    m_lastCount = count;
    return *count;
}

std::uint64_t CallLog::begin(const char* function, const char* text, std::size_t length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++counter(function);
    const std::uint64_t number = m_nextNumber++;
    if (m_size == kKeptEntries) {
        m_oldest = (m_oldest + 1) % kKeptEntries;
        --m_size;
    }
    const std::size_t slot = (m_oldest + m_size) % kKeptEntries;
    if (slot == m_ring.size()) {
        m_ring.emplace_back();
    }
    Entry& entry = m_ring[slot];
    entry.number = number;
    entry.text.assign(text, length);
    ++m_size;
    return number;
}

void CallLog::finish(std::uint64_t entry, const char* text, std::size_t length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_size == 0 || entry < kept(0).number) {
        return;
    }
    // Entries are numbered consecutively, so the entry sits at a known place.
    const std::uint64_t index = entry - kept(0).number;
    if (index < m_size) {
        kept(static_cast<std::size_t>(index)).text.append(text, length);
    }
}

long CallLog::count(const std::string& function) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_counts.find(function);
    return found == m_counts.end() ? 0 : found->second;
}

std::size_t CallLog::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_size;
}

std::string CallLog::line(std::size_t index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return index < m_size ? kept(index).text : std::string();
}

// The ring's strings keep their room for the entries to come.
void CallLog::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_oldest = 0;
    m_size = 0;
    m_counts.clear();
    m_countsByAddress.clear();
    m_lastFunction = nullptr;
    m_lastCount = nullptr;
}

} // namespace qvet::platform
