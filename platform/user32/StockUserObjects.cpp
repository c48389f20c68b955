/*
 * Supplies system cursors, system colours and their brushes, and fixed screen and double-click
 * figures. Cursors and brushes are made on first request and kept in one process-wide,
 * mutex-guarded store, so later requests get the same handle. The colour and metric queries read
 * constants and take no lock.
 */
#include <array>
#include <map>
#include <mutex>

#include "platform/core/ApiCall.h"
#include "platform/core/HandleTable.h"
#include "platform/gdi32/GdiObject.h"
#include "platform/user32/InputDevices.h"

using namespace qvet::platform;

namespace {

// Sizes both the colour table and the brush array, so one index check, 0 to 30, covers both.
constexpr int kSystemColourCount = 31;

// The classic system colours, index by COLOR_x.
const COLORREF kSystemColours[kSystemColourCount] = {
    RGB(200, 200, 200), RGB(0, 0, 0), RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
    RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0),
    RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215), RGB(255, 255, 255),
    RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0), RGB(0, 0, 0),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0), RGB(255, 255, 225),
    RGB(0, 0, 0), RGB(0, 102, 204), RGB(185, 209, 234), RGB(215, 228, 242), RGB(51, 153, 255),
    RGB(240, 240, 240),
};

// Cursors are keyed by the integer value of their resource name. The current cursor is one for the
// whole process, not one per thread.
struct UserObjects {
    std::mutex mutex;
    std::map<ULONG_PTR, HCURSOR> cursors;
    HCURSOR current = nullptr;
    std::array<HBRUSH, kSystemColourCount> brushes{};
};

UserObjects& userObjects()
{
    static UserObjects* objects = new UserObjects;
    return *objects;
}

} // namespace

extern "C" {

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    ApiCall call("LoadCursorA", hInstance, lpCursorName);
    if (call.injectedFailure()) {
        return call.result<HCURSOR>(nullptr);
    }
    // Only the system cursors exist: there are no module resources.
    if (hInstance != nullptr || !IS_INTRESOURCE(lpCursorName) || lpCursorName == nullptr) {
        return call.result<HCURSOR>(nullptr);
    }
    UserObjects& objects = userObjects();
    std::lock_guard<std::mutex> lock(objects.mutex);
    // Indexing inserts a null handle for a new name, which the next step fills. The reference
    // stays usable because the mutex is held.
    HCURSOR& cursor = objects.cursors[reinterpret_cast<ULONG_PTR>(lpCursorName)];
    if (cursor == nullptr) {
        cursor = toHandle<HCURSOR>(allocateHandleValue());
    }
    return call.result(cursor);
}

// Null is stored like any other handle, and the first call returns null because nothing was set
// before.
HCURSOR WINAPI SetCursor(HCURSOR hCursor)
{
    UserObjects& objects = userObjects();
    std::lock_guard<std::mutex> lock(objects.mutex);
    HCURSOR previous = objects.current;
    objects.current = hCursor;
    return previous;
}

HBRUSH WINAPI GetSysColorBrush(int nIndex)
{
    if (nIndex < 0 || nIndex >= kSystemColourCount) {
        return nullptr;
    }
    UserObjects& objects = userObjects();
    std::lock_guard<std::mutex> lock(objects.mutex);
    // The store keeps this handle and gives it to each caller that asks for the index, so it is
    // shared rather than owned by one caller.
    HBRUSH& brush = objects.brushes[static_cast<std::size_t>(nIndex)];
    if (brush == nullptr) {
        brush = addGdiObject<HBRUSH>(std::make_shared<BrushObject>(kSystemColours[nIndex], true));
    }
    return brush;
}

// An index out of range gives 0, which is also the value of black, so the result alone does not
// reveal a bad index.
DWORD WINAPI GetSysColor(int nIndex)
{
    return nIndex >= 0 && nIndex < kSystemColourCount ? kSystemColours[nIndex] : 0;
}

int WINAPI GetSystemMetrics(int nIndex)
{
    switch (nIndex) {
    case SM_CXSCREEN: return 1920;
    case SM_CYSCREEN: return 1080;
    case SM_CXDOUBLECLK: return InputDevices::kDoubleClickWidth;
    case SM_CYDOUBLECLK: return InputDevices::kDoubleClickHeight;
    // A metric that is not listed reads as 0.
    default: return 0;
    }
}

UINT WINAPI GetDoubleClickTime(void)
{
    return InputDevices::kDoubleClickTimeMs;
}

}
