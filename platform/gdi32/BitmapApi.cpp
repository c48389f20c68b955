/*
 * Implements the GDI calls that create DIB sections and move pixels in and out of bitmaps.
 * readDibFormat() checks the layout for CreateDIBSection and SetDIBits; pixels of differing depths
 * are decoded to RgbPixel and encoded again. GetPixel and SetPixel count rows from the top,
 * SetDIBits and GetDIBits from the bottom, and the row methods of Bitmap hide the memory order
 * from both. A refused call answers null, 0 or CLR_INVALID, and the two single-pixel calls set no
 * last error of their own.
 */
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "platform/core/ApiCall.h"
#include "platform/gdi32/Bitmap.h"
#include "platform/gdi32/DeviceContext.h"
#include "platform/gdi32/DibPixels.h"
#include "platform/user32/Window.h"
#include "platform/wgl/Drawable.h"
#include "platform/win32/kernel32.h"

using namespace qvet::platform;

namespace {

// Larger DIB sections are refused rather than risk an allocation that
// cannot be satisfied or an overflowing size.
constexpr std::size_t kMaximumImageBytes = std::size_t{1} << 30;

// The checked form of a BITMAPINFO header: height is positive here, and the sign it had in the
// header lives on in bottomUp.
struct DibFormat {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    bool bottomUp = true;
    std::size_t stride = 0;
};

// The layout a BITMAPINFO describes, when it is one this layer handles.
bool readDibFormat(const BITMAPINFO* info, DibFormat* format)
{
    if (info == nullptr) {
        return false;
    }
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // The smallest LONG is refused because its negation below would overflow. Zero heights must go
    // too, since the size check divides by the height.
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 || header.biCompression != BI_RGB ||
        !isSupportedDibDepth(header.biBitCount) || header.biWidth <= 0 || header.biHeight == 0 ||
        header.biHeight == std::numeric_limits<LONG>::min()) {
        return false;
    }
    format->width = header.biWidth;
    format->height = header.biHeight > 0 ? header.biHeight : -header.biHeight;
    format->bitsPerPixel = header.biBitCount;
    format->bottomUp = header.biHeight > 0;
    format->stride = dibStride(format->width, format->bitsPerPixel);
    // Dividing the limit avoids a product that could overflow. At height 32768 a row may take
    // 32768 bytes, so 10000 pixels of 24 bits (30000 bytes) pass. The fields are already filled in
    // when this check fails, so use them only after a true answer.
    return format->stride <= kMaximumImageBytes / static_cast<std::size_t>(format->height);
}

// Callers must have checked x and y against the bitmap, as nothing is checked here.
COLORREF colourAt(const Bitmap& bitmap, int x, int y)
{
    const std::uint8_t* row = bitmap.rowFromTop(y);
    const int bits = bitmap.bitsPerPixel();
    RgbPixel pixel{};
    // From 8 bits up a pixel starts on a byte of its own, so it can be decoded alone: x 5 at 24
    // bits is byte 15. Below that several pixels share a byte, so the row is decoded from its
    // start through x and the last pixel is taken.
    if (bits >= 8) {
        decodeDibPixels(row + static_cast<std::size_t>(x) * static_cast<std::size_t>(bits) / 8, bits, 1, &pixel);
    } else {
        std::vector<RgbPixel> pixels(static_cast<std::size_t>(x) + 1);
        decodeDibPixels(row, bits, x + 1, pixels.data());
        pixel = pixels.back();
    }
    return RGB(pixel.red, pixel.green, pixel.blue);
}

// Copies rows between two BI_RGB layouts: `rows` rows of `width` pixels,
// converting the depth when the two differ.
void convertRow(const std::uint8_t* source, int sourceBits, std::uint8_t* destination, int destinationBits,
    int width, std::vector<RgbPixel>& scratch)
{
    // Equal depths need no decoding. Three pixels of 24 bits copy 9 bytes, which leaves the
    // padding of the destination row as it was.
    if (sourceBits == destinationBits) {
        std::memcpy(destination, source, static_cast<std::size_t>(width) * static_cast<std::size_t>(sourceBits) / 8);
        return;
    }
    // The caller owns the scratch buffer, so the rows of one transfer reuse its memory instead of
    // allocating for each row.
    scratch.resize(static_cast<std::size_t>(width));
    decodeDibPixels(source, sourceBits, width, scratch.data());
    encodeDibPixels(scratch.data(), width, destinationBits, destination);
}

} // namespace

