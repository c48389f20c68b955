/*
 * Holds a 3D shape as triangles, textured triangles and lines whose corners are indexes into
 * shared sets of welded points and normals, and draws it with a given scale and rotation. It lives
 * in two phases. While it is being built, the add methods put points into trees and append records
 * that refer to them. compile then copies the tree contents into flat arrays in the same order, so
 * the indexes in the records stay valid, and frees the trees; after that additions are refused.
 * getBounds and draw compile on demand, so the first use ends the building phase.
 */
#include "standard/layers/CRyObjectTemplate.h"

#include "IRyRenderingInterfaceStd3d.h"
#include "RyPlacement.h"
#include "core/CRyPointTree.h"
#include "standard/layers/RyFiniteValues.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace {

// Points of the welding trees closer than the trees' own thresholds are one.
const float WELD_TOLERANCE = 0.0001f;

// A block of count float triples; null for none and when refused (which
// the caller tells apart by the count).
float (*allocTriples(IRyCRT* crt, int pool, std::size_t count, int line))[3]
{
    // The limit is divided instead of the count multiplied, so the test itself cannot overflow.
    // With 4-byte floats a triple takes 12 bytes, and 5 triples request 60.
    if (count == 0 || count > std::numeric_limits<std::size_t>::max() / (3 * sizeof(float))) {
        return nullptr;
    }
    return static_cast<float(*)[3]>(crt->alloc(count * 3 * sizeof(float), pool, __FILE__, line));
}

void copyTriple(float out[3], const float in[3])
{
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
}

void store(float out[3], const CRyVector3f& v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

} // namespace

// Transform

CRyObjectTemplate::Transform::Transform(const float scaleBy[3], const float axis[3], float angle)
    : rotates(angle != 0.0f), rotation(), scale(scaleBy[0], scaleBy[1], scaleBy[2])
{
    // With an angle of exactly 0 the axis is never read, so its value does not matter then.
    if (rotates) {
        CRyVector3f unitAxis(axis[0], axis[1], axis[2]);
        unitAxis.normalize();
        // The angle is in degrees: 90 / 360 * 6.2831855 gives about 1.5708 radians.
        const float radians = angle / 360.0f * 6.2831855f;
        rotation = CRyVector3f::Rotation::aroundAxis(unitAxis, radians);
    }
}

CRyVector3f CRyObjectTemplate::Transform::point(const float p[3]) const
{
    CRyVector3f v(p[0], p[1], p[2]);
    if (rotates) {
        rotation.apply(v);
    }
    // Scaling follows the rotation, so it acts along the fixed axes and not along the shape's own.
    // With scale (2, 3, 1) and a turn that takes (1, 0, 0) to (0, 1, 0), the result is (0, 3, 0);
    // scaling first would give (0, 2, 0).
    return CRyVector3f(v.x * scale.x, v.y * scale.y, v.z * scale.z);
}

CRyVector3f CRyObjectTemplate::Transform::direction(const float n[3]) const
{
    CRyVector3f v(n[0], n[1], n[2]);
    if (rotates) {
        rotation.apply(v);
    }
    // Scale is left out, so that a unit normal keeps its length.
    return v;
}

// CRyObjectTemplate

CRyObjectTemplate::CRyObjectTemplate(IRyCRT* crt, int pool)
    : m_crt(crt),
      m_pool(pool),
      m_materialId(0),
      m_vertexPool(ryPlacementNew<CRyPointTree>(crt, pool, __FILE__, __LINE__, crt, 3, WELD_TOLERANCE)),
      m_normalPool(ryPlacementNew<CRyPointTree>(crt, pool, __FILE__, __LINE__, crt, 3, WELD_TOLERANCE)),
      m_vertices(nullptr),
      m_vertexCount(0),
      m_normals(nullptr),
      m_normalCount(0),
      m_transformed(nullptr),
      m_unusedVertices(false)
{
}

CRyObjectTemplate::~CRyObjectTemplate()
{
    release();
}

int CRyObjectTemplate::vertexCount() const
{
    // The tree answers during building and the stored count after compile. During building the
    // number can include points that a failed addition left behind.
    return m_vertexPool != nullptr ? m_vertexPool->count() : m_vertexCount;
}

int CRyObjectTemplate::normalCount() const
{
    return m_normalPool != nullptr ? m_normalPool->count() : m_normalCount;
}

