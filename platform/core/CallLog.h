#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace qvet::platform {

// Every call into the layer's API, in the order the calls began, as text
// such as "InvalidateRect(0x10010, NULL, 0) = 1". Only the most recent
// entries are kept so that a long-running host does not grow without bound;
// the per-function counts are kept whole.
//
// The kept entries are a ring whose strings are reused, and the counts are
// found by the address of the function's name before its text, so that a
// logged call costs two short locks and two copies, not allocations.
class CallLog {
public:
    static CallLog& instance();

    // Counts the call and opens its entry with the text; answers the
    // entry's number.
    std::uint64_t begin(const char* function, const char* text, std::size_t length);
    // Appends the text (" = result") to the entry if it is still kept.
    void finish(std::uint64_t entry, const char* text, std::size_t length);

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

    long& counter(const char* function);
    Entry& kept(std::size_t index) { return m_ring[(m_oldest + index) % kKeptEntries]; }
    const Entry& kept(std::size_t index) const { return m_ring[(m_oldest + index) % kKeptEntries]; }

    mutable std::mutex m_mutex;
    // Grows to kKeptEntries, then the oldest entry's slot takes the next.
    std::vector<Entry> m_ring;
    std::size_t m_oldest = 0;
    std::size_t m_size = 0;
    std::uint64_t m_nextNumber = 1;
    std::unordered_map<std::string, long> m_counts;
    // The counts by the address of the name a call passed; names at other
    // addresses with the same text share the count.
    std::unordered_map<const char*, long*> m_countsByAddress;
    // The function counted last and its count.
    const char* m_lastFunction = nullptr;
    long* m_lastCount = nullptr;
};

} // namespace qvet::platform
