/*
 * Collects the triangles, lines and LOD segments of one object, packs them into a single indexed
 * block and draws the object from the block or from its records. Records pass through a temporary
 * welder that numbers positions, normals and (vertex, normal) pairs, then writes those numbers
 * into the block as 16-bit indices. Ready-made arrays skip the welding but are checked index by
 * index first. The object's state decides which representation bounds and drawing read, and it
 * leaves the raw state at most once. Both drawing calls set the origin and measure the size first,
 * then compile if the object is still raw, and note whether the block was read so that the next
 * call can prefetch it.
 */
#include "structural/CRyDatasetKorvelObject.h"

#include "IRyCRT.h"
#include "IRyRenderingInterfaceStd3d.h"
#include "IRyTableStore.h"
#include "core/CRyPointTree.h"
#include "core/CRyModuleHost.h"
#include "core/CRyRuntime.h"
#include "core/RyPrefetch.h"
#include "structural/CRyLayerKorvelOrigins.h"
#include "structural/CRyLibExtKorvel.h"

#include <cstring>
#include <limits>

namespace {

using KorvelHost = CRyModuleHost<korvelRuntime>;

// Reports under this file's name with the line the caller passes in. Without host services the
// error goes unreported, so callers still have to return their own failure value.
void reportError(int line)
{
    if (IRyCRT* crt = KorvelHost::services()) {
        crt->error(__FILE__, line);
    }
}

// Without LOD segments an object is always drawn in full detail.
const float kUnmeasuredSize = 100000.0f;
// Welding tolerance handed to the point trees.
const float kWeldTolerance = 0.00001f;

const int CORNER_TABLE[] = {50, 50};
const int UNIQUE_INDEX[] = {1, 1};
// Columns counted from 0 in CORNER_COLUMNS: the vertex and normal numbers form the key. The corner
// number is left out because it is what a lookup by pair has to find.
const int CORNER_KEYS[] = {1, 2, RY_KEY_LIST_END};

// Normals of the records of lines that are neither silhouette nor feature
// edges, chosen so that one of them always faces the viewer.
const float kUnknownLineNormal0[3] = {1.0f, 0.1f, 0.1f};
const float kUnknownLineNormal1[3] = {-1.0f, 0.1f, 0.1f};

// Tests an index, not a count. An index equal to MAX_INDEXED_COUNT passes here, but it implies one
// vertex more than that, which the count test in weld() then turns down.
bool fitsIndex(std::int32_t number)
{
    return number >= 0 && static_cast<std::uint32_t>(number) <= compiledobject_t::MAX_INDEXED_COUNT;
}

void copy3(float destination[3], const float source[3])
{
    destination[0] = source[0];
    destination[1] = source[1];
    destination[2] = source[2];
}

} // namespace

// The order must match the fields of CornerRow, and CORNER_KEYS refers to these positions, so a
// column cannot be moved without changing both.
const int CRyDatasetKorvelObject::CORNER_COLUMNS[] = {
    RY_COLUMN_INT32, 0, // corner number
    RY_COLUMN_INT32, 0, // vertex number
    RY_COLUMN_INT32, 0, // normal number
    RY_COLUMN_END, 0};

// What compiling holds while it welds: the two point trees, the corner table
// with its index, the corner numbers of the triangles and the edge room.
// Everything goes back to the host when it is destroyed, whatever the
// outcome of the compilation.
class CRyDatasetKorvelObject::Welder {
public:
    // PACKED also means "carry on" when a single welding step returns it. TOO_LARGE makes the
    // object keep its records for good, while REFUSED and INVALID_LINE_TYPE leave it raw, so that
    // a later compile() starts over.
    enum Outcome { PACKED, TOO_LARGE, INVALID_LINE_TYPE, REFUSED };

    Welder(IRyCRT* crt, IRyTableStore* tables, int pool)
        : m_crt(crt),
          m_tables(tables),
          m_pool(pool),
          m_positions(crt, 3, kWeldTolerance),
          m_normals(crt, 3, kWeldTolerance)
    {
    }

    ~Welder()
    {
        // The index goes before the table it was created on. The handles and pointers start at
        // zero or null, so a weld that stopped early gives back just what it had obtained.
        if (m_cornerIndex != 0) {
            m_tables->destroyIndex(m_cornerIndex);
        }
        if (m_cornerTable != 0) {
            m_tables->destroyTable(m_cornerTable);
        }
        if (m_triangleCorners != nullptr) {
            m_crt->free(m_triangleCorners, m_pool, __FILE__, __LINE__);
        }
        if (m_edgeRoom != nullptr) {
            m_crt->free(m_edgeRoom, m_pool, __FILE__, __LINE__);
        }
        m_positions.release();
        m_normals.release();
    }

    // A copy would hold the same handles and buffers, and both destructors would give them back.
    Welder(const Welder&) = delete;
    Welder& operator=(const Welder&) = delete;

