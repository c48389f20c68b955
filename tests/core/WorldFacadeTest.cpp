// The world facade: every call with the world's id in front, creates
// answering codes, and context finds that check the kind.

#include "core/CRyLibrary.h"
#include "core/CRyRuntime.h"
#include "tests/core/LifecycleFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Gives each test a fresh world to call through; the library, the extension and the host that
// records errors and output come from the base fixture.
class WorldFacadeTest : public LifecycleTest {
protected:
    void SetUp() override
    {
        // The base goes first because newWorld belongs to it and works on what it prepares.
        LifecycleTest::SetUp();
        world = newWorld(&worldId);
    }

    int worldId = 0;
    // Borrowed: this class has no teardown of its own and does not delete it.
    CRyWorld* world = nullptr;
};

// A world answers its own id as its world id, and the runtime and the library must both lead back
// to the same object.
TEST_F(WorldFacadeTest, TheWorldIsItsOwnWorld)
{
    EXPECT_EQ(world->kind(), 8);
    EXPECT_EQ(world->id(), worldId);
    EXPECT_EQ(world->worldId(), worldId);
    EXPECT_EQ(static_cast<BRyLibrary*>(world->library()), library);
    EXPECT_EQ(CRyRuntime::instance().findWorld(worldId), world);
    EXPECT_EQ(library->findWorld(worldId), world);
}

TEST_F(WorldFacadeTest, CreatesAnswerACode)
{
    // The test extension is limited to subtype 1, so in the loop below 97 stands for a request
    // that fails and 1 for one that succeeds.
    extension->served = {1};
    using Create = std::function<int(int type, int* id)>;
    // Wraps the nine create calls in one signature so that the same checks run on each. The index
    // and renderer calls take no source position, which the lambdas hide.
    const std::vector<std::pair<const char*, Create>> creates = {
        {"layer", [&](int t, int* id) { return world->createLayer(t, id, "f", 1); }},
        {"index", [&](int t, int* id) { return world->createIndex(t, id); }},
        {"renderer", [&](int t, int* id) { return world->createRenderer(t, id); }},
        {"scene", [&](int t, int* id) { return world->createScene(t, id, "f", 1); }},
        {"interactor", [&](int t, int* id) { return world->createInteractor(t, id, "f", 1); }},
        {"device", [&](int t, int* id) { return world->createRenderingDevice(t, id, "f", 1); }},
        {"view", [&](int t, int* id) { return world->createView(t, id, "f", 1); }},
        {"window", [&](int t, int* id) { return world->createWindow(t, id, "f", 1); }},
        {"manager", [&](int t, int* id) { return world->createResourceManager(t, id, "f", 1); }},
    };
    for (const auto& create : creates) {
        SCOPED_TRACE(create.first);
        // Cleared per round, so the error count below belongs to this create alone.
        host.clearErrors();
        // Starts at -1 so that the 0 expected after a failure proves the call wrote the output and
        // did not just leave it.
        int id = -1;
        // No extension makes anything of subtype 97.
        EXPECT_EQ(create.second(97, &id), 2);
        EXPECT_EQ(id, 0);
        // The facade reports nothing of its own (the built-in extensions are
        // out of the registry here).
        EXPECT_EQ(host.errors().size(), 0u);
        // The same variable is used again: it holds 0 from the failed create, so a positive value
        // must come from this one.
        EXPECT_EQ(create.second(1, &id), 0);
        EXPECT_GT(id, 0);
    }
}

// Builds one parent and one context of each of the four kinds, looks them up correctly, then with
// mismatched ids, and finally deletes them.
TEST_F(WorldFacadeTest, ContextFindsAnswerOnlyTheirOwnKind)
{
    int indexId = 0, rendererId = 0, sceneId = 0, deviceId = 0;
    world->createIndex(1, &indexId);
    world->createRenderer(1, &rendererId);
    world->createScene(1, &sceneId, "f", 1);
    world->createRenderingDevice(1, &deviceId, "f", 1);
    int indexContext = 0, rendererContext = 0, sceneContext = 0, deviceContext = 0;
    // Asserted rather than expected, because the finds below dereference their results without a
    // null check.
    ASSERT_EQ(world->createIndexContext(indexId, &indexContext), 0);
    ASSERT_EQ(world->createRendererContext(rendererId, &rendererContext), 0);
    ASSERT_EQ(world->createSceneContext(sceneId, &sceneContext, "f", 1), 0);
    ASSERT_EQ(world->createRenderingDeviceContext(deviceId, &deviceContext, "f", 1), 0);

    // A context is looked up by parent id and context id together. Each of the four lines checks a
    // different property, so between them they cover id, parent, kind and world.
    EXPECT_EQ(world->findIndexContext(indexId, indexContext)->id(), indexContext);
    EXPECT_EQ(world->findRendererContext(rendererId, rendererContext)->parentId(), rendererId);
    EXPECT_EQ(world->findSceneContext(sceneId, sceneContext)->kind(), 5);
    EXPECT_EQ(world->findRenderingDeviceContext(deviceId, deviceContext)->worldId(), worldId);
    EXPECT_TRUE(host.errors().empty());

    // Another kind under the same ids is not reported; a missing context is.
    EXPECT_EQ(world->findSceneContext(indexId, indexContext), nullptr);
    EXPECT_TRUE(host.errors().empty());
    // Here the parent is a real scene but the context belongs to the index, so nothing is
    // registered under the pair. That is reported as one error and prints nothing.
    EXPECT_EQ(world->findSceneContext(sceneId, indexContext), nullptr);
    EXPECT_EQ(host.errors().size(), 1u);
    EXPECT_TRUE(host.printed().empty());

    // Contexts go before their parents, since deleting a context names the parent's id as well.
    EXPECT_EQ(world->deleteIndexContext(indexId, indexContext), 0);
    EXPECT_EQ(world->deleteRendererContext(rendererId, rendererContext), 0);
    EXPECT_EQ(world->deleteSceneContext(sceneId, sceneContext), 0);
    EXPECT_EQ(world->deleteRenderingDeviceContext(deviceId, deviceContext), 0);
    EXPECT_EQ(world->deleteIndex(indexId), 0);
    EXPECT_EQ(world->deleteRenderer(rendererId), 0);
    EXPECT_EQ(world->deleteScene(sceneId), 0);
    EXPECT_EQ(world->deleteRenderingDevice(deviceId), 0);
}

