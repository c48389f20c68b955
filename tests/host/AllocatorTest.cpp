/*
 * Checks how the host's IRyCRT allocator keeps its books: which blocks are live, which returns are
 * refused as misuses, what a leak report says and how injected failures hit. The tests allocate
 * and free through crt, then read the results back from the host object, so the two are views of
 * the same state. Provoked misuses are either taken and cleared or raised on a separate
 * ReferenceHost, because the fixture turns those left on its own host into failures. Blocks have
 * to go back through the partner of the call that made them and with the same pool.
 */
#include "tests/support/HostTest.h"

#include <gtest/gtest-spi.h>

#include <cstring>
#include <string>

namespace {

using qvethost::ReferenceHost;

class AllocatorTest : public HostTest {
protected:
    // The HostTest base is constructed before this initialiser runs, so the host already exists
    // when its services are asked for.
    IRyCRT* crt = host.services();

    // Misuses are what these tests provoke; they are checked, then cleared so
    // that the fixture does not report them again.
    std::string takeMisuses()
    {
        std::string all;
        for (const std::string& misuse : host.misuses())
            all += misuse + "\n";
        // The texts must be joined before this call, since clearing drops them from the host.
        host.clearMisuses();
        return all;
    }
};

TEST_F(AllocatorTest, RecordsEveryLiveBlockWithItsOrigin)
{
    void* first = crt->alloc(24, 0, "first.cpp", 10);
    void* second = crt->allocBlock(100, 3, "second.cpp", 20);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    // The checks below rely on blocks being listed in the order of allocation, with those of alloc
    // and allocBlock in one list.
    auto blocks = host.liveBlocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].address, first);
    EXPECT_EQ(blocks[0].size, 24u);
    EXPECT_EQ(blocks[0].pool, 0);
    EXPECT_EQ(blocks[0].file, "first.cpp");
    EXPECT_EQ(blocks[0].line, 10);
    EXPECT_EQ(blocks[1].address, second);
    EXPECT_EQ(blocks[1].size, 100u);
    EXPECT_EQ(blocks[1].pool, 3);
    EXPECT_EQ(blocks[1].file, "second.cpp");

    // Each block goes back through its own partner, alloc with free and allocBlock with freeBlock,
    // under the pool it came from. Any other pairing would add a misuse and fail the last check.
    crt->free(first, 0, "first.cpp", 11);
    crt->freeBlock(second, 3, "second.cpp", 21);
    expectNoLiveBlocks(host);
    EXPECT_TRUE(host.misuses().empty());
}

TEST_F(AllocatorTest, ZeroSizeGivesDistinctUsableBlocks)
{
    void* a = crt->alloc(0, 0, "z.cpp", 1);
    void* b = crt->alloc(0, 0, "z.cpp", 2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Both blocks are live at once, so a shared address for empty blocks would make the second
    // free below a double free.
    EXPECT_NE(a, b);
    crt->free(a, 0, "z.cpp", 3);
    crt->free(b, 0, "z.cpp", 4);
    expectNoLiveBlocks(host);
}

TEST_F(AllocatorTest, FreeOfNullDoesNothing)
{
    crt->free(nullptr, 0, "n.cpp", 1);
    crt->freeBlock(nullptr, 0, "n.cpp", 2);
    EXPECT_TRUE(host.misuses().empty());
}

TEST_F(AllocatorTest, ReallocKeepsContentsAndMovesTheRecord)
{
    auto* text = static_cast<char*>(crt->alloc(8, 1, "r.cpp", 1));
    // Seven letters and the terminator fill the block exactly.
    std::memcpy(text, "abcdefg", 8);
    auto* grown = static_cast<char*>(crt->realloc(text, 1 << 20, 1, "r.cpp", 2));
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ(grown, "abcdefg");

    auto blocks = host.liveBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].address, grown);
    EXPECT_EQ(blocks[0].size, 1u << 20);
    EXPECT_EQ(blocks[0].line, 2);

    auto* shrunk = static_cast<char*>(crt->realloc(grown, 4, 1, "r.cpp", 3));
    ASSERT_NE(shrunk, nullptr);
    // Only four bytes are left and none is a terminator, so the contents are compared by count and
    // not as a string.
    EXPECT_EQ(std::memcmp(shrunk, "abcd", 4), 0);
    crt->free(shrunk, 1, "r.cpp", 4);
    expectNoLiveBlocks(host);
}

