/*
 * Remembers one overlay figure for a window and turns it into line lists when drawn. A setter
 * checks its input, stores the figure's data, sets m_kind last and returns through changed(),
 * which tells the window. m_kind decides which of the stored data draw() reads, so data of an
 * earlier figure may stay behind unused. draw() fills a 2D or a 3D list by kind and passes both to
 * the target. Only the polyline owns host memory, which releaseSegments() gives back.
 */
#include "standard/window/CRyWindowCursor.h"

#include "core/CRyModuleHost.h"
#include "standard/CRyLibExtMolvane.h"
#include "standard/window/CRyWindow.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

using MolvaneHost = CRyModuleHost<molvaneRuntime>;

// A polyline segment: two points of three doubles.
const std::size_t kSegmentDoubles = 6;
// 6 doubles of 8 bytes make 48 bytes a segment, so two segments take 96.
const std::size_t kSegmentBytes = kSegmentDoubles * sizeof(double);

// The cross's lines reach this far from the centre along each axis.
const double kCrossHalfLength = 100.0;

void copy3(double out[3], const double in[3])
{
    for (int i = 0; i < 3; ++i) {
        out[i] = in[i];
    }
}

// Scaled to unit length; a zero vector is left as it is.
void unit(double v[3])
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Guards the division: a zero vector would otherwise turn into three values that are not
    // numbers and spread into the lines built from it.
    if (length != 0.0) {
        for (int i = 0; i < 3; ++i) {
            v[i] /= length;
        }
    }
}

IRyRenderingInterfaceCursor::cursorline2D_t line2D(float x0, float y0, float x1, float y1)
{
    IRyRenderingInterfaceCursor::cursorline2D_t line;
    line.x0 = x0;
    line.y0 = y0;
    line.x1 = x1;
    line.y1 = y1;
    return line;
}

// The segment from a to b, each made relative to origin in double precision.
IRyRenderingInterfaceCursor::cursorline3D_t line3D(const double a[3], const double b[3], const double origin[3])
{
    IRyRenderingInterfaceCursor::cursorline3D_t line;
    // The subtraction has to come before the cast. At 10,000,000.25 a float can only hold whole
    // numbers, so casting first would lose the quarter; with an origin of 10,000,000 the
    // difference 0.25 survives exactly.
    line.x0 = static_cast<float>(a[0] - origin[0]);
    line.y0 = static_cast<float>(a[1] - origin[1]);
    line.z0 = static_cast<float>(a[2] - origin[2]);
    line.x1 = static_cast<float>(b[0] - origin[0]);
    line.y1 = static_cast<float>(b[1] - origin[1]);
    line.z1 = static_cast<float>(b[2] - origin[2]);
    return line;
}

} // namespace

// Starts without a figure. The window pointer is kept but not owned, and changed() and draw() use
// it without a null test, so it must be valid whenever they run.
CRyWindowCursor::CRyWindowCursor(CRyWindow* window)
    : m_kind(KIND_NONE),
      m_arrowX0(0),
      m_arrowY0(0),
      m_arrowX1(0),
      m_arrowY1(0),
      m_crossCentre{0.0, 0.0, 0.0},
      m_crossAxis1{0.0, 0.0, 0.0},
      m_crossAxis2{0.0, 0.0, 0.0},
      m_rectLeft(0),
      m_rectTop(0),
      m_rectRight(0),
      m_rectBottom(0),
      m_segments(nullptr),
      m_segmentCount(0),
      m_style(1),
      m_window(window)
{
}

CRyWindowCursor::~CRyWindowCursor() { releaseSegments(); }

// Pointer and count are reset together, so a second call finds nothing to free and
// addPolylineLines never walks a block that is gone.
void CRyWindowCursor::releaseSegments()
{
    if (m_segments != nullptr) {
        if (IRyCRT* crt = MolvaneHost::services()) {
            crt->free(m_segments, MolvaneHost::pool(), __FILE__, __LINE__);
        }
        m_segments = nullptr;
    }
    m_segmentCount = 0;
}

// The result is a constant 0, which lets a setter return this call directly as its own success.
std::int32_t CRyWindowCursor::changed()
{
    m_window->cursorChanged();
    return 0;
}

// Only the kind changes. A polyline's block stays allocated until the next polyline replaces it or
// the destructor runs.
std::int32_t CRyWindowCursor::clearCursor()
{
    m_kind = KIND_NONE;
    return changed();
}

