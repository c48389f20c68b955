// The structural-objects layer as a host reaches it: through the world and
// the layer's typed interface, with its notices seen by a scene context's
// observer.
#include "BRyIndex.h"
#include "BRyIndexContext.h"
#include "IRyIndexContextInterfaceOctree.h"
#include "IRyIndexInterfaceOctree.h"
#include "KorvelLayerFixture.h"
#include "structural/CRyDatasetKorvelObject.h"
#include "tests/support/RecordingStd3d.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

using Texts = std::vector<std::string>;

// Ids, notices and the index's own bounds are checked against one another here: the box given at
// creation has to come back both in the notice and from the index.
TEST_F(KorvelLayerTest, AnObjectInAnIndexIsAnnouncedWithItsBoxAndItsIdComesFromTheSerialCounter)
{
    // The id must be exactly one above the value read here, so anything that drew a serial between
    // these two lines would break the equality.
    const int serialBefore = world->nextSerial();
    const int id = makeBoxObject({10, 20, 30}, {11, 22, 33});
    EXPECT_EQ(serialBefore + 1, id);
    const int indexId = makeIndex();

    ASSERT_EQ(0, korvel->addKorvelObject(id, indexId));
    ASSERT_EQ(1u, observer->notices.size());
    // The reference points into the recorder's vector, which may move its elements when another
    // notice arrives. The checks through it therefore all come before the detach below.
    const KorvelNoticeRecorder::Notice& notice = observer->notices[0];
    EXPECT_EQ(RY_NOTIFY_INVALIDATE_VOLUME, notice.type);
    EXPECT_EQ(layerId, notice.layerId);
    EXPECT_EQ("addKorvelObject", notice.text);
    // One low and one high coordinate, on different axes, stand for the six. The full box is
    // compared through the index just below.
    EXPECT_DOUBLE_EQ(10, notice.min[0]);
    EXPECT_DOUBLE_EQ(33, notice.max[2]);

    Point3 minimum{}, maximum{};
    ASSERT_TRUE(indexBounds(indexId, minimum, maximum));
    EXPECT_EQ((Point3{10, 20, 30}), minimum);
    EXPECT_EQ((Point3{11, 22, 33}), maximum);

    // A second add of the same object is refused by the index and announces
    // nothing.
    EXPECT_EQ(1, korvel->addKorvelObject(id, indexId));
    // The complete list of texts is compared afterwards, so the refused second add in between is
    // shown to have left no entry.
    ASSERT_EQ(0, korvel->detachKorvelObject(id, indexId));
    EXPECT_EQ((Texts{"addKorvelObject", "detachKorvelObject"}), noticeTexts());
    // An index that has lost its only object has no bounds to give, which indexBounds() reports as
    // false. Detaching the same object once more then fails, as it is no longer in there.
    EXPECT_FALSE(indexBounds(indexId, minimum, maximum));
    EXPECT_EQ(1, korvel->detachKorvelObject(id, indexId));
}

// Two ways of having no extent are told apart by their messages: an object with no geometry at
// all, and one whose geometry collapses to a single point.
TEST_F(KorvelLayerTest, ObjectsWithoutExtentAreRefusedWithTheirMessagesAndNeverReachTheIndex)
{
    const int indexId = makeIndex();
    int empty = 0;
    ASSERT_EQ(0, korvel->createObject(&empty));
    EXPECT_EQ(1, korvel->addKorvelObject(empty, indexId));
    EXPECT_EQ("**Error: no geometry\n", host.printedText());
    EXPECT_EQ(1u, errorsFrom("CRyLayerKorvelObjects"));

    // printedText() gathers everything since the last clear and is compared as a whole, so the
    // first message has to go before the second case prints.
    host.clearPrinted();
    int point = 0;
    ASSERT_EQ(0, korvel->createObject(&point));
    // All three corners are this one point, so the box runs from 5 to 5 on each axis.
    // addTriangle() still accepts the triangle; the refusal comes only when the object is put into
    // an index.
    const double p[3] = {5, 5, 5};
    const double n[3] = {0, 0, 1};
    ASSERT_EQ(0, korvel->addTriangle(point, p, n, p, n, p, n));
    EXPECT_EQ(1, korvel->addKorvelObject(point, indexId));
    EXPECT_EQ("**Error: invalid bounding box size\n", host.printedText());

    Point3 minimum{}, maximum{};
    EXPECT_FALSE(indexBounds(indexId, minimum, maximum));
    EXPECT_TRUE(observer->notices.empty());
}

