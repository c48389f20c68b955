/*
 * Feeds triangle and line records to an object, calls compile(), and checks which of three states
 * it ends in. Success gives one packed block that replaces the records. Geometry past a size limit
 * also returns 0 but keeps the records for drawing, while an invalid line type returns 1 and
 * leaves the object raw. The packed result is checked by resolving its indices back to coordinates
 * and comparing them with the source mesh. The host, shared through the fixture, records live
 * memory, open tables and messages, so each test can also check what was released or reported.
 */
#include "KorvelObjectFixture.h"

#include <functional>
#include <string>

using korveltest::Mesh;

namespace {

// The mesh is held as a function so that it is built when the test runs, not when the cases are
// registered. The counts are those expected after welding, and triangles counts whole triangles,
// not indices.
struct WeldCase {
    const char* name;
    std::function<Mesh()> build;
    std::uint32_t vertices, normals, corners, triangles, silhouetteEdges, featureEdges, lines;
};

// GoogleTest uses this operator to print the parameter of a failed case, which gives the mesh name
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const WeldCase& c)
{
    return out << c.name;
}

class KorvelObjectWeldTest : public KorvelObjectTest, public ::testing::WithParamInterface<WeldCase> {};

} // namespace

// Coincident points merge, corners shared by triangles of one vertex and
// normal are stored once, and every triangle and edge still resolves to the
// points and normals it was given, in record order.
TEST_P(KorvelObjectWeldTest, PacksMeshIntoSharedVerticesNormalsAndCorners)
{
    const WeldCase& expected = GetParam();
    const Mesh mesh = expected.build();
    auto object = makeObject();
    // Set before compiling, because the value is expected to travel into the block's materialId.
    object->setMaterialId(7);
    ASSERT_TRUE(feed(*object, mesh));

    ASSERT_EQ(0, object->compile());

    // This has to stop the test on failure, because the next line dereferences block(), which is
    // null while an object holds records only.
    ASSERT_EQ(CRyDatasetKorvelObject::STATE_COMPILED, object->state());
    const compiledobject_t& block = *object->block();
    EXPECT_EQ(7u, block.materialId);
    EXPECT_EQ(expected.vertices, block.vertexCount);
    EXPECT_EQ(expected.normals, block.normalCount);
    EXPECT_EQ(expected.corners, block.cornerCount);
    // Three indices belong to a triangle, so the cube's 12 triangles must give 36.
    EXPECT_EQ(3 * expected.triangles, block.triangleIndexCount);
    EXPECT_EQ(expected.silhouetteEdges, block.silhouetteEdgeCount);
    EXPECT_EQ(expected.featureEdges, block.featureEdgeCount);
    EXPECT_EQ(expected.lines, block.lineCount);

    EXPECT_TRUE(sameTriangles(mesh.triangles, resolveTriangles(block)));
    // The block keeps each line type in a section of its own, so the source lines are filtered by
    // type first. Order is compared within a type, not across types.
    EXPECT_TRUE(sameEdges(mesh.linesOfType(objectline_t::SILHOUETTE_EDGE), resolveSilhouetteEdges(block)));
    EXPECT_TRUE(sameEdges(mesh.linesOfType(objectline_t::FEATURE_EDGE), resolveFeatureEdges(block)));
    EXPECT_TRUE(sameEdges(mesh.linesOfType(objectline_t::PLAIN_LINE), resolveLines(block)));

    // The records are gone; the block is the object's only memory, and the
    // corner table did not outlive the compilation.
    EXPECT_EQ(0, object->triangleRecordCount());
    EXPECT_EQ(0, object->lineRecordCount());
    ASSERT_EQ(1u, host.liveBlockCount());
    // The one live allocation must be exactly as large as the block says it is, so all its arrays
    // lie inside that allocation.
    EXPECT_EQ(block.size(), host.liveBlocks()[0].size);
    EXPECT_TRUE(hasNoOpenTables(host));

    // Destroyed by hand so that the release of the block can be checked while the host is still at
    // hand.
    object.reset();
    EXPECT_TRUE(hasNoLiveBlocks(host));
}

