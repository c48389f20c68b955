// The bolt layer through the world and the solids its bolts draw: shapes
// checked as closed outward solids against their analytic volumes, levels
// of detail, boxes, notices, the layer origin and refused input.
#include "BRyIndex.h"
#include "IRyIndexInterfaceOctree.h"
#include "KorvelLayerFixture.h"
#include "KorvelSolidCheck.h"
#include "structural/CRyDatasetKorvelBolt.h"
#include "structural/CRyLayerKorvelBolt.h"
#include "tests/support/RecordingStd3d.h"

#include <cmath>
#include <cstring>
#include <cstddef>
#include <limits>

using qvettest::RecordedStd3dCall;
using qvettest::RecordingStd3d;
using qvettest::Std3dOperation;

namespace {

const double kPi = 3.14159265358979323846;
const double kHere[3] = {0, 0, 0};
const double kX[3] = {1, 0, 0};
const double kY[3] = {0, 1, 0};
// Half of 2 / sqrt(3): turns a hexagon's width across flats into its corner radius, 24 * 0.57735 =
// 13.856.
const double kCorner = 0.5 * 1.1547005;

// The area of a regular n-gon of circumradius r.
double polygonArea(int n, double r)
{
    // Sums n triangles with two sides r and the angle 2 * pi / n between them. The drawn solids
    // have flat facets, so their volumes match this polygon and not the circle.
    return 0.5 * n * r * r * std::sin(2.0 * kPi / n);
}

// The stadium of half-length a and half-width b as the slot builds it: the
// rectangle between the arc centres grown by a 24-gon of radius min(a, b).
double stadiumArea(double a, double b)
{
    // For a = 30 and b = 10 the radius is 10: the middle rectangle vanishes, the strips give 4 *
    // 20 * 10 = 800 and the 24-gon about 310.6. With a equal to b only the 24-gon is left.
    const double r = std::min(a, b);
    return 4 * (a - r) * (b - r) + 4 * (a - r) * r + 4 * (b - r) * r + polygonArea(24, r);
}

} // namespace

// Adds a bolt layer to the base fixture's world and a recorder that stands for the drawing side. A
// test builds a bolt through the public interface, inserts it, and then looks at the notices, the
// index bounds or the recorded draw calls. The layer belongs to the world, so boltLayer and bolts
// must not be used after a test deletes the layer.
class KorvelBoltTest : public KorvelLayerTest {
protected:
    void SetUp() override
    {
        KorvelLayerTest::SetUp();
        boltLayerId = addSceneLayer(BRyLayer::TYPE_BOLTS);
        ASSERT_NE(0, boltLayerId);
        boltLayer = dynamic_cast<CRyLayerKorvelBolt*>(world->findLayer(boltLayerId));
        ASSERT_NE(nullptr, boltLayer);
        bolts = IRyLayerInterfaceKorvelBolt::cast(host.services(), boltLayer->getInterface(7));
        ASSERT_NE(nullptr, bolts);
        // The callback reads the member at each call, so changing measuredSize is enough to choose
        // another level of detail.
        drawing.setDetailMeasure([this](const float*, const float*, float) { return measuredSize; });
        // Drops what set-up printed or reported, because tests compare the whole printed text and
        // count errors.
        host.clearPrinted();
        host.clearErrors();
    }

    // A bolt at position with unit axes along x and y, not yet inserted.
    int makeBolt(const double position[3] = kHere)
    {
        int id = 0;
        // EXPECT and not ASSERT, since a fatal assertion needs a function returning void. The
        // caller gets the id even after a failure.
        EXPECT_EQ(0, bolts->createBoltObject(&id, 0));
        EXPECT_EQ(0, bolts->setBoltLocation(id, position, kX, kY));
        return id;
    }

    // Looks the bolt up afresh on each call. The result is null for an id the layer does not hold,
    // so callers that dereference it need a live bolt.
    CRyDatasetKorvelBolt* bolt(int id) { return boltLayer->findBolt(id, __LINE__); }

    // Both passes of the bolt at the measured size.
    void drawBolt(int id, float size, int force = 0)
    {
        measuredSize = size;
        // Clearing first means that the recorded calls belong to this draw alone.
        drawing.clear();
        ASSERT_EQ(0, bolt(id)->draw(&drawing));
        ASSERT_EQ(0, bolt(id)->drawEdges(&drawing, 1, force));
    }

