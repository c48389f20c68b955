// Creating, finding and deleting objects and contexts through the
// registered extensions, and the clean-up at shut-down.

#include "CRyDebugNode.h"
#include "RyObjectKind.h"
#include "core/CRyLibrary.h"
#include "host/DebugTreeReader.h"
#include "tests/core/LifecycleFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Kind = qvethost::DebugTreeEvent::Kind;

// Ids come from one counter shared by worlds, objects and contexts. Traced here: first world 1,
// failed layer 2, second world 3, index 4, the context its extension refuses 5, the next context
// 6. The context requests with a bad parent in between leave the counter where it was.
TEST_F(LifecycleTest, IdsAreTakenByEveryObjectRequestAndByContextRequestsWithAValidParent)
{
    // Limits the test extension to subtype 1, so the layer of type 99 asked for below is made by
    // no one.
    extension->served = {1};
    int worldId = 0;
    CRyWorld* world = newWorld(&worldId);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(worldId, 1);

    // Starts at -1 to show that a failed create writes 0 instead of leaving the caller's variable
    // untouched.
    int layerId = -1;
    EXPECT_EQ(library->createLayer(99, worldId, &layerId, "layer.cpp", 1), nullptr);
    EXPECT_EQ(layerId, 0);  // id 2 was consumed
    int secondWorld = 0;
    newWorld(&secondWorld);
    EXPECT_EQ(secondWorld, 3);

    int indexId = 0;
    ASSERT_NE(library->createIndex(1, worldId, &indexId), nullptr);
    EXPECT_EQ(indexId, 4);

    // A parent that does not check out takes no id: missing, of another
    // world, of another kind.
    int contextId = -1;
    EXPECT_EQ(library->createIndexContext(worldId, 77, &contextId), nullptr);
    EXPECT_EQ(contextId, 0);
    EXPECT_EQ(library->createIndexContext(secondWorld, indexId, &contextId), nullptr);
    // Index 4 is in the right world but is no renderer. The next call names world 1 itself as the
    // parent of an index context.
    EXPECT_EQ(library->createRendererContext(worldId, indexId, &contextId), nullptr);
    EXPECT_EQ(library->createIndexContext(worldId, worldId, &contextId), nullptr);
    // Creating under a bad parent prints nothing, unlike deleting a context under a bad parent,
    // which prints a line.
    EXPECT_TRUE(host.printed().empty());

    // A parent that checks out takes one, even when its extension makes
    // nothing.
    extension->refusesContexts = true;
    // Id 5 goes to this attempt and is not handed back when it fails, so the next context gets 6.
    EXPECT_EQ(library->createIndexContext(worldId, indexId, &contextId), nullptr);
    EXPECT_EQ(contextId, 0);
    extension->refusesContexts = false;
    ASSERT_NE(library->createIndexContext(worldId, indexId, &contextId), nullptr);
    EXPECT_EQ(contextId, 6);

    // The context goes first, because an index that still has one refuses its own delete.
    EXPECT_EQ(library->deleteIndexContext(worldId, indexId, contextId), 0);
    EXPECT_EQ(library->deleteIndex(worldId, indexId), 0);
}

