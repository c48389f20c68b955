// The registry in the host's table store: rows, deletion checks, scans and
// the fan-out of notices.

#include "tests/core/RegistryFixture.h"

#include "BRyNotifyReason.h"
#include "RyObjectKind.h"
#include "core/CRyRegistryCursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Makes a pointer that serves as a key and nothing more. No object exists at that address, so it
// must not be dereferenced; different numbers, such as 0x1000 and 0x2000, stand for different
// extensions.
BRyLibraryExt* fakeExtension(std::uintptr_t value)
{
    return reinterpret_cast<BRyLibraryExt*>(value);
}

CRyRegistry::ExtensionRow extensionRow(BRyLibraryExt* extension, const char* name)
{
    // Zeroing the row starts useCount at 0, which the counting tests rely on. snprintf cuts a long
    // name to the size of the field and always ends it with a null.
    CRyRegistry::ExtensionRow row = {};
    row.reserved1 = 1;
    row.extension = extension;
    std::snprintf(row.name, sizeof row.name, "%s", name);
    return row;
}

// Copies the host-backed list into a standard vector, so that a test can sort it and compare it in
// one step. at() gives a pointer to the element, hence the dereference.
std::vector<int> contents(CRyAutoVector<int>& vector)
{
    std::vector<int> values;
    for (int index = 0; index < vector.size(); ++index)
        values.push_back(*vector.at(index));
    return values;
}

}  // namespace

TEST_F(RegistryTest, BuildFailureAnswersTheNumberOfTheFailedStep)
{
    // SetUp has already built the registry, so it is released first and each round starts without
    // tables.
    registry.release();
    // The n-th store call of the build and the step it belongs to.
    const int stepOfCall[] = {-1, -2, -4, -5, -6, -7, -7, -8, -9, -10, -10, -11, -12, -13, -14};
    // Some steps make two store calls: calls 6 and 7 both answer -7, and calls 10 and 11 both
    // answer -10. The answer therefore names the step and not the call.
    for (int call = 1; call <= 15; ++call) {
        SCOPED_TRACE(call);
        host.clearErrors();
        // The count starts when the failure is armed, so call 1 is the first store call of the
        // next build.
        host.failTableCall(call);
        EXPECT_EQ(registry.build(), stepOfCall[call - 1]);
        EXPECT_EQ(host.errors().size(), 1u);
        host.clearTableFailures();
        // A build that stopped halfway has already made some of its tables. Release must cope with
        // that state and give back what exists, which the next two checks confirm.
        registry.release();
        EXPECT_FALSE(registry.holdsHandles());
        EXPECT_EQ(host.leakReport(), "");
    }
    // After all those failures the same registry object can still be built.
    ASSERT_EQ(registry.build(), 0);
}

TEST_F(RegistryTest, MissingTablesMakeOperationsFail)
{
    // Without tables each method fails in its own way: the int methods answer 1, the list methods
    // false, the cursor is null and the resource handle is 0.
    registry.release();
    CRyRegistry::ObjectRow row = {};
    CRyAutoVector<int> ids(host.services());
    // The extension is null, so an unregistered extension cannot be the reason for this refusal.
    EXPECT_EQ(registry.addObject(1, RY_KIND_WORLD, nullptr, nullptr, "f", 1), 1);
    EXPECT_EQ(registry.findObject(1, row), 1);
    row.id = 1;
    EXPECT_EQ(registry.removeObject(row), 1);
    EXPECT_EQ(registry.addSceneLayer(1, 2), 1);
    EXPECT_FALSE(registry.getSceneLayers(1, ids));
    EXPECT_FALSE(registry.getContexts(1, 2, ids));
    EXPECT_EQ(registry.openObjectCursor(), nullptr);
    EXPECT_EQ(registry.registerResource(1, 2), 0);
}

