#pragma once

// Windows, the per-thread message queue, timers, update regions, window
// device contexts, keyboard state, the clipboard and the stock user objects.
//
// Everything lives in this process: there is no display server. Windows have
// no non-client area, so a window's client rectangle is its window rectangle
// moved to (0, 0). Window procedures are called on the calling thread; the
// queue a window's messages go to belongs to the thread that created it.

#include "platform/win32/types.h"

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};

struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

#define MAKEINTATOM(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define GET_WHEEL_DELTA_WPARAM(w) ((short)HIWORD(w))
#define GET_X_LPARAM(l) ((int)(short)LOWORD(l))
#define GET_Y_LPARAM(l) ((int)(short)HIWORD(l))

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040

// Window styles.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_OVERLAPPEDWINDOW 0x00CF0000L
#define WS_EX_TOPMOST 0x00000008L
#define CW_USEDEFAULT ((int)0x80000000)

// Window longs.
#define GWL_WNDPROC (-4)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define GWLP_WNDPROC (-4)
#define GWLP_ID (-12)
#define GWLP_USERDATA (-21)

// SetWindowPos.
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
#define HWND_BROADCAST ((HWND)0xffff)
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

// ShowWindow.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_SHOWNA 8

// PeekMessage.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// Messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_DISPLAYCHANGE 0x007E
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_TIMER 0x0113
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_QUERYNEWPALETTE 0x030F
#define WM_PALETTECHANGED 0x0311
#define WM_USER 0x0400
// Private messages of an application, as opposed to those of a window class.
#define WM_APP 0x8000

#define SIZE_RESTORED 0
#define WHEEL_DELTA 120

// Mouse-message key flags.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// Virtual keys. Letters and digits are their ASCII upper-case codes.
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_F13 0x7C
#define VK_F14 0x7D
#define VK_F15 0x7E
#define VK_F16 0x7F
#define VK_F17 0x80
#define VK_F18 0x81
#define VK_F19 0x82
#define VK_F20 0x83
#define VK_F21 0x84
#define VK_F22 0x85
#define VK_F23 0x86
#define VK_F24 0x87
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5

// Cursors.
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_HAND MAKEINTRESOURCEA(32649)

// System colours.
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_BTNFACE 15
#define COLOR_BTNTEXT 18

// System metrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37

// Clipboard formats.
#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_DIB 8

extern "C" {

// Classes. Class names compare without regard to case; classes stay
// registered for the life of the process unless unregistered.
QVET_PLATFORM_API ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* lpwcx);
QVET_PLATFORM_API BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance);

// Windows. CreateWindowExA sends WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE
// before it returns. Handles are never reused.
QVET_PLATFORM_API HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName,
    DWORD dwStyle, int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
    HINSTANCE hInstance, LPVOID lpParam);
// Safe from inside the window's own procedure: the window object lives on
// until that call returns, but its handle is dead at once.
QVET_PLATFORM_API BOOL WINAPI DestroyWindow(HWND hWnd);
QVET_PLATFORM_API BOOL WINAPI IsWindow(HWND hWnd);
QVET_PLATFORM_API BOOL WINAPI IsWindowVisible(HWND hWnd);
QVET_PLATFORM_API BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd);
QVET_PLATFORM_API HWND WINAPI GetParent(HWND hWnd);
QVET_PLATFORM_API BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow);
QVET_PLATFORM_API BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy,
    UINT uFlags);
QVET_PLATFORM_API BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
QVET_PLATFORM_API BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect);
QVET_PLATFORM_API BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect);
QVET_PLATFORM_API HWND WINAPI FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName);
QVET_PLATFORM_API int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount);
QVET_PLATFORM_API int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount);
QVET_PLATFORM_API BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString);
// GetWindowLongA answers the low 32 bits of pointer-wide values.
QVET_PLATFORM_API LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex);
QVET_PLATFORM_API LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong);
QVET_PLATFORM_API LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex);
QVET_PLATFORM_API LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
QVET_PLATFORM_API LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
QVET_PLATFORM_API LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam,
    LPARAM lParam);

// Activation and focus: the window gaining focus hears WM_SETFOCUS, the one
// losing it WM_KILLFOCUS.
QVET_PLATFORM_API BOOL WINAPI SetForegroundWindow(HWND hWnd);
QVET_PLATFORM_API HWND WINAPI GetForegroundWindow(void);
QVET_PLATFORM_API HWND WINAPI SetFocus(HWND hWnd);
QVET_PLATFORM_API HWND WINAPI GetFocus(void);

