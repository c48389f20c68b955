// Picks through the picking device on structural-objects layers: the scene
// that holds the layer hands the device its render list,
// and what lies in the pick volume reaches the host's callbacks in world
// coordinates.
#include "BRyRenderingDeviceContext.h"
#include "CRyAutoVector.h"
#include "IRyRenderingInterfacePicker.h"
#include "IRyRenderingInterfaceWindow.h"
#include "IRyLayerInterfaceKorvelBolt.h"
#include "IRyLayerInterfaceKorvelRebar.h"
#include "KorvelLayerFixture.h"
#include "tests/support/SceneAccess.h"
#include "tests/standard/picking/PickRecorder.h"

#include <cmath>
#include <set>
#include <vector>

using qvettest::PickEvent;

namespace {

// The device type given to createRenderingDevice in SetUp. The context of such a device has to
// offer the window interface under 2 and the picker interface under 5, or SetUp stops.
const int kPickingDevice = 3;

// The box from low to high on every axis as six pick planes.
std::vector<CRyVector4d> pickBox(const Point3& low, const Point3& high)
{
    // Each plane is a normal and an offset, and a point is on the inner side where normal · point
    // + offset is not negative. With low x = 0 and high x = 10 the first two planes give x and 10
    // - x: 4 and 6 at x = 4, but 11 and -1 at x = 11, which is outside.
    return {{1, 0, 0, -low[0]}, {-1, 0, 0, high[0]}, {0, 1, 0, -low[1]},
            {0, -1, 0, high[1]}, {0, 0, 1, -low[2]}, {0, 0, -1, high[2]}};
}

} // namespace

// Adds a picking device, a presentation and a material to the fixture's layer. A test places
// members, renders the scene once through pick or pickLayer, and then reads the events the
// recorder took from the picker's callbacks, finding them by the item id that the creating call
// gave out.
class KorvelPickTest : public KorvelLayerTest {
protected:
    void SetUp() override
    {
        // The base comes first: the world, the host and the korvel interface used below are its
        // members.
        KorvelLayerTest::SetUp();
        ASSERT_EQ(0, world->createRenderingDevice(kPickingDevice, &deviceId, __FILE__, __LINE__));
        ASSERT_EQ(0, world->createRenderingDeviceContext(deviceId, &contextId, __FILE__, __LINE__));
        BRyRenderingDeviceContext* context = world->findRenderingDeviceContext(deviceId, contextId);
        ASSERT_NE(nullptr, context);
        window = IRyRenderingInterfaceWindow::cast(host.services(), context->getInterface(2));
        IRyRenderingInterfacePicker* picker =
            IRyRenderingInterfacePicker::cast(host.services(), context->getInterface(5));
        ASSERT_NE(nullptr, window);
        ASSERT_NE(nullptr, picker);
        // Installed before anything is rendered, as the picker reports during the render and the
        // tests have no other source of events.
        recorder.install(picker);

        indexId = makeIndex();
        const std::uint32_t colour = 0xff0000ffu;
        ASSERT_EQ(0, korvel->createPresentation(&presentationId, __FILE__, __LINE__));
        ASSERT_EQ(0, korvel->createMaterial(&materialId, 0, 0));
        // The colour belongs to the pair of presentation and material, so both ids must exist by
        // now. placeBox gives the material to its objects and pickLayer gives the presentation to
        // the picked layer.
        ASSERT_EQ(0, korvel->setMaterialColor(presentationId, materialId, 0, &colour));
        host.clearPrinted();
    }

    void TearDown() override
    {
        // TearDown also runs when an assertion stopped SetUp, and then there may be no world. The
        // context goes before the device it was created on, and both go before the base's
        // tear-down, while the world can still be asked.
        if (world != nullptr) {
            EXPECT_EQ(0, world->deleteRenderingDeviceContext(deviceId, contextId));
            EXPECT_EQ(0, world->deleteRenderingDevice(deviceId));
        }
        KorvelLayerTest::TearDown();
    }

    // The returned id is the itemId of the member's pick events. The checks are EXPECT because an
    // ASSERT can't be used in a function that returns a value.
    int placeBox(const Point3& low, const Point3& high)
    {
        const int id = makeBoxObject(low, high);
        EXPECT_EQ(0, korvel->setMaterialID(id, materialId));
        EXPECT_EQ(0, korvel->addKorvelObject(id, indexId));
        return id;
    }

    // The fixture's layer and index.
    void pick(const std::vector<CRyVector4d>& planes)
    {
        pickLayer(planes, layerId, indexId, layer->rendererId());
    }

