#pragma once

#include "core/CRyLibraryExtNamed.h"

// An extension of the tests' own with a name and vendor of the test's
// choosing. It makes nothing.
class TestExtension : public CRyLibraryExtNamed {
public:
    TestExtension(IRyCRT* crt, const char* name, const char* vendor)
        : CRyLibraryExtNamed(crt, name, vendor, __FILE__, __LINE__)
    {
    }
};
