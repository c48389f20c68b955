// A loadable module that is no extension: it lacks the entry point.

extern "C" __attribute__((visibility("default"))) int somethingElse()
{
    return 0;
}