// Takes nine object kinds through create, find and delete. Unregistering the extension is tried
// while the objects live and again after the last is gone, so the test also shows that the deletes
// bring the extension's count back to zero.
TEST_F(LifecycleTest, EveryKindIsMadeFoundAndDeletedThroughItsExtension)
{
    int worldId = 0;
    newWorld(&worldId);
    // Indexed by the kind constant, so a kind used here must have a value below 10.
    int ids[10] = {};
    ASSERT_NE(library->createView(1, worldId, &ids[RY_KIND_VIEW], "v.cpp", 1), nullptr);
    ASSERT_NE(library->createWindow(1, worldId, &ids[RY_KIND_WINDOW], "w.cpp", 1), nullptr);
    ASSERT_NE(library->createRenderingDevice(1, worldId, &ids[RY_KIND_RENDERING_DEVICE], "d.cpp", 1), nullptr);
    ASSERT_NE(library->createRenderer(1, worldId, &ids[RY_KIND_RENDERER]), nullptr);
    ASSERT_NE(library->createIndex(1, worldId, &ids[RY_KIND_INDEX]), nullptr);
    ASSERT_NE(library->createScene(1, worldId, &ids[RY_KIND_SCENE], "s.cpp", 1), nullptr);
    ASSERT_NE(library->createInteractor(1, worldId, &ids[RY_KIND_INTERACTOR], "i.cpp", 1), nullptr);
    // The layer asks for subtype 8 where the others ask for 1, so that layerType() below can show
    // that the requested type reached the object.
    ASSERT_NE(library->createLayer(8, worldId, &ids[RY_KIND_LAYER], "l.cpp", 1), nullptr);
    ASSERT_NE(library->createResourceManager(1, worldId, &ids[RY_KIND_RESOURCE_MANAGER], "r.cpp", 1), nullptr);

    // Between them the first three finds check the id, the kind and the world id kept in the
    // object's head. Most of the later ones only check that something came back.
    EXPECT_EQ(library->findView(worldId, ids[RY_KIND_VIEW])->id(), ids[RY_KIND_VIEW]);
    EXPECT_EQ(library->findWindow(worldId, ids[RY_KIND_WINDOW])->kind(), RY_KIND_WINDOW);
    EXPECT_EQ(library->findRenderingDevice(worldId, ids[RY_KIND_RENDERING_DEVICE])->worldId(), worldId);
    EXPECT_NE(library->findRenderer(worldId, ids[RY_KIND_RENDERER]), nullptr);
    EXPECT_NE(library->findIndex(worldId, ids[RY_KIND_INDEX]), nullptr);
    EXPECT_NE(library->findScene(worldId, ids[RY_KIND_SCENE]), nullptr);
    EXPECT_NE(library->findInteractor(worldId, ids[RY_KIND_INTERACTOR]), nullptr);
    EXPECT_EQ(library->findLayer(worldId, ids[RY_KIND_LAYER])->layerType(), 8);
    EXPECT_NE(library->findResourceManager(worldId, ids[RY_KIND_RESOURCE_MANAGER]), nullptr);
    EXPECT_TRUE(host.errors().empty());

    // The extension counts what it made; it cannot go while they remain.
    EXPECT_EQ(library->unregisterExtension(extension.get()), 1);
    // Whatever the refused attempt reported is dropped, so that the empty error list further down
    // speaks for the deletes alone.
    host.clearErrors();

    EXPECT_EQ(library->deleteView(worldId, ids[RY_KIND_VIEW]), 0);
    EXPECT_EQ(library->deleteWindow(worldId, ids[RY_KIND_WINDOW]), 0);
    EXPECT_EQ(library->deleteRenderingDevice(worldId, ids[RY_KIND_RENDERING_DEVICE]), 0);
    EXPECT_EQ(library->deleteRenderer(worldId, ids[RY_KIND_RENDERER]), 0);
    EXPECT_EQ(library->deleteIndex(worldId, ids[RY_KIND_INDEX]), 0);
    EXPECT_EQ(library->deleteScene(worldId, ids[RY_KIND_SCENE]), 0);
    EXPECT_EQ(library->deleteInteractor(worldId, ids[RY_KIND_INTERACTOR]), 0);
    EXPECT_EQ(library->deleteLayer(worldId, ids[RY_KIND_LAYER]), 0);
    EXPECT_EQ(library->deleteResourceManager(worldId, ids[RY_KIND_RESOURCE_MANAGER]), 0);
    // The world comes after its objects, since deleteWorld refuses while one of them is still
    // registered.
    EXPECT_EQ(library->deleteWorld(worldId), 0);
    EXPECT_TRUE(host.errors().empty());
    EXPECT_TRUE(host.printed().empty());
    EXPECT_EQ(library->unregisterExtension(extension.get()), 0);
}

