// The scene state of a scene context through its presentation interface:
// layer states with their fallback, lights, ambient colour and clipping
// planes; the window notices each change sends; the debug nodes of its
// records; and what it does with bad input.
#include "BRyLayer.h"
#include "IRyNotifyReasonInvalidateWindow.h"
#include "host/DebugTreeReader.h"
#include "standard/scene/CRyNotifyInvalidateWindow.h"
#include "tests/standard/scene/SceneFixture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

namespace {

using qvethost::snapshotDebugTree;

// Copying bytes keeps R, G, B, A in memory order on any machine; on a little-endian one rgba(0x10,
// 0x20, 0x30, 0xff) is the number 0xff302010.
std::uint32_t rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    const std::uint8_t bytes[4] = {r, g, b, a};
    std::uint32_t colour = 0;
    std::memcpy(&colour, bytes, sizeof colour);
    return colour;
}

class SceneStateTest : public SceneTest {
protected:
    CRyDebugNode* contextNode(int which = 0) { return access(which).context->debugNode(); }

    // Copies the planes into a standard vector, so that the tests can compare them after the
    // library's vector is gone. A failed read is noted but does not stop the test.
    std::vector<CRyVector4d> planesOf(IRySceneInterfacePresentation* scene)
    {
        CRyAutoVector<CRyVector4d> planes(host.services());
        EXPECT_EQ(0, scene->getDynamicClippingPlanes(planes));
        std::vector<CRyVector4d> out;
        for (int i = 0; i < planes.size(); ++i) {
            out.push_back(*planes.at(i));
        }
        return out;
    }

    // Creating a light sends a notice to context 0, so tests that count notices call clearHeard
    // afterwards.
    int newLight()
    {
        int id = 0;
        EXPECT_EQ(0, state()->createLight(&id));
        return id;
    }

    // Drops what was heard by both recorders; an action waiting in onNextNotice stays armed.
    void clearHeard()
    {
        heard[0]->notices.clear();
        heard[1]->notices.clear();
    }
};

TEST_F(SceneStateTest, EveryChangeSendsOneWindowNoticeNamedAfterItsOperationToItsContextOnly)
{
    // The notice this light sends is thrown away by clearHeard before the first case.
    const int light = newLight();
    IRySceneInterfacePresentation* scene = state();
    const std::uint32_t ambient = rgba(1, 2, 3, 4);
    const std::uint8_t rgb[3] = {9, 8, 7};
    const float vector[3] = {1, 2, 3};
    struct Case {
        const char* operation;
        std::function<int()> change;
    };
    // The order matters. The first row creates the record of pair (5, 6), which starts visible
    // with state block 0, so the next two rows really change it. Pair (5, 9) has no record yet and
    // covers a setter that has to make one. deleteLight stands last because the rows before it
    // still need the light.
    const Case cases[] = {
        {"setLayerPresentation", [&] { return scene->setLayerPresentation(5, 6, 7); }},
        {"setLayerStateblock", [&] { return scene->setLayerStateblock(5, 6, 8); }},
        {"setLayerVisibility", [&] { return scene->setLayerVisibility(5, 6, false); }},
        {"setLayerVisibility", [&] { return scene->setLayerVisibility(5, 9, false); }},
        {"createLight", [&] { int id = 0; return scene->createLight(&id); }},
        {"setAmbientLight", [&] { return scene->setAmbientLight(&ambient); }},
        {"setLightType", [&] { return scene->setLightType(light, 1); }},
        {"setLightColor", [&] { return scene->setLightColor(light, rgb); }},
        {"setLightPosition", [&] { return scene->setLightPosition(light, vector); }},
        {"setLightDirection", [&] { return scene->setLightDirection(light, vector); }},
        {"setDynamicClippingPlanes", [&] { return access().setClippingPlanes(host.services(), {{1, 0, 0, 1}}); }},
        {"deleteLight", [&] { return scene->deleteLight(light); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        clearHeard();
        EXPECT_EQ(0, c.change());
        // Fatal on purpose: front() on an empty list would be undefined.
        ASSERT_EQ(1u, heard[0]->notices.size());
        const HeardSceneNotice& notice = heard[0]->notices.front();
        EXPECT_EQ(RY_NOTIFY_INVALIDATE_WINDOW, notice.type);
        EXPECT_EQ(c.operation, notice.text);
        EXPECT_EQ(sceneId, notice.sceneId);
        EXPECT_EQ(contextIds[0], notice.contextId);
        EXPECT_TRUE(heard[1]->notices.empty());
    }
    // Errors are not cleared between the cases, so this covers the whole table.
    EXPECT_TRUE(host.errors().empty());
}

TEST_F(SceneStateTest, GettersAndUnchangedLayerValuesSendNothingWhileAnUnchangedAmbientColourStillDoes)
{
    IRySceneInterfacePresentation* scene = state();
    ASSERT_EQ(0, scene->setLayerPresentation(5, 6, 7));
    ASSERT_EQ(0, scene->setLayerVisibility(5, 6, true));  // the new record was visible already
    clearHeard();
    EXPECT_EQ(0, scene->setLayerPresentation(5, 6, 7));
    // A new record has state block 0, so this value is unchanged although it was never set before.
    EXPECT_EQ(0, scene->setLayerStateblock(5, 6, 0));
    EXPECT_EQ(0, scene->setLayerVisibility(5, 6, true));
    int value = 0;
    bool visible = false;
    std::uint32_t colour = 0;
    scene->getLayerPresentation(5, 6, &value);
    scene->getLayerVisibility(5, 6, &visible);
    scene->getAmbientLight(&colour);
    EXPECT_TRUE(heard[0]->notices.empty());

    // The colour was just read from the state, so both calls store what is there already. Unlike
    // the layer setters, this one does not compare first and sends a notice each time.
    EXPECT_EQ(0, scene->setAmbientLight(&colour));
    EXPECT_EQ(0, scene->setAmbientLight(&colour));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<std::string>{"setAmbientLight", "setAmbientLight"}), heard[0]->texts());
}

