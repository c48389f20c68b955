/*
 * Implements the user32 calls that create, find, show, move and destroy windows and read or change
 * their properties. A call turns its HWND into a shared_ptr first, so the Window object outlives a
 * procedure that destroys it midway. CreateWindowExA registers the window before its first
 * message, and destroyTree retires it after its last. In between, the destroyed flag marks that
 * teardown has begun; CreateWindowExA, ShowWindow and SetWindowPos test it again after steps that
 * may run a window procedure.
 */
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/core/ApiCall.h"
#include "platform/gdi32/DeviceContext.h"
#include "platform/user32/Activation.h"
#include "platform/user32/MessageQueue.h"
#include "platform/user32/Window.h"
#include "platform/user32/WindowClass.h"
#include "platform/win32/kernel32.h"

using namespace qvet::platform;

namespace {

// Used as a pair when nWidth is CW_USEDEFAULT.
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

// Sets ERROR_INVALID_WINDOW_HANDLE on a miss, a null handle included, so a caller only has to
// return its own failure value. Queries such as IsWindow and GetParent use findWindow instead and
// leave the last error alone.
std::shared_ptr<Window> windowOrError(HWND handle)
{
    std::shared_ptr<Window> window = findWindow(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return window;
}

// Copies what fits together with the terminator and returns the length without it. With size 5,
// "Settings" becomes "Sett" and the result is 4; with size 1 the buffer gets only the terminator
// and the result is 0.
int copyText(const std::string& text, LPSTR buffer, int size)
{
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    const int length = std::min<int>(static_cast<int>(text.size()), size - 1);
    std::memcpy(buffer, text.data(), static_cast<std::size_t>(length));
    buffer[length] = '\0';
    return length;
}

// Sends WM_DESTROY to the window and then its children, WM_NCDESTROY to
// the children and then the window, and retires them. The handle stays
// valid while the two messages are handled, so that the procedure still
// finds its own data; nothing else reaches the window from the moment
// destruction starts.
void destroyTree(const std::shared_ptr<Window>& window)
{
    // The caller has already set destroyed on this window. The visible bit goes before any
    // message, so a procedure that reads its style in WM_DESTROY finds the window hidden.
    window->style &= ~static_cast<DWORD>(WS_VISIBLE);
    if (window->queue) {
        window->queue->forgetWindow(window->handle);
    }
    // Focus must not stay on a handle that is about to be retired.
    if (focusWindow() == window->handle) {
        moveFocus(nullptr);
    }
    sendToWindow(window, WM_DESTROY, 0, 0);
    // A copy, because retiring a child unhooks it from its parent and would change the list under
    // the loop. Taken after WM_DESTROY, it reflects what that handler did to the children.
    const std::vector<HWND> children = window->children;
    for (HWND child : children) {
        // A handler run for an earlier sibling may have destroyed this child already; it must not
        // get its two messages twice.
        if (std::shared_ptr<Window> childWindow = findWindow(child); childWindow && !childWindow->destroyed) {
            childWindow->destroyed = true;
            destroyTree(childWindow);
        }
    }
    sendToWindow(window, WM_NCDESTROY, 0, 0);
    retireWindow(window);
}

// The window rectangle in screen coordinates.
RECT screenRect(const Window& window)
{
    RECT rect = window.rect;
    // Each rectangle is relative to the parent, so adding every ancestor's left and top gives
    // screen coordinates. A child at 10,20 in a top-level window at 100,50 ends up at 110,70.
    // Right and bottom shift by the same amounts, which keeps the size.
    for (std::shared_ptr<Window> up = window.parentWindow(); up; up = up->parentWindow()) {
        rect.left += up->rect.left;
        rect.right += up->rect.left;
        rect.top += up->rect.top;
        rect.bottom += up->rect.top;
    }
    return rect;
}

// ShowWindow and SetWindowPos come here only for windows without a parent; SetForegroundWindow
// comes here for whichever valid window it is given.
void activate(HWND window)
{
    setForeground(window);
    moveFocus(window);
}

} // namespace

extern "C" {

// Builds the window hidden, makes it findable, then sends WM_NCCREATE, WM_CREATE, WM_SIZE and
// WM_MOVE in that order and shows it last. A handler may destroy the window at each stage, so the
// flag is tested before the next one, and the result is then null.
HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x,
    int y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam)
{
    ApiCall call("CreateWindowExA", hex(dwExStyle), lpClassName, lpWindowName, hex(dwStyle), x, y, nWidth,
        nHeight, hWndParent, hMenu, hInstance, lpParam);
    if (call.injectedFailure()) {
        return call.result<HWND>(nullptr);
    }
    std::shared_ptr<WindowClass> windowClass = findWindowClass(lpClassName);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return call.result<HWND>(nullptr);
    }
    std::shared_ptr<Window> parent;
    // A parent handle has to resolve even without WS_CHILD, when it only names an owner.
    if (hWndParent != nullptr) {
        parent = windowOrError(hWndParent);
        if (!parent) {
            return call.result<HWND>(nullptr);
        }
    }
    // Only x is tested: CW_USEDEFAULT there makes y irrelevant and puts the window at 0,0. In the
    // same way nWidth decides for nHeight.
    if (x == CW_USEDEFAULT) {
        x = 0;
        y = 0;
    }
    if (nWidth == CW_USEDEFAULT) {
        nWidth = kDefaultWidth;
        nHeight = kDefaultHeight;
    }