int CRyObjectTemplate::setMaterialID(int materialId)
{
    // Zero stands for not set, so the id can be given once, and passing 0 does not use up that one
    // chance.
    if (m_materialId != 0) {
        m_crt->printf("**Error; materialID already set\n");
        m_crt->error(__FILE__, __LINE__);
        return 1;
    }
    m_materialId = materialId;
    return 0;
}

// Takes the caller's line so that the report names the add method that was refused.
int CRyObjectTemplate::refuseWhenCompiled(int line)
{
    if (!isCompiled()) {
        return 0;
    }
    m_crt->printf("**Error; cant change object after use\n");
    m_crt->error(__FILE__, line);
    return 1;
}

int CRyObjectTemplate::addVertex(const float point[3])
{
    // Answers the point's index, or a negative number when it is refused. A point within the
    // tolerance of a stored one gets that one's index, so two triangles sharing an edge need 4
    // vertices, not 6.
    return m_vertexPool->add(point);
}

bool CRyObjectTemplate::addCorners(std::int32_t indices[3], const float a[3], const float b[3], const float c[3])
{
    // A refused corner ends the record: a later corner could be given the
    // index the refused one should have had.
    return (indices[0] = addVertex(a)) >= 0 && (indices[1] = addVertex(b)) >= 0 && (indices[2] = addVertex(c)) >= 0;
}

// The normal is the cross product of the edges from a to b and from a to c, so the winding decides
// its side. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1), and swapping the last two gives
// (0,0,-1). Flat neighbours with the same winding share one stored normal.
int CRyObjectTemplate::addFaceNormal(const float a[3], const float b[3], const float c[3])
{
    const CRyVector3f pa(a[0], a[1], a[2]);
    CRyVector3f ab;
    CRyVector3f ac;
    CRyVector3f(b[0], b[1], b[2]).subtract(ab, pa);
    CRyVector3f(c[0], c[1], c[2]).subtract(ac, pa);
    CRyVector3f n;
    CRyVector3f::cross(n, ab, ac);
    n.normalize();
    const float normal[3] = {n.x, n.y, n.z};
    return m_normalPool->add(normal);
}

// Takes back a failed addition so that it leaves no records. Callers pass the current count for
// the lists they did not touch, which leaves those lists as they are.
void CRyObjectTemplate::undo(int triangles, int texturedTriangles, int lines, int vertices, int line)
{
    m_triangles.truncate(triangles);
    m_texturedTriangles.truncate(texturedTriangles);
    m_lines.truncate(lines);
    // Points stay in the tree, so the flag asks compile to drop them later; otherwise they would
    // widen getBounds. If the failed batch only reused stored points, the count has not grown and
    // there is nothing to drop. Left-over normals need no flag, as bounds are taken from vertices
    // alone.
    if (m_vertexPool->count() > vertices) {
        m_unusedVertices = true;
    }
    m_crt->error(__FILE__, line);
}

// Adds all the triangles or none. The compiled test comes first, so even an empty addition is
// refused after compile, while during building a count of zero or less succeeds and does nothing.
int CRyObjectTemplate::addTriangles(int count, const float corners[][9])
{
    if (refuseWhenCompiled(__LINE__) != 0) {
        return 1;
    }
    if (count <= 0) {
        return 0;
    }
    // The null test has to precede the read of corners[0]. Room for the whole batch is reserved
    // here because append in the loop is given no allocator. Nine floats per triangle means that 2
    // triangles check 18 values.
    if (corners == nullptr || !ryAllFinite(corners[0], static_cast<std::size_t>(count) * 9) ||
        !m_triangles.reserve(m_crt, m_pool, static_cast<std::size_t>(count), RECORD_STEP, __FILE__, __LINE__)) {
        m_crt->error(__FILE__, __LINE__);
        return 1;
    }
    const int trianglesBefore = m_triangles.count();
    const int verticesBefore = m_vertexPool->count();
    for (int i = 0; i < count; ++i) {
        const float* a = corners[i];
        Triangle record;
        // The record is appended only after its three corners and its normal all have valid
        // indexes, so the list never holds a half-filled triangle.
        if (!addCorners(record.vertex, a, a + 3, a + 6) ||
            (record.normal = addFaceNormal(a, a + 3, a + 6)) < 0) {
            undo(trianglesBefore, m_texturedTriangles.count(), m_lines.count(), verticesBefore, __LINE__);
            return 1;
        }
        m_triangles.append(record);
    }
    return 0;
}

