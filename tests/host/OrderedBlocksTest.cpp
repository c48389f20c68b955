// The sorted blocks under the table store's rows and indexes, with blocks of
// eight entries so that every few changes split or merge one, checked step by
// step against a std::set doing the same.
#include "host/OrderedBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <vector>

namespace {

using Blocks = qvethost::OrderedBlocks<int, std::less<int>, 8>;

std::vector<int> contents(const Blocks& blocks)
{
    std::vector<int> values;
    for (Blocks::Position at = blocks.begin(); !blocks.atEnd(at); at = blocks.next(at))
        values.push_back(blocks.at(at));
    return values;
}

void expectSame(const Blocks& blocks, const std::set<int>& model)
{
    ASSERT_EQ(blocks.size(), model.size());
    ASSERT_EQ(contents(blocks), std::vector<int>(model.begin(), model.end()));
    // Bounds of values in the set, between its values and beyond both ends.
    for (int probe = -1; probe <= 2 * static_cast<int>(model.size()) + 2; probe += 1) {
        auto lower = model.lower_bound(probe);
        Blocks::Position found = blocks.lowerBound(probe);
        ASSERT_EQ(blocks.atEnd(found), lower == model.end()) << "lower bound of " << probe;
        if (lower != model.end()) {
            ASSERT_EQ(blocks.at(found), *lower) << "lower bound of " << probe;
        }
        auto upper = model.upper_bound(probe);
        found = blocks.upperBound(probe);
        ASSERT_EQ(blocks.atEnd(found), upper == model.end()) << "upper bound of " << probe;
        if (upper != model.end()) {
            ASSERT_EQ(blocks.at(found), *upper) << "upper bound of " << probe;
        }
    }
}

TEST(OrderedBlocksTest, RandomInsertsAndRemovalsMatchASetThroughEverySplitAndMerge)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        Blocks blocks;
        std::set<int> model;
        // Grow to a few hundred entries, shrink to nothing, grow again.
        for (int phase = 0; phase < 3; ++phase) {
            bool growing = phase != 1;
            for (int step = 0; step < 400; ++step) {
                int value = static_cast<int>(random() % 300);
                bool insert = growing ? random() % 4 != 0 : random() % 4 == 0;
                if (insert && !model.count(value)) {
                    blocks.insert(value);
                    model.insert(value);
                } else if (!insert) {
                    EXPECT_EQ(blocks.erase(value), model.erase(value) == 1) << value;
                }
                if (step % 23 == 0)
                    expectSame(blocks, model);
            }
            expectSame(blocks, model);
        }
    }
}

TEST(OrderedBlocksTest, EmptiedBlocksAtEitherEndAndInTheMiddleLeaveTheRestInOrder)
{
    // Eight blocks of eight, filled in order; then whole blocks are emptied
    // from the front, the back and the middle.
    Blocks blocks;
    std::set<int> model;
    for (int value = 0; value < 64; ++value) {
        blocks.insert(value);
        model.insert(value);
    }
    EXPECT_EQ(blocks.blockCount(), 8u);
    for (int value : {0, 1, 2, 3, 4, 5, 6, 7, 63, 62, 61, 60, 59, 58, 57, 56, 24, 25, 26, 27, 28, 29, 30, 31}) {
        ASSERT_TRUE(blocks.erase(value));
        model.erase(value);
        expectSame(blocks, model);
    }
    EXPECT_FALSE(blocks.erase(0));
    EXPECT_FALSE(blocks.erase(64));
    EXPECT_LT(blocks.blockCount(), 8u);
}

TEST(OrderedBlocksTest, BlocksGivenBackByRemovalsServeLaterSplitsWithNothingLeftInThem)
{
    // Emptied and merged blocks are kept for reuse and linked through their
    // own entries; refilling the gaps out of order splits blocks again,
    // which takes those blocks back, and no link may show as an entry.
    Blocks blocks;
    std::set<int> model;
    for (int value = 0; value < 96; ++value) {
        blocks.insert(value);
        model.insert(value);
    }
    for (int value = 8; value < 88; ++value) {
        if (value % 16 != 0) {
            ASSERT_TRUE(blocks.erase(value));
            model.erase(value);
        }
    }
    expectSame(blocks, model);
    std::size_t fewest = blocks.blockCount();
    for (int value = 87; value >= 8; --value) {
        if (value % 16 != 0) {
            blocks.insert(value);
            model.insert(value);
        }
    }
    expectSame(blocks, model);
    EXPECT_GT(blocks.blockCount(), fewest);
}

TEST(OrderedBlocksTest, EntriesThatComeInOrderFillWholeBlocksAndKeepPositions)
{
    Blocks blocks;
    blocks.insert(0);
    Blocks::Position first = blocks.begin();
    std::uint64_t version = blocks.version();
    for (int value = 1; value < 80; ++value)
        blocks.insert(value);
    // Appending moves nothing: the first position still holds.
    EXPECT_EQ(blocks.version(), version);
    EXPECT_EQ(blocks.at(first), 0);
    EXPECT_EQ(blocks.blockCount(), 10u);
    // An insert in the middle may move entries, and says so.
    blocks.erase(40);
    EXPECT_NE(blocks.version(), version);
    version = blocks.version();
    blocks.insert(40);
    EXPECT_NE(blocks.version(), version);
    std::set<int> model;
    for (int value = 0; value < 80; ++value)
        model.insert(value);
    expectSame(blocks, model);
}

TEST(OrderedBlocksTest, APlaceFoundBeforeTheInsertTakesTheEntryAtEveryBlockEdge)
{
    // Eight full blocks of the even numbers 0..126; each odd number then
    // goes in where placeOf puts it: between two blocks, at a block's start
    // and end, and into the middle of a full block, which splits it with the
    // place in either half or just between them.
    Blocks blocks;
    std::set<int> model;
    for (int value = 0; value < 128; value += 2) {
        blocks.insert(value);
        model.insert(value);
    }
    ASSERT_EQ(blocks.blockCount(), 8u);
    for (int value : {15, 17, 1, 127, 23, 25, 39, 37, 35, 33, -1, 41, 43, 45, 47, 49, 51, 53}) {
        SCOPED_TRACE(value);
        Blocks::Position at = blocks.placeOf(value);
        Blocks::Position lower = blocks.lowerBound(value);
        ASSERT_EQ(blocks.atEnd(at), blocks.atEnd(lower));
        if (!blocks.atEnd(at)) {
            ASSERT_EQ(blocks.at(at), blocks.at(lower));
        }
        blocks.insertAt(at, value);
        model.insert(value);
        expectSame(blocks, model);
    }
}

TEST(OrderedBlocksTest, RandomPlacedInsertsAndRemovalsMatchASet)
{
    for (unsigned seed : {4u, 5u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        Blocks blocks;
        std::set<int> model;
        for (int step = 0; step < 1200; ++step) {
            int value = static_cast<int>(random() % 400);
            if (random() % 3 != 0) {
                Blocks::Position at = blocks.placeOf(value);
                bool present = !blocks.atEnd(at) && blocks.at(at) == value;
                ASSERT_EQ(present, model.count(value) == 1) << value;
                if (!present) {
                    blocks.insertAt(at, value);
                    model.insert(value);
                }
            } else {
                EXPECT_EQ(blocks.erase(value), model.erase(value) == 1) << value;
            }
            if (step % 37 == 0)
                expectSame(blocks, model);
        }
        expectSame(blocks, model);
    }
}

}  // namespace