TEST_F(RegistryTest, ObjectRowsCarryTheCallersPositionAndCountForTheirExtension)
{
    BRyLibraryExt* extension = fakeExtension(0x1000);
    // The extension has to be registered before its objects, since addObject refuses an extension
    // it cannot find.
    ASSERT_EQ(registry.addExtension(extensionRow(extension, "Test")), 0);
    TestObject layer(host.services(), RY_KIND_LAYER, 2, 1);
    // The name is longer than a row can keep. Of the 600 characters the first 511 come back, and
    // the rest is cut without an error.
    const std::string longFile(600, 'f');
    ASSERT_EQ(registry.addObject(2, RY_KIND_LAYER, extension, &layer, longFile.c_str(), 77), 0);

    CRyRegistry::ObjectRow row;
    ASSERT_EQ(registry.findObject(2, row), 0);
    EXPECT_EQ(row.kind, RY_KIND_LAYER);
    EXPECT_EQ(row.extension, extension);
    EXPECT_EQ(row.object, &layer);
    EXPECT_EQ(row.line, 77);
    EXPECT_EQ(std::string(row.file), longFile.substr(0, 511));

    CRyRegistry::ExtensionRow counted;
    // The extension was added with a useCount of 0, and recording one object raised it to 1.
    ASSERT_EQ(registry.findExtension(counted, extension), 0);
    EXPECT_EQ(counted.useCount, 1);

    // A second row with the same id is refused and counts nothing.
    EXPECT_EQ(registry.addObject(2, RY_KIND_LAYER, extension, &layer, "other", 1), 1);
    // If the refused row had been counted, one removal would bring the count from 2 to 1 and the
    // extension could never be removed.
    ASSERT_EQ(registry.findExtension(counted, extension), 0);
    EXPECT_EQ(counted.useCount, 1);

    // The caller fills in the id alone. removeObject completes the row from the store, which is
    // how the object pointer comes back below.
    CRyRegistry::ObjectRow removal = {};
    removal.id = 2;
    EXPECT_EQ(registry.removeObject(removal), 0);
    EXPECT_EQ(removal.object, &layer);
    ASSERT_EQ(registry.findExtension(counted, extension), 0);
    EXPECT_EQ(counted.useCount, 0);
    // The answer 2 means that there is no such row, as distinct from 1 for a refused deletion.
    EXPECT_EQ(registry.removeObject(removal), 2);
}

TEST_F(RegistryTest, AnObjectWhoseExtensionIsNotRegisteredIsNotRecorded)
{
    TestObject layer(host.services(), RY_KIND_LAYER, 2, 1);
    // The row and the extension's count stand or fall together: with no extension to count on, the
    // object must not stay behind as a row.
    EXPECT_EQ(registry.addObject(2, RY_KIND_LAYER, fakeExtension(0x2000), &layer, "file", 1), 1);
    CRyRegistry::ObjectRow row;
    EXPECT_EQ(registry.findObject(2, row), 1);
}

TEST_F(RegistryTest, ExtensionRowIsKeptWhileItsObjectsRemain)
{
    BRyLibraryExt* extension = fakeExtension(0x1000);
    ASSERT_EQ(registry.addExtension(extensionRow(extension, "Test")), 0);
    TestObject first(host.services(), RY_KIND_VIEW, 2, 1);
    TestObject second(host.services(), RY_KIND_VIEW, 3, 1);
    ASSERT_EQ(registry.addObject(2, RY_KIND_VIEW, extension, &first, "f", 1), 0);
    ASSERT_EQ(registry.addObject(3, RY_KIND_VIEW, extension, &second, "f", 1), 0);

    // Two objects still count on this extension, so the removal is refused and the row keeps its
    // useCount of 2.
    EXPECT_EQ(registry.removeExtension(extension), 1);
    CRyRegistry::ExtensionRow row;
    ASSERT_EQ(registry.findExtension(row, extension), 0);
    EXPECT_EQ(row.useCount, 2);

    // Each removal takes one off the count, 2 to 1 to 0, and after that the extension can go.
    for (int id : {2, 3}) {
        CRyRegistry::ObjectRow removal = {};
        removal.id = id;
        ASSERT_EQ(registry.removeObject(removal), 0);
    }
    EXPECT_EQ(registry.removeExtension(extension), 0);
    EXPECT_EQ(registry.findExtension(row, extension), 1);
    // A missing extension answers 1, just like one still in use, so the answer alone does not tell
    // the two apart.
    EXPECT_EQ(registry.removeExtension(extension), 1);
}

