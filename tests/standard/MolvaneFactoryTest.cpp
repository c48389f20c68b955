// The standard extension's table of what it makes and unmakes: each subtype
// of each kind, the silent refusals and the one error report, asked of the
// extension directly while the library runs, so that contexts find their
// parents through the world.

#include "BRyLibrary.h"
#include "CRyDebugNode.h"
#include "BRyScene.h"
#include "BRySceneContext.h"
#include "RyPlacement.h"
#include "standard/CRyLibExtMolvane.h"
#include "core/CRyWorld.h"
#include "core/QvetExports.h"
#include "host/DebugTreeReader.h"
#include "tests/core/LifecycleExtension.h"
#include "tests/support/HostTest.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Copies through a buffer of 64 characters, which is ample for the short names compared here.
std::string textOf(const CRyString* string)
{
    char text[64];
    string->copyTo(sizeof text, text);
    return text;
}

// The library on a fresh host with the tests' own extension registered
// after the built-in ones, where it takes what they leave: parents of
// foreign subtypes for the contexts below.
class MolvaneFactoryTest : public HostTest {
protected:
    // The order matters: the library must run before an extension can be registered, and the
    // tests' extension must be registered before the world is asked for subtypes that the built-in
    // ones refuse.
    void SetUp() override
    {
        host.setEcho(false);
        library = initializeQvet(host.services(), host.tables());
        ASSERT_NE(library, nullptr);
        extension = std::make_unique<LifecycleExtension>(host.services(), "Lifecycle");
        library->registerExtension(extension.get(), extension->getName(), extension->getVendor());
        world = library->createWorld(&worldId, "world.cpp", 10);
        ASSERT_NE(world, nullptr);
        // A second instance of the registered extension: the same table over
        // the same runtime, without the library's bookkeeping in between.
        molvane = getLibraryExtFactoryMolvane()->createExtension();
        ASSERT_NE(molvane, nullptr);
        // Whatever the setup reported or printed is dropped, so the tests start from empty lists.
        host.clearErrors();
        host.clearPrinted();
    }

    // Takes things down in reverse of SetUp. The null checks cover a setup that stopped at one of
    // its assertions, when some of the pointers were not yet filled.
    void TearDown() override
    {
        if (molvane != nullptr) {
            getLibraryExtFactoryMolvane()->destroyExtension(molvane);
        }
        if (library != nullptr) {
            EXPECT_EQ(library->deleteWorld(worldId), 0);
            shutdownQvet(library);
        }
        // The library was given a plain pointer to this extension, so the object must outlive
        // shutdownQvet. It must also be gone before the block check below, which expects the host
        // to have nothing left.
        extension.reset();
        expectNoLiveBlocks(host);
        HostTest::TearDown();
    }