TEST_F(SceneStateTest, SceneNoticesReachEveryContextContextNoticesOneAndNoneAfterTheContextIsGone)
{
    const qvettest::SceneAccess first = access(0);
    const CRyNotifyInvalidateWindow notice("probe");
    // A notice given to the scene goes to the observers of both contexts, and each hears it with
    // the id of its own context.
    EXPECT_EQ(0, first.scene->notify(&notice));
    EXPECT_EQ(std::vector<std::string>{"probe"}, heard[0]->texts());
    EXPECT_EQ(std::vector<std::string>{"probe"}, heard[1]->texts());
    EXPECT_EQ(contextIds[1], heard[1]->notices.front().contextId);

    clearHeard();
    ASSERT_EQ(0, world->deleteSceneContext(sceneId, contextIds[1]));  // its observer never detached
    EXPECT_EQ(0, first.scene->notify(&notice));
    // This setter belongs to context 0 alone. Pair (3, 0) has no record and starts visible, so
    // hiding it is a change and sends a notice.
    EXPECT_EQ(0, state()->setLayerVisibility(3, 0, false));
    EXPECT_EQ((std::vector<std::string>{"probe", "setLayerVisibility"}), heard[0]->texts());
    EXPECT_TRUE(heard[1]->notices.empty());
    CRyAutoVector<BRyContextObserver*> observers(host.services());
    // The question is put for a context that no longer exists; the list must stay empty rather
    // than name the recorder that was attached to it.
    world->getObservers(sceneId, contextIds[1], observers);
    EXPECT_EQ(0, observers.size()) << "the context took its observers with it";

    // Detached observers hear nothing more.
    EXPECT_EQ(0, first.context->detachObserver(heard[0].get()));
    // Showing the pair again is a real change that would send a notice, yet the count stays at the
    // two heard before the detach.
    EXPECT_EQ(0, state()->setLayerVisibility(3, 0, true));
    EXPECT_EQ(2u, heard[0]->notices.size());
    host.clearErrors();
    EXPECT_EQ(1, first.context->detachObserver(heard[0].get())) << "not registered any more";
    EXPECT_EQ(1, first.context->attachObserver(nullptr));
    host.clearErrors();
}

