/*
 * Holds a self-contained snapshot of 2D and 3D line lists together with the origin, camera values
 * and line width that go with them. The constructor taking arguments and the assignment both copy
 * element by element through copy3 and copyLines, so the caller's lists and arrays need not
 * outlive the call. Null sources are accepted and become zeros or empty lists.
 */
#include "opengl/CursorState.h"

namespace {

template <class T>
void copy3(T (&destination)[3], const T* source)
{
    // The array reference fixes the destination at three elements, but the source is a bare
    // pointer, so a non-null one must have three readable values.
    for (int k = 0; k < 3; ++k) {
        destination[k] = source != nullptr ? source[k] : T(0);
    }
}

} // namespace

CursorState::CursorState(IRyCRT* crt)
    : m_lines2D(crt),
      m_origin{0.0, 0.0, 0.0},
      m_lines3D(crt),
      m_eye{0.0, 0.0, 0.0},
      m_direction{0.0f, 0.0f, 0.0f},
      m_up{0.0f, 0.0f, 0.0f},
      m_projectionType(0),
      m_fieldOfView(60.0f),
      m_orthoScale(1.0f),
      m_lineWidth(1)
{
}

CursorState::CursorState(IRyCRT* crt, const CRyAutoVector<Line2D>* lines2D, const double origin[3],
                         const CRyAutoVector<Line3D>* lines3D, const double eye[3], const float direction[3],
                         const float up[3], int projectionType, float fieldOfView, float orthoScale, int lineWidth)
    : m_lines2D(crt),
      m_lines3D(crt),
      m_projectionType(projectionType),
      m_fieldOfView(fieldOfView),
      m_orthoScale(orthoScale),
      m_lineWidth(lineWidth)
{
    copyLines(m_lines2D, lines2D);
    copy3(m_origin, origin);
    copyLines(m_lines3D, lines3D);
    copy3(m_eye, eye);
    copy3(m_direction, direction);
    copy3(m_up, up);
}

CursorState& CursorState::operator=(const CursorState& other)
{
    // Without this check, self-assignment would clear the very lists it is about to copy from.
    if (this == &other) {
        return *this;
    }
    // copyLines appends, so old lines must go first: assigning 2 lines over 3 would otherwise
    // leave 5.
    m_lines2D.clear();
    copyLines(m_lines2D, &other.m_lines2D);
    m_lines3D.clear();
    copyLines(m_lines3D, &other.m_lines3D);
    copy3(m_origin, other.m_origin);
    copy3(m_eye, other.m_eye);
    copy3(m_direction, other.m_direction);
    copy3(m_up, other.m_up);
    m_projectionType = other.m_projectionType;
    m_fieldOfView = other.m_fieldOfView;
    m_orthoScale = other.m_orthoScale;
    m_lineWidth = other.m_lineWidth;
    return *this;
}

template <class Line>
void CursorState::copyLines(CRyAutoVector<Line>& destination, const CRyAutoVector<Line>* source)
{
    if (source == nullptr) {
        return;
    }
    const int count = source->size();
    for (int i = 0; i < count; ++i) {
        // A pointer into a host vector holds only until that vector changes.
        const Line line = *source->at(i);
        destination.add(line, __FILE__, __LINE__);
    }
}
