#pragma once

#include "BRyLibrary.h"
#include "BRyLibraryExt.h"
#include "core/CRyLibraryGlobals.h"

// Creates ask the registered extensions in the order of the store's scan and
// take the first object made. That order is the host's choice, so a test
// extension cannot count on being asked first.

// Registers a test extension beside the built-in ones: the built-ins are
// taken out of the registry and put back after it, which puts the test
// extension first in a store that scans in insertion order. Only for test
// extensions that make subtypes of their own, which no built-in answers for,
// so that the outcome does not depend on the order.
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

// Registers a test extension in place of the built-in ones, so that it
// answers every create request of the kinds it serves, whatever subtypes the
// built-ins make and in whatever order the store scans. Shut-down still
// destroys the built-ins: it unregisters and destroys each one whether it is
// registered or not.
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

// Registers a test extension in place of the built-in standard extension
// only: for a test extension that makes everything the standard extension
// makes and answers some of its subtypes differently. The other built-ins
// stay registered.
inline void registerInPlaceOfStandard(BRyLibrary* library, BRyLibraryExt* testExtension)
{
    BRyLibraryExt* const standard = libraryGlobals().standardExtension;
    if (standard != nullptr)
        library->unregisterExtension(standard);
    library->registerExtension(testExtension, testExtension->getName(), testExtension->getVendor());
}
