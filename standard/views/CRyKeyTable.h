#pragma once

// Translation of the window system's virtual-key codes into library key codes
// (RyKeyCode). The table has one pair per virtual key it knows; Shift and
// left Shift share one code, as do Control and left Control.
namespace CRyKeyTable {

struct KeyPair {
    int virtualKey;
    int libraryKey;
};

enum { PAIR_COUNT = 101 };

// The pairs in table order.
const KeyPair* pairs();

// The library code of a virtual key, 0 for a key the table does not hold.
int libraryKeyCode(int virtualKey);

}  // namespace CRyKeyTable
