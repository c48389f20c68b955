#pragma once

#include <cstddef>
#include <cstdint>

// How many of each element a packed block holds. Triangles are counted as
// triangles (three corner indices each), edges and lines as records.
struct RyCompiledObjectCounts {
    std::uint32_t vertices = 0;
    std::uint32_t normals = 0;
    std::uint32_t corners = 0;
    std::uint32_t triangles = 0;
    std::uint32_t silhouetteEdges = 0;
    std::uint32_t featureEdges = 0;
    std::uint32_t lines = 0;
};

// The packed geometry of a compiled structural object: this 28-byte head,
// then without gaps the vertices (3 floats each), the normals (3 floats
// each), the corners (vertex index, normal index), the triangles (3 corner
// indices each), the silhouette edges and the feature edges (vertex 0,
// vertex 1, normal 0, normal 1 each) and the plain lines (vertex 0,
// vertex 1), all indices 16 bits wide. The drawing side takes the arrays
// straight from the block, so the layout is the same on every architecture.
struct compiledobject_t {
    // Vertices, normals and corners are addressed by 16-bit indices.
    static constexpr std::uint32_t MAX_INDEXED_COUNT = 0xffff;
    static constexpr std::size_t HEAD_SIZE = 28;

    std::uint32_t materialId;
    std::uint16_t vertexCount;
    std::uint16_t normalCount;
    std::uint16_t cornerCount;
    std::uint16_t unused;
    std::uint32_t triangleIndexCount;
    std::uint32_t featureEdgeCount;
    std::uint32_t silhouetteEdgeCount;
    std::uint32_t lineCount;

    // Bytes of a block holding counts, or 0 when the counts do not fit the
    // head's fields or the block would not fit the address space.
    static std::size_t sizeFor(const RyCompiledObjectCounts& counts);

    // Writes the head into memory of at least sizeFor(counts) bytes, which
    // the caller has checked to be non-zero.
    static compiledobject_t* initialise(void* memory, std::uint32_t materialId,
                                        const RyCompiledObjectCounts& counts);

    RyCompiledObjectCounts counts() const;
    std::size_t size() const { return sizeFor(counts()); }

    float (*vertices())[3] { return reinterpret_cast<float(*)[3]>(at(verticesOffset())); }
    float (*normals())[3] { return reinterpret_cast<float(*)[3]>(at(normalsOffset())); }
    std::uint16_t (*corners())[2] { return reinterpret_cast<std::uint16_t(*)[2]>(at(cornersOffset())); }
    std::uint16_t* triangleIndices() { return reinterpret_cast<std::uint16_t*>(at(trianglesOffset())); }
    // The silhouette edges; the feature edges and then the lines follow
    // them, which is the edge array the drawing interface takes.
    std::uint16_t* silhouetteEdges() { return reinterpret_cast<std::uint16_t*>(at(silhouetteEdgesOffset())); }
    std::uint16_t* featureEdges() { return reinterpret_cast<std::uint16_t*>(at(featureEdgesOffset())); }
    std::uint16_t* lines() { return reinterpret_cast<std::uint16_t*>(at(linesOffset())); }

    const float (*vertices() const)[3] { return const_cast<compiledobject_t*>(this)->vertices(); }
    const float (*normals() const)[3] { return const_cast<compiledobject_t*>(this)->normals(); }
    const std::uint16_t (*corners() const)[2] { return const_cast<compiledobject_t*>(this)->corners(); }
    const std::uint16_t* triangleIndices() const { return const_cast<compiledobject_t*>(this)->triangleIndices(); }
    const std::uint16_t* silhouetteEdges() const { return const_cast<compiledobject_t*>(this)->silhouetteEdges(); }
    const std::uint16_t* featureEdges() const { return const_cast<compiledobject_t*>(this)->featureEdges(); }
    const std::uint16_t* lines() const { return const_cast<compiledobject_t*>(this)->lines(); }

    // Byte offsets of the sections from the start of the block.
    std::size_t verticesOffset() const { return HEAD_SIZE; }
    std::size_t normalsOffset() const { return verticesOffset() + 12 * std::size_t(vertexCount); }
    std::size_t cornersOffset() const { return normalsOffset() + 12 * std::size_t(normalCount); }
    std::size_t trianglesOffset() const { return cornersOffset() + 4 * std::size_t(cornerCount); }
    std::size_t silhouetteEdgesOffset() const { return trianglesOffset() + 2 * std::size_t(triangleIndexCount); }
    std::size_t featureEdgesOffset() const { return silhouetteEdgesOffset() + 8 * std::size_t(silhouetteEdgeCount); }
    std::size_t linesOffset() const { return featureEdgesOffset() + 8 * std::size_t(featureEdgeCount); }

private:
    unsigned char* at(std::size_t offset) { return reinterpret_cast<unsigned char*>(this) + offset; }
};

static_assert(sizeof(compiledobject_t) == compiledobject_t::HEAD_SIZE, "the head is 28 bytes");
static_assert(alignof(compiledobject_t) == 4, "the sections after the head stay 4-byte aligned");
static_assert(offsetof(compiledobject_t, vertexCount) == 4, "head layout");
static_assert(offsetof(compiledobject_t, cornerCount) == 8, "head layout");
static_assert(offsetof(compiledobject_t, triangleIndexCount) == 12, "head layout");
static_assert(offsetof(compiledobject_t, featureEdgeCount) == 16, "head layout");
static_assert(offsetof(compiledobject_t, silhouetteEdgeCount) == 20, "head layout");
static_assert(offsetof(compiledobject_t, lineCount) == 24, "head layout");
