#pragma once

#include <memory>
#include <vector>

#include "platform/core/HandleTable.h"
#include "platform/gdi32/Region.h"
#include "platform/win32/gdi32.h"

namespace qvet::platform {

enum class GdiObjectKind { Region, Bitmap, Palette, Brush, Pen };

// Everything an HGDIOBJ names. Stock objects are shared by the whole
// process and survive DeleteObject and the test reset.
class GdiObject {
public:
    GdiObject(GdiObjectKind kind, bool stock) : m_kind(kind), m_stock(stock) {}
    virtual ~GdiObject() = default;
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    GdiObjectKind kind() const { return m_kind; }
    bool isStock() const { return m_stock; }

private:
    GdiObjectKind m_kind;
    bool m_stock;
};

class RegionObject : public GdiObject {
public:
    RegionObject() : GdiObject(GdiObjectKind::Region, false) {}
    Region region;
};

class PaletteObject : public GdiObject {
public:
    PaletteObject(std::vector<PALETTEENTRY> paletteEntries, bool stock)
        : GdiObject(GdiObjectKind::Palette, stock), entries(std::move(paletteEntries))
    {
    }
    std::vector<PALETTEENTRY> entries;
};

// Brushes and pens only need to exist: nothing is drawn with GDI.
class BrushObject : public GdiObject {
public:
    BrushObject(COLORREF brushColour, bool stock) : GdiObject(GdiObjectKind::Brush, stock), colour(brushColour) {}
    COLORREF colour;
};

class PenObject : public GdiObject {
public:
    PenObject(COLORREF penColour, bool stock) : GdiObject(GdiObjectKind::Pen, stock), colour(penColour) {}
    COLORREF colour;
};

HandleTable<GdiObject>& gdiObjects();

// The object of that kind behind a handle, or null.
template <class Object>
std::shared_ptr<Object> findGdiObject(const void* handle, GdiObjectKind kind)
{
    std::shared_ptr<GdiObject> object = gdiObjects().find(handleValue(handle));
    if (!object || object->kind() != kind) {
        return nullptr;
    }
    return std::static_pointer_cast<Object>(object);
}

inline std::shared_ptr<RegionObject> findRegion(HRGN handle)
{
    return findGdiObject<RegionObject>(handle, GdiObjectKind::Region);
}

inline std::shared_ptr<PaletteObject> findPalette(HPALETTE handle)
{
    return findGdiObject<PaletteObject>(handle, GdiObjectKind::Palette);
}

// Adds a new object and answers its handle.
template <class Handle>
Handle addGdiObject(std::shared_ptr<GdiObject> object)
{
    return toHandle<Handle>(gdiObjects().add(std::move(object)));
}

// Deletes every object that is not a stock object.
void deleteAllGdiObjects();

} // namespace qvet::platform
