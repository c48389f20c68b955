// Refused memory and table calls on every create path of the structural
// layer: the call fails, keeps nothing and the host gets everything back.
#include "IRyLayerInterfaceKorvelBolt.h"
#include "IRyLayerInterfaceKorvelRebar.h"
#include "KorvelLayerFixture.h"
#include "RyPlacement.h"
#include "core/CRyRuntime.h"
#include "structural/CRyDatasetKorvelObject.h"
#include "structural/CRyLibExtKorvel.h"

namespace {

const double kOrigin[3] = {0, 0, 0};
const double kEast[3] = {1, 0, 0};
const double kNorth[3] = {0, 1, 0};
const double kUp[3] = {0, 0, 1};

} // namespace

class KorvelLayerFailureTest : public KorvelLayerTest {
protected:
    // What the host holds, to compare before and after a refused call.
    struct Holdings {
        std::size_t blocks, tables;
        bool operator==(const Holdings& other) const { return blocks == other.blocks && tables == other.tables; }
    };
    Holdings holdings() const { return {host.liveBlockCount(), host.liveTables()}; }

    // Runs attempt once for each of the allocations (or table calls) a
    // successful attempt makes, with that one refused; verify looks at the
    // outcome once the host answers again, and undo takes back what an
    // attempt that still succeeded made.
    template <class Attempt, class Verify, class Undo>
    void refuseEach(bool tableCalls, Attempt attempt, Verify verify, Undo undo)
    {
        expectsClosedCursors = expectsClosedCursors && !tableCalls;
        const long before = tableCalls ? host.tableCalls() : host.allocationCalls();
        ASSERT_EQ(0, attempt());
        const long calls = (tableCalls ? host.tableCalls() : host.allocationCalls()) - before;
        undo();
        for (long nth = 1; nth <= calls; ++nth) {
            SCOPED_TRACE(testing::Message() << (tableCalls ? "table call " : "allocation ") << nth);
            const Holdings held = holdings();
            if (tableCalls) {
                host.failTableCall(nth);
            } else {
                host.failAllocation(nth);
            }
            const int result = attempt();
            host.clearAllocationFailures();
            host.clearTableFailures();
            verify(result);
            if (result == 0) {
                undo();
            }
            EXPECT_EQ(held, holdings());
        }
        host.clearPrinted();
    }
};

TEST_F(KorvelLayerFailureTest, CreatingALayer)
{
    int id = 0;
    for (bool tableCalls : {false, true}) {
        refuseEach(
            tableCalls, [&] { return world->createLayer(4, &id, __FILE__, __LINE__) == 0 ? 0 : 1; },
            [&](int result) { EXPECT_EQ(result == 0, world->findLayer(id) != nullptr); },
            [&] { ASSERT_EQ(0, world->deleteLayer(id)); });
    }
}

TEST_F(KorvelLayerFailureTest, CreatingAnObject)
{
    int id = 0;
    for (bool tableCalls : {false, true}) {
        refuseEach(
            tableCalls,
            [&] { return korvel->createObject(&id); }, [&](int result) { EXPECT_EQ(result == 0, id > 0); },
            [&] { ASSERT_EQ(0, korvel->deleteObject(id)); });
    }
}

TEST_F(KorvelLayerFailureTest, CreatingAnIndex)
{
    int id = 0;
    int count = 0;
    for (bool tableCalls : {false, true}) {
        refuseEach(
            tableCalls,
            [&] { return korvel->createIndex(&id); },
            [&](int result) {
                layer->getIndexCount(&count);
                EXPECT_EQ(result == 0 ? 1 : 0, count);
                EXPECT_EQ(result == 0, id != 0);
            },
            [&] { ASSERT_EQ(0, korvel->deleteIndex(id)); });
    }
}

