/*
 * Builds a symbol's 2D figure as index records over one shared vertex array. The three add methods
 * follow one path: note the counts, check the input and reserve room, weld each corner to a vertex
 * index, then append the finished record. Any failure on the way goes through refuse, which cuts
 * the arrays back to the noted counts, so a call adds everything or nothing. Room must be reserved
 * before welding, because weld also gives up when the array has no capacity left.
 */
#include "standard/layers/CRySymbolTemplate.h"

#include "standard/layers/RyFiniteValues.h"

#include <cmath>
#include <cstddef>

CRySymbolTemplate::~CRySymbolTemplate()
{
    m_vertices.release(m_crt, m_pool, __FILE__, __LINE__);
    m_triangles.release(m_crt, m_pool, __FILE__, __LINE__);
    m_texturedTriangles.release(m_crt, m_pool, __FILE__, __LINE__);
    m_lines.release(m_crt, m_pool, __FILE__, __LINE__);
}

int CRySymbolTemplate::setMaterialID(int materialId)
{
    // Id 0 counts as unset: setting 0 leaves the template open for a later id, while repeating a
    // nonzero id is refused.
    if (m_materialId != 0) {
        m_crt->printf("**Error; materialID already set\n");
        m_crt->error(__FILE__, __LINE__);
        return 1;
    }
    m_materialId = materialId;
    return 0;
}

CRySymbolTemplate::Counts CRySymbolTemplate::counts() const
{
    return Counts{m_vertices.count(), m_triangles.count(), m_texturedTriangles.count(), m_lines.count()};
}

int CRySymbolTemplate::refuse(const Counts& before, int line)
{
    // Cutting the tails off is enough because adding only appends: older vertices keep their
    // indices, so the older records stay valid.
    m_vertices.truncate(before.vertices);
    m_triangles.truncate(before.triangles);
    m_texturedTriangles.truncate(before.texturedTriangles);
    m_lines.truncate(before.lines);
    m_crt->error(__FILE__, line);
    return 1;
}

template <class Record>
bool CRySymbolTemplate::reserve(RyRecordArray<Record>& array, int count, int corners)
{
    // New vertices never pass the limit, so no more room than that is made.
    const std::size_t wanted = static_cast<std::size_t>(count) * static_cast<std::size_t>(corners);
    // With 32760 vertices and 10 new triangles, 30 corners are wanted but room is made for 7. The
    // call can still succeed if enough corners weld to existing vertices.
    const std::size_t room = static_cast<std::size_t>(MAX_VERTICES - m_vertices.count());
    return array.reserve(m_crt, m_pool, static_cast<std::size_t>(count), RECORD_STEP, __FILE__, __LINE__) &&
           m_vertices.reserve(m_crt, m_pool, wanted < room ? wanted : room, VERTEX_STEP, __FILE__, __LINE__);
}

int CRySymbolTemplate::weld(float x, float y)
{
    const int count = m_vertices.count();
    for (int i = 0; i < count; ++i) {
        // Exact comparison: 0.0 and -0.0 weld together, while nearly equal points stay apart.
        if (m_vertices[i].position[0] == x && m_vertices[i].position[1] == y) {
            return i;
        }
    }
    // Tested only after the search, so a full template still accepts corners it already holds. The
    // highest index is 32766, which fits the 16-bit fields.
    if (count >= MAX_VERTICES || count >= m_vertices.capacity()) {
        return -1;
    }
    m_vertices.append(Vertex{{x, y}});
    return count;
}

int CRySymbolTemplate::addTriangles(int count, const float corners[][6])
{
    // Must come first: a negative count cast to size_t below would become huge.
    if (count <= 0) {
        return 0;
    }
    const Counts before = counts();
    if (corners == nullptr || !ryAllFinite(corners[0], static_cast<std::size_t>(count) * 6) ||
        !reserve(m_triangles, count, 3)) {
        return refuse(before, __LINE__);
    }
    for (int i = 0; i < count; ++i) {
        Triangle record;
        for (int k = 0; k < 3; ++k) {
            const int index = weld(corners[i][2 * k], corners[i][2 * k + 1]);
            if (index < 0) {
                return refuse(before, __LINE__);
            }
            record.vertex[k] = static_cast<std::int16_t>(index);
        }
        m_triangles.append(record);
    }
    return 0;
}

int CRySymbolTemplate::addTexturedTriangles(int count, const float corners[][12])
{
    if (count <= 0) {
        return 0;
    }
    const Counts before = counts();
    if (corners == nullptr || !ryAllFinite(corners[0], static_cast<std::size_t>(count) * 12) ||
        !reserve(m_texturedTriangles, count, 3)) {
        return refuse(before, __LINE__);
    }
    for (int i = 0; i < count; ++i) {
        TexturedTriangle record;
        for (int k = 0; k < 3; ++k) {
            // Four floats per corner: for k = 1, x and y are floats 4 and 5, s and t floats 6 and
            // 7. Welding ignores s and t, so corners with different texture coordinates can share
            // a vertex.
            const float* corner = corners[i] + 4 * k;
            const int index = weld(corner[0], corner[1]);
            if (index < 0) {
                return refuse(before, __LINE__);
            }
            record.vertex[k] = static_cast<std::int16_t>(index);
            record.texture[k][0] = corner[2];
            record.texture[k][1] = corner[3];
        }
        m_texturedTriangles.append(record);
    }
    return 0;
}

int CRySymbolTemplate::addLines(int count, const float ends[][4])
{
    if (count <= 0) {
        return 0;
    }
    const Counts before = counts();
    if (ends == nullptr || !ryAllFinite(ends[0], static_cast<std::size_t>(count) * 4) || !reserve(m_lines, count, 2)) {
        return refuse(before, __LINE__);
    }
    for (int i = 0; i < count; ++i) {
        Line record;
        for (int k = 0; k < 2; ++k) {
            const int index = weld(ends[i][2 * k], ends[i][2 * k + 1]);
            if (index < 0) {
                return refuse(before, __LINE__);
            }
            record.vertex[k] = static_cast<std::int16_t>(index);
        }
        m_lines.append(record);
    }
    return 0;
}

void CRySymbolTemplate::getBounds(double* minimumX, double* minimumY, double* maximumX, double* maximumY) const
{
    double low[2] = {0.0, 0.0};
    double high[2] = {0.0, 0.0};
    for (int i = 0; i < m_vertices.count(); ++i) {
        const double p[2] = {m_vertices[i].position[0], m_vertices[i].position[1]};
        for (int k = 0; k < 2; ++k) {
            // The first vertex replaces the zeros. Otherwise x values 5 and 8 would give 0 to 8
            // instead of 5 to 8.
            if (i == 0 || p[k] < low[k]) {
                low[k] = p[k];
            }
            if (i == 0 || p[k] > high[k]) {
                high[k] = p[k];
            }
        }
    }
    *minimumX = low[0];
    *minimumY = low[1];
    *maximumX = high[0];
    *maximumY = high[1];
}
