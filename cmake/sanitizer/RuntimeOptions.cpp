// Options the sanitizer runtime reads before ASAN_OPTIONS, built into every
// executable the sanitizer build's tests run: ctest, a script and a test
// binary run by hand then check the same way, and ASAN_OPTIONS can still
// override them.
//
// intercept_tls_get_addr=0: this runtime's __tls_get_addr hook takes any
// dynamic TLS block that starts 16 bytes into a page for one carrying the
// header glibc gave such blocks before 2.25, and reads the allocator's own
// chunk header in front of it as the block's address and size. libLLVM's
// TLS block (Mesa's llvmpipe loads it) is a 24-byte heap chunk allocated by
// ld.so, and one chunk of that size in 256 starts there: a process whose
// block did got a garbage range, which LeakSanitizer's exit-time tracer then
// scanned and crashed on ("Tracer caught signal 11"). Where the block lands
// depends only on the allocations before it, so the same test of the same
// build failed every time. Without the hook the leak scan loses nothing:
// dynamic TLS blocks are ld.so's allocations, which it scans as roots.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
