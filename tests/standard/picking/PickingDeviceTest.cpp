// Picks through the library: a picking device and its context made through
// a world, point layers with their octree indexes and presentation
// renderers, and a scene of those layers that hands its render list to the
// context's window interface.
#include "BRyLayer.h"
#include "BRyRenderer.h"
#include "BRyRenderingDevice.h"
#include "BRyRenderingDeviceContext.h"
#include "IRyLayerInterfacePoint.h"
#include "IRyRendererInterfacePresentation.h"
#include "IRyRenderingInterfacePicker.h"
#include "IRyRenderingInterfaceWindow.h"
#include "core/CRyWorld.h"
#include "tests/core/QvetLibraryFixture.h"
#include "tests/standard/picking/PickRecorder.h"
#include "tests/support/SceneAccess.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

using qvettest::PickEvent;
using qvettest::PickRecorder;

namespace {

// Three doubles in a row, which addPoints relies on when it passes a vector of these as an array
// of double[3].
typedef std::array<double, 3> Point;

const int kPickingDevice = 3;
// Serves both as the subtype a layer is created with and as the interface type it is then asked
// for.
const int kPointLayer = 8;

// A point layer as a host builds one: a presentation with one material in
// state 0, and point sets of that material.
struct PointLayer {
    int layerId = 0;
    int indexId = 0;
    int rendererId = 0;
    int presentationId = 0;
    int materialId = 0;
    // Copies of the struct share this pointer and the next one, and nothing here releases them.
    // Both can still be null if makePointLayer returned early.
    IRyLayerInterfacePoint* points = nullptr;
    IRyRendererInterfacePresentation* renderer = nullptr;
};

// Gives each test its own world, picking device, device context with the recorder installed, and
// standard scene. A test makes layers and point sets, calls pick and then reads the recorder.
// Events add up over the picks of one test until recorder.clear, but do not pass from test to
// test, because gtest builds a new fixture object for each.
class PickingDeviceTest : public QvetLibraryTest {
protected:
    void SetUp() override
    {
        // Comes before the base SetUp so that it is already in force during that call.
        host.setEcho(false);
        QvetLibraryTest::SetUp();
        world = library->createWorld(&worldId, __FILE__, __LINE__);
        ASSERT_NE(nullptr, world);
        ASSERT_EQ(0, world->createRenderingDevice(kPickingDevice, &deviceId, __FILE__, __LINE__));
        ASSERT_EQ(0, world->createRenderingDeviceContext(deviceId, &contextId, __FILE__, __LINE__));
        BRyRenderingDeviceContext* context = world->findRenderingDeviceContext(deviceId, contextId);
        ASSERT_NE(nullptr, context);
        window = IRyRenderingInterfaceWindow::cast(host.services(), context->getInterface(2));
        // The window and the picker are two interfaces of the same device context, told apart by
        // the type number: 2 and 5.
        picker = IRyRenderingInterfacePicker::cast(host.services(), context->getInterface(5));
        ASSERT_NE(nullptr, window);
        ASSERT_NE(nullptr, picker);
        // Done once per test; pick never sets the tag or the callbacks again, so later picks
        // depend on the picker keeping them.
        recorder.install(picker);
        ASSERT_EQ(0, world->createScene(qvettest::kStandardScene, &sceneId, __FILE__, __LINE__));
        ASSERT_EQ(0, world->createSceneContext(sceneId, &sceneContextId, __FILE__, __LINE__));
    }

    void TearDown() override
    {
        // gtest runs TearDown even when an ASSERT in SetUp has failed, so the world can still be
        // null here.
        if (world != nullptr) {
            // Undoes SetUp in reverse order: each context goes before the scene or device whose id
            // it was made with.
            EXPECT_EQ(0, world->deleteSceneContext(sceneId, sceneContextId));
            EXPECT_EQ(0, world->deleteScene(sceneId));
            EXPECT_EQ(0, world->deleteRenderingDeviceContext(deviceId, contextId));
            EXPECT_EQ(0, world->deleteRenderingDevice(deviceId));
        }
        QvetLibraryTest::TearDown();
    }