extern "C" {

HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
    DWORD offset)
{
    ApiCall call("CreateDIBSection", hdc, pbmi, usage, ppvBits, hSection, offset);
    // Cleared before the first check, so a caller finds null rather than an old pointer after any
    // failure below.
    if (ppvBits != nullptr) {
        *ppvBits = nullptr;
    }
    if (call.injectedFailure()) {
        return call.result<HBITMAP>(nullptr);
    }
    DibFormat format;
    // Sections over a file mapping are not supported.
    if (!readDibFormat(pbmi, &format) || hSection != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return call.result<HBITMAP>(nullptr);
    }
    std::shared_ptr<Bitmap> bitmap;
    // Turns a failed pixel allocation into an error code, so that this exception does not leave a
    // C function.
    try {
        bitmap = std::make_shared<Bitmap>(format.width, format.height, format.bitsPerPixel, format.bottomUp,
            true, false);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return call.result<HBITMAP>(nullptr);
    }
    // The pointer leads straight into the bitmap's own memory. The bitmap keeps ownership, so the
    // caller must not free it or use it once the bitmap is gone.
    if (ppvBits != nullptr) {
        *ppvBits = bitmap->pixels();
    }
    return call.result(addGdiObject<HBITMAP>(bitmap));
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y)
{
    ApiCall call("GetPixel", hdc, x, y);
    if (call.injectedFailure()) {
        return call.result<COLORREF>(CLR_INVALID);
    }
    std::shared_ptr<DeviceContext> dc = findDeviceContext(hdc);
    if (!dc) {
        return call.result<COLORREF>(CLR_INVALID);
    }
    // Memory DCs read the selected bitmap's pixels directly and do not involve the window's
    // drawable.
    if (dc->kind == DeviceContextKind::Memory) {
        const std::shared_ptr<Bitmap>& bitmap = dc->bitmap;
        if (!bitmap || x < 0 || y < 0 || x >= bitmap->width() || y >= bitmap->height()) {
            return call.result<COLORREF>(CLR_INVALID);
        }
        return call.result(colourAt(*bitmap, x, y));
    }
    // A window DC reads what the window shows: the front colour buffer.
    std::shared_ptr<Window> window = dc->window.lock();
    // The DC holds its window weakly, so the window may be gone by now; that case ends like a
    // point outside the client size.
    if (!window || !window->drawable || x < 0 || y < 0 || x >= window->width() || y >= window->height()) {
        return call.result<COLORREF>(CLR_INVALID);
    }
    std::uint8_t rgba[4] = {};
    // The drawable counts rows from the bottom: in a window 100 high, y 0 is row 99.
    if (!window->drawable->readPixels(ColourBuffer::Front, x, window->height() - 1 - y, 1, 1, rgba)) {
        return call.result<COLORREF>(CLR_INVALID);
    }
    return call.result(RGB(rgba[0], rgba[1], rgba[2]));
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    ApiCall call("SetPixel", hdc, x, y, hex(color));
    if (call.injectedFailure()) {
        return call.result<COLORREF>(CLR_INVALID);
    }
    std::shared_ptr<DeviceContext> dc = findDeviceContext(hdc);
    // Only a bitmap selected into a memory DC can be written; window DCs and the stock bitmap are
    // refused.
    if (!dc || dc->kind != DeviceContextKind::Memory || !dc->bitmap || dc->bitmap->isStock() || x < 0 ||
        y < 0 || x >= dc->bitmap->width() || y >= dc->bitmap->height()) {
        return call.result<COLORREF>(CLR_INVALID);
    }
    Bitmap& bitmap = *dc->bitmap;
    const RgbPixel pixel{GetRValue(color), GetGValue(color), GetBValue(color)};
    const std::size_t offset = static_cast<std::size_t>(x) * static_cast<std::size_t>(bitmap.bitsPerPixel()) / 8;
    encodeDibPixels(&pixel, 1, bitmap.bitsPerPixel(), bitmap.rowFromTop(y) + offset);
    // The answer is read back from the bitmap, so it can differ from `color` when the depth cannot
    // hold that colour exactly.
    return call.result(colourAt(bitmap, x, y));
}