    // Counts the reports whose file name contains CRyLibExtMolvane. Compared with the size of the
    // whole error list, it shows whether anything else reported too.
    std::size_t molvaneErrors() const
    {
        std::size_t count = 0;
        for (const auto& report : host.errors()) {
            count += report.file.find("CRyLibExtMolvane") != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // An object of the tests' own, in a host block as the extension's are.
    template <class T>
    T* make(int subtype, int id)
    {
        // The first services argument and the three after it are for the allocation; the second
        // services argument begins the constructor's own. The block comes from the host, so that
        // either the extension's delete or release() can free it.
        return ryPlacementNew<T>(host.services(), 0, __FILE__, __LINE__, host.services(), subtype, id, worldId);
    }
    template <class T>
    T* makeContext(int id, int parentId, int inWorld)
    {
        // The world id is a parameter here, unlike in make(), so that a context can name a world
        // that does not exist.
        return ryPlacementNew<T>(host.services(), 0, __FILE__, __LINE__, host.services(), id, parentId, inWorld);
    }
    template <class T>
    void release(T* object)
    {
        // For objects the extension declined to destroy. Calling it after a delete that did
        // destroy the object would free it twice.
        ryPlacementDelete(host.services(), object, 0, __FILE__, __LINE__);
    }

    BRyLibrary* library = nullptr;
    // Owned by the fixture; the library only holds a pointer to it while it runs.
    std::unique_ptr<LifecycleExtension> extension;
    CRyWorld* world = nullptr;
    int worldId = 0;
    // Made by the factory and given back to it in TearDown. The tests call it directly, so a null
    // answer is this extension's own and is not covered up by another extension taking the
    // request.
    BRyLibraryExt* molvane = nullptr;
};

} // namespace

TEST_F(MolvaneFactoryTest, TheExtensionNamesItself)
{
    EXPECT_EQ(textOf(molvane->getName()), "Molvane");
    EXPECT_EQ(textOf(molvane->getVendor()), "Halvo");
}

TEST_F(MolvaneFactoryTest, ObjectsOfForeignSubtypesAreRefusedSilentlyExceptRenderingDevices)
{
    using Create = std::function<BRyExtensionObject*(int subtype)>;
    // One row for each kind of object, with the subtypes that are refused without a word and those
    // that are refused with an error report.
    struct Case {
        const char* kind;
        Create create;
        std::vector<int> silent;
        std::vector<int> reported;
    };
    // The lambdas capture these two locals by reference. That holds because the table is used up
    // within this function.
    BRyLibraryExt* ext = molvane;
    const int w = worldId;
    const std::vector<Case> cases = {
        // Layer types 4, 5 and 7 are the structural-object extension's.
        { "layer", [&](int t) { return ext->createLayer(t, 900, w); }, { 0, 1, 4, 5, 7, 9, -1 }, {} },
        { "index", [&](int t) { return ext->createIndex(t, 900, w); }, { 0, 2, 3, -1 }, {} },
        { "renderer", [&](int t) { return ext->createRenderer(t, 900, w); }, { 0, 1, 2, 4 }, {} },
        { "scene", [&](int t) { return ext->createScene(t, 900, w); }, { 0, 2 }, {} },
        { "interactor", [&](int t) { return ext->createInteractor(t, 900, w); }, { 0, 2 }, {} },
        { "view", [&](int t) { return ext->createView(t, 900, w); }, { 0, 4 }, {} },
        { "window", [&](int t) { return ext->createWindow(t, 900, w); }, { 0, 2 }, {} },
        { "resource manager", [&](int t) { return ext->createResourceManager(t, 900, w); }, { 0, 2 }, {} },
        // The OpenGL device passes in silence; any other foreign one is
        // reported.
        { "rendering device", [&](int t) { return ext->createRenderingDevice(t, 900, w); }, { 2 }, { 0, 1, 4, 7 } },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.kind);
        for (int subtype : row.silent) {
            SCOPED_TRACE(subtype);
            // Cleared for each subtype, so a report counts against the subtype that caused it and
            // not against a later one.
            host.clearErrors();
            EXPECT_EQ(row.create(subtype), nullptr);
            EXPECT_TRUE(host.errors().empty());
        }
        for (int subtype : row.reported) {
            SCOPED_TRACE(subtype);
            host.clearErrors();
            EXPECT_EQ(row.create(subtype), nullptr);
            // The two counts together say that there was exactly one report and that it came from
            // this extension's file.
            EXPECT_EQ(host.errors().size(), 1u);
            EXPECT_EQ(molvaneErrors(), 1u);
        }
    }
    // The reports carry no message.
    EXPECT_TRUE(host.printed().empty());
}