// A window may detach itself or delete the context it is told about: the
// setter that sent the notice touches nothing of the state afterwards.
TEST_F(SceneStateTest, AnObserverMayDeleteTheContextWhileItIsTold)
{
    // The pointer is good for one call only: the state behind it goes with the context during
    // setLayerVisibility, so nothing below may use it.
    IRySceneInterfacePresentation* scene = state();
    heard[0]->onNextNotice = [this] { EXPECT_EQ(0, world->deleteSceneContext(sceneId, contextIds[0])); };
    // The setter still answers 0, although its own state was deleted before it returned.
    EXPECT_EQ(0, scene->setLayerVisibility(1, 2, false));
    EXPECT_EQ(nullptr, world->findSceneContext(sceneId, contextIds[0]));
    host.clearErrors();
    host.clearPrinted();

    IRySceneInterfacePresentation* other = state(1);
    // The recorder detaches itself while its onNotify is still running. That works because the
    // fixture owns the recorder, so detaching does not destroy it.
    heard[1]->onNextNotice = [this] { access(1).context->detachObserver(heard[1].get()); };
    const std::uint32_t colour = 0;
    EXPECT_EQ(0, other->setAmbientLight(&colour));
    // An unchanged ambient colour would still be sent, so the count of 1 below shows that the
    // detach took effect and not that the value was the same.
    EXPECT_EQ(0, other->setAmbientLight(&colour));
    EXPECT_EQ(1u, heard[1]->notices.size());
}

TEST_F(SceneStateTest, LayerStatesFallBackToTheLayersIndexZeroAndThenToTheDefaults)
{
    IRySceneInterfacePresentation* scene = state();
    bool visible = false;
    // The starting values differ from the defaults (visible, 0 and 0), so the checks prove that
    // the getters write them even when they answer 1 for a missing record.
    int presentation = -1;
    int stateBlock = -1;
    EXPECT_EQ(1, scene->getLayerVisibility(4, 7, &visible));
    EXPECT_TRUE(visible);
    EXPECT_EQ(1, scene->getLayerPresentation(4, 7, &presentation));
    EXPECT_EQ(0, presentation);
    EXPECT_EQ(1, scene->getLayerStateblock(4, 7, &stateBlock));
    EXPECT_EQ(0, stateBlock);

    // From here the layer has a record for index 0. Pair (4, 7) then reads hidden and state block
    // 33 from it, and the answer turns from 1 to 0 because a record was found.
    ASSERT_EQ(0, scene->setLayerVisibility(4, 0, false));
    ASSERT_EQ(0, scene->setLayerStateblock(4, 0, 33));
    EXPECT_EQ(0, scene->getLayerVisibility(4, 7, &visible));
    EXPECT_FALSE(visible) << "pair 7 has no record and reads that of index 0";
    EXPECT_EQ(0, scene->getLayerStateblock(4, 7, &stateBlock));
    EXPECT_EQ(33, stateBlock);

    // A record of its own starts visible, with none of index 0's values.
    ASSERT_EQ(0, scene->setLayerPresentation(4, 2, 21));
    EXPECT_EQ(0, scene->getLayerVisibility(4, 2, &visible));
    EXPECT_TRUE(visible);
    // The fallback works by whole records, not by single values: pair (4, 2) set only its
    // presentation, yet its state block reads 0 and not the 33 of index 0.
    EXPECT_EQ(0, scene->getLayerStateblock(4, 2, &stateBlock));
    EXPECT_EQ(0, stateBlock);
    EXPECT_EQ(0, scene->getLayerVisibility(4, 0, &visible));
    EXPECT_FALSE(visible);

    // The other context's state is its own.
    EXPECT_EQ(1, state(1)->getLayerVisibility(4, 0, &visible));
    EXPECT_TRUE(visible);
}

