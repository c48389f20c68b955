// The allocator serves blocks from its own arena, each behind a header: these
// cases aim at the places where an address alone must be told from a block
// (inside a live block, just past one, in a slot that was handed out again)
// and at the growth of a block across slot sizes.
#include "tests/support/HostTest.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using qvethost::ReferenceHost;

TEST(AllocatorArenaTest, AddressesThatStartNoBlockAreUnknownAndLeaveTheBlocksAlone)
{
    struct Case {
        const char* name;
        std::size_t size;     // of the live block the address is taken from
        std::ptrdiff_t shift; // from the block's start
    };
    const Case cases[] = {
        {"inside a small block", 64, 16},
        {"misaligned inside a small block", 64, 3},
        {"just past a small block", 48, 48},
        {"inside a large block", 1 << 20, 4096},
        {"just past a large block", 1 << 17, 1 << 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReferenceHost local;
        IRyCRT* crt = local.services();
        auto* block = static_cast<unsigned char*>(crt->alloc(c.size, 0, "a.cpp", 1));
        ASSERT_NE(block, nullptr);
        crt->free(block + c.shift, 0, "a.cpp", 2);
        ASSERT_EQ(local.misuses().size(), 1u);
        EXPECT_NE(local.misuses()[0].find("free of unknown block"), std::string::npos) << local.misuses()[0];
        EXPECT_EQ(local.liveBlockCount(), 1u);
        crt->free(block, 0, "a.cpp", 3);
        EXPECT_EQ(local.liveBlockCount(), 0u);
    }
}

TEST(AllocatorArenaTest, ASecondFreeNamesWhereTheBlockWentForEverySize)
{
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{100}, std::size_t{65536},
                             std::size_t{1} << 18}) {
        SCOPED_TRACE(size);
        ReferenceHost local;
        IRyCRT* crt = local.services();
        void* block = crt->alloc(size, 3, "g.cpp", 1);
        crt->free(block, 3, "g.cpp", 2);
        crt->free(block, 3, "g.cpp", 3);
        ASSERT_EQ(local.misuses().size(), 1u);
        EXPECT_NE(local.misuses()[0].find("double free, the block was already freed at g.cpp(2)"),
                  std::string::npos)
            << local.misuses()[0];
    }
}

TEST(AllocatorArenaTest, GrowingABlockThroughEverySlotSizeKeepsItsContentsAndPlace)
{
    ReferenceHost local;
    IRyCRT* crt = local.services();
    void* before = crt->alloc(10, 0, "r.cpp", 1);
    auto* block = static_cast<unsigned char*>(crt->alloc(1, 0, "r.cpp", 2));
    void* after = crt->alloc(10, 0, "r.cpp", 3);
    block[0] = 0;
    std::size_t size = 1;
    std::vector<void*> moves;
    while (size < (std::size_t{1} << 19)) {
        std::size_t grown = size + size / 3 + 7;
        void* moved = crt->realloc(block, grown, 0, "r.cpp", 4);
        ASSERT_NE(moved, nullptr);
        block = static_cast<unsigned char*>(moved);
        for (std::size_t i = 0; i < size; ++i)
            ASSERT_EQ(block[i], static_cast<unsigned char>(i % 251)) << "at " << i << " of " << size;
        for (std::size_t i = size; i < grown; ++i)
            block[i] = static_cast<unsigned char>(i % 251);
        size = grown;
    }
    std::vector<qvethost::LiveBlock> live = local.liveBlocks();
    ASSERT_EQ(live.size(), 3u);
    EXPECT_EQ(live[0].address, before);
    EXPECT_EQ(live[1].address, block);
    EXPECT_EQ(live[1].size, size);
    EXPECT_EQ(live[1].line, 4);
    EXPECT_EQ(live[2].address, after);
    crt->free(block, 0, "r.cpp", 5);
    crt->free(before, 0, "r.cpp", 6);
    crt->free(after, 0, "r.cpp", 7);
    EXPECT_TRUE(local.misuses().empty());
}

TEST(AllocatorArenaTest, AFileNameBufferReusedForAnotherNameKeepsEachBlocksOwnName)
{
    ReferenceHost local;
    IRyCRT* crt = local.services();
    char name[16];
    std::strcpy(name, "one.cpp");
    void* first = crt->alloc(8, 0, name, 1);
    std::strcpy(name, "two.cpp");
    void* second = crt->alloc(8, 0, name, 2);
    std::vector<qvethost::LiveBlock> live = local.liveBlocks();
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0].file, "one.cpp");
    EXPECT_EQ(live[1].file, "two.cpp");
    crt->free(first, 0, "f.cpp", 3);
    crt->free(second, 0, "f.cpp", 4);
}

#if defined(__SANITIZE_ADDRESS__)
// Blocks live in the allocator's own slots, so the address sanitizer knows
// them only through the marks the allocator sets: past a block's end and in
// a freed block, memory must be marked unusable as in the C heap.
TEST(AllocatorArenaDeathTest, TheSanitizerCatchesWritesPastABlockAndAfterItsFree)
{
    struct Case {
        const char* name;
        std::size_t size;
        bool freedFirst;
    };
    const Case cases[] = {
        {"one past a small block", 24, false},
        {"one past a large block", 1 << 17, false},
        {"into a freed block", 24, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(
            {
                ReferenceHost local;
                IRyCRT* crt = local.services();
                auto* block = static_cast<volatile unsigned char*>(crt->alloc(c.size, 0, "s.cpp", 1));
                if (c.freedFirst)
                    crt->free(const_cast<unsigned char*>(block), 0, "s.cpp", 2);
                block[c.freedFirst ? 0 : c.size] = 1;
            },
            "use-after-poison");
    }
}
#endif

}  // namespace