std::int32_t CRyWindowCursor::setCursorPolyline(std::int32_t style, std::int32_t n, const double* segments)
{
    // Nothing changes for a count that cannot be copied: negative, without
    // segments, or more bytes than the address space holds.
    if (n < 0 || (n > 0 && segments == nullptr) ||
        static_cast<std::size_t>(n) > std::numeric_limits<std::size_t>::max() / kSegmentBytes) {
        if (IRyCRT* crt = MolvaneHost::services()) {
            crt->error(__FILE__, __LINE__);
        }
        return 1;
    }
    m_style = style;
    // The old block goes before the new one is requested. If the allocation then fails, the count
    // is already 0, so a polyline kind left from before draws no lines, and the window is not
    // told.
    releaseSegments();
    // A count of 0 is valid: no block is allocated, m_segments stays null and the figure becomes a
    // polyline without lines.
    if (n > 0) {
        IRyCRT* crt = MolvaneHost::services();
        void* block = crt != nullptr ? crt->alloc(static_cast<std::size_t>(n) * kSegmentBytes, MolvaneHost::pool(),
                                                  __FILE__, __LINE__)
                                     : nullptr;
        if (block == nullptr) {
            return 1;
        }
        std::memcpy(block, segments, static_cast<std::size_t>(n) * kSegmentBytes);
        m_segments = static_cast<double*>(block);
    }
    // Set only after the copy, so that a count above 0 goes with a filled block.
    m_segmentCount = n;
    m_kind = KIND_POLYLINE;
    return changed();
}

std::int32_t CRyWindowCursor::setCursorArrow(std::int32_t style, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                             std::int32_t y1)
{
    m_style = style;
    m_arrowX0 = x0;
    m_arrowY0 = y0;
    m_arrowX1 = x1;
    m_arrowY1 = y1;
    m_kind = KIND_ARROW;
    return changed();
}

// Stored as an arrow: kind() answers KIND_ARROW and the drawing has the same square and barbs.
std::int32_t CRyWindowCursor::setCursorLine(std::int32_t style, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                            std::int32_t y1)
{
    return setCursorArrow(style, x0, y0, x1, y1);
}

std::int32_t CRyWindowCursor::setCursorCross(std::int32_t style, const double centre[3], const double axis1[3],
                                             const double axis2[3])
{
    if (centre == nullptr || axis1 == nullptr || axis2 == nullptr) {
        if (IRyCRT* crt = MolvaneHost::services()) {
            crt->error(__FILE__, __LINE__);
        }
        return 1;
    }
    m_style = style;
    // The axes are kept at the length they were given; addCrossLines scales its own copies at each
    // draw.
    copy3(m_crossCentre, centre);
    copy3(m_crossAxis1, axis1);
    copy3(m_crossAxis2, axis2);
    m_kind = KIND_CROSS;
    return changed();
}

std::int32_t CRyWindowCursor::setCursorRectangle(std::int32_t style, const CRyRect* rect)
{
    if (rect == nullptr) {
        if (IRyCRT* crt = MolvaneHost::services()) {
            crt->error(__FILE__, __LINE__);
        }
        return 1;
    }
    m_style = style;
    // The four edges are copied, so rect need not outlive the call. They are not sorted; swapped
    // edges still give the same outline.
    m_rectLeft = rect->left;
    m_rectTop = rect->top;
    m_rectRight = rect->right;
    m_rectBottom = rect->bottom;
    m_kind = KIND_RECTANGLE;
    return changed();
}

std::int32_t CRyWindowCursor::draw(IRyRenderingInterfaceCursor* target, std::int32_t projectionMode,
                                   const double location[3], const float direction[3], const float up[3],
                                   double viewAngle, double viewScale, bool* changed)
{
    // Cleared before the early return below, so the caller reads false when the target gets
    // nothing.
    if (changed != nullptr) {
        *changed = false;
    }
    if (target == nullptr || m_kind < KIND_NONE || m_kind > KIND_POLYLINE) {
        return 0;
    }
    IRyCRT* crt = MolvaneHost::services();
    Lines2D lines2D(crt);
    Lines3D lines3D(crt);
    double origin[3] = {0.0, 0.0, 0.0};
    double mainDirection[3];
    double mainUp[3];
    // Without a main camera the origin falls back to zero, and the 3D lines then carry plain world
    // coordinates. The reset also discards anything a failed call may have written there.
    if (m_window->getMainCamera(origin, mainDirection, mainUp) != 0) {
        origin[0] = origin[1] = origin[2] = 0.0;
    }
    // At most one list is filled. Both go to the target regardless, the other one empty.
    switch (m_kind) {
    case KIND_ARROW:
        addArrowLines(lines2D);
        break;
    case KIND_CROSS:
        addCrossLines(lines3D, origin);
        break;
    case KIND_RECTANGLE:
        addRectangleLines(lines2D);
        break;
    case KIND_POLYLINE:
        addPolylineLines(lines3D, origin);
        break;
    default:
        // No figure: empty lists erase the overlay drawn before.
        break;
    }
    // A local receives the answer, so the target gets a valid pointer even when the caller passed
    // null for changed.
    bool verdict = false;
    target->updateCursor(projectionMode, location, direction, up, viewAngle, viewScale, m_style, &lines2D, origin,
                         &lines3D, &verdict);
    if (changed != nullptr) {
        *changed = verdict;
    }
    return 0;
}

