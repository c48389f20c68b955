/*
 * Turns a polyline of bar points into bend geometry once, then draws it as separate lines or as an
 * indexed tube. The constructor splits one host block into five float arrays and computeBends
 * fills four of them from the first; the drawing methods only read them. draw measures the legs,
 * tries drawTube with a side count and falls back to drawPolyline whenever no tube results. The
 * tube's buffer is sized exactly by tubeCounts, so that method and the emitting loops of drawTube
 * must agree. Positions are floats relative to the first point, which goes to the renderer as a
 * double origin.
 */
#include "structural/CRyDatasetKorvelRebar.h"

#include "CRyVector3f.h"
#include "IRyCRT.h"
#include "IRyRenderingInterfaceStd3d.h"
#include "RoundToInt.h"
#include "core/CRyModuleHost.h"
#include "structural/CRyKorvelScratch.h"
#include "structural/CRyLibExtKorvel.h"
#include "structural/CRyRotation3f.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace {

using KorvelHost = CRyModuleHost<korvelRuntime>;

const float kPi = 3.1415927f;
const float kTwoPi = 6.2831855f;
// Shorter cross products are taken for parallel legs.
const float kParallel = 1e-7f;
// Half-angle tangents up to this skip the leg limit in computeBends. That covers full reversals
// and also exactly straight legs: the float half of kPi lies just past pi/2, where the tangent is
// negative.
const float kLeastTangent = 1e-7f;
// Even a bend with deflection 0 gets two rings, one at the arc's start and one halfway.
const int kLeastSteps = 2;
const int kLeastSides = 4;

CRyVector3f vec(const float v[3])
{
    return CRyVector3f(v[0], v[1], v[2]);
}

