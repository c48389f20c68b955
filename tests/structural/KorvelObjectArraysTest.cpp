/*
 * Checks how an object builds its compiled block from indexed arrays. HostArrays owns the arrays
 * and view() lends them out as pointers and counts, while arraysOf() turns a finished block back
 * into that form, so a welded block can be rebuilt and compared byte for byte. smallArrays() gives
 * a minimal valid set that the other tests hand over as it is or spoil in one place. The remaining
 * tests cover refusals, which must leave no block behind, and objects that already hold a block or
 * raw records.
 */
#include "KorvelObjectFixture.h"

#include "tests/support/RecordingStd3d.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

// Indexed arrays in the form the host hands them over, with the storage
// that CompiledArrays points into.
struct HostArrays {
    std::vector<float> vertices;
    std::vector<float> normals;
    std::vector<std::uint16_t> featureEdges;    // vertex 0, normal 0, vertex 1, normal 1
    std::vector<std::uint16_t> silhouetteEdges; // the same
    std::vector<std::uint16_t> lines;           // vertex 0, vertex 1
    std::vector<std::uint16_t> corners;         // normal, vertex
    std::vector<std::uint16_t> triangles;       // three corners

    // The result points into these vectors, so it is valid only while this object lives and none
    // of them is resized. Counts come from the lengths: nine floats make three vertices.
    CRyDatasetKorvelObject::CompiledArrays view() const
    {
        CRyDatasetKorvelObject::CompiledArrays a;
        a.vertexCount = static_cast<int>(vertices.size() / 3);
        a.vertices = reinterpret_cast<const float(*)[3]>(vertices.data());
        a.normalCount = static_cast<int>(normals.size() / 3);
        a.normals = reinterpret_cast<const float(*)[3]>(normals.data());
        a.featureEdgeCount = static_cast<int>(featureEdges.size() / 4);
        a.featureEdges = reinterpret_cast<const std::uint16_t(*)[4]>(featureEdges.data());
        a.silhouetteEdgeCount = static_cast<int>(silhouetteEdges.size() / 4);
        a.silhouetteEdges = reinterpret_cast<const std::uint16_t(*)[4]>(silhouetteEdges.data());
        a.lineCount = static_cast<int>(lines.size() / 2);
        a.lines = reinterpret_cast<const std::uint16_t(*)[2]>(lines.data());
        a.cornerCount = static_cast<int>(corners.size() / 2);
        a.corners = reinterpret_cast<const std::uint16_t(*)[2]>(corners.data());
        a.triangleCount = static_cast<int>(triangles.size() / 3);
        a.triangles = reinterpret_cast<const std::uint16_t(*)[3]>(triangles.data());
        return a;
    }
};

// The arrays a host would hand over for what block holds.
HostArrays arraysOf(const compiledobject_t& block)
{
    HostArrays arrays;
    arrays.vertices.assign(&block.vertices()[0][0], &block.vertices()[0][0] + 3 * block.vertexCount);
    arrays.normals.assign(&block.normals()[0][0], &block.normals()[0][0] + 3 * block.normalCount);
    for (int i = 0; i < block.cornerCount; ++i) {
        // The block keeps a corner as (vertex, normal) and the host gives (normal, vertex), so the
        // two are swapped on the way out.
        arrays.corners.push_back(block.corners()[i][1]);
        arrays.corners.push_back(block.corners()[i][0]);
    }
    // The block counts single indices here, not triangles; view() divides by three again.
    arrays.triangles.assign(block.triangleIndices(), block.triangleIndices() + block.triangleIndexCount);
    const auto edges = [](std::vector<std::uint16_t>& to, const std::uint16_t* from, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint16_t* e = from + 4 * i;
            // From (vertex 0, vertex 1, normal 0, normal 1) back to the host's alternating order:
            // a stored 1, 2, 1, 0 becomes 1, 1, 2, 0.
            to.insert(to.end(), {e[0], e[2], e[1], e[3]});
        }
    };
    edges(arrays.silhouetteEdges, block.silhouetteEdges(), block.silhouetteEdgeCount);
    edges(arrays.featureEdges, block.featureEdges(), block.featureEdgeCount);
    arrays.lines.assign(block.lines(), block.lines() + 2 * block.lineCount);
    return arrays;
}