// Corners exceed vertices because a point on a sharp edge needs one corner per normal. The cube
// has 6 faces of 4 corners, giving 24 from 8 vertices. For prism16, 16 sides of 4 corners and 2
// caps of 16 give 64 + 32 = 96, and 16 * 2 side triangles plus 2 * 14 cap triangles give 60. Case
// names become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Meshes, KorvelObjectWeldTest,
    ::testing::Values(
        WeldCase{"cube", [] { return korveltest::cube(2.0f); }, 8, 6, 24, 12, 0, 12, 0},
        WeldCase{"prism16", [] { return korveltest::prism(16, 1.0f, 5.0f); }, 32, 18, 96, 60, 16, 32, 0},
        WeldCase{"lProfileWithHole", [] { return korveltest::lProfileWithHole(6.0f); }, 22, 6, 60, 40, 0, 30, 1},
        WeldCase{"coincidentAndDegenerate", [] { return korveltest::coincidentAndDegenerate(); }, 5, 2, 5, 6, 0, 2, 1}),
    [](const ::testing::TestParamInfo<WeldCase>& info) { return std::string(info.param.name); });

TEST_F(KorvelObjectTest, CompiledObjectRefusesRecordsWithItsMessage)
{
    auto object = makeObject();
    ASSERT_TRUE(feed(*object, korveltest::cube(1.0f)));
    ASSERT_EQ(0, object->compile());
    // Kept to compare at the end: neither the refused records nor the second compile() may change
    // the block's address.
    const compiledobject_t* block = object->block();
    const Mesh more = korveltest::cube(1.0f, {5, 0, 0});
    host.clearPrinted();

    EXPECT_EQ(1, object->addTriangle(more.triangles[0]));
    EXPECT_EQ(1, object->addLine(more.lines[0]));

    EXPECT_EQ((std::vector<std::string>{"**Error: cant uncompile object, addTriangle()\n",
                                        "**Error: cant uncompile object, addLine()\n"}),
              host.printed());
    // A refused record is only printed; it does not count as a reported error, unlike an invalid
    // line type.
    EXPECT_TRUE(host.errors().empty());
    EXPECT_EQ(0, object->triangleRecordCount());
    EXPECT_EQ(0, object->lineRecordCount());
    // Compiling again changes nothing.
    EXPECT_EQ(0, object->compile());
    EXPECT_EQ(block, object->block());
}

TEST_F(KorvelObjectTest, InvalidLineTypeLeavesObjectRawWithItsRecords)
{
    auto object = makeObject();
    Mesh mesh = korveltest::cube(1.0f);
    // addLine() accepts the type unchecked, so feeding still succeeds and the bad value surfaces
    // only in compile().
    mesh.addLine(3, {0, 0, 0}, {1, 1, 1});
    ASSERT_TRUE(feed(*object, mesh));
    host.clearPrinted();

    EXPECT_EQ(1, object->compile());

    EXPECT_EQ(std::vector<std::string>{"Error while compiling, invalid line type\n"}, host.printed());
    ASSERT_EQ(1u, host.errors().size());
    // The build may hand the compiler the source by a relative path.
    EXPECT_NE(std::string(host.errors()[0].file).find("structural/CRyDatasetKorvelObject.cpp"), std::string::npos)
        << host.errors()[0].file;
    EXPECT_EQ(CRyDatasetKorvelObject::STATE_RAW, object->state());
    EXPECT_EQ(nullptr, object->block());
    EXPECT_EQ(12, object->triangleRecordCount());
    // The cube's 12 edges and the invalid line, which is kept like the others.
    EXPECT_EQ(13, object->lineRecordCount());
    // Only the two record arrays remain: trees, table and edge room are gone.
    EXPECT_EQ(2u, host.liveBlockCount());
    EXPECT_TRUE(hasNoOpenTables(host));
    // Records can still be added to it.
    EXPECT_EQ(0, object->addTriangle(mesh.triangles[0]));
}