    // The fixture's scene shows only the picked pair, drawn with the
    // fixture's presentation, and renders into the picking device.
    void pickLayer(const std::vector<CRyVector4d>& planes, int pickedLayer, int pickedIndex, int pickedRenderer)
    {
        const qvettest::SceneAccess scene(host.services(), world, sceneId, sceneContextId);
        // A fatal assertion leaves only this helper, so the calling test still goes on to its
        // checks with whatever the recorder holds.
        ASSERT_TRUE(scene.complete());
        CRyAutoVector<int> members(host.services());
        ASSERT_TRUE(world->getSceneLayers(sceneId, members));
        // Every pair of layer and index in the scene is set, not just the picked one, because
        // visibility outlasts the render: a pair shown for an earlier pick would otherwise add its
        // events to this one.
        for (int i = 0; i < members.size(); ++i) {
            const int member = *members.at(i);
            BRyLayer* shown = world->findLayer(member);
            int pairs = 0;
            ASSERT_NE(nullptr, shown);
            shown->getIndexCount(&pairs);
            for (int position = 0; position < pairs; ++position) {
                int index = 0;
                int renderer = 0;
                // A layer can count a pair that it can't give yet, as a bar layer does before its
                // first interface is asked for. Such a position has nothing to show or hide.
                if (shown->getIndex(position, &index, &renderer) != 0) {
                    continue;
                }
                // Layer and index must both match, since one layer can have several pairs.
                const bool picked = member == pickedLayer && index == pickedIndex;
                ASSERT_EQ(0, scene.presentation->setLayerVisibility(member, index, picked));
                if (picked) {
                    EXPECT_EQ(pickedRenderer, renderer);
                    ASSERT_EQ(0, scene.presentation->setLayerPresentation(member, index, presentationId));
                }
            }
        }
        // The callbacks run within this call. Nothing here clears the recorder, so a test that
        // picks again after events have arrived must clear it first.
        EXPECT_EQ(0, scene.render(deviceId, contextId, planes));
    }

    // The pointers are the recorder's own, not copies of the events, so take them afresh after
    // recorder.clear() and another pick.
    std::vector<const PickEvent*> trianglesOf(int itemId) const
    {
        std::vector<const PickEvent*> out;
        for (const PickEvent* event : recorder.eventsOfItem(itemId)) {
            if (event->kind == PickEvent::Triangle) {
                out.push_back(event);
            }
        }
        return out;
    }

    int deviceId = 0;
    int contextId = 0;
    int indexId = 0;
    int presentationId = 0;
    int materialId = 0;
    IRyRenderingInterfaceWindow* window = nullptr;
    qvettest::PickRecorder recorder;
};

TEST_F(KorvelPickTest, MembersInsideAcrossAndOutsideThePickVolume)
{
    // Against a volume from 0 to 10, the first box is whole inside, the second spans x = 9 to 11
    // and so meets just the plane x = 10, and the third lies beyond on every axis.
    const int inside = placeBox({2, 2, 2}, {3, 3, 3});
    const int across = placeBox({9, 4, 4}, {11, 5, 5});
    const int outside = placeBox({20, 20, 20}, {21, 21, 21});
    pick(pickBox({0, 0, 0}, {10, 10, 10}));

    // Every face of the inner box arrives whole and uncut.
    EXPECT_EQ(12u, trianglesOf(inside).size());
    // A corner's flag is 0 for a point of the member itself and 1 for one made by cutting, so
    // three zeros mean an untouched triangle.
    for (const PickEvent* triangle : trianglesOf(inside)) {
        EXPECT_EQ((std::vector<int>{0, 0, 0}), triangle->flags);
        EXPECT_EQ(layerId, triangle->layerId);
    }
    const std::vector<const PickEvent*> done = recorder.eventsOf(PickEvent::NodeDone);
    // A set, so that the comparison below asks which members were finished and not how often.
    // Being exact, it also fails if the outer box reports one.
    std::set<int> doneItems;
    for (const PickEvent* event : done) {
        doneItems.insert(event->itemId);
        if (event->itemId == inside) {
            EXPECT_EQ((std::vector<int>{1, 0}), event->flags);
        }
        if (event->itemId == across) {
            // The cut box differs from the whole one in the second flag: 1 here, 0 there.
            EXPECT_EQ((std::vector<int>{1, 1}), event->flags);
        }
    }
    EXPECT_EQ((std::set<int>{inside, across}), doneItems);

    // The straddling box is cut at x = 10: nothing beyond it, and some
    // points made on the plane.
    bool cut = false;
    // Without this the loop would pass on no triangles at all.
    ASSERT_FALSE(trianglesOf(across).empty());
    for (const PickEvent* triangle : trianglesOf(across)) {
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_LE(triangle->points[k][0], 10.0 + 1e-9);
            // Gathered over all triangles, because some rightly have no cut corner: the face at x
            // = 9 is inside the volume.
            cut = cut || triangle->flags[k] == 1;
        }
    }
    EXPECT_TRUE(cut);
    EXPECT_TRUE(recorder.eventsOfItem(outside).empty());
}