void store(float out[3], const CRyVector3f& v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

CRyVector3f unitOf(const CRyVector3f& v)
{
    CRyVector3f u = v;
    u.normalize();
    return u;
}

// a + b * f
CRyVector3f along(const CRyVector3f& a, const CRyVector3f& b, float f)
{
    return CRyVector3f(a.x + b.x * f, a.y + b.y * f, a.z + b.z * f);
}

// The arc cosine of the normalised dot product, clamped into [-1, 1].
float angleBetween(const CRyVector3f& a, const CRyVector3f& b)
{
    const float lengths = a.length() * b.length();
    if (lengths == 0.0f) {
        // A zero-length leg has no direction. Answering pi avoids the division by zero and makes
        // computeBends take the corner as straight on.
        return kPi;
    }
    const float q = std::max(-1.0f, std::min(1.0f, CRyVector3f::dot(a, b) / lengths));
    return std::acos(q);
}

// A unit vector perpendicular to w: w crossed with the axis it leans on
// least.
CRyVector3f perpendicularTo(const CRyVector3f& w)
{
    const float ax = std::fabs(w.x);
    const float ay = std::fabs(w.y);
    const float az = std::fabs(w.z);
    // For a unit w the chosen component is at most 1/sqrt(3), so the cross product is at least
    // about 0.816 long and normalises well. Ties go to the earlier axis: w along (1, 1, 1) takes x
    // and gives (0, 0.707, -0.707).
    const CRyVector3f axis = (ax <= ay && ax <= az) ? CRyVector3f(1, 0, 0)
                             : (ay <= az)           ? CRyVector3f(0, 1, 0)
                                                    : CRyVector3f(0, 0, 1);
    CRyVector3f out;
    CRyVector3f::cross(out, w, axis);
    out.normalize();
    return out;
}

// The vertices and indices of one tube, every write within the buffer's
// room.
class TubeWriter {
public:
    TubeWriter(float (*vertices)[6], std::int64_t vertexRoom, std::uint32_t* indices, std::int64_t indexRoom)
        : m_vertices(vertices), m_vertexRoom(vertexRoom), m_indices(indices), m_indexRoom(indexRoom)
    {
    }

    // A ring around centre: the directions as normals, or one normal for
    // all of them (a cap). False when the ring did not fit.
    bool ring(const CRyVector3f& centre, const CRyVector3f directions[], int sides, float radius,
              const CRyVector3f* capNormal)
    {
        // A ring is written whole or not at all, so ring k always starts at vertex k * sides,
        // which the band indices rely on.
        if (m_vertexCount + sides > m_vertexRoom) {
            return false;
        }
        for (int j = 0; j < sides; ++j) {
            const CRyVector3f& normal = capNormal != nullptr ? *capNormal : directions[j];
            float* v = m_vertices[m_vertexCount++];
            v[0] = normal.x;
            v[1] = normal.y;
            v[2] = normal.z;
            v[3] = centre.x + radius * directions[j].x;
            v[4] = centre.y + radius * directions[j].y;
            v[5] = centre.z + radius * directions[j].z;
        }
        return true;
    }

    // The positions of the ring that starts at vertex from again, with one
    // normal.
    bool repeatRing(std::int64_t from, int sides, const CRyVector3f& normal)
    {
        // The second test demands that the source ring is already written in full; otherwise unset
        // vertices would be copied.
        if (m_vertexCount + sides > m_vertexRoom || from + sides > m_vertexCount) {
            return false;
        }
        for (int j = 0; j < sides; ++j) {
            const float* source = m_vertices[from + j];
            float* v = m_vertices[m_vertexCount++];
            v[0] = normal.x;
            v[1] = normal.y;
            v[2] = normal.z;
            v[3] = source[3];
            v[4] = source[4];
            v[5] = source[5];
        }
        return true;
    }

    // Drops the whole triangle when fewer than three slots are left, so the index count stays a
    // multiple of 3.
    void triangle(std::int64_t a, std::int64_t b, std::int64_t c)
    {
        if (m_indexCount + 3 > m_indexRoom) {
            return;
        }
        m_indices[m_indexCount++] = static_cast<std::uint32_t>(a);
        m_indices[m_indexCount++] = static_cast<std::uint32_t>(b);
        m_indices[m_indexCount++] = static_cast<std::uint32_t>(c);
    }

    // The 2 x sides triangles between the ring starting at vertex first
    // and the next one, facing away from the tube's centre line.
    void band(std::int64_t first, int sides)
    {
        if (m_indexCount + 6 * sides > m_indexRoom) {
            return;
        }
        std::uint32_t* out = m_indices + m_indexCount;
        const std::uint32_t a = static_cast<std::uint32_t>(first);
        const std::uint32_t b = a + static_cast<std::uint32_t>(sides);
        for (int j = 0; j < sides; ++j) {
            // The last side wraps to the ring's first vertex. With first = 0 and 4 sides, j = 0
            // writes 0, 1, 4, 4, 1, 5 and j = 3 writes 3, 0, 7, 7, 0, 4.
            const std::uint32_t next = j + 1 == sides ? 0u : static_cast<std::uint32_t>(j + 1);
            out[0] = a + j;
            out[1] = a + next;
            out[2] = b + j;
            out[3] = b + j;
            out[4] = a + next;
            out[5] = b + next;
            out += 6;
        }
        m_indexCount += 6 * sides;
    }

    std::int64_t vertexCount() const { return m_vertexCount; }
    std::int64_t indexCount() const { return m_indexCount; }

private:
    float (*m_vertices)[6];
    std::int64_t m_vertexRoom;
    std::uint32_t* m_indices;
    std::int64_t m_indexRoom;
    std::int64_t m_vertexCount = 0;
    std::int64_t m_indexCount = 0;
};

// A buffer for one drawing: the layer's scratch memory when the request
// fits it, else a host block of its own, freed with this.
class DrawBuffer {
public:
    // The scratch hands out the same block on each call, so two DrawBuffers on one scratch must
    // not be in use at the same time. get() is null when neither the scratch nor the host could
    // serve the request.
    DrawBuffer(CRyKorvelScratch* scratch, std::uint64_t bytes) : m_block(nullptr), m_owned(false)
    {
        // Where size_t has 32 bits, a larger request would be cut short by the cast below and
        // yield too small a block.
        if (bytes > std::numeric_limits<std::size_t>::max()) {
            return;
        }
        const std::size_t size = static_cast<std::size_t>(bytes);
        m_block = scratch != nullptr ? scratch->take(size) : nullptr;
        if (m_block == nullptr) {
            if (IRyCRT* crt = KorvelHost::services()) {
                m_block = crt->alloc(size, KorvelHost::pool(), __FILE__, __LINE__);
                m_owned = m_block != nullptr;
            }
        }
    }
    ~DrawBuffer()
    {
        // Scratch memory stays with the layer for the next drawing; only a block taken from the
        // host here is given back.
        if (m_owned) {
            KorvelHost::services()->free(m_block, KorvelHost::pool(), __FILE__, __LINE__);
        }
    }
    DrawBuffer(const DrawBuffer&) = delete;
    DrawBuffer& operator=(const DrawBuffer&) = delete;

    void* get() const { return m_block; }

private:
    void* m_block;
    bool m_owned;
};

} // namespace