int WINAPI SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* lpbmi,
    UINT ColorUse)
{
    ApiCall call("SetDIBits", hdc, hbm, start, cLines, lpBits, lpbmi, ColorUse);
    if (call.injectedFailure()) {
        return call.result(0);
    }
    std::shared_ptr<Bitmap> bitmap = findBitmap(hbm);
    DibFormat source;
    if (!bitmap || bitmap->isStock() || lpBits == nullptr || !readDibFormat(lpbmi, &source)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return call.result(0);
    }
    // The narrower side sets the width, so neither row is overrun. Pixels of a wider bitmap to the
    // right of the source keep their values.
    const int width = std::min(source.width, bitmap->width());
    const auto* bytes = static_cast<const std::uint8_t*>(lpBits);
    std::vector<RgbPixel> scratch;
    int copied = 0;
    for (UINT line = 0; line < cLines; ++line) {
        // Added in 64 bits so that a large start cannot wrap round to a low line: 0xFFFFFFFF plus
        // 1 stays above any bitmap height.
        const std::uint64_t target = std::uint64_t{start} + line;
        if (target >= static_cast<std::uint64_t>(bitmap->height()) || line >= static_cast<UINT>(source.height)) {
            break;
        }
        // Lines count from the bottom of the image in both buffers.
        const std::size_t sourceRow = source.bottomUp ? line : cLines - 1 - line;
        convertRow(bytes + sourceRow * source.stride, source.bitsPerPixel,
            bitmap->rowFromBottom(static_cast<int>(target)), bitmap->bitsPerPixel(), width, scratch);
        ++copied;
    }
    return call.result(copied);
}

int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, BITMAPINFO* lpbmi, UINT usage)
{
    ApiCall call("GetDIBits", hdc, hbm, start, cLines, lpvBits, lpbmi, usage);
    if (call.injectedFailure()) {
        return call.result(0);
    }
    std::shared_ptr<Bitmap> bitmap = findBitmap(hbm);
    if (!bitmap || lpbmi == nullptr || lpbmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return call.result(0);
    }
    BITMAPINFOHEADER& header = lpbmi->bmiHeader;
    // Taken now because the header may be cleared below, which would lose the sign of the height.
    const bool topDown = header.biHeight < 0;
    if (lpvBits == nullptr) {
        // Only the header is asked for: the bitmap's own format when no
        // depth is given, else the size of the image in the given depth.
        if (header.biBitCount == 0) {
            // A cleared header leaves no stale values in the fields that are not set below.
            header = BITMAPINFOHEADER{};
            header.biSize = sizeof(BITMAPINFOHEADER);
            header.biBitCount = static_cast<WORD>(bitmap->bitsPerPixel());
        }
        header.biWidth = bitmap->width();
        header.biHeight = topDown ? -bitmap->height() : bitmap->height();
        header.biPlanes = 1;
        header.biCompression = BI_RGB;
        // Rows are padded to whole DWORDs: 10 pixels of 24 bits take 32 bytes, so 5 rows give 160.
        header.biSizeImage = static_cast<DWORD>(dibStride(bitmap->width(), header.biBitCount) *
            static_cast<std::size_t>(bitmap->height()));
        return call.result(bitmap->height());
    }
    if (!isSupportedDibDepth(header.biBitCount) || header.biCompression != BI_RGB || header.biPlanes != 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return call.result(0);
    }
    // The buffer is laid out by the bitmap's width, whatever biWidth the caller passed in, so the
    // caller has to size its rows by this stride.
    const int width = bitmap->width();
    const std::size_t stride = dibStride(width, header.biBitCount);
    auto* bytes = static_cast<std::uint8_t*>(lpvBits);
    std::vector<RgbPixel> scratch;
    int copied = 0;
    for (UINT line = 0; line < cLines; ++line) {
        const std::uint64_t sourceLine = std::uint64_t{start} + line;
        if (sourceLine >= static_cast<std::uint64_t>(bitmap->height())) {
            break;
        }
        const std::size_t targetRow = topDown ? cLines - 1 - line : line;
        convertRow(bitmap->rowFromBottom(static_cast<int>(sourceLine)), bitmap->bitsPerPixel(),
            bytes + targetRow * stride, header.biBitCount, width, scratch);
        ++copied;
    }
    // The header is brought in line with the rows just written. biSizeImage gives the size of the
    // whole image even when fewer lines were copied.
    header.biWidth = width;
    header.biSizeImage = static_cast<DWORD>(stride * static_cast<std::size_t>(bitmap->height()));
    return call.result(copied);
}

}