    auto window = std::make_shared<Window>();
    window->windowClass = windowClass;
    window->queue = MessageQueue::current();
    window->title = lpWindowName != nullptr ? lpWindowName : "";
    // Hidden until the creation messages are done, so that showWindow later sees a real change.
    // The caller's wish is still read from dwStyle.
    window->style = dwStyle & ~static_cast<DWORD>(WS_VISIBLE);
    window->exStyle = dwExStyle;
    window->topmost = (dwExStyle & WS_EX_TOPMOST) != 0;
    // Negative sizes become 0, so right is never less than left at creation.
    window->rect = RECT{x, y, x + std::max(nWidth, 0), y + std::max(nHeight, 0)};
    // Copied per window: replacing it through GWLP_WNDPROC affects this window and not its class.
    window->procedure = windowClass->procedure;
    // Only a child window belongs to its parent; for a top-level window the
    // "parent" is an owner, which changes nothing here.
    if (parent && (dwStyle & WS_CHILD)) {
        window->parent = parent;
        // For a child the menu argument carries its numeric id, which GWLP_ID reads back.
        window->id = reinterpret_cast<LONG_PTR>(hMenu);
    }
    // The handle table, the queue and the parent's list are filled before the first message, so
    // the procedure can already pass its HWND to other calls.
    window->handle = toHandle<HWND>(allocateHandleValue());
    windows().insert(handleValue(window->handle), window);
    window->queue->addWindow(window);
    if (std::shared_ptr<Window> up = window->parentWindow()) {
        up->children.push_back(window->handle);
    }
    // Made before WM_CREATE, whose handler may call GetDC and must be given this DC. CS_CLASSDC
    // also gets one DC per window here.
    if (windowClass->style & (CS_OWNDC | CS_CLASSDC)) {
        window->ownDc = createDeviceContext(DeviceContextKind::Window, window, true);
    }

    // Lives on this stack frame, so the procedure may read it only while it handles the two
    // creation messages. Position and size have the defaults filled in; the style is the requested
    // one, WS_VISIBLE included.
    CREATESTRUCTA create{};
    create.lpCreateParams = lpParam;
    create.hInstance = hInstance;
    create.hMenu = hMenu;
    create.hwndParent = hWndParent;
    create.cy = window->height();
    create.cx = window->width();
    create.y = y;
    create.x = x;
    create.style = static_cast<LONG>(dwStyle);
    create.lpszName = lpWindowName;
    create.lpszClass = lpClassName;
    create.dwExStyle = dwExStyle;
    const LPARAM createParam = reinterpret_cast<LPARAM>(&create);