    // Solids come in drawing order, which follows the order in which parts were added. A body
    // gives two, the head and then the shank, so later parts are shifted by one.
    std::vector<KorvelSolid> solids() const
    {
        std::vector<KorvelSolid> out;
        for (const RecordedStd3dCall* call : drawing.callsOf(Std3dOperation::DrawIndexedTriangles)) {
            out.push_back(KorvelSolid::of(*call));
        }
        return out;
    }

    int boltLayerId = 0;
    CRyLayerKorvelBolt* boltLayer = nullptr;
    IRyLayerInterfaceKorvelBolt* bolts = nullptr;
    RecordingStd3d drawing;
    float measuredSize = 100.0f;
};

// A positive signed volume shows that the triangles wind outward, and its size shows that the
// shape is right for the number of segments drawn.
TEST_F(KorvelBoltTest, EverySolidIsClosedAndOutwardWithTheVolumeOfItsShape)
{
    struct Case {
        const char* part;
        int segments; // of the round parts at size 100
    };
    const int id = makeBolt();
    ASSERT_EQ(0, bolts->addBoltBody(id, 0, 24, 10, 16, 60, 0));
    ASSERT_EQ(0, bolts->addBoltWasher(id, 20, 17, 30, 3));
    ASSERT_EQ(0, bolts->addBoltNut(id, 23, 16, 24, 13));
    ASSERT_EQ(0, bolts->addBoltSlot(id, 5, 8, 0, 30, 10));
    // With the slot before and the one after, this covers a longer than b, equal to b and shorter
    // than b.
    ASSERT_EQ(0, bolts->addBoltSlot(id, 5, 8, 0, 10, 10));
    ASSERT_EQ(0, bolts->addBoltSlot(id, 5, 8, 0, 6, 15));
    ASSERT_EQ(0, bolts->insertBoltObject(id));

    for (float size : {100.0f, 50.0f, 10.0f}) {
        SCOPED_TRACE(size);
        drawBolt(id, size);
        // The limits 90 and 15 choose the segment count expected at each of the three sizes. At 50
        // the washer already has 12 segments while the other round parts stay at 6.
        const int round = size > 90 ? 18 : 6;
        const int washer = size > 90 ? 18 : size > 15 ? 12 : 6;
        // Radii are half the diameters passed in: the washer's 17 and 30 become 8.5 and 15, the
        // nut's hole of 16 becomes 8. The slots keep their 24-gon ends at each size.
        const double volumes[] = {
            polygonArea(6, 24 * kCorner) * 10,                                  // head
            polygonArea(round, 8) * 60,                                         // shank
            (polygonArea(washer, 15) - polygonArea(washer, 8.5)) * 3,           // washer
            (polygonArea(6, 24 * kCorner) - polygonArea(round, 8)) * 13,        // nut
            stadiumArea(30, 10) * 8, stadiumArea(10, 10) * 8, stadiumArea(6, 15) * 8};
        const std::vector<KorvelSolid> drawn = solids();
        ASSERT_EQ(7u, drawn.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(drawn[i].isClosed());
            // The tolerance grows with the volume, because the positions are compared after
            // rounding to drawing precision.
            EXPECT_NEAR(volumes[i], drawn[i].signedVolume(), 1e-4 * volumes[i]);
            // Vertex normals lean the way their triangle faces, and a flat
            // facet's normal is perpendicular to it; the nut's hole wall
            // (solid 3) carries the directions away from the axis.
            if (i == 3) {
                continue;
            }
            for (std::size_t t = 0; t < drawn[i].indices.size() / 3; ++t) {
                const auto face = drawn[i].faceNormal(t);
                const auto& n0 = drawn[i].normals[drawn[i].indices[3 * t]];
                // Three equal normals mark a flat facet. Curved sides have differing normals and
                // get only the weaker check on direction.
                bool flat = true;
                for (int k = 0; k < 3; ++k) {
                    const auto& n = drawn[i].normals[drawn[i].indices[3 * t + k]];
                    // A normal half a segment ahead of its vertex, as the washer's are shown to be
                    // at 18 segments further below, would at six segments be up to 60 degrees off
                    // its facet. That is a cosine of 0.5, which the limit of 0.4 still admits.
                    EXPECT_GT(dot3(n, face), 0.4 * length3(n)) << "triangle " << t;
                    flat = flat && n == n0;
                }
                if (flat) {
                    // The dot product with a unit face normal equals the normal's length only if
                    // the two point the same way.
                    EXPECT_NEAR(length3(n0), dot3(n0, face), 1e-5) << "triangle " << t;
                }
            }
        }
    }
}