TEST_F(MolvaneFactoryTest, BuiltSubtypesAreMadeWithTheirIdsAndDeletedThroughTheTable)
{
    // The remove function takes the common base pointer and casts it down to the type its delete
    // call wants. The cast is right only if create in the same row makes that kind.
    struct Case {
        const char* kind;
        std::function<BRyExtensionObject*()> create;
        std::function<int(BRyExtensionObject*)> remove;
        int objectKind;
    };
    BRyLibraryExt* ext = molvane;
    const int w = worldId;
    // The id 901 is chosen here and not handed out by the world, since the extension is called
    // directly. Each row deletes its object before the next is made, so the rows can share the id.
    const std::vector<Case> cases = {
        { "octree index", [&] { return ext->createIndex(1, 901, w); },
          [&](BRyExtensionObject* o) { return ext->deleteIndex(static_cast<BRyIndex*>(o)); }, RY_KIND_INDEX },
        { "presentation renderer", [&] { return ext->createRenderer(3, 901, w); },
          [&](BRyExtensionObject* o) { return ext->deleteRenderer(static_cast<BRyRenderer*>(o)); },
          RY_KIND_RENDERER },
        { "external resource manager", [&] { return ext->createResourceManager(1, 901, w); },
          [&](BRyExtensionObject* o) { return ext->deleteResourceManager(static_cast<BRyResourceManager*>(o)); },
          RY_KIND_RESOURCE_MANAGER },
        { "point layer", [&] { return ext->createLayer(8, 901, w); },
          [&](BRyExtensionObject* o) { return ext->deleteLayer(static_cast<BRyLayer*>(o)); }, RY_KIND_LAYER },
        { "interactor", [&] { return ext->createInteractor(1, 901, w); },
          [&](BRyExtensionObject* o) { return ext->deleteInteractor(static_cast<BRyInteractor*>(o)); },
          RY_KIND_INTERACTOR },
        { "object-library layer", [&] { return ext->createLayer(2, 901, w); },
          [&](BRyExtensionObject* o) { return ext->deleteLayer(static_cast<BRyLayer*>(o)); }, RY_KIND_LAYER },
        { "symbol-library layer", [&] { return ext->createLayer(3, 901, w); },
          [&](BRyExtensionObject* o) { return ext->deleteLayer(static_cast<BRyLayer*>(o)); }, RY_KIND_LAYER },
        { "pipe layer", [&] { return ext->createLayer(6, 901, w); },
          [&](BRyExtensionObject* o) { return ext->deleteLayer(static_cast<BRyLayer*>(o)); }, RY_KIND_LAYER },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.kind);
        // Taken before the create and compared after the remove: an object that left even one of
        // its host blocks behind would show as a higher count.
        const std::size_t blocks = host.liveBlockCount();
        BRyExtensionObject* object = row.create();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->id(), 901);
        EXPECT_EQ(object->worldId(), worldId);
        EXPECT_EQ(object->kind(), row.objectKind);
        EXPECT_EQ(row.remove(object), 0);
        EXPECT_EQ(host.liveBlockCount(), blocks);
    }
    // The errors are not cleared between rows, so this covers all the creates and deletes above.
    EXPECT_TRUE(host.errors().empty());
}

TEST_F(MolvaneFactoryTest, ContextsNeedAParentOfTheirSubtypeInTheWorld)
{
    // Parents made by the tests' extension, which takes what the built-in
    // ones leave.
    int foreignIndex = 0, openGLDevice = 0, otherDevice = 0, foreignRenderer = 0, scene = 0;
    // The built-in extensions refuse index subtype 5, so the request passes on to the tests'
    // extension. The result is a parent that the world can find but whose subtype Molvane does not
    // serve.
    ASSERT_EQ(world->createIndex(5, &foreignIndex), 0);
    ASSERT_EQ(world->createRenderer(5, &foreignRenderer), 0);
    ASSERT_EQ(world->createRenderingDevice(2, &openGLDevice, "d.cpp", 1), 0);
    ASSERT_EQ(world->createRenderingDevice(5, &otherDevice, "d.cpp", 2), 0);
    ASSERT_EQ(world->createScene(7, &scene, "s.cpp", 3), 0);
    int octree = 0;
    // Subtype 1 is Molvane's own, which makes this the one parent below whose context is really
    // created.
    ASSERT_EQ(world->createIndex(1, &octree), 0);
    // Making the foreign parents goes past Molvane first, which may report a device subtype it
    // does not know. Those reports must not count in the rows below.
    host.clearErrors();
    host.clearPrinted();

    struct Case {
        const char* what;
        std::function<BRyContext*()> create;
        bool made;
        std::size_t reports;
    };
    BRyLibraryExt* ext = molvane;
    const int w = worldId;
    // The rows separate the steps of the lookup. The device of subtype 5 gives a report when asked
    // for in the real world but none in world 777, so a missing world ends the call before the
    // subtype is judged.
    const std::vector<Case> cases = {
        { "index context of an octree index", [&] { return ext->createIndexContext(w, octree, 950); }, true, 0 },
        { "index context in no world", [&] { return ext->createIndexContext(777, octree, 950); }, false, 0 },
        { "index context of a foreign index", [&] { return ext->createIndexContext(w, foreignIndex, 950); }, false,
          0 },
        { "renderer context of a foreign renderer", [&] { return ext->createRendererContext(w, foreignRenderer, 950); },
          false, 0 },
        { "device context in no world", [&] { return ext->createRenderingDeviceContext(777, otherDevice, 950); },
          false, 0 },
        { "device context of an OpenGL device", [&] { return ext->createRenderingDeviceContext(w, openGLDevice, 950); },
          false, 0 },
        { "device context of another device", [&] { return ext->createRenderingDeviceContext(w, otherDevice, 950); },
          false, 1 },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        host.clearErrors();
        BRyContext* context = row.create();
        // A row passes only if the context is there exactly when the row says so; a null where
        // made is false is the expected result, not a failure.
        EXPECT_EQ(context != nullptr, row.made);
        EXPECT_EQ(molvaneErrors(), row.reports);
        if (context != nullptr) {
            EXPECT_EQ(context->id(), 950);
            // The only row that makes a context is the one for the octree index. This check and
            // the cast to an index context below rest on that, so a new row that makes another
            // kind of context needs them changed as well.
            EXPECT_EQ(context->parentId(), octree);
            EXPECT_EQ(context->worldId(), worldId);
            EXPECT_EQ(ext->deleteIndexContext(static_cast<BRyIndexContext*>(context)), 0);
        }
    }

    // The parents can go now because the loop has already deleted the context that was made.
    EXPECT_EQ(world->deleteIndex(octree), 0);
    EXPECT_EQ(world->deleteIndex(foreignIndex), 0);
    EXPECT_EQ(world->deleteRenderer(foreignRenderer), 0);
    EXPECT_EQ(world->deleteRenderingDevice(openGLDevice), 0);
    EXPECT_EQ(world->deleteRenderingDevice(otherDevice), 0);
    EXPECT_EQ(world->deleteScene(scene), 0);
}