    // FALSE refuses the window. It has not had WM_CREATE, so it gets WM_NCDESTROY without
    // WM_DESTROY, unless the handler destroyed it and destroyTree has sent both.
    if (sendToWindow(window, WM_NCCREATE, 0, createParam) == FALSE) {
        if (!window->destroyed) {
            window->destroyed = true;
            sendToWindow(window, WM_NCDESTROY, 0, 0);
            retireWindow(window);
        }
        return call.result<HWND>(nullptr);
    }
    // The first test covers a WM_NCCREATE handler that destroyed the window and still returned
    // TRUE; the last covers a WM_CREATE handler that destroyed it and returned -1, where a second
    // destroyTree would repeat the messages.
    if (!window->destroyed && sendToWindow(window, WM_CREATE, 0, createParam) == -1 && !window->destroyed) {
        window->destroyed = true;
        destroyTree(window);
    }
    if (!window->destroyed) {
        // Width goes in the low word and height in the high one: 640 by 480 is 0x01E00280.
        sendToWindow(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(window->width(), window->height()));
    }
    if (!window->destroyed) {
        sendToWindow(window, WM_MOVE, 0, MAKELPARAM(window->rect.left, window->rect.top));
    }
    // Shows without calling activate, unlike ShowWindow.
    if (!window->destroyed && (dwStyle & WS_VISIBLE)) {
        showWindow(window, true);
    }
    if (window->destroyed) {
        return call.result<HWND>(nullptr);
    }
    noteCreatedWindow(window->handle);
    return call.result(window->handle);
}

// A nested call from the window's own WM_DESTROY handler finds destroyed set and answers FALSE
// without sending anything.
BOOL WINAPI DestroyWindow(HWND hWnd)
{
    ApiCall call("DestroyWindow", hWnd);
    if (call.injectedFailure()) {
        return call.result(FALSE);
    }
    std::shared_ptr<Window> window = windowOrError(hWnd);
    if (!window || window->destroyed) {
        return call.result(FALSE);
    }
    window->destroyed = true;
    destroyTree(window);
    return call.result(TRUE);
}

BOOL WINAPI IsWindow(HWND hWnd)
{
    // Still TRUE while WM_DESTROY and WM_NCDESTROY are being handled.
    return findWindow(hWnd) ? TRUE : FALSE;
}

BOOL WINAPI IsWindowVisible(HWND hWnd)
{
    std::shared_ptr<Window> window = findWindow(hWnd);
    return window && window->isShown() ? TRUE : FALSE;
}

// The walk starts at the parent, so a window is not its own child, while a grandchild counts.
// Owners are not followed, since CreateWindowExA does not record them.
BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd)
{
    std::shared_ptr<Window> window = findWindow(hWnd);
    for (std::shared_ptr<Window> up = window ? window->parentWindow() : nullptr; up; up = up->parentWindow()) {
        if (up->handle == hWndParent) {
            return TRUE;
        }
    }
    return FALSE;
}

HWND WINAPI GetParent(HWND hWnd)
{
    std::shared_ptr<Window> window = findWindow(hWnd);
    std::shared_ptr<Window> parent = window ? window->parentWindow() : nullptr;
    return parent ? parent->handle : nullptr;
}

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow)
{
    ApiCall call("ShowWindow", hWnd, nCmdShow);
    std::shared_ptr<Window> window = windowOrError(hWnd);
    if (!window) {
        return call.result(FALSE);
    }
    // Every command but SW_HIDE shows the window, the minimising and maximising ones included.
    const bool show = nCmdShow != SW_HIDE;
    const bool wasVisible = showWindow(window, show);
    if (show && nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE && !window->destroyed &&
        !window->parentWindow()) {
        activate(window->handle);
    }
    // The result is the earlier visibility, not success: showing a hidden window answers FALSE.
    return call.result(wasVisible ? TRUE : FALSE);
}

BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags)
{
    ApiCall call("SetWindowPos", hWnd, hWndInsertAfter, X, Y, cx, cy, hex(uFlags));
    if (call.injectedFailure()) {
        return call.result(FALSE);
    }
    std::shared_ptr<Window> window = windowOrError(hWnd);
    if (!window) {
        return call.result(FALSE);
    }
    // Only the topmost flag is kept; another value of hWndInsertAfter leaves it as it was.
    if (!(uFlags & SWP_NOZORDER)) {
        if (hWndInsertAfter == HWND_TOPMOST) {
            window->topmost = true;
        } else if (hWndInsertAfter == HWND_NOTOPMOST) {
            window->topmost = false;
        }
    }
    if (uFlags & SWP_SHOWWINDOW) {
        showWindow(window, true);
    } else if (uFlags & SWP_HIDEWINDOW) {
        showWindow(window, false);
    }
    // Read after showWindow, since a handler run by it may have moved the window.
    RECT rect = window->rect;
    // Moving keeps the size and resizing keeps the corner, so each works alone. A window from
    // 10,10 to 110,60 moved to 200,0 reaches 300,50; with cx 40 and cy 30 as well, it ends at
    // 240,30.
    if (!(uFlags & SWP_NOMOVE)) {
        const LONG width = rect.right - rect.left;
        const LONG height = rect.bottom - rect.top;
        rect = RECT{X, Y, X + width, Y + height};
    }
    if (!(uFlags & SWP_NOSIZE)) {
        rect.right = rect.left + std::max(cx, 0);
        rect.bottom = rect.top + std::max(cy, 0);
    }
    if (!window->destroyed) {
        moveWindow(window, rect);
    }
    // Tests the state after the move, as WM_MOVE and WM_SIZE handlers may have hidden or destroyed
    // the window.
    if (!(uFlags & SWP_NOACTIVATE) && !window->destroyed && window->isShown() && !window->parentWindow()) {
        activate(window->handle);
    }
    return call.result(TRUE);
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint)
{
    ApiCall call("MoveWindow", hWnd, X, Y, nWidth, nHeight, bRepaint);
    if (call.injectedFailure()) {
        return call.result(FALSE);
    }
    std::shared_ptr<Window> window = windowOrError(hWnd);
    if (!window) {
        return call.result(FALSE);
    }
    moveWindow(window, RECT{X, Y, X + std::max(nWidth, 0), Y + std::max(nHeight, 0)});
    return call.result(TRUE);
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    std::shared_ptr<Window> window = windowOrError(hWnd);
    if (!window || lpRect == nullptr) {
        return FALSE;
    }
    *lpRect = screenRect(*window);
    return TRUE;
}

// No frame is subtracted, so the size equals that of GetWindowRect, with the corner at 0,0.
BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect)
{
    std::shared_ptr<Window> window = windowOrError(hWnd);
    if (!window || lpRect == nullptr) {
        return FALSE;
    }
    *lpRect = window->clientRect();
    return TRUE;
}

// Answers the first match in creation order. A null argument matches everything, so two nulls give
// the oldest top-level window.
HWND WINAPI FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName)
{
    std::shared_ptr<WindowClass> windowClass;
    if (lpClassName != nullptr) {
        windowClass = findWindowClass(lpClassName);
        // Without this return, an unknown class would leave windowClass null and be taken for "any
        // class".
        if (!windowClass) {
            return nullptr;
        }
    }
    for (const std::shared_ptr<Window>& window : topLevelWindows()) {
        if (windowClass && window->windowClass != windowClass) {
            continue;
        }
        if (lpWindowName != nullptr && strcasecmp(window->title.c_str(), lpWindowName) != 0) {
            continue;
        }
        return window->handle;
    }
    return nullptr;
}

// Gives the spelling used at registration, whichever case the window was created with.
int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount)
{
    std::shared_ptr<Window> window = windowOrError(hWnd);
    if (!window || !window->windowClass) {
        return 0;
    }
    return copyText(window->windowClass->name, lpClassName, nMaxCount);
}

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount)
{
    std::shared_ptr<Window> window = windowOrError(hWnd);
    if (!window) {
        return 0;
    }
    return copyText(window->title, lpString, nMaxCount);
}

BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString)
{
    std::shared_ptr<Window> window = windowOrError(hWnd);
    if (!window) {
        return FALSE;
    }
    window->title = lpString != nullptr ? lpString : "";
    return TRUE;
}

