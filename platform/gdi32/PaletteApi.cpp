/*
 * Implements the GDI palette calls on top of the object and DC tables. CreatePalette copies the
 * caller's entries into a new object, SelectPalette stores its handle in a DC, and RealizePalette
 * later looks that handle up again to report the number of entries. Most of the work is checking
 * handles, since no pixel is ever remapped.
 */
#include <algorithm>
#include <cstring>

#include "platform/core/ApiCall.h"
#include "platform/gdi32/DeviceContext.h"
#include "platform/gdi32/GdiObject.h"
#include "platform/win32/kernel32.h"

using namespace qvet::platform;

// The display is true colour: palettes are kept and handed back, and never
// change how a pixel looks.

extern "C" {

HPALETTE WINAPI CreatePalette(const LOGPALETTE* plpal)
{
    ApiCall call("CreatePalette", plpal);
    if (call.injectedFailure()) {
        return call.result<HPALETTE>(nullptr);
    }
    // An empty palette is refused, so a palette made here has at least one entry.
    if (plpal == nullptr || plpal->palVersion != 0x300 || plpal->palNumEntries == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return call.result<HPALETTE>(nullptr);
    }
    std::vector<PALETTEENTRY> entries(plpal->palNumEntries);
    // The entries run on past the one the structure declares.
    std::memcpy(entries.data(), plpal->palPalEntry, entries.size() * sizeof(PALETTEENTRY));
    return call.result(addGdiObject<HPALETTE>(std::make_shared<PaletteObject>(std::move(entries), false)));
}

HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd)
{
    ApiCall call("SelectPalette", hdc, hPal, bForceBkgd);
    if (call.injectedFailure()) {
        return call.result<HPALETTE>(nullptr);
    }
    std::shared_ptr<DeviceContext> dc = findDeviceContext(hdc);
    if (!dc || !findPalette(hPal)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return call.result<HPALETTE>(nullptr);
    }
    // The old handle is returned so the caller can select it back. On a new DC it is the stock
    // palette that createDeviceContext put there.
    HPALETTE previous = dc->palette;
    dc->palette = hPal;
    return call.result(previous);
}

UINT WINAPI RealizePalette(HDC hdc)
{
    ApiCall call("RealizePalette", hdc);
    if (call.injectedFailure()) {
        return call.result<UINT>(GDI_ERROR);
    }
    std::shared_ptr<DeviceContext> dc = findDeviceContext(hdc);
    if (!dc) {
        return call.result<UINT>(GDI_ERROR);
    }
    // The DC holds only a handle, not the object, so a palette that has left the table counts as 0
    // entries.
    std::shared_ptr<PaletteObject> palette = findPalette(dc->palette);
    return call.result<UINT>(palette ? static_cast<UINT>(palette->entries.size()) : 0);
}

BOOL WINAPI UnrealizeObject(HGDIOBJ h)
{
    ApiCall call("UnrealizeObject", h);
    if (call.injectedFailure()) {
        return call.result(FALSE);
    }
    std::shared_ptr<GdiObject> object = gdiObjects().find(handleValue(h));
    // Nothing needs resetting here; the answer only tells whether the handle names a palette or a
    // brush.
    const bool known = object && (object->kind() == GdiObjectKind::Palette || object->kind() == GdiObjectKind::Brush);
    return call.result(known ? TRUE : FALSE);
}

UINT WINAPI GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, PALETTEENTRY* pPalEntries)
{
    std::shared_ptr<PaletteObject> palette = findPalette(hpal);
    if (!palette) {
        return 0;
    }
    const auto total = static_cast<UINT>(palette->entries.size());
    // Without a buffer the call is a size query, and iStart and cEntries are ignored.
    if (pPalEntries == nullptr) {
        return total;
    }
    if (iStart >= total) {
        return 0;
    }
    // The check on iStart above keeps this unsigned subtraction from wrapping. With 256 entries,
    // asking for 10 from 250 copies 6.
    const UINT count = std::min(cEntries, total - iStart);
    std::memcpy(pPalEntries, palette->entries.data() + iStart, count * sizeof(PALETTEENTRY));
    return count;
}

}
