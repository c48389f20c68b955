#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/HandleTable.h"
#include "platform/win32/gdi32.h"

namespace qvet::platform {

class Bitmap;
class Window;

enum class DeviceContextKind {
    // A window's DC: its own (CS_OWNDC, kept for the window's life) or a
    // common one handed out by GetDC and freed by ReleaseDC.
    Window,
    // A DC of the whole screen, from GetDC(NULL).
    Screen,
    // From CreateCompatibleDC; draws into the bitmap selected into it.
    Memory,
};

class DeviceContext {
public:
    DeviceContext(DeviceContextKind dcKind, std::shared_ptr<Window> dcWindow, bool ownedByWindow);

    DeviceContextKind kind;
    // The window of a window DC.
    std::weak_ptr<Window> window;
    std::uintptr_t windowHandle = 0;
    // A window's own DC lives as long as the window: ReleaseDC keeps it and
    // DeleteDC refuses it.
    bool ownedByWindow;

    // Memory DCs: the selected bitmap and its handle.
    std::shared_ptr<Bitmap> bitmap;
    HGDIOBJ bitmapHandle = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ pen = nullptr;
    HPALETTE palette = nullptr;
    // The pixel format of a memory DC; a window DC uses its window's.
    int pixelFormat = 0;
    // Formats a test installed for this DC alone.
    std::shared_ptr<const std::vector<PIXELFORMATDESCRIPTOR>> pixelFormats;
};

HandleTable<DeviceContext>& deviceContexts();

inline std::shared_ptr<DeviceContext> findDeviceContext(HDC handle)
{
    return deviceContexts().find(handle);
}

// A new DC with the stock objects selected; answers its handle.
HDC createDeviceContext(DeviceContextKind kind, const std::shared_ptr<Window>& window, bool ownedByWindow);
// Frees a DC, putting its bitmap back out of selection.
void destroyDeviceContext(HDC handle);
// Frees every DC (the test reset).
void destroyAllDeviceContexts();

// The pixel format a DC carries: its window's for a window DC.
int pixelFormatOf(const DeviceContext& dc);

} // namespace qvet::platform
