#pragma once

#include <GL/gl.h>

namespace qvet::platform {

// Errors that glGetError reports on a test's request before the driver's
// own: a number of them, or an endless stream, as a broken driver might
// give. Also counts the glGetError calls, so that a test can tell a loop
// that drains errors from one that never ends.
class GlErrorInjection {
public:
    // count < 0: for ever; 0: none (the driver's errors only).
    static void inject(GLenum error, long count);
    // The error to report in place of the driver's, if one is planned;
    // counts the call either way.
    static bool take(GLenum* error);
    static long queries();
    static void clear();
};

} // namespace qvet::platform