// Adding 1000 to a real id gives an unknown one, because ids come from a rising counter and this
// test makes only a handful of things.
TEST_F(KorvelLayerTest, UnknownObjectsAndIndexesAreRefused)
{
    const int id = makeBoxObject({0, 0, 0}, {1, 1, 1});
    const int indexId = makeIndex();
    const double p[3] = {0, 0, 0};
    int value = 0;
    // The counts of 0 and 8 further down cover the reports made from here on, whatever the set-up
    // left behind.
    host.clearErrors();

    // Unknown index or object in the index slots: 1 without a report.
    EXPECT_EQ(1, korvel->addKorvelObject(id, indexId + 1000));
    EXPECT_EQ(1, korvel->addKorvelObject(id + 1000, indexId));
    EXPECT_EQ(1, korvel->detachKorvelObject(id + 1000, indexId));
    EXPECT_EQ(1, korvel->deleteIndex(indexId + 1000));
    EXPECT_EQ(0u, host.errors().size());

    // The object slots report the missing object.
    const int missing = id + 1000;
    // One zero array serves as every point and normal. Its values do not matter, because each call
    // has to fail on finding the object, before the geometry counts.
    EXPECT_EQ(1, korvel->addTriangle(missing, p, p, p, p, p, p));
    EXPECT_EQ(1, korvel->addLine(missing, p, p));
    EXPECT_EQ(1, korvel->addSilhouetteEdge(missing, p, p, p, p));
    EXPECT_EQ(1, korvel->addFeatureEdge(missing, p, p, p, p));
    EXPECT_EQ(1, korvel->compileObject(missing));
    EXPECT_EQ(1, korvel->deleteObject(missing));
    EXPECT_EQ(1, korvel->setMaterialID(missing, 3));
    EXPECT_EQ(1, korvel->getMaterialID(missing, &value));
    // Eight calls above name the missing object and each is expected to report once. The index
    // calls before them added nothing to this total.
    EXPECT_EQ(8u, errorsFrom("CRyLayerKorvelObjects"));
    EXPECT_TRUE(observer->notices.empty());
}

// Once an object is compiled its raw geometry is closed: each further triangle, line or edge
// returns 1, prints a message and leaves the object compiled.
TEST_F(KorvelLayerTest, GeometryOfACompiledObjectIsRefusedWithTheObjectsMessage)
{
    const int id = makeBoxObject({0, 0, 0}, {1, 1, 1});
    ASSERT_EQ(0, korvel->compileObject(id));
    ASSERT_EQ(CRyDatasetKorvelObject::STATE_COMPILED, object(id)->state());
    host.clearPrinted();
    const double p0[3] = {0, 0, 0};
    const double p1[3] = {1, 0, 0};
    const double n[3] = {0, 0, 1};
    EXPECT_EQ(1, korvel->addTriangle(id, p0, n, p1, n, p1, n));
    EXPECT_EQ(1, korvel->addLine(id, p0, p1));
    EXPECT_EQ(1, korvel->addFeatureEdge(id, p0, p1, n, n));
    // The whole text is matched, in call order. The feature edge is expected to be refused with
    // the same addLine() message as the plain line, so rewording either message means changing
    // this string.
    EXPECT_EQ("**Error: cant uncompile object, addTriangle()\n**Error: cant uncompile object, addLine()\n"
              "**Error: cant uncompile object, addLine()\n",
              host.printedText());
    // Compiling again changes nothing.
    EXPECT_EQ(0, korvel->compileObject(id));
}

TEST_F(KorvelLayerTest, LinesAndEdgesKeepTheirTypesAndPlainLinesHaveNoNormals)
{
    int id = 0;
    ASSERT_EQ(0, korvel->createObject(&id));
    // The points lie at x = 100 and 101 so that taking off the origin shows: they are stored as 0
    // and 1. The two normals point along different axes, which makes a swapped pair visible.
    const double a[3] = {100, 0, 0}, b[3] = {101, 0, 0}, n0[3] = {0, 1, 0}, n1[3] = {0, 0, 1};
    ASSERT_EQ(0, korvel->addSilhouetteEdge(id, a, b, n0, n1));
    // The normals go in the other way round than for the silhouette edge, so that n0 has its 1 in
    // component 2 here and in component 1 there.
    ASSERT_EQ(0, korvel->addFeatureEdge(id, a, b, n1, n0));
    ASSERT_EQ(0, korvel->addLine(id, a, b));
    const CRyDatasetKorvelObject* o = object(id);
    // The records are read by position below, so the count is asserted first, and the order of the
    // records is the order of the calls.
    ASSERT_EQ(3, o->lineRecordCount());
    const objectline_t* lines = o->lineRecords();
    EXPECT_EQ(objectline_t::SILHOUETTE_EDGE, lines[0].type);
    EXPECT_EQ(objectline_t::FEATURE_EDGE, lines[1].type);
    EXPECT_EQ(objectline_t::PLAIN_LINE, lines[2].type);
    // Relative to the origin taken from the first point.
    EXPECT_EQ(0.0f, lines[0].p0[0]);
    EXPECT_EQ(1.0f, lines[0].p1[0]);
    EXPECT_EQ(1.0f, lines[0].n0[1]);
    EXPECT_EQ(1.0f, lines[1].n0[2]);
    // Adding all six components checks both normals of the plain line in one comparison: zeroed
    // normals give 0.
    EXPECT_EQ(0.0f, lines[2].n0[0] + lines[2].n0[1] + lines[2].n0[2] + lines[2].n1[0] + lines[2].n1[1] + lines[2].n1[2]);
}

