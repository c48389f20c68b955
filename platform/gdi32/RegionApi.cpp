/*
 * Implements the GDI region calls on top of the Region class. Creating calls wrap a Region in a
 * shared RegionObject and register it for a handle; the others look the handle up with findRegion,
 * work on the object's region and turn the outcome into a GDI return value. The set arithmetic
 * stays in Region, which leaves argument checks, corner ordering and the RGNDATA layout here.
 * Lookups yield a shared_ptr, so an object stays alive until the call using it is done.
 */
#include <algorithm>
#include <cstring>

#include "platform/core/ApiCall.h"
#include "platform/gdi32/GdiObject.h"
#include "platform/win32/kernel32.h"

using namespace qvet::platform;

namespace {

// Registers a new object with its own copy of the region, so later changes through one handle do
// not reach another.
HRGN addRegion(const Region& region)
{
    auto object = std::make_shared<RegionObject>();
    object->region = region;
    return addGdiObject<HRGN>(std::move(object));
}

} // namespace

extern "C" {

HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2)
{
    ApiCall call("CreateRectRgn", x1, y1, x2, y2);
    if (call.injectedFailure()) {
        return call.result<HRGN>(nullptr);
    }
    // Corners may come in any order.
    const RECT rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    // Equal corners on one axis leave no pixels: (5, 0, 5, 9) has left == right, so the region
    // registered is the empty one.
    return call.result(addRegion(Region(rect)));
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect)
{
    if (lprect == nullptr) {
        return nullptr;
    }
    return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

// Replaces the region behind an existing handle; the handle itself stays the same.
BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom)
{
    std::shared_ptr<RegionObject> region = findRegion(hrgn);
    if (!region) {
        return FALSE;
    }
    region->region = Region(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
        std::max(top, bottom)});
    return TRUE;
}

int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode)
{
    ApiCall call("CombineRgn", hrgnDst, hrgnSrc1, hrgnSrc2, iMode);
    if (call.injectedFailure()) {
        return call.result(ERROR);
    }
    std::shared_ptr<RegionObject> destination = findRegion(hrgnDst);
    std::shared_ptr<RegionObject> first = findRegion(hrgnSrc1);
    // RGN_COPY ignores hrgnSrc2, which may be null. Reusing the first source lets the check below
    // serve every mode.
    std::shared_ptr<RegionObject> second = iMode == RGN_COPY ? first : findRegion(hrgnSrc2);
    if (!destination || !first || !second) {
        return call.result(ERROR);
    }
    // Each set operation builds a new Region before the assignment, so the destination may also be
    // one of the sources. An unknown mode leaves the destination as it was.
    switch (iMode) {
    case RGN_AND: destination->region = first->region.intersected(second->region); break;
    case RGN_OR: destination->region = first->region.united(second->region); break;
    case RGN_XOR: destination->region = first->region.xored(second->region); break;
    case RGN_DIFF: destination->region = first->region.subtracted(second->region); break;
    case RGN_COPY: destination->region = first->region; break;
    default: return call.result(ERROR);
    }
    return call.result(destination->region.type());
}

BOOL WINAPI EqualRgn(HRGN hrgn1, HRGN hrgn2)
{
    std::shared_ptr<RegionObject> first = findRegion(hrgn1);
    std::shared_ptr<RegionObject> second = findRegion(hrgn2);
    if (!first || !second) {
        return ERROR;
    }
    return first->region == second->region ? TRUE : FALSE;
}

int WINAPI OffsetRgn(HRGN hrgn, int x, int y)
{
    std::shared_ptr<RegionObject> region = findRegion(hrgn);
    if (!region) {
        return ERROR;
    }
    region->region.offset(x, y);
    return region->region.type();
}

int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc)
{
    std::shared_ptr<RegionObject> region = findRegion(hrgn);
    if (!region || lprc == nullptr) {
        return ERROR;
    }
    *lprc = region->region.bounds();
    return region->region.type();
}

BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y)
{
    std::shared_ptr<RegionObject> region = findRegion(hrgn);
    // Right and bottom edges are outside: for the rectangle (0, 0, 10, 10), the point (9, 9) is in
    // and (10, 9) is not.
    return region && region->region.contains(x, y) ? TRUE : FALSE;
}

BOOL WINAPI RectInRegion(HRGN hrgn, const RECT* lprect)
{
    std::shared_ptr<RegionObject> region = findRegion(hrgn);
    return region && lprect != nullptr && region->region.intersects(*lprect) ? TRUE : FALSE;
}

DWORD WINAPI GetRegionData(HRGN hrgn, DWORD nCount, LPRGNDATA lpRgnData)
{
    ApiCall call("GetRegionData", hrgn, nCount, lpRgnData);
    if (call.injectedFailure()) {
        return call.result<DWORD>(0);
    }
    std::shared_ptr<RegionObject> region = findRegion(hrgn);
    if (!region) {
        SetLastError(ERROR_INVALID_HANDLE);
        return call.result<DWORD>(0);
    }
    const std::vector<RECT> rects = region->region.rects();
    const std::size_t rectBytes = rects.size() * sizeof(RECT);
    // With the Win32 sizes, 32 bytes for the header and 16 a rectangle, two rectangles need 64
    // bytes. A null buffer only asks for this size; a buffer that is too small gets nothing
    // written and 0 back.
    const std::size_t needed = sizeof(RGNDATAHEADER) + rectBytes;
    if (lpRgnData == nullptr) {
        return call.result(static_cast<DWORD>(needed));
    }
    if (nCount < needed) {
        return call.result<DWORD>(0);
    }
    RGNDATAHEADER header{};
    header.dwSize = sizeof(RGNDATAHEADER);
    header.iType = RDH_RECTANGLES;
    header.nCount = static_cast<DWORD>(rects.size());
    header.nRgnSize = static_cast<DWORD>(rectBytes);
    header.rcBound = region->region.bounds();
    std::memcpy(&lpRgnData->rdh, &header, sizeof header);
    if (!rects.empty()) {
        std::memcpy(lpRgnData->Buffer, rects.data(), rectBytes);
    }
    // As documented for Windows: a big enough buffer answers its own size.
    return call.result(nCount);
}

// The order of the size checks matters: nCount must cover the header before the header is read and
// before its size is subtracted. Dividing the remaining bytes, instead of multiplying the claimed
// count, cannot overflow: 64 bytes leave room for (64 - 32) / 16 = 2 rectangles, so a claimed
// count of 3 is refused.
HRGN WINAPI ExtCreateRegion(const XFORM* lpx, DWORD nCount, const RGNDATA* lpData)
{
    ApiCall call("ExtCreateRegion", lpx, nCount, lpData);
    if (call.injectedFailure()) {
        return call.result<HRGN>(nullptr);
    }
    // Transformed regions are not supported.
    if (lpx != nullptr || lpData == nullptr || nCount < sizeof(RGNDATAHEADER) ||
        lpData->rdh.dwSize < sizeof(RGNDATAHEADER) || lpData->rdh.iType != RDH_RECTANGLES ||
        lpData->rdh.nCount > (nCount - sizeof(RGNDATAHEADER)) / sizeof(RECT)) {
        return call.result<HRGN>(nullptr);
    }
    std::vector<RECT> rects(lpData->rdh.nCount);
    if (!rects.empty()) {
        std::memcpy(rects.data(), lpData->Buffer, rects.size() * sizeof(RECT));
    }
    return call.result(addRegion(Region::fromRects(rects)));
}

}
