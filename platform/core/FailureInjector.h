#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>

namespace qvet::platform {

// Failures a test has asked for: after `skip` calls that succeed, the next
// `count` calls of a function fail (a negative count: every later call).
// Keys are function names, some with a qualifier after '#', such as
// "SetClipboardData#8" for one clipboard format or "ReadFile#short".
class FailureInjector {
public:
    static FailureInjector& instance();

    void schedule(const std::string& key, long skip, long count);
    // Consumes one call of the key's plan; true when this call must fail.
    bool shouldFail(const std::string& key);
    // The same for a plain name, which costs nothing while no plan exists.
    bool shouldFail(const char* key) { return m_any && shouldFail(std::string(key)); }
    void clear();

private:
    struct Plan {
        long skip;
        long count;
    };

    std::mutex m_mutex;
    std::unordered_map<std::string, Plan> m_plans;
    // Lets the common case, nothing scheduled, skip the lock.
    std::atomic<bool> m_any{false};
};

} // namespace qvet::platform
