#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/HandleTable.h"
#include "platform/gdi32/Region.h"
#include "platform/win32/user32.h"

namespace qvet::platform {

class Drawable;
class MessageQueue;
class WindowClass;

class Window {
public:
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    // The queue of the thread that created the window.
    std::shared_ptr<MessageQueue> queue;
    std::string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    // In the parent's client coordinates; screen coordinates at top level.
    RECT rect{0, 0, 0, 0};
    std::weak_ptr<Window> parent;
    std::vector<HWND> children;
    WNDPROC procedure = nullptr;
    LONG_PTR userData = 0;
    LONG_PTR id = 0;
    bool topmost = false;
    // Set as destruction starts; the handle is dead from then on.
    bool destroyed = false;
    // In client coordinates, always inside the client area.
    Region updateRegion;
    // The window's own DC (CS_OWNDC and CS_CLASSDC), made at creation.
    HDC ownDc = nullptr;
    int pixelFormat = 0;
    // The GL framebuffer, made when a context first draws into the window.
    std::shared_ptr<Drawable> drawable;

    LONG width() const { return rect.right - rect.left; }
    LONG height() const { return rect.bottom - rect.top; }
    RECT clientRect() const { return RECT{0, 0, width(), height()}; }
    bool hasStyle(DWORD flags) const { return (style & flags) == flags; }
    // Visible itself and all its ancestors.
    bool isShown() const;
    std::shared_ptr<Window> parentWindow() const { return parent.lock(); }
};

HandleTable<Window>& windows();

inline std::shared_ptr<Window> findWindow(HWND handle)
{
    return handle == nullptr ? nullptr : windows().find(handle);
}

// The window whose procedure runs is kept alive by the caller's reference
// for as long as the procedure runs, even if it destroys the window.
LRESULT sendToWindow(const std::shared_ptr<Window>& window, UINT message, WPARAM wParam, LPARAM lParam);

// The top-level windows in creation order.
std::vector<std::shared_ptr<Window>> topLevelWindows();

// Unhooks a window from its parent, queue and DC without sending anything:
// the last step of DestroyWindow, and the test reset.
void retireWindow(const std::shared_ptr<Window>& window);

// The window most recently made by CreateWindowExA (for tests), or null.
HWND lastCreatedWindow();
void noteCreatedWindow(HWND window);

// The whole client area joins the update region.
void invalidateWholeWindow(Window& window);
// Shows or hides; a window being shown gets WM_SHOWWINDOW and its whole
// client area becomes invalid. Answers whether it was visible before.
bool showWindow(const std::shared_ptr<Window>& window, bool show);
// Moves and resizes (in the parent's client coordinates), sending WM_MOVE
// and WM_SIZE for what changed. A resized client area keeps the part of
// its update region that is still inside; with CS_HREDRAW or CS_VREDRAW a
// change of width or height invalidates all of it, otherwise only the newly
// uncovered part becomes invalid.
void moveWindow(const std::shared_ptr<Window>& window, const RECT& rect);

} // namespace qvet::platform
