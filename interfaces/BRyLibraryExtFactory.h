#pragma once

class BRyLibraryExt;
class CRyRuntime;

// The factory of an extension. setRuntime comes first: the factory keeps the
// runtime in its extension's module-wide pointer, through which all of that
// extension's code reaches the host. Extensions are allocated and freed
// through the host allocator.
class BRyLibraryExtFactory {
public:
    virtual ~BRyLibraryExtFactory() {}                              // slot 0
    virtual void setRuntime(CRyRuntime* runtime) = 0;               // slot 1
    // Null when the host refuses the memory or a host string.
    virtual BRyLibraryExt* createExtension() = 0;                   // slot 2
    virtual void destroyExtension(BRyLibraryExt* extension) = 0;    // slot 3
};