TEST_F(RegistryTest, ParentsWithAContextRefuseDeletion)
{
    struct Case {
        int kind;
        const char* word;
    };
    // Id 5 is used again in each round. That works because a round ends with its object and both
    // contexts removed.
    for (const Case& c : {Case{RY_KIND_INDEX, "Index"}, Case{RY_KIND_RENDERER, "Renderer"}, Case{RY_KIND_SCENE, "Scene"}}) {
        SCOPED_TRACE(c.word);
        host.clearPrinted();
        host.clearErrors();
        // An object row has no column for the world. The deletion check has to learn it from the
        // object itself, so a real object with world 1 is needed.
        TestObject parent(host.services(), c.kind, 5, 1);
        // The object is recorded without a file or line, which is allowed. The message below takes
        // its position from the context.
        ASSERT_EQ(registry.addObject(5, c.kind, nullptr, &parent, nullptr, 0), 0);
        ASSERT_EQ(registry.addContext(1, 5, 9, nullptr, "ctx.cpp", 12), 0);
        // A context of the same parent id in another world does not count.
        ASSERT_EQ(registry.addContext(2, 6, 10, nullptr, "other.cpp", 1), 0);

        CRyRegistry::ObjectRow row = {};
        row.id = 5;
        EXPECT_EQ(registry.removeObject(row), 1);
        EXPECT_EQ(host.printedText(), std::string("Invalid delete try for ") + c.word + " 5: Context 9 remaining. ctx.cpp(12)\n");
        EXPECT_EQ(host.errors().size(), 1u);

        // With context 9 gone, the same request for object 5 goes through.
        ASSERT_EQ(registry.removeContext(1, 5, 9), 0);
        EXPECT_EQ(registry.removeObject(row), 0);
        ASSERT_EQ(registry.removeContext(2, 6, 10), 0);
    }
}

TEST_F(RegistryTest, WorldWithAnObjectRefusesDeletion)
{
    // A world carries its own id as its world id. The check must not count that row as an object
    // of the world, or no world could ever be deleted.
    TestObject world(host.services(), RY_KIND_WORLD, 1, 1);
    TestObject otherWorld(host.services(), RY_KIND_WORLD, 3, 3);
    TestObject layer(host.services(), RY_KIND_LAYER, 2, 1);
    ASSERT_EQ(registry.addObject(1, RY_KIND_WORLD, nullptr, &world, "world.cpp", 10), 0);
    ASSERT_EQ(registry.addObject(3, RY_KIND_WORLD, nullptr, &otherWorld, "world.cpp", 11), 0);
    ASSERT_EQ(registry.addObject(2, RY_KIND_LAYER, nullptr, &layer, "layer.cpp", 20), 0);

    CRyRegistry::ObjectRow row = {};
    row.id = 1;
    // World 3 is also in the table but does not stand in the way. The message names layer 2, whose
    // object says it belongs to world 1.
    EXPECT_EQ(registry.removeObject(row), 1);
    EXPECT_EQ(host.printedText(),
              "Invalid delete world try for world: 1; extensionobject 2 (layer) exists, created at layer.cpp(20)\n");
    EXPECT_EQ(host.errors().size(), 1u);

    // The other world holds nothing of its own.
    row.id = 3;
    EXPECT_EQ(registry.removeObject(row), 0);
    // The layer has to go before world 1, which can then be removed.
    row.id = 2;
    EXPECT_EQ(registry.removeObject(row), 0);
    row.id = 1;
    EXPECT_EQ(registry.removeObject(row), 0);
}

TEST_F(RegistryTest, UnknownKindIsReportedButRemoved)
{
    TestObject odd(host.services(), 12, 4, 1);
    ASSERT_EQ(registry.addObject(4, 12, nullptr, &odd, "odd.cpp", 1), 0);
    CRyRegistry::ObjectRow row = {};
    row.id = 4;
    // An unknown kind raises one error, but the row still goes. Refusing would leave a row that
    // nothing could remove.
    EXPECT_EQ(registry.removeObject(row), 0);
    EXPECT_EQ(host.errors().size(), 1u);
    EXPECT_STREQ(CRyRegistry::kindWord(12), "unknown");
    EXPECT_STREQ(CRyRegistry::kindWord(9), "resourcemanager");
    EXPECT_STREQ(CRyRegistry::kindWord(2), "renderingdevice");
}

