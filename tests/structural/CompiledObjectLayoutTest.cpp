/*
 * Pins the binary layout of a compiled object block and the size calculation behind it. The head
 * is checked with sizeof and offsetof; a real block is then built from small arrays through the
 * fixture's object and read back as raw bytes at literal offsets, so a shifted section shows as a
 * wrong number. The last test needs no object, because it hands plain counts to the static size
 * function and expects either an exact size or 0 as the refusal.
 */
#include "KorvelObjectFixture.h"

#include <cstddef>
#include <cstring>
#include <limits>

namespace {

// Copies the bytes instead of casting the pointer, so the read is valid at an offset that is not a
// multiple of the type's alignment and breaks no aliasing rule. There is no bounds check: offset
// plus sizeof(T) must stay inside the block.
template <class T>
T readAt(const void* block, std::size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(block) + offset, sizeof(T));
    return value;
}

} // namespace

// The drawing side and hosts read the block by byte offsets; they are the
// same on i386 and x86-64.
TEST(CompiledObjectLayout, HeadHasFixedOffsets)
{
    // The corner count ends at 10 and the next field starts at 12, so two padding bytes are part
    // of the 28: 4 + 3 * 2 + 2 + 4 * 4.
    EXPECT_EQ(28u, sizeof(compiledobject_t));
    EXPECT_EQ(0u, offsetof(compiledobject_t, materialId));
    EXPECT_EQ(4u, offsetof(compiledobject_t, vertexCount));
    EXPECT_EQ(6u, offsetof(compiledobject_t, normalCount));
    EXPECT_EQ(8u, offsetof(compiledobject_t, cornerCount));
    EXPECT_EQ(12u, offsetof(compiledobject_t, triangleIndexCount));
    EXPECT_EQ(16u, offsetof(compiledobject_t, featureEdgeCount));
    EXPECT_EQ(20u, offsetof(compiledobject_t, silhouetteEdgeCount));
    EXPECT_EQ(24u, offsetof(compiledobject_t, lineCount));
    EXPECT_EQ(52u, sizeof(objectline_t));
    EXPECT_EQ(72u, sizeof(objecttriangle_t));
}