// Without host services, with fewer than two points, or when the block is too large or refused,
// all five arrays stay null and isValid is false. The first point is read before those checks, so
// points must hold at least one entry in any case.
CRyDatasetKorvelRebar::CRyDatasetKorvelRebar(int itemId, int materialId, double radius, int pointCount,
                                             const double points[][3], const double bendRadii[],
                                             CRyKorvelScratch* scratch)
    : BRyDataset(itemId, materialId),
      m_radius(static_cast<float>(radius)),
      m_pointCount(pointCount),
      m_origin{points[0][0], points[0][1], points[0][2]},
      m_points(nullptr),
      m_bendNormals(nullptr),
      m_arcCentres(nullptr),
      m_tangentLengths(nullptr),
      m_bendAngles(nullptr),
      m_scratch(scratch)
{
    IRyCRT* crt = KorvelHost::services();
    const std::int64_t bytes = blockBytes(pointCount);
    if (crt == nullptr || pointCount < 2 || bytes > std::numeric_limits<std::int32_t>::max()) {
        return;
    }
    void* block = crt->alloc(static_cast<std::size_t>(bytes), KorvelHost::pool(), __FILE__, __LINE__);
    if (block == nullptr) {
        return;
    }
    const std::size_t n = static_cast<std::size_t>(pointCount);
    const std::size_t bends = n - 2;
    // The arrays lie one behind the other: 3n floats of points, 3 per bend for normals, 3 per bend
    // for arc centres, then one tangent length and one angle per bend. For n = 3 that is 9 + 3 + 3
    // + 1 + 1 = 17 floats, the 68 bytes of blockBytes.
    float* floats = static_cast<float*>(block);
    m_points = reinterpret_cast<float(*)[3]>(floats);
    m_bendNormals = reinterpret_cast<float(*)[3]>(floats + 3 * n);
    m_arcCentres = reinterpret_cast<float(*)[3]>(floats + 3 * n + 3 * bends);
    m_tangentLengths = floats + 3 * n + 6 * bends;
    m_bendAngles = floats + 3 * n + 7 * bends;
    for (std::size_t k = 0; k < n; ++k) {
        for (int c = 0; c < 3; ++c) {
            // The subtraction is done in doubles before narrowing. Near 1,000,000 floats are
            // 0.0625 apart, so narrowing the world coordinates first would lose small offsets.
            m_points[k][c] = static_cast<float>(points[k][c] - m_origin[c]);
        }
    }
    computeBends(bendRadii);
}

CRyDatasetKorvelRebar::~CRyDatasetKorvelRebar()
{
    // m_points is the start of the shared block, so this one call releases all five arrays.
    if (m_points != nullptr) {
        KorvelHost::services()->free(m_points, KorvelHost::pool(), __FILE__, __LINE__);
    }
}