// Ids alone are not enough to reach an object: a call through a world that does not own the layer
// must fail and must leave the layer in place.
TEST_F(WorldFacadeTest, ObjectsOfAnotherWorldAreNotFound)
{
    int otherId = 0, layerId = 0;
    CRyWorld* other = newWorld(&otherId);
    other->createLayer(8, &layerId, "f", 1);
    // Drops whatever creating the world and the layer printed, so the text compared next comes
    // from the find alone.
    host.clearPrinted();
    EXPECT_EQ(world->findLayer(layerId), nullptr);
    EXPECT_EQ(host.printedText(), "**Error: wrong worldID");
    EXPECT_NE(other->findLayer(layerId), nullptr);
    // Refused with 1 through the wrong world. The 0 from the owner on the next line shows that the
    // layer survived the attempt.
    EXPECT_EQ(world->deleteLayer(layerId), 1);
    EXPECT_EQ(other->deleteLayer(layerId), 0);
}

// Runs one object of each of the nine kinds through create, find and delete, with every call going
// through the facade.
TEST_F(WorldFacadeTest, EveryDeleteAndFindGoesThroughWithTheWorldsId)
{
    // Filled in creation order, from the layer at 0 to the manager at 8. The create codes are not
    // checked here; an id left at 0 by a failed create would show up in the finds below.
    int ids[9] = {};
    world->createLayer(1, &ids[0], "f", 1);
    world->createIndex(1, &ids[1]);
    world->createRenderer(1, &ids[2]);
    world->createScene(1, &ids[3], "f", 1);
    world->createInteractor(1, &ids[4], "f", 1);
    world->createRenderingDevice(1, &ids[5], "f", 1);
    world->createView(1, &ids[6], "f", 1);
    world->createWindow(1, &ids[7], "f", 1);
    world->createResourceManager(1, &ids[8], "f", 1);
    EXPECT_NE(world->findLayer(ids[0]), nullptr);
    EXPECT_NE(world->findIndex(ids[1]), nullptr);
    EXPECT_NE(world->findRenderer(ids[2]), nullptr);
    EXPECT_NE(world->findScene(ids[3]), nullptr);
    EXPECT_NE(world->findInteractor(ids[4]), nullptr);
    EXPECT_NE(world->findRenderingDevice(ids[5]), nullptr);
    EXPECT_NE(world->findView(ids[6]), nullptr);
    EXPECT_NE(world->findWindow(ids[7]), nullptr);
    EXPECT_NE(world->findResourceManager(ids[8]), nullptr);
    EXPECT_EQ(world->deleteLayer(ids[0]), 0);
    EXPECT_EQ(world->deleteIndex(ids[1]), 0);
    EXPECT_EQ(world->deleteRenderer(ids[2]), 0);
    EXPECT_EQ(world->deleteScene(ids[3]), 0);
    EXPECT_EQ(world->deleteInteractor(ids[4]), 0);
    EXPECT_EQ(world->deleteRenderingDevice(ids[5]), 0);
    EXPECT_EQ(world->deleteView(ids[6]), 0);
    EXPECT_EQ(world->deleteWindow(ids[7]), 0);
    EXPECT_EQ(world->deleteResourceManager(ids[8]), 0);
    // Checked once at the end, so an error or output from any of the calls above fails the test.
    EXPECT_TRUE(host.errors().empty());
    EXPECT_TRUE(host.printed().empty());
}

TEST_F(WorldFacadeTest, ReservedSlotsAndSerials)
{
    EXPECT_EQ(world->reserved41(), 0);
    EXPECT_EQ(world->reserved54(3), 1);
    EXPECT_EQ(world->reserved55(3), 1);
    // The first serial is taken as it comes, because other calls may have drawn some before; what
    // counts is that the next one is exactly one higher.
    const int serial = world->nextSerial();
    EXPECT_EQ(world->nextSerial(), serial + 1);
    // An unknown handle gives null; this test creates no resource manager that could answer it.
    EXPECT_EQ(world->findResource(999999), nullptr);
}