// A stored 0 and a failure both return 0; only a failure sets the last error, and success does not
// clear it.
LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex)
{
    std::shared_ptr<Window> window = windowOrError(hWnd);
    if (!window) {
        return 0;
    }
    switch (nIndex) {
    case GWLP_USERDATA: return window->userData;
    case GWL_STYLE: return static_cast<LONG_PTR>(window->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(window->exStyle);
    case GWLP_ID: return window->id;
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(window->procedure);
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

// Swaps one stored value and returns the old one. New style bits are only stored: no message is
// sent and nothing is shown or invalidated.
LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    ApiCall call("SetWindowLongPtrA", hWnd, nIndex, dwNewLong);
    if (call.injectedFailure()) {
        return call.result<LONG_PTR>(0);
    }
    std::shared_ptr<Window> window = windowOrError(hWnd);
    if (!window) {
        return call.result<LONG_PTR>(0);
    }
    LONG_PTR previous = 0;
    switch (nIndex) {
    case GWLP_USERDATA:
        previous = window->userData;
        window->userData = dwNewLong;
        break;
    case GWL_STYLE:
        previous = static_cast<LONG_PTR>(window->style);
        window->style = static_cast<DWORD>(dwNewLong);
        break;
    case GWL_EXSTYLE:
        previous = static_cast<LONG_PTR>(window->exStyle);
        window->exStyle = static_cast<DWORD>(dwNewLong);
        break;
    case GWLP_ID:
        previous = window->id;
        window->id = dwNewLong;
        break;
    case GWLP_WNDPROC:
        previous = reinterpret_cast<LONG_PTR>(window->procedure);
        window->procedure = reinterpret_cast<WNDPROC>(dwNewLong);
        break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return call.result<LONG_PTR>(0);
    }
    return call.result(previous);
}

// Keeps the low 32 bits, enough for styles; pointer-sized values need the Ptr form.
LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex)
{
    return static_cast<LONG>(GetWindowLongPtrA(hWnd, nIndex));
}

LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong)
{
    // Styles are widened without a sign, as GetWindowLongPtrA reports them. WS_POPUP, 0x80000000,
    // is negative as a LONG and would otherwise fill the upper half with ones; user data of -1
    // must stay -1.
    const LONG_PTR value = nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE
        ? static_cast<LONG_PTR>(static_cast<DWORD>(dwNewLong))
        : static_cast<LONG_PTR>(dwNewLong);
    return static_cast<LONG>(SetWindowLongPtrA(hWnd, nIndex, value));
}

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    switch (Msg) {
    // CreateWindowExA gives up the window if this is FALSE. WM_CREATE falls through to 0, which is
    // not its failure value of -1.
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    case WM_PAINT:
        // What BeginPaint and EndPaint would do: an unhandled paint must not
        // come back for ever.
        if (std::shared_ptr<Window> window = findWindow(hWnd)) {
            window->updateRegion = Region();
        }
        return 0;
    case WM_ERASEBKGND: return 1;
    default: return 0;
    }
}

// Lets a procedure set through GWLP_WNDPROC pass messages on to the one it replaced.
LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return lpPrevWndFunc != nullptr ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : 0;
}

BOOL WINAPI SetForegroundWindow(HWND hWnd)
{
    ApiCall call("SetForegroundWindow", hWnd);
    if (call.injectedFailure()) {
        return call.result(FALSE);
    }
    std::shared_ptr<Window> window = windowOrError(hWnd);
    if (!window) {
        return call.result(FALSE);
    }
    activate(hWnd);
    return call.result(TRUE);
}

HWND WINAPI GetForegroundWindow(void)
{
    return foregroundWindow();
}

HWND WINAPI SetFocus(HWND hWnd)
{
    ApiCall call("SetFocus", hWnd);
    // Null is a valid request to take the focus away, so only other handles are looked up.
    if (hWnd != nullptr && !windowOrError(hWnd)) {
        return call.result<HWND>(nullptr);
    }
    return call.result(moveFocus(hWnd));
}

HWND WINAPI GetFocus(void)
{
    return focusWindow();
}

}