// One triangle over two vertices' worth of corners, one edge of each kind.
HostArrays smallArrays()
{
    // Three vertices, two normals and three corners, so the highest valid indices are 2, 1 and 2.
    // The cases that spoil these arrays go just past those limits.
    HostArrays a;
    a.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    a.normals = {0, 0, 1, 0, -1, 0};
    a.corners = {0, 0, 0, 1, 0, 2};        // (normal, vertex)
    a.triangles = {0, 1, 2};
    a.silhouetteEdges = {0, 0, 1, 1};      // (vertex 0, normal 0, vertex 1, normal 1)
    a.featureEdges = {1, 1, 2, 0};
    a.lines = {2, 0};
    return a;
}

} // namespace

// A block built from arrays is byte for byte the block that welding the same
// geometry gives: corners turned to (vertex, normal), edges to (vertex 0,
// vertex 1, normal 0, normal 1).
TEST_F(KorvelObjectTest, ArraysBuildTheBlockThatWeldingBuilds)
{
    for (const auto& mesh : {korveltest::lProfileWithHole(3.0f), korveltest::prism(16, 1.0f, 2.0f)}) {
        auto welded = makeObject();
        ASSERT_TRUE(feed(*welded, mesh));
        ASSERT_EQ(0, welded->compile());
        const HostArrays arrays = arraysOf(*welded->block());

        auto built = makeObject();
        ASSERT_EQ(0, built->createCompiled(arrays.view()));

        ASSERT_EQ(CRyDatasetKorvelObject::STATE_COMPILED, built->state());
        const std::size_t size = welded->block()->size();
        // The sizes must agree first, as memcmp() reads that many bytes from both blocks.
        ASSERT_EQ(size, built->block()->size());
        EXPECT_EQ(0, std::memcmp(welded->block(), built->block(), size));
    }
}

TEST_F(KorvelObjectTest, ArraysAreReorderedIntoTheBlock)
{
    auto object = makeObject();
    // The temporary arrays live only until the end of this statement. The checks below therefore
    // read what the block copied, not the host's storage.
    ASSERT_EQ(0, object->createCompiled(smallArrays().view()));

    const compiledobject_t& block = *object->block();
    // Given as (normal 0, vertex 1).
    EXPECT_EQ(1, block.corners()[1][0]);
    EXPECT_EQ(0, block.corners()[1][1]);
    // Given as 0, 0, 1, 1 with vertices and normals alternating; both vertices now come before
    // both normals.
    EXPECT_EQ((std::vector<std::uint16_t>{0, 1, 0, 1}),
              std::vector<std::uint16_t>(block.silhouetteEdges(), block.silhouetteEdges() + 4));
    EXPECT_EQ((std::vector<std::uint16_t>{1, 2, 1, 0}),
              std::vector<std::uint16_t>(block.featureEdges(), block.featureEdges() + 4));
    EXPECT_EQ((std::vector<std::uint16_t>{2, 0}), std::vector<std::uint16_t>(block.lines(), block.lines() + 2));
}

