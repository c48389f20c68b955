#pragma once

#include "CRyAutoVector.h"
#include "IRyRenderingInterfaceCursor.h"

#include <cstdint>

class IRyCRT;

// A cursor description as a rendering-device context keeps it: the 2D
// lines in window pixels of the view, the 3D lines relative to their origin,
// and the camera they were given with.
class CursorState {
public:
    using Line2D = IRyRenderingInterfaceCursor::cursorline2D_t;
    using Line3D = IRyRenderingInterfaceCursor::cursorline3D_t;

    // No lines; origin, eye, direction and up zero; projection type 0; field
    // of view 60 degrees; orthographic scale 1; line width 1.
    explicit CursorState(IRyCRT* crt);
    // Copies of every value; the lists element by element (a null list
    // gives an empty one).
    CursorState(IRyCRT* crt, const CRyAutoVector<Line2D>* lines2D, const double origin[3],
                const CRyAutoVector<Line3D>* lines3D, const double eye[3], const float direction[3],
                const float up[3], int projectionType, float fieldOfView, float orthoScale, int lineWidth);
    ~CursorState() = default;

    CursorState(const CursorState&) = delete;
    // Empties this state's lists and appends every line of other's; copies
    // the other values.
    CursorState& operator=(const CursorState& other);

    // False when the host refused one of the two lists.
    bool isValid() const { return m_lines2D.isValid() && m_lines3D.isValid(); }

    const CRyAutoVector<Line2D>& getLines2D() const { return m_lines2D; }
    const double* getOrigin() const { return m_origin; }
    const CRyAutoVector<Line3D>& getLines3D() const { return m_lines3D; }
    const double* getEye() const { return m_eye; }
    const float* getDirection() const { return m_direction; }
    const float* getUp() const { return m_up; }
    int getProjectionType() const { return m_projectionType; }
    float getFieldOfView() const { return m_fieldOfView; }
    float getOrthoScale() const { return m_orthoScale; }
    int getLineWidth() const { return m_lineWidth; }

private:
    template <class Line>
    static void copyLines(CRyAutoVector<Line>& destination, const CRyAutoVector<Line>* source);

    CRyAutoVector<Line2D> m_lines2D;
    double m_origin[3];
    CRyAutoVector<Line3D> m_lines3D;
    double m_eye[3];
    float m_direction[3];
    float m_up[3];
    std::int32_t m_projectionType;
    float m_fieldOfView;
    float m_orthoScale;
    std::int32_t m_lineWidth;
};