TEST_F(SceneStateTest, LayerIndexesAreThoseTheLayerAnswers)
{
    IRySceneInterfacePresentation* scene = state();
    const int indexed = addPointLayer(true);
    // The interface of this layer is never asked for, so it is a member of the scene without any
    // index.
    const int bare = addPointLayer(false);
    int expectedIndex = 0;
    int renderer = 0;
    ASSERT_EQ(0, world->findLayer(indexed)->getIndex(0, &expectedIndex, &renderer));
    int count = -1;
    int index = -1;
    EXPECT_EQ(0, scene->getLayerIndexCount(indexed, &count));
    EXPECT_EQ(1, count);
    EXPECT_EQ(0, scene->getLayerIndex(indexed, 0, &index));
    EXPECT_EQ(expectedIndex, index);
    // Set back to -1 so that the 0 below must come from the failing call, which writes its output
    // as well as answering 1.
    index = -1;
    EXPECT_EQ(1, scene->getLayerIndex(bare, 0, &index)) << "no index yet";
    EXPECT_EQ(0, index);
    count = -1;
    EXPECT_EQ(1, scene->getLayerIndexCount(999999, &count));
    EXPECT_EQ(0, count);
    // A null output is refused even for a layer that exists.
    EXPECT_EQ(1, scene->getLayerIndexCount(indexed, nullptr));
    EXPECT_EQ(1, scene->getLayerIndex(indexed, 0, nullptr));
    host.clearErrors();
    host.clearPrinted();
}

TEST_F(SceneStateTest, LightsAreNumberedPerStateAndKeepWhatIsSetUnchanged)
{
    IRySceneInterfacePresentation* scene = state();
    EXPECT_EQ(1, newLight());
    EXPECT_EQ(2, newLight());
    ASSERT_EQ(0, scene->deleteLight(1));
    // The light with id 1 is gone, but the count goes on from the highest id given out.
    EXPECT_EQ(3, newLight()) << "ids are never reused";
    int other = 0;
    ASSERT_EQ(0, state(1)->createLight(&other));
    EXPECT_EQ(1, other) << "each state counts its own";

    // A new light: directional along (-0.7, -0.7, -0.7), colour 0xff555555.
    int type = 0;
    std::uint32_t colour = 0;
    // Filled with nines so that a getter that writes nothing cannot pass for a position of zero.
    float position[3] = {9, 9, 9};
    float direction[3] = {};
    EXPECT_EQ(0, scene->getLightType(2, &type));
    EXPECT_EQ(2, type);
    EXPECT_EQ(0, scene->getLightColor(2, &colour));
    EXPECT_EQ(0xff555555u, colour);
    EXPECT_EQ(0, scene->getLightPosition(2, position));
    EXPECT_EQ((std::vector<float>{0, 0, 0}), std::vector<float>(position, position + 3));
    EXPECT_EQ(0, scene->getLightDirection(2, direction));
    EXPECT_EQ((std::vector<float>{-0.7f, -0.7f, -0.7f}), std::vector<float>(direction, direction + 3));

    // Colours keep their alpha; vectors are stored as given, not normalised;
    // any type is kept.
    const std::uint8_t rgb[3] = {0x10, 0x20, 0x30};
    const float far[3] = {300, 0, -4};
    ASSERT_EQ(0, scene->setLightColor(2, rgb));
    ASSERT_EQ(0, scene->setLightDirection(2, far));
    // No range is checked here: 7 is none of the types a new light or the other tests use, and it
    // reads back as 7.
    ASSERT_EQ(0, scene->setLightType(2, 7));
    EXPECT_EQ(0, scene->getLightColor(2, &colour));
    EXPECT_EQ(rgba(0x10, 0x20, 0x30, 0xff), colour);
    EXPECT_EQ(0, scene->getLightDirection(2, direction));
    EXPECT_EQ(std::vector<float>(far, far + 3), std::vector<float>(direction, direction + 3));
    EXPECT_EQ(0, scene->getLightType(2, &type));
    EXPECT_EQ(7, type);

    // A deleted light is gone for every operation.
    clearHeard();
    // Light 1 was deleted above, so both setters and getters must answer 1, and no setter may send
    // a notice.
    EXPECT_EQ(1, scene->deleteLight(1));
    EXPECT_EQ(1, scene->setLightType(1, 1));
    EXPECT_EQ(1, scene->getLightType(1, &type));
    EXPECT_EQ(1, scene->setLightColor(1, rgb));
    EXPECT_EQ(1, scene->getLightColor(1, &colour));
    EXPECT_EQ(1, scene->setLightPosition(1, far));
    EXPECT_EQ(1, scene->getLightPosition(1, position));
    EXPECT_EQ(1, scene->setLightDirection(1, far));
    EXPECT_EQ(1, scene->getLightDirection(1, direction));
    EXPECT_TRUE(heard[0]->notices.empty());
    // Nothing has cleared the errors since SetUp, so this holds for the whole test.
    EXPECT_TRUE(host.errors().empty()) << "an unknown light id is no report";
}

