#pragma once

#include "BRyLibrary.h"
#include "BRyLibraryExt.h"
#include "core/CRyLibraryGlobals.h"

// Registers a test extension in place of the built-in ones, so that the test
// extension answers every create request of the kinds it serves whatever
// subtypes the built-in extensions come to make. Creates ask the extensions
// in the order of the store's scan, which a host may choose freely, so the
// built-ins are taken out of the registry rather than put behind the test
// extension. Shut-down still destroys them: it unregisters and destroys each
// built-in whether it is registered or not.
inline void registerInPlaceOfBuiltIns(BRyLibrary* library, BRyLibraryExt* testExtension)
{
    CRyLibraryGlobals& globals = libraryGlobals();
    BRyLibraryExt* const builtIns[] = {globals.structuralExtension, globals.openGLExtension,
                                       globals.standardExtension};
    for (BRyLibraryExt* builtIn : builtIns) {
        if (builtIn != nullptr)
            library->unregisterExtension(builtIn);
    }
    library->registerExtension(testExtension, testExtension->getName(), testExtension->getVendor());
}