TEST_F(KorvelBoltTest, HeadCornersLieOnTheXAxisAtTheCornerRadius)
{
    const int id = makeBolt();
    ASSERT_EQ(0, bolts->addBoltBody(id, 0, 24, 10, 16, 60, 0));
    ASSERT_EQ(0, bolts->insertBoltObject(id));
    // The box reaches the head's corners, beyond the shank's radius 8.
    ASSERT_EQ(1u, observer->notices.size());
    for (int i = 0; i < 2; ++i) {
        // The box uses the corner radius on both axes. With corners on the x axis the hexagon
        // itself reaches only 12 along y, so the box is wider there than the head.
        EXPECT_NEAR(-13.856, observer->notices[0].min[i], 1e-3);
        EXPECT_NEAR(13.856, observer->notices[0].max[i], 1e-3);
    }
    const boltframe_t& frame = bolt(id)->frame();
    // The head of height 10 lies on the negative side of the bolt's position and the shank runs to
    // 60 on the positive side.
    EXPECT_FLOAT_EQ(-10.0f, frame.axialMinimum);
    EXPECT_FLOAT_EQ(60.0f, frame.axialMaximum);
    // This is the shank's 16; the head's 24 across flats does not count here.
    EXPECT_FLOAT_EQ(16.0f, frame.maximumDiameter);
    drawBolt(id, 100.0f);
    const KorvelSolid head = solids().at(0);
    // Two end faces of six vertices and six flat sides with four of their own: 12 + 24.
    ASSERT_EQ(36u, head.positions.size());
    // Corner 0 of the far end face on the x axis, every corner at 13.856.
    EXPECT_NEAR(13.856, head.positions[0][0], 1e-3);
    EXPECT_NEAR(0.0, head.positions[0][1], 1e-6);
    EXPECT_NEAR(-10.0, head.positions[0][2], 1e-6);
    for (const auto& p : head.positions) {
        EXPECT_NEAR(13.856, std::hypot(p[0], p[1]), 1e-3);
    }
}