TEST_F(SceneStateTest, GetLightsWritesAtMostItsCapacityInTheLightTablesOrder)
{
    IRySceneInterfacePresentation* scene = state();
    std::vector<int> made;
    for (int n = 0; n < 20; ++n) {
        made.push_back(newLight());
    }
    // This removes the fourth light, leaving 19 of 20 and a gap in the ids.
    ASSERT_EQ(0, scene->deleteLight(made[3]));
    made.erase(made.begin() + 3);
    // The table's order is the store's; a smaller capacity takes its start.
    int all[32];
    int count = -1;
    EXPECT_EQ(0, scene->getLights(all, 32, &count));
    ASSERT_EQ(19, count);
    std::vector<int> listed(all, all + 19);
    // Ids grow with each light, so made is in ascending order already; only the listed ids need
    // sorting before the two can be compared.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(made, listed);
    int ids[32];
    std::fill(std::begin(ids), std::end(ids), -1);
    // The count tells how many ids were written, not how many lights there are: 16 here, although
    // 19 exist. The array is filled with -1 first so that a write to the 17th place would show.
    EXPECT_EQ(0, scene->getLights(ids, 16, &count));
    ASSERT_EQ(16, count);
    EXPECT_EQ(std::vector<int>(all, all + 16), std::vector<int>(ids, ids + 16));
    EXPECT_EQ(-1, ids[16]) << "nothing written past the capacity";

    // A capacity of zero or less is no error: the answer is 0, the count is 0 and the array stays
    // untouched.
    for (int capacity : {0, -1}) {
        count = -1;
        ids[0] = -1;
        EXPECT_EQ(0, scene->getLights(ids, capacity, &count));
        EXPECT_EQ(0, count);
        EXPECT_EQ(-1, ids[0]);
    }
    count = -1;
    // A missing array is treated like no capacity, whereas a missing count is refused.
    EXPECT_EQ(0, scene->getLights(nullptr, 16, &count));
    EXPECT_EQ(0, count);
    EXPECT_EQ(1, scene->getLights(ids, 16, nullptr));
}

TEST_F(SceneStateTest, ClippingPlanesAreCopiedInAndOutWhole)
{
    IRySceneInterfacePresentation* scene = state();
    EXPECT_TRUE(planesOf(scene).empty());
    const std::vector<CRyVector4d> planes = {{1, 0, 0, 2}, {0, 3, 0, -1}, {0, 0, -1, 1e9}};
    ASSERT_EQ(0, access().setClippingPlanes(host.services(), planes));
    // Reading twice shows that a read hands out a copy and leaves the stored planes in place.
    for (int twice = 0; twice < 2; ++twice) {
        const std::vector<CRyVector4d> read = planesOf(scene);
        ASSERT_EQ(planes.size(), read.size());
        for (std::size_t i = 0; i < planes.size(); ++i) {
            // Exact comparison is right here, since the values are only copied and never computed;
            // 1e9 and -1 must come back as they went in.
            EXPECT_EQ(std::vector<double>({planes[i].a, planes[i].b, planes[i].c, planes[i].d}),
                      std::vector<double>({read[i].a, read[i].b, read[i].c, read[i].d}));
        }
    }
    // Reading into a vector that holds something replaces what it held.
    CRyAutoVector<CRyVector4d> filled(host.services());
    filled.add(CRyVector4d(5, 5, 5, 5), __FILE__, __LINE__);
    EXPECT_EQ(0, scene->getDynamicClippingPlanes(filled));
    EXPECT_EQ(3, filled.size());
    // An empty list is valid input and removes all planes.
    ASSERT_EQ(0, access().setClippingPlanes(host.services(), {}));
    EXPECT_TRUE(planesOf(scene).empty());
}