TEST_F(KorvelLayerTest, ObjectsShareAnOriginWithin500AndFarFromTheWorldOriginKeepTheirPrecision)
{
    // Floats between 2^23 and 2^24 are 1 apart, so at this distance a plain float coordinate could
    // hold neither 0.001 nor 0.002.
    const double far = 12345678.0;
    const int first = makeBoxObject({far, far, 0}, {far + 0.001, far + 0.002, 0.003});
    // The order of creation matters. The first box sets an origin, this one at 400 falls within
    // its 500 and adds none, and the next at 600 falls outside. Had this box set an origin of its
    // own, the next would lie only 200 from it and could share it.
    const int near = makeBoxObject({far + 400, far, 0}, {far + 401, far + 1, 1});
    const int apart = makeBoxObject({far + 600, far, 0}, {far + 601, far + 1, 1});
    EXPECT_EQ(object(first)->originIndex(), object(near)->originIndex());
    EXPECT_NE(object(first)->originIndex(), object(apart)->originIndex());
    // Three objects but two origins: one shared by the first pair and one for the box at 600.
    EXPECT_EQ(2, layer->origins().count());

    // A millimetre box 1.2e7 from the world origin: as floats from the world
    // origin its corners would collapse to one value.
    double box[6];
    ASSERT_EQ(0, object(first)->getBounds(&box[0], &box[1], &box[2], &box[3], &box[4], &box[5]));
    // The position is checked as a double and the extents as differences, since an error in the
    // origin would shift the box while lost precision in the offsets would change its size.
    EXPECT_NEAR(far, box[0], 1e-6);
    EXPECT_NEAR(0.001, box[3] - box[0], 1e-6);
    EXPECT_NEAR(0.002, box[4] - box[1], 1e-6);
    EXPECT_NEAR(0.003, box[5] - box[2], 1e-6);
    // Extents of a few thousandths still count as a size, so the index accepts the box that the
    // zero-size check refuses for a single point.
    EXPECT_EQ(0, korvel->addKorvelObject(first, makeIndex()));
}

TEST_F(KorvelLayerTest, BeyondSixtyFourOriginsTheNearestIsTakenAndTheShortageReported)
{
    // Boxes 1000 apart are beyond the sharing distance of 500, so each one takes a new origin.
    // Origin i ends up at x = i * 1000, the last one, number 63, at 63000.
    for (int i = 0; i < 64; ++i) {
        makeBoxObject({i * 1000.0, 0, 0}, {i * 1000.0 + 1, 1, 1});
    }
    // The table must be exactly full before the next object is made, or that object would simply
    // get an origin of its own.
    ASSERT_EQ(64, layer->origins().count());
    host.clearPrinted();
    // This box starts at 68000, which is 5000 from origin 63 and further from every other, so 63
    // is the nearest although it is far beyond 500.
    const int late = makeBoxObject({63000.0 + 5000, 0, 0}, {68001, 1, 1});
    EXPECT_EQ("Too many layer origins\n", host.printedText());
    EXPECT_EQ(63, object(late)->originIndex());
    // The count stays at 64: the shortage is reported, but the object is still created and usable
    // with the borrowed origin.
    EXPECT_EQ(64, layer->origins().count());
    double box[6];
    ASSERT_EQ(0, object(late)->getBounds(&box[0], &box[1], &box[2], &box[3], &box[4], &box[5]));
    // Float offsets around 5000 are about 0.0005 apart, so an object on a distant origin may be
    // off by that much. The tolerance of 1e-3 leaves room for it, where the test of nearby origins
    // asks for 1e-6.
    EXPECT_NEAR(68000, box[0], 1e-3);
}

