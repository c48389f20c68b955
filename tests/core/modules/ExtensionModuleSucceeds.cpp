// An extension module whose entry point accepts the library. It keeps what
// it was called with so that the test can ask.

class BRyLibrary;

namespace {

int g_calls = 0;
BRyLibrary* g_library = nullptr;
int g_reserved = -1;

}  // namespace

extern "C" __attribute__((visibility("default"))) int initializeRy3dLibraryExtension(BRyLibrary* library, int reserved)
{
    ++g_calls;
    g_library = library;
    g_reserved = reserved;
    return 0;
}

extern "C" __attribute__((visibility("default"))) int testModuleCalls()
{
    return g_calls;
}

extern "C" __attribute__((visibility("default"))) BRyLibrary* testModuleLibrary()
{
    return g_library;
}

extern "C" __attribute__((visibility("default"))) int testModuleReserved()
{
    return g_reserved;
}