// Works in three passes over m_bendAngles: interior angles for all bends, then the geometry of
// each bend, then the change to deflections. The middle pass reads the angles of both neighbours,
// so the last change cannot be folded into it.
void CRyDatasetKorvelRebar::computeBends(const double bendRadii[])
{
    const int bends = m_pointCount - 2;
    const float r = m_radius;
    // Takes a point index, not a bend index: bend i asks for point i + 1. Negative radii and NaN
    // both fail the comparison and count as 0.
    auto bendRadius = [bendRadii](int point) {
        const float radius = static_cast<float>(bendRadii[point]);
        return radius > 0.0f ? radius : 0.0f;
    };
    // Bend i's corner, with its legs to the points before and after it.
    auto legsAt = [this](int i, CRyVector3f& toPrevious, CRyVector3f& toNext) {
        const CRyVector3f corner = vec(m_points[i + 1]);
        vec(m_points[i]).subtract(toPrevious, corner);
        vec(m_points[i + 2]).subtract(toNext, corner);
        return corner;
    };
    // Interior angles first: a bend's limit looks at the next bend's.
    for (int i = 0; i < bends; ++i) {
        CRyVector3f toPrevious;
        CRyVector3f toNext;
        legsAt(i, toPrevious, toNext);
        m_bendAngles[i] = angleBetween(toPrevious, toNext);
    }
    IRyCRT* crt = KorvelHost::services();
    for (int i = 0; i < bends; ++i) {
        CRyVector3f toPrevious;
        CRyVector3f toNext;
        const CRyVector3f v = legsAt(i, toPrevious, toNext);
        const CRyVector3f u = unitOf(toPrevious);
        const CRyVector3f w = unitOf(toNext);

        CRyVector3f normal;
        // w x u equals the direction of travel (-u) crossed with w, so a turn about this normal by
        // the deflection carries the incoming leg into the outgoing one, as drawTube does.
        CRyVector3f::cross(normal, w, u);
        if (normal.length() < kParallel) {
            // Here u is close to w or -w, so the sum leaves in effect w x (1, 1, 1), some normal
            // perpendicular to the leg.
            CRyVector3f::cross(normal, w, CRyVector3f(u.x + 1.0f, u.y + 1.0f, u.z + 1.0f));
        }
        // Legs along (1, 1, 1) leave both products zero.
        if (normal.length() < kParallel) {
            normal = perpendicularTo(w);
        }
        normal.normalize();
        store(m_bendNormals[i], normal);

        float alpha = m_bendAngles[i];
        float bend = bendRadius(i + 1);
        const float k = std::tan(alpha * 0.5f);
        if (k > kLeastTangent) {
            // Each leg keeps room for its other bend, reckoned from that
            // bend's own radius.
            float z = toPrevious.length();
            if (i > 0) {
                // The tangent of half the neighbour's deflection times its radius is the length
                // that bend takes from the shared leg.
                z -= std::tan((kPi - m_bendAngles[i - 1]) * 0.5f) * bendRadius(i);
            }
            float y = toNext.length();
            if (i < bends - 1) {
                y -= std::tan((kPi - m_bendAngles[i + 1]) * 0.5f) * bendRadius(i + 2);
            }
            // The tangent length (r + bend) / k must not exceed the shorter remaining leg. At a
            // right angle k is 1; with 100 and 60 left, r = 5 and a bend radius of 80, most is 60,
            // the bend shrinks to 55 and the tangent length is 60.
            const float most = k * std::min(y, z);
            if (r + bend > most) {
                bend = std::max(most - r, 0.0f);
            }
        }
        if (alpha < kReversal) {
            if (crt != nullptr) {
                crt->printf("**Error: rebar bending angle is invalid %e, reverse direction angle (180 degrees)\n",
                            static_cast<double>(alpha));
            }
            // Dividing by k would blow up as the angle nears 0, so the arc gets radius r about the
            // corner itself.
            m_tangentLengths[i] = r;
            store(m_arcCentres[i], v);
            alpha = 0.0f;
        } else if (alpha > kStraightOn) {
            // With tangent length and deflection both 0, drawTube places this bend's rings on the
            // corner.
            store(m_arcCentres[i], v);
            m_tangentLengths[i] = 0.0f;
            alpha = kPi;
        } else {
            // The centre line runs at radius r + bend, which leaves the bend radius on the inside
            // of the tube. For a right angle with r = 8 and bend = 32 the tangent length is 40 and
            // the centre lies 40 / sin(45 degrees), about 56.6, from the corner on the bisector.
            m_tangentLengths[i] = (r + bend) / k;
            const CRyVector3f bisector = unitOf(CRyVector3f(u.x + w.x, u.y + w.y, u.z + w.z));
            store(m_arcCentres[i], along(v, bisector, (r + bend) / std::sin(alpha * 0.5f)));
        }
        m_bendAngles[i] = alpha;
    }
    for (int i = 0; i < bends; ++i) {
        m_bendAngles[i] = kPi - m_bendAngles[i];
    }
}