TEST_F(KorvelBoltTest, CountsAndFadesFollowTheMeasuredSize)
{
    struct Case {
        float size;
        int force;
        bool lineOnly;
        int washer, round;            // surface segments
        int edgeWasher, edgeRound;    // edge segments, 0 for no edges
        float fade;
    };
    // Below the first limit only a line is drawn, and size 10 has surfaces but no edges. At size
    // 50 the fade is (50 - 15) / (90 - 15). Force 1 brings edges at full detail and full fade even
    // at size 3, while force 0x100 leaves the values of size 50 as they were.
    const Case cases[] = {
        {3.0f, 0, true, 0, 0, 0, 0, 0.0f},        {10.0f, 0, false, 6, 6, 0, 0, 0.0f},
        {50.0f, 0, false, 12, 6, 12, 6, 35.0f / 75.0f}, {100.0f, 0, false, 18, 18, 18, 18, 1.0f},
        {3.0f, 1, true, 0, 0, 18, 18, 1.0f},      {50.0f, 0x100, false, 12, 6, 12, 6, 35.0f / 75.0f},
    };
    const int id = makeBolt();
    ASSERT_EQ(0, bolts->addBoltBody(id, 0, 24, 10, 16, 60, 0));
    ASSERT_EQ(0, bolts->addBoltWasher(id, 20, 17, 30, 3));
    ASSERT_EQ(0, bolts->addBoltNut(id, 23, 16, 24, 13));
    ASSERT_EQ(0, bolts->addBoltSlot(id, 5, 8, 0, 30, 10));
    ASSERT_EQ(0, bolts->insertBoltObject(id));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " force " << c.force);
        drawBolt(id, c.size, c.force);
        // Both passes measure the axis from A to B with the largest
        // diameter value: the washer's 30 and the slot's half-length 30.
        const auto measures = drawing.callsOf(Std3dOperation::MeasureDetail);
        // One measurement for the surfaces and one for the edges.
        ASSERT_EQ(2u, measures.size());
        EXPECT_FLOAT_EQ(30.0f, measures[0]->size);
        EXPECT_FLOAT_EQ(-10.0f, measures[0]->points[0][2]);
        EXPECT_FLOAT_EQ(60.0f, measures[0]->points[1][2]);

        const auto meshes = drawing.callsOf(Std3dOperation::DrawIndexedTriangles);
        if (c.lineOnly) {
            EXPECT_EQ(0u, meshes.size());
            const auto lines = drawing.callsOf(Std3dOperation::DrawLines);
            // A single line of two points takes the place of all five solids.
            ASSERT_EQ(1u, lines.size());
            EXPECT_EQ(2, lines[0]->count);
        } else {
            ASSERT_EQ(5u, meshes.size());
            // For 18 segments these are 36, 72, 144, 108 and 104 vertices. The slot's 104 is four
            // groups of 26 and does not depend on the size.
            const int vertices[] = {36, 4 * c.round, 8 * c.washer, 4 * c.round + 36, 104};
            // A closed prism of n sides has 2 * (n - 2) triangles on its ends and 2n on its sides,
            // so 12n - 12 indices. The washer has four bands of 2n triangles, 24n indices. The nut
            // joins its hexagon to the hole with n + 6 triangles on each end, which leads to 12n +
            // 72.
            const int indices[] = {60, 12 * c.round - 12, 24 * c.washer, 12 * c.round + 72, 12 * 26 - 12};
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(vertices[i], meshes[i]->count) << "solid " << i;
                EXPECT_EQ(indices[i], meshes[i]->indexCount) << "solid " << i;
            }
        }
        const auto edges = drawing.callsOf(Std3dOperation::DrawEdge);
        const auto silhouettes = drawing.callsOf(Std3dOperation::DrawSilhouetteEdge);
        const int w = c.edgeWasher;
        const int n = c.edgeRound;
        if (n == 0) {
            EXPECT_TRUE(edges.empty());
            EXPECT_TRUE(silhouettes.empty());
            continue;
        }
        // Head 18, shank 2n, washer 4w, nut 18 + 2n, slot 2 x 26.
        EXPECT_EQ(static_cast<std::size_t>(18 + 2 * n + 4 * w + 18 + 2 * n + 52), edges.size());
        // The head adds no silhouettes: its sides are flat, so its outline is covered by the 18
        // plain edges.
        EXPECT_EQ(static_cast<std::size_t>(n + 2 * w + n + 26), silhouettes.size());
        // The slot was added last, so its 52 edges close the list. They are expected at full fade
        // even at size 50, where the other edges have about 0.47.
        const std::size_t slotFirst = edges.size() - 52;
        for (std::size_t e = 0; e < edges.size(); ++e) {
            EXPECT_TRUE(edges[e]->always);
            EXPECT_FLOAT_EQ(e >= slotFirst ? 1.0f : c.fade, edges[e]->fade) << "edge " << e;
        }
    }
}

TEST_F(KorvelBoltTest, SlotOutlinesAndWasherNormals)
{
    const int id = makeBolt();
    ASSERT_EQ(0, bolts->addBoltSlot(id, 0, 4, 0, 30, 10));
    ASSERT_EQ(0, bolts->addBoltSlot(id, 0, 4, 0, 10, 10));
    ASSERT_EQ(0, bolts->addBoltWasher(id, 0, 10, 20, 2));
    ASSERT_EQ(0, bolts->insertBoltObject(id));
    drawBolt(id, 100.0f);
    const std::vector<KorvelSolid> drawn = solids();
    ASSERT_EQ(3u, drawn.size());
    // 26 points for a stadium, 24 for a circle; the circle's free places
    // repeat its first vertex, so every one of the 104 passed is set.
    EXPECT_EQ(12 * 26 - 12, static_cast<int>(drawn[0].indices.size()));
    EXPECT_EQ(12 * 24 - 12, static_cast<int>(drawn[1].indices.size()));
    for (int group = 0; group < 4; ++group) {
        for (int slot : {24, 25}) {
            // Exact comparison is right here, since the spare places must repeat the first vertex
            // of their group and not merely lie near it.
            EXPECT_EQ(drawn[1].positions[26 * group], drawn[1].positions[26 * group + slot]);
            EXPECT_EQ(drawn[1].normals[26 * group], drawn[1].normals[26 * group + slot]);
        }
    }
    // End radius 10, arc centres at +-20 along x: the outline reaches 30.
    double farthest = 0;
    for (int i = 0; i < 26; ++i) {
        farthest = std::max(farthest, drawn[0].positions[i][0]);
        // Across the slot the outline must stay within the half-width of 10, whatever it reaches
        // along x.
        EXPECT_LE(std::fabs(drawn[0].positions[i][1]), 10.0 + 1e-4);
    }
    EXPECT_NEAR(30.0, farthest, 1e-4);
    // The washer's outer side (ring 4, vertex k on direction 2k of a ring
    // of 36) has the normal of direction 2k + 1: half a segment ahead.
    const int n = 18;
    for (int k = 0; k < n; ++k) {
        const auto& p = drawn[2].positions[4 * n + k];
        const auto& normal = drawn[2].normals[4 * n + k];
        const double vertexAngle = std::atan2(p[1], p[0]);
        const double normalAngle = std::atan2(normal[1], normal[0]);
        // The lead is pi / 18, or 10 degrees. The remainder brings the difference back into -pi to
        // pi, which matters where atan2 jumps from pi to -pi between the two angles.
        EXPECT_NEAR(std::remainder(normalAngle - vertexAngle, 2 * kPi), kPi / n, 1e-4) << "vertex " << k;
    }
}

