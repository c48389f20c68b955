#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace qvet::platform {

// Every call into the layer's API, in the order the calls began, as text
// such as "InvalidateRect(0x10010, NULL, 0) = 1". Only the most recent
// entries are kept so that a long-running host does not grow without bound;
// the per-function counts are kept whole.
class CallLog {
public:
    static CallLog& instance();

    // Counts the call and opens its entry; answers the entry's number.
    std::uint64_t begin(const char* function, std::string callText);
    // Appends " = result" to the entry if it is still kept.
    void finish(std::uint64_t entry, const std::string& resultText);

    long count(const std::string& function) const;
    std::size_t size() const;
    // Entry `index` of those kept, oldest first; empty past the end.
    std::string line(std::size_t index) const;
    void clear();

private:
    struct Entry {
        std::uint64_t number;
        std::string text;
    };

    static constexpr std::size_t kKeptEntries = 65536;

    mutable std::mutex m_mutex;
    std::deque<Entry> m_entries;
    std::uint64_t m_nextNumber = 1;
    std::unordered_map<std::string, long> m_counts;
};

} // namespace qvet::platform