    // Reports failures with EXPECT and ADD_FAILURE because a gtest ASSERT needs a function that
    // returns void. After a failure the caller gets a partly filled layer and the test runs on,
    // already marked as failed.
    PointLayer makePointLayer()
    {
        PointLayer layer;
        EXPECT_EQ(0, world->createLayer(kPointLayer, &layer.layerId, __FILE__, __LINE__));
        BRyLayer* object = world->findLayer(layer.layerId);
        if (object == nullptr) {
            ADD_FAILURE() << "no point layer";
            return layer;
        }
        layer.points = IRyLayerInterfacePoint::cast(host.services(), object->getInterface(kPointLayer));
        // The index and the renderer are looked up and not created here: the layer already has
        // this pair at position 0.
        EXPECT_EQ(0, object->getIndex(0, &layer.indexId, &layer.rendererId));
        BRyRenderer* renderer = world->findRenderer(layer.rendererId);
        layer.renderer = renderer != nullptr
                             ? IRyRendererInterfacePresentation::cast(host.services(), renderer->getInterface(2))
                             : nullptr;
        if (layer.points == nullptr || layer.renderer == nullptr) {
            ADD_FAILURE() << "point layer without its interfaces";
            return layer;
        }
        const std::uint32_t colour = 0xff00ff00u;
        EXPECT_EQ(0, layer.points->createPresentation(&layer.presentationId, __FILE__, __LINE__));
        EXPECT_EQ(0, layer.points->createMaterial(&layer.materialId, 0, 0));
        // Needs the ids from both calls above, so it has to come last. The 0 is the material state
        // that the struct's comment speaks of.
        EXPECT_EQ(0, layer.points->setPointMaterialColor(layer.presentationId, layer.materialId, 0, &colour));
        return layer;
    }

    // One call makes one item. The returned id is what eventsOfItem, sequenceOf and pickedPoints
    // search for, so a test has to keep it to find the item's events; it stays 0 if the call fails
    // without setting it.
    int addPoints(const PointLayer& layer, const std::vector<Point>& points)
    {
        int itemId = 0;
        // The cast views the vector's contiguous storage as rows of three doubles, and the count
        // is in points, not in doubles.
        EXPECT_EQ(0, layer.points->createPointSet(&itemId, layer.materialId, static_cast<int>(points.size()),
                                                  reinterpret_cast<const double(*)[3]>(points.data())));
        return itemId;
    }

    // One pick over the layers with the pick planes and the scene's
    // clipping planes: the scene holds just these layers, in this order, each
    // drawn with its presentation, and renders into the picking device.
    void pick(const std::vector<CRyVector4d>& planes, const std::vector<PointLayer>& layers,
              const std::vector<CRyVector4d>& clippingPlanes = {})
    {
        const qvettest::SceneAccess scene(host.services(), world, sceneId, sceneContextId);
        // An ASSERT leaves only this function. The calling test goes on, and its expectations then
        // see whatever was recorded so far.
        ASSERT_TRUE(scene.complete());
        CRyAutoVector<int> members(host.services());
        // Membership outlasts a pick, so the scene is emptied first; otherwise a second pick would
        // add to the layers of the one before. The ids are collected in a local list before the
        // first removal.
        world->getSceneLayers(sceneId, members);
        for (int i = 0; i < members.size(); ++i) {
            world->removeLayerFromScene(sceneId, *members.at(i));
        }
        for (const PointLayer& layer : layers) {
            ASSERT_EQ(0, world->addLayerToScene(sceneId, layer.layerId));
            // On the layer's index 0, whose record every pair without one of
            // its own falls back to.
            ASSERT_EQ(0, scene.presentation->setLayerPresentation(layer.layerId, 0, layer.presentationId));
        }
        // Passed on with every pick, also when empty, so each pick states its own clipping planes.
        ASSERT_EQ(0, scene.setClippingPlanes(host.services(), clippingPlanes));
        // The recorder is not cleared here, so a second pick appends its events to those of the
        // first.
        EXPECT_EQ(0, scene.render(deviceId, contextId, planes));
    }