bool CRyDatasetKorvelRebar::hasEmptyLeg() const
{
    // Compares the stored float offsets, so points that differ as doubles can still count as one:
    // 16777216 and 16777217 narrow to the same float.
    for (int k = 0; k + 1 < m_pointCount; ++k) {
        if (m_points[k][0] == m_points[k + 1][0] && m_points[k][1] == m_points[k + 1][1] &&
            m_points[k][2] == m_points[k + 1][2]) {
            return true;
        }
    }
    return false;
}

void CRyDatasetKorvelRebar::getBoundingBox(double minimum[3], double maximum[3]) const
{
    // Corners bound the bar because an arc that fits its legs lies inside the corner it rounds.
    // The origin is added back in doubles to keep world precision.
    for (int c = 0; c < 3; ++c) {
        float low = m_points[0][c];
        float high = m_points[0][c];
        for (int k = 1; k < m_pointCount; ++k) {
            low = std::min(low, m_points[k][c]);
            high = std::max(high, m_points[k][c]);
        }
        minimum[c] = m_origin[c] + static_cast<double>(low - m_radius);
        maximum[c] = m_origin[c] + static_cast<double>(high + m_radius);
    }
}

int CRyDatasetKorvelRebar::drawEdges(IRyRenderingInterfaceStd3d*, int, int)
{
    return 0;
}

int CRyDatasetKorvelRebar::draw(IRyRenderingInterfaceStd3d* drawing)
{
    drawing->setOrigin(m_origin);
    float size = 0.0f;
    for (int k = 0; k + 1 < m_pointCount; ++k) {
        float scale = 0.0f;
        float threshold = 0.0f;
        // Each leg is measured by itself and the largest product counts, so one side count serves
        // the whole bar.
        drawing->measureDetail(m_points[k], m_points[k + 1], 2.0f * m_radius, &scale, &threshold);
        size = std::max(size, scale * threshold);
    }
    // A bar of radius 0 has no tube to show; its centre line is what there
    // is.
    bool drawn = false;
    if (m_radius > 0.0f) {
        // Caps the measure before it becomes an integer; sidesFor then brings the request down to
        // its own limits.
        if (size > kLargestMeasure) {
            drawn = drawTube(drawing, static_cast<int>(kLargestMeasure));
        } else {
            // Half the measure is the side count: 20 asks for 10 sides, 6 gives 3 and is raised to
            // 4, and a result of 0 leaves the bar to drawPolyline.
            const int sides = roundToInt(size * 0.5f, true);
            if (sides >= kLeastSides) {
                drawn = drawTube(drawing, sides);
            } else if (sides >= 1) {
                drawn = drawTube(drawing, kLeastSides);
            }
        }
    }
    if (!drawn) {
        drawPolyline(drawing);
    }
    return 0;
}

void CRyDatasetKorvelRebar::drawPolyline(IRyRenderingInterfaceStd3d* drawing)
{
    // Each leg is stored as its own pair, so inner points appear twice: 4 points make 3 pairs and
    // 6 entries.
    const std::int64_t pairs = m_pointCount - 1;
    DrawBuffer buffer(m_scratch, static_cast<std::uint64_t>(pairs) * 2 * sizeof(float[3]));
    float (*points)[3] = static_cast<float(*)[3]>(buffer.get());
    if (points == nullptr) {
        reportError(__LINE__);
        return;
    }
    for (std::int64_t k = 0; k < pairs; ++k) {
        for (int c = 0; c < 3; ++c) {
            points[2 * k][c] = m_points[k][c];
            points[2 * k + 1][c] = m_points[k + 1][c];
        }
    }
    drawing->drawLines(static_cast<int>(2 * pairs), points);
}

