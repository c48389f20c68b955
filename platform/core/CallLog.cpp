#include "platform/core/CallLog.h"

namespace qvet::platform {

CallLog& CallLog::instance()
{
    // Never destroyed: window procedures and GL teardown may still call in
    // while static objects are being destroyed at exit.
    static CallLog* log = new CallLog;
    return *log;
}

std::uint64_t CallLog::begin(const char* function, std::string callText)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_counts[function];
    const std::uint64_t number = m_nextNumber++;
    m_entries.push_back(Entry{number, std::move(callText)});
    if (m_entries.size() > kKeptEntries) {
        m_entries.pop_front();
    }
    return number;
}

void CallLog::finish(std::uint64_t entry, const std::string& resultText)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_entries.empty() || entry < m_entries.front().number) {
        return;
    }
    // Entries are numbered consecutively, so the entry sits at a known place.
    const std::size_t index = static_cast<std::size_t>(entry - m_entries.front().number);
    if (index < m_entries.size()) {
        m_entries[index].text += " = ";
        m_entries[index].text += resultText;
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
    return m_entries.size();
}

std::string CallLog::line(std::size_t index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return index < m_entries.size() ? m_entries[index].text : std::string();
}

void CallLog::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
    m_counts.clear();
}

} // namespace qvet::platform
