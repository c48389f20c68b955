/*
 * Maintains each window's update region, the part of its client area that still has to be painted.
 * Invalidating grows it, validating shrinks it, and BeginPaint takes its bounds and empties it. No
 * WM_PAINT is posted here: the message queue makes one up while a shown window's region is not
 * empty, and UpdateWindow sends one directly. Where a call can be made to fail by injection, that
 * is checked before any region is touched.
 */
#include <cstdio>

#include "platform/core/ApiCall.h"
#include "platform/gdi32/GdiObject.h"
#include "platform/user32/Window.h"
#include "platform/win32/gdi32.h"
#include "platform/win32/kernel32.h"

using namespace qvet::platform;

namespace {

// Sets the last error for an unknown handle, so callers just return their failure value.
std::shared_ptr<Window> liveWindow(HWND handle)
{
    std::shared_ptr<Window> window = findWindow(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return window;
}

// Clipping comes before joining, so an area wholly outside the client rectangle adds nothing and
// causes no paint. In a client area 100 wide, a strip from 90 to 120 adds just 90 to 100.
void invalidate(Window& window, const Region& area)
{
    window.updateRegion = window.updateRegion.united(area.intersected(Region(window.clientRect())));
}

} // namespace

extern "C" {

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase)
{
    ApiCall call("InvalidateRect", hWnd, lpRect, bErase);
    if (call.injectedFailure()) {
        return call.result(FALSE);
    }
    if (hWnd == nullptr) {
        // Windows redraws every window of the desktop; here that means every
        // top-level window of the process.
        for (const std::shared_ptr<Window>& window : topLevelWindows()) {
            // The same rectangle is applied to each window in that window's own client
            // coordinates.
            invalidate(*window, lpRect != nullptr ? Region(*lpRect) : Region(window->clientRect()));
        }
        return call.result(TRUE);
    }
    std::shared_ptr<Window> window = liveWindow(hWnd);
    if (!window) {
        return call.result(FALSE);
    }
    invalidate(*window, lpRect != nullptr ? Region(*lpRect) : Region(window->clientRect()));
    return call.result(TRUE);
}

BOOL WINAPI InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase)
{
    ApiCall call("InvalidateRgn", hWnd, hRgn, bErase);
    if (call.injectedFailure()) {
        return call.result(FALSE);
    }
    std::shared_ptr<Window> window = liveWindow(hWnd);
    if (!window) {
        return call.result(FALSE);
    }
    // A null region means the whole client area, whereas a handle that names no region fails and
    // changes nothing.
    if (hRgn == nullptr) {
        invalidateWholeWindow(*window);
        return call.result(TRUE);
    }
    std::shared_ptr<RegionObject> region = findRegion(hRgn);
    if (!region) {
        return call.result(FALSE);
    }
    invalidate(*window, region->region);
    return call.result(TRUE);
}

BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect)
{
    ApiCall call("ValidateRect", hWnd, lpRect);
    if (call.injectedFailure()) {
        return call.result(FALSE);
    }
    if (hWnd == nullptr) {
        // Windows would invalidate everything here, which would only start
        // an endless round of paints; it is a caller's mistake, so log it
        // and leave every update region alone.
        std::fprintf(stderr, "qvet platform: ValidateRect(NULL, ...) ignored\n");
        return call.result(TRUE);
    }
    std::shared_ptr<Window> window = liveWindow(hWnd);
    if (!window) {
        return call.result(FALSE);
    }
    if (lpRect == nullptr) {
        window->updateRegion = Region();
    } else {
        // What is left keeps the window due for painting: taking {0, 0, 100, 50} from {0, 0, 100,
        // 100} leaves the lower half, and WM_PAINT still comes.
        window->updateRegion = window->updateRegion.subtracted(Region(*lpRect));
    }
    return call.result(TRUE);
}

BOOL WINAPI ValidateRgn(HWND hWnd, HRGN hRgn)
{
    ApiCall call("ValidateRgn", hWnd, hRgn);
    if (call.injectedFailure()) {
        return call.result(FALSE);
    }
    std::shared_ptr<Window> window = liveWindow(hWnd);
    if (!window) {
        return call.result(FALSE);
    }
    if (hRgn == nullptr) {
        window->updateRegion = Region();
        return call.result(TRUE);
    }
    std::shared_ptr<RegionObject> region = findRegion(hRgn);
    if (!region) {
        return call.result(FALSE);
    }
    window->updateRegion = window->updateRegion.subtracted(region->region);
    return call.result(TRUE);
}

int WINAPI GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase)
{
    ApiCall call("GetUpdateRgn", hWnd, hRgn, bErase);
    if (call.injectedFailure()) {
        return call.result(ERROR);
    }
    std::shared_ptr<Window> window = liveWindow(hWnd);
    std::shared_ptr<RegionObject> region = findRegion(hRgn);
    // Both handles are checked before the copy, so a failure leaves the caller's region as it was.
    // The window keeps its own update region, and its paint stays pending.
    if (!window || !region) {
        return call.result(ERROR);
    }
    region->region = window->updateRegion;
    return call.result(region->region.type());
}

BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase)
{
    ApiCall call("GetUpdateRect", hWnd, lpRect, bErase);
    if (call.injectedFailure()) {
        return call.result(FALSE);
    }
    std::shared_ptr<Window> window = liveWindow(hWnd);
    if (!window) {
        return call.result(FALSE);
    }
    // The rectangle is optional; with null the call just tells whether anything needs painting.
    if (lpRect != nullptr) {
        *lpRect = window->updateRegion.bounds();
    }
    return call.result(window->updateRegion.empty() ? FALSE : TRUE);
}

BOOL WINAPI UpdateWindow(HWND hWnd)
{
    ApiCall call("UpdateWindow", hWnd);
    if (call.injectedFailure()) {
        return call.result(FALSE);
    }
    std::shared_ptr<Window> window = liveWindow(hWnd);
    if (!window) {
        return call.result(FALSE);
    }
    // Bypasses the queue, so the procedure has run by the time this returns. A hidden window is
    // sent nothing and keeps its region for when it is shown.
    if (window->isShown() && !window->updateRegion.empty()) {
        sendToWindow(window, WM_PAINT, 0, 0);
    }
    return call.result(TRUE);
}

HDC WINAPI BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint)
{
    ApiCall call("BeginPaint", hWnd, lpPaint);
    if (call.injectedFailure()) {
        return call.result<HDC>(nullptr);
    }
    std::shared_ptr<Window> window = liveWindow(hWnd);
    // Fails before the update region is emptied, so the pending paint is not lost.
    if (!window || lpPaint == nullptr) {
        return call.result<HDC>(nullptr);
    }
    *lpPaint = PAINTSTRUCT{};
    // Must be read before the region is emptied on the next step. It is the bounding box: corners
    // {0, 0, 10, 10} and {90, 90, 100, 100} give {0, 0, 100, 100}.
    lpPaint->rcPaint = window->updateRegion.bounds();
    // Emptied before the caller draws, so anything invalidated during painting leads to another
    // WM_PAINT. Without this step the queue would offer WM_PAINT again and again.
    window->updateRegion = Region();
    lpPaint->hdc = GetDC(hWnd);
    return call.result(lpPaint->hdc);
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint)
{
    ApiCall call("EndPaint", hWnd, lpPaint);
    // The device context is null when BeginPaint failed to get one, and then there is nothing to
    // release.
    if (lpPaint != nullptr && lpPaint->hdc != nullptr) {
        ReleaseDC(hWnd, lpPaint->hdc);
    }
    return call.result(TRUE);
}

}
