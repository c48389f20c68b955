/*
 * Implements the calls that create and delete DCs, select objects into them, and describe or
 * delete those objects. A memory DC and its bitmap refer to each other: the DC shares ownership of
 * the bitmap, and selectedInto holds the DC's handle. SelectObject keeps the two in step, and
 * DeleteObject consults the link before it lets a bitmap go. Brushes and pens are remembered by
 * handle only.
 */
#include <cstring>

#include "platform/core/ApiCall.h"
#include "platform/gdi32/Bitmap.h"
#include "platform/gdi32/DeviceContext.h"
#include "platform/gdi32/StockObjects.h"
#include "platform/win32/kernel32.h"

using namespace qvet::platform;

namespace {

// Fills the BITMAP part that GetObjectA answers. The 1x1 monochrome stock bitmap gets (1 + 15) /
// 16 * 2 = 2 bytes per row by the WORD rule.
BITMAP describeBitmap(const Bitmap& bitmap)
{
    BITMAP description{};
    description.bmType = 0;
    description.bmWidth = bitmap.width();
    description.bmHeight = bitmap.height();
    // DIB sections report their DWORD-aligned rows, device bitmaps WORD-aligned ones.
    description.bmWidthBytes = bitmap.isDibSection()
        ? static_cast<LONG>(bitmap.stride())
        : static_cast<LONG>(((bitmap.width() * bitmap.bitsPerPixel() + 15) / 16) * 2);
    description.bmPlanes = 1;
    description.bmBitsPixel = static_cast<WORD>(bitmap.bitsPerPixel());
    // Only DIB sections expose their memory; the caller gets a writable pointer to pixels that the
    // bitmap still owns.
    description.bmBits = bitmap.isDibSection() ? const_cast<std::uint8_t*>(bitmap.pixels()) : nullptr;
    return description;
}

} // namespace