// Arrays whose counts do not fit the block, that are missing, or whose
// indices point outside the arrays they index are refused before anything
// is read through them, with an error report and nothing stored.
TEST_F(KorvelObjectTest, BadArraysAreRefusedAndNothingIsStored)
{
    struct Case {
        const char* name;
        // Gets the vectors and the view, because some cases change an index in the storage and
        // others a count or pointer in the view.
        std::function<void(HostArrays&, CRyDatasetKorvelObject::CompiledArrays&)> spoil;
    };
    using Arrays = CRyDatasetKorvelObject::CompiledArrays;
    // 65536 is one more than the largest 16-bit count. The cases that count short leave the data
    // alone: with two corners counted, the triangle's corner 2 is already outside.
    const Case cases[] = {
        {"no vertices", [](HostArrays&, Arrays& a) { a.vertexCount = 0; }},
        {"negative vertex count", [](HostArrays&, Arrays& a) { a.vertexCount = -3; }},
        {"65536 vertices", [](HostArrays&, Arrays& a) { a.vertexCount = 65536; }},
        {"65536 normals", [](HostArrays&, Arrays& a) { a.normalCount = 65536; }},
        {"65536 corners", [](HostArrays&, Arrays& a) { a.cornerCount = 65536; }},
        {"negative triangle count", [](HostArrays&, Arrays& a) { a.triangleCount = -1; }},
        {"negative line count", [](HostArrays&, Arrays& a) { a.lineCount = -1; }},
        {"no vertex array", [](HostArrays&, Arrays& a) { a.vertices = nullptr; }},
        {"no corner array", [](HostArrays&, Arrays& a) { a.corners = nullptr; }},
        {"no feature array", [](HostArrays&, Arrays& a) { a.featureEdges = nullptr; }},
        {"corner vertex beyond vertices", [](HostArrays& h, Arrays&) { h.corners[1] = 3; }},
        {"corner normal beyond normals", [](HostArrays& h, Arrays&) { h.corners[2] = 2; }},
        {"triangle corner beyond corners", [](HostArrays& h, Arrays&) { h.triangles[2] = 3; }},
        {"corners counted short of the triangles", [](HostArrays&, Arrays& a) { a.cornerCount = 2; }},
        {"silhouette vertex beyond vertices", [](HostArrays& h, Arrays&) { h.silhouetteEdges[2] = 0xffff; }},
        {"silhouette normal beyond normals", [](HostArrays& h, Arrays&) { h.silhouetteEdges[3] = 2; }},
        {"feature normal beyond normals", [](HostArrays& h, Arrays&) { h.featureEdges[1] = 5; }},
        {"line vertex beyond vertices", [](HostArrays& h, Arrays&) { h.lines[1] = 3; }},
        {"vertices counted short of the lines", [](HostArrays&, Arrays& a) { a.vertexCount = 2; }},
        {"normals counted short of the edges", [](HostArrays&, Arrays& a) { a.normalCount = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostArrays host_arrays = smallArrays();
        Arrays arrays = host_arrays.view();
        // The view was taken before this, and it still sees the changes since the cases overwrite
        // elements in place. A case that resized a vector would leave the view pointing at freed
        // storage.
        c.spoil(host_arrays, arrays);
        auto object = makeObject();
        host.clearErrors();

        EXPECT_EQ(1, object->createCompiled(arrays));

        // Exactly one report, so checking stops at the first fault found.
        EXPECT_EQ(1u, host.errors().size());
        EXPECT_EQ(CRyDatasetKorvelObject::STATE_RAW, object->state());
        EXPECT_EQ(nullptr, object->block());
        // Counted while the object still exists, so a block allocated before the refusal and kept
        // or lost would show.
        EXPECT_EQ(0u, host.liveBlockCount());
    }
}

// Arrays handed to an object that has its block already would be dropped:
// the object refuses them and keeps the block it has.
TEST_F(KorvelObjectTest, CompiledObjectRefusesFurtherArrays)
{
    auto object = makeObject();
    ASSERT_EQ(0, object->createCompiled(smallArrays().view()));
    const compiledobject_t* block = object->block();
    // These arrays are copied from the object's own block and are valid, which leaves the object's
    // state as the only ground for refusal.
    const HostArrays other = arraysOf(*block);
    host.clearErrors();

    EXPECT_EQ(1, object->createCompiled(other.view()));

    EXPECT_EQ(1u, host.errors().size());
    // The same address and a single live block together show that the block was neither replaced
    // nor joined by a second one.
    EXPECT_EQ(block, object->block());
    EXPECT_EQ(1u, host.liveBlockCount());
}

// Records given before the arrays stay with the object but are not drawn.
TEST_F(KorvelObjectTest, RecordsBeforeArraysAreNotDrawn)
{
    auto object = makeObject();
    const korveltest::Mesh cube = korveltest::cube(1.0f, {5, 5, 5});
    // The triangle lies near (5,5,5), well away from the small arrays, so any influence on the
    // bounds below would show.
    ASSERT_EQ(0, object->addTriangle(cube.triangles[0]));
    ASSERT_EQ(0, object->createCompiled(smallArrays().view()));
    qvettest::RecordingStd3d drawing;

    object->draw(&drawing);

    EXPECT_EQ("setOrigin drawMesh", drawing.describe());
    EXPECT_EQ(1, object->triangleRecordCount());
    double low[3], high[3];
    ASSERT_EQ(0, object->getBounds(&low[0], &low[1], &low[2], &high[0], &high[1], &high[2]));
    // The bounds follow the arrays alone: x reaches 1 and z stays at 0. The earlier triangle would
    // have pushed both higher.
    EXPECT_EQ(1.0, high[0]);
    EXPECT_EQ(0.0, high[2]);
    // Destroyed before the check, since the object holds both its raw record and its block and has
    // to give back the two of them.
    object.reset();
    EXPECT_TRUE(hasNoLiveBlocks(host));
}