int CRyDatasetKorvelRebar::sidesFor(int requested) const
{
    // Applies upper limits only; draw already asks for at least kLeastSides. A bar of 100 points
    // may have 16 sides, one of 101 points at most 6.
    int sides = std::min(requested, kMostSides);
    if (m_pointCount > kLongBarPoints) {
        sides = std::min(sides, kMostSidesOfLongBars);
    }
    return sides;
}

int CRyDatasetKorvelRebar::stepsOf(int bend, int sides) const
{
    const float r = m_radius;
    // Steps grow with the deflection, the side count and the size of the bend relative to the bar.
    // A right-angle bend at 8 sides with r = 8 and tangent length 48 gives 0.5 * 8 * sqrt(32 / 8)
    // = 8. The radius must be above 0, which draw ensures before it asks for a tube.
    const float steps = m_bendAngles[bend] / kPi * static_cast<float>(sides) *
                        std::sqrt((m_tangentLengths[bend] * 0.5f + r) / r);
    return std::max(kLeastSteps, static_cast<int>(roundToInt(steps, true)));
}

CRyDatasetKorvelRebar::TubeCounts CRyDatasetKorvelRebar::tubeCounts(int sides) const
{
    std::int64_t steps = 0;
    for (int i = 0; i + 2 < m_pointCount; ++i) {
        steps += stepsOf(i, sides);
    }
    TubeCounts counts;
    // Each bend adds one ring at its leg's start plus its steps, the last leg adds two, and the
    // caps two more. Two points at 4 sides give 4 rings, 16 vertices and 36 indices: 24 for the
    // one band and 6 for each cap.
    counts.rings = m_pointCount + 2 + steps;
    counts.vertices = counts.rings * sides;
    counts.indices = 6 * sides * (counts.rings - 2) - 12;
    return counts;
}

