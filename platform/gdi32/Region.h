#pragma once

#include <utility>
#include <vector>

#include "platform/win32/types.h"

namespace qvet::platform {

// A set of pixels as horizontal bands, kept canonical: bands sorted top to
// bottom and not overlapping, spans in a band sorted left to right and not
// touching, and no two vertically touching bands with the same spans. Equal
// sets therefore have equal representations, and the rectangle list (one
// rectangle per span) is the one GetRegionData reports. Rectangles are
// half-open: right and bottom are outside.
class Region {
public:
    Region() = default;
    // An empty or inverted rectangle gives the empty region.
    explicit Region(const RECT& rect);
    static Region fromRects(const std::vector<RECT>& rects);

    bool empty() const { return m_bands.empty(); }
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int type() const;
    // {0, 0, 0, 0} for the empty region.
    RECT bounds() const;
    std::vector<RECT> rects() const;
    std::size_t rectCount() const;

    Region united(const Region& other) const;
    Region intersected(const Region& other) const;
    Region subtracted(const Region& other) const;
    Region xored(const Region& other) const;
    void offset(LONG dx, LONG dy);

    bool contains(LONG x, LONG y) const;
    bool intersects(const RECT& rect) const;

    bool operator==(const Region& other) const;
    bool operator!=(const Region& other) const { return !(*this == other); }

private:
    using Span = std::pair<LONG, LONG>;
    struct Band {
        LONG top;
        LONG bottom;
        std::vector<Span> spans;
        bool operator==(const Band& other) const
        {
            return top == other.top && bottom == other.bottom && spans == other.spans;
        }
    };
    enum class Operation { Union, Intersection, Difference, SymmetricDifference };

    static bool covers(bool inA, bool inB, Operation operation);
    static Region combine(const Region& a, const Region& b, Operation operation);
    static std::vector<Span> combineSpans(const std::vector<Span>& a, const std::vector<Span>& b,
        Operation operation);
    void appendBand(LONG top, LONG bottom, std::vector<Span> spans);

    std::vector<Band> m_bands;
};

} // namespace qvet::platform
