#pragma once

#include "CRyRect.h"

// A 4 x 4 matrix of floats in column-major order, as glLoadMatrixf takes it:
// element (row r, column c) is m[c * 4 + r].
struct RyGLMatrix {
    float m[16];

    static RyGLMatrix identity();

    // The eye looking along direction d with up vector u, for coordinates
    // relative to origin: with r = d x u and e = eye - origin, the rows
    // are r, u and -d, and the translation is (-r.e, -u.e, d.e).
    static RyGLMatrix lookAt(const double eye[3], const double origin[3], const float direction[3],
                             const float up[3]);

    // The symmetric frustum whose field of view (degrees) spans the longer
    // side of the rectangle; a side below one pixel counts as one pixel.
    static RyGLMatrix perspective(const CRyRect& rectangle, float nearDepth, float farDepth, float fieldOfView);

    // The orthographic box of the rectangle at unitsPerPixel world units a
    // pixel, centred on the view axis; a side below one pixel counts as one.
    static RyGLMatrix orthographic(const CRyRect& rectangle, float nearDepth, float farDepth, float unitsPerPixel);

    // glOrtho of (left, right, bottom, top, -1, 1).
    static RyGLMatrix unitSquare(float left, float right, float bottom, float top);

    float at(int row, int column) const { return m[column * 4 + row]; }

    // this x other.
    RyGLMatrix times(const RyGLMatrix& other) const;
    // The inverse by cofactors and the determinant; false, and inverse left
    // as it was, when the matrix is singular or not finite.
    bool inverse(RyGLMatrix* inverse) const;
    // this x (x, y, z, w).
    void transform(const float in[4], float out[4]) const;
};