// Counts V 2, N 3, C 5, T 1, S 1, F 2, L 3 put the sections at 28, 52, 88,
// 108, 114, 122 and 138, and the block ends at 150.
TEST_F(KorvelObjectTest, BlockSectionsFollowEachOtherWithoutGaps)
{
    // Bytes per entry are 12 for a vertex or normal, 4 for a corner, 6 for a triangle, 8 for an
    // edge and 4 for a line. The sum is 28 + 24 + 36 + 20 + 6 + 8 + 16 + 12 = 150.
    const float vertices[2][3] = {{1, 2, 3}, {4, 5, 6}};
    const float normals[3][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    const std::uint16_t corners[5][2] = {{0, 0}, {1, 1}, {2, 0}, {0, 1}, {1, 0}}; // (normal, vertex)
    const std::uint16_t triangles[1][3] = {{4, 3, 2}};
    const std::uint16_t silhouettes[1][4] = {{0, 1, 1, 2}}; // (vertex 0, normal 0, vertex 1, normal 1)
    const std::uint16_t features[2][4] = {{1, 2, 0, 0}, {0, 0, 1, 1}};
    const std::uint16_t lines[3][2] = {{0, 1}, {1, 0}, {1, 1}};
    CRyDatasetKorvelObject::CompiledArrays arrays;
    arrays.vertexCount = 2;
    arrays.vertices = vertices;
    arrays.normalCount = 3;
    arrays.normals = normals;
    arrays.cornerCount = 5;
    arrays.corners = corners;
    arrays.triangleCount = 1;
    arrays.triangles = triangles;
    arrays.silhouetteEdgeCount = 1;
    arrays.silhouetteEdges = silhouettes;
    arrays.featureEdgeCount = 2;
    arrays.featureEdges = features;
    arrays.lineCount = 3;
    arrays.lines = lines;
    auto object = makeObject();
    // The id needs more than 16 bits, so a head that kept only the low half would read back
    // 0x2345.
    object->setMaterialId(0x12345);

    ASSERT_EQ(0, object->createCompiled(arrays));

    ASSERT_EQ(1u, host.liveBlockCount());
    EXPECT_EQ(150u, host.liveBlocks()[0].size);
    const void* block = object->block();
    EXPECT_EQ(0x12345u, readAt<std::uint32_t>(block, 0));
    EXPECT_EQ(2, readAt<std::uint16_t>(block, 4));
    EXPECT_EQ(3, readAt<std::uint16_t>(block, 6));
    EXPECT_EQ(5, readAt<std::uint16_t>(block, 8));
    // The head holds triangle indices, not triangles: one triangle reads as 3.
    EXPECT_EQ(3u, readAt<std::uint32_t>(block, 12));
    EXPECT_EQ(2u, readAt<std::uint32_t>(block, 16));
    EXPECT_EQ(1u, readAt<std::uint32_t>(block, 20));
    EXPECT_EQ(3u, readAt<std::uint32_t>(block, 24));
    EXPECT_EQ(1.0f, readAt<float>(block, 28));
    EXPECT_EQ(6.0f, readAt<float>(block, 28 + 20));
    EXPECT_EQ(0.0f, readAt<float>(block, 52));
    EXPECT_EQ(1.0f, readAt<float>(block, 52 + 8));
    EXPECT_EQ(1.0f, readAt<float>(block, 52 + 24));
    // Corner 1 (normal 1, vertex 1) and corner 2 (normal 2, vertex 0).
    EXPECT_EQ(1, readAt<std::uint16_t>(block, 88 + 4));
    EXPECT_EQ(1, readAt<std::uint16_t>(block, 88 + 6));
    // The arrays give a corner as (normal, vertex) but the block stores the vertex first, so {2,
    // 0} reads as 0, then 2.
    EXPECT_EQ(0, readAt<std::uint16_t>(block, 88 + 8));
    EXPECT_EQ(2, readAt<std::uint16_t>(block, 88 + 10));
    EXPECT_EQ(4, readAt<std::uint16_t>(block, 108));
    EXPECT_EQ(2, readAt<std::uint16_t>(block, 112));
    // The silhouette edge as (vertex 0, vertex 1, normal 0, normal 1).
    EXPECT_EQ(0, readAt<std::uint16_t>(block, 114));
    EXPECT_EQ(1, readAt<std::uint16_t>(block, 116));
    EXPECT_EQ(1, readAt<std::uint16_t>(block, 118));
    EXPECT_EQ(2, readAt<std::uint16_t>(block, 120));
    // Feature edges are regrouped too: {1, 2, 0, 0} becomes vertices 1 and 0 at 122 and 124, with
    // the first normal, 2, at 126.
    EXPECT_EQ(1, readAt<std::uint16_t>(block, 122));
    EXPECT_EQ(0, readAt<std::uint16_t>(block, 124));
    EXPECT_EQ(2, readAt<std::uint16_t>(block, 126));
    EXPECT_EQ(1, readAt<std::uint16_t>(block, 130 + 2));
    EXPECT_EQ(0, readAt<std::uint16_t>(block, 138));
    EXPECT_EQ(1, readAt<std::uint16_t>(block, 138 + 10));
}

// Counts that would truncate a 16-bit or 32-bit field, or a block larger than
// the address space, have no size.
TEST(CompiledObjectLayout, SizeRefusesCountsBeyondTheirFields)
{
    RyCompiledObjectCounts counts;
    counts.vertices = counts.normals = counts.corners = 0xffff;
    // The head stores three times this count in 32 bits, and this is the largest count whose
    // product still fits.
    counts.triangles = std::numeric_limits<std::uint32_t>::max() / 3;
    const std::uint64_t largest = 28 + 12 * 0xffffull * 2 + 4 * 0xffffull + 6ull * counts.triangles;
    if (sizeof(std::size_t) == 8) {
        EXPECT_EQ(largest, compiledobject_t::sizeFor(counts));
    } else {
        EXPECT_EQ(0u, compiledobject_t::sizeFor(counts));
    }

    // Sets one count through a member pointer and leaves the others at their defaults, so a
    // refusal can come from that field alone.
    const auto beyond = [](std::uint32_t RyCompiledObjectCounts::*field, std::uint32_t value) {
        RyCompiledObjectCounts c;
        c.*field = value;
        return compiledobject_t::sizeFor(c);
    };
    EXPECT_EQ(0u, beyond(&RyCompiledObjectCounts::vertices, 0x10000));
    EXPECT_EQ(0u, beyond(&RyCompiledObjectCounts::normals, 0x10000));
    EXPECT_EQ(0u, beyond(&RyCompiledObjectCounts::corners, 0x10000));
    // One triangle more gives 4294967298 indices, which would wrap to 2 in 32 bits.
    EXPECT_EQ(0u, beyond(&RyCompiledObjectCounts::triangles, std::numeric_limits<std::uint32_t>::max() / 3 + 1));
    // Edge counts have a full 32-bit field, so the largest value is accepted where size_t can hold
    // 34359738388 bytes.
    EXPECT_EQ(sizeof(std::size_t) == 8 ? 28 + 8ull * 0xffffffffull : 0u,
              beyond(&RyCompiledObjectCounts::silhouetteEdges, 0xffffffffu));
}
