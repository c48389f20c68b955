/*
 * Builds view and projection matrices for OpenGL and does the arithmetic on them in single
 * precision. Elements are stored column by column, so row r of column c is m[c * 4 + r] and a
 * translation sits in m[12] to m[14]. Vectors are columns multiplied from the right. The view
 * matrix looks along negative z, and both kinds of projection take the near depth to -1 and the
 * far depth to 1.
 */
#include "opengl/RyGLMatrix.h"

#include <cmath>

namespace {

// Pi as the field-of-view conversion has always used it, in single precision.
const float kPi = 3.1415927f;

// An empty or inverted rectangle counts as one pixel, which keeps a zero extent out of the
// divisions that follow.
float atLeastOne(int extent)
{
    return extent > 1 ? static_cast<float>(extent) : 1.0f;
}

// The two values of each pair must differ, because their difference is the divisor.
RyGLMatrix orthographicBox(float left, float right, float bottom, float top, float nearDepth, float farDepth)
{
    RyGLMatrix matrix = RyGLMatrix::identity();
    matrix.m[0] = 2.0f / (right - left);
    matrix.m[5] = 2.0f / (top - bottom);
    // The sign is negative because visible points have negative z. With near 1 and far 11 this is
    // -0.2 and m[14] is -1.2, so z = -1 gives -1 and z = -11 gives 1.
    matrix.m[10] = -2.0f / (farDepth - nearDepth);
    matrix.m[12] = -(right + left) / (right - left);
    matrix.m[13] = -(top + bottom) / (top - bottom);
    matrix.m[14] = -(farDepth + nearDepth) / (farDepth - nearDepth);
    return matrix;
}

} // namespace

RyGLMatrix RyGLMatrix::identity()
{
    RyGLMatrix matrix{};
    matrix.m[0] = matrix.m[5] = matrix.m[10] = matrix.m[15] = 1.0f;
    return matrix;
}

RyGLMatrix RyGLMatrix::lookAt(const double eye[3], const double origin[3], const float d[3], const float u[3])
{
    // The right-hand axis is d x u: looking along (0, 0, -1) with up (0, 1, 0) gives (1, 0, 0).
    // Nothing is normalized, so d and u must be perpendicular unit vectors for a pure rotation.
    const float r[3] = {d[1] * u[2] - d[2] * u[1], d[2] * u[0] - d[0] * u[2], d[0] * u[1] - d[1] * u[0]};
    // The subtraction is done in double before narrowing. An eye at 10000000.25 with the origin at
    // 10000000 gives 0.25, which would be lost if each were converted to float first. The points
    // to be transformed must be relative to the same origin.
    const float e[3] = {static_cast<float>(eye[0] - origin[0]), static_cast<float>(eye[1] - origin[1]),
                        static_cast<float>(eye[2] - origin[2])};
    RyGLMatrix matrix{};
    for (int k = 0; k < 3; ++k) {
        matrix.m[k * 4 + 0] = r[k];
        matrix.m[k * 4 + 1] = u[k];
        matrix.m[k * 4 + 2] = -d[k];
    }
    // The translation takes the eye itself to zero. The third term is positive because its row
    // holds -d.
    matrix.m[12] = -(r[0] * e[0] + r[1] * e[1] + r[2] * e[2]);
    matrix.m[13] = -(u[0] * e[0] + u[1] * e[1] + u[2] * e[2]);
    matrix.m[14] = d[0] * e[0] + d[1] * e[1] + d[2] * e[2];
    matrix.m[15] = 1.0f;
    return matrix;
}

RyGLMatrix RyGLMatrix::perspective(const CRyRect& rectangle, float nearDepth, float farDepth, float fieldOfView)
{
    const float w = atLeastOne(rectangle.right - rectangle.left);
    const float h = atLeastOne(rectangle.bottom - rectangle.top);
    const float a = fieldOfView * 0.5f / 360.0f * 2.0f * kPi;
    float horizontal = a;
    float vertical = a;
    // The field of view applies to the longer side and the shorter one is narrowed by the aspect
    // ratio. At 90 degrees and 200 x 100 pixels the half-angle tangents are 1 and 0.5, so m[0] is
    // 1 and m[5] is 2.
    if (w < h) {
        horizontal = std::atan(std::tan(a) * w / h);
    } else {
        vertical = std::atan(std::tan(a) * h / w);
    }
    const float x = nearDepth * std::tan(horizontal);
    const float y = nearDepth * std::tan(vertical);
    RyGLMatrix matrix{};
    matrix.m[0] = 2.0f * nearDepth / (2.0f * x);
    matrix.m[5] = 2.0f * nearDepth / (2.0f * y);
    matrix.m[10] = -(farDepth + nearDepth) / (farDepth - nearDepth);
    // This makes the resulting w equal to -z, the distance in front of the eye. With near 1 and
    // far 3, z = -3 gives 3 for both depth and w, hence 1 after the division.
    matrix.m[11] = -1.0f;
    matrix.m[14] = -2.0f * farDepth * nearDepth / (farDepth - nearDepth);
    return matrix;
}

RyGLMatrix RyGLMatrix::orthographic(const CRyRect& rectangle, float nearDepth, float farDepth, float unitsPerPixel)
{
    // For 800 pixels at 0.5 units each, half the width is 200 units.
    const float halfWidth = atLeastOne(rectangle.right - rectangle.left) * 0.5f * unitsPerPixel;
    const float halfHeight = atLeastOne(rectangle.bottom - rectangle.top) * 0.5f * unitsPerPixel;
    return orthographicBox(-halfWidth, halfWidth, -halfHeight, halfHeight, nearDepth, farDepth);
}

RyGLMatrix RyGLMatrix::unitSquare(float left, float right, float bottom, float top)
{
    // With this range a point at z = 0 keeps depth 0.
    return orthographicBox(left, right, bottom, top, -1.0f, 1.0f);
}

RyGLMatrix RyGLMatrix::times(const RyGLMatrix& other) const
{
    // The result applies other first and this matrix second, so a projection is the left operand
    // and the view the right one.
    RyGLMatrix product{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += at(row, k) * other.at(k, column);
            }
            product.m[column * 4 + row] = sum;
        }
    }
    return product;
}

bool RyGLMatrix::inverse(RyGLMatrix* inverse) const
{
    // The adjugate, element by element, then divided by the determinant.
    float a[16];
    // The terms go into a local array, so the result may be written over this matrix itself.
    a[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    a[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    a[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    a[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    a[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    a[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    a[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    a[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    a[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    a[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    a[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    a[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    a[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    a[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    a[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    a[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    const float determinant = m[0] * a[0] + m[1] * a[4] + m[2] * a[8] + m[3] * a[12];
    // There is no tolerance, since small determinants can be valid: a uniform scale of 0.001 has
    // about 1e-9. On false, *inverse is left untouched.
    if (determinant == 0.0f || !std::isfinite(determinant)) {
        return false;
    }
    for (int i = 0; i < 16; ++i) {
        inverse->m[i] = a[i] / determinant;
    }
    return true;
}

void RyGLMatrix::transform(const float in[4], float out[4]) const
{
    for (int row = 0; row < 4; ++row) {
        // The input is read again for each row, so in and out must not overlap. No division by w
        // happens here; after a perspective matrix that is left to the caller.
        out[row] = at(row, 0) * in[0] + at(row, 1) * in[1] + at(row, 2) * in[2] + at(row, 3) * in[3];
    }
}