TEST_F(AllocatorTest, ReallocOfNullAllocates)
{
    void* block = crt->realloc(nullptr, 16, 2, "rn.cpp", 5);
    ASSERT_NE(block, nullptr);
    // This must stop the test on failure, because the next line indexes the first block.
    ASSERT_EQ(host.liveBlockCount(), 1u);
    EXPECT_EQ(host.liveBlocks()[0].pool, 2);
    crt->free(block, 2, "rn.cpp", 6);
}

TEST_F(AllocatorTest, ReallocToZeroKeepsALiveBlock)
{
    void* block = crt->alloc(16, 0, "r0.cpp", 1);
    // The C library may free the block and return null for size zero. Here the caller gets a block
    // of size 0 that is still live and must still be freed.
    void* kept = crt->realloc(block, 0, 0, "r0.cpp", 2);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(host.liveBlockCount(), 1u);
    EXPECT_EQ(host.liveBlocks()[0].size, 0u);
    crt->free(kept, 0, "r0.cpp", 3);
    expectNoLiveBlocks(host);
}

TEST_F(AllocatorTest, FailedReallocLeavesTheOldBlockLiveAndUntouched)
{
    auto* block = static_cast<char*>(crt->alloc(6, 0, "f.cpp", 1));
    std::memcpy(block, "kept!", 6);
    // The count starts with the next allocation call, so 1 hits the realloc below and the alloc
    // above is unaffected.
    host.failAllocation(1);
    EXPECT_EQ(crt->realloc(block, 4096, 0, "f.cpp", 2), nullptr);
    EXPECT_STREQ(block, "kept!");
    auto blocks = host.liveBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].address, block);
    EXPECT_EQ(blocks[0].size, 6u);
    EXPECT_EQ(blocks[0].line, 1);
    crt->free(block, 0, "f.cpp", 3);
    expectNoLiveBlocks(host);
}

// One row of the table below: provoke commits a single misuse on a fresh host, and name labels the
// row in failure output.
struct MisuseCase {
    const char* name;
    void (*provoke)(IRyCRT* crt);
    const char* expected;     // part of the misuse text
    std::size_t blocksAfter;  // blocks still live after the misuse
};

// The address of a local was never handed out by the allocator, so the host has to recognise it
// from its own records. Passing it on to the C heap would be undefined behaviour.
void freeUnknown(IRyCRT* crt)
{
    int local = 0;
    crt->free(&local, 0, "u.cpp", 7);
}

// The first free succeeds, so only the second is a misuse and no block stays live.
void freeTwice(IRyCRT* crt)
{
    void* block = crt->alloc(8, 0, "d.cpp", 1);
    crt->free(block, 0, "d.cpp", 2);
    crt->free(block, 0, "d.cpp", 3);
}

void freeBlockTwice(IRyCRT* crt)
{
    void* block = crt->allocBlock(8, 0, "d.cpp", 1);
    crt->freeBlock(block, 0, "d.cpp", 2);
    crt->freeBlock(block, 0, "d.cpp", 3);
}

// The pools differ while the calls pair up, so the pool is the one thing wrong. The free is
// refused and the block stays live.
void freeWithOtherPool(IRyCRT* crt) { crt->free(crt->alloc(8, 1, "p.cpp", 1), 2, "p.cpp", 2); }
// One live block afterwards shows that the refused realloc neither released the old block nor left
// a new one beside it.
void reallocWithOtherPool(IRyCRT* crt) { (void)crt->realloc(crt->alloc(8, 1, "p.cpp", 1), 64, 0, "p.cpp", 2); }
// Pool 0 is used on both sides here and in the two functions below, so the mismatch of the calls
// alone causes the misuse.
void freeBlockOfAlloc(IRyCRT* crt) { crt->freeBlock(crt->alloc(8, 0, "x.cpp", 1), 0, "x.cpp", 2); }
void freeOfAllocBlock(IRyCRT* crt) { crt->free(crt->allocBlock(8, 0, "x.cpp", 1), 0, "x.cpp", 2); }
// Resizing belongs to the alloc and free family; a block from allocBlock is refused even with the
// right pool.
void reallocOfAllocBlock(IRyCRT* crt) { (void)crt->realloc(crt->allocBlock(8, 0, "x.cpp", 1), 64, 0, "x.cpp", 2); }
void reallocUnknown(IRyCRT* crt)
{
    int local = 0;
    (void)crt->realloc(&local, 64, 0, "u.cpp", 9);
}