int CRyObjectTemplate::addTexturedTriangles(int count, const float corners[][15])
{
    if (refuseWhenCompiled(__LINE__) != 0) {
        return 1;
    }
    if (count <= 0) {
        return 0;
    }
    if (corners == nullptr || !ryAllFinite(corners[0], static_cast<std::size_t>(count) * 15) ||
        !m_texturedTriangles.reserve(m_crt, m_pool, static_cast<std::size_t>(count), RECORD_STEP, __FILE__,
                                     __LINE__)) {
        m_crt->error(__FILE__, __LINE__);
        return 1;
    }
    const int texturedBefore = m_texturedTriangles.count();
    const int verticesBefore = m_vertexPool->count();
    for (int i = 0; i < count; ++i) {
        const float* a = corners[i];
        TexturedTriangle record;
        for (int k = 0; k < 3; ++k) {
            // Each corner is five floats, the position followed by two texture coordinates. Corner
            // k = 1 therefore has its position at a[5] to a[7] and its texture pair at a[8] and
            // a[9].
            record.texture[k][0] = a[5 * k + 3];
            record.texture[k][1] = a[5 * k + 4];
        }
        // Only positions are welded. Texture pairs stay in the record, so triangles meeting at one
        // point can each map it differently.
        if (!addCorners(record.vertex, a, a + 5, a + 10) ||
            (record.normal = addFaceNormal(a, a + 5, a + 10)) < 0) {
            undo(m_triangles.count(), texturedBefore, m_lines.count(), verticesBefore, __LINE__);
            return 1;
        }
        m_texturedTriangles.append(record);
    }
    return 0;
}

int CRyObjectTemplate::addLines(int count, const float ends[][6])
{
    if (refuseWhenCompiled(__LINE__) != 0) {
        return 1;
    }
    if (count <= 0) {
        return 0;
    }
    if (ends == nullptr || !ryAllFinite(ends[0], static_cast<std::size_t>(count) * 6) ||
        !m_lines.reserve(m_crt, m_pool, static_cast<std::size_t>(count), RECORD_STEP, __FILE__, __LINE__)) {
        m_crt->error(__FILE__, __LINE__);
        return 1;
    }
    const int linesBefore = m_lines.count();
    const int verticesBefore = m_vertexPool->count();
    for (int i = 0; i < count; ++i) {
        Line record;
        // A line is six floats, with the second end starting at the fourth. A refused end undoes
        // the whole batch, including lines appended earlier in this call.
        if ((record.vertex[0] = addVertex(ends[i])) < 0 || (record.vertex[1] = addVertex(ends[i] + 3)) < 0) {
            undo(m_triangles.count(), m_texturedTriangles.count(), linesBefore, verticesBefore, __LINE__);
            return 1;
        }
        m_lines.append(record);
    }
    return 0;
}

