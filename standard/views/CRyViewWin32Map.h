#pragma once

#include "IRyTableStore.h"

#include <cstdint>

namespace Molvane {

class CRyViewWin32;

// A row of the view map: {int32 key, pointer to the view}, one field per
// column without gaps.
#pragma pack(push, 1)
struct CRyViewWin32MapRow {
    std::int32_t key;
    CRyViewWin32* view;
};
#pragma pack(pop)

// The module-wide map from a window's key (its user data) to the Win32 view
// it belongs to, kept in the host's table store. It is made with the first
// row and destroyed with the last, so that no table outlives the views (and
// the library) it serves. Keys come from one counter that starts at 1 and is
// never reset, so a key is never reused. Host thread only.
class CRyViewWin32Map {
public:
    // The table's column list, as handed to the store.
    static const int COLUMNS[];

    // The next key.
    static std::int32_t takeKey();

    // Files the view under its key, making the map first when there is
    // none; false, with no map left behind that holds nothing, when the
    // store refuses.
    static bool insert(IRyTableStore* tables, std::int32_t key, CRyViewWin32* view);

    // Drops the key's row; the last row takes the map with it.
    static void remove(std::int32_t key);

    // The view filed under the key; null for an unknown key and when there
    // is no map.
    static CRyViewWin32* find(std::int32_t key);

    // Whether the map exists now.
    static bool exists();
};

} // namespace Molvane
