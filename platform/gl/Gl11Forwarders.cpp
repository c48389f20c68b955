// The OpenGL 1.1 exports that go straight to the driver. Their declarations
// come from <GL/gl.h>, which gives them default visibility, so they leave
// libqvetplatform.so like opengl32's exports leave the DLL.

#include "platform/gl/GlEntryPoints.h"
#include "platform/gl/GlTrace.h"

using qvet::platform::realGl;

extern "C" {

#define QVET_GL_FORWARDED(result, name, parameters, arguments)                                                    \
    result GLAPIENTRY gl##name parameters                                                                       \
    {                                                                                                           \
        QVET_GL_TRACE("gl" #name, arguments);                                                                   \
        return realGl().name arguments;                                                                         \
    }
#define QVET_GL_INTERCEPTED(result, name, parameters, arguments)
#include "platform/gl/Gl11Functions.inc"
#undef QVET_GL_INTERCEPTED
#undef QVET_GL_FORWARDED

}
