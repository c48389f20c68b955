// A module loaded at run time with thread-local data of its own: the loader
// allocates its TLS block from the heap on the first use in each thread, as
// it does for libLLVM under Mesa's llvmpipe.

namespace {
thread_local char t_block[24];
} // namespace

extern "C" __attribute__((visibility("default"))) void* qvetTestDynamicTlsBlock()
{
    return t_block;
}