// Scenes are of subtype 1; their contexts are made whatever the parent
// scene's subtype, without looking it up.
TEST_F(MolvaneFactoryTest, ScenesOfSubtypeOneAndContextsForAnyScene)
{
    int scene = 0;
    // This scene is made through the world, so that findScene can return it and its debug node can
    // be compared with the id the world gave out.
    ASSERT_EQ(world->createScene(1, &scene, "s.cpp", 4), 0);
    BRyScene* made = world->findScene(scene);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->subtype(), 1);
    EXPECT_EQ(qvethost::debugNodeName(made->debugNode()), "Scene " + std::to_string(scene));

    int foreign = 0;
    // Subtype 7 falls to the tests' extension, which gives a scene that exists but is not
    // Molvane's.
    ASSERT_EQ(world->createScene(7, &foreign, "s.cpp", 5), 0);
    host.clearErrors();
    // The third id, 424242, belongs to no scene. A context is still made and still reports that
    // number as its parent, which shows that the parent is taken as given.
    for (int parent : {scene, foreign, 424242}) {
        SCOPED_TRACE(parent);
        BRySceneContext* context = molvane->createSceneContext(worldId, parent, 951);
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(context->id(), 951);
        EXPECT_EQ(context->parentId(), parent);
        EXPECT_EQ(context->worldId(), worldId);
        // The state must be there as soon as the context is made, even for the parent that does
        // not exist.
        EXPECT_NE(context->getState(), nullptr);
        EXPECT_EQ(qvethost::debugNodeName(context->debugNode()), "SceneContext 951");
        EXPECT_EQ(molvane->deleteSceneContext(context), 0);
    }
    EXPECT_TRUE(host.errors().empty());
    EXPECT_EQ(world->deleteScene(scene), 0);
    EXPECT_EQ(world->deleteScene(foreign), 0);
}

