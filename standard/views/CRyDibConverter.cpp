/*
 * Copies a GDI bitmap into one movable global memory block laid out as info header, colour table,
 * then pixels. The conversion asks GDI twice: a first pass without a pixel buffer completes the
 * header, which fixes the block's final size, and a second pass writes the pixels into the
 * enlarged block. Both passes use a screen DC that has the palette realised. The colour table size
 * decides where the pixels start, so it is worked out again once the header is complete.
 */
#include "standard/views/CRyDibConverter.h"

#include "platform/win32/user32.h"

#include <cstring>
#include <limits>

namespace {

const DWORD kInfoHeaderSize = sizeof(BITMAPINFOHEADER);
const DWORD kCoreHeaderSize = sizeof(BITMAPCOREHEADER);

// Multiplies planes by bits per pixel and rounds up to a depth the block can use: 4 planes of 1
// bit give 4, 1 plane of 32 bits gives 24, since nothing above 24 is produced.
WORD packedDepth(const BITMAP& bitmap)
{
    const unsigned bits = static_cast<unsigned>(bitmap.bmPlanes) * bitmap.bmBitsPixel;
    if (bits <= 1) {
        return 1;
    }
    if (bits <= 4) {
        return 4;
    }
    if (bits <= 8) {
        return 8;
    }
    if (bits <= 16) {
        return 16;
    }
    return 24;
}

// The screen DC with the palette selected and realised, for the length of a
// conversion; the previous palette goes back on every path.
class ScreenWithPalette {
public:
    explicit ScreenWithPalette(HPALETTE palette) : m_dc(GetDC(nullptr))
    {
        if (m_dc != nullptr) {
            m_previous = SelectPalette(m_dc, palette, FALSE);
            RealizePalette(m_dc);
        }
    }

    ~ScreenWithPalette()
    {
        if (m_dc == nullptr) {
            return;
        }
        // The old palette must be back in the DC before the DC is released; a null here means the
        // selection failed and there is nothing to restore.
        if (m_previous != nullptr) {
            SelectPalette(m_dc, m_previous, TRUE);
            RealizePalette(m_dc);
        }
        ReleaseDC(nullptr, m_dc);
    }

    ScreenWithPalette(const ScreenWithPalette&) = delete;
    ScreenWithPalette& operator=(const ScreenWithPalette&) = delete;

    HDC dc() const { return m_dc; }

private:
    HDC m_dc;
    HPALETTE m_previous = nullptr;
};

// Lets GetDIBits complete the header inside the block; false, with the
// block unlocked, when it cannot be locked or the bitmap cannot be read.
bool completeHeader(HDC dc, HBITMAP bitmap, HGLOBAL block, BITMAPINFOHEADER& header)
{
    void* bytes = GlobalLock(block);
    if (bytes == nullptr) {
        return false;
    }
    // The header travels through the block because GDI may write a colour table straight behind
    // it, and a lone BITMAPINFOHEADER has no room for one.
    std::memcpy(bytes, &header, sizeof header);
    const int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(header.biHeight), nullptr,
                                static_cast<BITMAPINFO*>(bytes), DIB_RGB_COLORS);
    std::memcpy(&header, bytes, sizeof header);
    GlobalUnlock(block);
    return lines != 0;
}

// Needs the completed header at the start of the block, as GDI reads the wanted format from it.
// The block must already reach pixelOffset plus the image size.
bool fillPixels(HDC dc, HBITMAP bitmap, HGLOBAL block, std::size_t pixelOffset, UINT height)
{
    auto* bytes = static_cast<std::uint8_t*>(GlobalLock(block));
    if (bytes == nullptr) {
        return false;
    }
    const int lines = GetDIBits(dc, bitmap, 0, height, bytes + pixelOffset, reinterpret_cast<BITMAPINFO*>(bytes),
                                DIB_RGB_COLORS);
    GlobalUnlock(block);
    return lines != 0;
}

} // namespace

