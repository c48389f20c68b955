/*
 * Turns a caller's name into a lasting stored string, with a direct-mapped cache in front of the
 * set.
 */
#include "host/SourceNames.h"

#include <cstdint>
#include <cstring>

namespace qvethost {

const std::string* SourceNames::intern(const char* name)
{
    if (!name)
        name = "";
    std::uintptr_t key = reinterpret_cast<std::uintptr_t>(name);
    Cached& cached = cache_[(key ^ (key >> 7)) % cache_.size()];
    if (cached.given == name && std::strcmp(cached.stored->c_str(), name) == 0)
        return cached.stored;
    // Elements of an unordered_set keep their addresses through rehashing, so pointers returned
    // earlier stay valid.
    const std::string* stored = &*names_.emplace(name).first;
    cached = Cached{name, stored};
    return stored;
}

}  // namespace qvethost
