/*
 * Represents an area as horizontal bands sorted from top to bottom, each with a sorted list of
 * separate x spans; right and bottom edges are exclusive. The set operations all go through
 * combine, which cuts both regions into strips, and combineSpans, which does the same along x
 * within a strip. Touching spans and equal neighbouring bands are merged as they are produced, so
 * an area has just one representation. type, bounds, contains and equality rely on that form, and
 * code that changes bands must restore it.
 */
#include "platform/gdi32/Region.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/win32/gdi32.h"

namespace qvet::platform {

namespace {

// Clamps to the LONG range instead of wrapping; callers add in 64 bits first so the sum itself
// cannot overflow.
LONG saturate(std::int64_t value)
{
    return static_cast<LONG>(std::clamp<std::int64_t>(value, std::numeric_limits<LONG>::min(),
        std::numeric_limits<LONG>::max()));
}

} // namespace

// An empty or inverted rectangle leaves the region without bands.
Region::Region(const RECT& rect)
{
    if (rect.left < rect.right && rect.top < rect.bottom) {
        m_bands.push_back(Band{rect.top, rect.bottom, {Span{rect.left, rect.right}}});
    }
}

// Overlapping or repeated rectangles are counted once, since each is joined to the union so far.
Region Region::fromRects(const std::vector<RECT>& rects)
{
    Region region;
    for (const RECT& rect : rects) {
        region = region.united(Region(rect));
    }
    return region;
}

int Region::type() const
{
    if (m_bands.empty()) {
        return NULLREGION;
    }
    // Merging ensures that a plain rectangle is one band with one span, however it was put
    // together.
    return m_bands.size() == 1 && m_bands.front().spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT Region::bounds() const
{
    RECT box{0, 0, 0, 0};
    if (m_bands.empty()) {
        return box;
    }
    // Bands are sorted, so the first and last give the vertical extent. The horizontal extent
    // needs every band, but only its outermost spans.
    box.top = m_bands.front().top;
    box.bottom = m_bands.back().bottom;
    box.left = std::numeric_limits<LONG>::max();
    box.right = std::numeric_limits<LONG>::min();
    for (const Band& band : m_bands) {
        box.left = std::min(box.left, band.spans.front().first);
        box.right = std::max(box.right, band.spans.back().second);
    }
    return box;
}

std::vector<RECT> Region::rects() const
{
    std::vector<RECT> result;
    result.reserve(rectCount());
    for (const Band& band : m_bands) {
        for (const Span& span : band.spans) {
            result.push_back(RECT{span.first, band.top, span.second, band.bottom});
        }
    }
    return result;
}

std::size_t Region::rectCount() const
{
    std::size_t count = 0;
    for (const Band& band : m_bands) {
        count += band.spans.size();
    }
    return count;
}

Region Region::united(const Region& other) const { return combine(*this, other, Operation::Union); }
Region Region::intersected(const Region& other) const { return combine(*this, other, Operation::Intersection); }
Region Region::subtracted(const Region& other) const { return combine(*this, other, Operation::Difference); }
Region Region::xored(const Region& other) const { return combine(*this, other, Operation::SymmetricDifference); }

// Moves the edges in place, then rebuilds the bands. A span from 10 to 20 pushed far past the
// right limit ends with both edges at the maximum and is dropped.
void Region::offset(LONG dx, LONG dy)
{
    for (Band& band : m_bands) {
        band.top = saturate(std::int64_t{band.top} + dy);
        band.bottom = saturate(std::int64_t{band.bottom} + dy);
        for (Span& span : band.spans) {
            span.first = saturate(std::int64_t{span.first} + dx);
            span.second = saturate(std::int64_t{span.second} + dx);
        }
    }
    // Saturation at the edge of the coordinate range may collapse bands or
    // spans; rebuilding restores the canonical form.
    std::vector<Band> bands;
    // m_bands must be empty before the rebuild, because appendBand compares each new band with the
    // last one stored.
    bands.swap(m_bands);
    for (Band& band : bands) {
        std::vector<Span> spans;
        for (const Span& span : band.spans) {
            if (span.first < span.second) {
                spans.push_back(span);
            }
        }
        if (band.top < band.bottom && !spans.empty()) {
            appendBand(band.top, band.bottom, std::move(spans));
        }
    }
}

bool Region::contains(LONG x, LONG y) const
{
    for (const Band& band : m_bands) {
        // Bands run downwards, so once one starts below y no later band can hold the point.
        if (y < band.top) {
            return false;
        }
        if (y < band.bottom) {
            for (const Span& span : band.spans) {
                if (x >= span.first && x < span.second) {
                    return true;
                }
            }
            return false;
        }
    }
    return false;
}

bool Region::intersects(const RECT& rect) const
{
    // An empty rectangle becomes an empty region and so intersects nothing.
    return !intersected(Region(rect)).empty();
}

bool Region::operator==(const Region& other) const
{
    // Comparing bands compares areas only because equal areas have identical bands.
    return m_bands == other.m_bands;
}

bool Region::covers(bool inA, bool inB, Operation operation)
{
    switch (operation) {
    case Operation::Union: return inA || inB;
    case Operation::Intersection: return inA && inB;
    case Operation::Difference: return inA && !inB;
    case Operation::SymmetricDifference: return inA != inB;
    }
    return false;
}

// Bands must arrive from top to bottom with at least one span. One that touches the last band and
// has the same spans extends it: 0 to 10 followed by 10 to 20 is stored as 0 to 20.
void Region::appendBand(LONG top, LONG bottom, std::vector<Span> spans)
{
    if (!m_bands.empty()) {
        Band& last = m_bands.back();
        if (last.bottom == top && last.spans == spans) {
            last.bottom = bottom;
            return;
        }
    }
    m_bands.push_back(Band{top, bottom, std::move(spans)});
}

// Cuts the line at every edge of both lists and asks covers about each piece. For 0 to 10 and 5 to
// 15 the pieces are 0-5, 5-10 and 10-15: union keeps all three as 0 to 15, intersection keeps 5 to
// 10, and symmetric difference keeps the outer two.
std::vector<Region::Span> Region::combineSpans(const std::vector<Span>& a, const std::vector<Span>& b,
    Operation operation)
{
    std::vector<LONG> edges;
    edges.reserve(2 * (a.size() + b.size()));
    for (const Span& span : a) {
        edges.push_back(span.first);
        edges.push_back(span.second);
    }
    for (const Span& span : b) {
        edges.push_back(span.first);
        edges.push_back(span.second);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    std::vector<Span> result;
    std::size_t ia = 0;
    std::size_t ib = 0;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const LONG left = edges[i];
        const LONG right = edges[i + 1];
        // The left edge only grows, so spans that end at or before it are passed for good.
        while (ia < a.size() && a[ia].second <= left) {
            ++ia;
        }
        while (ib < b.size() && b[ib].second <= left) {
            ++ib;
        }
        // The current span ends beyond left, so checking its start is enough. No edge lies inside
        // a piece, so the piece is either wholly covered or not at all.
        const bool inA = ia < a.size() && a[ia].first <= left;
        const bool inB = ib < b.size() && b[ib].first <= left;
        if (covers(inA, inB, operation)) {
            // Joins pieces that touch, keeping spans apart by a real gap.
            if (!result.empty() && result.back().second == left) {
                result.back().second = right;
            } else {
                result.emplace_back(left, right);
            }
        }
    }
    return result;
}

// Does vertically what combineSpans does horizontally. Uniting rows 0 to 10 and 5 to 15 of equal
// width gives the strips 0-5, 5-10 and 10-15, which appendBand joins into one band.
Region Region::combine(const Region& a, const Region& b, Operation operation)
{
    std::vector<LONG> edges;
    edges.reserve(2 * (a.m_bands.size() + b.m_bands.size()));
    for (const Band& band : a.m_bands) {
        edges.push_back(band.top);
        edges.push_back(band.bottom);
    }
    for (const Band& band : b.m_bands) {
        edges.push_back(band.top);
        edges.push_back(band.bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    // Stands in for the spans of a region that has no band in the strip.
    static const std::vector<Span> none;
    Region result;
    std::size_t ia = 0;
    std::size_t ib = 0;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const LONG top = edges[i];
        const LONG bottom = edges[i + 1];
        while (ia < a.m_bands.size() && a.m_bands[ia].bottom <= top) {
            ++ia;
        }
        while (ib < b.m_bands.size() && b.m_bands[ib].bottom <= top) {
            ++ib;
        }
        const bool inA = ia < a.m_bands.size() && a.m_bands[ia].top <= top;
        const bool inB = ib < b.m_bands.size() && b.m_bands[ib].top <= top;
        // No operation covers points outside both regions, so such a strip stays a gap.
        if (!inA && !inB) {
            continue;
        }
        std::vector<Span> spans = combineSpans(inA ? a.m_bands[ia].spans : none,
            inB ? b.m_bands[ib].spans : none, operation);
        // Bands without spans are never stored; bounds reads the first and last span unchecked.
        if (!spans.empty()) {
            result.appendBand(top, bottom, std::move(spans));
        }
    }
    return result;
}

} // namespace qvet::platform