// The debug tree follows ownership: a world hangs under the root, an object under its world, a
// context under its parent object. Single links are checked through the events on the world's
// node, the whole shape through a snapshot.
TEST_F(LifecycleTest, ObjectsHangUnderTheirWorldAndContextsUnderTheirParent)
{
    int worldId = 0;
    CRyWorld* world = newWorld(&worldId);
    qvethost::DebugTreeReader reader;
    // Attached once the world exists and before the layer is made, so the layer's arrival is the
    // first event seen.
    reader.attach(world->debugNode());

    int layerId = 0, sceneId = 0, contextId = 0;
    BRyLayer* layer = library->createLayer(8, worldId, &layerId, "l.cpp", 1);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(reader.events().size(), 1u);
    EXPECT_EQ(reader.events()[0].kind, Kind::ChildAdded);
    // The event's node is the parent that changed and its child is the one that came, so both ends
    // of the link are checked.
    EXPECT_EQ(reader.events()[0].node, world->debugNode());
    EXPECT_EQ(reader.events()[0].child, layer->debugNode());

    library->createScene(1, worldId, &sceneId, "s.cpp", 1);
    library->createSceneContext(worldId, sceneId, &contextId, "c.cpp", 1);
    // Two spaces of indentation are one level. Layer 2 and scene 3 stand side by side under world
    // 1, and context 4 is one level deeper under the scene it was made for.
    EXPECT_EQ(qvethost::snapshotDebugTree(host.debugRoot()),
              "qvet\n"
              "  abi version=qvet-134 ABI Version 13\n"
              "  version=dynamic, dll qvet v1.34t\n"
              "  World 1\n"
              "    location=\n"
              "    Layer (Point) 2\n"
              "      location=\n"
              "    Scene 3\n"
              "      location=\n"
              "      SceneContext 4\n"
              "        location=\n");

    // The scene's arrival was recorded too, so the list is emptied before the events of the delete
    // are counted.
    reader.clear();
    // Taken before the delete, because the layer is gone afterwards. From then on the pointer is
    // only compared, never followed.
    CRyDebugNode* const layerNode = layer->debugNode();
    EXPECT_EQ(library->deleteLayer(worldId, layerId), 0);
    ASSERT_EQ(reader.events().size(), 1u);
    EXPECT_EQ(reader.events()[0].kind, Kind::ChildRemoved);
    EXPECT_EQ(reader.events()[0].node, world->debugNode());
    EXPECT_EQ(reader.events()[0].child, layerNode);
    // The reader is a local of this test while the world's node lives on, so it is taken off the
    // node before it goes out of scope.
    reader.detach(world->debugNode());
    // A scene that still has a context would stay behind at shut-down. Without it, the scene and
    // the world can be left to the clean-up.
    EXPECT_EQ(library->deleteSceneContext(worldId, sceneId, contextId), 0);
}