// Three outcomes are told apart: destroyed with answer 0, left alone with answer 0, and refused
// with answer 1 and one report. The objects are the tests' own classes, so the extension can go by
// the subtype number alone.
TEST_F(MolvaneFactoryTest, DeletesTakeTheirSubtypesAndLeaveTheRestUntouched)
{
    struct Case {
        const char* what;
        std::function<BRyExtensionObject*()> make;
        std::function<int(BRyExtensionObject*)> remove;
        int result;
        // Kept apart from the result because a 0 does not prove destruction: a rendering device of
        // subtype 2 answers 0 and stays alive.
        bool destroyed;
        std::size_t reports;
    };
    BRyLibraryExt* ext = molvane;
    // The inner lambda must copy t. It runs long after this call has returned, when a reference to
    // the parameter would be dangling; the fixture, which make() needs, is still there.
    auto layer = [&](int t) { return std::function<BRyExtensionObject*()>([&, t] { return make<TestLayer>(t, 800); }); };
    auto deleteLayer = [ext](BRyExtensionObject* o) { return ext->deleteLayer(static_cast<BRyLayer*>(o)); };
    auto device = [&](int t) {
        return std::function<BRyExtensionObject*()>([&, t] { return make<TestRenderingDevice>(t, 800); });
    };
    auto deleteDevice = [ext](BRyExtensionObject* o) {
        return ext->deleteRenderingDevice(static_cast<BRyRenderingDevice*>(o));
    };
    const std::vector<Case> cases = {
        { "layer 2", layer(2), deleteLayer, 0, true, 0 },
        { "layer 3", layer(3), deleteLayer, 0, true, 0 },
        { "layer 6", layer(6), deleteLayer, 0, true, 0 },
        { "layer 8", layer(8), deleteLayer, 0, true, 0 },
        { "layer 4", layer(4), deleteLayer, 1, false, 1 },
        { "layer 7", layer(7), deleteLayer, 1, false, 1 },
        { "index 2", [&] { return make<TestIndex>(2, 800); },
          [ext](BRyExtensionObject* o) { return ext->deleteIndex(static_cast<BRyIndex*>(o)); }, 1, false, 1 },
        { "renderer 1", [&] { return make<TestRenderer>(1, 800); },
          [ext](BRyExtensionObject* o) { return ext->deleteRenderer(static_cast<BRyRenderer*>(o)); }, 1, false, 1 },
        { "scene 1", [&] { return make<TestScene>(1, 800); },
          [ext](BRyExtensionObject* o) { return ext->deleteScene(static_cast<BRyScene*>(o)); }, 0, true, 0 },
        { "scene 2", [&] { return make<TestScene>(2, 800); },
          [ext](BRyExtensionObject* o) { return ext->deleteScene(static_cast<BRyScene*>(o)); }, 1, false, 1 },
        { "interactor 3", [&] { return make<TestInteractor>(3, 800); },
          [ext](BRyExtensionObject* o) { return ext->deleteInteractor(static_cast<BRyInteractor*>(o)); }, 1, false,
          1 },
        { "view 3", [&] { return make<TestView>(3, 800); },
          [ext](BRyExtensionObject* o) { return ext->deleteView(static_cast<BRyView*>(o)); }, 0, true, 0 },
        { "view 4", [&] { return make<TestView>(4, 800); },
          [ext](BRyExtensionObject* o) { return ext->deleteView(static_cast<BRyView*>(o)); }, 1, false, 1 },
        { "window 2", [&] { return make<TestWindow>(2, 800); },
          [ext](BRyExtensionObject* o) { return ext->deleteWindow(static_cast<BRyWindow*>(o)); }, 1, false, 1 },
        { "resource manager 2", [&] { return make<TestResourceManager>(2, 800); },
          [ext](BRyExtensionObject* o) {
              return ext->deleteResourceManager(static_cast<BRyResourceManager*>(o));
          },
          1, false, 1 },
        { "rendering device 3", device(3), deleteDevice, 0, true, 0 },
        // Done, but not this extension's to destroy.
        { "rendering device 2", device(2), deleteDevice, 0, false, 0 },
        { "rendering device 1", device(1), deleteDevice, 1, false, 1 },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        host.clearErrors();
        // Counted before the object is made, so after a full destruction the number must be the
        // same again.
        const std::size_t blocks = host.liveBlockCount();
        BRyExtensionObject* object = row.make();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(row.remove(object), row.result);
        EXPECT_EQ(molvaneErrors(), row.reports);
        // Together with the line above this rules out reports from any other file.
        EXPECT_EQ(host.errors().size(), row.reports);
        if (row.destroyed) {
            EXPECT_EQ(host.liveBlockCount(), blocks);
        } else {
            // Still whole: its node can be read and it can be freed.
            EXPECT_EQ(object->id(), 800);
            EXPECT_NE(object->debugNode(), nullptr);
            // The extension has left the object to the test. Without this release its block would
            // still be live at the check in TearDown.
            release(object);
        }
    }
    EXPECT_TRUE(host.printed().empty());
}