extern "C" {

HDC WINAPI CreateCompatibleDC(HDC hdc)
{
    ApiCall call("CreateCompatibleDC", hdc);
    if (call.injectedFailure()) {
        return call.result<HDC>(nullptr);
    }
    // Null is accepted. Any other handle must be a live DC, but nothing is taken over from it.
    if (hdc != nullptr && !findDeviceContext(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return call.result<HDC>(nullptr);
    }
    return call.result(createDeviceContext(DeviceContextKind::Memory, nullptr, false));
}

BOOL WINAPI DeleteDC(HDC hdc)
{
    ApiCall call("DeleteDC", hdc);
    if (call.injectedFailure()) {
        return call.result(FALSE);
    }
    std::shared_ptr<DeviceContext> dc = findDeviceContext(hdc);
    // A DC that belongs to a window cannot be deleted through this call.
    if (!dc || dc->ownedByWindow) {
        SetLastError(ERROR_INVALID_HANDLE);
        return call.result(FALSE);
    }
    destroyDeviceContext(hdc);
    return call.result(TRUE);
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h)
{
    ApiCall call("SelectObject", hdc, h);
    if (call.injectedFailure()) {
        return call.result<HGDIOBJ>(nullptr);
    }
    std::shared_ptr<DeviceContext> dc = findDeviceContext(hdc);
    std::shared_ptr<GdiObject> object = gdiObjects().find(handleValue(h));
    if (!dc || !object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return call.result<HGDIOBJ>(nullptr);
    }
    switch (object->kind()) {
    case GdiObjectKind::Bitmap: {
        auto bitmap = std::static_pointer_cast<Bitmap>(object);
        if (dc->kind != DeviceContextKind::Memory) {
            return call.result<HGDIOBJ>(nullptr);
        }
        // A bitmap can be selected into one memory DC at a time.
        if (!bitmap->isStock() && bitmap->selectedInto != 0 && bitmap->selectedInto != handleValue(hdc) &&
            deviceContexts().find(bitmap->selectedInto)) {
            return call.result<HGDIOBJ>(nullptr);
        }
        // The old bitmap is released before the new one is claimed. When the same bitmap is
        // selected again, selectedInto goes to 0 and then back to this DC; the other order would
        // leave it at 0.
        HGDIOBJ previous = dc->bitmapHandle;
        if (dc->bitmap && !dc->bitmap->isStock()) {
            dc->bitmap->selectedInto = 0;
        }
        // Sharing ownership keeps the pixels alive for as long as the DC refers to them.
        dc->bitmap = bitmap;
        dc->bitmapHandle = h;
        if (!bitmap->isStock()) {
            bitmap->selectedInto = handleValue(hdc);
        }
        return call.result(previous);
    }
    case GdiObjectKind::Brush: {
        HGDIOBJ previous = dc->brush;
        // Just the handle is stored, so a selected brush does not hold up DeleteObject as a
        // selected bitmap does.
        dc->brush = h;
        return call.result(previous);
    }
    case GdiObjectKind::Pen: {
        HGDIOBJ previous = dc->pen;
        dc->pen = h;
        return call.result(previous);
    }
    case GdiObjectKind::Region:
        // Selecting a region sets the clip region and answers its type;
        // nothing is drawn with GDI, so the clip region is not kept.
        return call.result(reinterpret_cast<HGDIOBJ>(
            static_cast<LONG_PTR>(std::static_pointer_cast<RegionObject>(object)->region.type())));
    case GdiObjectKind::Palette:
        // Palettes go through SelectPalette.
        return call.result<HGDIOBJ>(nullptr);
    }
    return call.result<HGDIOBJ>(nullptr);
}

BOOL WINAPI DeleteObject(HGDIOBJ ho)
{
    ApiCall call("DeleteObject", ho);
    if (call.injectedFailure()) {
        return call.result(FALSE);
    }
    std::shared_ptr<GdiObject> object = gdiObjects().find(handleValue(ho));
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return call.result(FALSE);
    }
    // Reports success but keeps the object, so stock handles stay usable after a caller deletes
    // them.
    if (object->isStock()) {
        return call.result(TRUE);
    }
    if (object->kind() == GdiObjectKind::Bitmap) {
        auto bitmap = std::static_pointer_cast<Bitmap>(object);
        // The DC is looked up as well, because selectedInto may name one that no longer exists.
        // Handle values are not reused, so an old value cannot match a newer DC.
        if (bitmap->selectedInto != 0 && deviceContexts().find(bitmap->selectedInto)) {
            return call.result(FALSE);
        }
    }
    // This drops the table's reference and ends the handle; code that still holds the object keeps
    // it alive until it lets go.
    gdiObjects().remove(handleValue(ho));
    return call.result(TRUE);
}

int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv)
{
    ApiCall call("GetObjectA", h, c, pv);
    if (call.injectedFailure()) {
        return call.result(0);
    }
    std::shared_ptr<GdiObject> object = gdiObjects().find(handleValue(h));
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return call.result(0);
    }
    if (object->kind() == GdiObjectKind::Bitmap) {
        const auto& bitmap = static_cast<const Bitmap&>(*object);
        // A null buffer asks for the size needed. DIB sections answer the size of BITMAP here too,
        // not that of DIBSECTION.
        if (pv == nullptr) {
            return call.result(static_cast<int>(sizeof(BITMAP)));
        }
        // The buffer size picks the answer: room for a DIBSECTION gets the full description, and a
        // smaller buffer falls through to the plain BITMAP.
        if (bitmap.isDibSection() && c >= static_cast<int>(sizeof(DIBSECTION))) {
            DIBSECTION section{};
            section.dsBm = describeBitmap(bitmap);
            section.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
            section.dsBmih.biWidth = bitmap.width();
            // A negative height marks a top-down section, the same convention readers of a
            // BITMAPINFO header follow.
            section.dsBmih.biHeight = bitmap.isBottomUp() ? bitmap.height() : -bitmap.height();
            section.dsBmih.biPlanes = 1;
            section.dsBmih.biBitCount = static_cast<WORD>(bitmap.bitsPerPixel());
            section.dsBmih.biCompression = BI_RGB;
            section.dsBmih.biSizeImage = static_cast<DWORD>(bitmap.imageSize());
            std::memcpy(pv, &section, sizeof section);
            return call.result(static_cast<int>(sizeof(DIBSECTION)));
        }
        if (c < static_cast<int>(sizeof(BITMAP))) {
            return call.result(0);
        }
        const BITMAP description = describeBitmap(bitmap);
        std::memcpy(pv, &description, sizeof description);
        return call.result(static_cast<int>(sizeof(BITMAP)));
    }
    if (object->kind() == GdiObjectKind::Palette) {
        if (pv == nullptr) {
            return call.result(static_cast<int>(sizeof(WORD)));
        }
        if (c < static_cast<int>(sizeof(WORD))) {
            return call.result(0);
        }
        // For a palette the answer is the number of entries, not the entries themselves.
        const auto count = static_cast<WORD>(static_cast<const PaletteObject&>(*object).entries.size());
        std::memcpy(pv, &count, sizeof count);
        return call.result(static_cast<int>(sizeof(WORD)));
    }
    // Brushes, pens and regions are not described; they answer 0 without setting an error.
    return call.result(0);
}

HGDIOBJ WINAPI GetStockObject(int i)
{
    return stockObject(i);
}

BOOL WINAPI GdiFlush(void)
{
    // Nothing is queued: SetPixel and SetDIBits have changed the bitmap's memory by the time they
    // return.
    return TRUE;
}

}
