#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::uintptr_t kPageSize = 4096;
// The same size as the module's TLS block, so that both come from the same
// run of equal heap chunks.
constexpr std::size_t kBlockSize = 24;

// The leak scan runs when this process exits, and ctest sees it in the exit
// status: a scan that crashes fails the test after its body has passed.
// The body puts the module's TLS block 16 bytes into a page, where the
// runtime's __tls_get_addr hook would take it for a block with an old glibc
// header and hand the scan a garbage range.
TEST(ExitLeakScanTest, ADynamicTlsBlockSixteenBytesIntoAPageLeavesTheScanWhole)
{
    void* module = dlopen(QVET_DYNAMIC_TLS_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto block = reinterpret_cast<void* (*)()>(dlsym(module, "qvetTestDynamicTlsBlock"));
    ASSERT_NE(block, nullptr);

    // Equal allocations until one's 48-byte chunk (a 16-byte header, then
    // the 24 bytes rounded up to 32) ends a page: the next chunk, the TLS
    // block's, then starts the following page, and its header puts the
    // block 16 bytes in.
    std::vector<void*> fillers;
    fillers.reserve(4096);
    while (fillers.size() < fillers.capacity()) {
        void* filler = std::malloc(kBlockSize);
        fillers.push_back(filler);
        if (reinterpret_cast<std::uintptr_t>(filler) % kPageSize == kPageSize - 32) {
            break;
        }
    }
    const auto address = reinterpret_cast<std::uintptr_t>(block());
    for (void* filler : fillers) {
        std::free(filler);
    }
    ASSERT_EQ(address % kPageSize, 16u) << "the TLS block did not land where the scan would misread it";
}

} // namespace
