/*
 * Checks the virtual key table from both sides: chosen keys must translate to fixed library codes,
 * and a walk over the raw pairs must find every code from 1 to RY_KEY_LAST. Code 0 is the answer
 * for a key the table does not hold.
 */
#include "standard/views/CRyKeyTable.h"

#include "RyKeyCodes.h"
#include "platform/win32/user32.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct KeyCase {
    int virtualKey;
    int expected;
};

TEST(KeyTableTest, TranslatesVirtualKeys)
{
    // W is 23, but the last three letters run backwards: X is 26, Y is 25 and Z is 24.
    const KeyCase cases[] = {
        {'A', 1},         {'W', 23},          {'Z', 24},          {'Y', 25},
        {'X', 26},        {'0', 27},          {'9', 36},          {VK_ESCAPE, 37},
        {VK_NUMPAD0, 38}, {VK_NUMPAD9, 47},   {VK_MULTIPLY, 48},  {VK_DIVIDE, 53},
        {VK_F1, 54},      {VK_F24, 77},       {VK_SHIFT, 78},     {VK_LSHIFT, 78},
        {VK_RSHIFT, 79},  {VK_CONTROL, 80},   {VK_LCONTROL, 80},  {VK_RCONTROL, 81},
        {VK_LMENU, 82},   {VK_RMENU, 83},     {VK_SPACE, 84},     {VK_PRIOR, 85},
        {VK_DOWN, 92},    {VK_HELP, 99},
        // Keys the table does not hold, and values that are no virtual key.
        {VK_MENU, 0},     {VK_RETURN, 0},     {VK_TAB, 0},
        {0, 0},           {-1, 0},            {256, 0},           {0x7fffffff, 0},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(CRyKeyTable::libraryKeyCode(c.virtualKey), c.expected) << "virtual key " << c.virtualKey;
    }
}

TEST(KeyTableTest, HoldsEveryCodeOnceForDistinctKeys)
{
    std::set<int> keys;
    std::multiset<int> codes;
    const CRyKeyTable::KeyPair* pairs = CRyKeyTable::pairs();
    for (int i = 0; i < CRyKeyTable::PAIR_COUNT; ++i) {
        // insert() reports false in `second` when the key was already there, which would make its
        // translation ambiguous.
        EXPECT_TRUE(keys.insert(pairs[i].virtualKey).second) << "virtual key " << pairs[i].virtualKey << " twice";
        codes.insert(pairs[i].libraryKey);
        EXPECT_EQ(CRyKeyTable::libraryKeyCode(pairs[i].virtualKey), pairs[i].libraryKey);
    }
    for (int code = 1; code <= RY_KEY_LAST; ++code) {
        // Shift and Control each have two virtual keys, the plain one and the left one, as
        // VK_SHIFT and VK_LSHIFT both give 78.
        const std::size_t expected = (code == RY_KEY_SHIFT || code == RY_KEY_CONTROL) ? 2u : 1u;
        EXPECT_EQ(codes.count(code), expected) << "library code " << code;
    }
    EXPECT_EQ(codes.count(0), 0u);
}

}  // namespace
