#pragma once

#include "core/CRyModuleHost.h"

// An error report to the host of a view's runtime, naming the view's source
// file and the line; nothing before there is a host.
inline void reportViewError(const BRyRuntime* runtime, const char* file, int line)
{
    if (IRyCRT* crt = hostServices(runtime)) {
        crt->error(file, line);
    }
}