TEST_F(KorvelBoltTest, TheBoxHoldsEveryPartAndTheNoticesNameTheOperations)
{
    // Coordinates this large show whether the box is worked out in double: around 2000000
    // neighbouring floats are 0.125 apart, far more than the tolerance of 1e-3.
    const double at[3] = {1000000.0, 2000000.0, 3.0};
    const int id = makeBolt(at);
    ASSERT_EQ(0, bolts->addBoltBody(id, 0, 24, 10, 16, 60, 0));
    ASSERT_EQ(0, bolts->addBoltSlot(id, 0, 4, 0, 30, 10));
    // Creating, placing and filling a bolt stay silent; the first notice comes with the insertion.
    EXPECT_TRUE(observer->notices.empty());
    ASSERT_EQ(0, bolts->insertBoltObject(id));
    ASSERT_EQ(1u, observer->notices.size());
    const KorvelNoticeRecorder::Notice& inserted = observer->notices[0];
    EXPECT_EQ("createBoltObject", inserted.text);
    EXPECT_EQ(boltLayerId, inserted.layerId);
    // The slot's half-length 30 reaches beyond the head's corners.
    const double low[3] = {at[0] - 30, at[1] - 30, at[2] - 10};
    const double high[3] = {at[0] + 30, at[1] + 30, at[2] + 60};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(low[i], inserted.min[i], 1e-3);
        EXPECT_NEAR(high[i], inserted.max[i], 1e-3);
    }
    Point3 indexLow;
    Point3 indexHigh;
    ASSERT_TRUE(indexBounds(boltLayer->indexId(), indexLow, indexHigh));
    EXPECT_NEAR(low[0], indexLow[0], 1e-3);
    EXPECT_NEAR(high[2], indexHigh[2], 1e-3);

    int presentation = 0;
    int block = 0;
    int material = 0;
    ASSERT_EQ(0, bolts->createPresentation(&presentation, __FILE__, __LINE__));
    ASSERT_EQ(0, bolts->createStateBlock(&block));
    ASSERT_EQ(0, bolts->createMaterial(&material, 0, 0));
    EXPECT_EQ(0, bolts->setMaterialID(id, material));
    EXPECT_EQ(0, bolts->setState(block, id, 2));
    // Setting the state it already has is expected to send a notice again. The list below holds
    // three setState texts for one setMaterialID and two setState calls.
    EXPECT_EQ(0, bolts->setState(block, id, 2));
    EXPECT_EQ(0, bolts->setMaterialShininess(presentation, material, 0, 40));
    EXPECT_EQ(0, bolts->setMaterialEdgeLineForceDraw(presentation, material, 0, 1));
    int state = 0;
    EXPECT_EQ(0, bolts->getState(block, id, &state));
    EXPECT_EQ(2, state);
    int shininess = 0;
    EXPECT_EQ(0, bolts->getMaterialShininess(presentation, material, 0, &shininess));
    EXPECT_EQ(40, shininess);
    int materialOfBolt = 0;
    EXPECT_EQ(0, bolts->getMaterialID(id, &materialOfBolt));
    EXPECT_EQ(material, materialOfBolt);
    EXPECT_EQ(0, bolts->deleteBoltObject(id));
    EXPECT_EQ((std::vector<std::string>{"createBoltObject", "setState", "setState", "setState",
                                        "CRyLayerKorvelBolt::setMaterialShininess",
                                        "CRyLayerKorvelBolt::setMaterialEdgeLineForceDraw", "deleteBoltObject"}),
              noticeTexts());
    // Entry 4 is the shininess change, which invalidates the whole layer.
    EXPECT_EQ(RY_NOTIFY_INVALIDATE_LAYER, observer->notices[4].type);
    EXPECT_EQ("", host.printedText());
    EXPECT_TRUE(host.errors().empty());
    // The deleted bolt was the only one in the index, so there are no bounds left to return.
    EXPECT_FALSE(indexBounds(boltLayer->indexId(), indexLow, indexHigh));
}