TEST_F(KorvelPickTest, AFarMemberIsPickedAtItsWorldPlace)
{
    // Between 2^22 and 2^23 a float's step is 0.5, so the 0.25 in y would be lost if world
    // coordinates went through floats. A double's step here is about 1e-9, well below the 1e-6
    // allowed.
    const double far = 7.25e6;
    const int member = placeBox({far, far, 10}, {far + 0.5, far + 0.25, 10.125});
    // The volume holds the box whole, so no corners are made by cutting and each coordinate must
    // be that of one of two faces.
    pick(pickBox({far - 1, far - 1, 0}, {far + 1, far + 1, 20}));

    const std::vector<const PickEvent*> triangles = trianglesOf(member);
    ASSERT_EQ(12u, triangles.size());
    for (const PickEvent* triangle : triangles) {
        for (const auto& point : triangle->points) {
            EXPECT_TRUE(std::fabs(point[0] - far) < 1e-6 || std::fabs(point[0] - (far + 0.5)) < 1e-6) << point[0];
            EXPECT_TRUE(std::fabs(point[1] - far) < 1e-6 || std::fabs(point[1] - (far + 0.25)) < 1e-6) << point[1];
            EXPECT_TRUE(std::fabs(point[2] - 10) < 1e-6 || std::fabs(point[2] - 10.125) < 1e-6) << point[2];
        }
    }
}

TEST_F(KorvelPickTest, ADetachedOrDeletedMemberIsNoLongerPicked)
{
    const int detached = placeBox({1, 1, 1}, {2, 2, 2});
    const int deleted = placeBox({4, 4, 4}, {5, 5, 5});
    // The third box, in the same volume, shows that the pick works, so the two empty results are
    // not just a render that reported nothing.
    const int kept = placeBox({7, 7, 7}, {8, 8, 8});
    ASSERT_EQ(0, korvel->detachKorvelObject(detached, indexId));
    ASSERT_EQ(0, korvel->deleteObject(deleted));
    pick(pickBox({0, 0, 0}, {10, 10, 10}));
    EXPECT_TRUE(recorder.eventsOfItem(detached).empty());
    EXPECT_TRUE(recorder.eventsOfItem(deleted).empty());
    EXPECT_EQ(12u, trianglesOf(kept).size());
}

