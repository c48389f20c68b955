#pragma once

#include "host/ReferenceHost.h"

namespace qvetbench {

// One reference host for a whole benchmark program, silent, never torn
// down: the library's blocks may outlive the benchmarks that made them.
inline qvethost::ReferenceHost& quietHost()
{
    static qvethost::ReferenceHost* reference = [] {
        auto* made = new qvethost::ReferenceHost();
        made->setEcho(false);
        return made;
    }();
    return *reference;
}

} // namespace qvetbench
