#pragma once

#include "IRyTableStore.h"

namespace qvethost {

// The non-handle answers of the reference table store. 0 and 1 are the
// interface's own (done / row, absent / end of scan); the rest tell failures
// apart for tests, the library only sees them as "not 0" (and, for next,
// "neither a row nor the end").
enum TableStoreAnswer : int {
    kStoreDone = 0,             // also RY_CURSOR_ROW
    kStoreAbsent = 1,           // no row with that key; RY_CURSOR_END for next
    kStoreUnknownHandle = 2,    // 0, never issued, destroyed, closed or of another kind
    kStoreDuplicateKey = 3,     // a unique index already holds the key
    kStoreInjectedFailure = 4,  // failed on purpose by the test's fault schedule
    kStoreInvalidArgument = 5,  // a null record
    kStoreNoCurrentRow = 6,     // the cursor has not returned a row, or it is gone
};

static_assert(static_cast<int>(kStoreDone) == RY_CURSOR_ROW && static_cast<int>(kStoreAbsent) == RY_CURSOR_END,
              "next answers a row and the end like every other operation answers done and absent");

}  // namespace qvethost