TEST_F(KorvelPickTest, ABoltIsPickedOnceInsertedAndNoLongerOnceDeleted)
{
    const int boltLayerId = addSceneLayer(BRyLayer::TYPE_BOLTS);
    BRyLayer* boltLayer = world->findLayer(boltLayerId);
    ASSERT_NE(nullptr, boltLayer);
    IRyLayerInterfaceKorvelBolt* bolts =
        IRyLayerInterfaceKorvelBolt::cast(host.services(), boltLayer->getInterface(7));
    ASSERT_NE(nullptr, bolts);
    int boltIndex = 0;
    int boltRenderer = 0;
    ASSERT_EQ(0, boltLayer->getIndex(0, &boltIndex, &boltRenderer));

    const double far = 3.5e6;
    // The washer's axis is x cross y, the world's z. It starts at z = 5 and, with thickness 1,
    // ends at z = 6.
    const double at[3] = {far, far, 5};
    const double x[3] = {1, 0, 0};
    const double y[3] = {0, 1, 0};
    int bolt = 0;
    ASSERT_EQ(0, bolts->createBoltObject(&bolt, materialId));
    ASSERT_EQ(0, bolts->setBoltLocation(bolt, at, x, y));
    // 2 and 4 are the hole's and the rim's diameters: the points below must lie between radius 1
    // and 2.
    ASSERT_EQ(0, bolts->addBoltWasher(bolt, 0, 2, 4, 1));
    const std::vector<CRyVector4d> around = pickBox({far - 3, far - 3, 0}, {far + 3, far + 3, 10});
    pickLayer(around, boltLayerId, boltIndex, boltRenderer);
    EXPECT_TRUE(recorder.eventsOfItem(bolt).empty());

    // Creating, placing and adding a washer leave the bolt out of the pick; this call brings it
    // in. The volume is the same before and after, so nothing else explains the change.
    ASSERT_EQ(0, bolts->insertBoltObject(bolt));
    pickLayer(around, boltLayerId, boltIndex, boltRenderer);
    const std::vector<const PickEvent*> triangles = trianglesOf(bolt);
    ASSERT_FALSE(triangles.empty());
    // Every point of the washer lies in its annulus at its world place.
    for (const PickEvent* triangle : triangles) {
        EXPECT_EQ(boltLayerId, triangle->layerId);
        for (const auto& point : triangle->points) {
            const double radius = std::hypot(point[0] - far, point[1] - far);
            // The inner bound can be this tight because the volume, 3 to each side, cuts nothing
            // of a washer of radius 2. Just its own corners arrive; points cut from the flat sides
            // of the hole could lie nearer than 1.
            EXPECT_GE(radius, 1.0 - 1e-4);
            EXPECT_LE(radius, 2.0 + 1e-4);
            EXPECT_GE(point[2], 5.0 - 1e-6);
            EXPECT_LE(point[2], 6.0 + 1e-6);
        }
    }
    // A pick volume beside the washer misses it.
    recorder.clear();
    // Starts 10 from the centre where the washer reaches 2. The events of the hit were cleared
    // above, or they would be taken for this pick's.
    pickLayer(pickBox({far + 10, far + 10, 0}, {far + 20, far + 20, 10}), boltLayerId, boltIndex, boltRenderer);
    EXPECT_TRUE(recorder.eventsOfItem(bolt).empty());

    ASSERT_EQ(0, bolts->deleteBoltObject(bolt));
    recorder.clear();
    pickLayer(around, boltLayerId, boltIndex, boltRenderer);
    EXPECT_TRUE(recorder.eventsOfItem(bolt).empty());
}

TEST_F(KorvelPickTest, ABarIsPickedOnceCreatedAndNoLongerOnceDeleted)
{
    const int barLayerId = addSceneLayer(BRyLayer::TYPE_REINFORCING_BARS);
    BRyLayer* barLayer = world->findLayer(barLayerId);
    ASSERT_NE(nullptr, barLayer);
    IRyLayerInterfaceKorvelRebar* bars = IRyLayerInterfaceKorvelRebar::cast(host.services(), barLayer->getInterface(5));
    ASSERT_NE(nullptr, bars);
    int barIndex = 0;
    int barRenderer = 0;
    // Read after getInterface, as the layer makes its index and renderer with the first interface
    // asked for.
    ASSERT_EQ(0, barLayer->getIndex(0, &barIndex, &barRenderer));

    const double far = 2.25e6;
    const double points[2][3] = {{far, far, 0}, {far + 10, far, 0}};
    const double radii[2] = {0, 0};
    int bar = 0;
    // Unlike a bolt, a bar needs no further insert call: creating it is enough for the pick below
    // to find it.
    ASSERT_EQ(0, bars->createRebarObject(&bar, materialId, 0.5, 2, points, radii));
    // A pick across the middle of the bar cuts its tube at x = far + 4.
    pickLayer(pickBox({far + 4, far - 1, -1}, {far + 6, far + 1, 1}), barLayerId, barIndex, barRenderer);
    const std::vector<const PickEvent*> triangles = trianglesOf(bar);
    ASSERT_FALSE(triangles.empty());
    for (const PickEvent* triangle : triangles) {
        EXPECT_EQ(barLayerId, triangle->layerId);
        for (const auto& point : triangle->points) {
            EXPECT_GE(point[0], far + 4 - 1e-6);
            EXPECT_LE(point[0], far + 6 + 1e-6);
            // On the tube of 16 flat sides around the centre line.
            const double radial = std::hypot(point[1] - far, point[2]);
            // The cut makes points anywhere along the flat sides, not just at corners. The middle
            // of a side is nearest to the centre line, at 0.5 × cos(π / 16) = 0.4904.
            EXPECT_GE(radial, 0.5 * std::cos(3.14159265358979 / 16) - 1e-4);
            EXPECT_LE(radial, 0.5 + 1e-4);
        }
    }
    ASSERT_EQ(0, bars->deleteRebarObject(bar));
    recorder.clear();
    pickLayer(pickBox({far + 4, far - 1, -1}, {far + 6, far + 1, 1}), barLayerId, barIndex, barRenderer);
    EXPECT_TRUE(recorder.eventsOfItem(bar).empty());
}
