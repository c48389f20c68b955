#pragma once

#include "IRyRenderingInterfaceCursor.h"
#include "IRyWindowInterfaceCursor.h"

#include <cstdint>

class CRyWindow;

// The figure of a window's cursor overlay and its lines. The figure is kept
// as set; each draw turns it into 2D lines in window pixels and 3D lines
// relative to the main view's camera location (so that they keep single
// precision near the camera) and hands them to the device context's cursor
// interface, which decides whether the overlay changed. Embedded in the
// window.
class CRyWindowCursor : public IRyWindowInterfaceCursor {
public:
    enum Kind { KIND_NONE = 0, KIND_ARROW = 1, KIND_CROSS = 2, KIND_RECTANGLE = 3, KIND_POLYLINE = 4 };

    explicit CRyWindowCursor(CRyWindow* window);
    // Gives the polyline's segments back to the host.
    ~CRyWindowCursor() override;

    CRyWindowCursor(const CRyWindowCursor&) = delete;
    CRyWindowCursor& operator=(const CRyWindowCursor&) = delete;

    std::int32_t clearCursor() override;
    std::int32_t setCursorPolyline(std::int32_t style, std::int32_t n, const double* segments) override;
    std::int32_t setCursorArrow(std::int32_t style, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                std::int32_t y1) override;
    std::int32_t setCursorLine(std::int32_t style, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                               std::int32_t y1) override;
    std::int32_t setCursorCross(std::int32_t style, const double centre[3], const double axis1[3],
                                const double axis2[3]) override;
    std::int32_t setCursorRectangle(std::int32_t style, const CRyRect* rect) override;

    // Builds the lines of the figure and hands them with the camera values
    // to target, whose verdict lands in *changed (false when nothing was
    // handed over). Always 0.
    std::int32_t draw(IRyRenderingInterfaceCursor* target, std::int32_t projectionMode, const double location[3],
                      const float direction[3], const float up[3], double viewAngle, double viewScale,
                      bool* changed);

    std::int32_t kind() const { return m_kind; }
    std::int32_t style() const { return m_style; }
    std::int32_t segmentCount() const { return m_segmentCount; }

private:
    using Lines2D = CRyAutoVector<IRyRenderingInterfaceCursor::cursorline2D_t>;
    using Lines3D = CRyAutoVector<IRyRenderingInterfaceCursor::cursorline3D_t>;

    void addArrowLines(Lines2D& lines) const;
    void addCrossLines(Lines3D& lines, const double origin[3]) const;
    void addRectangleLines(Lines2D& lines) const;
    void addPolylineLines(Lines3D& lines, const double origin[3]) const;
    void releaseSegments();
    // Every setter ends here: the view hears that the figure changed.
    std::int32_t changed();

    std::int32_t m_kind;
    std::int32_t m_arrowX0;
    std::int32_t m_arrowY0;
    std::int32_t m_arrowX1;
    std::int32_t m_arrowY1;
    double m_crossCentre[3];
    double m_crossAxis1[3];
    double m_crossAxis2[3];
    std::int32_t m_rectLeft;
    std::int32_t m_rectTop;
    std::int32_t m_rectRight;
    std::int32_t m_rectBottom;
    double* m_segments;  // m_segmentCount x 6 doubles in host memory, or null
    std::int32_t m_segmentCount;
    std::int32_t m_style;
    CRyWindow* m_window;
};
