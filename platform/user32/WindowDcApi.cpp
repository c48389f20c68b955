/*
 * Hands out device contexts for windows and the screen, takes them back and finds the window
 * behind one. A window with its own DC gets that same handle from GetDC, and ReleaseDC leaves it
 * alone; otherwise GetDC makes a new DC and ReleaseDC destroys it.
 */
#include "platform/core/ApiCall.h"
#include "platform/gdi32/DeviceContext.h"
#include "platform/user32/Window.h"
#include "platform/win32/kernel32.h"

using namespace qvet::platform;

extern "C" {

HDC WINAPI GetDC(HWND hWnd)
{
    ApiCall call("GetDC", hWnd);
    if (call.injectedFailure()) {
        return call.result<HDC>(nullptr);
    }
    if (hWnd == nullptr) {
        return call.result(createDeviceContext(DeviceContextKind::Screen, nullptr, false));
    }
    std::shared_ptr<Window> window = findWindow(hWnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return call.result<HDC>(nullptr);
    }
    if (window->ownDc != nullptr) {
        return call.result(window->ownDc);
    }
    return call.result(createDeviceContext(DeviceContextKind::Window, window, false));
}

int WINAPI ReleaseDC(HWND hWnd, HDC hDC)
{
    ApiCall call("ReleaseDC", hWnd, hDC);
    if (call.injectedFailure()) {
        return call.result(0);
    }
    std::shared_ptr<DeviceContext> dc = findDeviceContext(hDC);
    // Memory DCs do not come from GetDC, so they are refused with 0 and stay alive.
    if (!dc || dc->kind == DeviceContextKind::Memory) {
        return call.result(0);
    }
    // A window's own DC stays with the window, whoever holds it current.
    if (!dc->ownedByWindow) {
        destroyDeviceContext(hDC);
    }
    return call.result(1);
}

HWND WINAPI WindowFromDC(HDC hDC)
{
    std::shared_ptr<DeviceContext> dc = findDeviceContext(hDC);
    if (!dc || dc->kind != DeviceContextKind::Window) {
        return nullptr;
    }
    // The DC refers to its window weakly and may outlive it.
    std::shared_ptr<Window> window = dc->window.lock();
    return window && !window->destroyed ? window->handle : nullptr;
}

}