bool CRyDatasetKorvelRebar::drawTube(IRyRenderingInterfaceStd3d* drawing, int requested)
{
    const int sides = sidesFor(requested);
    const TubeCounts counts = tubeCounts(sides);
    const std::int64_t most = std::numeric_limits<std::int32_t>::max();
    // The renderer takes both counts as int, so a larger tube is refused here and draw shows the
    // centre line.
    if (counts.vertices > most || counts.indices > most) {
        return false;
    }
    const std::uint64_t vertexBytes = static_cast<std::uint64_t>(counts.vertices) * sizeof(float[6]);
    DrawBuffer buffer(m_scratch, vertexBytes + static_cast<std::uint64_t>(counts.indices) * sizeof(std::uint32_t));
    if (buffer.get() == nullptr) {
        return false;
    }
    float (*vertices)[6] = static_cast<float(*)[6]>(buffer.get());
    // Indices follow directly behind the vertices; a vertex is 24 bytes, so they stay aligned for
    // 32-bit access.
    std::uint32_t* indices = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(buffer.get()) + vertexBytes);
    TubeWriter out(vertices, counts.vertices, indices, counts.indices);

    const int n = m_pointCount;
    const float r = m_radius;
    CRyVector3f directions[kMostSides];
    {
        CRyVector3f axis;
        vec(m_points[1]).subtract(axis, vec(m_points[0]));
        axis.normalize();
        CRyVector3f start;
        CRyVector3f::cross(start, axis, CRyVector3f(1, 0, 0));
        // A squared length below 0.01 means the axis is within about 6 degrees of x, where the
        // cross product is too short to trust; y is then well away from it.
        if (start.lengthSquared() < 0.01f) {
            CRyVector3f::cross(start, axis, CRyVector3f(0, 1, 0));
        }
        start.normalize();
        for (int j = 0; j < sides; ++j) {
            CRyRotation3f(axis, static_cast<float>(j) * kTwoPi / static_cast<float>(sides)).apply(directions[j], start);
        }
    }

    // Counts complete tube rings only, without the caps, so bands are never built on a ring that
    // did not fit.
    std::int64_t tubeRings = 0;
    auto emit = [&](const CRyVector3f& centre) {
        if (out.ring(centre, directions, sides, r, nullptr)) {
            ++tubeRings;
        }
    };
    for (int i = 0; i + 2 < n; ++i) {
        const CRyVector3f vertex = vec(m_points[i + 1]);
        CRyVector3f s = vec(m_points[i]);
        if (i > 0) {
            CRyVector3f leg;
            vertex.subtract(leg, s);
            // Behind a bend the leg starts where that bend's arc ends, one tangent length past its
            // corner.
            s = along(s, unitOf(leg), m_tangentLengths[i - 1]);
        }
        CRyVector3f back;
        s.subtract(back, vertex);
        // The arc's first point, one tangent length before the corner; its offset from the arc
        // centre is what gets turned.
        const CRyVector3f e = along(vertex, unitOf(back), m_tangentLengths[i]);
        emit(s);
        const CRyVector3f centre = vec(m_arcCentres[i]);
        CRyVector3f q;
        e.subtract(q, centre);
        const int steps = stepsOf(i, sides);
        const CRyRotation3f step(vec(m_bendNormals[i]), m_bendAngles[i] / static_cast<float>(steps));
        // Emits before turning, so the arc's end point is not written here; it comes as s of the
        // next bend or as last. The directions turn along with q and finish perpendicular to the
        // next leg.
        for (int t = 0; t < steps; ++t) {
            CRyVector3f at;
            centre.add(at, q);
            emit(at);
            step.apply(q, q);
            for (int j = 0; j < sides; ++j) {
                step.apply(directions[j], directions[j]);
            }
        }
    }
    CRyVector3f last = vec(m_points[n - 2]);
    const CRyVector3f end = vec(m_points[n - 1]);
    CRyVector3f lastLeg;
    end.subtract(lastLeg, last);
    // With only two points there is no bend, and last stays the first point.
    if (n > 2) {
        last = along(last, unitOf(lastLeg), m_tangentLengths[n - 3]);
    }
    emit(last);
    emit(end);

    CRyVector3f startNormal;
    vec(m_points[0]).subtract(startNormal, vec(m_points[1]));
    const std::int64_t startCap = out.vertexCount();
    // The directions have been turned by every bend since ring 0, so the start cap copies the
    // stored positions. The end cap can still use the directions as they are.
    const bool hasStartCap = tubeRings > 0 && out.repeatRing(0, sides, unitOf(startNormal));
    const std::int64_t endCap = out.vertexCount();
    const CRyVector3f endNormal = unitOf(lastLeg);
    const bool hasEndCap = out.ring(end, directions, sides, r, &endNormal);

    for (std::int64_t ring = 0; ring + 1 < tubeRings; ++ring) {
        out.band(ring * sides, sides);
    }
    // Each cap is a fan of sides - 2 triangles from its first vertex. The start cap swaps the last
    // two corners because it faces the opposite way: 0, 2, 1 against 0, 1, 2.
    for (int j = 0; j + 2 < sides; ++j) {
        if (hasStartCap) {
            out.triangle(startCap, startCap + j + 2, startCap + j + 1);
        }
        if (hasEndCap) {
            out.triangle(endCap, endCap + j + 1, endCap + j + 2);
        }
    }
    // What was written is drawn, every index below the vertices written.
    if (out.vertexCount() != counts.vertices || out.indexCount() != counts.indices) {
        reportError(__LINE__);
    }
    drawing->drawIndexedTriangles(static_cast<int>(out.vertexCount()), vertices, static_cast<int>(out.indexCount()),
                                  indices);
    return true;
}

void CRyDatasetKorvelRebar::reportError(int line) const
{
    // Without host services the error goes unreported.
    if (IRyCRT* crt = KorvelHost::services()) {
        crt->error(__FILE__, line);
    }
}