    // The picked points of an item: the first end of every line it got.
    std::vector<Point> pickedPoints(int itemId) const
    {
        std::vector<Point> out;
        // A point reaches the recorder as a line followed by a lineEx, so taking only the lines
        // yields each surviving point once per pick, in callback order.
        for (const PickEvent* event : recorder.eventsOfItem(itemId)) {
            if (event->kind == PickEvent::Line) {
                out.push_back(event->points[0]);
            }
        }
        return out;
    }

    std::string sequenceOf(int itemId) const
    {
        std::string out;
        for (const PickEvent* event : recorder.eventsOfItem(itemId)) {
            // Indexed by the value of PickEvent::Kind, so the order must be that of the
            // enumeration, from NodeTest at 0 to Triangle at 4. A new kind needs an entry here, or
            // the lookup runs past the end.
            static const char* const names[] = {"test", "done", "line", "lineEx", "triangle"};
            out += out.empty() ? "" : " ";
            out += names[event->kind];
        }
        return out;
    }

    // The id the library hands out next, found by taking one.
    int nextId()
    {
        // The probe uses up the id it returns. The difference between two results is therefore 1
        // for the first probe plus the number of ids handed out in between.
        int id = 0;
        EXPECT_EQ(0, world->createRenderer(3, &id));
        EXPECT_EQ(0, world->deleteRenderer(id));
        return id;
    }

