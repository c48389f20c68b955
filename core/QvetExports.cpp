/*
 * Brings the library up on the host's services and table store and takes it down again. The two
 * entry points share no locals: each pointer that shutdown needs, from the host's services to the
 * extensions, debug root and attributes, is parked in the library globals by initialisation. The
 * services pointer there doubles as the mark that the library is running.
 */
#include "core/QvetExports.h"

#include "BRyDebugAttribute.h"
#include "BRyLibraryExt.h"
#include "BRyLibraryExtFactory.h"
#include "CRyDebugNode.h"
#include "RyPlacement.h"
#include "core/CRyLibrary.h"
#include "core/CRyLibraryGlobals.h"
#include "core/CRyRuntime.h"
#include "opengl/CRyLibExtOpenGL.h"
#include "standard/CRyLibExtMolvane.h"
#include "structural/CRyLibExtKorvel.h"

namespace {

const char* const kVersion = "qvet-134 ABI Version 13";
const char* const kBuildText = "dynamic, dll qvet v1.34t";

// The runtime goes into the factory before the extension is created. A factory that answers null
// leaves the slot null and nothing is registered, which stopExtension later recognises.
void startExtension(CRyLibrary& library, BRyLibraryExtFactory* factory, CRyRuntime* runtime, BRyLibraryExt*& extension)
{
    factory->setRuntime(runtime);
    extension = factory->createExtension();
    if (extension != nullptr) {
        library.registerExtension(extension, extension->getName(), extension->getVendor());
    }
}

// Unregisters before destroying, so the library does not keep a pointer to a dead extension.
// Nulling the caller's slot turns a second call into a no-op.
void stopExtension(CRyLibrary& library, BRyLibraryExtFactory* factory, BRyLibraryExt*& extension)
{
    if (extension != nullptr) {
        library.unregisterExtension(extension);
        factory->destroyExtension(extension);
        extension = nullptr;
    }
}

CRyDebugAttributeStringReadOnly* addRootAttribute(IRyCRT* crt, const char* name, const char* value)
{
    CRyDebugNode* root = crt->debugRoot();
    if (root == nullptr) {
        return nullptr;
    }
    return ryPlacementNew<CRyDebugAttributeStringReadOnly>(crt, QVET_POOL, __FILE__, __LINE__, crt, root, name, value);
}

void destroyAttribute(IRyCRT* crt, CRyDebugAttributeStringReadOnly*& attribute)
{
    ryPlacementDelete(crt, attribute, QVET_POOL, __FILE__, __LINE__);
    attribute = nullptr;
}

} // namespace

const char* getQvetVersion()
{
    return kVersion;
}

BRyLibrary* initializeQvet(IRyCRT* services, IRyTableStore* tables)
{
    if (services == nullptr) {
        return nullptr;
    }
    CRyLibraryGlobals& globals = libraryGlobals();
    CRyLibrary& library = CRyLibrary::instance();
    globals.crt = services;
    globals.tables = tables;
    library.start();

    CRyRuntime& runtime = CRyRuntime::instance();
    runtime.fill(&library, services, tables);
    globals.runtime = &runtime;

    globals.root = ryPlacementNew<CRyDebugNode>(services, QVET_POOL, __FILE__, __LINE__, services, "qvet", __FILE__, __LINE__);
    services->setDebugRoot(globals.root);

    startExtension(library, getLibraryExtFactoryKorvel(), &runtime, globals.structuralExtension);
    startExtension(library, getLibraryExtFactoryOpenGL(), &runtime, globals.openGLExtension);
    startExtension(library, getLibraryExtFactoryMolvane(), &runtime, globals.standardExtension);

    globals.abiVersion = addRootAttribute(services, "abi version", kVersion);
    globals.version = addRootAttribute(services, "version", kBuildText);
    return &library;
}

void shutdownQvet(BRyLibrary* library)
{
    CRyLibraryGlobals& globals = libraryGlobals();
    // Copied to a local because the global is cleared below, while the debug root still has to be
    // deleted through these services.
    IRyCRT* crt = globals.crt;
    if (library == nullptr || crt == nullptr) {
        return;
    }
    CRyLibrary& self = CRyLibrary::instance();

    // The attributes were constructed on the debug root, so they go while it still exists.
    destroyAttribute(crt, globals.version);
    destroyAttribute(crt, globals.abiVersion);

    self.cleanUp();

    stopExtension(self, getLibraryExtFactoryMolvane(), globals.standardExtension);
    stopExtension(self, getLibraryExtFactoryKorvel(), globals.structuralExtension);
    stopExtension(self, getLibraryExtFactoryOpenGL(), globals.openGLExtension);

    self.stop();
    globals.crt = nullptr;
    globals.tables = nullptr;

    // The host lets go of the root before its memory is released, so it does not hold a dangling
    // pointer.
    crt->setDebugRoot(nullptr);
    ryPlacementDelete(crt, globals.root, QVET_POOL, __FILE__, __LINE__);
    globals.root = nullptr;
}
