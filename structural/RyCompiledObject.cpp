/*
 * Sizes a packed geometry block, writes its head and reads the counts back. A caller asks sizeFor
 * for the bytes, provides memory unless the answer is 0, then calls initialise, which fills the
 * head alone. The section offsets are computed from the head, so it must be written before a
 * section is addressed.
 */
#include "structural/RyCompiledObject.h"

#include <limits>
#include <new>

// One triangle with 3 vertices, 1 normal and 3 corners takes 28 + 36 + 12 + 12 + 6 = 94 bytes.
std::size_t compiledobject_t::sizeFor(const RyCompiledObjectCounts& counts)
{
    // The head stores 3 * triangles in 32 bits, so 1431655765 triangles is the most that passes.
    if (counts.vertices > MAX_INDEXED_COUNT || counts.normals > MAX_INDEXED_COUNT ||
        counts.corners > MAX_INDEXED_COUNT ||
        counts.triangles > std::numeric_limits<std::uint32_t>::max() / 3) {
        return 0;
    }
    // Every term is below 2^36, so the sum cannot wrap in 64 bits.
    const std::uint64_t bytes = HEAD_SIZE
        + 12 * std::uint64_t(counts.vertices)
        + 12 * std::uint64_t(counts.normals)
        + 4 * std::uint64_t(counts.corners)
        + 6 * std::uint64_t(counts.triangles)
        + 8 * std::uint64_t(counts.silhouetteEdges)
        + 8 * std::uint64_t(counts.featureEdges)
        + 4 * std::uint64_t(counts.lines);
    // Can be true only where size_t is narrower than 64 bits.
    if (bytes > std::numeric_limits<std::size_t>::max()) {
        return 0;
    }
    return static_cast<std::size_t>(bytes);
}

compiledobject_t* compiledobject_t::initialise(void* memory, std::uint32_t materialId,
                                               const RyCompiledObjectCounts& counts)
{
    compiledobject_t* block = new (memory) compiledobject_t;
    block->materialId = materialId;
    // The casts lose nothing once sizeFor has accepted the counts.
    block->vertexCount = static_cast<std::uint16_t>(counts.vertices);
    block->normalCount = static_cast<std::uint16_t>(counts.normals);
    block->cornerCount = static_cast<std::uint16_t>(counts.corners);
    // Nothing reads these two bytes; they are cleared so that blocks built
    // from the same geometry are identical byte for byte.
    block->unused = 0;
    block->triangleIndexCount = 3 * counts.triangles;
    block->featureEdgeCount = counts.featureEdges;
    block->silhouetteEdgeCount = counts.silhouetteEdges;
    block->lineCount = counts.lines;
    return block;
}

RyCompiledObjectCounts compiledobject_t::counts() const
{
    RyCompiledObjectCounts counts;
    counts.vertices = vertexCount;
    counts.normals = normalCount;
    counts.corners = cornerCount;
    counts.triangles = triangleIndexCount / 3;
    counts.silhouetteEdges = silhouetteEdgeCount;
    counts.featureEdges = featureEdgeCount;
    counts.lines = lineCount;
    return counts;
}
