#pragma once

#include "BRyRuntime.h"
#include "core/CRyRuntime.h"

// Null-safe reads of a runtime: before the library hands an extension its
// runtime there is no host to reach, and callers go without.
inline IRyCRT* hostServices(const BRyRuntime* runtime)
{
    return runtime != nullptr ? runtime->crt() : nullptr;
}

inline IRyTableStore* hostTables(const BRyRuntime* runtime)
{
    return runtime != nullptr ? runtime->tables() : nullptr;
}

inline int hostPool(const BRyRuntime* runtime)
{
    return runtime != nullptr ? runtime->pool() : 0;
}

inline CRyWorld* hostWorld(BRyRuntime* runtime, int worldId)
{
    return runtime != nullptr ? runtime->findWorld(worldId) : nullptr;
}

// The host as all code of one extension reaches it: through the runtime its
// factory keeps, named by that extension's accessor. A module names its own
// instance once, e.g. using KorvelHost = CRyModuleHost<korvelRuntime>.
template <CRyRuntime* (*Runtime)()>
struct CRyModuleHost {
    static IRyCRT* services() { return hostServices(Runtime()); }
    static IRyTableStore* tables() { return hostTables(Runtime()); }
    static int pool() { return hostPool(Runtime()); }
    static CRyWorld* findWorld(int worldId) { return hostWorld(Runtime(), worldId); }
};
