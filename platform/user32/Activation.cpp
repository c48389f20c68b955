/*
 * Keeps the foreground window and the focus as two process-wide atomic handles. Moving the focus
 * sends messages to both windows involved; changing the foreground only stores a handle.
 */
#include "platform/user32/Activation.h"

#include <atomic>

#include "platform/user32/Window.h"

namespace qvet::platform {

namespace {
std::atomic<HWND> g_foreground{nullptr};
std::atomic<HWND> g_focus{nullptr};
} // namespace

HWND foregroundWindow()
{
    return g_foreground;
}

HWND focusWindow()
{
    return g_focus;
}

HWND moveFocus(HWND window)
{
    // The swap comes before the messages, so a handler that asks for the focus already sees the
    // new window.
    const HWND previous = g_focus.exchange(window);
    if (previous == window) {
        return previous;
    }
    if (std::shared_ptr<Window> losing = findWindow(previous)) {
        sendToWindow(losing, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    }
    if (std::shared_ptr<Window> gaining = findWindow(window)) {
        sendToWindow(gaining, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return previous;
}

void setForeground(HWND window)
{
    g_foreground = window;
}

void forgetActivation(HWND window)
{
    HWND expected = window;
    g_foreground.compare_exchange_strong(expected, nullptr);
    // A failed exchange writes the current handle into `expected`, so it must be set again.
    expected = window;
    g_focus.compare_exchange_strong(expected, nullptr);
}

} // namespace qvet::platform