TEST_F(KorvelBoltTest, TheFirstLocationFixesTheOriginForEveryBolt)
{
    // The fractions are exact in binary, so the comparisons with the origin can ask for equality.
    const double first[3] = {1000000.5, -2000000.25, 7.0};
    const double second[3] = {1000100.5, -2000000.25, 7.0};
    const int a = makeBolt(first);
    const int b = makeBolt(second);
    // Relocating the first bolt moves neither the origin nor the second.
    const double moved[3] = {5.0, 5.0, 5.0};
    ASSERT_EQ(0, bolts->setBoltLocation(a, moved, kX, kY));
    EXPECT_EQ(first[0], boltLayer->getOrigin()[0]);
    EXPECT_EQ(first[1], boltLayer->getOrigin()[1]);
    // Positions are stored relative to the origin: 1000100.5 - 1000000.5 = 100.
    EXPECT_FLOAT_EQ(100.0f, bolt(b)->frame().position[0]);
    EXPECT_FLOAT_EQ(0.0f, bolt(b)->frame().position[1]);
    ASSERT_EQ(0, bolts->addBoltWasher(b, 0, 10, 20, 2));
    ASSERT_EQ(0, bolts->insertBoltObject(b));
    // The box in the notice is back in world coordinates, with the washer's radius of 10 taken off
    // along x.
    EXPECT_NEAR(second[0] - 10, observer->notices.back().min[0], 1e-6);
    EXPECT_NEAR(second[2] + 2, observer->notices.back().max[2], 1e-6);

    // Drawing sets the layer origin; the geometry is relative to it.
    drawBolt(b, 100.0f);
    ASSERT_FALSE(drawing.callsOf(Std3dOperation::SetOrigin).empty());
    EXPECT_EQ(first[0], drawing.callsOf(Std3dOperation::SetOrigin)[0]->origin[0]);
    const KorvelSolid washer = solids().at(0);
    // Position 100 plus the washer's radius of 10: the drawn vertices do not contain the origin,
    // which the drawing side gets through SetOrigin.
    EXPECT_NEAR(110.0, washer.positions[0][0], 1e-4);
    EXPECT_NEAR(0.0, washer.positions[0][1], 1e-4);
}

TEST_F(KorvelBoltTest, InsertionNeedsPartsAndALocation)
{
    int id = 0;
    ASSERT_EQ(0, bolts->createBoltObject(&id, 0));
    // Missing parts are found before the missing location and have a message of their own.
    EXPECT_EQ(1, bolts->insertBoltObject(id));
    EXPECT_EQ("**error: invalid bolt object\n", host.printedText());
    host.clearPrinted();
    // Parts without a location have no axes and so no extent.
    ASSERT_EQ(0, bolts->addBoltWasher(id, 0, 10, 20, 2));
    EXPECT_EQ(1, bolts->insertBoltObject(id));
    EXPECT_EQ("**Error: invalid bounding box size\n", host.printedText());
    EXPECT_TRUE(observer->notices.empty());
    // Ids the layer does not hold: no report for insert and delete.
    host.clearErrors();
    EXPECT_EQ(1, bolts->insertBoltObject(id + 1000));
    EXPECT_EQ(1, bolts->deleteBoltObject(id + 1000));
    EXPECT_TRUE(host.errors().empty());
    // Unlike insert and delete, the setters do report an unknown id, one error for each of these
    // two calls.
    EXPECT_EQ(1, bolts->setMaterialID(id + 1000, 1));
    EXPECT_EQ(1, bolts->addBoltNut(id + 1000, 0, 1, 2, 3));
    EXPECT_EQ(2u, errorsFrom("CRyLayerKorvelBolt"));

    int count = 0;
    EXPECT_EQ(0, boltLayer->getIndexCount(&count));
    EXPECT_EQ(1, count);
    int index = -1;
    int renderer = -1;
    // The layer has a single index, at place 0, so asking for place 1 is refused.
    EXPECT_EQ(1, boltLayer->getIndex(1, &index, &renderer));
    EXPECT_EQ(0, boltLayer->getIndex(0, &index, &renderer));
    EXPECT_EQ(boltLayer->indexId(), index);
    EXPECT_EQ(boltLayer->rendererId(), renderer);
    EXPECT_EQ(nullptr, boltLayer->getInterface(4));
}