// The worlds get ids 1 and 2 and the view id 3. A find can miss because the id is unknown, because
// the object is in another world or because it is of another kind. Each case here gives null, one
// printed message and one error.
TEST_F(LifecycleTest, FindsNameWhatTheyMissed)
{
    int worldId = 0, otherWorld = 0, viewId = 0;
    newWorld(&worldId);
    newWorld(&otherWorld);
    library->createView(1, worldId, &viewId, "view.cpp", 42);

    struct Case {
        const char* what;
        // Returning void pointers lets finds with different result types share one table; the
        // results are only compared with null.
        std::function<void*()> find;
        // The whole printed text is compared, so the line end counts: the "not found" messages
        // have one, the "wrong worldID" and "object is" messages do not.
        std::string output;
    };
    // For a wrong kind the message tells what the id really belongs to: kind, id and the file and
    // line passed at creation, here view.cpp and 42.
    const std::string viewRecord = "View (3), created view.cpp(42)";
    const std::vector<Case> cases = {
        {"unknown layer", [&] { return library->findLayer(worldId, 50); }, "**Error: findLayer(), layer 50 not found\n"},
        {"unknown index", [&] { return library->findIndex(worldId, 50); }, "**Error: findIndex(), index 50 not found\n"},
        {"unknown renderer", [&] { return library->findRenderer(worldId, 50); },
         "**Error: findRenderer(), renderer 50 not found\n"},
        {"unknown scene", [&] { return library->findScene(worldId, 50); }, "**Error: findScene(), scene 50 not found\n"},
        {"unknown interactor", [&] { return library->findInteractor(worldId, 50); },
         "**Error: findInteractor(), interactor 50 not found\n"},
        {"unknown view", [&] { return library->findView(worldId, 50); }, "**Error: findView(), view 50 not found\n"},
        {"unknown window", [&] { return library->findWindow(worldId, 50); }, "**Error: findWindow(), window 50 not found\n"},
        {"unknown device", [&] { return library->findRenderingDevice(worldId, 50); },
         "**Error: findRenderingDevice(), renderingDevice 50 not found\n"},
        {"unknown manager", [&] { return library->findResourceManager(worldId, 50); },
         "**Error: findResourceManager(), resourceManager 50 not found\n"},
        {"unknown world", [&] { return library->findWorld(50); }, "**Error: findWorld(), world 50 not found\n"},
        {"view of another world", [&] { return library->findView(otherWorld, viewId); }, "**Error: wrong worldID"},
        {"view as a layer", [&] { return library->findLayer(worldId, viewId); },
         "**Error: findLayer(), object is " + viewRecord},
        {"view as a window", [&] { return library->findWindow(worldId, viewId); },
         "**Error: findWindow(), object is " + viewRecord},
        {"view as a world", [&] { return library->findWorld(viewId); }, "**Error: findWorld(), object is " + viewRecord},
        {"world as a scene", [&] { return library->findScene(worldId, worldId); },
         "**Error: findScene(), object is World (1), created world.cpp(10)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that the exact text and the single error belong to this lookup
        // alone.
        host.clearPrinted();
        host.clearErrors();
        EXPECT_EQ(c.find(), nullptr);
        EXPECT_EQ(host.printedText(), c.output);
        EXPECT_EQ(host.errors().size(), 1u);
    }
}

TEST_F(LifecycleTest, IndexAndRendererRecordNoSourcePosition)
{
    int worldId = 0, indexId = 0, sceneId = 0;
    newWorld(&worldId);
    library->createIndex(1, worldId, &indexId);
    library->createScene(1, worldId, &sceneId, "scene.cpp", 7);
    host.clearPrinted();
    library->findLayer(worldId, indexId);
    EXPECT_EQ(host.printedText(), "**Error: findLayer(), object is Index (2), created (0)");
    host.clearPrinted();
    library->findLayer(worldId, sceneId);
    EXPECT_EQ(host.printedText(), "**Error: findLayer(), object is Scene (3), created scene.cpp(7)");
}

// The worlds are 1 and 2 and the view is 3. Each refusal answers 1 and reports one error, but only
// unknown ids print a line as well: a view in another world or one deleted as a window leaves the
// output empty. deleteWorld makes no such difference and calls view 3 an unknown world.
TEST_F(LifecycleTest, DeletesOfUnknownOrForeignObjectsAreRefused)
{
    int worldId = 0, otherWorld = 0, viewId = 0;
    newWorld(&worldId);
    newWorld(&otherWorld);
    library->createView(1, worldId, &viewId, "view.cpp", 1);

    struct Case {
        const char* what;
        std::function<int()> remove;
        std::string output;
    };
    const std::vector<Case> cases = {
        {"layer", [&] { return library->deleteLayer(worldId, 60); }, "Cant delete unknown layer 60\n"},
        {"index", [&] { return library->deleteIndex(worldId, 60); }, "Cant delete unknown index 60\n"},
        {"renderer", [&] { return library->deleteRenderer(worldId, 60); }, "Cant delete unknown renderer 60\n"},
        {"scene", [&] { return library->deleteScene(worldId, 60); }, "Cant delete unknown scene 60\n"},
        {"interactor", [&] { return library->deleteInteractor(worldId, 60); }, "Cant delete unknown interactor 60\n"},
        {"device", [&] { return library->deleteRenderingDevice(worldId, 60); },
         "Cant delete unknown renderingdevice 60\n"},
        {"view", [&] { return library->deleteView(worldId, 60); }, "Cant delete unknown view 60\n"},
        {"window", [&] { return library->deleteWindow(worldId, 60); }, "Cant delete unknown window 60\n"},
        {"manager", [&] { return library->deleteResourceManager(worldId, 60); },
         "Cant delete unknown resource manager 60\n"},
        {"world", [&] { return library->deleteWorld(60); }, "Cant delete unknown world 60\n"},
        {"view as a world", [&] { return library->deleteWorld(viewId); }, "Cant delete unknown world 3\n"},
        {"view of another world", [&] { return library->deleteView(otherWorld, viewId); }, ""},
        {"view as a window", [&] { return library->deleteWindow(worldId, viewId); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.clearPrinted();
        host.clearErrors();
        EXPECT_EQ(c.remove(), 1);
        EXPECT_EQ(host.printedText(), c.output);
        EXPECT_EQ(host.errors().size(), 1u);
    }
    // After all the refusals, among them three aimed at this very view, it must still be
    // registered.
    EXPECT_NE(library->findView(worldId, viewId), nullptr);
}

// Deleting works from the bottom up: context 3, then index 2, then world 1. Tried from the top,
// the index is refused because of its context and the world because of its index, and the message
// names what is in the way.
TEST_F(LifecycleTest, ParentsWithContextsAndWorldsWithObjectsStay)
{
    int worldId = 0, indexId = 0, contextId = 0;
    newWorld(&worldId);
    library->createIndex(1, worldId, &indexId);
    library->createIndexContext(worldId, indexId, &contextId);

    EXPECT_EQ(library->deleteIndex(worldId, indexId), 1);
    EXPECT_EQ(host.printedText(), "Invalid delete try for Index 2: Context 3 remaining. (0)\n");
    host.clearPrinted();
    EXPECT_EQ(library->deleteWorld(worldId), 1);
    EXPECT_EQ(host.printedText(),
              "Invalid delete world try for world: 1; extensionobject 2 (index) exists, created at (0)\n");

    EXPECT_EQ(library->deleteIndexContext(worldId, indexId, contextId), 0);
    EXPECT_EQ(library->deleteIndex(worldId, indexId), 0);
    EXPECT_EQ(library->deleteWorld(worldId), 0);
    EXPECT_EQ(library->findWorld(worldId), nullptr);
}

// The worlds are 1 and 2, the index 3, the renderer 4 and the context 5. Each case spoils one link
// between world, parent, kind and context and keeps the others right. Where the world or the kind
// is wrong the message names the parent, 3; where the context is not under the parent it names the
// context.
TEST_F(LifecycleTest, ContextDeletesCheckTheirParent)
{
    int worldId = 0, otherWorld = 0, indexId = 0, rendererId = 0, contextId = 0;
    newWorld(&worldId);
    newWorld(&otherWorld);
    library->createIndex(1, worldId, &indexId);
    library->createRenderer(1, worldId, &rendererId);
    library->createIndexContext(worldId, indexId, &contextId);

    struct Case {
        const char* what;
        std::function<int()> remove;
        std::string output;
    };
    const std::vector<Case> cases = {
        {"unknown parent", [&] { return library->deleteIndexContext(worldId, 70, contextId); }, "70 not found\n"},
        {"parent of another world", [&] { return library->deleteIndexContext(otherWorld, indexId, contextId); },
         "Invalid world for 3\n"},
        {"parent of another kind", [&] { return library->deleteRendererContext(worldId, indexId, contextId); },
         "Cant delete 3; not right type\n"},
        {"context under another parent", [&] { return library->deleteRendererContext(worldId, rendererId, contextId); },
         "Cant delete context; context 5 not found\n"},
        {"unknown context", [&] { return library->deleteIndexContext(worldId, indexId, 71); },
         "Cant delete context; context 71 not found\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.clearPrinted();
        EXPECT_EQ(c.remove(), 1);
        EXPECT_EQ(host.printedText(), c.output);
    }
    // The refused deletes must have left the context in place under its index.
    BRyContext* context = nullptr;
    EXPECT_EQ(library->findContext(worldId, indexId, contextId, &context), 0);
    EXPECT_NE(context, nullptr);
    EXPECT_EQ(library->deleteIndexContext(worldId, indexId, contextId), 0);
    // The pointer is still set from the find above, so null here shows that a failed find clears
    // it.
    EXPECT_EQ(library->findContext(worldId, indexId, contextId, &context), 1);
    EXPECT_EQ(context, nullptr);
}

// The library drops the object from its registry and debug tree even when the extension then
// refuses to delete it. The extension's 1 is returned, and since no find leads to the object any
// more, the caller has to free it through the pointer kept from creation.
TEST_F(LifecycleTest, ARefusedDeleteIsPassedOnWithTheObjectAlreadyUnregistered)
{
    int worldId = 0, viewId = 0;
    CRyWorld* world = newWorld(&worldId);
    BRyView* view = library->createView(1, worldId, &viewId, "view.cpp", 1);
    extension->refusesDeletes = true;
    EXPECT_EQ(library->deleteView(worldId, viewId), 1);
    extension->refusesDeletes = false;
    // The node has left the tree although the view itself still exists.
    EXPECT_EQ(world->debugNode()->childCount(), 0);
    host.clearPrinted();
    EXPECT_EQ(library->findView(worldId, viewId), nullptr);
    EXPECT_EQ(host.printedText(), "**Error: findView(), view 2 not found\n");
    // The object is neither destroyed nor freed by the library.
    extension->release(view);
}

// Library and world draw serials from one counter: 1, 2 and then 3, although a world was created
// in between. The other way round, the two serials drawn first do not move the ids, so the second
// world still gets id 2.
TEST_F(LifecycleTest, SerialNumbersRunOnTheirOwnCounter)
{
    int worldId = 0;
    CRyWorld* world = newWorld(&worldId);
    EXPECT_EQ(library->nextSerial(), 1);
    EXPECT_EQ(world->nextSerial(), 2);
    int secondWorld = 0;
    newWorld(&secondWorld);
    EXPECT_EQ(secondWorld, 2);
    EXPECT_EQ(library->nextSerial(), 3);
}

// On creation the manager is handed an interface back to the library, and it registers its
// resources through that. findResource then goes from the handle to the manager and asks it for
// the resource.
TEST_F(LifecycleTest, ResourceManagersAreHandedTheLibraryAndFindTheirResources)
{
    int worldId = 0, managerId = 0;
    newWorld(&worldId);
    ASSERT_NE(library->createResourceManager(1, worldId, &managerId, "rm.cpp", 1), nullptr);
    TestResourceManager* manager = extension->lastManager;
    ASSERT_NE(manager->api.manager, nullptr);

    const int handle = manager->api.manager->registerResource(worldId, managerId);
    ASSERT_GT(handle, 0);
    // An invented address: it is compared but never followed.
    BRyResource* const resource = reinterpret_cast<BRyResource*>(std::uintptr_t{0x5000});
    // Registering only yields a handle; the pairing of handle and resource is kept on the
    // manager's side.
    manager->api.resources.emplace_back(handle, resource);
    EXPECT_EQ(library->findResource(worldId, handle), resource);

    host.clearErrors();
    EXPECT_EQ(library->findResource(worldId, handle + 1000), nullptr);
    EXPECT_EQ(host.errors().size(), 1u);

    // A manager whose interface turns foreign is caught by the cast.
    host.clearErrors();
    manager->answersForeignInterface = true;
    // The handle is still registered and the resource still listed, so only the interface check
    // can fail. It therefore runs at each lookup and not just once at creation.
    EXPECT_EQ(library->findResource(worldId, handle), nullptr);
    EXPECT_EQ(host.errors().size(), 1u);
    manager->answersForeignInterface = false;
}

// The interface is checked during the create call, when the extension has already made the manager
// with id 2. The library therefore has to give the object back, and the caller gets null and id 0.
TEST_F(LifecycleTest, AResourceManagerWithoutItsInterfaceIsNotKept)
{
    int worldId = 0, managerId = -1;
    newWorld(&worldId);
    extension->managersAnswerForeignInterface = true;
    // A subtype no built-in extension makes, so that no one else steps in
    // once the test extension's manager is turned away.
    const int onlyTheTestExtensionsSubtype = 901;
    EXPECT_EQ(library->createResourceManager(onlyTheTestExtensionsSubtype, worldId, &managerId, "rm.cpp", 1), nullptr);
    EXPECT_EQ(managerId, 0);
    // Reported by the cast and by the library; the extension took its
    // object back.
    EXPECT_EQ(host.errors().size(), 2u);
    EXPECT_EQ(extension->calls.back(), "delete resourcemanager 2");
}

// The world is looked up only after the extension has made the layer. With no world created the
// layer holds the very first id, 1, and under that id it is handed back to the extension, while
// the caller sees null and 0.
TEST_F(LifecycleTest, AnObjectForAWorldThatDoesNotExistIsNotKept)
{
    int layerId = -1;
    EXPECT_EQ(library->createLayer(8, 40, &layerId, "l.cpp", 1), nullptr);
    EXPECT_EQ(layerId, 0);
    EXPECT_EQ(host.printedText(), "**Error: findWorld(), world 40 not found\n");
    EXPECT_EQ(extension->calls.back(), "delete layer 1");
}

// Clean-up deletes what callers left behind and prints a line with the place of creation for each.
// Made as interactor 2, window 3 and layer 4, the objects go as layer, window, interactor. World 1
// follows last, since it cannot go while it has objects.
TEST_F(LifecycleTest, ShutDownLateDeletesKindByKindWithWorldsLast)
{
    int worldId = 0, interactorId = 0, windowId = 0, layerId = 0;
    newWorld(&worldId);
    library->createInteractor(1, worldId, &interactorId, "interactor.cpp", 3);
    library->createWindow(1, worldId, &windowId, "window.cpp", 4);
    library->createLayer(8, worldId, &layerId, "layer.cpp", 5);
    host.clearPrinted();

    shutdownQvet(library);
    // The library is gone after shut-down, so the pointer must not be used again.
    library = nullptr;
    EXPECT_EQ(host.printed(), (std::vector<std::string>{
                                  "CRyLibrary::cleanUp(); Layer (4), created layer.cpp(5) late deleted.\n",
                                  "CRyLibrary::cleanUp(); Window (3), created window.cpp(4) late deleted.\n",
                                  "CRyLibrary::cleanUp(); Interactor (2), created interactor.cpp(3) late deleted.\n",
                                  "CRyLibrary::cleanUp(); World (1), created world.cpp(10) late deleted.\n",
                              }));
    // The world went after the interactor, yet this is the extension's last call: the library
    // deletes worlds itself.
    EXPECT_EQ(extension->calls.back(), "delete interactor 2");
    // Late deletes are printed but do not count as errors.
    EXPECT_TRUE(host.errors().empty());
}

// Clean-up is held by the same rules as ordinary deletes. Context 3 is not deleted for the caller,
// so index 2 stays, and because of the index world 1 stays too.
TEST_F(LifecycleTest, ShutDownLeavesParentsWithContextsAndTheirWorld)
{
    int worldId = 0, indexId = 0, contextId = 0;
    newWorld(&worldId);
    BRyIndex* index = library->createIndex(1, worldId, &indexId);
    BRyIndexContext* context = library->createIndexContext(worldId, indexId, &contextId);
    host.clearPrinted();

    shutdownQvet(library);
    library = nullptr;
    EXPECT_EQ(host.printedText(),
              "Invalid delete try for Index 2: Context 3 remaining. (0)\n"
              "Invalid delete world try for world: 1; extensionobject 2 (index) exists, created at (0)\n");
    EXPECT_EQ(host.errors().size(), 4u);  // each refusal, and each skipped row

    // What stayed is the host's to see; the world's block is the library's.
    extension->release(context);
    extension->release(index);
    EXPECT_EQ(host.liveBlockCount(), 1u);
    // The world's block is expected to remain here, so the check for leftovers is switched off for
    // this test.
    expectsNoLeftovers = false;
}