TEST_F(RegistryTest, SceneMembershipIsOneRowPerPair)
{
    // The scene comes first and the layer second. The pair is the key, so scene 10 may hold two
    // layers and layer 3 may be in two scenes; a repeat of the pair 10 and 3 is refused.
    EXPECT_EQ(registry.addSceneLayer(10, 3), 0);
    EXPECT_EQ(registry.addSceneLayer(10, 4), 0);
    EXPECT_EQ(registry.addSceneLayer(11, 3), 0);
    EXPECT_EQ(registry.addSceneLayer(10, 3), 1);

    CRyAutoVector<int> layers(host.services());
    layers.add(99, __FILE__, __LINE__);  // cleared first
    ASSERT_TRUE(registry.getSceneLayers(10, layers));
    std::vector<int> found = contents(layers);
    // Sorted because the test does not depend on the order in which the store lists its rows.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<int>{3, 4}));

    EXPECT_EQ(registry.removeSceneLayer(10, 3), 0);
    EXPECT_EQ(registry.removeSceneLayer(10, 3), 1);
    // The same list is used for each query. Its contents are replaced and not added to, so it goes
    // from 3 and 4 to 4 alone, and then to 3 for scene 11.
    ASSERT_TRUE(registry.getSceneLayers(10, layers));
    EXPECT_EQ(contents(layers), (std::vector<int>{4}));
    ASSERT_TRUE(registry.getSceneLayers(11, layers));
    EXPECT_EQ(contents(layers), (std::vector<int>{3}));
}

TEST_F(RegistryTest, ContextsAreFoundByWorldParentAndId)
{
    // The address is stored and compared but never followed, so no context has to exist there.
    BRyContext* const context = reinterpret_cast<BRyContext*>(std::uintptr_t{0x40});
    ASSERT_EQ(registry.addContext(1, 7, 40, context, "scene.cpp", 3), 0);
    ASSERT_EQ(registry.addContext(1, 7, 41, nullptr, "scene.cpp", 4), 0);
    ASSERT_EQ(registry.addContext(2, 7, 42, nullptr, "scene.cpp", 5), 0);
    // World, parent and id make up the key. The different pointer does not make this a new row,
    // and the first pointer stays in place, as findContext shows next.
    EXPECT_EQ(registry.addContext(1, 7, 40, nullptr, "again", 1), 1);

    // Starts from a value that is neither null nor the expected pointer, so the checks see what
    // findContext wrote.
    BRyContext* found = reinterpret_cast<BRyContext*>(std::uintptr_t{1});
    EXPECT_EQ(registry.findContext(1, 7, 40, &found), 0);
    EXPECT_EQ(found, context);
    // Context 40 belongs to world 1. The miss in world 2 also has to clear found, or the caller
    // would be left with the pointer from the call before.
    EXPECT_EQ(registry.findContext(2, 7, 40, &found), 1);
    EXPECT_EQ(found, nullptr);

    CRyAutoVector<int> ids(host.services());
    ASSERT_TRUE(registry.getContexts(1, 7, ids));
    std::vector<int> listed = contents(ids);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<int>{40, 41}));

    EXPECT_EQ(registry.removeContext(1, 7, 40), 0);
    EXPECT_EQ(registry.removeContext(1, 7, 40), 1);
    ASSERT_TRUE(registry.getContexts(1, 7, ids));
    EXPECT_EQ(contents(ids), (std::vector<int>{41}));
}