TEST_F(KorvelLayerTest, CompiledArraysAreBuiltRelativeToTheFirstVertexAndBadIndicesStoreNothing)
{
    int id = 0;
    ASSERT_EQ(0, korvel->createObject(&id));
    // At 5e6 floats are 0.5 apart. With the first vertex as origin the three become (0,0,0),
    // (1,0,0) and (0,1,0), which floats hold exactly.
    const double vertices[3][3] = {{5e6, 0, 0}, {5e6 + 1, 0, 0}, {5e6, 1, 0}};
    const float normals[1][3] = {{0, 0, 1}};
    // Each corner is a pair of normal index and vertex index. With one normal the first number has
    // to be 0, and with three vertices the second may run from 0 to 2.
    const std::uint16_t corners[3][2] = {{0, 0}, {0, 1}, {0, 2}};
    const std::uint16_t triangles[1][3] = {{0, 1, 2}};
    const std::uint16_t lines[1][2] = {{0, 1}};
    // Vertex 3 is the first index past the three vertices, so this catches a bound that is off by
    // one.
    const std::uint16_t badCorners[3][2] = {{0, 0}, {0, 1}, {0, 3}};
    const std::uint16_t badLines[1][2] = {{0, 7}};
    // An edge is given as vertex, normal, vertex, normal. The vertices 0 and 2 exist, but normal 1
    // does not, because there is only normal 0.
    const std::uint16_t badEdges[1][4] = {{0, 1, 2, 0}};

    struct Case {
        const char* what;
        const std::uint16_t (*corners)[2];
        const std::uint16_t (*lines)[2];
        const std::uint16_t (*edges)[4];
    };
    // Each case spoils one array and keeps the others valid, so a refusal can only come from the
    // array it names.
    const Case refused[] = {{"corner past the vertices", badCorners, lines, nullptr},
                            {"line past the vertices", corners, badLines, nullptr},
                            {"edge normal past the normals", corners, lines, badEdges}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // The edge count follows the pointer: 1 with an array, 0 with none. An edge count above
        // zero with a null array would be refused for that instead of for the index under test.
        EXPECT_EQ(1, korvel->createCompiledObject(id, 3, vertices, 1, normals, c.edges ? 1 : 0, c.edges, 0, nullptr,
                                                  1, c.lines, 3, c.corners, 1, triangles));
        // All cases use the same object, so each refusal must leave it raw and without a block. An
        // object that had been compiled would refuse the following cases for its state, and they
        // would prove nothing.
        EXPECT_EQ(CRyDatasetKorvelObject::STATE_RAW, object(id)->state());
        EXPECT_EQ(nullptr, object(id)->block());
    }

    host.clearPrinted();
    EXPECT_EQ(1, korvel->createCompiledObject(id, 0, vertices, 1, normals, 0, nullptr, 0, nullptr, 0, nullptr, 3,
                                              corners, 1, triangles));
    EXPECT_EQ("**Error: createCompiledObject(), nVertexes = 0\n", host.printedText());
    // 70000 vertices are more than 16-bit indices can reach. The array holds only three, so the
    // refusal has to rest on the count alone, before any vertex is read.
    EXPECT_EQ(1, korvel->createCompiledObject(id, 70000, vertices, 1, normals, 0, nullptr, 0, nullptr, 0, nullptr,
                                              3, corners, 1, triangles));

    // After five refused calls the same object still takes good arrays, which shows that none of
    // them left anything behind.
    ASSERT_EQ(0, korvel->createCompiledObject(id, 3, vertices, 1, normals, 0, nullptr, 0, nullptr, 1, lines, 3,
                                              corners, 1, triangles));
    const compiledobject_t* block = object(id)->block();
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(3u, block->vertexCount);
    // Vertex 1 was given at x = 5e6 + 1 and is stored as 1, its distance from vertex 0.
    EXPECT_EQ(1.0f, block->vertices()[1][0]);
    EXPECT_EQ(0.0f, block->vertices()[0][0]);
    // The triangle is flat in z, so its box is 1 by 1 by 0. That is enough for the index: a single
    // axis without extent does not make an object refused.
    EXPECT_EQ(0, korvel->addKorvelObject(id, makeIndex()));
}