    CRyWorld* world = nullptr;
    int worldId = 0;
    int deviceId = 0;
    int contextId = 0;
    int sceneId = 0;
    int sceneContextId = 0;
    IRyRenderingInterfaceWindow* window = nullptr;
    IRyRenderingInterfacePicker* picker = nullptr;
    PickRecorder recorder;
};

// The pick volume [0, 10] on every axis.
std::vector<CRyVector4d> pickBox()
{
    // A plane {a, b, c, d} keeps the side where a*x + b*y + c*z + d is positive. For {-1, 0, 0,
    // 10}, x = 9.5 gives 0.5 and lies inside, while x = 10.5 gives -0.5 and lies outside.
    return {{1, 0, 0, 0}, {-1, 0, 0, 10}, {0, 1, 0, 0}, {0, -1, 0, 10}, {0, 0, 1, 0}, {0, 0, -1, 10}};
}

TEST_F(PickingDeviceTest, PointSetsAreHitMissedAndCutAtTheFacesOfThePickVolume)
{
    const PointLayer layer = makePointLayer();
    struct Case {
        const char* what;
        std::vector<Point> points;
        std::string sequence;     // the item's callbacks
        std::vector<Point> picked; // the points that reach the line callback
        // This and whollyInside are compared only when the matching event was recorded, so they
        // have no effect in the row whose sequence is empty.
        std::vector<int> done;     // emitted, clipped
        int whollyInside;
    };
    // A point exactly on a face counts as cut: x = 10 gives 0 and is dropped. The set on the face
    // still gets its test and a done with {0, 1}, while the set beyond the face gets no callback
    // at all. In the corner case {-1, -1, -1} fails the three lower planes and {1, 1, 1} passes
    // all six.
    const std::vector<Case> cases = {
        {"inside", {{5, 5, 5}, {5, 5, 6}}, "test line lineEx line lineEx done", {{5, 5, 5}, {5, 5, 6}}, {1, 0}, 1},
        {"across the face x = 10", {{9.5, 5, 5}, {10.5, 5, 5}}, "test line lineEx done", {{9.5, 5, 5}}, {1, 1}, 0},
        {"on the face x = 10", {{10, 5, 5}, {10, 6, 5}}, "test done", {}, {0, 1}, 0},
        {"beyond the face x = 10", {{10.5, 5, 5}, {11, 5, 5}}, "", {}, {}, 0},
        {"across the corner", {{-1, -1, -1}, {1, 1, 1}}, "test line lineEx done", {{1, 1, 1}}, {1, 1}, 0},
    };
    // All sets share one layer and one pick, so the item id is the only way back to the case. The
    // pointers stay valid because cases is const and outlives the map.
    std::map<int, const Case*> byItem;
    for (const Case& c : cases) {
        byItem[addPoints(layer, c.points)] = &c;
    }
    pick(pickBox(), {layer});

    for (const auto& entry : byItem) {
        const Case& c = *entry.second;
        EXPECT_EQ(c.sequence, sequenceOf(entry.first)) << c.what;
        EXPECT_EQ(c.picked, pickedPoints(entry.first)) << c.what;
        for (const PickEvent* event : recorder.eventsOfItem(entry.first)) {
            // Comparing the four ids as one vector shows all of them in a single failure message.
            EXPECT_EQ((std::vector<int>{worldId, deviceId, contextId, layer.layerId}),
                      (std::vector<int>{event->worldId, event->deviceId, event->contextId, event->layerId}))
                << c.what;
            if (event->kind == PickEvent::NodeTest) {
                EXPECT_EQ(layer.indexId, event->indexId);
                EXPECT_EQ(std::vector<int>{c.whollyInside}, event->flags) << c.what;
            }
            if (event->kind == PickEvent::NodeDone) {
                EXPECT_EQ(c.done, event->flags) << c.what;
            }
        }
    }
    EXPECT_TRUE(host.errors().empty());
}

TEST_F(PickingDeviceTest, ItemsTheHostSkipsGetOnlyTheirTest)
{
    const PointLayer layer = makePointLayer();
    const int skipped = addPoints(layer, {{2, 2, 2}, {3, 3, 3}});
    const int kept = addPoints(layer, {{4, 4, 4}, {5, 5, 5}});
    // A nonzero answer ends the item: neither lines nor a done event follow its test. The other
    // item of the same layer gets 0 and goes on as usual.
    recorder.nodeTestAnswer = [skipped](const PickEvent& test) { return test.itemId == skipped ? 1 : 0; };
    pick(pickBox(), {layer});

    EXPECT_EQ("test", sequenceOf(skipped));
    EXPECT_EQ("test line lineEx line lineEx done", sequenceOf(kept));
}

TEST_F(PickingDeviceTest, ClippingPlanesOfTheSceneCutOnlyMaterialsWithDynamicClipping)
{
    PointLayer clipped = makePointLayer();
    PointLayer unclipped = makePointLayer();
    ASSERT_EQ(0, clipped.renderer->setMaterialDynamicClipping(clipped.presentationId, clipped.materialId, 0, 1));
    ASSERT_EQ(0,
              unclipped.renderer->setMaterialDynamicClipping(unclipped.presentationId, unclipped.materialId, 0, 0));
    // With the clipping plane {-1, 0, 0, 6}, x = 2 gives 4 and stays, while x = 7 gives -1 and x =
    // 8 gives -2, so both are cut. All points lie within the pick box, so whatever disappears was
    // removed by the clipping plane.
    const std::vector<Point> across = {{2, 5, 5}, {8, 5, 5}};
    const std::vector<Point> beyond = {{7, 6, 6}, {8, 6, 6}};
    const int clippedAcross = addPoints(clipped, across);
    const int clippedBeyond = addPoints(clipped, beyond);
    const int unclippedAcross = addPoints(unclipped, across);
    const int unclippedBeyond = addPoints(unclipped, beyond);

    pick(pickBox(), {clipped, unclipped}, {{-1, 0, 0, 6}}); // the scene keeps x <= 6

    EXPECT_EQ((std::vector<Point>{{2, 5, 5}}), pickedPoints(clippedAcross));
    // Differs from a set wholly beyond a pick plane, which does not even get a test.
    EXPECT_EQ("test done", sequenceOf(clippedBeyond)) << "wholly beyond a clipping plane";
    EXPECT_EQ(across, pickedPoints(unclippedAcross));
    EXPECT_EQ(beyond, pickedPoints(unclippedBeyond));
    for (int item : {clippedAcross, clippedBeyond, unclippedAcross, unclippedBeyond}) {
        const auto events = recorder.eventsOfItem(item);
        ASSERT_FALSE(events.empty());
        // The last event of an item after a single pick is its done, whose flags are emitted and
        // clipped in that order. The ASSERT above is needed because back must not be called on an
        // empty vector.
        EXPECT_EQ(0, events.back()->flags[1]) << "clipping planes never set the clipped flag, item " << item;
    }
    EXPECT_EQ((std::vector<int>{0, 0}), recorder.eventsOfItem(clippedBeyond).back()->flags);
}

// The scene state decides what is picked: a layer hidden through the record
// of its index 0, which its pair falls back to, gives the device nothing;
// one whose own pair record is visible again is picked.
TEST_F(PickingDeviceTest, OnlyThePairsTheSceneStateShowsArePicked)
{
    const PointLayer hidden = makePointLayer();
    const PointLayer shownAgain = makePointLayer();
    const PointLayer shown = makePointLayer();
    const int hiddenItem = addPoints(hidden, {{1, 1, 1}, {2, 2, 2}});
    const int shownAgainItem = addPoints(shownAgain, {{3, 3, 3}, {4, 4, 4}});
    const int shownItem = addPoints(shown, {{5, 5, 5}, {6, 6, 6}});
    const qvettest::SceneAccess scene(host.services(), world, sceneId, sceneContextId);
    ASSERT_TRUE(scene.complete());
    ASSERT_EQ(0, scene.presentation->setLayerVisibility(hidden.layerId, 0, false));
    ASSERT_EQ(0, scene.presentation->setLayerVisibility(shownAgain.layerId, 0, false));
    // This call names the layer's real index and not 0, so it gives the pair a record of its own,
    // which the test expects to be visible although index 0 is hidden.
    ASSERT_EQ(0, scene.presentation->setLayerPresentation(shownAgain.layerId, shownAgain.indexId,
                                                          shownAgain.presentationId));

    // pick sets the presentation on index 0 of all three layers again; the hidden layer has to
    // stay hidden in spite of that.
    pick(pickBox(), {hidden, shownAgain, shown});
    EXPECT_TRUE(recorder.eventsOfItem(hiddenItem).empty());
    EXPECT_EQ("test line lineEx line lineEx done", sequenceOf(shownAgainItem));
    EXPECT_EQ("test line lineEx line lineEx done", sequenceOf(shownItem));

    // Without this the events of the first pick would remain, and the sequence of shownItem would
    // come out twice as long.
    recorder.clear();
    // Now the pair's own record is hidden as well as the one at index 0, so nothing is left to
    // show the layer.
    ASSERT_EQ(0, scene.presentation->setLayerVisibility(shownAgain.layerId, shownAgain.indexId, false));
    pick(pickBox(), {hidden, shownAgain, shown});
    EXPECT_TRUE(recorder.eventsOfItem(shownAgainItem).empty());
    EXPECT_EQ("test line lineEx line lineEx done", sequenceOf(shownItem));
}

TEST_F(PickingDeviceTest, EveryPickTakesAnIndexAndARendererContextPerLayerAndGivesThemBack)
{
    const PointLayer first = makePointLayer();
    const PointLayer second = makePointLayer();
    // The second layer stays without points on purpose: the count below expects it to take its
    // contexts all the same.
    addPoints(first, {{1, 1, 1}, {2, 2, 2}});

    const int before = nextId();
    pick(pickBox(), {first, second});
    pick(pickBox(), {first, second});
    const int after = nextId();
    // With before at 100, the two picks use ids 101 to 108 and the next probe gets 109, which is
    // 100 + 1 + 8.
    EXPECT_EQ(before + 1 + 2 * 2 * 2, after) << "two picks of two layers, two contexts per layer";

    for (const PointLayer& layer : {first, second}) {
        CRyAutoVector<int> contexts(host.services());
        // The ids are used up for good, but the contexts behind them must be gone: neither the
        // index nor the renderer may still list one after the picks.
        world->getContexts(layer.indexId, contexts);
        EXPECT_EQ(0, contexts.size()) << "index " << layer.indexId;
        world->getContexts(layer.rendererId, contexts);
        EXPECT_EQ(0, contexts.size()) << "renderer " << layer.rendererId;
    }
    // Without layers a pick touches nothing.
    const int idle = nextId();
    // The probe for idle used one id itself, so a pick that takes none leaves the next one at idle
    // + 1.
    pick(pickBox(), {});
    EXPECT_EQ(idle + 1, nextId());
}

TEST_F(PickingDeviceTest, DeletedItemsAndLayersAreNeverReported)
{
    const PointLayer gone = makePointLayer();
    const PointLayer layer = makePointLayer();
    const int deleted = addPoints(layer, {{1, 1, 1}, {2, 2, 2}});
    const int kept = addPoints(layer, {{3, 3, 3}, {4, 4, 4}});
    // These points lie inside the pick box, so they would show up in the recorder if the layer
    // were still drawn.
    addPoints(gone, {{1, 1, 1}, {2, 2, 2}});
    ASSERT_EQ(0, layer.points->deletePointSet(deleted));
    // The layer goes before pick puts it into the scene, so addLayerToScene and
    // setLayerPresentation must both return 0 for an id that no longer has a layer.
    ASSERT_EQ(0, world->deleteLayer(gone.layerId));
    // Emptied just before the pick, so that the text searched for below can only come from the
    // pick itself.
    host.clearErrors();
    host.clearPrinted();

    // The deleted layer is still a member of the scene: the scene skips it
    // with its message and the next layer is picked.
    pick(pickBox(), {gone, layer});
    EXPECT_TRUE(recorder.eventsOfItem(deleted).empty());
    EXPECT_EQ("test line lineEx line lineEx done", sequenceOf(kept));
    for (const PickEvent& event : recorder.events()) {
        EXPECT_EQ(layer.layerId, event.layerId);
    }
    EXPECT_NE(std::string::npos, host.printedText().find("Layer " + std::to_string(gone.layerId) +
                                                          " attached to Scene " + std::to_string(sceneId) +
                                                          " but not found.\n"));
    // The message was expected, so it is not left behind for TearDown.
    host.clearErrors();
    host.clearPrinted();
}

TEST_F(PickingDeviceTest, LayerWhosePresentationIsRefusedIsSkippedAndTheNextIsPicked)
{
    PointLayer refused = makePointLayer();
    const PointLayer layer = makePointLayer();
    addPoints(refused, {{1, 1, 1}, {2, 2, 2}});
    const int item = addPoints(layer, {{3, 3, 3}, {4, 4, 4}});
    // Changes only the id in this local struct. Since pick asserts that setLayerPresentation
    // returns 0, the unknown id has to be accepted there and be refused only while the scene
    // renders.
    refused.presentationId = 999999;

    const int before = nextId();
    pick(pickBox(), {refused, layer});
    // With before at 50, two contexts for each of the two layers take 51 to 54 and the probe
    // returns 55. Had the refused layer been dropped before its contexts were made, the result
    // would be 53.
    EXPECT_EQ(before + 1 + 2 * 2, nextId()) << "the refused layer's contexts were made and given back";
    for (const PickEvent& event : recorder.events()) {
        // The refused layer's set lies inside the pick box too, so this shows that it did not get
        // as far as a test.
        EXPECT_EQ(item, event.itemId);
    }
    EXPECT_EQ("test line lineEx line lineEx done", sequenceOf(item));
    EXPECT_NE(std::string::npos, host.printedText().find("no such presentation 999999"));
    host.clearErrors();
    host.clearPrinted();
}

// Six planes that pass through the set's box but keep both of its points,
// then one that cuts: every plane the walk hands over still cuts.
TEST_F(PickingDeviceTest, PickVolumesOfMoreThanSixPlanesCutWithEveryPlane)
{
    const PointLayer layer = makePointLayer();
    const int item = addPoints(layer, {{3, 3, 3}, {5, 5, 5}});
    // Each of the first six planes gives 0.5 for both points because their coordinates are equal,
    // yet a box corner such as {3, 5, 3} gives -1.5 on the first. The boxes alone can therefore
    // not settle these planes. The seventh gives 1 for x = 3 and -1 for x = 5, so it alone removes
    // a point.
    const std::vector<CRyVector4d> planes = {{1, -1, 0, 0.5}, {-1, 1, 0, 0.5}, {1, 0, -1, 0.5}, {-1, 0, 1, 0.5},
                                             {0, 1, -1, 0.5}, {0, -1, 1, 0.5}, {-1, 0, 0, 4}};
    pick(planes, {layer});
    EXPECT_EQ((std::vector<Point>{{3, 3, 3}}), pickedPoints(item));
    // The one surviving point sets emitted, and the point lost to the seventh plane sets clipped.
    EXPECT_EQ((std::vector<int>{1, 1}), recorder.eventsOfItem(item).back()->flags);
}

TEST_F(PickingDeviceTest, TheTagAndCallbacksStayFromPickToPickUntilChanged)
{
    const PointLayer layer = makePointLayer();
    const int item = addPoints(layer, {{3, 3, 3}, {4, 4, 4}});
    pick(pickBox(), {layer});
    pick(pickBox(), {layer});
    // The recorder was not cleared between the picks, so the full sequence must appear twice.
    EXPECT_EQ("test line lineEx line lineEx done test line lineEx line lineEx done", sequenceOf(item));

    IRyRenderingInterfacePicker::LineCallback line = nullptr;
    IRyRenderingInterfacePicker::LineExCallback lineEx = nullptr;
    std::intptr_t tag = 0;
    // The variables start as null and 0, so the checks below pass only if the getters write what
    // the picker holds.
    picker->getLineCallback(&line);
    picker->getLineExCallback(&lineEx);
    picker->getTag(&tag);
    EXPECT_NE(nullptr, line);
    EXPECT_NE(nullptr, lineEx);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(&recorder), tag);