// Bad input answers 1 and changes nothing: the state's debug tree, its
// ambient colour and planes stay, and no observer hears anything.
TEST_F(SceneStateTest, BadInputIsRefusedWithNothingStoredOrSent)
{
    IRySceneInterfacePresentation* scene = state();
    const int light = newLight();
    // One plane with a = 1 is stored beforehand, so that a refused call that emptied or replaced
    // the list would be seen.
    ASSERT_EQ(0, access().setClippingPlanes(host.services(), {{1, 0, 0, 1}}));
    clearHeard();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const double dnan = std::numeric_limits<double>::quiet_NaN();
    const double dinf = std::numeric_limits<double>::infinity();
    const float nanVector[3] = {0, nan, 0};
    const float infVector[3] = {-inf, 0, 0};
    struct Case {
        const char* what;
        std::function<int()> call;
    };
    // In the NaN planes case the first plane is valid and only the second is bad. Storing planes
    // one by one would leave a plane with a = 0, so the check of the whole list has to come before
    // anything is stored.
    const Case cases[] = {
        {"getLayerPresentation null", [&] { return scene->getLayerPresentation(1, 0, nullptr); }},
        {"getLayerStateblock null", [&] { return scene->getLayerStateblock(1, 0, nullptr); }},
        {"getLayerVisibility null", [&] { return scene->getLayerVisibility(1, 0, nullptr); }},
        {"createLight null", [&] { return scene->createLight(nullptr); }},
        {"setAmbientLight null", [&] { return scene->setAmbientLight(nullptr); }},
        {"getAmbientLight null", [&] { return scene->getAmbientLight(nullptr); }},
        {"getLightType null", [&] { return scene->getLightType(light, nullptr); }},
        {"setLightColor null", [&] { return scene->setLightColor(light, nullptr); }},
        {"getLightColor null", [&] { return scene->getLightColor(light, nullptr); }},
        {"setLightPosition null", [&] { return scene->setLightPosition(light, nullptr); }},
        {"setLightPosition NaN", [&] { return scene->setLightPosition(light, nanVector); }},
        {"setLightPosition infinite", [&] { return scene->setLightPosition(light, infVector); }},
        {"getLightPosition null", [&] { return scene->getLightPosition(light, nullptr); }},
        {"setLightDirection null", [&] { return scene->setLightDirection(light, nullptr); }},
        {"setLightDirection NaN", [&] { return scene->setLightDirection(light, nanVector); }},
        {"setLightDirection infinite", [&] { return scene->setLightDirection(light, infVector); }},
        {"getLightDirection null", [&] { return scene->getLightDirection(light, nullptr); }},
        {"setDynamicClippingPlanes NaN",
         [&] { return access().setClippingPlanes(host.services(), {{0, 0, 1, 1}, {0, dnan, 0, 0}}); }},
        {"setDynamicClippingPlanes infinite",
         [&] { return access().setClippingPlanes(host.services(), {{0, 0, dinf, 1}}); }},
        {"deleteLight of a light never made", [&] { return scene->deleteLight(light + 100); }},
    };
    // Taken once, before the cases, so each one is compared with the same state and a change
    // cannot hide behind a later one.
    const std::string tree = snapshotDebugTree(contextNode());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(1, c.call());
        EXPECT_EQ(tree, snapshotDebugTree(contextNode()));
        ASSERT_EQ(1u, planesOf(scene).size());
        EXPECT_EQ(1.0, planesOf(scene)[0].a);
        EXPECT_TRUE(heard[0]->notices.empty());
    }
    // The tree shows the direction of a directional light, not its position, so a wrongly stored
    // position has to be looked for here.
    float position[3] = {};
    EXPECT_EQ(0, scene->getLightPosition(light, position));
    EXPECT_EQ((std::vector<float>{0, 0, 0}), std::vector<float>(position, position + 3));
    std::uint32_t ambient = 0;
    EXPECT_EQ(0, scene->getAmbientLight(&ambient));
    EXPECT_EQ(0xff191919u, ambient);

    // A state serves only its presentation interface.
    host.clearErrors();
    EXPECT_EQ(nullptr, access().state->getInterface(2));
    ASSERT_EQ(1u, host.errors().size());
    EXPECT_NE(std::string::npos, std::string(host.errors()[0].file).find("CRySceneMolvaneState"));
    host.clearErrors();
}

