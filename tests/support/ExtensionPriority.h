#pragma once

#include "BRyLibrary.h"
#include "BRyLibraryExt.h"
#include "core/CRyLibraryGlobals.h"

// Registers a test extension ahead of the built-in ones, so that the test
// extension answers every create request of the kinds it serves whatever
// subtypes the built-in extensions come to make. The built-ins are taken out
// of the registry and put back after it; they are still there for shut-down.
inline void registerAheadOfBuiltIns(BRyLibrary* library, BRyLibraryExt* testExtension)
{
    CRyLibraryGlobals& globals = libraryGlobals();
    BRyLibraryExt* const builtIns[] = {globals.structuralExtension, globals.openGLExtension,
                                       globals.standardExtension};
    for (BRyLibraryExt* builtIn : builtIns) {
        if (builtIn != nullptr)
            library->unregisterExtension(builtIn);
    }
    library->registerExtension(testExtension, testExtension->getName(), testExtension->getVendor());
    for (BRyLibraryExt* builtIn : builtIns) {
        if (builtIn != nullptr)
            library->registerExtension(builtIn, builtIn->getName(), builtIn->getVendor());
    }
}