    // On PACKED *block holds the new block.
    Outcome weld(std::uint32_t materialId,
                 const objecttriangle_t* triangles, int triangleCount,
                 const objectline_t* lines, int lineCount,
                 compiledobject_t** block)
    {
        *block = nullptr;
        if (!openCornerTable()) {
            return REFUSED;
        }
        // Triangles go first and lines second into the same point trees, so an edge that runs
        // along the mesh reuses the vertex and normal numbers of the triangles.
        const Outcome triangleOutcome = weldTriangles(triangles, triangleCount);
        if (triangleOutcome != PACKED) {
            return triangleOutcome;
        }
        const Outcome lineOutcome = weldLines(lines, lineCount);
        if (lineOutcome != PACKED) {
            return lineOutcome;
        }

        // The trees are counted after both passes, because lines can add vertices and normals that
        // no triangle has.
        m_counts.vertices = static_cast<std::uint32_t>(m_positions.count());
        m_counts.normals = static_cast<std::uint32_t>(m_normals.count());
        m_counts.corners = static_cast<std::uint32_t>(m_nextCorner);
        m_counts.triangles = static_cast<std::uint32_t>(triangleCount);
        // From here on numbers are narrowed to 16 bits, so the counts that bound them are checked
        // first. m_stoppedLines belongs to the test because the edge room is then only partly
        // filled and must not be packed.
        if (m_counts.featureEdges > compiledobject_t::MAX_INDEXED_COUNT ||
            m_counts.silhouetteEdges > compiledobject_t::MAX_INDEXED_COUNT ||
            m_counts.lines > compiledobject_t::MAX_INDEXED_COUNT ||
            m_counts.corners > compiledobject_t::MAX_INDEXED_COUNT ||
            m_counts.normals > compiledobject_t::MAX_INDEXED_COUNT ||
            m_counts.vertices > compiledobject_t::MAX_INDEXED_COUNT || m_stoppedLines) {
            return TOO_LARGE;
        }
        const std::size_t size = compiledobject_t::sizeFor(m_counts);
        // A size of 0 is taken as geometry that has no valid block size; the object then stays
        // with its records instead of trying again.
        if (size == 0) {
            return TOO_LARGE;
        }
        void* memory = m_crt->allocBlock(size, m_pool, __FILE__, __LINE__);
        if (memory == nullptr) {
            return REFUSED;
        }
        compiledobject_t* packed = compiledobject_t::initialise(memory, materialId, m_counts);
        // Filling fails when the corner table cannot be read back completely. The block has not
        // been handed out yet, so it is freed here and *block stays null.
        if (!fill(packed)) {
            m_crt->freeBlock(memory, m_pool, __FILE__, __LINE__);
            return REFUSED;
        }
        *block = packed;
        return PACKED;
    }

private:
    // Creates the table and the index that finds a row by its pair. If the index is refused, the
    // table is left for the destructor to drop.
    bool openCornerTable()
    {
        m_cornerTable = m_tables->createTable(CORNER_TABLE, CORNER_COLUMNS, __FILE__, __LINE__);
        if (m_cornerTable == 0) {
            return false;
        }
        m_cornerIndex = m_tables->createIndex(m_cornerTable, UNIQUE_INDEX, CORNER_KEYS, __FILE__, __LINE__);
        return m_cornerIndex != 0;
    }

    // The corner number of (vertex, normal), a new one when the pair is new;
    // -1 when the table refuses the new row.
    std::int32_t cornerOf(std::int32_t vertex, std::int32_t normal)
    {
        // Corner 0 is a placeholder, since the lookup goes by vertex and normal; a match fills in
        // the stored number. The pairs (0,0), (1,0), (0,0) get the corners 0, 1 and 0.
        CornerRow row = {0, vertex, normal};
        if (m_tables->find(m_cornerIndex, &row) == 0) {
            return row.corner;
        }
        row.corner = m_nextCorner;
        if (m_tables->insert(m_cornerTable, &row) != 0) {
            return -1;
        }
        // The number advances only after the row is stored. That keeps the corner numbers dense
        // from 0 up, which fillCorners() relies on when it compares rows with the count.
        return m_nextCorner++;
    }

    // Turns the corners of the triangles into corner numbers. Two triangles A B C and A C D that
    // share one normal yield 0, 1, 2, 0, 2, 3: six corners, but four entries in the corner list.
    Outcome weldTriangles(const objecttriangle_t* triangles, int triangleCount)
    {
        if (triangleCount == 0) {
            return PACKED;
        }
        // Guards the multiplication below: a wrapped product would allocate too little room for
        // the loop that follows.
        if (static_cast<std::size_t>(triangleCount) > std::numeric_limits<std::size_t>::max() / (3 * sizeof(std::int32_t))) {
            return TOO_LARGE;
        }
        const std::size_t bytes = 3 * sizeof(std::int32_t) * static_cast<std::size_t>(triangleCount);
        m_triangleCorners = static_cast<std::int32_t*>(m_crt->alloc(bytes, m_pool, __FILE__, __LINE__));
        if (m_triangleCorners == nullptr) {
            return REFUSED;
        }
        for (int t = 0; t < triangleCount; ++t) {
            const objecttriangle_t& triangle = triangles[t];
            std::int32_t normal[3];
            std::int32_t vertex[3];
            for (int k = 0; k < 3; ++k) {
                normal[k] = m_normals.add(triangle.corner[k].normal);
            }
            for (int k = 0; k < 3; ++k) {
                vertex[k] = m_positions.add(triangle.corner[k].position);
            }
            for (int k = 0; k < 3; ++k) {
                // A point the tree could not store, or a corner the table
                // refused, would leave a triangle pointing at nothing.
                if (vertex[k] < 0 || normal[k] < 0) {
                    return REFUSED;
                }
                const std::int32_t corner = cornerOf(vertex[k], normal[k]);
                if (corner < 0) {
                    return REFUSED;
                }
                // Kept in 32 bits for now, since the number of corners is not known to fit 16 bits
                // until weld() has checked the final counts.
                m_triangleCorners[3 * t + k] = corner;
            }
        }
        return PACKED;
    }