// Single precision throughout, as the pixels are drawn.
void CRyWindowCursor::addArrowLines(Lines2D& lines) const
{
    const float x0 = static_cast<float>(m_arrowX0);
    const float y0 = static_cast<float>(m_arrowY0);
    const float x1 = static_cast<float>(m_arrowX1);
    const float y1 = static_cast<float>(m_arrowY1);
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    // Lengths below 5 skip the shaft and the barbs, which also keeps a zero length out of the
    // divisions further down. The square then reaches 5 pixels from the start to each side instead
    // of 3.
    const float length = std::sqrt(dx * dx + dy * dy);
    // Shorter than the barbs: only a square around the start.
    const float square = length < 5.0f ? 5.0f : 3.0f;
    if (length >= 5.0f) {
        lines.add(line2D(x0, y0, x1, y1), __FILE__, __LINE__);
    }
    // The four sides run as a closed loop around the start point, each beginning where the one
    // before ended.
    lines.add(line2D(x0 + square, y0 + square, x0 - square, y0 + square), __FILE__, __LINE__);
    lines.add(line2D(x0 - square, y0 + square, x0 - square, y0 - square), __FILE__, __LINE__);
    lines.add(line2D(x0 - square, y0 - square, x0 + square, y0 - square), __FILE__, __LINE__);
    lines.add(line2D(x0 + square, y0 - square, x0 + square, y0 + square), __FILE__, __LINE__);
    if (length >= 5.0f) {
        // A five-pixel step back along the shaft.
        const float ux = dx * 5.0f / length;
        const float uy = dy * 5.0f / length;
        // Each barb goes back along the shaft and equally far sideways, 45 degrees off it. From
        // (10, 10) to (40, 50) the length is 50 and the step (3, 4), so the barbs end at (41, 43)
        // and (33, 49).
        lines.add(line2D(x1, y1, x1 - ux + uy, y1 - uy - ux), __FILE__, __LINE__);
        lines.add(line2D(x1, y1, x1 - ux - uy, y1 - uy + ux), __FILE__, __LINE__);
    }
}

// Draws three lines through the centre: along the two given axes and along their cross product.
// For axes (1, 0, 0) and (0, 1, 0) the third is (0, 0, 1).
void CRyWindowCursor::addCrossLines(Lines3D& lines, const double origin[3]) const
{
    double axes[3][3];
    copy3(axes[0], m_crossAxis1);
    copy3(axes[1], m_crossAxis2);
    // The normal of the axes as they were passed, not of the unit ones.
    const double* a = m_crossAxis1;
    const double* b = m_crossAxis2;
    axes[2][0] = a[1] * b[2] - a[2] * b[1];
    axes[2][1] = a[2] * b[0] - a[0] * b[2];
    axes[2][2] = a[0] * b[1] - a[1] * b[0];
    for (double* axis : axes) {
        // Parallel or zero axes give a zero normal, which unit() leaves alone; that line then
        // shrinks to a point at the centre.
        unit(axis);
        double from[3];
        double to[3];
        for (int i = 0; i < 3; ++i) {
            from[i] = m_crossCentre[i] - kCrossHalfLength * axis[i];
            to[i] = m_crossCentre[i] + kCrossHalfLength * axis[i];
        }
        lines.add(line3D(from, to, origin), __FILE__, __LINE__);
    }
}

void CRyWindowCursor::addRectangleLines(Lines2D& lines) const
{
    const float left = static_cast<float>(m_rectLeft);
    const float top = static_cast<float>(m_rectTop);
    const float right = static_cast<float>(m_rectRight);
    const float bottom = static_cast<float>(m_rectBottom);
    // Runs round the outline from the top left corner and back, so the right and bottom edges lie
    // on the stored coordinates themselves.
    lines.add(line2D(left, top, right, top), __FILE__, __LINE__);
    lines.add(line2D(right, top, right, bottom), __FILE__, __LINE__);
    lines.add(line2D(right, bottom, left, bottom), __FILE__, __LINE__);
    lines.add(line2D(left, bottom, left, top), __FILE__, __LINE__);
}

void CRyWindowCursor::addPolylineLines(Lines3D& lines, const double origin[3]) const
{
    for (std::int32_t s = 0; s < m_segmentCount; ++s) {
        // Doubles 0 to 2 are the start and 3 to 5 the end; segments are independent and need not
        // join. The index is widened before the multiplication so that a large count cannot
        // overflow 32 bits. With a count of 0 the null m_segments is not touched.
        const double* segment = m_segments + static_cast<std::size_t>(s) * kSegmentDoubles;
        lines.add(line3D(segment, segment + 3, origin), __FILE__, __LINE__);
    }
}