// The context itself carries the world id and the parent id. The extension uses them to find the
// parent device, and that device's subtype decides what happens to the context.
TEST_F(MolvaneFactoryTest, DeviceContextsAreDeletedByTheirParentsSubtype)
{
    int picking = 0, openGL = 0, other = 0;
    ASSERT_EQ(world->createRenderingDevice(3, &picking, "d.cpp", 1), 0);
    ASSERT_EQ(world->createRenderingDevice(2, &openGL, "d.cpp", 2), 0);
    ASSERT_EQ(world->createRenderingDevice(5, &other, "d.cpp", 3), 0);
    // Drops what was reported while the devices were made; the foreign subtype 5 in particular may
    // have caused a report.
    host.clearErrors();
    host.clearPrinted();

    struct Case {
        const char* what;
        int parentId;
        int inWorld;
        int result;
        bool destroyed;
        std::size_t reports;
    };
    // A parent of the wrong subtype and a parent that cannot be found both answer 1, but only the
    // wrong subtype is reported. In the last row the device id is real and only the world is
    // missing.
    const std::vector<Case> cases = {
        { "parent of subtype 3", picking, worldId, 0, true, 0 },
        { "parent of subtype 2", openGL, worldId, 0, false, 0 },
        { "parent of another subtype", other, worldId, 1, false, 1 },
        { "missing parent", 4321, worldId, 1, false, 0 },
        { "missing world", picking, 777, 1, false, 0 },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        TestRenderingDeviceContext* context = makeContext<TestRenderingDeviceContext>(850, row.parentId, row.inWorld);
        ASSERT_NE(context, nullptr);
        // Counted after the context is made, unlike in the test before. Destruction therefore
        // shows as a lower count, not as an equal one.
        const std::size_t blocks = host.liveBlockCount();
        host.clearErrors();
        EXPECT_EQ(molvane->deleteRenderingDeviceContext(context), row.result);
        EXPECT_EQ(molvaneErrors(), row.reports);
        if (row.destroyed) {
            EXPECT_LT(host.liveBlockCount(), blocks);
        } else {
            // Reading the parent id shows that the context is still whole before the test frees
            // it.
            EXPECT_EQ(context->parentId(), row.parentId);
            release(context);
        }
    }

    // Index, renderer and scene contexts go whoever their parent is.
    const std::size_t blocks = host.liveBlockCount();
    // These contexts name parent 1 without the test having made such a parent. The deletes must
    // not depend on it, and the count taken before the three were made must be restored.
    EXPECT_EQ(molvane->deleteIndexContext(makeContext<TestIndexContext>(851, 1, worldId)), 0);
    EXPECT_EQ(molvane->deleteRendererContext(makeContext<TestRendererContext>(852, 1, worldId)), 0);
    EXPECT_EQ(molvane->deleteSceneContext(makeContext<TestSceneContext>(853, 1, worldId)), 0);
    EXPECT_EQ(host.liveBlockCount(), blocks);
    EXPECT_EQ(molvaneErrors(), 0u);

    // The devices stay until here because the rows above look them up as parents while deleting.
    EXPECT_EQ(world->deleteRenderingDevice(picking), 0);
    EXPECT_EQ(world->deleteRenderingDevice(openGL), 0);
    EXPECT_EQ(world->deleteRenderingDevice(other), 0);
}

// The extension's block refused: no extension, and nothing stays behind.
TEST(MolvaneFactoryFailures, ARefusedExtensionLeavesNothing)
{
    // This test has no fixture, so it brings its own host and makes at the end the checks that it
    // would otherwise leave to a TearDown.
    qvethost::ReferenceHost host;
    host.setEcho(false);
    BRyLibrary* library = initializeQvet(host.services(), host.tables());
    ASSERT_NE(library, nullptr);
    // Taken with the library already running, so its own blocks and strings are part of the
    // starting count and only the refused create is measured.
    const std::size_t blocks = host.liveBlockCount();
    const std::size_t strings = host.liveStrings();
    // The very next allocation fails, which is the first one that createExtension asks for.
    host.failAllocation(1);
    EXPECT_EQ(getLibraryExtFactoryMolvane()->createExtension(), nullptr);
    // Cleared before the shutdown, so that no failure set up for the create can reach it.
    host.clearAllocationFailures();
    EXPECT_EQ(host.liveBlockCount(), blocks);
    EXPECT_EQ(host.liveStrings(), strings);
    shutdownQvet(library);
    EXPECT_TRUE(hasNoLiveBlocks(host));
    reportMisuses(host);
}