    // Works in two passes. The first counts the line types so that one allocation can be divided
    // exactly; the second welds the end points and writes the indices into the section of their
    // type.
    Outcome weldLines(const objectline_t* lines, int lineCount)
    {
        for (int i = 0; i < lineCount; ++i) {
            switch (lines[i].type) {
            case objectline_t::SILHOUETTE_EDGE: ++m_counts.silhouetteEdges; break;
            case objectline_t::FEATURE_EDGE: ++m_counts.featureEdges; break;
            case objectline_t::PLAIN_LINE: ++m_counts.lines; break;
            // An unknown type takes no room here. The second pass refuses it before writing
            // anything for it.
            default: break;
            }
        }
        const std::size_t silhouetteStart = 0;
        // Offsets are in 16-bit values: an edge takes four, a plain line two. With 2 silhouette
        // edges, 3 feature edges and 5 plain lines the sections start at 0, 8 and 20, and the
        // whole length is 30.
        const std::size_t featureStart = 4 * std::size_t(m_counts.silhouetteEdges);
        const std::size_t lineStart = featureStart + 4 * std::size_t(m_counts.featureEdges);
        m_edgeRoomLength = lineStart + 2 * std::size_t(m_counts.lines);
        if (m_edgeRoomLength > 0) {
            m_edgeRoom = static_cast<std::uint16_t*>(
                m_crt->alloc(m_edgeRoomLength * sizeof(std::uint16_t), m_pool, __FILE__, __LINE__));
            if (m_edgeRoom == nullptr) {
                return REFUSED;
            }
        }

        std::uint16_t* silhouette = m_edgeRoom + silhouetteStart;
        std::uint16_t* feature = m_edgeRoom + featureStart;
        std::uint16_t* plain = m_edgeRoom + lineStart;
        for (int i = 0; i < lineCount; ++i) {
            const objectline_t& line = lines[i];
            const std::int32_t vertex0 = m_positions.add(line.p0);
            const std::int32_t vertex1 = m_positions.add(line.p1);
            if (vertex0 < 0 || vertex1 < 0) {
                return REFUSED;
            }
            // Checked at once because the vertex numbers are narrowed right below. The answer is
            // still PACKED; weld() sees m_stoppedLines and turns it into TOO_LARGE.
            if (!fitsIndex(vertex0) || !fitsIndex(vertex1)) {
                // The object is too large to pack; the rest need not be read.
                m_stoppedLines = true;
                return PACKED;
            }
            // Plain lines leave here, before the normals are welded, so they add none to the
            // block.
            if (line.type == objectline_t::PLAIN_LINE) {
                *plain++ = static_cast<std::uint16_t>(vertex0);
                *plain++ = static_cast<std::uint16_t>(vertex1);
                continue;
            }
            if (line.type != objectline_t::SILHOUETTE_EDGE && line.type != objectline_t::FEATURE_EDGE) {
                return INVALID_LINE_TYPE;
            }
            const std::int32_t normal0 = m_normals.add(line.n0);
            const std::int32_t normal1 = m_normals.add(line.n1);
            if (normal0 < 0 || normal1 < 0) {
                return REFUSED;
            }
            // A normal beyond the 16-bit range makes the object too large,
            // which is found once all lines are read.
            std::uint16_t*& section = line.type == objectline_t::SILHOUETTE_EDGE ? silhouette : feature;
            *section++ = static_cast<std::uint16_t>(vertex0);
            *section++ = static_cast<std::uint16_t>(vertex1);
            *section++ = static_cast<std::uint16_t>(normal0);
            *section++ = static_cast<std::uint16_t>(normal1);
        }
        return PACKED;
    }

    // Copies the welded data into a block whose counts are already set. The trees are read by
    // number, so an index stored in a corner or an edge stays valid as a position in the block's
    // arrays.
    bool fill(compiledobject_t* block)
    {
        float (*vertices)[3] = block->vertices();
        for (std::uint32_t i = 0; i < m_counts.vertices; ++i) {
            copy3(vertices[i], m_positions.item(static_cast<int>(i)));
        }
        float (*normals)[3] = block->normals();
        for (std::uint32_t i = 0; i < m_counts.normals; ++i) {
            copy3(normals[i], m_normals.item(static_cast<int>(i)));
        }
        if (!fillCorners(block)) {
            return false;
        }
        std::uint16_t* indices = block->triangleIndices();
        for (std::uint32_t i = 0; i < block->triangleIndexCount; ++i) {
            // The narrowing loses nothing: weld() has checked the corner count, and these numbers
            // are below it.
            indices[i] = static_cast<std::uint16_t>(m_triangleCorners[i]);
        }
        if (m_edgeRoomLength > 0) {
            // One copy covers three kinds of records. It depends on the block keeping silhouette
            // edges, feature edges and plain lines next to each other in the order weldLines()
            // laid them out.
            std::memcpy(block->silhouetteEdges(), m_edgeRoom, m_edgeRoomLength * sizeof(std::uint16_t));
        }
        return true;
    }

