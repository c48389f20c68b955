/*
 * Builds the lists of pixel formats that DCs offer and implements the GDI calls that describe, set
 * and read a DC's format. The API functions find the DC by handle, ask the catalogue for the list
 * that applies to it, and index that list with a number that starts at 1. The chosen number is
 * stored on the window for a window DC and on the DC itself for a memory DC, with 0 meaning none
 * chosen. A mutex guards the replaceable lists, which are handed out as shared pointers.
 */
#include "platform/gdi32/PixelFormatCatalogue.h"

#include <algorithm>
#include <cstring>

#include "platform/core/ApiCall.h"
#include "platform/gdi32/DeviceContext.h"
#include "platform/user32/Window.h"
#include "platform/win32/kernel32.h"

namespace qvet::platform {

namespace {

// Fills in a descriptor whose channel layout follows from the depth; fields not set here, alpha
// among them, stay zero. Any depth other than 8 or 16 gets 8 bits per channel.
PIXELFORMATDESCRIPTOR rgbaFormat(DWORD flags, BYTE colourBits)
{
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    format.nVersion = 1;
    format.dwFlags = flags;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = colourBits;
    switch (colourBits) {
    // Packs 3-3-2 with red lowest: red in bits 0 to 2, green in 3 to 5, blue in 6 and 7.
    case 8:
        format.cRedBits = 3;
        format.cRedShift = 0;
        format.cGreenBits = 3;
        format.cGreenShift = 3;
        format.cBlueBits = 2;
        format.cBlueShift = 6;
        break;
    // The same X1R5G5B5 layout that decodeDibPixels and encodeDibPixels use.
    case 16:
        format.cRedBits = 5;
        format.cRedShift = 10;
        format.cGreenBits = 5;
        format.cGreenShift = 5;
        format.cBlueBits = 5;
        format.cBlueShift = 0;
        break;
    default:
        format.cRedBits = 8;
        format.cRedShift = 16;
        format.cGreenBits = 8;
        format.cGreenShift = 8;
        format.cBlueBits = 8;
        format.cBlueShift = 0;
        break;
    }
    format.cDepthBits = 24;
    format.cStencilBits = 8;
    format.iLayerType = PFD_MAIN_PLANE;
    return format;
}

// Adds what window formats have over bitmap ones: 8 alpha bits in the top byte, above red at shift
// 16.
PIXELFORMATDESCRIPTOR windowFormat(DWORD flags)
{
    PIXELFORMATDESCRIPTOR format = rgbaFormat(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | flags, 32);
    format.cAlphaBits = 8;
    format.cAlphaShift = 24;
    return format;
}

// The order is significant, as a format's number is its position plus one: 1 to 6 are the window
// formats, 7 to 9 the bitmap formats and 10 the palette format. Inserting an entry renumbers those
// after it.
PixelFormatList makeDefaults()
{
    const DWORD doubleCopy = PFD_DOUBLEBUFFER | PFD_SWAP_COPY;
    const DWORD doubleExchange = PFD_DOUBLEBUFFER | PFD_SWAP_EXCHANGE;
    const DWORD bitmap = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI | PFD_SUPPORT_OPENGL | PFD_GENERIC_FORMAT;
    return PixelFormatList{
        windowFormat(doubleCopy),
        windowFormat(doubleExchange),
        windowFormat(0),
        windowFormat(PFD_GENERIC_FORMAT | doubleCopy),
        windowFormat(PFD_GENERIC_FORMAT | doubleExchange),
        windowFormat(PFD_GENERIC_FORMAT | PFD_SUPPORT_GDI),
        rgbaFormat(bitmap, 16),
        rgbaFormat(bitmap, 24),
        rgbaFormat(bitmap, 32),
        rgbaFormat(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_GDI | PFD_SUPPORT_OPENGL | PFD_GENERIC_FORMAT |
                PFD_NEED_PALETTE,
            8),
    };
}

} // namespace

PixelFormatCatalogue& PixelFormatCatalogue::instance()
{
    static PixelFormatCatalogue* catalogue = new PixelFormatCatalogue;
    return *catalogue;
}

const PixelFormatList& PixelFormatCatalogue::defaults()
{
    static const PixelFormatList* formats = new PixelFormatList(makeDefaults());
    return *formats;
}

// The most specific list wins: the DC's own, then the one installed for its kind, then the
// default. Screen DCs share the window list.
std::shared_ptr<const PixelFormatList> PixelFormatCatalogue::formatsFor(const DeviceContext& dc) const
{
    if (dc.pixelFormats) {
        return dc.pixelFormats;
    }
    {
        // The lock covers reading the pointer. The returned copy keeps its list alive even if
        // install or reset replaces it afterwards.
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto& installed = dc.kind == DeviceContextKind::Memory ? m_memoryFormats : m_windowFormats;
        if (installed) {
            return installed;
        }
    }
    // Not owned: the default list lives for the whole process.
    return std::shared_ptr<const PixelFormatList>(std::shared_ptr<const PixelFormatList>(), &defaults());
}

void PixelFormatCatalogue::install(Scope scope, PixelFormatList formats)
{
    auto list = std::make_shared<const PixelFormatList>(std::move(formats));
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each scope is tested by excluding the other, so AllDeviceContexts passes both tests and the
    // two kinds share one list.
    if (scope != Scope::MemoryDeviceContexts) {
        m_windowFormats = list;
    }
    if (scope != Scope::WindowDeviceContexts) {
        m_memoryFormats = list;
    }
}

// Brings back the default lists; a list set on a single DC is not touched.
void PixelFormatCatalogue::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_windowFormats.reset();
    m_memoryFormats.reset();
}

} // namespace qvet::platform