TEST_F(RegistryTest, ObserverFanOutStopsAtTheListSize)
{
    struct Case {
        int observers;
        std::size_t told;
        bool warned;
    };
    // The list holds 1024 observers. With 1023 there is room left; 1024 fill it, so the warning
    // comes although all are told; with 1025 one is left out. The warning thus means a full list,
    // not always a lost notice.
    for (const Case& c : {Case{1023, 1023, false}, Case{1024, 1024, true}, Case{1025, 1024, true}}) {
        SCOPED_TRACE(c.observers);
        host.clearPrinted();
        host.clearErrors();
        // The vector gets its full size at once. The registry keeps the observers' addresses, so
        // the vector must not grow afterwards.
        std::vector<CountingObserver> observers(static_cast<std::size_t>(c.observers));
        for (CountingObserver& observer : observers)
            registry.addObserver(1, 7, 40, &observer);

        PlainNotice reason;
        // The answer stays true even when an observer is left out; the printed warning and the
        // error are the signs of that.
        EXPECT_TRUE(registry.notifyObservers(1, 7, 40, &reason));
        std::size_t told = 0;
        for (const CountingObserver& observer : observers)
            told += observer.count();
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(host.printedText(), c.warned ? "too many observers\n" : "");
        EXPECT_EQ(host.errors().size(), c.warned ? 1u : 0u);
        // The observer is handed the caller's own notice and not a copy.
        EXPECT_EQ(observers.front().lastReason, &reason);

        // The rows must go before the vector is destroyed at the end of the round. Otherwise they
        // would point at dead observers, and the next round's count would be wrong.
        EXPECT_EQ(registry.removeObservers(1, 7, 40), 0);
    }
}

TEST_F(RegistryTest, ContextZeroReachesEveryObserverOfTheObject)
{
    CountingObserver first, second, elsewhere;
    registry.addObserver(1, 7, 40, &first);
    registry.addObserver(1, 7, 41, &second);
    registry.addObserver(1, 8, 40, &elsewhere);

    PlainNotice reason;
    // Context 0 stands for all contexts of object 7. Each observer is told the context it
    // registered for, 40 or 41, and not 0; the observer of object 8 hears nothing.
    registry.notifyObservers(1, 7, 0, &reason);
    EXPECT_EQ(first.contexts, (std::vector<int>{40}));
    EXPECT_EQ(second.contexts, (std::vector<int>{41}));
    EXPECT_EQ(first.objects, (std::vector<int>{7}));
    EXPECT_EQ(elsewhere.count(), 0u);

    // A context other than 0 has to match exactly, so second is told again and first stays at one.
    registry.notifyObservers(1, 7, 41, &reason);
    EXPECT_EQ(first.count(), 1u);
    EXPECT_EQ(second.count(), 2u);
}

TEST_F(RegistryTest, RemovingObserversTakesOnlyTheirOwnRows)
{
    CountingObserver first, second, registeredTwice, stranger;
    registry.addObserver(1, 7, 40, &first);
    registry.addObserver(1, 7, 40, &second);
    registry.addObserver(1, 7, 40, &registeredTwice);
    // Registering the same observer again is not refused. It adds a second row, which makes four
    // rows for context 40.
    registry.addObserver(1, 7, 40, &registeredTwice);
    registry.addObserver(1, 7, 41, &stranger);

    // Reads the observers of one context and sorts them by address, so that two readings can be
    // compared whatever order the rows come in.
    auto listed = [this](int context) {
        CRyAutoVector<BRyContextObserver*> observers(host.services());
        EXPECT_TRUE(registry.getObservers(1, 7, context, observers));
        std::vector<BRyContextObserver*> result;
        for (int index = 0; index < observers.size(); ++index)
            result.push_back(*observers.at(index));
        std::sort(result.begin(), result.end());
        return result;
    };
    const std::vector<BRyContextObserver*> before = listed(40);
    EXPECT_EQ(before.size(), 4u);

    // The stranger is registered, but under context 41. Asking for it under 40 must find nothing
    // and must not take a neighbour's row instead.
    EXPECT_EQ(registry.removeObserver(1, 7, 40, &stranger), 1);
    EXPECT_EQ(listed(40), before);

    // One call takes one of the two rows, so the list goes from 4 to 3 and this observer is still
    // registered once.
    EXPECT_EQ(registry.removeObserver(1, 7, 40, &registeredTwice), 0);
    EXPECT_EQ(listed(40).size(), 3u);
    EXPECT_EQ(registry.removeObserver(1, 7, 40, &first), 0);

    // Clears what is left of context 40, which is second and the other row of registeredTwice.
    // Context 41 keeps its observer.
    EXPECT_EQ(registry.removeObservers(1, 7, 40), 0);
    EXPECT_TRUE(listed(40).empty());
    EXPECT_EQ(listed(41).size(), 1u);
}

