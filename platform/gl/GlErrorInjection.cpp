#include "platform/gl/GlErrorInjection.h"

#include <mutex>

namespace qvet::platform {
namespace {

struct Plan {
    std::mutex mutex;
    GLenum error = GL_NO_ERROR;
    long remaining = 0; // < 0: endless
    long queries = 0;
};

Plan& plan()
{
    static Plan* made = new Plan;
    return *made;
}

} // namespace

void GlErrorInjection::inject(GLenum error, long count)
{
    Plan& p = plan();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.error = error;
    p.remaining = count;
    p.queries = 0;
}

bool GlErrorInjection::take(GLenum* error)
{
    Plan& p = plan();
    std::lock_guard<std::mutex> lock(p.mutex);
    ++p.queries;
    if (p.remaining == 0) {
        return false;
    }
    if (p.remaining > 0) {
        --p.remaining;
    }
    *error = p.error;
    return true;
}

long GlErrorInjection::queries()
{
    Plan& p = plan();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.queries;
}

void GlErrorInjection::clear()
{
    inject(GL_NO_ERROR, 0);
}

} // namespace qvet::platform