    // Rows may come from the cursor in any order, because each one is written to the place its own
    // corner number gives.
    bool fillCorners(compiledobject_t* block)
    {
        if (m_counts.corners == 0) {
            return true;
        }
        const RyTableHandle cursor = m_tables->openCursor(m_cornerTable, __FILE__, __LINE__);
        if (cursor == 0) {
            return false;
        }
        std::uint16_t (*corners)[2] = block->corners();
        std::uint32_t filled = 0;
        CornerRow row;
        int answer;
        while ((answer = m_tables->next(cursor, &row)) == RY_CURSOR_ROW) {
            // A row outside the range is skipped, not written past the array. It also leaves the
            // filled count short, so the block is given up below.
            if (row.corner < 0 || static_cast<std::uint32_t>(row.corner) >= m_counts.corners) {
                continue;
            }
            corners[row.corner][0] = static_cast<std::uint16_t>(row.vertex);
            corners[row.corner][1] = static_cast<std::uint16_t>(row.normal);
            ++filled;
        }
        // The cursor is closed before the result is judged, so success and failure both release
        // it.
        m_tables->closeCursor(cursor);
        // Needs a regular end of the cursor as well as the full number of rows. A read that broke
        // off would leave corners in the block unset.
        return answer == RY_CURSOR_END && filled == m_counts.corners;
    }

    IRyCRT* m_crt;
    IRyTableStore* m_tables;
    int m_pool;
    CRyPointTree m_positions;
    CRyPointTree m_normals;
    RyTableHandle m_cornerTable = 0;
    RyTableHandle m_cornerIndex = 0;
    // The number the next new pair gets, and therefore also the count of corners so far.
    std::int32_t m_nextCorner = 0;
    std::int32_t* m_triangleCorners = nullptr;
    std::uint16_t* m_edgeRoom = nullptr;
    // Counted in 16-bit values, not bytes; allocation and copy multiply by the element size.
    std::size_t m_edgeRoomLength = 0;
    bool m_stoppedLines = false;
    // weldLines() increments the three edge and line counts from their initial values, so they
    // have to start at zero; weld() assigns the others.
    RyCompiledObjectCounts m_counts;
};

// Starts raw, with no origin (index -1) and no LOD points. m_lodPoints points at the inline array
// from the beginning, and comparing it with that array later tells whether there is memory to
// free.
CRyDatasetKorvelObject::CRyDatasetKorvelObject(int itemId, CRyLayerKorvelOrigins* origins)
    : BRyDataset(itemId, 0),
      m_origins(origins),
      m_originIndex(-1),
      m_lodPointCount(0),
      m_lodPoints(m_inlineLodPoints),
      m_lodWidth(kInitialLodWidth),
      m_inlineLodPoints{},
      m_state(STATE_RAW),
      m_surfacesReadLast(false),
      m_edgesReadLast(false),
      m_block(nullptr),
      m_surfaceBytes(0),
      m_pointBytes(0),
      m_edgesOffset(0),
      m_blockBytes(0),
      m_triangles(nullptr),
      m_triangleCount(0),
      m_triangleCapacity(0),
      m_lines(nullptr),
      m_lineCount(0),
      m_lineCapacity(0)
{
}

// Without host services there is nothing to give the memory back to, so the destructor leaves at
// once. The block came from allocBlock and goes back through freeBlock; the point and record
// arrays go through free.
CRyDatasetKorvelObject::~CRyDatasetKorvelObject()
{
    IRyCRT* crt = KorvelHost::services();
    if (crt == nullptr) {
        return;
    }
    if (m_lodPoints != m_inlineLodPoints) {
        crt->free(m_lodPoints, KorvelHost::pool(), __FILE__, __LINE__);
    }
    releaseRecords();
    if (m_block != nullptr) {
        crt->freeBlock(m_block, KorvelHost::pool(), __FILE__, __LINE__);
    }
}

void CRyDatasetKorvelObject::releaseRecords()
{
    IRyCRT* crt = KorvelHost::services();
    if (crt == nullptr) {
        return;
    }
    if (m_triangles != nullptr) {
        crt->free(m_triangles, KorvelHost::pool(), __FILE__, __LINE__);
    }
    if (m_lines != nullptr) {
        crt->free(m_lines, KorvelHost::pool(), __FILE__, __LINE__);
    }
    // The counts and capacities are reset along with the pointers. appendRecord() compares the
    // two, and a stale capacity would let it write through a null pointer.
    m_triangles = nullptr;
    m_triangleCount = 0;
    m_triangleCapacity = 0;
    m_lines = nullptr;
    m_lineCount = 0;
    m_lineCapacity = 0;
}

// The first call settles the origin and later ones change nothing. Coordinates already stored are
// relative to it, so a new origin would shift them.
void CRyDatasetKorvelObject::chooseOrigin(const double point[3])
{
    if (m_originIndex == -1) {
        m_originIndex = m_origins->addOrigin(KorvelHost::services(), point);
    }
}

void CRyDatasetKorvelObject::getOrigin(double origin[3]) const
{
    if (m_originIndex == -1) {
        reportError(__LINE__);
        origin[0] = origin[1] = origin[2] = 0.0;
        return;
    }
    m_origins->getOrigin(m_originIndex, origin);
}

