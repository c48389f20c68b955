#include "KorvelObjectFixture.h"

#include "tests/support/RecordingStd3d.h"

#include <string>

using korveltest::Mesh;
using qvettest::RecordedStd3dCall;
using qvettest::RecordingStd3d;
using qvettest::Std3dOperation;

namespace {

class KorvelObjectDrawTest : public KorvelObjectTest {
protected:
    // Every measureDetail answers scale, so that an object with one LOD
    // segment has the on-screen size scale.
    void measureAs(float scale)
    {
        drawing.setDetailThreshold(1.0f);
        drawing.setDetailMeasure([scale](const float*, const float*, float) { return scale; });
    }

    static const float kSegment[2][3];

    RecordingStd3d drawing;
};

const float KorvelObjectDrawTest::kSegment[2][3] = {{0, 0, 0}, {0, 0, 1}};

// The operations drawn, without setOrigin and measureDetail.
std::string drawn(const RecordingStd3d& drawing)
{
    std::string names;
    for (const RecordedStd3dCall& call : drawing.calls()) {
        if (call.operation == Std3dOperation::SetOrigin || call.operation == Std3dOperation::MeasureDetail)
            continue;
        names += names.empty() ? "" : " ";
        names += qvettest::std3dOperationName(call.operation);
    }
    return names;
}

} // namespace

// The first drawing compiles, and the block goes out as one mesh and one edge
// list over the same vertex and normal arrays.
TEST_F(KorvelObjectDrawTest, CompiledCubeDrawsOneMeshAndOneEdgeList)
{
    auto object = makeObject({100, 200, 300});
    ASSERT_TRUE(feed(*object, korveltest::cube(1.0f)));

    object->drawEdges(&drawing, 1, 0);
    ASSERT_EQ(CRyDatasetKorvelObject::STATE_COMPILED, object->state());
    object->draw(&drawing);

    EXPECT_EQ("setOrigin drawEdgeList setOrigin drawMesh", drawing.describe());
    const compiledobject_t& block = *object->block();
    for (const RecordedStd3dCall& call : drawing.calls()) {
        if (call.operation == Std3dOperation::SetOrigin) {
            EXPECT_EQ((qvettest::Double3{100, 200, 300}), call.origin);
        }
    }
    const RecordedStd3dCall& edges = *drawing.callsOf(Std3dOperation::DrawEdgeList)[0];
    EXPECT_EQ(8, edges.count);
    EXPECT_EQ(6, edges.normalCount);
    EXPECT_EQ(0, edges.silhouetteCount);
    EXPECT_EQ(12, edges.featureCount);
    EXPECT_EQ(0, edges.lineCount);
    EXPECT_TRUE(edges.always);
    EXPECT_FLOAT_EQ(1.0f, edges.fade);
    EXPECT_EQ(std::vector<std::uint32_t>(block.featureEdges(), block.featureEdges() + 48), edges.indices);

    const RecordedStd3dCall& mesh = *drawing.callsOf(Std3dOperation::DrawMesh)[0];
    EXPECT_EQ(8, mesh.count);
    EXPECT_EQ(6, mesh.normalCount);
    EXPECT_EQ(24, mesh.cornerCount);
    EXPECT_EQ(36, mesh.indexCount);
    EXPECT_EQ(std::vector<std::uint32_t>(block.triangleIndices(), block.triangleIndices() + 36), mesh.indices);
    EXPECT_EQ(block.corners()[5][0], mesh.corners[5][0]);
    EXPECT_EQ(block.corners()[5][1], mesh.corners[5][1]);
}

