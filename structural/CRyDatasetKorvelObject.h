#pragma once

#include "BRyDataset.h"
#include "structural/RyCompiledObject.h"
#include "structural/RyKorvelObjectRecords.h"

#include <cstdint>

class CRyLayerKorvelOrigins;

// One structural object: a triangle mesh with silhouette edges, feature edges
// and plain lines, and optionally level-of-detail segments that stand for it
// when it is small on screen. Coordinates are floats relative to one of the
// layer's origins, taken from the first geometry the object receives.
//
// The geometry arrives either as records, which are welded into one packed
// block (compiledobject_t) on request or at the first drawing, or as ready
// indexed arrays, from which the block is built at once. The block is drawn
// as one indexed mesh and one edge list; an object whose geometry cannot be
// packed keeps its records and draws them one by one.
class CRyDatasetKorvelObject : public BRyDataset {
public:
    enum State {
        STATE_RAW = 0,        // records only; records accepted
        STATE_COMPILED = 1,   // the block holds the geometry; records refused
        STATE_RAW_KEPT = 2    // too large to pack; records accepted and drawn as records
    };

    // Records grow by this many at a time.
    static constexpr int kRecordGrowth = 200;
    // An object of more lines than this and no triangles is drawn from its
    // records, which costs less than welding that many lines.
    static constexpr int kMostPackedLinesWithoutTriangles = 4000;
    static constexpr float kInitialLodWidth = 0.01f;
    static constexpr float kLeastLodWidth = 0.001f;

    // A row of the corner table that welding keeps while it numbers the
    // (vertex, normal) pairs: one field per column of CORNER_COLUMNS,
    // without gaps (the host places fields by the column list alone).
#pragma pack(push, 1)
    struct CornerRow {
        std::int32_t corner;
        std::int32_t vertex;
        std::int32_t normal;
    };
#pragma pack(pop)
    static const int CORNER_COLUMNS[];

    // The indexed arrays a host hands over ready-made. Vertices are already
    // relative to the object's origin. Corners come as (normal, vertex),
    // edges as (vertex 0, normal 0, vertex 1, normal 1), lines as
    // (vertex 0, vertex 1), triangles as three corner indices.
    struct CompiledArrays {
        int vertexCount = 0;
        const float (*vertices)[3] = nullptr;
        int normalCount = 0;
        const float (*normals)[3] = nullptr;
        int featureEdgeCount = 0;
        const std::uint16_t (*featureEdges)[4] = nullptr;
        int silhouetteEdgeCount = 0;
        const std::uint16_t (*silhouetteEdges)[4] = nullptr;
        int lineCount = 0;
        const std::uint16_t (*lines)[2] = nullptr;
        int cornerCount = 0;
        const std::uint16_t (*corners)[2] = nullptr;
        int triangleCount = 0;
        const std::uint16_t (*triangles)[3] = nullptr;
    };

    // origins: the owning layer's, which outlive the object.
    CRyDatasetKorvelObject(int itemId, CRyLayerKorvelOrigins* origins);
    ~CRyDatasetKorvelObject() override;

    CRyDatasetKorvelObject(const CRyDatasetKorvelObject&) = delete;
    CRyDatasetKorvelObject& operator=(const CRyDatasetKorvelObject&) = delete;

    // Edges: silhouette and feature edges fade in as the object grows on
    // screen; force draws them at full strength whatever the size.
    int drawEdges(IRyRenderingInterfaceStd3d* drawing, int always, int force) override;
    int draw(IRyRenderingInterfaceStd3d* drawing) override;

    using BRyDataset::setMaterialId;

    // Takes the layer origin for point unless the object has one already.
    void chooseOrigin(const double point[3]);
    // The object's origin; before it has one, an error report and zero.
    void getOrigin(double origin[3]) const;
    int originIndex() const { return m_originIndex; }

    // Segments from point 2i to point 2i + 1; an odd last point belongs to no
    // segment. 1 for fewer than 2 points, or when memory is refused (the
    // previous segments stay then).
    int setLodSegments(int pointCount, const float points[][3], float width);

    // 1 when the object is compiled, or when memory for the record is
    // refused.
    int addTriangle(const objecttriangle_t& triangle);
    int addLine(const objectline_t& line);

    // Welds the records into the block. 0 also when the object is already
    // compiled or its geometry is too large to pack (it keeps its records
    // then); 1 when a line record has an invalid type or the host refused
    // memory or a table, and the object stays as it was.
    int compile();

    // Builds the block from arrays. 1 when the counts do not fit the block,
    // an array is missing, an index points outside its array, the object
    // already has a block or is too large to pack, or memory is refused;
    // nothing is stored then.
    int createCompiled(const CompiledArrays& arrays);

    // The box in world coordinates (minimum x, y, z, maximum x, y, z); 1 and
    // the box (0, 0, 0) to (1, 1, 1) when the object has no geometry.
    int getBounds(double* minX, double* minY, double* minZ,
                  double* maxX, double* maxY, double* maxZ) const;

    int state() const { return m_state; }
    // Null until compiled.
    const compiledobject_t* block() const { return m_block; }
    int triangleRecordCount() const { return m_triangleCount; }
    int lineRecordCount() const { return m_lineCount; }
    const objecttriangle_t* triangleRecords() const { return m_triangles; }
    const objectline_t* lineRecords() const { return m_lines; }
    int lodPointCount() const { return m_lodPointCount; }
    const float (*lodPoints() const)[3] { return m_lodPoints; }
    float lodWidth() const { return m_lodWidth; }

private:
    class Welder;

    bool hasGeometry() const;
    void adoptBlock(compiledobject_t* block);
    // Notes whether this drawing read the geometry, writing only a change.
    static void noteRead(bool& readLast, bool read)
    {
        if (readLast != read) {
            readLast = read;
        }
    }
    // Sets the origin on drawing and answers the on-screen size.
    float measureSize(IRyRenderingInterfaceStd3d* drawing) const;
    void releaseRecords();
    template <class Record>
    int appendRecord(Record*& records, std::int32_t& count, std::int32_t& capacity,
                     const Record& record, int line);

    CRyLayerKorvelOrigins* m_origins;
    std::int32_t m_originIndex;
    std::int32_t m_lodPointCount;
    float (*m_lodPoints)[3];
    float m_lodWidth;
    float m_inlineLodPoints[2][3];
    std::int32_t m_state;
    // What drawing reads is kept in the object's first two cache lines,
    // which the region renderer asks for ahead of the drawing.
    //
    // Whether the last drawing of the surfaces, or of the edges, read the
    // geometry: an object drawn in full is usually drawn in full again, and
    // its block is then asked for before its size is measured, so that
    // fetching it overlaps the measuring.
    bool m_surfacesReadLast;
    bool m_edgesReadLast;
    compiledobject_t* m_block;
    // Where in the block the parts lie that drawing reads: the surfaces
    // the head through the triangle indices, the edges the head, vertices
    // and normals, and the edge records to the block's end (bytes, at
    // most 4 GB; more than is ever fetched ahead).
    std::uint32_t m_surfaceBytes;
    std::uint32_t m_pointBytes;
    std::uint32_t m_edgesOffset;
    std::uint32_t m_blockBytes;
    objecttriangle_t* m_triangles;
    std::int32_t m_triangleCount;
    std::int32_t m_triangleCapacity;
    objectline_t* m_lines;
    std::int32_t m_lineCount;
    std::int32_t m_lineCapacity;
};
