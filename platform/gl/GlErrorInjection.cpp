#include "platform/gl/GlErrorInjection.h"

#include <atomic>

namespace qvet::platform {
namespace {

// Atomics rather than a lock: glGetError is called for every dataset drawn,
// and without a plan it must cost next to nothing.
std::atomic<GLenum> s_error{GL_NO_ERROR};
std::atomic<long> s_remaining{0}; // < 0: endless
std::atomic<long> s_queries{0};

} // namespace

void GlErrorInjection::inject(GLenum error, long count)
{
    s_error.store(error, std::memory_order_relaxed);
    s_queries.store(0, std::memory_order_relaxed);
    s_remaining.store(count, std::memory_order_release);
}

bool GlErrorInjection::take(GLenum* error)
{
    s_queries.fetch_add(1, std::memory_order_relaxed);
    long remaining = s_remaining.load(std::memory_order_acquire);
    while (remaining != 0) {
        if (remaining < 0 ||
            s_remaining.compare_exchange_weak(remaining, remaining - 1, std::memory_order_acq_rel)) {
            *error = s_error.load(std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}

long GlErrorInjection::queries()
{
    return s_queries.load(std::memory_order_relaxed);
}

void GlErrorInjection::clear()
{
    inject(GL_NO_ERROR, 0);
}

} // namespace qvet::platform