// Edges appear once an object is larger than 2 on screen if it is made of
// lines only, larger than 15 if it has surfaces, fading in up to 90; the
// force flag (its low byte) shows them at full strength at any size above 2.
// Surfaces give way to the LOD segments at 2 and below; the size never
// falls below 1.
TEST_F(KorvelObjectDrawTest, LevelOfDetailFollowsOnScreenSize)
{
    struct Case {
        float scale;
        int force;
        bool linesOnly;
        const char* edgePass;
        float fade;
        const char* surfacePass;
    };
    const Case cases[] = {
        {1000.0f, 0, false, "drawEdgeList", 1.0f, "drawMesh"},
        {90.0f, 0, false, "drawEdgeList", 1.0f, "drawMesh"},
        {50.0f, 0, false, "drawEdgeList", 35.0f / 75.0f, "drawMesh"},
        {50.0f, 1, false, "drawEdgeList", 1.0f, "drawMesh"},
        {50.0f, 0x100, false, "drawEdgeList", 35.0f / 75.0f, "drawMesh"},
        {16.0f, 0, false, "drawEdgeList", 1.0f / 75.0f, "drawMesh"},
        {15.0f, 0, false, "", 0.0f, "drawMesh"},
        {10.0f, 0, false, "", 0.0f, "drawMesh"},
        {10.0f, 0, true, "drawEdgeList", 1.0f, "drawMesh"},
        {10.0f, 1, false, "drawEdgeList", 1.0f, "drawMesh"},
        {2.0f, 0, false, "", 0.0f, "drawLines"},
        {2.0f, 0, true, "", 0.0f, "drawLines"},
        {2.0f, 1, false, "drawEdgeList", 1.0f, "drawLines"},
        {0.01f, 0, false, "", 0.0f, "drawLines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "size " << c.scale << " force " << c.force << " lines only "
                                          << c.linesOnly);
        auto object = makeObject();
        Mesh mesh = korveltest::cube(1.0f);
        if (c.linesOnly)
            mesh.triangles.clear();
        ASSERT_TRUE(feed(*object, mesh));
        ASSERT_EQ(0, object->setLodSegments(2, kSegment, 0.05f));
        measureAs(c.scale);

        object->drawEdges(&drawing, 0, c.force);
        EXPECT_EQ(c.edgePass, drawn(drawing));
        if (drawing.countOf(Std3dOperation::DrawEdgeList) == 1) {
            EXPECT_FLOAT_EQ(c.fade, drawing.callsOf(Std3dOperation::DrawEdgeList)[0]->fade);
        }
        drawing.clear();

        object->draw(&drawing);
        EXPECT_EQ(c.surfacePass, drawn(drawing));
        drawing.clear();
    }
}

// Each segment is measured with twice the width; the largest decides, and an
// odd last point is no segment, neither measured nor drawn.
TEST_F(KorvelObjectDrawTest, SegmentsAreMeasuredInPairsWithTwiceTheirWidth)
{
    auto object = makeObject();
    const float points[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 5, 0}, {0, 6, 0}, {9, 9, 9}};
    ASSERT_EQ(0, object->setLodSegments(5, points, 0.0001f));
    EXPECT_FLOAT_EQ(0.001f, object->lodWidth());
    drawing.setDetailMeasure([](const float* p0, const float*, float) { return p0[1] > 1.0f ? 1.5f : 0.5f; });
    drawing.setDetailThreshold(1.0f);

    object->draw(&drawing);

    const auto measures = drawing.callsOf(Std3dOperation::MeasureDetail);
    ASSERT_EQ(2u, measures.size());
    EXPECT_EQ((qvettest::Float3{0, 5, 0}), measures[1]->points[0]);
    EXPECT_EQ((qvettest::Float3{0, 6, 0}), measures[1]->points[1]);
    EXPECT_FLOAT_EQ(0.002f, measures[0]->size);
    const auto lines = drawing.callsOf(Std3dOperation::DrawLines);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(4, lines[0]->count);
}

// An object that is only LOD segments shows them at every size and has no
// edges; one with no geometry at all draws nothing.
TEST_F(KorvelObjectDrawTest, ObjectsWithoutGeometryDrawOnlyTheirSegments)
{
    for (float scale : {0.01f, 5.0f, 50.0f, 10000.0f}) {
        SCOPED_TRACE(scale);
        auto object = makeObject();
        ASSERT_EQ(0, object->setLodSegments(2, kSegment, 0.05f));
        measureAs(scale);

        object->drawEdges(&drawing, 1, 1);
        object->draw(&drawing);

        EXPECT_EQ("drawLines", drawn(drawing));
        drawing.clear();
    }

    auto empty = makeObject();
    empty->drawEdges(&drawing, 1, 1);
    empty->draw(&drawing);
    EXPECT_EQ("setOrigin setOrigin", drawing.describe());
}

