// A module for the loader tests to load.

extern "C" __attribute__((visibility("default"))) int qvetTestModuleAnswer()
{
    return 42;
}
