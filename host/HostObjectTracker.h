#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class IRyCRTVector;

namespace qvethost {

class HostString;
class HostTimer;
class HostVector;

// Keeps the strings, vectors and timers the host has handed out. They live on
// the C++ heap rather than in the tracked allocator, yet a library that loses
// one leaks just the same, so they are counted and listed too. Whatever is
// still live when the tracker goes is reclaimed with it: a host outlives every
// object it handed out.
class HostObjectTracker {
public:
    HostObjectTracker() = default;
    ~HostObjectTracker();
    HostObjectTracker(const HostObjectTracker&) = delete;
    HostObjectTracker& operator=(const HostObjectTracker&) = delete;

    void add(HostString* string);
    void remove(HostString* string);
    void add(HostVector* vector);
    void remove(HostVector* vector);
    void add(HostTimer* timer);
    void remove(HostTimer* timer);

    // The live vector behind an interface pointer, null for anything else;
    // looked up without touching the pointee, which may be wild.
    HostVector* findVector(const IRyCRTVector* vector) const;

    std::size_t liveStrings() const { return strings_.size(); }
    std::size_t liveVectors() const { return vectors_.size(); }
    std::size_t liveTimers() const { return timers_.size(); }

    // One line per live object, oldest first within each kind.
    std::vector<std::string> describeLive() const;

private:
    template <class Object>
    static std::vector<Object*> inCreationOrder(const std::unordered_map<Object*, std::uint64_t>& objects);

    // Vectors are keyed by their interface pointer, which is what
    // destroyVector is handed and may not be a HostVector at all.
    struct VectorEntry {
        HostVector* vector;
        std::uint64_t serial;
    };

    std::unordered_map<HostString*, std::uint64_t> strings_;
    std::unordered_map<const IRyCRTVector*, VectorEntry> vectors_;
    std::unordered_map<HostTimer*, std::uint64_t> timers_;
    std::uint64_t nextSerial_ = 1;
    bool reclaiming_ = false;
};

}  // namespace qvethost
