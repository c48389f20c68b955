// An extension module whose entry point refuses with a code of its own.

class BRyLibrary;

extern "C" __attribute__((visibility("default"))) int initializeRy3dLibraryExtension(BRyLibrary*, int)
{
    return 5;
}
