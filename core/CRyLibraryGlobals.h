#pragma once

class BRyLibraryExt;
class CRyDebugAttributeStringReadOnly;
class CRyDebugNode;
class CRyRuntime;
class IRyCRT;
class IRyTableStore;

// The library's process-wide state besides the library object itself. Plain
// data, zero before the first initialisation, so that nothing runs at load
// time. The host pointers are null outside initialise .. shut-down.
struct CRyLibraryGlobals {
    IRyCRT* crt;
    IRyTableStore* tables;
    CRyRuntime* runtime;
    CRyDebugNode* root;
    CRyDebugAttributeStringReadOnly* abiVersion;
    CRyDebugAttributeStringReadOnly* version;
    BRyLibraryExt* structuralExtension;
    BRyLibraryExt* openGLExtension;
    BRyLibraryExt* standardExtension;
};

CRyLibraryGlobals& libraryGlobals();

// Every allocation of the library goes to this pool.
enum { QVET_POOL = 0 };