TEST_F(AllocatorTest, WrongReturnsAreRecordedNeverPassedOn)
{
    const MisuseCase cases[] = {
        {"unknown block", freeUnknown, "free of unknown block", 0},
        {"double free", freeTwice, "double free", 0},
        {"double freeBlock", freeBlockTwice, "double free", 0},
        {"wrong pool", freeWithOtherPool, "with pool 2: the block was allocated with pool 1", 1},
        {"realloc, wrong pool", reallocWithOtherPool, "realloc of block", 1},
        {"freeBlock of alloc", freeBlockOfAlloc, "came from alloc at x.cpp(1)", 1},
        {"free of allocBlock", freeOfAllocBlock, "came from allocBlock at x.cpp(1)", 1},
        {"realloc of allocBlock", reallocOfAllocBlock, "came from allocBlock", 1},
        {"realloc of unknown", reallocUnknown, "realloc of unknown block", 0},
    };
    for (const MisuseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new host for each row starts with no misuses and no blocks, so the exact counts below
        // hold whatever the earlier rows left live.
        ReferenceHost local;
        c.provoke(local.services());
        ASSERT_EQ(local.misuses().size(), 1u);
        EXPECT_NE(local.misuses()[0].find(c.expected), std::string::npos) << local.misuses()[0];
        // A refused return leaves the block where it was: still live.
        EXPECT_EQ(local.liveBlockCount(), c.blocksAfter);
    }
}

TEST_F(AllocatorTest, FreeOfTheAddressAReallocMovedAwayIsCaught)
{
    void* block = crt->alloc(8, 0, "m.cpp", 1);
    // Large enough that the C heap must move it.
    void* moved = crt->realloc(block, 1 << 22, 0, "m.cpp", 2);
    ASSERT_NE(moved, nullptr);
    // If the block grew in place, both addresses are equal and the free below would be a correct
    // one, leaving nothing to catch.
    if (moved == block)
        GTEST_SKIP() << "the C heap grew the block in place";
    crt->free(block, 0, "m.cpp", 3);
    std::string misuses = takeMisuses();
    EXPECT_NE(misuses.find("moved by realloc at m.cpp(2)"), std::string::npos) << misuses;
    EXPECT_EQ(host.liveBlockCount(), 1u);
    crt->free(moved, 0, "m.cpp", 4);
}

TEST_F(AllocatorTest, TheFixtureTurnsEveryMisuseIntoAFailure)
{
    ReferenceHost local;
    void* block = local.services()->alloc(8, 0, "t.cpp", 1);
    local.services()->free(block, 0, "t.cpp", 2);
    local.services()->free(block, 0, "t.cpp", 3);
    // The macro passes only if the statement raises exactly one non-fatal failure containing the
    // text, so one misuse must give one failure.
    EXPECT_NONFATAL_FAILURE(reportMisuses(local), "double free");
}

TEST_F(AllocatorTest, AFreedAddressHandedOutAgainIsANewBlock)
{
    // The C heap tends to give a freed address back at once for the same size.
    void* first = crt->alloc(48, 0, "a.cpp", 1);
    crt->free(first, 0, "a.cpp", 2);
    void* second = crt->alloc(48, 0, "a.cpp", 3);
    // If the heap reused the address, the record of the earlier free must be gone by now, or this
    // correct free would count as a double free.
    crt->free(second, 0, "a.cpp", 4);
    // The streamed call runs only when the check fails, so misuses are not cleared on success.
    EXPECT_TRUE(host.misuses().empty()) << takeMisuses();
    expectNoLiveBlocks(host);
}

