/*
 * Runs a view in a popup window and turns that window's messages into calls on the one registered
 * handler. The constructor files the view in the view map under a fresh key; createWindow hands
 * this key to the window, and windowProc uses it to find the view again and pass the message to
 * handleMessage. The interface objects only forward to the view, which holds the window, the
 * handler, the size and the invalidation counters. Painting starts from WM_PAINT or directly from
 * update, and both reset the counters before they call the handler. Handlers may delete the view,
 * so code running after a dispatch checks the map first.
 */
#include "standard/views/CRyViewWin32.h"

#include "BRyRuntime.h"
#include "core/CRyModuleHost.h"
#include "standard/views/RyViewErrors.h"
#include "platform/win32/gdi32.h"
#include "platform/win32/kernel32.h"
#include "standard/views/CRyKeyTable.h"
#include "standard/views/CRyViewWin32Map.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Molvane {

namespace {

const char kClassName[] = "QVetWin32Wnd";
const char kWindowTitle[] = "qvet win32 window";
// Region data read in a paint: a header and up to 254 rectangles.
const DWORD kRegionDataBytes = 4096;

// The marker update posts behind the messages that wait when it starts;
// the lParam tells one update's marker from another's.
const UINT kUpdateMarker = WM_APP + 0x0119;
// Raised before use, so the first update's token is 1 and updates that run inside one another
// differ.
LPARAM g_lastUpdateToken = 0;

// Stays 0 after a refused registration, so the next view that is constructed tries again.
ATOM g_windowClass = 0;

// Registered once for the process and never unregistered: windows of any
// later view use it.
bool registerWindowClass()
{
    if (g_windowClass != 0) {
        return true;
    }
    WNDCLASSEXA windowClass;
    std::memset(&windowClass, 0, sizeof windowClass);
    windowClass.cbSize = sizeof windowClass;
    // CS_DBLCLKS is needed for the double-click messages to arrive at all; the two redraw styles
    // invalidate the whole window when its size changes.
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
    windowClass.lpfnWndProc = &CRyViewWin32::windowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = nullptr;
    windowClass.hIcon = nullptr;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Win32 takes a system colour number plus one in place of a brush; the one keeps colour 0
    // apart from a null brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kClassName;
    windowClass.hIconSm = nullptr;
    g_windowClass = RegisterClassExA(&windowClass);
    return g_windowClass != 0;
}

// The zeroed RECT makes a failed GetClientRect come out as an empty rectangle instead of stack
// contents.
CRyRect clientRect(HWND window)
{
    RECT client;
    std::memset(&client, 0, sizeof client);
    GetClientRect(window, &client);
    return CRyRect(client.left, client.top, client.right, client.bottom);
}

RECT toRect(const CRyRect& rect)
{
    RECT converted;
    converted.left = rect.left;
    converted.top = rect.top;
    converted.right = rect.right;
    converted.bottom = rect.bottom;
    return converted;
}

// A side of a normalised rectangle, which may not fit an int32.
std::int32_t extent(std::int32_t low, std::int32_t high)
{
    // From -2000000000 to 2000000000 the length is 4000000000, which would overflow 32 bits; it is
    // formed in 64 and cut to 2147483647.
    const std::int64_t length = std::int64_t(high) - std::int64_t(low);
    return static_cast<std::int32_t>(std::min<std::int64_t>(length, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t lowWord(LPARAM value) { return static_cast<std::int32_t>(LOWORD(value)); }
std::int32_t highWord(LPARAM value) { return static_cast<std::int32_t>(HIWORD(value)); }

} // namespace

// These interface objects are members of the view, so a pointer from getInterface is good only as
// long as the view lives and is not the caller's to delete.
HDC CRyViewInterfaceScreen::getDC() { return m_view->getDC(); }

std::int32_t CRyViewInterfaceScreen::releaseDC(HDC dc) { return m_view->releaseDC(dc); }

// The argument is ignored: the window is made the same way with or without partial updates.
std::int32_t CRyViewInterfaceScreen::createWindow(std::int32_t) { return m_view->createWindow(); }

std::int32_t CRyViewInterfaceScreen::destroyWindow() { return m_view->destroyWindow(); }

std::int32_t CRyViewInterfaceScreen::invalidate(const char*) { return m_view->invalidate(); }

std::int32_t CRyViewInterfaceScreen::invalidateRect(const CRyRect* rect, const char*)
{
    return m_view->invalidateRect(rect);
}

std::int32_t CRyViewInterfaceScreen::validateRect(const CRyRect* rect) { return m_view->validateRect(rect); }

// The window keeps the class's arrow.
std::int32_t CRyViewInterfaceScreen::setMouseShape(std::int32_t) { return 0; }

std::int32_t CRyViewInterfaceScreen::cursorChanged() { return 0; }

std::int32_t CRyViewInterfaceEventSink::registerHandler(IRyViewEventHandler* handler)
{
    return m_view->registerHandler(handler);
}

std::int32_t CRyViewInterfaceEventSink::unregisterHandler(IRyViewEventHandler* handler)
{
    return m_view->unregisterHandler(handler);
}

std::int32_t CRyViewInterfaceWin32::setWindowRect(const CRyRect* rect) { return m_view->setWindowRect(rect); }

std::int32_t CRyViewInterfaceWin32::runMessageLoop() { return m_view->runMessageLoop(); }

std::int32_t CRyViewInterfaceWin32::update() { return m_view->update(); }

CRyViewWin32::CRyViewWin32(BRyRuntime* runtime, int id, int worldId)
    : BRyView(hostServices(runtime), SUBTYPE, id, worldId), m_screen(this), m_sink(this), m_win32(this),
      m_runtime(runtime)
{
    // A refusal here or in the map leaves m_inMap false, which callers learn from isValid. Without
    // a class no key is taken and m_key stays 0, a value takeKey does not start from.
    if (!registerWindowClass()) {
        return;
    }
    m_key = CRyViewWin32Map::takeKey();
    m_inMap = CRyViewWin32Map::insert(hostTables(runtime), m_key, this);
}

CRyViewWin32::~CRyViewWin32()
{
    // Only a view that was filed may be removed: remove lowers the map's row count whatever the
    // key, so an extra call could destroy the map under other views.
    if (m_inMap) {
        CRyViewWin32Map::remove(m_key);
    }
    m_handler = nullptr;
    if (m_window != nullptr) {
        HWND window = m_window;
        m_window = nullptr;
        DestroyWindow(window);
    }
}

bool CRyViewWin32::isValid() const { return BRyView::isValid() && m_inMap; }

void CRyViewWin32::reportError(int line) const
{
    reportViewError(m_runtime, __FILE__, line);
}

IRyViewInterface* CRyViewWin32::getInterface(int interfaceType)
{
    switch (interfaceType) {
    case RY_VIEW_INTERFACE_SCREEN:
        return &m_screen;
    case RY_VIEW_INTERFACE_EVENT_SINK:
        return &m_sink;
    case RY_VIEW_INTERFACE_WIN32:
        return &m_win32;
    default:
        reportError(__LINE__);
        return nullptr;
    }
}

int CRyViewWin32::translateKey(int virtualKey) { return CRyKeyTable::libraryKeyCode(virtualKey); }

// Without a window there is no DC: the screen DC is not the view's.
HDC CRyViewWin32::getDC() { return m_window != nullptr ? GetDC(m_window) : nullptr; }

std::int32_t CRyViewWin32::releaseDC(HDC dc) { return m_window != nullptr ? ReleaseDC(m_window, dc) : 0; }

// One window at a time: a second would be orphaned, ticking on its own.
std::int32_t CRyViewWin32::createWindow()
{
    if (m_window != nullptr) {
        reportError(__LINE__);
        return 1;
    }
    // Counters left from an earlier window would otherwise swallow the first invalidations of this
    // one.
    startPaintPeriod();
    // The key travels as the creation parameter. WM_CREATE is handled before this call returns, so
    // m_window is already set and the handler's onCreate already made by then. The size is 640 by
    // 480 unless setWindowRect or a WM_SIZE changed it.
    HWND window = CreateWindowExA(0, kClassName, kWindowTitle, WS_POPUP, 0, 0, m_width, m_height, nullptr, nullptr,
                                  nullptr, reinterpret_cast<LPVOID>(static_cast<std::intptr_t>(m_key)));
    if (window == nullptr) {
        // WM_CREATE may have stored the handle before the creation failed.
        m_window = nullptr;
        return 1;
    }
    m_window = window;
    // With no callback the timer arrives as WM_TIMER, which handleMessage turns into onTimer. It
    // ends with the window.
    SetTimer(window, TIMER_ID, TIMER_MILLISECONDS, nullptr);
    SetForegroundWindow(window);
    // The window was created without WS_VISIBLE, so this call is what shows it. The flags make the
    // four zeros count for nothing.
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    return 0;
}

// Window handles are reused by the window system: the view forgets its
// handle as soon as the window is gone.
std::int32_t CRyViewWin32::destroyWindow()
{
    HWND window = m_window;
    if (window == nullptr) {
        return 0;
    }
    // A failed call counts as success if the window no longer exists. A window that is still
    // there, as when another thread created it, keeps its handle in the view so that the caller
    // can try again.
    if (DestroyWindow(window) == FALSE && IsWindow(window) != FALSE) {
        reportError(__LINE__);
        return 1;
    }
    m_window = nullptr;
    return 0;
}

// Without a window nothing is invalidated: the window system would take a
// missing window for all of them.
std::int32_t CRyViewWin32::invalidate()
{
    // Once the whole window is invalid, further requests add nothing until startPaintPeriod clears
    // the flag.
    if (m_window == nullptr || m_wholeWindowInvalid != 0) {
        return 0;
    }
    // The flag follows success only, so a refused call is tried again by the next invalidate.
    if (InvalidateRect(m_window, nullptr, FALSE) != FALSE) {
        m_wholeWindowInvalid = 1;
    }
    return 0;
}

std::int32_t CRyViewWin32::invalidateRect(const CRyRect* rect)
{
    if (rect == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    if (m_window == nullptr || m_wholeWindowInvalid != 0) {
        return 0;
    }
    // The first five rectangles go through one by one; the sixth raises the count to 6 and
    // invalidates the whole window, and a seventh already returns at the flag above.
    ++m_invalidatedRects;
    if (m_invalidatedRects <= MAX_INVALID_RECTS) {
        const RECT invalid = toRect(*rect);
        InvalidateRect(m_window, &invalid, FALSE);
        return 0;
    }
    m_wholeWindowInvalid = 1;
    InvalidateRect(m_window, nullptr, FALSE);
    return 0;
}

std::int32_t CRyViewWin32::validateRect(const CRyRect* rect)
{
    if (rect == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    if (m_window == nullptr) {
        return 0;
    }
    const RECT valid = toRect(*rect);
    // The counters stay as they are: a rectangle validated here still counts towards the five.
    ValidateRect(m_window, &valid);
    return 0;
}

std::int32_t CRyViewWin32::registerHandler(IRyViewEventHandler* handler)
{
    // Replaces an earlier handler without telling it, unlike CRyViewExternal, which refuses a
    // second one.
    m_handler = handler;
    return 0;
}

// The registration goes whichever handler asks; only its own owner hears 0.
std::int32_t CRyViewWin32::unregisterHandler(IRyViewEventHandler* handler)
{
    const bool wasRegistered = handler == m_handler;
    m_handler = nullptr;
    return wasRegistered ? 0 : 1;
}

std::int32_t CRyViewWin32::setWindowRect(const CRyRect* rect)
{
    if (rect == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    const CRyRect placed(rect->left, rect->top, rect->right, rect->bottom);
    const std::int32_t width = extent(placed.left, placed.right);
    const std::int32_t height = extent(placed.top, placed.bottom);
    // Only the size is kept for createWindow, which places the window at 0, 0.
    if (m_window == nullptr) {
        m_width = width;
        m_height = height;
        return 0;
    }
    // The size fields are not set here: the WM_SIZE that a changed size brings updates them in
    // handleMessage. SWP_NOZORDER keeps the window topmost.
    if (SetWindowPos(m_window, nullptr, placed.left, placed.top, width, height, SWP_NOACTIVATE | SWP_NOZORDER) ==
        FALSE) {
        reportError(__LINE__);
        return 1;
    }
    return 0;
}

// The view is not read once the loop runs: a message may delete it.
std::int32_t CRyViewWin32::runMessageLoop()
{
    MSG message;
    BOOL got = FALSE;
    // GetMessageA answers 0 for WM_QUIT and -1 for an error, so a plain test for non-zero would
    // spin on errors. The null window takes in the messages of all the thread's windows.
    while ((got = GetMessageA(&message, nullptr, 0, 0)) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return got == 0 ? 0 : 1;
}

bool CRyViewWin32::takeWaitingMessages()
{
    // Copied because a dispatched message may delete the view; after that only locals may be read.
    const std::int32_t key = m_key;
    const LPARAM token = ++g_lastUpdateToken;
    // Messages a handler posts while these are dispatched wait behind the
    // marker for the host's own loop, so the loop ends.
    if (PostThreadMessageA(GetCurrentThreadId(), kUpdateMarker, static_cast<WPARAM>(key), token) == FALSE) {
        // With no marker in the queue the loop below would have no sure end, so the messages are
        // left waiting and update goes on to paint.
        return true;
    }
    MSG message;
    // Looking first keeps GetMessageA from blocking on an empty queue.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE) != FALSE) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0) {
            // The quit is for the host's loop: it goes back for it to find.
            PostQuitMessage(static_cast<int>(message.wParam));
            return true;
        }
        if (got < 0) {
            return true;
        }
        if (message.hwnd == nullptr && message.message == kUpdateMarker) {
            // Say update 1 dispatches a message whose handler starts update 2. The inner loop
            // meets marker 1 first, posts it again behind marker 2, then ends at 2; the outer loop
            // still finds its own marker 1 later.
            if (message.lParam == token) {
                return true;
            }
            // Another update's marker (one running around this one) goes
            // behind ours.
            PostThreadMessageA(GetCurrentThreadId(), kUpdateMarker, message.wParam, message.lParam);
            continue;
        }
        TranslateMessage(&message);
        // update paints the whole window itself afterwards, so this paint is validated away
        // instead of dispatched. Without the validation the message would return at once.
        if (message.message == WM_PAINT && message.hwnd != nullptr && message.hwnd == m_window) {
            ValidateRect(m_window, nullptr);
            continue;
        }
        DispatchMessageA(&message);
        // Only the pointer's value is compared, nothing is read through it. Keys are not reused,
        // so a new view at the same address is not taken for this one.
        if (CRyViewWin32Map::find(key) != this) {
            return false;
        }
    }
    return true;
}

std::int32_t CRyViewWin32::update()
{
    // On false the view is gone, and no member may be touched on the way out.
    if (!takeWaitingMessages()) {
        return 1;
    }
    // A message handled just now may have destroyed the window.
    if (m_window == nullptr) {
        return 1;
    }
    // The paint waiting for the window is this one.
    ValidateRect(m_window, nullptr);
    const CRyRect area = clientRect(m_window);
    // Comes before onPaint, so that what the handler invalidates while painting counts towards the
    // next period.
    startPaintPeriod();
    if (IRyViewEventHandler* handler = m_handler) {
        // Asks for a full redraw without preemption, with the client area as the one rectangle;
        // paint asks for the reverse.
        handler->onPaint(&area, 1, 0, 1, &area);
    }
    return 0;
}

void CRyViewWin32::startPaintPeriod()
{
    m_wholeWindowInvalid = 0;
    m_invalidatedRects = 0;
}

// Every way out validates the window: an update region left in place would
// bring the paint message back at once, for ever.
void CRyViewWin32::paint(HWND window)
{
    const CRyRect area = clientRect(window);
    // Invalidations from here on, the paint's own included, count towards
    // the next paint.
    startPaintPeriod();
    // The size is of no account: GetUpdateRgn overwrites the region, which only has to exist.
    HRGN region = CreateRectRgn(0, 0, 1, 1);
    if (region == nullptr) {
        ValidateRect(window, nullptr);
        return;
    }
    const int type = GetUpdateRgn(window, region, FALSE);
    if (type == NULLREGION || type == ERROR) {
        ValidateRect(window, nullptr);
        DeleteObject(region);
        return;
    }
    // A header of 32 bytes and 254 rectangles of 16 bytes fill the 4096 exactly.
    alignas(RGNDATA) unsigned char data[kRegionDataBytes];
    RECT updated;
    const bool read = GetRegionData(region, kRegionDataBytes, reinterpret_cast<RGNDATA*>(data)) != 0 &&
                      GetUpdateRect(window, &updated, FALSE) != FALSE;
    if (!read) {
        ValidateRect(window, nullptr);
        DeleteObject(region);
        return;
    }
    // Validated before the handler runs: doing it afterwards would also wipe out what onPaint
    // invalidates, and the next paint would not come. ValidateRgn does not take the region over,
    // so it is deleted here.
    ValidateRgn(window, region);
    DeleteObject(region);
    RGNDATAHEADER header;
    std::memcpy(&header, data, sizeof header);
    if (header.iType != RDH_RECTANGLES) {
        return;
    }
    // The region read above only decides whether to paint; the handler gets the whole client area,
    // without a forced full redraw and with preemption allowed.
    if (IRyViewEventHandler* handler = m_handler) {
        handler->onPaint(&area, 0, 1, 1, &area);
    }
}

void CRyViewWin32::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    IRyViewEventHandler* handler = m_handler;
    // These three messages are dealt with even when there is no handler, because the view's own
    // handle, size and update region depend on them.
    switch (message) {
    case WM_DESTROY:
        // Cleared before onDestroy, so a handler that calls back finds a view without a window and
        // gets no DC.
        if (window == m_window) {
            m_window = nullptr;
        }
        if (handler != nullptr) {
            handler->onDestroy();
        }
        return;
    case WM_SIZE:
        // An lParam of 0x01E00280 gives width 640 and height 480. The values also serve as the
        // size of a window created later.
        m_width = lowWord(lParam);
        m_height = highWord(lParam);
        if (handler != nullptr) {
            handler->onSize(m_width, m_height);
        }
        return;
    case WM_PAINT:
        paint(window);
        return;
    default:
        break;
    }
    if (handler == nullptr) {
        return;
    }
    // What the handler answers is dropped; windowProc returns 0 for all of these.
    switch (message) {
    case WM_SETFOCUS:
        handler->onSetFocus();
        break;
    case WM_KILLFOCUS:
        handler->onKillFocus();
        break;
    case WM_ERASEBKGND:
        handler->onEraseBackground();
        break;
    case WM_DISPLAYCHANGE:
        handler->onDisplayChanged();
        break;
    case WM_KEYDOWN:
        // Keys without a library code still reach the handler, as 0.
        handler->onKeyDown(translateKey(static_cast<int>(wParam)));
        break;
    case WM_KEYUP:
        handler->onKeyUp(translateKey(static_cast<int>(wParam)));
        break;
    case WM_TIMER:
        handler->onTimer();
        break;
    case WM_MOUSEMOVE:
        handler->onMouseMove(lowWord(lParam), highWord(lParam), IRyViewEventHandler::MOUSE_MOVE);
        break;
    case WM_LBUTTONDOWN:
        handler->onButtonDown(IRyViewEventHandler::BUTTON_LEFT);
        break;
    case WM_MBUTTONDOWN:
        handler->onButtonDown(IRyViewEventHandler::BUTTON_MIDDLE);
        break;
    case WM_RBUTTONDOWN:
        handler->onButtonDown(IRyViewEventHandler::BUTTON_RIGHT);
        break;
    case WM_LBUTTONUP:
        handler->onButtonUp(IRyViewEventHandler::BUTTON_LEFT);
        break;
    case WM_MBUTTONUP:
        handler->onButtonUp(IRyViewEventHandler::BUTTON_MIDDLE);
        break;
    case WM_RBUTTONUP:
        handler->onButtonUp(IRyViewEventHandler::BUTTON_RIGHT);
        break;
    // The second press of a double click comes as this message in place of a button-down, so the
    // handler gets onDoubleClick and no second onButtonDown; the button-up still follows.
    case WM_LBUTTONDBLCLK:
        handler->onDoubleClick(IRyViewEventHandler::BUTTON_LEFT);
        break;
    case WM_MBUTTONDBLCLK:
        handler->onDoubleClick(IRyViewEventHandler::BUTTON_MIDDLE);
        break;
    case WM_RBUTTONDBLCLK:
        handler->onDoubleClick(IRyViewEventHandler::BUTTON_RIGHT);
        break;
    case WM_MOUSEWHEEL:
        // The signed delta goes on whole, 120 to a notch: two quick notches may arrive as one 240.
        // CRyViewExternalEventHandler cuts it into notches instead.
        handler->onWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        break;
    default:
        break;
    }
}

LRESULT CALLBACK CRyViewWin32::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        const std::int32_t key =
            create != nullptr ? static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(create->lpCreateParams)) : 0;
        CRyViewWin32* view = CRyViewWin32Map::find(key);
        if (view == nullptr) {
            // Creation goes on without a view. The user data stays 0, so later messages find none
            // either.
            return 0;
        }
        // Known from here, so that calls made during creation reach it.
        view->m_window = window;
        if (IRyViewEventHandler* handler = view->m_handler) {
            handler->onCreate();
        }
        // Until this is stored, the window's other messages look up key 0 and reach no view. The
        // key is a local, so nothing is read from the view after onCreate.
        SetWindowLongA(window, GWL_USERDATA, key);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        // A system brush belongs to the system and must not be deleted.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BACKGROUND));
    // A message handled in handleMessage must be listed here as well, or it goes to DefWindowProcA
    // and the handler never sees it. Listed messages get no default processing.
    case WM_DESTROY:
    case WM_SIZE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_DISPLAYCHANGE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_TIMER:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
        break;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
    CRyViewWin32* view = CRyViewWin32Map::find(GetWindowLongA(window, GWL_USERDATA));
    if (view != nullptr) {
        view->handleMessage(window, message, wParam, lParam);
    } else if (message == WM_PAINT) {
        // With no view to paint, the update region must still be cleared, or WM_PAINT would come
        // back endlessly.
        ValidateRect(window, nullptr);
    }
    return 0;
}

} // namespace Molvane