int CRyDatasetKorvelObject::setLodSegments(int pointCount, const float points[][3], float width)
{
    if (pointCount < 2) {
        return 1;
    }
    // The new points are in place before the old ones go, so that a refused
    // allocation leaves the object as it was.
    float (*stored)[3] = m_inlineLodPoints;
    // Two points, a single segment, fit the inline array and need no allocation. Larger sets go to
    // the host's memory, after a check that the byte count does not overflow.
    if (pointCount > 2) {
        IRyCRT* crt = KorvelHost::services();
        if (crt == nullptr ||
            static_cast<std::size_t>(pointCount) > std::numeric_limits<std::size_t>::max() / sizeof(float[3])) {
            reportError(__LINE__);
            return 1;
        }
        stored = static_cast<float(*)[3]>(
            crt->alloc(sizeof(float[3]) * static_cast<std::size_t>(pointCount), KorvelHost::pool(), __FILE__, __LINE__));
        if (stored == nullptr) {
            reportError(__LINE__);
            return 1;
        }
    }
    // Only an array obtained from the host is freed; the inline one is part of the object.
    if (m_lodPoints != m_inlineLodPoints) {
        KorvelHost::services()->free(m_lodPoints, KorvelHost::pool(), __FILE__, __LINE__);
    }
    std::memcpy(stored, points, sizeof(float[3]) * static_cast<std::size_t>(pointCount));
    m_lodPoints = stored;
    m_lodPointCount = pointCount;
    // The comparison is written so that a width that is not a number is
    // raised too.
    m_lodWidth = width >= kLeastLodWidth ? width : kLeastLodWidth;
    return 0;
}

template <class Record>
int CRyDatasetKorvelObject::appendRecord(Record*& records, std::int32_t& count, std::int32_t& capacity,
                                         const Record& record, int line)
{
    // Room is made only when the array is full. Capacity goes from 0 to 200 to 400, so the 201st
    // record causes the second reallocation; the first one passes a null pointer.
    if (count == capacity) {
        IRyCRT* crt = KorvelHost::services();
        if (crt == nullptr || capacity > std::numeric_limits<std::int32_t>::max() - kRecordGrowth) {
            reportError(line);
            return 1;
        }
        const std::int32_t grown = capacity + kRecordGrowth;
        if (static_cast<std::size_t>(grown) > std::numeric_limits<std::size_t>::max() / sizeof(Record)) {
            reportError(line);
            return 1;
        }
        // The result goes into a separate pointer, so a refusal leaves the old array, its count
        // and its capacity in use. The line passed along is that of addTriangle() or addLine(),
        // which tells the two apart in the report.
        void* moved = crt->realloc(records, sizeof(Record) * static_cast<std::size_t>(grown),
                                   KorvelHost::pool(), __FILE__, line);
        if (moved == nullptr) {
            reportError(line);
            return 1;
        }
        records = static_cast<Record*>(moved);
        capacity = grown;
    }
    records[count++] = record;
    return 0;
}

int CRyDatasetKorvelObject::addTriangle(const objecttriangle_t& triangle)
{
    // Compiling has released the records, and the block is not turned back into them. An object
    // that was too large to pack still accepts more.
    if (m_state == STATE_COMPILED) {
        if (IRyCRT* crt = KorvelHost::services()) {
            crt->printf("**Error: cant uncompile object, addTriangle()\n");
        }
        return 1;
    }
    return appendRecord(m_triangles, m_triangleCount, m_triangleCapacity, triangle, __LINE__);
}

int CRyDatasetKorvelObject::addLine(const objectline_t& line)
{
    if (m_state == STATE_COMPILED) {
        if (IRyCRT* crt = KorvelHost::services()) {
            crt->printf("**Error: cant uncompile object, addLine()\n");
        }
        return 1;
    }
    return appendRecord(m_lines, m_lineCount, m_lineCapacity, line, __LINE__);
}

// Makes one attempt to pack the records. Both drawing calls use it while the object is raw and
// ignore the result, since they can draw from the records as well.
int CRyDatasetKorvelObject::compile()
{
    if (m_state != STATE_RAW) {
        return 0;
    }
    // 4000 lines are still welded, 4001 are not, and a single triangle turns the shortcut off. No
    // later step leads back from this state to the raw one, so the choice is final.
    if (m_lineCount > kMostPackedLinesWithoutTriangles && m_triangleCount == 0) {
        m_state = STATE_RAW_KEPT;
        return 0;
    }
    IRyCRT* crt = KorvelHost::services();
    IRyTableStore* tables = KorvelHost::tables();
    if (crt == nullptr || tables == nullptr) {
        return 1;
    }

    compiledobject_t* block = nullptr;
    Welder::Outcome outcome;
    {
        // The inner scope ends the welder before the outcome is handled, so its trees, tables and
        // buffers are gone by then. The finished block is not among them and passes to the object.
        Welder welder(crt, tables, KorvelHost::pool());
        outcome = welder.weld(static_cast<std::uint32_t>(materialId()), m_triangles, m_triangleCount,
                              m_lines, m_lineCount, &block);
    }
    switch (outcome) {
    case Welder::PACKED:
        adoptBlock(block);
        m_state = STATE_COMPILED;
        // Released last, when the block and the state are in place, because from here on bounds
        // and drawing read the block.
        releaseRecords();
        return 0;
    case Welder::TOO_LARGE:
        // Counts as success: the object can be drawn, and the changed state keeps later drawings
        // from welding the same records again.
        m_state = STATE_RAW_KEPT;
        return 0;
    // The state stays raw, so the next drawing tries again and reports the same record once more.
    case Welder::INVALID_LINE_TYPE:
        crt->printf("Error while compiling, invalid line type\n");
        crt->error(__FILE__, __LINE__);
        return 1;
    case Welder::REFUSED:
        break;
    }
    // The records stay and are drawn as records; the next drawing tries
    // again.
    crt->error(__FILE__, __LINE__);
    return 1;
}