TEST_F(RegistryTest, LayerNoticeReachesEveryContextOfEveryScene)
{
    // Layer 3 is in scenes 10 and 11, each with three contexts in world 1;
    // scene 10 also has a context in world 2, which is not told.
    registry.addSceneLayer(10, 3);
    registry.addSceneLayer(11, 3);
    registry.addSceneLayer(12, 4);
    std::vector<std::unique_ptr<CountingObserver>> observers;
    // Adds a context with one observer of its own. Each observer has its own allocation because
    // the registry keeps its address, which has to hold while the vector grows.
    auto watch = [&](int world, int scene, int context) {
        registry.addContext(world, scene, context, nullptr, "f", 1);
        observers.push_back(std::make_unique<CountingObserver>());
        registry.addObserver(world, scene, context, observers.back().get());
    };
    for (int context : {20, 21, 22})
        watch(1, 10, context);
    for (int context : {30, 31, 32})
        watch(1, 11, context);
    watch(2, 10, 50);
    watch(1, 12, 60);

    PlainNotice reason;
    EXPECT_TRUE(registry.notifyLayer(1, 3, &reason));
    // The first three observers belong to scene 10 and the next three to scene 11. The object id
    // they are told is the scene's, not the layer's.
    for (std::size_t index = 0; index < 6; ++index) {
        EXPECT_EQ(observers[index]->count(), 1u) << index;
        EXPECT_EQ(observers[index]->objects, (std::vector<int>{index < 3 ? 10 : 11}));
    }
    // Observer 6 watches scene 10 in world 2, and observer 7 watches scene 12, which holds layer 4
    // and not layer 3.
    EXPECT_EQ(observers[6]->count(), 0u);
    EXPECT_EQ(observers[7]->count(), 0u);

    // A layer in no scene reaches nobody.
    EXPECT_TRUE(registry.notifyLayer(1, 99, &reason));
    for (const auto& observer : observers)
        EXPECT_LE(observer->count(), 1u);
}

TEST_F(RegistryTest, LayerNoticeDropsPairsBeyondTheListSizeSilently)
{
    registry.addSceneLayer(10, 3);
    // Each of the 1025 contexts gets one observer, which makes one pair more than the list holds.
    std::vector<CountingObserver> observers(1025);
    for (int context = 0; context < 1025; ++context) {
        registry.addContext(1, 10, 1000 + context, nullptr, "f", 1);
        registry.addObserver(1, 10, 1000 + context, &observers[static_cast<std::size_t>(context)]);
    }
    PlainNotice reason;
    registry.notifyLayer(1, 3, &reason);
    std::size_t told = 0;
    for (const CountingObserver& observer : observers)
        told += observer.count();
    EXPECT_EQ(told, 1024u);
    // Unlike notifyObservers, which warns as soon as its list is full, the layer notice leaves no
    // sign of the dropped pair.
    EXPECT_EQ(host.printedText(), "");
    EXPECT_TRUE(host.errors().empty());
}

TEST_F(RegistryTest, UnknownResourceHandleIsReported)
{
    // The answer 0 means that no manager was found, and the miss also raises one error.
    EXPECT_EQ(registry.findResourceManagerId(1, 12345), 0);
    EXPECT_EQ(host.errors().size(), 1u);
}

TEST_F(RegistryTest, CursorsStepThroughEveryRowAndCloseOnce)
{
    BRyLibraryExt* extension = fakeExtension(0x1000);
    registry.addExtension(extensionRow(extension, "One"));
    registry.addExtension(extensionRow(fakeExtension(0x2000), "Two"));
    CRyRegistryCursor* cursor = registry.openExtensionCursor();
    ASSERT_NE(cursor, nullptr);
    CRyRegistry::ExtensionRow row;
    int rows = 0;
    // The loop ends on any answer other than a row, a failure included, so the count is checked
    // afterwards. The same row buffer is filled again at each step.
    while (cursor->step(&row) == RY_CURSOR_ROW)
        ++rows;
    EXPECT_EQ(rows, 2);
    // Closing gives the cursor's memory back to the host, so the pointer must not be used after
    // this. The registry itself is still built when the block count is found to be 0.
    registry.closeCursor(cursor);
    EXPECT_EQ(host.liveBlockCount(), 0u);
}