// Rebuilds the vertex tree with only the points that records use, then renumbers the records. With
// 5 points of which 0, 1 and 4 are used, the table becomes 0, 1, -1, -1, 2, and a corner that
// referred to 4 now refers to 2.
bool CRyObjectTemplate::compact()
{
    const int count = m_vertexPool->count();
    std::int32_t* renumbered = static_cast<std::int32_t*>(
        m_crt->alloc(static_cast<std::size_t>(count) * sizeof(std::int32_t), m_pool, __FILE__, __LINE__));
    if (renumbered == nullptr) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        // In the table -1 means unused and 0 means used until the copying loop below replaces each
        // 0 with the point's new index.
        renumbered[i] = -1;
    }
    for (int i = 0; i < m_triangles.count(); ++i) {
        for (std::int32_t v : m_triangles[i].vertex) renumbered[v] = 0;
    }
    for (int i = 0; i < m_texturedTriangles.count(); ++i) {
        for (std::int32_t v : m_texturedTriangles[i].vertex) renumbered[v] = 0;
    }
    for (int i = 0; i < m_lines.count(); ++i) {
        for (std::int32_t v : m_lines[i].vertex) renumbered[v] = 0;
    }
    CRyPointTree* kept = ryPlacementNew<CRyPointTree>(m_crt, m_pool, __FILE__, __LINE__, m_crt, 3, WELD_TOLERANCE);
    bool whole = kept != nullptr;
    for (int i = 0; whole && i < count; ++i) {
        // The new index of the first point is itself 0, but it cannot be taken for the mark
        // because the loop visits each entry once.
        if (renumbered[i] == 0) {
            renumbered[i] = kept->add(m_vertexPool->item(i));
            whole = renumbered[i] >= 0;
        }
    }
    // Records change only after every used point has been accepted. Until then they still match
    // the old tree, so a failure leaves the template as it was and compile can be tried again.
    if (whole) {
        for (int i = 0; i < m_triangles.count(); ++i) {
            for (std::int32_t& v : m_triangles[i].vertex) v = renumbered[v];
        }
        for (int i = 0; i < m_texturedTriangles.count(); ++i) {
            for (std::int32_t& v : m_texturedTriangles[i].vertex) v = renumbered[v];
        }
        for (int i = 0; i < m_lines.count(); ++i) {
            for (std::int32_t& v : m_lines[i].vertex) v = renumbered[v];
        }
        ryPlacementDelete(m_crt, m_vertexPool, m_pool, __FILE__, __LINE__);
        m_vertexPool = kept;
        m_unusedVertices = false;
    } else {
        ryPlacementDelete(m_crt, kept, m_pool, __FILE__, __LINE__);
    }
    m_crt->free(renumbered, m_pool, __FILE__, __LINE__);
    return whole;
}

bool CRyObjectTemplate::compile()
{
    if (isCompiled()) {
        return true;
    }
    // The used points go into a fresh tree in their order, so they keep
    // their order among themselves.
    if (m_unusedVertices && !compact()) {
        return false;
    }
    // Counted after compact, which may have replaced the tree with a smaller one.
    const int vertices = m_vertexPool->count();
    const int normals = m_normalPool->count();
    m_vertices = allocTriples(m_crt, m_pool, static_cast<std::size_t>(vertices), __LINE__);
    m_normals = allocTriples(m_crt, m_pool, static_cast<std::size_t>(normals), __LINE__);
    m_transformed =
        allocTriples(m_crt, m_pool, static_cast<std::size_t>(vertices) + static_cast<std::size_t>(normals), __LINE__);
    // A null array is a failure only when something should be in it. A template made of lines
    // alone has no normals, and its null m_normals is accepted. On failure the trees are still
    // there, so a later call can retry.
    if ((vertices > 0 && m_vertices == nullptr) || (normals > 0 && m_normals == nullptr) ||
        (vertices + normals > 0 && m_transformed == nullptr)) {
        freeArrays();
        return false;
    }
    for (int i = 0; i < vertices; ++i) {
        copyTriple(m_vertices[i], m_vertexPool->item(i));
    }
    for (int i = 0; i < normals; ++i) {
        copyTriple(m_normals[i], m_normalPool->item(i));
    }
    m_vertexCount = vertices;
    m_normalCount = normals;
    // The trees go only after all points are copied. Nulling the pointers below switches
    // vertexCount and normalCount over to the stored counts.
    ryPlacementDelete(m_crt, m_vertexPool, m_pool, __FILE__, __LINE__);
    ryPlacementDelete(m_crt, m_normalPool, m_pool, __FILE__, __LINE__);
    m_vertexPool = nullptr;
    m_normalPool = nullptr;
    return true;
}

int CRyObjectTemplate::getBounds(float minimum[3], float maximum[3], const float scale[3], const float axis[3],
                                 float angle)
{
    // Zeroed first, so a template that is empty or cannot be compiled answers 1 with a box of
    // zeros.
    for (int k = 0; k < 3; ++k) {
        minimum[k] = 0.0f;
        maximum[k] = 0.0f;
    }
    if (!compile() || m_vertexCount == 0) {
        return 1;
    }
    const Transform transform(scale, axis, angle);
    const CRyVector3f first = transform.point(m_vertices[0]);
    // The box starts from the first vertex and not from zero; a shape lying between x = 5 and x =
    // 7 would otherwise get a minimum of 0.
    store(minimum, first);
    store(maximum, first);
    for (int i = 1; i < m_vertexCount; ++i) {
        // Each vertex is transformed before it is compared, since turning the corners of an
        // untransformed box could give a larger box than the turned shape needs.
        const CRyVector3f p = transform.point(m_vertices[i]);
        const float c[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            minimum[k] = c[k] < minimum[k] ? c[k] : minimum[k];
            maximum[k] = c[k] > maximum[k] ? c[k] : maximum[k];
        }
    }
    return 0;
}