TEST_F(KorvelBoltTest, ABoltNeverInsertedIsDeletedAtItsPositionWithAReport)
{
    const double at[3] = {10, 20, 30};
    const int id = makeBolt(at);
    ASSERT_EQ(0, bolts->addBoltWasher(id, 0, 10, 20, 2));
    // The delete succeeds although the bolt has no box. It reports the missing box and sends its
    // notice with the bolt's position as both corners.
    EXPECT_EQ(0, bolts->deleteBoltObject(id));
    EXPECT_EQ("**Erorr: invalid bounding box\n", host.printedText());
    EXPECT_EQ(1u, errorsFrom("CRyDatasetKorvelBolt"));
    ASSERT_EQ(1u, observer->notices.size());
    EXPECT_EQ("deleteBoltObject", observer->notices[0].text);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(at[i], observer->notices[0].min[i]);
        EXPECT_EQ(at[i], observer->notices[0].max[i]);
    }
    EXPECT_EQ(nullptr, boltLayer->findBolt(id, __LINE__));
}

TEST_F(KorvelBoltTest, InsertingAgainReplacesTheBoxTheIndexHolds)
{
    const int id = makeBolt();
    ASSERT_EQ(0, bolts->addBoltWasher(id, 0, 10, 20, 2));
    ASSERT_EQ(0, bolts->insertBoltObject(id));
    // The wider washer sets the new bounds: radius 25 to the sides, and 2 + 5 = 7 along the axis.
    ASSERT_EQ(0, bolts->addBoltWasher(id, 2, 10, 50, 5));
    ASSERT_EQ(0, bolts->insertBoltObject(id));
    Point3 low;
    Point3 high;
    ASSERT_TRUE(indexBounds(boltLayer->indexId(), low, high));
    EXPECT_NEAR(-25.0, low[0], 1e-6);
    EXPECT_NEAR(7.0, high[2], 1e-6);
    // One entry: after the delete the index is empty.
    ASSERT_EQ(0, bolts->deleteBoltObject(id));
    EXPECT_FALSE(indexBounds(boltLayer->indexId(), low, high));
}

TEST_F(KorvelBoltTest, ABoltWhoseIndexIsGoneStaysUntilTheLayerGoes)
{
    const int id = makeBolt();
    ASSERT_EQ(0, bolts->addBoltWasher(id, 0, 10, 20, 2));
    ASSERT_EQ(0, bolts->insertBoltObject(id));
    // Takes the index away behind the layer's back, so the delete below has nothing to remove the
    // bolt from.
    ASSERT_EQ(0, world->deleteIndex(boltLayer->indexId()));
    host.clearPrinted();
    EXPECT_EQ(1, bolts->deleteBoltObject(id));
    // The refused delete must leave the bolt findable, or the layer could not free it later.
    EXPECT_NE(nullptr, bolt(id));
    // The layer frees it when it goes, with its notice.
    observer->notices.clear();
    ASSERT_EQ(0, world->deleteLayer(boltLayerId));
    EXPECT_EQ((std::vector<std::string>{"deleteBoltObject"}), noticeTexts());
}