TEST_F(AllocatorTest, LeakReportListsEveryLiveThing)
{
    void* block = crt->alloc(32, 4, "leaky.cpp", 77);
    IRyCRTString* string = crt->createString("lost text", -1, "strings.cpp", 5);
    IRyCRTTimer* timer = crt->createTimer();

    std::string report = host.leakReport();
    EXPECT_NE(report.find("leaky.cpp(77): 32 bytes, pool 4\n"), std::string::npos) << report;
    EXPECT_NE(report.find("string \"lost text\" created at strings.cpp(5)"), std::string::npos) << report;
    EXPECT_NE(report.find("timer"), std::string::npos) << report;
    EXPECT_EQ(host.liveStrings(), 1u);
    EXPECT_EQ(host.liveTimers(), 1u);
    // The string and the timer are live here too, yet the macro accepts only a single failure, so
    // all leaks have to be reported in one.
    EXPECT_NONFATAL_FAILURE(expectNoLiveBlocks(host), "leaky.cpp(77): 32 bytes, pool 4");

    crt->free(block, 4, "leaky.cpp", 78);
    string->release();
    timer->release();
    EXPECT_EQ(host.leakReport(), "");
    expectNoLiveBlocks(host);
}

TEST_F(AllocatorTest, FailsTheNthAllocationOnly)
{
    // The count is read first and compared as a difference, so calls made before this point do not
    // matter.
    long before = host.allocationCalls();
    // The three kinds of call share one counter: alloc is 1, allocBlock is 2, realloc is 3 and
    // fails, and the last alloc is 4 and succeeds.
    host.failAllocation(3);
    void* a = crt->alloc(8, 0, "n.cpp", 1);
    void* b = crt->allocBlock(8, 0, "n.cpp", 2);
    void* c = crt->realloc(a, 16, 0, "n.cpp", 3);  // the third: fails
    void* d = crt->alloc(8, 0, "n.cpp", 4);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(c, nullptr);
    EXPECT_NE(d, nullptr);
    // The failed call is counted as well, which makes four.
    EXPECT_EQ(host.allocationCalls() - before, 4);
    // These are a, b and d; a is still live because its realloc failed.
    EXPECT_EQ(host.liveBlockCount(), 3u);
    crt->free(a, 0, "n.cpp", 5);
    crt->freeBlock(b, 0, "n.cpp", 6);
    crt->free(d, 0, "n.cpp", 7);
}

TEST_F(AllocatorTest, FailsEveryAllocationFromTheNthOnUntilCleared)
{
    // With true the failure persists: call 1 succeeds, then calls 2 to 6 in the loop, 7 to
    // allocBlock and 8 to realloc return null.
    host.failAllocation(2, true);
    void* a = crt->alloc(8, 0, "e.cpp", 1);
    EXPECT_NE(a, nullptr);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(crt->alloc(8, 0, "e.cpp", 2), nullptr);
    EXPECT_EQ(crt->allocBlock(8, 0, "e.cpp", 3), nullptr);
    EXPECT_EQ(crt->realloc(nullptr, 8, 0, "e.cpp", 4), nullptr);
    host.clearAllocationFailures();
    void* b = crt->alloc(8, 0, "e.cpp", 5);
    EXPECT_NE(b, nullptr);
    crt->free(a, 0, "e.cpp", 6);
    crt->free(b, 0, "e.cpp", 7);
    expectNoLiveBlocks(host);
}

TEST_F(AllocatorTest, AFailureCountBelowOneDisarms)
{
    host.failAllocation(1);
    // Zero replaces the armed count of 1, so the next allocation succeeds.
    host.failAllocation(0);
    void* block = crt->alloc(8, 0, "d.cpp", 1);
    EXPECT_NE(block, nullptr);
    crt->free(block, 0, "d.cpp", 2);
}

TEST_F(AllocatorTest, BlocksTheLibraryLeavesAreReclaimedWithTheHost)
{
    // Run under AddressSanitizer, a leak here would fail the test binary.
    ReferenceHost local;
    // The results are dropped on purpose: the host still owns the records and gives everything
    // back when local goes out of scope.
    local.services()->alloc(100, 0, "forgotten.cpp", 1);
    local.services()->allocBlock(100, 0, "forgotten.cpp", 2);
    local.services()->createString("forgotten", -1, "forgotten.cpp", 3);
    local.services()->createTimer();
}

}  // namespace