TEST_F(KorvelLayerTest, LodSegmentsTakeTwoToSixtyFourPointsAndGiveAnObjectItsBox)
{
    int id = 0;
    ASSERT_EQ(0, korvel->createObject(&id));
    // One point more than the limit, so that the same array serves the refused counts 1 and 65 and
    // the largest accepted count, 64.
    double points[65][3];
    for (int i = 0; i < 65; ++i) {
        points[i][0] = 1000.0 + i;
        points[i][1] = 2000.0;
        points[i][2] = 0.0;
    }
    EXPECT_EQ(1, korvel->setLodSegments(id, 1, points, 0.5));
    EXPECT_EQ(1, korvel->setLodSegments(id, 65, points, 0.5));
    // Neither refused call may store a part of its points; the count is still that of a new
    // object.
    EXPECT_EQ(0, object(id)->lodPointCount());
    ASSERT_EQ(0, korvel->setLodSegments(id, 64, points, 0.5));
    EXPECT_EQ(64, object(id)->lodPointCount());
    // Point 63 lies at x = 1063 and the origin comes from the first point at 1000, which leaves
    // 63.
    EXPECT_EQ(63.0f, object(id)->lodPoints()[63][0]);
    EXPECT_EQ(0.5f, object(id)->lodWidth());
    ASSERT_EQ(0, korvel->addKorvelObject(id, makeIndex()));
    // The object has no triangles or lines, so its box comes from the segment points, which spread
    // along x only. The high end is 1000 + 63 = 1063, with nothing added in x for the width of
    // 0.5.
    EXPECT_DOUBLE_EQ(1063.0, observer->notices.at(0).max[0]);
}

TEST_F(KorvelLayerTest, MaterialIdsAreKeptPerObjectAndAnnounced)
{
    const int id = makeBoxObject({0, 0, 0}, {2, 2, 2});
    // Starting from -1 shows that the getter really writes the 0 of an object that was never given
    // a material.
    int material = -1;
    ASSERT_EQ(0, korvel->getMaterialID(id, &material));
    EXPECT_EQ(0, material);
    ASSERT_EQ(0, korvel->setMaterialID(id, 17));
    ASSERT_EQ(0, korvel->getMaterialID(id, &material));
    EXPECT_EQ(17, material);
    // One text for one set and two gets: reading the id announces nothing.
    EXPECT_EQ((Texts{"setMaterialID"}), noticeTexts());
    // The object is in no index, and its box is announced all the same. The recorder's own default
    // would be 0 here.
    EXPECT_DOUBLE_EQ(2.0, observer->notices[0].max[1]);
}

// The state calls run 0, 2, 2 on an object that starts at 0. All three succeed, but only the
// middle one changes anything, so only one notice is expected.
TEST_F(KorvelLayerTest, StatesChangeThroughTheRendererAndOnlyAChangeIsAnnounced)
{
    const int id = makeBoxObject({0, 0, 0}, {1, 1, 1});
    int block = 0;
    ASSERT_EQ(0, korvel->createStateBlock(&block));
    EXPECT_EQ(0, korvel->setState(block, id, 0));
    EXPECT_TRUE(observer->notices.empty());
    ASSERT_EQ(0, korvel->setState(block, id, 2));
    EXPECT_EQ(0, korvel->setState(block, id, 2));
    int state = 0;
    ASSERT_EQ(0, korvel->getState(block, id, &state));
    EXPECT_EQ(2, state);
    EXPECT_EQ((Texts{"setState"}), noticeTexts());

    // A state for an object the layer does not hold is refused and kept
    // nowhere.
    EXPECT_EQ(1, korvel->setState(block, id + 500, 3));
    // Reading the state of an unknown object succeeds and gives 0, the same as for an object never
    // set. The variable held 2 until now, so the 0 must have been written by this call.
    ASSERT_EQ(0, korvel->getState(block, id + 500, &state));
    EXPECT_EQ(0, state);
    EXPECT_EQ(1u, observer->notices.size());
}

