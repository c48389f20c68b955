#pragma once

#include <array>
#include <string>
#include <unordered_set>

namespace qvethost {

// Copies of the source-file names callers pass with their allocations, one
// per distinct name, so that a block can keep its name as a pointer. Callers
// pass the same few literals over and over; a small cache keyed by the
// caller's pointer, checked against the stored text, avoids hashing the text
// on every call while staying right for a caller that reuses one buffer for
// different names.
class SourceNames {
public:
    // The stored copy of the name; null is taken as the empty name.
    const std::string* intern(const char* name);

private:
    struct Cached {
        const char* given = nullptr;
        const std::string* stored = nullptr;
    };

    std::array<Cached, 64> cache_{};
    std::unordered_set<std::string> names_;
};

}  // namespace qvethost