// An object too large to pack draws record by record: silhouette and feature
// edges with their normals at full strength, other lines as edges that always
// show, triangles one call each.
TEST_F(KorvelObjectDrawTest, UnpackedObjectDrawsItsRecords)
{
    auto object = makeObject();
    Mesh mesh;
    for (int i = 0; i < 1334; ++i) {
        const float x = korveltest::scatteredCoordinate(i);
        mesh.addLine(objectline_t::SILHOUETTE_EDGE, {x, 0, 0}, {x, 1, 0}, {1, 0, 0}, {0, 1, 0});
        mesh.addLine(objectline_t::FEATURE_EDGE, {x, 0, 1}, {x, 1, 1}, {0, 0, 1}, {0, 1, 0});
        mesh.addLine(objectline_t::PLAIN_LINE, {x, 0, 2}, {x, 1, 2});
    }
    ASSERT_TRUE(feed(*object, mesh));
    ASSERT_EQ(0, object->compile());
    ASSERT_EQ(CRyDatasetKorvelObject::STATE_RAW_KEPT, object->state());

    object->drawEdges(&drawing, 0, 0);

    ASSERT_EQ(1334u, drawing.countOf(Std3dOperation::DrawSilhouetteEdge));
    ASSERT_EQ(2 * 1334u, drawing.countOf(Std3dOperation::DrawEdge));
    const RecordedStd3dCall& silhouette = drawing.calls()[1];
    EXPECT_EQ(Std3dOperation::DrawSilhouetteEdge, silhouette.operation);
    EXPECT_EQ((std::vector<qvettest::Float3>{{0, 0, 0}, {0, 1, 0}}), silhouette.points);
    EXPECT_EQ((std::vector<qvettest::Float3>{{1, 0, 0}, {0, 1, 0}}), silhouette.normals);
    EXPECT_FLOAT_EQ(1.0f, silhouette.fade);
    const RecordedStd3dCall& feature = drawing.calls()[2];
    EXPECT_EQ((std::vector<qvettest::Float3>{{0, 0, 1}, {0, 1, 0}}), feature.normals);
    EXPECT_FALSE(feature.always);
    const RecordedStd3dCall& plain = drawing.calls()[3];
    EXPECT_EQ((std::vector<qvettest::Float3>{{0, 0, 2}, {0, 1, 2}}), plain.points);
    EXPECT_EQ((std::vector<qvettest::Float3>{{1, 0.1f, 0.1f}, {-1, 0.1f, 0.1f}}), plain.normals);
    EXPECT_TRUE(plain.always);

    // Between 2 and 15 an unpacked object shows no edges; the fade does not
    // apply to records.
    ASSERT_EQ(0, object->setLodSegments(2, kSegment, 0.05f));
    for (float scale : {10.0f, 50.0f}) {
        drawing.clear();
        measureAs(scale);
        object->drawEdges(&drawing, 0, 0);
        if (scale < 15.0f) {
            EXPECT_EQ("", drawn(drawing));
        } else {
            EXPECT_EQ(1334u, drawing.countOf(Std3dOperation::DrawSilhouetteEdge));
            EXPECT_FLOAT_EQ(1.0f, drawing.callsOf(Std3dOperation::DrawSilhouetteEdge)[0]->fade);
        }
    }
}

TEST_F(KorvelObjectDrawTest, UnpackedTrianglesAreDrawnPositionsFirst)
{
    auto object = makeObject();
    Mesh mesh = korveltest::cube(1.0f);
    mesh.lines.clear();
    mesh.addLine(7, {0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(feed(*object, mesh));

    object->draw(&drawing);

    // The invalid line keeps the object from compiling; it draws as records.
    EXPECT_EQ(CRyDatasetKorvelObject::STATE_RAW, object->state());
    const auto triangles = drawing.callsOf(Std3dOperation::DrawTriangles);
    ASSERT_EQ(12u, triangles.size());
    const triangle3D_t& drawnTriangle = triangles[3]->triangles.at(0);
    const objecttriangle_t& record = mesh.triangles[3];
    for (int k = 0; k < 3; ++k) {
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(record.corner[k].position[axis], drawnTriangle.position[k][axis]);
            EXPECT_EQ(record.corner[k].normal[axis], drawnTriangle.normal[k][axis]);
        }
    }
    drawing.clear();
    object->drawEdges(&drawing, 0, 0);
    EXPECT_EQ("drawEdge", drawn(drawing));
}