TEST_F(SceneStateTest, RecordsPublishDebugNodesUnderTheSceneContext)
{
    IRySceneInterfacePresentation* scene = state();
    qvethost::DebugTreeReader reader;
    reader.attach(contextNode());
    const std::string head = "SceneContext " + std::to_string(contextIds[0]) + "\n  location=\n";
    // The default ambient colour 0xff191919 appears as 25 three times, 0x19 being 25; its alpha
    // has no node.
    EXPECT_EQ(head + "  ambientR=25\n  ambientG=25\n  ambientB=25\n", snapshotDebugTree(contextNode()));

    const std::uint32_t ambient = rgba(200, 100, 50, 0);
    ASSERT_EQ(0, scene->setAmbientLight(&ambient));
    ASSERT_EQ(0, scene->setLayerVisibility(12, 3, false));
    // The pair has its record from the line before, so this changes the same node: the tree below
    // has one "state 12 3" with both presentation 44 and visibility 0.
    ASSERT_EQ(0, scene->setLayerPresentation(12, 3, 44));
    const int point = newLight();
    const int directional = newLight();
    const float position[3] = {1, 2.5f, -3};
    const float direction[3] = {0, 0.125f, -1};
    const std::uint8_t rgb[3] = {1, 2, 3};
    ASSERT_EQ(0, scene->setLightPosition(point, position));
    ASSERT_EQ(0, scene->setLightType(point, 1));
    ASSERT_EQ(0, scene->setLightColor(point, rgb));
    ASSERT_EQ(0, scene->setLightDirection(directional, direction));
    const std::string before = snapshotDebugTree(contextNode());
    // Light 1 still shows the text it was created with, although its position and type were set.
    // Light 2 got a new text from setLightDirection, with two decimals, so 0.125 appears as 0.12.
    // Its colour is the default, 0x55 being 85.
    EXPECT_EQ(head + "  ambientR=200\n  ambientG=100\n  ambientB=50\n"
                     "  state 12 3\n"
                     "    layerID=12\n    indexID=3\n    presentationID=44\n    stateblockID=0\n    visibility=0\n"
                     "  lightID 1\n    type=directional (-0.7, -0.7, -0.7)\n    r=1\n    g=2\n    b=3\n"
                     "  lightID 2\n    type=local directional (0.00, 0.12, -1.00)\n    r=85\n    g=85\n    b=85\n",
              before);
    // setLightType leaves the text as it was; reading the type renews it.
    int type = 0;
    // This getter has a side effect that the test relies on: it rewrites the type text from the
    // stored type and position.
    ASSERT_EQ(0, scene->getLightType(point, &type));
    const std::string after = snapshotDebugTree(contextNode());
    EXPECT_NE(std::string::npos, after.find("type=local point (1.00, 2.50, -3.00)\n"));

    // Drops the events of the steps above, so that the count below covers the deletion alone.
    reader.clear();
    ASSERT_EQ(0, scene->deleteLight(point));
    EXPECT_EQ(1u, reader.count(qvethost::DebugTreeEvent::Kind::ChildRemoved));
    EXPECT_EQ(std::string::npos, snapshotDebugTree(contextNode()).find("lightID 1"));
    // The reader is a local object, while the context's node lives on until the tear-down, so it
    // has to detach before it goes out of scope.
    reader.detach(contextNode());
}

} // namespace