TEST_F(KorvelLayerFailureTest, AddingGeometryAndCompiling)
{
    int id = 0;
    ASSERT_EQ(0, korvel->createObject(&id));
    CRyDatasetKorvelObject* o = object(id);

    // The first record of each kind makes its array.
    host.failAllocation(1);
    EXPECT_EQ(1, korvel->addTriangle(id, kOrigin, kUp, kEast, kUp, kNorth, kUp));
    host.failAllocation(1);
    EXPECT_EQ(1, korvel->addLine(id, kOrigin, kEast));
    host.clearAllocationFailures();
    EXPECT_EQ(0, o->triangleRecordCount());
    EXPECT_EQ(0, o->lineRecordCount());
    ASSERT_EQ(0, addBox(id, {0, 0, 0}, {1, 1, 1}));
    ASSERT_EQ(0, korvel->addFeatureEdge(id, kOrigin, kEast, kUp, kNorth));

    // A compilation that is refused memory or a table keeps the records for
    // the next try. A refused table call may also be the object's lookup.
    expectsClosedCursors = false;
    for (bool tableCalls : {true, false}) {
        for (long nth = 1; nth <= 8; ++nth) {
            tableCalls ? host.failTableCall(nth) : host.failAllocation(nth);
            const int result = korvel->compileObject(id);
            if (!tableCalls) {
                EXPECT_EQ(0, result);
            }
            host.clearAllocationFailures();
            host.clearTableFailures();
            if (o->state() == CRyDatasetKorvelObject::STATE_COMPILED) {
                break;
            }
            EXPECT_EQ(12, o->triangleRecordCount());
            EXPECT_EQ(1, o->lineRecordCount());
        }
    }
}

