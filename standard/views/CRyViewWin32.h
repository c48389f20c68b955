#pragma once

#include "BRyView.h"
#include "IRyViewEventHandler.h"
#include "IRyViewInterfaceEventSink.h"
#include "IRyViewInterfaceScreen.h"
#include "IRyViewInterfaceWin32.h"
#include "platform/win32/user32.h"

#include <cstdint>

class BRyRuntime;

namespace Molvane {

class CRyViewWin32;

// The Win32 view's screen: its window's DC, creation and invalidation.
class CRyViewInterfaceScreen : public IRyViewInterfaceScreen {
public:
    explicit CRyViewInterfaceScreen(CRyViewWin32* view) : m_view(view) {}

    HDC getDC() override;
    std::int32_t releaseDC(HDC dc) override;
    std::int32_t createWindow(std::int32_t partialUpdates) override;
    std::int32_t destroyWindow() override;
    std::int32_t invalidate(const char* reason) override;
    std::int32_t invalidateRect(const CRyRect* rect, const char* reason) override;
    std::int32_t validateRect(const CRyRect* rect) override;
    std::int32_t setMouseShape(std::int32_t shape) override;
    std::int32_t cursorChanged() override;

private:
    CRyViewWin32* m_view;
};

class CRyViewInterfaceEventSink : public IRyViewInterfaceEventSink {
public:
    explicit CRyViewInterfaceEventSink(CRyViewWin32* view) : m_view(view) {}

    std::int32_t registerHandler(IRyViewEventHandler* handler) override;
    std::int32_t unregisterHandler(IRyViewEventHandler* handler) override;

private:
    CRyViewWin32* m_view;
};

class CRyViewInterfaceWin32 : public IRyViewInterfaceWin32 {
public:
    explicit CRyViewInterfaceWin32(CRyViewWin32* view) : m_view(view) {}

    std::int32_t setWindowRect(const CRyRect* rect) override;
    std::int32_t runMessageLoop() override;
    std::int32_t update() override;

private:
    CRyViewWin32* m_view;
};

// The view with a top-level popup window of the library's own class
// "QVetWin32Wnd" (view subtype 1). The window exists from createWindow to
// destroyWindow (a rendering device's attach and detach); its messages go
// to the one registered handler, found through the window's key in the view
// map. Invalidation passes at most five rectangles to the window system
// between two paints, then the whole window once.
class CRyViewWin32 : public BRyView {
public:
    enum { SUBTYPE = 1 };
    // Rectangles passed on between two paints before the whole window is
    // invalidated instead.
    enum { MAX_INVALID_RECTS = 5 };
    enum { TIMER_ID = 0, TIMER_MILLISECONDS = 10 };

    CRyViewWin32(BRyRuntime* runtime, int id, int worldId);
    // Drops the view's row and handler before destroying its window, so
    // that the window's last messages reach no one.
    ~CRyViewWin32() override;

    // False when the window class, the view map or the view's row in it
    // was refused.
    bool isValid() const;

    // 1 screen, 4 event sink, 5 Win32 interface; anything else is reported
    // and null.
    IRyViewInterface* getInterface(int interfaceType) override;

    // The procedure of the window class.
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The library key code of a virtual key; 0 for keys without one.
    static int translateKey(int virtualKey);

    std::int32_t key() const { return m_key; }
    HWND window() const { return m_window; }

    HDC getDC();
    std::int32_t releaseDC(HDC dc);
    std::int32_t createWindow();
    std::int32_t destroyWindow();
    std::int32_t invalidate();
    std::int32_t invalidateRect(const CRyRect* rect);
    std::int32_t validateRect(const CRyRect* rect);

    std::int32_t registerHandler(IRyViewEventHandler* handler);
    std::int32_t unregisterHandler(IRyViewEventHandler* handler);

    std::int32_t setWindowRect(const CRyRect* rect);
    std::int32_t runMessageLoop();
    std::int32_t update();

    // An error report at the line of this file's caller.
    void reportError(int line) const;

private:
    // A message of the view's window, with the view found. The handler is
    // called last: it may delete the view.
    void handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void paint(HWND window);
    void startPaintPeriod();
    // Takes the messages that waited when update began; false when the
    // view was deleted by one of them.
    bool takeWaitingMessages();

    CRyViewInterfaceScreen m_screen;
    CRyViewInterfaceEventSink m_sink;
    CRyViewInterfaceWin32 m_win32;
    std::int32_t m_key = 0;
    IRyViewEventHandler* m_handler = nullptr;
    HWND m_window = nullptr;
    std::int32_t m_width = 640;
    std::int32_t m_height = 480;
    std::uint8_t m_wholeWindowInvalid = 0;
    std::int32_t m_invalidatedRects = 0;
    bool m_inMap = false;
    BRyRuntime* m_runtime;
};

} // namespace Molvane
