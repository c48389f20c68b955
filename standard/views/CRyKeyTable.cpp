/*
 * Builds two tables at compile time and answers key lookups from them at run time. buildTable lays
 * out the pairs of virtual key and library code group by group, and buildByKey turns that list
 * into an array indexed by virtual key. pairs hands out the ordered list, while libraryKeyCode
 * reads the indexed one after a range check. Both are constants, so no set-up call is needed and
 * nothing changes afterwards.
 */
#include "standard/views/CRyKeyTable.h"

#include "RyKeyCodes.h"
#include "platform/win32/user32.h"

#include <array>

namespace CRyKeyTable {
namespace {

// Letters A..W, then Z, Y, X: the library numbers the last three backwards.
constexpr char kLetters[26] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M',
                               'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'Z', 'Y', 'X'};

// Keys with codes 78 and up, in code order; Shift and Control take two
// virtual keys each.
constexpr KeyPair kNamedKeys[] = {
    {VK_SHIFT, RY_KEY_SHIFT},       {VK_LSHIFT, RY_KEY_SHIFT},     {VK_RSHIFT, RY_KEY_RSHIFT},
    {VK_CONTROL, RY_KEY_CONTROL},   {VK_LCONTROL, RY_KEY_CONTROL}, {VK_RCONTROL, RY_KEY_RCONTROL},
    {VK_LMENU, RY_KEY_LMENU},       {VK_RMENU, RY_KEY_RMENU},      {VK_SPACE, RY_KEY_SPACE},
    {VK_PRIOR, RY_KEY_PRIOR},       {VK_NEXT, RY_KEY_NEXT},        {VK_END, RY_KEY_END},
    {VK_HOME, RY_KEY_HOME},         {VK_LEFT, RY_KEY_LEFT},        {VK_UP, RY_KEY_UP},
    {VK_RIGHT, RY_KEY_RIGHT},       {VK_DOWN, RY_KEY_DOWN},        {VK_SELECT, RY_KEY_SELECT},
    {VK_PRINT, RY_KEY_PRINT},       {VK_EXECUTE, RY_KEY_EXECUTE},  {VK_SNAPSHOT, RY_KEY_SNAPSHOT},
    {VK_INSERT, RY_KEY_INSERT},     {VK_DELETE, RY_KEY_DELETE},    {VK_HELP, RY_KEY_HELP},
};

constexpr KeyPair kPadOperators[] = {
    {VK_MULTIPLY, RY_KEY_MULTIPLY}, {VK_ADD, RY_KEY_ADD},         {VK_SEPARATOR, RY_KEY_SEPARATOR},
    {VK_SUBTRACT, RY_KEY_SUBTRACT}, {VK_DECIMAL, RY_KEY_DECIMAL}, {VK_DIVIDE, RY_KEY_DIVIDE},
};

using Table = std::array<KeyPair, PAIR_COUNT>;

// The groups fill the table exactly: 26 letters, 10 digits, Escape, 10 pad digits, 6 operators, 24
// function keys and 24 named keys make 101, which is PAIR_COUNT. A group that grows must raise
// PAIR_COUNT too, or the constant evaluation writes past the end and does not compile.
constexpr Table buildTable()
{
    Table table{};
    int n = 0;
    for (int i = 0; i < 26; ++i) {
        table[n++] = {kLetters[i], RY_KEY_A + i};
    }
    for (int i = 0; i < 10; ++i) {
        table[n++] = {'0' + i, RY_KEY_0 + i};
    }
    table[n++] = {VK_ESCAPE, RY_KEY_ESCAPE};
    for (int i = 0; i < 10; ++i) {
        table[n++] = {VK_NUMPAD0 + i, RY_KEY_NUMPAD0 + i};
    }
    for (const KeyPair& pair : kPadOperators) {
        table[n++] = pair;
    }
    for (int i = 0; i < 24; ++i) {
        table[n++] = {VK_F1 + i, RY_KEY_F1 + i};
    }
    for (const KeyPair& pair : kNamedKeys) {
        table[n++] = pair;
    }
    return table;
}

constexpr Table kTable = buildTable();

// Virtual keys are bytes; a direct map answers each key event in one read.
using ByKey = std::array<unsigned char, 256>;

constexpr ByKey buildByKey()
{
    // Zero-filled first, so a key without a pair reads as 0.
    ByKey byKey{};
    for (const KeyPair& pair : kTable) {
        byKey[pair.virtualKey] = static_cast<unsigned char>(pair.libraryKey);
    }
    return byKey;
}

constexpr ByKey kByKey = buildByKey();

static_assert(kTable[PAIR_COUNT - 1].libraryKey == RY_KEY_HELP, "the table ends at Help");

}  // namespace

const KeyPair* pairs() { return kTable.data(); }

int libraryKeyCode(int virtualKey)
{
    // Checked before indexing, as the array has 256 entries and a negative or larger code would
    // read outside it.
    if (virtualKey < 0 || virtualKey > 255) {
        return RY_KEY_NONE;
    }
    return kByKey[virtualKey];
}

}  // namespace CRyKeyTable