// The caller owns the returned block and gives it back through freePackedDib. Null means failure,
// with nothing left allocated.
HGLOBAL bitmapToPackedDib(HBITMAP bitmap, HPALETTE palette)
{
    if (bitmap == nullptr) {
        return nullptr;
    }
    BITMAP description{};
    if (GetObjectA(bitmap, sizeof description, &description) == 0 || description.bmWidth <= 0 ||
        description.bmHeight <= 0) {
        return nullptr;
    }
    if (palette == nullptr) {
        palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    }

    BITMAPINFOHEADER header{};
    header.biSize = kInfoHeaderSize;
    header.biWidth = description.bmWidth;
    header.biHeight = description.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = packedDepth(description);

    ScreenWithPalette screen(palette);
    if (screen.dc() == nullptr) {
        return nullptr;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kInfoHeaderSize + dibColorTableSize(&header));
    if (block == nullptr) {
        return nullptr;
    }
    if (!completeHeader(screen.dc(), bitmap, block, header)) {
        GlobalFree(block);
        return nullptr;
    }
    // Sums in 64 bits: a bitmap too large for one block is refused rather
    // than given a wrapped size.
    std::uint64_t imageSize = header.biSizeImage;
    if (imageSize == 0) {
        // Rows are padded to whole 32-bit units: 10 pixels at 24 bits are 240 bits, (240 + 31) /
        // 32 = 8 units, so 32 bytes.
        const std::uint64_t rowBytes = (std::uint64_t{header.biBitCount} * std::uint64_t(header.biWidth) + 31) / 32 * 4;
        imageSize = rowBytes * std::uint64_t(description.bmHeight);
    }
    // An 8-bit image with biClrUsed 0 has its pixels at 40 + 1024 = 1064.
    const std::uint64_t pixelOffset = std::uint64_t{header.biSize} + dibColorTableSize(&header);
    const std::uint64_t total = pixelOffset + imageSize;
    if (total > std::numeric_limits<SIZE_T>::max() || imageSize > std::numeric_limits<DWORD>::max()) {
        GlobalFree(block);
        return nullptr;
    }
    HGLOBAL grown = GlobalReAlloc(block, static_cast<SIZE_T>(total), GMEM_MOVEABLE);
    if (grown == nullptr) {
        // A failed GlobalReAlloc leaves the old block allocated, so it still has to be freed.
        GlobalFree(block);
        return nullptr;
    }
    block = grown;
    if (!fillPixels(screen.dc(), bitmap, block, static_cast<std::size_t>(pixelOffset),
                    static_cast<UINT>(description.bmHeight))) {
        GlobalFree(block);
        return nullptr;
    }
    return block;
}

std::uint32_t dibColorTableSize(const void* header)
{
    if (header == nullptr) {
        return 0;
    }
    DWORD size = 0;
    std::memcpy(&size, header, sizeof size);
    // Core headers use 3-byte colour entries, info headers 4-byte ones.
    if (size == kCoreHeaderSize) {
        BITMAPCOREHEADER core;
        std::memcpy(&core, header, sizeof core);
        switch (core.bcBitCount) {
        case 1:
            return 2 * 3;
        case 4:
            return 16 * 3;
        case 8:
            return 256 * 3;
        default:
            return 0;
        }
    }
    if (size < kInfoHeaderSize) {
        return 0;
    }
    BITMAPINFOHEADER info;
    std::memcpy(&info, header, sizeof info);
    // A stated colour count overrides the depth's full table: 16 used colours at 8 bits take 64
    // bytes, not 1024.
    const std::uint32_t used = info.biClrUsed & 0xFFFFu;
    if (used != 0) {
        return used * 4;
    }
    switch (info.biBitCount) {
    case 1:
        return 2 * 4;
    case 4:
        return 16 * 4;
    case 8:
        return 256 * 4;
    default:
        return 0;
    }
}

void freePackedDib(HGLOBAL block)
{
    if (block != nullptr) {
        GlobalFree(block);
    }
}