// The message queue. Retrieval order: posted and input messages (first in,
// first out), then WM_QUIT, then WM_PAINT for a visible window with a
// non-empty update region, then WM_TIMER for a due timer. The window filter
// covers the window and its children; a zero range means every message.
QVET_PLATFORM_API BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
QVET_PLATFORM_API BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
    UINT wRemoveMsg);
QVET_PLATFORM_API BOOL WINAPI TranslateMessage(const MSG* lpMsg);
QVET_PLATFORM_API LRESULT WINAPI DispatchMessageA(const MSG* lpMsg);
QVET_PLATFORM_API BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
QVET_PLATFORM_API BOOL WINAPI PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
QVET_PLATFORM_API LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
QVET_PLATFORM_API void WINAPI PostQuitMessage(int nExitCode);
QVET_PLATFORM_API LONG WINAPI GetMessageTime(void);

// Timers run on the layer's clock (see GetTickCount). At most one WM_TIMER
// per timer is pending; the next one is due an interval after it was taken.
QVET_PLATFORM_API UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
QVET_PLATFORM_API BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent);

// Update regions, in client coordinates, clipped to the client area. A null
// window in InvalidateRect invalidates every top-level window.
QVET_PLATFORM_API BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
QVET_PLATFORM_API BOOL WINAPI InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
QVET_PLATFORM_API BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect);
QVET_PLATFORM_API BOOL WINAPI ValidateRgn(HWND hWnd, HRGN hRgn);
QVET_PLATFORM_API int WINAPI GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
QVET_PLATFORM_API BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
QVET_PLATFORM_API BOOL WINAPI UpdateWindow(HWND hWnd);
QVET_PLATFORM_API HDC WINAPI BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint);
QVET_PLATFORM_API BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);

// Window device contexts. A CS_OWNDC window answers the same DC every time
// and ReleaseDC leaves it alone; GetDC(NULL) gives a fresh screen DC.
QVET_PLATFORM_API HDC WINAPI GetDC(HWND hWnd);
QVET_PLATFORM_API int WINAPI ReleaseDC(HWND hWnd, HDC hDC);
QVET_PLATFORM_API HWND WINAPI WindowFromDC(HDC hDC);

// Keyboard state: GetKeyState follows the key messages the thread has taken
// from its queue, GetAsyncKeyState the keys as they are at this moment. Left
// and right Shift, Control and Alt are kept apart; the generic key is down
// while either side is.
QVET_PLATFORM_API SHORT WINAPI GetKeyState(int nVirtKey);
QVET_PLATFORM_API SHORT WINAPI GetAsyncKeyState(int vKey);

// The clipboard lives in this process. Blocks handed to SetClipboardData
// belong to the clipboard and are freed when it is next emptied.
QVET_PLATFORM_API BOOL WINAPI OpenClipboard(HWND hWndNewOwner);
QVET_PLATFORM_API BOOL WINAPI CloseClipboard(void);
QVET_PLATFORM_API BOOL WINAPI EmptyClipboard(void);
QVET_PLATFORM_API HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem);
QVET_PLATFORM_API HANDLE WINAPI GetClipboardData(UINT uFormat);
QVET_PLATFORM_API BOOL WINAPI IsClipboardFormatAvailable(UINT format);
QVET_PLATFORM_API int WINAPI CountClipboardFormats(void);

// Stock user objects: stable handles that need no freeing.
QVET_PLATFORM_API HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);
QVET_PLATFORM_API HCURSOR WINAPI SetCursor(HCURSOR hCursor);
QVET_PLATFORM_API HBRUSH WINAPI GetSysColorBrush(int nIndex);
QVET_PLATFORM_API DWORD WINAPI GetSysColor(int nIndex);
QVET_PLATFORM_API int WINAPI GetSystemMetrics(int nIndex);
QVET_PLATFORM_API UINT WINAPI GetDoubleClickTime(void);

// Rectangle helpers.
QVET_PLATFORM_API BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom);
QVET_PLATFORM_API BOOL WINAPI SetRectEmpty(LPRECT lprc);
QVET_PLATFORM_API BOOL WINAPI IsRectEmpty(const RECT* lprc);
QVET_PLATFORM_API BOOL WINAPI EqualRect(const RECT* lprc1, const RECT* lprc2);
QVET_PLATFORM_API BOOL WINAPI IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
QVET_PLATFORM_API BOOL WINAPI UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
QVET_PLATFORM_API BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy);
QVET_PLATFORM_API BOOL WINAPI PtInRect(const RECT* lprc, POINT pt);

}