TEST_F(KorvelBoltTest, BadNumbersAreRefusedAndNothingIsKept)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const int id = makeBolt();
    const boltframe_t before = bolt(id)->frame();
    // The value 1e300 is finite as a double but overflows a float, so a check for NaN and infinity
    // on the double alone would let it through.
    const double badPoints[][3] = {{nan, 0, 0}, {0, inf, 0}, {0, 0, 1e300}};
    for (const auto& bad : badPoints) {
        host.clearErrors();
        EXPECT_EQ(1, bolts->setBoltLocation(id, bad, kX, kY));
        EXPECT_EQ(1, bolts->setBoltLocation(id, kHere, bad, kY));
        EXPECT_EQ(1, bolts->setBoltLocation(id, kHere, kX, bad));
        // Errors are cleared at the start of each round, so this is one report for each of the
        // three calls.
        EXPECT_EQ(3u, host.errors().size());
    }
    EXPECT_EQ(1, bolts->setBoltLocation(id, nullptr, kX, kY));
    // A byte comparison covers the whole frame, so a half-applied location would show even if only
    // one axis had been written.
    EXPECT_EQ(0, std::memcmp(&before, &bolt(id)->frame(), sizeof before));
    for (double bad : {nan, inf, -inf}) {
        EXPECT_EQ(1, bolts->addBoltBody(id, 0, bad, 10, 16, 60, 0));
        EXPECT_EQ(1, bolts->addBoltWasher(id, 0, 10, bad, 2));
        EXPECT_EQ(1, bolts->addBoltNut(id, bad, 10, 20, 2));
        EXPECT_EQ(1, bolts->addBoltSlot(id, 0, 4, 0, 30, bad));
    }
    // The unused values are not looked at.
    EXPECT_EQ(0, bolts->addBoltSlot(id, 0, 4, nan, 30, 10));
    EXPECT_EQ(0, bolts->addBoltBody(id, 0, 24, 10, 16, 60, nan));
    // The two parts are those accepted just above; the twelve refused ones left nothing behind.
    EXPECT_EQ(2, bolt(id)->frame().partCount);
    EXPECT_TRUE(observer->notices.empty());

    // A null out-pointer is refused with a report.
    host.clearErrors();
    EXPECT_EQ(1, bolts->createBoltObject(nullptr, 0));
    EXPECT_EQ(1, bolts->getMaterialID(id, nullptr));
    EXPECT_EQ(2u, errorsFrom("CRyLayerKorvelBolt"));
}

TEST_F(KorvelBoltTest, ARefusedLongerPartListKeepsTheParts)
{
    const int id = makeBolt();
    ASSERT_EQ(0, bolts->addBoltWasher(id, 0, 10, 20, 2));
    // Refuses the next allocation, which is the one the longer part list needs. The old list must
    // stay in place until a new one has been obtained.
    host.failAllocation(1);
    EXPECT_EQ(1, bolts->addBoltNut(id, 2, 10, 20, 5));
    // Lifted before the checks so that no later allocation is refused by mistake.
    host.clearAllocationFailures();
    ASSERT_EQ(1, bolt(id)->frame().partCount);
    EXPECT_EQ(boltpart_t::WASHER, bolt(id)->frame().parts[0].type);
    // Values are kept in the order of the call, so index 2 is the washer's outer diameter.
    EXPECT_FLOAT_EQ(20.0f, bolt(id)->frame().parts[0].value[2]);
}

TEST_F(KorvelBoltTest, BoltsLeftInTheLayerGoWithItAndTheLibrary)
{
    for (int i = 0; i < 3; ++i) {
        const double at[3] = {10.0 * i, 0, 0};
        const int id = makeBolt(at);
        ASSERT_EQ(0, bolts->addBoltWasher(id, 0, 10, 20, 2));
        ASSERT_EQ(0, bolts->insertBoltObject(id));
    }
    // The ids are saved now because the layer pointer is no longer valid after deleteLayer.
    const int indexId = boltLayer->indexId();
    const int rendererId = boltLayer->rendererId();
    observer->notices.clear();
    ASSERT_EQ(0, world->deleteLayer(boltLayerId));
    // One notice for each bolt the layer still held, and the index and renderer go along with
    // them.
    EXPECT_EQ(3u, observer->notices.size());
    EXPECT_EQ(nullptr, world->findIndex(indexId));
    EXPECT_EQ(nullptr, world->findRenderer(rendererId));
    // A second layer with a bolt is left for shut-down.
    const int other = addSceneLayer(BRyLayer::TYPE_BOLTS);
    IRyLayerInterfaceKorvelBolt* more =
        IRyLayerInterfaceKorvelBolt::cast(host.services(), world->findLayer(other)->getInterface(7));
    int id = 0;
    // This bolt gets no parts, no location and no insertion, and the test does not delete it, so
    // tear-down has to release it in that bare state.
    ASSERT_EQ(0, more->createBoltObject(&id, 0));
    host.clearPrinted();
}