// Up to 4000 lines without triangles are packed; beyond that the lines are
// drawn from their records, unless the object also has a triangle.
TEST_F(KorvelObjectTest, ManyLinesWithoutTrianglesStayRecords)
{
    struct Case {
        int lines;
        bool withTriangle;
        int state;
    };
    const Case cases[] = {
        {4000, false, CRyDatasetKorvelObject::STATE_COMPILED},
        {4001, false, CRyDatasetKorvelObject::STATE_RAW_KEPT},
        {4001, true, CRyDatasetKorvelObject::STATE_COMPILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lines << " lines, triangle " << c.withTriangle);
        auto object = makeObject();
        Mesh mesh;
        for (int i = 0; i < c.lines; ++i) {
            const float x = korveltest::scatteredCoordinate(i);
            mesh.addLine(objectline_t::PLAIN_LINE, {x, 0, 0}, {x, 1, 0});
        }
        // The triangle lifts the limit on lines alone. With it there are at most 2 * 4001 + 3 =
        // 8005 points, far below the 16-bit limit, so that second limit plays no part here.
        if (c.withTriangle) {
            mesh.addTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
        }
        ASSERT_TRUE(feed(*object, mesh));

        // Keeping the records because of size is a success too, so all three cases return 0 and
        // only the state tells them apart.
        EXPECT_EQ(0, object->compile());

        EXPECT_EQ(c.state, object->state());
        if (c.state == CRyDatasetKorvelObject::STATE_RAW_KEPT) {
            EXPECT_EQ(c.lines, object->lineRecordCount());
            EXPECT_EQ(nullptr, object->block());
            // Records are still accepted.
            EXPECT_EQ(0, object->addLine(mesh.lines[0]));
        } else {
            EXPECT_EQ(static_cast<std::uint32_t>(c.lines), object->block()->lineCount);
        }
    }
    EXPECT_TRUE(hasNoLiveBlocks(host));
    EXPECT_TRUE(hasNoOpenTables(host));
}

// More than 65535 vertices do not fit the block's 16-bit indices: the object
// keeps its records, whether the vertices come from triangles or from lines.
TEST_F(KorvelObjectTest, GeometryBeyondSixteenBitIndicesKeepsItsRecords)
{
    // 65538 divides evenly by both 2 and 3: 32769 lines or 21846 triangles each supply exactly
    // that many points. This relies on the x values lying farther apart than the welding distance.
    const int distinctPoints = 65536 + 2;
    for (bool fromLines : {false, true}) {
        SCOPED_TRACE(fromLines ? "lines" : "triangles");
        auto object = makeObject();
        Mesh mesh;
        if (fromLines) {
            // Without a triangle, the 32769 lines would already be kept as records by the limit of
            // 4000, and the vertex limit would go untested.
            mesh.addTriangle({0, 0, -1}, {1, 0, -1}, {0, 1, -1}, {0, 0, 1});
            for (int i = 0; i < distinctPoints / 2; ++i) {
                const float x = korveltest::scatteredCoordinate(i);
                mesh.addLine(objectline_t::FEATURE_EDGE, {x, 0, 0}, {x, 1, 0}, {0, 0, 1}, {0, 1, 0});
            }
        } else {
            for (int i = 0; i < distinctPoints / 3; ++i) {
                const float x = korveltest::scatteredCoordinate(i);
                mesh.addTriangle({x, 0, 0}, {x, 1, 0}, {x, 0, 1}, {1, 0, 0});
            }
        }
        ASSERT_TRUE(feed(*object, mesh));

        EXPECT_EQ(0, object->compile());

        EXPECT_EQ(CRyDatasetKorvelObject::STATE_RAW_KEPT, object->state());
        EXPECT_EQ(nullptr, object->block());
        EXPECT_EQ(static_cast<int>(mesh.triangles.size()), object->triangleRecordCount());
        EXPECT_EQ(static_cast<int>(mesh.lines.size()), object->lineRecordCount());
        EXPECT_TRUE(hasNoOpenTables(host));
    }
}

TEST_F(KorvelObjectTest, RecordsGrowTwoHundredAtATime)
{
    auto object = makeObject();
    const Mesh cube = korveltest::cube(1.0f);
    // Lists the sizes of the live allocations in the host's order, so the comparisons below also
    // depend on that order.
    const auto recordBytes = [this] {
        std::vector<std::size_t> sizes;
        for (const auto& block : host.liveBlocks())
            sizes.push_back(block.size);
        return sizes;
    };

    ASSERT_EQ(0, object->addTriangle(cube.triangles[0]));
    EXPECT_EQ(std::vector<std::size_t>{200 * sizeof(objecttriangle_t)}, recordBytes());
    // Adds 200 more, 201 in all, which is one beyond the first array and forces it to grow. The
    // modulo repeats the cube's 12 triangles, since equal records are not merged at this stage.
    for (int i = 1; i < 201; ++i)
        ASSERT_EQ(0, object->addTriangle(cube.triangles[i % 12]));
    ASSERT_EQ(0, object->addLine(cube.lines[0]));
    // Only the enlarged triangle array may be listed; a remaining 200-record array would show up
    // as a third entry.
    EXPECT_EQ((std::vector<std::size_t>{400 * sizeof(objecttriangle_t), 200 * sizeof(objectline_t)}), recordBytes());
    EXPECT_EQ(201, object->triangleRecordCount());
}
