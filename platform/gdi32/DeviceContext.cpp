/*
 * Creates, finds state for and frees the DCs behind HDC handles, all held in one process-wide
 * table. A DC starts with the stock objects selected, and a memory DC also starts with the stock
 * bitmap. It refers to its window weakly, so a DC can outlive the window and then simply has no
 * pixel format.
 */
#include "platform/gdi32/DeviceContext.h"

#include "platform/gdi32/Bitmap.h"
#include "platform/gdi32/StockObjects.h"
#include "platform/user32/Window.h"

namespace qvet::platform {

DeviceContext::DeviceContext(DeviceContextKind dcKind, std::shared_ptr<Window> dcWindow, bool ownedByWindowFlag)
    : kind(dcKind), window(dcWindow), windowHandle(dcWindow ? handleValue(dcWindow->handle) : 0),
      ownedByWindow(ownedByWindowFlag)
{
}

HandleTable<DeviceContext>& deviceContexts()
{
    // Allocated once and left undeleted, so the table stays usable while other statics are being
    // destroyed.
    static HandleTable<DeviceContext>* table = new HandleTable<DeviceContext>;
    return *table;
}

HDC createDeviceContext(DeviceContextKind kind, const std::shared_ptr<Window>& window, bool ownedByWindow)
{
    auto dc = std::make_shared<DeviceContext>(kind, window, ownedByWindow);
    dc->brush = stockObject(WHITE_BRUSH);
    dc->pen = stockObject(BLACK_PEN);
    dc->palette = static_cast<HPALETTE>(stockObject(DEFAULT_PALETTE));
    if (kind == DeviceContextKind::Memory) {
        dc->bitmapHandle = stockBitmap();
        dc->bitmap = findBitmap(dc->bitmapHandle);
    }
    return toHandle<HDC>(deviceContexts().add(std::move(dc)));
}

void destroyDeviceContext(HDC handle)
{
    std::shared_ptr<DeviceContext> dc = deviceContexts().remove(handle);
    // The stock bitmap is skipped because memory DCs share it and no single DC holds it.
    if (dc && dc->bitmap && !dc->bitmap->isStock()) {
        dc->bitmap->selectedInto = 0;
    }
}

void destroyAllDeviceContexts()
{
    // Walks a snapshot because each call removes an entry from the table.
    for (const auto& entry : deviceContexts().snapshot()) {
        destroyDeviceContext(toHandle<HDC>(entry.first));
    }
}

int pixelFormatOf(const DeviceContext& dc)
{
    if (dc.kind == DeviceContextKind::Window) {
        std::shared_ptr<Window> window = dc.window.lock();
        return window ? window->pixelFormat : 0;
    }
    return dc.pixelFormat;
}

} // namespace qvet::platform
