/*
 * Decides call by call whether a function has to fail: schedule() stores or replaces the plan of a
 * key, and shouldFail() uses it up. m_any mirrors whether m_plans holds anything and changes only
 * under the lock.
 */
#include "platform/core/FailureInjector.h"

namespace qvet::platform {

FailureInjector& FailureInjector::instance()
{
    static FailureInjector* injector = new FailureInjector;
    return *injector;
}

void FailureInjector::schedule(const std::string& key, long skip, long count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (count == 0) {
        m_plans.erase(key);
    } else {
        m_plans[key] = Plan{skip < 0 ? 0 : skip, count};
    }
    m_any = !m_plans.empty();
}

bool FailureInjector::shouldFail(const std::string& key)
{
    if (!m_any) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_plans.find(key);
    if (found == m_plans.end()) {
        return false;
    }
    Plan& plan = found->second;
    // With skip 2 and count 1, two calls pass and the third fails and erases the plan. A negative
    // count is not decremented.
    if (plan.skip > 0) {
        --plan.skip;
        return false;
    }
    if (plan.count > 0 && --plan.count == 0) {
        m_plans.erase(found);
        m_any = !m_plans.empty();
    }
    return true;
}

void FailureInjector::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_plans.clear();
    m_any = false;
}

} // namespace qvet::platform