using namespace qvet::platform;

extern "C" {

int WINAPI DescribePixelFormat(HDC hdc, int iPixelFormat, UINT nBytes, LPPIXELFORMATDESCRIPTOR ppfd)
{
    ApiCall call("DescribePixelFormat", hdc, iPixelFormat, nBytes, ppfd);
    if (call.injectedFailure()) {
        return call.result(0);
    }
    std::shared_ptr<DeviceContext> dc = findDeviceContext(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return call.result(0);
    }
    const std::shared_ptr<const PixelFormatList> formats = PixelFormatCatalogue::instance().formatsFor(*dc);
    const int count = static_cast<int>(formats->size());
    // A null descriptor asks only for the number of formats, so it is answered before the index is
    // checked.
    if (ppfd == nullptr) {
        return call.result(count);
    }
    if (iPixelFormat < 1 || iPixelFormat > count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return call.result(0);
    }
    // Copies no more than nBytes, so a caller with a shorter structure gets just the leading
    // fields.
    std::memcpy(ppfd, &(*formats)[static_cast<std::size_t>(iPixelFormat - 1)],
        std::min<std::size_t>(nBytes, sizeof(PIXELFORMATDESCRIPTOR)));
    return call.result(count);
}

BOOL WINAPI SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* ppfd)
{
    ApiCall call("SetPixelFormat", hdc, format, ppfd);
    if (call.injectedFailure()) {
        return call.result(FALSE);
    }
    std::shared_ptr<DeviceContext> dc = findDeviceContext(hdc);
    // The screen has no window or bitmap to carry a format.
    if (!dc || dc->kind == DeviceContextKind::Screen) {
        SetLastError(ERROR_INVALID_HANDLE);
        return call.result(FALSE);
    }
    const std::shared_ptr<const PixelFormatList> formats = PixelFormatCatalogue::instance().formatsFor(*dc);
    if (format < 1 || format > static_cast<int>(formats->size())) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return call.result(FALSE);
    }
    const DWORD flags = (*formats)[static_cast<std::size_t>(format - 1)].dwFlags;
    const bool memory = dc->kind == DeviceContextKind::Memory;
    // The format must be able to draw to the DC's target: with the default list, format 7 fails on
    // a window DC and format 1 on a memory DC.
    if (!(flags & (memory ? PFD_DRAW_TO_BITMAP : PFD_DRAW_TO_WINDOW))) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return call.result(FALSE);
    }
    // Holding the window here keeps the reference taken below valid until the function returns.
    std::shared_ptr<Window> window = memory ? nullptr : dc->window.lock();
    if (!memory && !window) {
        SetLastError(ERROR_INVALID_HANDLE);
        return call.result(FALSE);
    }
    // Storing a window's format on the window makes its DCs agree on it, including one obtained
    // later.
    int& current = memory ? dc->pixelFormat : window->pixelFormat;
    // A format is set once; asking again for the same one is harmless.
    if (current != 0 && current != format) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return call.result(FALSE);
    }
    current = format;
    return call.result(TRUE);
}

int WINAPI GetPixelFormat(HDC hdc)
{
    std::shared_ptr<DeviceContext> dc = findDeviceContext(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Zero means that no format has been set, or that the window of a window DC is gone.
    const int format = pixelFormatOf(*dc);
    if (format == 0) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
    }
    return format;
}

}
