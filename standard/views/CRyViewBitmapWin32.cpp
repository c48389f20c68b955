/*
 * Keeps an off-screen image in a DIB section selected into a memory DC, so that what is drawn on
 * the DC can be read back as pixels, saved as a BMP or put on the clipboard. Three small interface
 * objects pass calls on to the one view, which holds the state. No bitmap exists after
 * construction: setSize or setBitsPerPixel must succeed first, and both build it through
 * recreateBitmap. The section, its pixel pointer and the two headers are set together there, and
 * the reading methods test m_section before they touch the pixels. Drawing is started by render,
 * which calls the registered handler.
 */
#include "standard/views/CRyViewBitmapWin32.h"

#include "BRyRuntime.h"
#include "core/CRyModuleHost.h"
#include "standard/views/RyViewErrors.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/user32.h"
#include "standard/views/CRyDibConverter.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Molvane {

namespace {

const WORD kBitmapFileType = 0x4D42; // "BM"
const DWORD kPixelOffset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
const DWORD kTextBlockSize = 256;
const char kClipboardNote[] = "<qvet-1.xx clipboard bitmap>\r\nYour current target device doesnt support bitmap.";
const char kClipboardFailure[] = "<qvet-1.xx: bitmap copyfailed>\r\n";

// The factors are widened before multiplying, so even the largest positive sizes at 24 bits stay
// within 64 bits. 640 x 480 at 24 bits gives 640 * 480 * 3 = 921600.
std::uint64_t bytesOf(std::int32_t width, std::int32_t height, std::int32_t bits)
{
    return std::uint64_t(width) * std::uint64_t(height) * std::uint64_t(bits / 8);
}

// Sizes whose file, pixel offset included, a BMP header can still measure.
bool acceptable(std::int32_t width, std::int32_t height, std::int32_t bits)
{
    // A width that is a multiple of 32 gives rows of whole four-byte units, 64 bytes per 32 pixels
    // at 16 bits and 96 at 24, so DIB rows need no padding and bytesOf is exact. The positive
    // checks come first, as bytesOf would turn a negative size into a huge unsigned one.
    return width > 0 && height > 0 && width % 32 == 0 && height % 32 == 0 &&
           bytesOf(width, height, bits) + kPixelOffset <= std::numeric_limits<DWORD>::max();
}

// An imageSize of 0 is allowed for BI_RGB, where the size follows from the other fields. At 16
// bits BI_RGB means five bits for each colour.
BITMAPINFO bitmapInformation(std::int32_t width, std::int32_t height, std::int32_t bits, DWORD imageSize)
{
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height; // positive: rows bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits);
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = imageSize;
    return info;
}

// A text block handed to the clipboard, which then owns it.
void placeText(const char* text)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, kTextBlockSize);
    if (block == nullptr) {
        return;
    }
    void* bytes = GlobalLock(block);
    if (bytes == nullptr) {
        GlobalFree(block);
        return;
    }
    const std::size_t length = std::min<std::size_t>(std::strlen(text) + 1, kTextBlockSize);
    std::memcpy(bytes, text, length);
    static_cast<char*>(bytes)[kTextBlockSize - 1] = '\0';
    GlobalUnlock(block);
    // Only a refused block is freed here; an accepted one belongs to the system.
    if (SetClipboardData(CF_TEXT, block) == nullptr) {
        GlobalFree(block);
    }
}

bool writeAll(HANDLE file, const void* bytes, DWORD size)
{
    DWORD written = 0;
    return WriteFile(file, bytes, size, &written, nullptr) != FALSE && written == size;
}

} // namespace

// Null until the first bitmap has been made; after that the same DC for the life of the view.
HDC CRyViewInterfaceScreenBitmapWin32::getDC() { return m_view->memoryDC(); }

std::int32_t CRyViewInterfaceScreenBitmapWin32::releaseDC(HDC) { return 0; }

std::int32_t CRyViewInterfaceScreenBitmapWin32::createWindow(std::int32_t) { return 0; }

std::int32_t CRyViewInterfaceScreenBitmapWin32::destroyWindow() { return 0; }

// Nothing repaints a bitmap but render.
std::int32_t CRyViewInterfaceScreenBitmapWin32::invalidate(const char*) { return 1; }

std::int32_t CRyViewInterfaceScreenBitmapWin32::invalidateRect(const CRyRect*, const char*)
{
    m_view->reportError(__LINE__);
    return 1;
}

std::int32_t CRyViewInterfaceScreenBitmapWin32::validateRect(const CRyRect*)
{
    m_view->reportError(__LINE__);
    return 1;
}

