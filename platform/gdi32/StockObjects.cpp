/*
 * Builds the stock brushes, pens, palette and default bitmap once and hands out their handles. The
 * first call to stockObject or stockBitmap runs the builder in stockTable; later calls read the
 * same table. Index slots the builder does not fill, such as 10 to 14, stay null and are returned
 * as null.
 */
#include "platform/gdi32/StockObjects.h"

#include <array>
#include <memory>
#include <mutex>

#include "platform/gdi32/Bitmap.h"
#include "platform/gdi32/GdiObject.h"

namespace qvet::platform {

namespace {

// The twenty static colours of the default palette: the first ten and the
// last ten entries of the system palette.
const PALETTEENTRY kDefaultPaletteEntries[20] = {
    {0x00, 0x00, 0x00, 0}, {0x80, 0x00, 0x00, 0}, {0x00, 0x80, 0x00, 0}, {0x80, 0x80, 0x00, 0},
    {0x00, 0x00, 0x80, 0}, {0x80, 0x00, 0x80, 0}, {0x00, 0x80, 0x80, 0}, {0xC0, 0xC0, 0xC0, 0},
    {0xC0, 0xDC, 0xC0, 0}, {0xA6, 0xCA, 0xF0, 0}, {0xFF, 0xFB, 0xF0, 0}, {0xA0, 0xA0, 0xA4, 0},
    {0x80, 0x80, 0x80, 0}, {0xFF, 0x00, 0x00, 0}, {0x00, 0xFF, 0x00, 0}, {0xFF, 0xFF, 0x00, 0},
    {0x00, 0x00, 0xFF, 0}, {0xFF, 0x00, 0xFF, 0}, {0x00, 0xFF, 0xFF, 0}, {0xFF, 0xFF, 0xFF, 0},
};

// DEFAULT_PALETTE is the highest index served, so the slots run from 0 to 15.
constexpr int kStockCount = DEFAULT_PALETTE + 1;

struct StockTable {
    std::array<HGDIOBJ, kStockCount> objects{};
    HGDIOBJ bitmap = nullptr;
};

StockTable& stockTable()
{
    // The initialiser of a function-local static runs once, even when several threads arrive
    // together. The table is never deleted, so it can still be read during static destruction.
    static StockTable* table = [] {
        auto* made = new StockTable;
        const COLORREF brushColours[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
            RGB(64, 64, 64), RGB(0, 0, 0), RGB(0, 0, 0)};
        // WHITE_BRUSH is 0, so a brush index is also its colour index. Pens start at 6, hence the
        // subtraction in their loop: BLACK_PEN is 7 and takes entry 1.
        for (int i = WHITE_BRUSH; i <= NULL_BRUSH; ++i) {
            made->objects[i] = addGdiObject<HGDIOBJ>(std::make_shared<BrushObject>(brushColours[i], true));
        }
        const COLORREF penColours[] = {RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0)};
        for (int i = WHITE_PEN; i <= NULL_PEN; ++i) {
            made->objects[i] = addGdiObject<HGDIOBJ>(std::make_shared<PenObject>(penColours[i - WHITE_PEN], true));
        }
        made->objects[DEFAULT_PALETTE] = addGdiObject<HGDIOBJ>(std::make_shared<PaletteObject>(
            std::vector<PALETTEENTRY>(std::begin(kDefaultPaletteEntries), std::end(kDefaultPaletteEntries)), true));
        made->bitmap = addGdiObject<HGDIOBJ>(std::make_shared<Bitmap>(1, 1, 1, true, false, true));
        return made;
    }();
    return *table;
}

} // namespace

HGDIOBJ stockObject(int index)
{
    if (index < 0 || index >= kStockCount) {
        return nullptr;
    }
    return stockTable().objects[static_cast<std::size_t>(index)];
}

HGDIOBJ stockBitmap()
{
    return stockTable().bitmap;
}

} // namespace qvet::platform
