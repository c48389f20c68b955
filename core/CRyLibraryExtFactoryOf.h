#pragma once

#include "BRyLibraryExtFactory.h"
#include "IRyCRT.h"
#include "RyPlacement.h"
#include "core/CRyModuleHost.h"

// The factory of a built-in extension. It keeps the runtime the library
// hands it as the module-wide pointer through which all of that extension's
// code reaches the host; the pointer is never cleared. Each instantiation
// has its own pointer, so one per extension.
//
// The extension is allocated in a host block from the runtime's pool; one
// whose constructor was refused a host string is destroyed and its block
// freed again. The derived factory passes its own source file and line, so
// that the host's allocation records name the extension's source.
template <class Extension>
class CRyLibraryExtFactoryOf : public BRyLibraryExtFactory {
public:
    // Null before setRuntime.
    static CRyRuntime* runtime() { return s_runtime; }

    void setRuntime(CRyRuntime* runtime) override { s_runtime = runtime; }

protected:
    static BRyLibraryExt* allocateExtension(const char* file, int line)
    {
        IRyCRT* crt = hostServices(s_runtime);
        return ryPlacementNew<Extension>(crt, hostPool(s_runtime), file, line, crt);
    }

    static void releaseExtension(BRyLibraryExt* extension, const char* file, int line)
    {
        ryPlacementDelete(hostServices(s_runtime), extension, hostPool(s_runtime), file, line);
    }

private:
    inline static CRyRuntime* s_runtime = nullptr;
};