std::int32_t CRyViewInterfaceScreenBitmapWin32::setMouseShape(std::int32_t)
{
    m_view->reportError(__LINE__);
    return 1;
}

std::int32_t CRyViewInterfaceScreenBitmapWin32::cursorChanged() { return 0; }

std::int32_t CRyViewInterfaceBitmapWin32::setSize(std::int32_t width, std::int32_t height)
{
    return m_view->setSize(width, height);
}

std::int32_t CRyViewInterfaceBitmapWin32::getSize(std::int32_t* width, std::int32_t* height)
{
    return m_view->getSize(width, height);
}

std::int32_t CRyViewInterfaceBitmapWin32::setBitsPerPixel(std::int32_t bits) { return m_view->setBitsPerPixel(bits); }

std::int32_t CRyViewInterfaceBitmapWin32::getBitsPerPixel(std::int32_t* bits) { return m_view->getBitsPerPixel(bits); }

std::int32_t CRyViewInterfaceBitmapWin32::getPixel(std::int32_t x, std::int32_t y, std::uint8_t* red,
                                                   std::uint8_t* green, std::uint8_t* blue)
{
    return m_view->getPixel(x, y, red, green, blue);
}

std::int32_t CRyViewInterfaceBitmapWin32::writeFile(const char* path) { return m_view->writeFile(path); }

std::int32_t CRyViewInterfaceBitmapWin32::copyToClipboard() { return m_view->copyToClipboard(); }

std::int32_t CRyViewInterfaceBitmapWin32::render() { return m_view->render(); }

std::int32_t CRyViewInterfaceBitmapWin32::getBits(void** pixels, BITMAPINFO** info)
{
    return m_view->getBits(pixels, info);
}

std::int32_t CRyViewInterfaceBitmapEventSink::registerHandler(IRyViewEventHandler* handler)
{
    return m_view->registerHandler(handler);
}

std::int32_t CRyViewInterfaceBitmapEventSink::unregisterHandler(IRyViewEventHandler* handler)
{
    return m_view->unregisterHandler(handler);
}

CRyViewBitmapWin32::CRyViewBitmapWin32(BRyRuntime* runtime, int id, int worldId)
    : BRyView(hostServices(runtime), SUBTYPE, id, worldId), m_screen(this), m_bitmapInterface(this), m_sink(this),
      m_runtime(runtime)
{
    std::memset(&m_info, 0, sizeof m_info);
    std::memset(&m_fileHeader, 0, sizeof m_fileHeader);
}

CRyViewBitmapWin32::~CRyViewBitmapWin32()
{
    // The section goes first: it is still selected into the DC, and releaseBitmap needs the DC to
    // swap it out.
    releaseBitmap();
    if (m_memoryDC != nullptr) {
        DeleteDC(m_memoryDC);
    }
}

void CRyViewBitmapWin32::reportError(int line) const
{
    reportViewError(m_runtime, __FILE__, line);
}

IRyViewInterface* CRyViewBitmapWin32::getInterface(int interfaceType)
{
    switch (interfaceType) {
    case RY_VIEW_INTERFACE_SCREEN:
        return &m_screen;
    case RY_VIEW_INTERFACE_EVENT_SINK:
        return &m_sink;
    case RY_VIEW_INTERFACE_BITMAP_WIN32:
        return &m_bitmapInterface;
    default:
        reportError(__LINE__);
        return nullptr;
    }
}

std::uint64_t CRyViewBitmapWin32::imageBytes() const { return bytesOf(m_width, m_height, m_bitsPerPixel); }

