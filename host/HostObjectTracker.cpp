/*
 * Keeps a map of live objects for each kind and deletes what is left when the tracker goes. A
 * HostString adds itself on construction and removes itself on destruction. All kinds draw serials
 * from one counter, and describeLive sorts strings and vectors by them because the hash maps keep
 * no creation order.
 */
#include "host/HostObjectTracker.h"

#include "host/HostString.h"
#include "host/HostTimer.h"
#include "host/HostVector.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace qvethost {

HostObjectTracker::~HostObjectTracker()
{
    // The objects unregister themselves when deleted; while reclaiming they
    // must leave the maps being walked alone.
    reclaiming_ = true;
    for (auto& entry : strings_)
        delete entry.first;
    for (auto& entry : vectors_) {
        // The element callbacks belong to library objects that may be gone
        // already, so a leaked vector's elements are dropped without them.
        entry.second.vector->abandonElements();
        delete entry.second.vector;
    }
    for (auto& entry : timers_)
        delete entry.first;
}

void HostObjectTracker::add(HostString* string) { strings_[string] = nextSerial_++; }
// The subscript converts the vector to its IRyCRTVector base, so findVector can compare the
// pointer it is given without casting it.
void HostObjectTracker::add(HostVector* vector) { vectors_[vector] = VectorEntry{vector, nextSerial_++}; }
void HostObjectTracker::add(HostTimer* timer) { timers_[timer] = nextSerial_++; }

// During reclaiming the entry stays, since erasing it would invalidate the iterator the
// destructor's loop stands on.
void HostObjectTracker::remove(HostString* string)
{
    if (!reclaiming_)
        strings_.erase(string);
}

void HostObjectTracker::remove(HostVector* vector)
{
    if (!reclaiming_)
        vectors_.erase(vector);
}

HostVector* HostObjectTracker::findVector(const IRyCRTVector* vector) const
{
    auto found = vectors_.find(vector);
    return found == vectors_.end() ? nullptr : found->second.vector;
}

void HostObjectTracker::remove(HostTimer* timer)
{
    if (!reclaiming_)
        timers_.erase(timer);
}

template <class Object>
std::vector<Object*> HostObjectTracker::inCreationOrder(const std::unordered_map<Object*, std::uint64_t>& objects)
{
    // With the serial first in each pair, sorting orders by creation; serials are unique, so
    // addresses do not decide. Objects with serials 4 and 1 come out as 1, then 4.
    std::vector<std::pair<std::uint64_t, Object*>> ordered;
    for (const auto& entry : objects)
        ordered.push_back({entry.second, entry.first});
    std::sort(ordered.begin(), ordered.end());
    std::vector<Object*> result;
    for (const auto& entry : ordered)
        result.push_back(entry.second);
    return result;
}

std::vector<std::string> HostObjectTracker::describeLive() const
{
    std::vector<std::string> lines;
    for (HostString* string : inCreationOrder(strings_)) {
        std::ostringstream line;
        line << "string \"" << string->text() << "\"";
        // A string created without a file, as createEmptyString does, is listed by its text alone.
        if (!string->originFile().empty())
            line << " created at " << string->originFile() << '(' << string->originLine() << ')';
        lines.push_back(line.str());
    }
    // The vector map stores a VectorEntry rather than a bare serial, so inCreationOrder does not
    // fit and the same sort is done here.
    std::vector<std::pair<std::uint64_t, HostVector*>> vectors;
    for (const auto& entry : vectors_)
        vectors.push_back({entry.second.serial, entry.second.vector});
    std::sort(vectors.begin(), vectors.end());
    for (const auto& entry : vectors) {
        const HostVector* vector = entry.second;
        std::ostringstream line;
        line << "vector of " << vector->size() << " elements of " << vector->elementSize() << " bytes";
        lines.push_back(line.str());
    }
    // Timer lines are identical, so their number matters but their order does not.
    for (std::size_t i = 0; i < timers_.size(); ++i)
        lines.push_back("timer");
    return lines;
}

}  // namespace qvethost
