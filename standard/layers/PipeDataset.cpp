#include "standard/layers/PipeDataset.h"

#include "CRyVector3f.h"
#include "IRyRenderingInterfaceStd3d.h"
#include "RoundToInt.h"

#include <algorithm>
#include <cmath>

namespace {

// The ring of an n-sided tube as cosines and sines of the angles of its
// corners (k 2 pi / n) and of the middles of its sides ((k + 1/2) 2 pi / n),
// for every n up to the most sides. Taken from one table, the corners of a
// ring carry no error from step to step, and the side normals come out as
// unit vectors without a square root.
struct RingAngles {
    float cornerCos[PipeDataset::MAX_SIDES + 1][PipeDataset::MAX_SIDES];
    float cornerSin[PipeDataset::MAX_SIDES + 1][PipeDataset::MAX_SIDES];
    float middleCos[PipeDataset::MAX_SIDES + 1][PipeDataset::MAX_SIDES];
    float middleSin[PipeDataset::MAX_SIDES + 1][PipeDataset::MAX_SIDES];

    RingAngles()
    {
        const double turn = 6.283185307179586;
        for (int n = 1; n <= PipeDataset::MAX_SIDES; ++n) {
            for (int k = 0; k < n; ++k) {
                const double corner = turn * k / n;
                const double middle = turn * (k + 0.5) / n;
                cornerCos[n][k] = static_cast<float>(std::cos(corner));
                cornerSin[n][k] = static_cast<float>(std::sin(corner));
                middleCos[n][k] = static_cast<float>(std::cos(middle));
                middleSin[n][k] = static_cast<float>(std::sin(middle));
            }
        }
    }
};

const RingAngles& ringAngles()
{
    static const RingAngles angles;
    return angles;
}

// c u + s v.
CRyVector3f combine(float c, const CRyVector3f& u, float s, const CRyVector3f& v)
{
    return CRyVector3f(c * u.x + s * v.x, c * u.y + s * v.y, c * u.z + s * v.z);
}

void store(float out[3], const CRyVector3f& v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// a + offset into out.
void storeSum(float out[3], const CRyVector3f& a, const CRyVector3f& offset)
{
    out[0] = a.x + offset.x;
    out[1] = a.y + offset.y;
    out[2] = a.z + offset.z;
}

void setNormals(triangle3D_t& triangle, const CRyVector3f& normal)
{
    for (int corner = 0; corner < 3; ++corner) {
        store(triangle.normal[corner], normal);
    }
}

// The first radius direction: perpendicular to the unit axis h. h x (1, 0, 0)
// serves unless h lies (nearly) along x, where that product is too short to
// normalise in single precision; h x (0, 1, 0) serves then.
CRyVector3f firstRadiusDirection(const CRyVector3f& h)
{
    CRyVector3f o;
    CRyVector3f::cross(o, h, CRyVector3f(1.0f, 0.0f, 0.0f));
    o.normalize();
    if (std::fabs(o.length() - 1.0f) > 1e-3f) {
        CRyVector3f::cross(o, h, CRyVector3f(0.0f, 1.0f, 0.0f));
        o.normalize();
    }
    return o;
}

} // namespace

PipeDataset::PipeDataset(int itemId, int materialId, const double start[3], const double end[3], double radius)
    : BRyDataset(itemId, materialId),
      m_start{start[0], start[1], start[2]},
      m_end{end[0], end[1], end[2]},
      m_radius(radius)
{
}

int PipeDataset::drawEdges(IRyRenderingInterfaceStd3d*, int, int)
{
    return 0;
}

void PipeDataset::bounds(double minimum[3], double maximum[3]) const
{
    boxOf(m_start, m_end, m_radius, minimum, maximum);
}

void PipeDataset::boxOf(const double start[3], const double end[3], double radius, double minimum[3],
                        double maximum[3])
{
    for (int axis = 0; axis < 3; ++axis) {
        minimum[axis] = std::min(start[axis] - radius, end[axis] - radius);
        maximum[axis] = std::max(start[axis] + radius, end[axis] + radius);
    }
}

int PipeDataset::sidesFor(float measure)
{
    const int sides = roundToInt(measure * 0.25f, true);
    return std::min(sides, static_cast<int>(MAX_SIDES));
}

int PipeDataset::draw(IRyRenderingInterfaceStd3d* drawing)
{
    if (drawing == nullptr) {
        return 0;
    }
    // Pipes are stored and drawn in world coordinates.
    const double zero[3] = {0.0, 0.0, 0.0};
    drawing->setOrigin(zero);
    CRyVector3f a;
    CRyVector3f b;
    a.setFromDouble(m_start);
    b.setFromDouble(m_end);
    const float ends[2][3] = {{a.x, a.y, a.z}, {b.x, b.y, b.z}};

    float scale = 0.0f;
    float threshold = 0.0f;
    drawing->measureDetail(ends[0], ends[1], static_cast<float>(2.0 * m_radius), &scale, &threshold);
    const int n = sidesFor(scale * threshold);

    CRyVector3f h;
    b.subtract(h, a);
    h.normalize();
    // A ring of fewer than two offsets, or round an axis without direction
    // (equal end points), encloses nothing: the pipe is its line.
    if (n < 2 || h.lengthSquared() == 0.0f) {
        drawing->drawLines(2, ends);
        return 0;
    }

    // The ring turns counter-clockwise about h, seen from its tip: from u
    // towards v = h x u.
    const CRyVector3f u = firstRadiusDirection(h);
    CRyVector3f v;
    CRyVector3f::cross(v, h, u);
    const RingAngles& angles = ringAngles();
    const float r = static_cast<float>(m_radius);
    CRyVector3f ring[MAX_SIDES];
    CRyVector3f sideNormal[MAX_SIDES];
    for (int k = 0; k < n; ++k) {
        ring[k] = combine(r * angles.cornerCos[n][k], u, r * angles.cornerSin[n][k], v);
        sideNormal[k] = combine(angles.middleCos[n][k], u, angles.middleSin[n][k], v);
    }

    // The sides two triangles per ring step, then the start cap and the end
    // cap one triangle per step. Every field is written below, so the
    // records are made (and zeroed) once per thread rather than per pipe.
    thread_local triangle3D_t triangles[4 * MAX_SIDES];
    CRyVector3f backwards;
    h.negated(backwards);
    for (int k = 0; k < n; ++k) {
        const CRyVector3f& ok = ring[k];
        const CRyVector3f& next = ring[k + 1 < n ? k + 1 : 0];
        const CRyVector3f& normal = sideNormal[k];
        triangle3D_t* side = triangles + 2 * k;
        storeSum(side[0].position[0], a, ok);
        storeSum(side[0].position[1], a, next);
        storeSum(side[0].position[2], b, ok);
        storeSum(side[1].position[0], b, ok);
        storeSum(side[1].position[1], a, next);
        storeSum(side[1].position[2], b, next);
        setNormals(side[0], normal);
        setNormals(side[1], normal);

        triangle3D_t& startCap = triangles[2 * n + k];
        storeSum(startCap.position[0], a, ok);
        store(startCap.position[1], a);
        storeSum(startCap.position[2], a, next);
        setNormals(startCap, backwards);

        triangle3D_t& endCap = triangles[3 * n + k];
        storeSum(endCap.position[0], b, ok);
        storeSum(endCap.position[1], b, next);
        store(endCap.position[2], b);
        setNormals(endCap, h);
    }
    // One call for the whole tube: a call per triangle would cost more than
    // writing the triangles.
    drawing->drawTriangles(4 * n, triangles);
    return 0;
}
