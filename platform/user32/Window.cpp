/*
 * Holds the process-wide window table and the operations that change a window's state: showing,
 * moving, invalidating and retiring. Showing and moving send messages straight to the window
 * procedure, which may destroy the window, so they check the destroyed flag before going on.
 * Retiring sets that flag and removes the handle from the table, the queue, the parent and the
 * activation state.
 */
#include "platform/user32/Window.h"

#include <algorithm>
#include <atomic>

#include "platform/gdi32/DeviceContext.h"
#include "platform/user32/Activation.h"
#include "platform/user32/MessageQueue.h"
#include "platform/user32/WindowClass.h"
#include "platform/wgl/Drawable.h"

namespace qvet::platform {

namespace {
std::atomic<HWND> g_lastCreated{nullptr};
} // namespace

HandleTable<Window>& windows()
{
    static HandleTable<Window>* table = new HandleTable<Window>;
    return *table;
}

// Needs WS_VISIBLE on the window and on each ancestor, so a visible child of a hidden parent is
// not shown and is offered no WM_PAINT.
bool Window::isShown() const
{
    if (!(style & WS_VISIBLE)) {
        return false;
    }
    std::shared_ptr<Window> up = parentWindow();
    return !up || up->isShown();
}

LRESULT sendToWindow(const std::shared_ptr<Window>& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!window || window->procedure == nullptr) {
        return 0;
    }
    // The reference held here keeps the window object, its class and its
    // procedure's data alive while the procedure runs, whatever it destroys.
    std::shared_ptr<Window> keepAlive = window;
    return keepAlive->procedure(keepAlive->handle, message, wParam, lParam);
}

std::vector<std::shared_ptr<Window>> topLevelWindows()
{
    std::vector<std::shared_ptr<Window>> result;
    for (const auto& entry : windows().snapshot()) {
        if (!entry.second->destroyed && !entry.second->parentWindow()) {
            result.push_back(entry.second);
        }
    }
    return result;
}

// Sends no messages and does not retire children. The flag is set first, so code further up the
// stack that still holds the object can see that it is gone.
void retireWindow(const std::shared_ptr<Window>& window)
{
    window->destroyed = true;
    windows().remove(window->handle);
    if (window->queue) {
        window->queue->forgetWindow(window->handle);
    }
    if (std::shared_ptr<Window> parent = window->parentWindow()) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window->handle), siblings.end());
    }
    if (window->ownDc != nullptr) {
        destroyDeviceContext(window->ownDc);
        window->ownDc = nullptr;
    }
    forgetActivation(window->handle);
    window->updateRegion = Region();
    window->drawable.reset();
}


HWND lastCreatedWindow()
{
    return g_lastCreated;
}

void noteCreatedWindow(HWND window)
{
    g_lastCreated = window;
}

// Replaces the region instead of joining to it, as the client rectangle covers all of it.
void invalidateWholeWindow(Window& window)
{
    window.updateRegion = Region(window.clientRect());
}

// Returns whether the window was visible before, not whether the call succeeded.
bool showWindow(const std::shared_ptr<Window>& window, bool show)
{
    const bool wasVisible = (window->style & WS_VISIBLE) != 0;
    if (wasVisible == show) {
        return wasVisible;
    }
    // Sent before the style changes, so the procedure still sees the old visibility.
    sendToWindow(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (window->destroyed) {
        return wasVisible;
    }
    if (show) {
        window->style |= WS_VISIBLE;
        invalidateWholeWindow(*window);
    } else {
        window->style &= ~static_cast<DWORD>(WS_VISIBLE);
    }
    return wasVisible;
}

void moveWindow(const std::shared_ptr<Window>& window, const RECT& rect)
{
    const RECT old = window->rect;
    RECT fresh = rect;
    // An inverted rectangle collapses to zero size: left 50 and right 20 become 50 and 50.
    fresh.right = std::max(fresh.right, fresh.left);
    fresh.bottom = std::max(fresh.bottom, fresh.top);
    window->rect = fresh;

    const bool moved = fresh.left != old.left || fresh.top != old.top;
    const bool widthChanged = fresh.right - fresh.left != old.right - old.left;
    const bool heightChanged = fresh.bottom - fresh.top != old.bottom - old.top;

    if (widthChanged || heightChanged) {
        // Resized before WM_SIZE is sent, so a handler that draws finds the new size.
        if (window->drawable) {
            window->drawable->resize(window->width(), window->height());
        }
        const UINT classStyle = window->windowClass ? window->windowClass->style : 0;
        const RECT client = window->clientRect();
        if ((widthChanged && (classStyle & CS_HREDRAW)) || (heightChanged && (classStyle & CS_VREDRAW))) {
            window->updateRegion = Region(client);
        } else {
            // Just the newly exposed part is added: growing from 100x50 to 120x50 adds {100, 0,
            // 120, 50}. Shrinking adds nothing and cuts the pending region to the new client area.
            const Region uncovered = Region(client).subtracted(Region(RECT{0, 0, old.right - old.left,
                old.bottom - old.top}));
            window->updateRegion = window->updateRegion.intersected(Region(client)).united(uncovered);
        }
    }
    if (moved) {
        sendToWindow(window, WM_MOVE, 0, MAKELPARAM(fresh.left, fresh.top));
    }
    // The WM_MOVE handler may have destroyed the window, in which case WM_SIZE must not follow.
    if ((widthChanged || heightChanged) && !window->destroyed) {
        sendToWindow(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(window->width(), window->height()));
    }
}

} // namespace qvet::platform