    // Callbacks taken away are not called; the rest go on.
    recorder.clear();
    picker->setLineCallback(nullptr);
    picker->setNodeCallback(nullptr);
    pick(pickBox(), {layer});
    // Without a node callback there is nobody to ask, and the item is picked as if the answer had
    // been 0. The lineEx and done callbacks do not depend on the two that were removed.
    EXPECT_EQ("lineEx lineEx done", sequenceOf(item));
    // line still holds the function from the earlier call, so null here proves that the getter
    // writes an empty callback too.
    picker->getLineCallback(&line);
    EXPECT_EQ(nullptr, line);
}

TEST_F(PickingDeviceTest, TheDeviceAndItsContextAreLibraryObjectsOfTheStandardExtension)
{
    BRyRenderingDevice* device = world->findRenderingDevice(deviceId);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(kPickingDevice, device->subtype());
    // Includes 2 and 5, which the device's context does serve: they have to be asked of the
    // context and not of the device.
    for (int type : {0, 2, 5, 7}) {
        EXPECT_EQ(nullptr, device->getInterface(type)) << "the device serves no interface, type " << type;
    }
    BRyRenderingDeviceContext* context = world->findRenderingDeviceContext(deviceId, contextId);
    ASSERT_NE(nullptr, context);
    // Leaves out 2 and 5, the two types that SetUp casts to the window and the picker.
    for (int type : {0, 1, 3, 6, 7, 8}) {
        EXPECT_EQ(nullptr, context->getInterface(type)) << "type " << type;
    }
    EXPECT_TRUE(host.errors().empty()) << "unserved types are not reported";

    // The OpenGL device's subtype is left to its own extension; others are
    // reported.
    int other = 0;
    host.clearErrors();
    // Refusing a subtype has two visible effects, the return value 2 and an error at the host. The
    // errors are cleared just before, so the one found afterwards belongs to this call.
    EXPECT_EQ(2, world->createRenderingDevice(4, &other, __FILE__, __LINE__));
    EXPECT_FALSE(host.errors().empty());
    // The error was provoked by the test, so it is removed before TearDown runs.
    host.clearErrors();
}

} // namespace