// Checks the arrays completely before it allocates, so a refusal leaves the object unchanged. The
// indices arrive in a different order than the block keeps them and are rearranged while they are
// copied.
int CRyDatasetKorvelObject::createCompiled(const CompiledArrays& arrays)
{
    const CompiledArrays& a = arrays;
    // At least one vertex is required here, whereas normals, corners, triangles and lines may be
    // absent.
    if (a.vertexCount > static_cast<int>(compiledobject_t::MAX_INDEXED_COUNT) ||
        a.normalCount > static_cast<int>(compiledobject_t::MAX_INDEXED_COUNT) ||
        a.vertexCount <= 0) {
        reportError(__LINE__);
        return 1;
    }
    // Beyond the vertex and normal counts every count must fit its field,
    // every array be present and every index point into its array, since the
    // drawing side reads through these indices unchecked.
    if (a.normalCount < 0 || a.cornerCount < 0 || a.triangleCount < 0 || a.silhouetteEdgeCount < 0 ||
        a.featureEdgeCount < 0 || a.lineCount < 0 ||
        a.cornerCount > static_cast<int>(compiledobject_t::MAX_INDEXED_COUNT) ||
        a.vertices == nullptr || (a.normalCount > 0 && a.normals == nullptr) ||
        (a.cornerCount > 0 && a.corners == nullptr) || (a.triangleCount > 0 && a.triangles == nullptr) ||
        (a.silhouetteEdgeCount > 0 && a.silhouetteEdges == nullptr) ||
        (a.featureEdgeCount > 0 && a.featureEdges == nullptr) || (a.lineCount > 0 && a.lines == nullptr)) {
        reportError(__LINE__);
        return 1;
    }
    const auto vertexOk = [&](std::uint16_t index) { return index < a.vertexCount; };
    // With no normals this fails for every index, so corners and edges are refused then; plain
    // lines, which use vertices alone, still pass.
    const auto normalOk = [&](std::uint16_t index) { return index < a.normalCount; };
    for (int i = 0; i < a.cornerCount; ++i) {
        if (!normalOk(a.corners[i][0]) || !vertexOk(a.corners[i][1])) {
            reportError(__LINE__);
            return 1;
        }
    }
    for (int i = 0; i < a.triangleCount; ++i) {
        for (int k = 0; k < 3; ++k) {
            // Triangles index corners, not vertices. With a corner count of 0 even index 0 is
            // refused.
            if (a.triangles[i][k] >= a.cornerCount) {
                reportError(__LINE__);
                return 1;
            }
        }
    }
    // A count of 0 never touches the pointer, which may be null in that case.
    const auto edgesOk = [&](int count, const std::uint16_t (*edges)[4]) {
        for (int i = 0; i < count; ++i) {
            if (!vertexOk(edges[i][0]) || !normalOk(edges[i][1]) || !vertexOk(edges[i][2]) || !normalOk(edges[i][3])) {
                return false;
            }
        }
        return true;
    };
    if (!edgesOk(a.silhouetteEdgeCount, a.silhouetteEdges) || !edgesOk(a.featureEdgeCount, a.featureEdges)) {
        reportError(__LINE__);
        return 1;
    }
    for (int i = 0; i < a.lineCount; ++i) {
        if (!vertexOk(a.lines[i][0]) || !vertexOk(a.lines[i][1])) {
            reportError(__LINE__);
            return 1;
        }
    }
    // Geometry handed to an object that already has a block, or whose records
    // were too large to pack, would be dropped; the host hears of it.
    if (m_state != STATE_RAW) {
        reportError(__LINE__);
        return 1;
    }

    RyCompiledObjectCounts counts;
    counts.vertices = static_cast<std::uint32_t>(a.vertexCount);
    counts.normals = static_cast<std::uint32_t>(a.normalCount);
    counts.corners = static_cast<std::uint32_t>(a.cornerCount);
    counts.triangles = static_cast<std::uint32_t>(a.triangleCount);
    counts.silhouetteEdges = static_cast<std::uint32_t>(a.silhouetteEdgeCount);
    counts.featureEdges = static_cast<std::uint32_t>(a.featureEdgeCount);
    counts.lines = static_cast<std::uint32_t>(a.lineCount);
    const std::size_t size = compiledobject_t::sizeFor(counts);
    IRyCRT* crt = KorvelHost::services();
    if (size == 0 || crt == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    void* memory = crt->allocBlock(size, KorvelHost::pool(), __FILE__, __LINE__);
    if (memory == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    compiledobject_t* block = compiledobject_t::initialise(memory, static_cast<std::uint32_t>(materialId()), counts);
    std::memcpy(block->vertices(), a.vertices, sizeof(float[3]) * counts.vertices);
    if (counts.normals > 0) {
        std::memcpy(block->normals(), a.normals, sizeof(float[3]) * counts.normals);
    }
    std::uint16_t (*corners)[2] = block->corners();
    for (int i = 0; i < a.cornerCount; ++i) {
        // The input has the normal first, the block the vertex first. An input pair (7, 4) is
        // stored as (4, 7).
        corners[i][0] = a.corners[i][1];
        corners[i][1] = a.corners[i][0];
    }
    if (counts.triangles > 0) {
        std::memcpy(block->triangleIndices(), a.triangles, sizeof(std::uint16_t[3]) * counts.triangles);
    }
    // Moves the two vertices to the front and the two normals behind them: (4, 7, 5, 8) becomes
    // (4, 5, 7, 8), the order weldLines() writes too.
    const auto copyEdges = [](std::uint16_t* destination, int count, const std::uint16_t (*edges)[4]) {
        for (int i = 0; i < count; ++i) {
            destination[4 * i + 0] = edges[i][0];
            destination[4 * i + 1] = edges[i][2];
            destination[4 * i + 2] = edges[i][1];
            destination[4 * i + 3] = edges[i][3];
        }
    };
    copyEdges(block->silhouetteEdges(), a.silhouetteEdgeCount, a.silhouetteEdges);
    copyEdges(block->featureEdges(), a.featureEdgeCount, a.featureEdges);
    if (counts.lines > 0) {
        std::memcpy(block->lines(), a.lines, sizeof(std::uint16_t[2]) * counts.lines);
    }
    adoptBlock(block);
    m_state = STATE_COMPILED;
    return 0;
}

// Takes ownership of the block and works out once which byte ranges drawing will read. Prefetching
// can then use the object's own fields without touching the block's head first.
void CRyDatasetKorvelObject::adoptBlock(compiledobject_t* block)
{
    m_block = block;
    const auto clamped = [](std::size_t bytes) {
        return static_cast<std::uint32_t>(bytes < 0xffffffffu ? bytes : 0xffffffffu);
    };
    // The triangle indices are the last part the surfaces need and take two bytes each, so 36
    // indices end 72 bytes after their offset.
    m_surfaceBytes = clamped(block->trianglesOffset() + 2 * std::size_t{block->triangleIndexCount});
    m_pointBytes = clamped(block->cornersOffset());
    m_edgesOffset = clamped(block->silhouetteEdgesOffset());
    m_blockBytes = clamped(block->size());
}

// Encloses the LOD points together with the block's vertices or the records. The box is gathered
// in floats relative to the origin, and the origin is added in double at the end, so large world
// coordinates keep their precision.
int CRyDatasetKorvelObject::getBounds(double* minX, double* minY, double* minZ,
                                      double* maxX, double* maxY, double* maxZ) const
{
    float low[3] = {10000000.0f, 10000000.0f, 10000000.0f};
    float high[3] = {-10000000.0f, -10000000.0f, -10000000.0f};
    bool included = false;
    const auto include = [&](const float point[3]) {
        for (int axis = 0; axis < 3; ++axis) {
            if (point[axis] < low[axis]) {
                low[axis] = point[axis];
            }
            if (point[axis] > high[axis]) {
                high[axis] = point[axis];
            }
        }
        included = true;
    };

    if (m_lodPointCount > 0) {
        copy3(low, m_lodPoints[0]);
        copy3(high, m_lodPoints[0]);
    }
    for (int i = 0; i < m_lodPointCount; ++i) {
        include(m_lodPoints[i]);
    }
    if (m_state == STATE_COMPILED) {
        const float (*vertices)[3] = m_block->vertices();
        for (int i = 0; i < m_block->vertexCount; ++i) {
            include(vertices[i]);
        }
    } else {
        for (int i = 0; i < m_triangleCount; ++i) {
            for (int k = 0; k < 3; ++k) {
                include(m_triangles[i].corner[k].position);
            }
        }
        for (int i = 0; i < m_lineCount; ++i) {
            include(m_lines[i].p0);
            include(m_lines[i].p1);
        }
    }

    // Reached only when there are no LOD points either. The origin is not asked for, so an empty
    // object without one reports no error.
    if (!included) {
        *minX = *minY = *minZ = 0.0;
        *maxX = *maxY = *maxZ = 1.0;
        return 1;
    }
    double origin[3];
    getOrigin(origin);
    *minX = origin[0] + low[0];
    *minY = origin[1] + low[1];
    *minZ = origin[2] + low[2];
    *maxX = origin[0] + high[0];
    *maxY = origin[1] + high[1];
    *maxZ = origin[2] + high[2];
    return 0;
}

// LOD points do not count here. A compiled object can be empty as well, because compiling without
// records gives a block with no vertices.
bool CRyDatasetKorvelObject::hasGeometry() const
{
    if (m_state == STATE_COMPILED) {
        return m_block->vertexCount > 0;
    }
    return m_triangleCount > 0 || m_lineCount > 0;
}

// Besides measuring, this sets the origin that the following draw calls depend on, so both drawing
// methods call it even where the size hardly matters. Without LOD segments the answer is large
// enough to pass every size limit.
float CRyDatasetKorvelObject::measureSize(IRyRenderingInterfaceStd3d* drawing) const
{
    double origin[3];
    getOrigin(origin);
    drawing->setOrigin(origin);
    if (m_lodPointCount == 0) {
        return kUnmeasuredSize;
    }
    float size = 1.0f;
    // Takes the points in pairs and keeps the largest result. Five points give the segments 0-1
    // and 2-3; the condition on i + 1 leaves the fifth out.
    for (int i = 0; i + 1 < m_lodPointCount; i += 2) {
        float scale = 0.0f;
        float threshold = 0.0f;
        drawing->measureDetail(m_lodPoints[i], m_lodPoints[i + 1], 2.0f * m_lodWidth, &scale, &threshold);
        const float segmentSize = scale * threshold;
        if (segmentSize > size) {
            size = segmentSize;
        }
    }
    return size;
}

int CRyDatasetKorvelObject::drawEdges(IRyRenderingInterfaceStd3d* drawing, int always, int force)
{
    // The flag becomes true only after drawing from a block, and a block is kept until the object
    // is destroyed, so the pointer is not null here.
    if (m_edgesReadLast) {
        ryPrefetchLines(m_block, m_pointBytes);
        ryPrefetchLines(reinterpret_cast<const unsigned char*>(m_block) + m_edgesOffset, m_blockBytes - m_edgesOffset);
    }
    const float size = measureSize(drawing);
    int mode = 0;
    float fade = 1.0f;
    // Only the low byte of force counts: 1 forces full strength, 256 does not.
    if (size > 90.0f || (force & 0xff) != 0) {
        mode = 2;
    } else if (size > 15.0f) {
        mode = 2;
        // Rises evenly from 0 at size 15 to 1 at size 90; size 52.5 gives 0.5.
        fade = (size - 15.0f) / 75.0f;
    } else if (size > 2.0f) {
        mode = 1;
    }
    if (m_state == STATE_RAW) {
        compile();
    }
    // Too small for edges: decided without looking at the geometry, which
    // a coarse frame would otherwise fetch for every object.
    if (mode == 0 && m_lodPointCount != 0) {
        // Clears the note, so the next drawing does not fetch edge data it will probably not read.
        noteRead(m_edgesReadLast, false);
        return 0;
    }
    // An object without geometry draws no edges, whether it has LOD
    // segments or not.
    if (!hasGeometry()) {
        noteRead(m_edgesReadLast, false);
        return 0;
    }
    if (m_lodPointCount == 0) {
        mode = 2;
    }

    if (m_state != STATE_COMPILED) {
        // Records are drawn only at the larger sizes and at full strength; the fade applies to the
        // packed edge list alone.
        if (mode != 2) {
            return 0;
        }
        for (int i = 0; i < m_lineCount; ++i) {
            const objectline_t& line = m_lines[i];
            switch (line.type) {
            case objectline_t::SILHOUETTE_EDGE:
                drawing->drawSilhouetteEdge(line.p0, line.p1, line.n0, line.n1, 1.0f);
                break;
            case objectline_t::FEATURE_EDGE:
                drawing->drawEdge(line.p0, line.p1, line.n0, line.n1, always != 0, 1.0f);
                break;
            // Plain lines carry no normals to use, so they get the two constant ones and are drawn
            // with the always flag set, whatever the caller passed. A record of unknown type ends
            // up here too.
            default:
                drawing->drawEdge(line.p0, line.p1, kUnknownLineNormal0, kUnknownLineNormal1, true, 1.0f);
                break;
            }
        }
        return 0;
    }

    // Between the two sizes a meshed object shows its surfaces only; an
    // object of lines alone has nothing else to show.
    const bool drawn = mode == 2 || m_block->cornerCount == 0;
    noteRead(m_edgesReadLast, drawn);
    if (drawn) {
        // One pointer stands for the whole edge data: the three counts tell the drawing side where
        // the feature edges and the plain lines begin behind the silhouette edges.
        drawing->drawEdgeList(m_block->vertexCount, m_block->normalCount,
                              static_cast<int>(m_block->silhouetteEdgeCount),
                              static_cast<int>(m_block->featureEdgeCount),
                              static_cast<int>(m_block->lineCount),
                              m_block->vertices(), m_block->normals(), m_block->silhouetteEdges(),
                              always != 0, fade);
    }
    return 0;
}

// Draws the surfaces, or the LOD segments when the object is small or has no geometry. Edges are
// left to drawEdges(), which keeps a read note of its own because the two can differ for the same
// object.
int CRyDatasetKorvelObject::draw(IRyRenderingInterfaceStd3d* drawing)
{
    if (m_surfacesReadLast) {
        ryPrefetchLines(m_block, m_surfaceBytes);
    }
    const float size = measureSize(drawing);
    // The limits themselves belong to the smaller mode: a size of exactly 2 gives mode 0 and with
    // it the LOD segments.
    int mode = size > 15.0f ? 2 : size > 2.0f ? 1 : 0;
    if (m_state == STATE_RAW) {
        compile();
    }
    // Drawn as its LOD segments anyway: the geometry is not looked at.
    if (mode != 0 && !hasGeometry()) {
        mode = 0;
    }
    if (mode == 0) {
        noteRead(m_surfacesReadLast, false);
        // With neither geometry to show nor LOD points there is nothing to draw, and that is not
        // an error.
        if (m_lodPointCount == 0) {
            return 0;
        }
        if (size < 0.2f) {
            drawing->drawPoint(m_lodPoints[0]);
        } else {
            // Segments are pairs; an odd last point is no part of one.
            drawing->drawLines(m_lodPointCount & ~1, m_lodPoints);
        }
        return 0;
    }

    if (m_state != STATE_COMPILED) {
        for (int i = 0; i < m_triangleCount; ++i) {
            // A record keeps position and normal together per corner, while the drawing type has
            // one array of positions and one of normals, so each triangle is rearranged before it
            // is passed on.
            triangle3D_t triangle;
            for (int k = 0; k < 3; ++k) {
                copy3(triangle.position[k], m_triangles[i].corner[k].position);
                copy3(triangle.normal[k], m_triangles[i].corner[k].normal);
            }
            drawing->drawTriangles(1, &triangle);
        }
        return 0;
    }
    // Noted only on the path that reads the block. Drawing from records leaves the flag alone, and
    // it is still false then.
    noteRead(m_surfacesReadLast, true);
    drawing->drawMesh(m_block->vertexCount, m_block->normalCount, m_block->cornerCount,
                      static_cast<int>(m_block->triangleIndexCount),
                      m_block->vertices(), m_block->normals(), m_block->corners(), m_block->triangleIndices());
    return 0;
}
