// Refused allocations and table calls along the create and delete paths:
// nothing crashes, nothing leaks, and the registry holds exactly what
// exists.

#include "BRyIndex.h"
#include "BRyLayer.h"
#include "core/CRyLibrary.h"
#include "core/CRyRegistryCursor.h"
#include "core/CRyWorld.h"
#include "core/QvetExports.h"
#include "tests/support/ExtensionPriority.h"
#include "tests/core/LifecycleExtension.h"
#include "tests/support/HostTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

int registeredObjects()
{
    CRyRegistry& registry = CRyLibrary::instance().registry();
    CRyRegistryCursor* cursor = registry.openObjectCursor();
    if (cursor == nullptr)
        return -1;
    int count = 0;
    CRyRegistry::ObjectRow row;
    while (cursor->step(&row) == RY_CURSOR_ROW)
        ++count;
    registry.closeCursor(cursor);
    return count;
}

// What the scenario made and has not deleted again.
struct Made {
    int world = 0, layer = 0, index = 0, indexContext = 0, scene = 0, sceneContext = 0, manager = 0;
};

// Creates one of several kinds, joins the layer to the scene, sends a
// notice, then deletes everything again. Each step copes with an earlier
// step having failed.
void runScenario(BRyLibrary* library, Made& made)
{
    CRyWorld* world = library->createWorld(&made.world, "world.cpp", 1);
    if (world == nullptr)
        return;
    world->createLayer(8, &made.layer, "layer.cpp", 2);
    world->createIndex(1, &made.index);
    if (made.index != 0)
        world->createIndexContext(made.index, &made.indexContext);
    world->createScene(1, &made.scene, "scene.cpp", 3);
    if (made.scene != 0 && made.layer != 0)
        world->addLayerToScene(made.scene, made.layer);
    if (made.scene != 0)
        world->createSceneContext(made.scene, &made.sceneContext, "context.cpp", 4);
    world->createResourceManager(1, &made.manager, "manager.cpp", 5);
    if (made.layer != 0)
        world->notifyRedrawLayer(made.layer, "scenario");

    auto gone = [](int& id, int result) {
        if (result == 0)
            id = 0;
    };
    if (made.sceneContext != 0)
        gone(made.sceneContext, world->deleteSceneContext(made.scene, made.sceneContext));
    if (made.indexContext != 0)
        gone(made.indexContext, world->deleteIndexContext(made.index, made.indexContext));
    if (made.scene != 0)
        gone(made.scene, world->deleteScene(made.scene));
    if (made.index != 0)
        gone(made.index, world->deleteIndex(made.index));
    if (made.layer != 0)
        gone(made.layer, world->deleteLayer(made.layer));
    if (made.manager != 0)
        gone(made.manager, world->deleteResourceManager(made.manager));
}

// Runs the scenario on a fresh host with the fault armed by arm, then checks
// that the registry and the extension agree, clears what is left and shuts
// down.
void runWithFault(const std::function<void(qvethost::ReferenceHost&)>& arm)
{
    qvethost::ReferenceHost host;
    BRyLibrary* library = initializeQvet(host.services(), host.tables());
    ASSERT_NE(library, nullptr);
    auto extension = std::make_unique<LifecycleExtension>(host.services(), "Lifecycle");
    registerInPlaceOfBuiltIns(library, extension.get());

    Made made;
    arm(host);
    runScenario(library, made);
    host.clearAllocationFailures();
    host.clearTableFailures();

    // Every object the extension still holds is registered, and nothing
    // else is (worlds are the library's own).
    int contexts = 0;
    for (int context : {made.indexContext, made.sceneContext})
        contexts += context != 0 ? 1 : 0;
    const int worlds = made.world != 0 ? 1 : 0;
    EXPECT_EQ(registeredObjects(), extension->live - contexts + worlds);

    if (made.world != 0) {
        CRyWorld* world = library->findWorld(made.world);
        ASSERT_NE(world, nullptr);
        if (made.sceneContext != 0) {
            EXPECT_EQ(world->deleteSceneContext(made.scene, made.sceneContext), 0);
        }
        if (made.indexContext != 0) {
            EXPECT_EQ(world->deleteIndexContext(made.index, made.indexContext), 0);
        }
    }
    shutdownQvet(library);
    EXPECT_EQ(extension->live, 0);
    extension.reset();
    EXPECT_TRUE(hasNoLiveBlocks(host));
    reportMisuses(host);
}

long countDuringScenario(bool tableCalls)
{
    qvethost::ReferenceHost host;
    BRyLibrary* library = initializeQvet(host.services(), host.tables());
    LifecycleExtension extension(host.services(), "Lifecycle");
    registerInPlaceOfBuiltIns(library, &extension);
    const long before = tableCalls ? host.tableCalls() : host.allocationCalls();
    Made made;
    runScenario(library, made);
    const long during = (tableCalls ? host.tableCalls() : host.allocationCalls()) - before;
    shutdownQvet(library);
    return during;
}

}  // namespace

TEST(LifecycleFailures, EachRefusedAllocationOfTheScenario)
{
    const long allocations = countDuringScenario(false);
    ASSERT_GT(allocations, 10);
    for (long nth = 1; nth <= allocations; ++nth) {
        SCOPED_TRACE(testing::Message() << "allocation " << nth);
        runWithFault([nth](qvethost::ReferenceHost& host) { host.failAllocation(nth); });
    }
    SCOPED_TRACE("every allocation");
    runWithFault([](qvethost::ReferenceHost& host) { host.failAllocation(1, true); });
}

TEST(LifecycleFailures, EachRefusedTableCallOfTheScenario)
{
    const long calls = countDuringScenario(true);
    ASSERT_GT(calls, 10);
    for (long nth = 1; nth <= calls; ++nth) {
        SCOPED_TRACE(testing::Message() << "table call " << nth);
        runWithFault([nth](qvethost::ReferenceHost& host) { host.failTableCall(nth); });
    }
}