bool CRyViewBitmapWin32::recreateBitmap(std::int32_t width, std::int32_t height, std::int32_t bits)
{
    // The DC outlives its sections: a GL context set up on it stays usable
    // across size and depth changes.
    const bool madeDC = m_memoryDC == nullptr;
    if (madeDC) {
        m_memoryDC = CreateCompatibleDC(nullptr);
        if (m_memoryDC == nullptr) {
            return false;
        }
    }
    const BITMAPINFO info = bitmapInformation(width, height, bits, 0);
    void* pixels = nullptr;
    HBITMAP section = CreateDIBSection(m_memoryDC, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    // Selecting the new section takes the old bitmap out of the DC and returns it, so the old
    // section may be deleted further down. Until this succeeds no member but the DC has changed.
    HGDIOBJ previous = section != nullptr ? SelectObject(m_memoryDC, section) : nullptr;
    if (previous == nullptr) {
        if (section != nullptr) {
            DeleteObject(section);
        }
        // A DC from an earlier call is kept, since the old section is still selected in it and a
        // GL context may be using it.
        if (madeDC) {
            DeleteDC(m_memoryDC);
            m_memoryDC = nullptr;
        }
        return false;
    }
    // On the first call, or after releaseBitmap, what came out is the DC's own bitmap; it is kept
    // so that releaseBitmap can put it back. Later calls get the old section itself, which is no
    // longer selected and can be deleted.
    if (m_section != nullptr) {
        DeleteObject(m_section);
    } else {
        m_replaced = previous;
    }
    m_section = section;
    m_pixels = static_cast<std::uint8_t*>(pixels);
    m_info = info;
    m_fileHeader.bfType = kBitmapFileType;
    // The file's length, which readers check against what they find.
    m_fileHeader.bfSize = static_cast<DWORD>(bytesOf(width, height, bits) + kPixelOffset);
    m_fileHeader.bfReserved1 = 0;
    m_fileHeader.bfReserved2 = 0;
    m_fileHeader.bfOffBits = kPixelOffset;
    return true;
}

void CRyViewBitmapWin32::releaseBitmap()
{
    if (m_section == nullptr) {
        return;
    }
    // GDI does not delete a bitmap while it is selected into a DC, so the DC's own bitmap goes
    // back first. The DC itself stays.
    SelectObject(m_memoryDC, m_replaced);
    DeleteObject(m_section);
    m_section = nullptr;
    m_replaced = nullptr;
    m_pixels = nullptr;
    std::memset(&m_info, 0, sizeof m_info);
}

std::int32_t CRyViewBitmapWin32::registerHandler(IRyViewEventHandler* handler)
{
    if (handler == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    // A new handler replaces the old one without notice and learns the current size at once, which
    // may be the default 640 x 480 before a bitmap exists.
    m_handler = handler;
    handler->onSize(m_width, m_height);
    return 0;
}

std::int32_t CRyViewBitmapWin32::unregisterHandler(IRyViewEventHandler* handler)
{
    if (handler == nullptr || handler != m_handler) {
        reportError(__LINE__);
        return 1;
    }
    m_handler = nullptr;
    return 0;
}

// A refused size leaves the bitmap and its pixels as they were.
std::int32_t CRyViewBitmapWin32::setSize(std::int32_t width, std::int32_t height)
{
    if (!acceptable(width, height, m_bitsPerPixel) || !recreateBitmap(width, height, m_bitsPerPixel)) {
        return 1;
    }
    // Stored before the handler is told, so a getSize from within onSize gives the new size.
    m_width = width;
    m_height = height;
    if (m_handler != nullptr) {
        m_handler->onSize(width, height);
    }
    return 0;
}

std::int32_t CRyViewBitmapWin32::getSize(std::int32_t* width, std::int32_t* height)
{
    if (width == nullptr || height == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    *width = m_width;
    *height = m_height;
    return 0;
}

// The depth is kept even when its bitmap is refused; the view then has no
// bitmap until a later call succeeds.
std::int32_t CRyViewBitmapWin32::setBitsPerPixel(std::int32_t bits)
{
    if ((bits != 16 && bits != 24) || !acceptable(m_width, m_height, bits)) {
        return 1;
    }
    m_bitsPerPixel = bits;
    if (!recreateBitmap(m_width, m_height, bits)) {
        // recreateBitmap has left the old section in place, but its depth may no longer match
        // m_bitsPerPixel; getPixel and imageBytes would then measure it wrongly.
        releaseBitmap();
        return 1;
    }
    return 0;
}

std::int32_t CRyViewBitmapWin32::getBitsPerPixel(std::int32_t* bits)
{
    if (bits == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    *bits = m_bitsPerPixel;
    return 0;
}

std::int32_t CRyViewBitmapWin32::getPixel(std::int32_t x, std::int32_t y, std::uint8_t* red, std::uint8_t* green,
                                          std::uint8_t* blue)
{
    if (red == nullptr || green == nullptr || blue == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    *red = 0;
    *green = 0;
    *blue = 0;
    if (m_section == nullptr || x < 0 || x >= m_width || y < 0 || y >= m_height) {
        return 1;
    }
    if (m_bitsPerPixel == 24) {
        // y counts from the top while the rows are stored bottom-up. In a 640 x 480 image (2, 479)
        // lies in row 0 at byte 6, and (0, 0) in row 479 at byte 479 * 640 * 3 = 919680. The three
        // bytes are blue, green, red.
        const std::size_t row = static_cast<std::size_t>(m_height - 1 - y);
        const std::uint8_t* pixel = m_pixels + (row * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 3;
        *blue = pixel[0];
        *green = pixel[1];
        *red = pixel[2];
        return 0;
    }
    // The 16-bit depth is left to GDI, which unpacks the colour and counts y from the top itself.
    const COLORREF colour = GetPixel(m_memoryDC, x, y);
    if (colour == CLR_INVALID) {
        return 1;
    }
    *red = GetRValue(colour);
    *green = GetGValue(colour);
    *blue = GetBValue(colour);
    return 0;
}

// The file header, the bitmap's information header and the section's
// memory as it stands: rows bottom-up, no filler (widths are multiples of
// 32). 1 when the file cannot be made or not all of it was written.
std::int32_t CRyViewBitmapWin32::writeFile(const char* path)
{
    if (path == nullptr || m_section == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        reportError(__LINE__);
        return 1;
    }
    const BITMAPFILEHEADER fileHeader = m_fileHeader;
    const BITMAPINFOHEADER infoHeader = m_info.bmiHeader;
    const bool written = writeAll(file, &fileHeader, sizeof fileHeader) &&
                         writeAll(file, &infoHeader, sizeof infoHeader) &&
                         writeAll(file, m_pixels, static_cast<DWORD>(imageBytes()));
    // Closed whether or not the writes succeeded, so no handle is left open, and a failed close
    // counts as a failed save.
    const bool closed = CloseHandle(file) != FALSE;
    if (!written || !closed) {
        reportError(__LINE__);
        return 1;
    }
    return 0;
}

std::int32_t CRyViewBitmapWin32::copyToClipboard()
{
    // Once this succeeds, every way out must close the clipboard, or other programs could not open
    // it.
    if (OpenClipboard(nullptr) == FALSE) {
        reportError(__LINE__);
        return 1;
    }
    if (m_section == nullptr) {
        CloseClipboard();
        reportError(__LINE__);
        return 1;
    }
    const BITMAPINFO header = bitmapInformation(m_width, m_height, m_bitsPerPixel, static_cast<DWORD>(imageBytes()));
    HBITMAP copy = CreateDIBSection(m_memoryDC, &header, DIB_RGB_COLORS, nullptr, nullptr, 0);
    if (copy == nullptr) {
        CloseClipboard();
        reportError(__LINE__);
        return 1;
    }
    // SetDIBits needs a target that is not selected into a DC, which holds for the fresh copy. It
    // returns the number of rows set, so 0 is failure.
    if (SetDIBits(m_memoryDC, copy, 0, static_cast<UINT>(m_height), m_pixels, &m_info, DIB_RGB_COLORS) == 0) {
        DeleteObject(copy);
        CloseClipboard();
        reportError(__LINE__);
        return 1;
    }
    // Emptied only once the copy is ready, so the failures above leave the earlier clipboard
    // contents alone.
    EmptyClipboard();
    HGLOBAL packed = bitmapToPackedDib(copy, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)));
    // After SetClipboardData succeeds the system owns the block; otherwise it still belongs to
    // this method and is freed below, where null is ignored.
    const bool taken = packed != nullptr && SetClipboardData(CF_DIB, packed) != nullptr;
    if (taken) {
        placeText(kClipboardNote);
    } else {
        placeText(kClipboardFailure);
        freePackedDib(packed);
    }
    DeleteObject(copy);
    CloseClipboard();
    if (!taken) {
        reportError(__LINE__);
        return 1;
    }
    return 0;
}

// The handler may delete this view while it paints: nothing of the view is
// read after the call.
std::int32_t CRyViewBitmapWin32::render()
{
    IRyViewEventHandler* handler = m_handler;
    if (handler == nullptr) {
        return 0;
    }
    const CRyRect area(0, 0, std::max(m_width, 0), std::max(m_height, 0));
    handler->onPaint(&area, 1, 1, 1, &area);
    return 0;
}

// Hands out the view's own memory, not a copy. The pixel pointer goes stale at the next successful
// setSize or setBitsPerPixel and when the view is destroyed; a depth change whose bitmap is
// refused ends it too.
std::int32_t CRyViewBitmapWin32::getBits(void** pixels, BITMAPINFO** info)
{
    if (pixels == nullptr || info == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    if (m_section == nullptr) {
        *pixels = nullptr;
        *info = nullptr;
        return 1;
    }
    *pixels = m_pixels;
    *info = &m_info;
    return 0;
}

} // namespace Molvane
