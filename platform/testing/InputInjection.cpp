/*
 * Plays the part of mouse and keyboard for tests. A call looks up the target window, updates the
 * shared InputDevices state, and then posts a message built from that state to the window's queue.
 * The order matters: the flags, cursor and time in a message are read when it is built, so a left
 * press already carries MK_LBUTTON and its release does not. Calls for a window that is not found
 * do nothing. Two further hooks set key state without posting.
 */
#include "platform/core/LayerClock.h"
#include "platform/testing/PlatformTestHooks.h"
#include "platform/user32/InputDevices.h"
#include "platform/user32/MessageQueue.h"
#include "platform/user32/Window.h"
#include "platform/user32/WindowClass.h"

using namespace qvet::platform;

namespace {

// Adds up the rectangle origins along the parent chain. Point (5, 5) in a child at (10, 20) whose
// parent sits at (100, 50) becomes (115, 75).
POINT clientToScreen(const Window& window, int x, int y)
{
    POINT point{x, y};
    for (const Window* up = &window; up != nullptr;) {
        point.x += up->rect.left;
        point.y += up->rect.top;
        std::shared_ptr<Window> parent = up->parentWindow();
        up = parent.get();
    }
    return point;
}

POINT screenToClient(const Window& window, POINT screen)
{
    const POINT origin = clientToScreen(window, 0, 0);
    return POINT{screen.x - origin.x, screen.y - origin.y};
}

WPARAM mouseKeyFlags()
{
    const InputDevices& devices = InputDevices::instance();
    WPARAM flags = 0;
    if (devices.isKeyDown(VK_LBUTTON)) {
        flags |= MK_LBUTTON;
    }
    if (devices.isKeyDown(VK_RBUTTON)) {
        flags |= MK_RBUTTON;
    }
    if (devices.isKeyDown(VK_MBUTTON)) {
        flags |= MK_MBUTTON;
    }
    if (devices.isKeyDown(VK_SHIFT)) {
        flags |= MK_SHIFT;
    }
    if (devices.isKeyDown(VK_CONTROL)) {
        flags |= MK_CONTROL;
    }
    return flags;
}

QueuedMessage inputMessage(const Window& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    QueuedMessage queued;
    queued.input = true;
    queued.msg.hwnd = window.handle;
    queued.msg.message = message;
    queued.msg.wParam = wParam;
    queued.msg.lParam = lParam;
    // The time comes from LayerClock, so under the virtual clock message times follow the test's
    // own clock.
    queued.msg.time = static_cast<DWORD>(LayerClock::instance().milliseconds());
    queued.msg.pt = InputDevices::instance().cursor();
    return queued;
}

// Left and right Ctrl share a code, as do left and right Alt, and only the extended flag tells
// them apart. The two Shift keys have codes of their own, so isExtendedKey leaves them out. Keys
// not listed here report 0.
int scanCode(int sideKey)
{
    switch (sideKey) {
    case VK_LSHIFT: return 0x2A;
    case VK_RSHIFT: return 0x36;
    case VK_LCONTROL:
    case VK_RCONTROL: return 0x1D;
    case VK_LMENU:
    case VK_RMENU: return 0x38;
    default: return 0;
    }
}

bool isExtendedKey(int sideKey)
{
    switch (sideKey) {
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_DIVIDE: return true;
    default: return false;
    }
}

} // namespace

