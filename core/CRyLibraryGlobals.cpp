#include "core/CRyLibraryGlobals.h"

namespace {

// Zero-initialised at load; no constructor runs.
CRyLibraryGlobals g_globals;

} // namespace

CRyLibraryGlobals& libraryGlobals()
{
    return g_globals;
}
