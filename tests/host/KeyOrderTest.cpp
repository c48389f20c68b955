// Key orders compare records through a normalised prefix first and the
// fields only when prefixes tie: for each column type a list of values in
// ascending order, in groups of equal ones, must come out in that order by
// both routes.
#include "host/KeyOrder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using qvethost::ColumnLayout;
using qvethost::KeyOrder;

// A record of one or two key fields; groups[i] is the rank of record i, equal
// ranks for equal keys.
struct Ordered {
    std::vector<std::vector<unsigned char>> records;
    std::vector<int> ranks;
};

int sign(int value) { return (value > 0) - (value < 0); }

void expectOrder(const KeyOrder& order, const Ordered& ordered)
{
    for (std::size_t i = 0; i < ordered.records.size(); ++i) {
        for (std::size_t j = 0; j < ordered.records.size(); ++j) {
            const unsigned char* a = ordered.records[i].data();
            const unsigned char* b = ordered.records[j].data();
            int expected = sign(ordered.ranks[i] - ordered.ranks[j]);
            EXPECT_EQ(sign(order.compare(a, b)), expected) << "records " << i << " and " << j;
            EXPECT_EQ(sign(order.compareWithPrefixes(order.prefix(a), a, order.prefix(b), b)), expected)
                << "records " << i << " and " << j << " by prefix";
        }
    }
}

template <class T>
Ordered ofValues(const std::vector<std::vector<T>>& groups)
{
    Ordered ordered;
    for (std::size_t rank = 0; rank < groups.size(); ++rank) {
        for (T value : groups[rank]) {
            std::vector<unsigned char> record(sizeof value);
            std::memcpy(record.data(), &value, sizeof value);
            ordered.records.push_back(record);
            ordered.ranks.push_back(static_cast<int>(rank));
        }
    }
    return ordered;
}

TEST(KeyOrderTest, NumbersAndPointersOrderByValueThroughThePrefix)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    expectOrder(KeyOrder({{RY_COLUMN_DOUBLE, 8, 0}}),
                ofValues<double>({{-inf}, {-1e300}, {-1.5}, {-1e-300}, {-0.0, 0.0}, {1e-300}, {2.0}, {inf},
                                  {nan, -nan}}));
    const float finf = std::numeric_limits<float>::infinity();
    const float fnan = std::numeric_limits<float>::quiet_NaN();
    expectOrder(KeyOrder({{RY_COLUMN_FLOAT, 4, 0}}),
                ofValues<float>({{-finf}, {-3.0f}, {-0.0f, 0.0f}, {1e-30f}, {3.0f}, {finf}, {fnan}}));
    expectOrder(KeyOrder({{RY_COLUMN_INT32, 4, 0}}),
                ofValues<std::int32_t>({{INT32_MIN}, {-2}, {-1}, {0}, {1}, {INT32_MAX}}));
    expectOrder(KeyOrder({{RY_COLUMN_POINTER_WIDTH, sizeof(std::intptr_t), 0}}),
                ofValues<std::intptr_t>({{std::numeric_limits<std::intptr_t>::min()}, {-1}, {0}, {7},
                                         {std::numeric_limits<std::intptr_t>::max()}}));
    expectOrder(KeyOrder({{RY_COLUMN_POINTER, sizeof(void*), 0}}),
                ofValues<std::uintptr_t>({{0}, {16}, {std::numeric_limits<std::uintptr_t>::max() - 15}}));
}

// An int32 then a 12-byte text: the prefix holds the number and the text's
// first four bytes, so texts that agree that far are told apart by the
// fields.
TEST(KeyOrderTest, KeysLongerThanThePrefixFallBackToTheFields)
{
    struct Key {
        std::int32_t number;
        const char* text;
        std::size_t textBytes;  // bytes of text copied, terminator included
        int rank;
    };
    const Key keys[] = {
        {-1, "zzzz", 5, 0},
        {0, "", 1, 1},
        {0, "ab", 3, 2},
        {0, "ab\0zz", 6, 2},  // nothing after the terminator counts
        {0, "abcd", 5, 3},
        {0, "abcdA", 6, 4},
        {0, "abcdB", 6, 5},
        {0, "abcdB\xff", 7, 6},
        {0, "abcdefghijkl", 12, 7},  // fills the field: no terminator
        {0, "\xff", 2, 8},
        {1, "", 1, 9},
    };
    Ordered ordered;
    for (const Key& key : keys) {
        std::vector<unsigned char> record(16, 0);
        std::memcpy(record.data(), &key.number, 4);
        std::memcpy(record.data() + 4, key.text, key.textBytes);
        ordered.records.push_back(record);
        ordered.ranks.push_back(key.rank);
    }
    KeyOrder order({{RY_COLUMN_INT32, 4, 0}, {RY_COLUMN_TEXT, 12, 4}});
    EXPECT_FALSE(order.prefixDecides());
    expectOrder(order, ordered);
}

TEST(KeyOrderTest, TwoNumbersThatFitThePrefixAreOrderedByItAlone)
{
    KeyOrder order({{RY_COLUMN_INT32, 4, 4}, {RY_COLUMN_INT32, 4, 0}});
    EXPECT_TRUE(order.prefixDecides());
    Ordered ordered;
    const std::int32_t pairs[][2] = {{-5, 1}, {-5, 2}, {3, -7}, {3, 0}, {3, 0}, {4, INT32_MIN}};
    for (std::size_t i = 0; i < 6; ++i) {
        // The first key column is the record's second field.
        std::int32_t fields[2] = {pairs[i][1], pairs[i][0]};
        std::vector<unsigned char> record(8);
        std::memcpy(record.data(), fields, 8);
        ordered.records.push_back(record);
        ordered.ranks.push_back(i == 4 ? 3 : static_cast<int>(i));
    }
    expectOrder(order, ordered);
}

}  // namespace