TEST_F(KorvelLayerTest, EveryMaterialSetterRedrawsTheLayerNamingItselfAndTheGetterReadsTheValue)
{
    int p = 0, m = 0;
    ASSERT_EQ(0, korvel->createPresentation(&p, __FILE__, __LINE__));
    ASSERT_EQ(0, korvel->createMaterial(&m, 0, 0));
    // Four different bytes, so that a colour stored with its components swapped or cut short would
    // not read back equal.
    const std::uint32_t colour = 0x11223344u;
    IRyLayerInterfaceKorvelObjects* k = korvel;

    struct Case {
        // The part of the setter's name after "setMaterial". It is both the trace label and the
        // end of the expected notice text.
        const char* name;
        std::function<int()> set;
        std::function<bool()> reads;
    };
    // The getters below write into these three through captures by reference, so they must live at
    // least as long as the table. Each getter is read directly after its own setter.
    std::uint8_t flag = 0;
    std::uint32_t read = 0;
    std::int32_t number = 0;
    const std::vector<Case> cases = {
        {"Color", [&] { return k->setMaterialColor(p, m, 0, &colour); },
         [&] { return k->getMaterialColor(p, m, 0, &read) == 0 && read == colour; }},
        {"DynamicClipping", [&] { return k->setMaterialDynamicClipping(p, m, 0, 1); },
         [&] { return k->getMaterialDynamicClipping(p, m, 0, &flag) == 0 && flag == 1; }},
        {"ForceVisibility", [&] { return k->setMaterialForceVisibility(p, m, 0, 1); },
         [&] { return k->getMaterialForceVisibility(p, m, 0, &flag) == 0 && flag == 1; }},
        {"DetailMaterial", [&] { return k->setMaterialDetailMaterial(p, m, 0, 1); },
         [&] { return k->getMaterialDetailMaterial(p, m, 0, &flag) == 0 && flag == 1; }},
        {"EdgeLineColor", [&] { return k->setMaterialEdgeLineColor(p, m, 0, &colour); },
         [&] { return k->getMaterialEdgeLineColor(p, m, 0, &read) == 0 && read == colour; }},
        {"EdgeLineLighting", [&] { return k->setMaterialEdgeLineLighting(p, m, 0, 1); },
         [&] { return k->getMaterialEdgeLineLighting(p, m, 0, &flag) == 0 && flag == 1; }},
        {"EdgeLineFog", [&] { return k->setMaterialEdgeLineFog(p, m, 0, 1); },
         [&] { return k->getMaterialEdgeLineFog(p, m, 0, &flag) == 0 && flag == 1; }},
        {"EdgeLineFrontBuffer", [&] { return k->setMaterialEdgeLineFrontBuffer(p, m, 0, 1); },
         [&] { return k->getMaterialEdgeLineFrontBuffer(p, m, 0, &flag) == 0 && flag == 1; }},
        {"EdgeLineForceDraw", [&] { return k->setMaterialEdgeLineForceDraw(p, m, 0, 1); },
         [&] { return k->getMaterialEdgeLineForceDraw(p, m, 0, &flag) == 0 && flag == 1; }},
        {"Shininess", [&] { return k->setMaterialShininess(p, m, 0, 40); },
         [&] { return k->getMaterialShininess(p, m, 0, &number) == 0 && number == 40; }},
        {"LineWidth", [&] { return k->setMaterialLineWidth(p, m, 0, 3); },
         [&] { return k->getMaterialLineWidth(p, m, 0, &number) == 0 && number == 3; }},
        {"Lighting", [&] { return k->setMaterialLighting(p, m, 0, 1); },
         [&] { return k->getMaterialLighting(p, m, 0, &flag) == 0 && flag == 1; }},
        {"Fog", [&] { return k->setMaterialFog(p, m, 0, 1); },
         [&] { return k->getMaterialFog(p, m, 0, &flag) == 0 && flag == 1; }},
        {"FrontBuffer", [&] { return k->setMaterialFrontBuffer(p, m, 0, 1); },
         [&] { return k->getMaterialFrontBuffer(p, m, 0, &flag) == 0 && flag == 1; }},
        {"DoubleSided", [&] { return k->setMaterialDoubleSided(p, m, 0, 1); },
         [&] { return k->getMaterialDoubleSided(p, m, 0, &flag) == 0 && flag == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every round starts with an empty list, so the count of 1 and the entry at position 0
        // belong to the setter just run.
        observer->notices.clear();
        ASSERT_EQ(0, c.set());
        ASSERT_EQ(1u, observer->notices.size());
        EXPECT_EQ(RY_NOTIFY_INVALIDATE_LAYER, observer->notices[0].type);
        EXPECT_EQ(layerId, observer->notices[0].layerId);
        // Layer notices carry the class name as well, as in
        // "CRyLayerKorvelObjects::setMaterialFog", while the volume notices in the tests above
        // carry the bare method name.
        EXPECT_EQ(std::string("CRyLayerKorvelObjects::setMaterial") + c.name, observer->notices[0].text);
        EXPECT_TRUE(c.reads());
    }

    // A presentation the renderer does not know: refused, nothing announced.
    observer->notices.clear();
    EXPECT_EQ(1, k->setMaterialColor(p + 1000, m, 0, &colour));
    EXPECT_TRUE(observer->notices.empty());
    EXPECT_EQ(0, korvel->deletePresentation(p));
}

TEST_F(KorvelLayerTest, IndexesArePositionsOfTheLayerAndDeletingOneKeepsItsObjects)
{
    int count = -1;
    ASSERT_EQ(0, layer->getIndexCount(&count));
    EXPECT_EQ(0, count);
    int indexId = -1, rendererId = -1;
    // With no index in the layer even position 0 is out of range.
    EXPECT_EQ(1, layer->getIndex(0, &indexId, &rendererId));

    const int first = makeIndex();
    const int second = makeIndex();
    ASSERT_EQ(0, layer->getIndexCount(&count));
    EXPECT_EQ(2, count);
    // Positions follow the store's scan of the index table.
    std::set<int> atPositions;
    for (int position = 0; position < 2; ++position) {
        // Reset in each turn, or an id left by the previous position could pass for an answer.
        rendererId = -1;
        ASSERT_EQ(0, layer->getIndex(position, &indexId, &rendererId));
        // A set leaves the order open, since positions do not promise the order of creation. It
        // also catches both positions giving the same index: the set would then hold one id
        // instead of two.
        atPositions.insert(indexId);
        EXPECT_EQ(layer->rendererId(), rendererId);
        EXPECT_NE(0, rendererId);
    }
    EXPECT_EQ((std::set<int>{first, second}), atPositions);
    // Valid positions run from 0 to the count less one, so 2 is the first that fails.
    EXPECT_EQ(1, layer->getIndex(2, &indexId, &rendererId));

    const int id = makeBoxObject({0, 0, 0}, {1, 1, 1});
    ASSERT_EQ(0, korvel->addKorvelObject(id, first));
    // The index is deleted with the object still in it. The object must survive that, which the
    // add to the second index then proves.
    ASSERT_EQ(0, korvel->deleteIndex(first));
    EXPECT_EQ(nullptr, world->findIndex(first));
    ASSERT_EQ(0, layer->getIndexCount(&count));
    EXPECT_EQ(1, count);
    EXPECT_EQ(0, korvel->addKorvelObject(id, second));
    EXPECT_EQ(1, korvel->addKorvelObject(id, first));
}

TEST_F(KorvelLayerTest, DeletingAnObjectTakesItOutOfEveryIndex)
{
    const int a = makeIndex();
    const int b = makeIndex();
    const int id = makeBoxObject({0, 0, 0}, {1, 1, 1});
    // A second object shares index b, so the test can tell removing one object from emptying the
    // index.
    const int kept = makeBoxObject({5, 5, 5}, {6, 6, 6});
    ASSERT_EQ(0, korvel->addKorvelObject(id, a));
    ASSERT_EQ(0, korvel->addKorvelObject(id, b));
    ASSERT_EQ(0, korvel->addKorvelObject(kept, b));
    ASSERT_EQ(0, korvel->deleteObject(id));
    EXPECT_EQ(1, korvel->deleteObject(id));

    Point3 minimum{}, maximum{};
    EXPECT_FALSE(indexBounds(a, minimum, maximum));
    // The bounds of b had started at (0,0,0) while both objects were in it. They must shrink to
    // the remaining box and start at (5,5,5).
    ASSERT_TRUE(indexBounds(b, minimum, maximum));
    EXPECT_EQ((Point3{5, 5, 5}), minimum);
}

TEST_F(KorvelLayerTest, DeletingTheLayerDeletesItsRendererAndIndexes)
{
    const int indexId = makeIndex();
    // Read while the layer still exists; the pointer must not be used once the layer is deleted.
    const int rendererId = layer->rendererId();
    ASSERT_EQ(0, korvel->addKorvelObject(makeBoxObject({0, 0, 0}, {1, 1, 1}), indexId));
    ASSERT_EQ(0, world->removeLayerFromScene(sceneId, layerId));
    ASSERT_EQ(0, world->deleteLayer(layerId));
    host.clearPrinted();
    EXPECT_EQ(nullptr, world->findIndex(indexId));
    EXPECT_EQ(nullptr, world->findRenderer(rendererId));
}

TEST_F(KorvelLayerTest, AnIndexKeptAliveByAContextHoldsNoObjectOfTheDeletedLayer)
{
    const int indexId = makeIndex();
    ASSERT_EQ(0, korvel->addKorvelObject(makeBoxObject({0, 0, 0}, {1, 1, 1}), indexId));
    int contextId = 0;
    // The context has to exist before the layer goes. In the test above, without one, the index
    // disappears together with its layer.
    ASSERT_EQ(0, world->createIndexContext(indexId, &contextId));
    ASSERT_EQ(0, world->removeLayerFromScene(sceneId, layerId));
    ASSERT_EQ(0, world->deleteLayer(layerId));

    Point3 minimum{}, maximum{};
    // The index outlives the objects it pointed to, so it has to be emptied when the layer is
    // deleted. Otherwise a walk would hand out datasets that are gone.
    EXPECT_FALSE(indexBounds(indexId, minimum, maximum));
    // The context is released first and the index after it. Both calls succeeding shows that the
    // index itself was still there, only empty.
    ASSERT_EQ(0, world->deleteIndexContext(indexId, contextId));
    EXPECT_EQ(0, world->deleteIndex(indexId));
}

TEST_F(KorvelLayerTest, ObjectsAndIndexesLeftAtShutDownGoWithTheLayer)
{
    const int indexId = makeIndex();
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(0, korvel->addKorvelObject(makeBoxObject({i * 2.0, 0, 0}, {i * 2.0 + 1, 1, 1}), indexId));
    }
    // This one is compiled and in no index, so the layer has to free it from its own list of
    // objects, beside the five that an index refers to.
    int compiled = makeBoxObject({0, 9, 0}, {1, 10, 1});
    ASSERT_EQ(0, korvel->compileObject(compiled));
    // The tear-down shuts down with all of it in place and expects no leak.
}

TEST_F(KorvelLayerTest, AWalkOfTheIndexDrawsFarObjectsAtTheirWorldPlaceRelativeToTheirOrigin)
{
    // Floats are 1 apart at this size, so a box of 0.25 by 0.5 by 0.125 would vanish in float
    // world coordinates. Using -far for y covers negative coordinates too.
    const double far = 9.5e6;
    const int indexId = makeIndex();
    const int a = makeBoxObject({far, -far, 100}, {far + 0.25, -far + 0.5, 100.125});
    // 3000 away from the first box and so beyond the sharing distance of 500, which gives this
    // object an origin of its own.
    const int b = makeBoxObject({far + 3000, -far, 100}, {far + 3001, -far + 1, 101});
    ASSERT_EQ(0, korvel->addKorvelObject(a, indexId));
    ASSERT_EQ(0, korvel->addKorvelObject(b, indexId));
    ASSERT_EQ(0, korvel->setMaterialID(b, 6));

    int contextId = 0;
    ASSERT_EQ(0, world->createIndexContext(indexId, &contextId));
    BRyIndexContext* context = world->findIndexContext(indexId, contextId);
    ASSERT_NE(nullptr, context);
    IRyIndexContextInterfaceOctree* walk = IRyIndexContextInterfaceOctree::cast(host.services(), context->getInterface(1));
    ASSERT_NE(nullptr, walk);
    ASSERT_EQ(0, walk->setQuery(0, 0, nullptr));

    std::intptr_t item = 0;
    double minimum[3], size[3];
    std::vector<int> walkedIds;
    while (walk->next(&item, minimum, size) == 0) {
        // The index hands its items out as plain integers; here each one is the address of a
        // dataset that the layer still owns.
        BRyDataset* dataset = reinterpret_cast<BRyDataset*>(item);
        walkedIds.push_back(dataset->itemId());
        // A new recorder for each object, so the single mesh expected below belongs to this
        // dataset. drawEdges() records into it as well and must add no mesh.
        qvettest::RecordingStd3d drawing;
        ASSERT_EQ(0, dataset->drawEdges(&drawing, 1, 0));
        ASSERT_EQ(0, dataset->draw(&drawing));
        const auto meshes = drawing.callsOf(qvettest::Std3dOperation::DrawMesh);
        ASSERT_EQ(1u, meshes.size());
        // Six faces of two triangles with three indices each make 36.
        EXPECT_EQ(36, meshes[0]->indexCount);
        EXPECT_EQ(dataset->itemId() == b ? 6 : 0, dataset->materialId());
        // Every drawn vertex, put back into world coordinates, lies on the box
        // the index holds.
        for (const auto& vertex : meshes[0]->points) {
            for (int axis = 0; axis < 3; ++axis) {
                // The origin is added in double precision, so the small float offset survives the
                // sum.
                const double world = meshes[0]->origin[axis] + vertex[axis];
                const bool onLow = std::fabs(world - minimum[axis]) < 1e-6;
                const bool onHigh = std::fabs(world - (minimum[axis] + size[axis])) < 1e-6;
                EXPECT_TRUE(onLow || onHigh) << "axis " << axis << " at " << world;
                // If b were stored against the origin of a, its far corner would have an offset of
                // 3001 and fail here. With its own origin no offset goes beyond 1.
                EXPECT_LT(std::fabs(vertex[axis]), 3001.0f);
            }
        }
    }
    // The order of the walk is left open. After sorting, a comes first because its id was drawn
    // earlier, and an object walked twice or missed makes the lists differ.
    std::sort(walkedIds.begin(), walkedIds.end());
    EXPECT_EQ((std::vector<int>{a, b}), walkedIds);
    EXPECT_EQ(0, world->deleteIndexContext(indexId, contextId));
}