TEST_F(KorvelLayerFailureTest, BuildingFromArraysAndSettingLodSegments)
{
    int id = 0;
    ASSERT_EQ(0, korvel->createObject(&id));
    const double vertices[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const float normals[1][3] = {{0, 0, 1}};
    const std::uint16_t corners[3][2] = {{0, 0}, {0, 1}, {0, 2}};
    const std::uint16_t triangles[1][3] = {{0, 1, 2}};
    // The vertex copy, then the block.
    for (long nth = 1; nth <= 2; ++nth) {
        const std::size_t blocks = host.liveBlockCount();
        host.failAllocation(nth);
        EXPECT_EQ(1, korvel->createCompiledObject(id, 3, vertices, 1, normals, 0, nullptr, 0, nullptr, 0, nullptr, 3,
                                                  corners, 1, triangles));
        host.clearAllocationFailures();
        EXPECT_EQ(CRyDatasetKorvelObject::STATE_RAW, object(id)->state());
        EXPECT_EQ(blocks, host.liveBlockCount());
    }

    const double points[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    host.failAllocation(1);
    EXPECT_EQ(1, korvel->setLodSegments(id, 4, points, 0.1));
    host.clearAllocationFailures();
    EXPECT_EQ(0, object(id)->lodPointCount());
    // Two points live inside the object and need no memory.
    host.failAllocation(1, true);
    EXPECT_EQ(0, korvel->setLodSegments(id, 2, points, 0.1));
    host.clearAllocationFailures();
    EXPECT_EQ(2, object(id)->lodPointCount());
}

TEST_F(KorvelLayerFailureTest, CreatingABoltLayerABoltAndInsertingIt)
{
    int layerId = 0;
    for (bool tableCalls : {false, true}) {
        refuseEach(
            tableCalls, [&] { return world->createLayer(7, &layerId, __FILE__, __LINE__) == 0 ? 0 : 1; },
            [&](int result) { EXPECT_EQ(result == 0, world->findLayer(layerId) != nullptr); },
            [&] { ASSERT_EQ(0, world->deleteLayer(layerId)); });
    }
    ASSERT_EQ(0, world->createLayer(7, &layerId, __FILE__, __LINE__));
    IRyLayerInterfaceKorvelBolt* bolts =
        IRyLayerInterfaceKorvelBolt::cast(host.services(), world->findLayer(layerId)->getInterface(7));
    ASSERT_NE(nullptr, bolts);
    // A refused step after the bolt was made takes the bolt back, so that a
    // refusal anywhere keeps nothing.
    int id = 0;
    auto makeAndInsert = [&] {
        if (bolts->createBoltObject(&id, 0) != 0) {
            EXPECT_EQ(0, id);
            return 1;
        }
        if (bolts->setBoltLocation(id, kOrigin, kEast, kNorth) != 0 || bolts->addBoltBody(id, 0, 24, 10, 16, 60, 0) != 0 ||
            bolts->insertBoltObject(id) != 0) {
            EXPECT_EQ(0, bolts->deleteBoltObject(id));
            return 1;
        }
        return 0;
    };
    for (bool tableCalls : {false, true}) {
        refuseEach(
            tableCalls, makeAndInsert, [&](int) {}, [&] { ASSERT_EQ(0, bolts->deleteBoltObject(id)); });
    }
}

TEST_F(KorvelLayerFailureTest, CreatingABarLayerItsInterfaceAndABar)
{
    // The layer, then its interface, which makes the renderer and the
    // index: a refusal of either leaves no renderer or index behind, and
    // the next request tries again.
    int layerId = 0;
    for (bool tableCalls : {false, true}) {
        refuseEach(
            tableCalls,
            [&] {
                if (world->createLayer(5, &layerId, __FILE__, __LINE__) != 0) {
                    return 1;
                }
                // A refused table call may also be the layer's lookup.
                BRyLayer* made = world->findLayer(layerId);
                if (made == nullptr || made->getInterface(5) == nullptr) {
                    EXPECT_EQ(0, world->deleteLayer(layerId));
                    return 1;
                }
                return 0;
            },
            [&](int) {}, [&] { ASSERT_EQ(0, world->deleteLayer(layerId)); });
    }
    ASSERT_EQ(0, world->createLayer(5, &layerId, __FILE__, __LINE__));
    BRyLayer* layer = world->findLayer(layerId);
    host.failAllocation(1, true);
    EXPECT_EQ(nullptr, layer->getInterface(5));
    host.clearAllocationFailures();
    IRyLayerInterfaceKorvelRebar* bars = IRyLayerInterfaceKorvelRebar::cast(host.services(), layer->getInterface(5));
    ASSERT_NE(nullptr, bars);

    const double points[3][3] = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}};
    const double radii[3] = {0, 20, 0};
    int id = 0;
    for (bool tableCalls : {false, true}) {
        refuseEach(
            tableCalls, [&] { return bars->createRebarObject(&id, 0, 5, 3, points, radii); },
            [&](int result) { EXPECT_EQ(result == 0, id != 0); },
            [&] { ASSERT_EQ(0, bars->deleteRebarObject(id)); });
    }
}

TEST(KorvelLayerWithoutWorld, CreatesNoObjectAndGivesBackWhatItMade)
{
    qvethost::ReferenceHost host;
    host.setEcho(false);
    CRyRuntime::instance().fill(nullptr, host.services(), host.tables());
    getLibraryExtFactoryKorvel()->setRuntime(&CRyRuntime::instance());
    CRyLayerKorvelObjects* layer =
        ryPlacementNew<CRyLayerKorvelObjects>(host.services(), 0, __FILE__, __LINE__, 5, 77);
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ(0, layer->rendererId());
    int id = 0;
    EXPECT_EQ(1, layer->createObject(&id));
    EXPECT_EQ(-1, id);
    int indexId = 9;
    EXPECT_EQ(1, layer->createIndex(&indexId));
    EXPECT_EQ(0, indexId);
    ryPlacementDelete(host.services(), static_cast<BRyLayer*>(layer), 0, __FILE__, __LINE__);
    EXPECT_TRUE(hasNoLiveBlocks(host));
    EXPECT_TRUE(hasNoOpenTables(host));
    CRyRuntime::instance().fill(nullptr, nullptr, nullptr);
}