extern "C" {

void qvetTestMouseMove(HWND window, int x, int y)
{
    std::shared_ptr<Window> target = findWindow(window);
    if (!target) {
        return;
    }
    // The cursor must be set before the message is built, because inputMessage copies it into pt.
    InputDevices::instance().setCursor(clientToScreen(*target, x, y));
    target->queue->postMouseMove(inputMessage(*target, WM_MOUSEMOVE, mouseKeyFlags(), MAKELPARAM(x, y)));
}

void qvetTestMouseButton(HWND window, int button, BOOL down)
{
    std::shared_ptr<Window> target = findWindow(window);
    // button indexes the tables below, which run left, middle, right, so it must be checked before
    // they are used.
    if (!target || button < QVET_TEST_LEFT_BUTTON || button > QVET_TEST_RIGHT_BUTTON) {
        return;
    }
    static const int keys[] = {VK_LBUTTON, VK_MBUTTON, VK_RBUTTON};
    static const UINT downMessages[] = {WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
    static const UINT upMessages[] = {WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
    static const UINT doubleMessages[] = {WM_LBUTTONDBLCLK, WM_MBUTTONDBLCLK, WM_RBUTTONDBLCLK};
    InputDevices& devices = InputDevices::instance();
    devices.setKey(keys[button], down != FALSE);
    // A button event has no position of its own: it happens where the cursor was last put,
    // converted to this window's client area.
    const POINT position = screenToClient(*target, devices.cursor());
    UINT message = upMessages[button];
    if (down) {
        const bool doubleClicks = target->windowClass && (target->windowClass->style & CS_DBLCLKS);
        // Asked on each press, even when the window class lacks CS_DBLCLKS; such a window then
        // gets a plain down message.
        const bool isDouble = devices.pressMakesDoubleClick(window, button, position,
            LayerClock::instance().milliseconds());
        message = doubleClicks && isDouble ? doubleMessages[button] : downMessages[button];
    }
    target->queue->post(inputMessage(*target, message, mouseKeyFlags(), MAKELPARAM(position.x, position.y)));
}

void qvetTestMouseWheel(HWND window, int delta)
{
    std::shared_ptr<Window> target = findWindow(window);
    if (!target) {
        return;
    }
    const POINT screen = InputDevices::instance().cursor();
    // The wheel delta goes in the high word as a signed 16-bit value, so -120 becomes 0xFF88.
    // Unlike the button messages, this one carries screen coordinates.
    const WPARAM wParam = MAKEWPARAM(mouseKeyFlags(), static_cast<WORD>(static_cast<SHORT>(delta)));
    target->queue->post(inputMessage(*target, WM_MOUSEWHEEL, wParam, MAKELPARAM(screen.x, screen.y)));
}

void qvetTestKey(HWND window, int virtualKey, BOOL down)
{
    std::shared_ptr<Window> target = findWindow(window);
    if (!target) {
        return;
    }
    InputDevices& devices = InputDevices::instance();
    const int side = KeyTable::sideKey(virtualKey & 0xff);
    const int generic = KeyTable::genericKey(side);
    // Must be read before setKey overwrites it; it tells an auto-repeat from a first press.
    const bool wasDown = devices.isKeyDown(side);
    devices.setKey(side, down != FALSE);
    const bool altHeld = devices.isKeyDown(VK_MENU);
    // Alt, F10 and keys pressed with Alt count as system keys, but Ctrl together with Alt makes an
    // ordinary key message.
    const bool system = generic == VK_MENU || generic == VK_F10 || (altHeld && !devices.isKeyDown(VK_CONTROL));
    const UINT message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    // Bits 0 to 15 hold a repeat count of 1 and the scan code starts at bit 16. Without Alt, a
    // first press of left Ctrl gives 0x001D0001, right Ctrl adds bit 24 for 0x011D0001, and
    // releasing left Ctrl gives 0xC01D0001.
    DWORD lParam = 1u | (static_cast<DWORD>(scanCode(side)) << 16);
    if (isExtendedKey(side)) {
        lParam |= 1u << 24;
    }
    if (altHeld) {
        lParam |= 1u << 29;
    }
    // Bit 30 says the key was down before; a release sets it whatever the recorded state was.
    if (!down || wasDown) {
        lParam |= 1u << 30;
    }
    if (!down) {
        lParam |= 1u << 31;
    }
    QueuedMessage queued = inputMessage(*target, message, static_cast<WPARAM>(generic), static_cast<LPARAM>(lParam));
    // wParam holds the generic key, so the side is passed along separately.
    queued.sideKey = side;
    target->queue->post(queued);
}

void qvetTestSetKeyState(int virtualKey, BOOL down)
{
    // Changes only the calling thread's queue state, whereas the hook below changes the shared
    // device state.
    MessageQueue::current()->keyState().setDown(virtualKey, down != FALSE);
}

void qvetTestSetAsyncKeyState(int virtualKey, BOOL down)
{
    InputDevices::instance().setKey(virtualKey, down != FALSE);
}

}