int CRyObjectTemplate::draw(IRyRenderingInterfaceStd3d* drawing, const float scale[3], const float axis[3],
                            float angle)
{
    // Comes before the null test, so calling draw without a drawing interface still compiles the
    // template and answers 0.
    if (!compile()) {
        return 1;
    }
    if (drawing == nullptr) {
        return 0;
    }
    // Every vertex and normal is turned once, whatever number of records
    // share it.
    const Transform transform(scale, axis, angle);
    float(*points)[3] = m_transformed;
    // One block serves both: with 8 vertices and 6 normals it holds 14 triples, and the normals
    // start at triple 8.
    float(*normals)[3] = m_transformed + m_vertexCount;
    for (int i = 0; i < m_vertexCount; ++i) {
        // Results go to the scratch block and m_vertices stays untouched, so transforms do not add
        // up from draw to draw. The block belongs to the template, so two draws of the same
        // template must not overlap in time.
        store(points[i], transform.point(m_vertices[i]));
    }
    for (int i = 0; i < m_normalCount; ++i) {
        store(normals[i], transform.direction(m_normals[i]));
    }

    triangle3D_t triangle;
    for (int i = 0; i < m_triangles.count(); ++i) {
        const Triangle& record = m_triangles[i];
        for (int k = 0; k < 3; ++k) {
            copyTriple(triangle.position[k], points[record.vertex[k]]);
            // All three corners get the face's one normal, which gives flat shading.
            copyTriple(triangle.normal[k], normals[record.normal]);
        }
        // The same local triangle is refilled in each round, so the drawing interface must not
        // keep its address after the call.
        drawing->drawTriangles(1, &triangle);
    }
    texturedtriangle3D_t textured;
    for (int i = 0; i < m_texturedTriangles.count(); ++i) {
        const TexturedTriangle& record = m_texturedTriangles[i];
        for (int k = 0; k < 3; ++k) {
            copyTriple(textured.position[k], points[record.vertex[k]]);
            copyTriple(textured.normal[k], normals[record.normal]);
            textured.texture[k][0] = record.texture[k][0];
            textured.texture[k][1] = record.texture[k][1];
        }
        drawing->drawTexturedTriangles(1, &textured);
    }
    for (int i = 0; i < m_lines.count(); ++i) {
        const Line& record = m_lines[i];
        float ends[2][3];
        copyTriple(ends[0], points[record.vertex[0]]);
        copyTriple(ends[1], points[record.vertex[1]]);
        // The 2 counts the end points of one segment, whereas the triangle calls above pass a
        // number of records.
        drawing->drawLines(2, ends);
    }
    return 0;
}

// Also cleans up after a compile that got only some of its three blocks, hence the separate test
// for each.
void CRyObjectTemplate::freeArrays()
{
    if (m_vertices != nullptr) {
        m_crt->free(m_vertices, m_pool, __FILE__, __LINE__);
    }
    if (m_normals != nullptr) {
        m_crt->free(m_normals, m_pool, __FILE__, __LINE__);
    }
    if (m_transformed != nullptr) {
        m_crt->free(m_transformed, m_pool, __FILE__, __LINE__);
    }
    m_vertices = nullptr;
    m_normals = nullptr;
    m_transformed = nullptr;
    m_vertexCount = 0;
    m_normalCount = 0;
}

// Works in both phases, whether the points are still in trees or already in arrays. The record
// lists are given the same allocator and pool that reserved their memory.
void CRyObjectTemplate::release()
{
    ryPlacementDelete(m_crt, m_vertexPool, m_pool, __FILE__, __LINE__);
    ryPlacementDelete(m_crt, m_normalPool, m_pool, __FILE__, __LINE__);
    m_vertexPool = nullptr;
    m_normalPool = nullptr;
    freeArrays();
    m_triangles.release(m_crt, m_pool, __FILE__, __LINE__);
    m_texturedTriangles.release(m_crt, m_pool, __FILE__, __LINE__);
    m_lines.release(m_crt, m_pool, __FILE__, __LINE__);
}
