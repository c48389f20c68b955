/*
 * Creates, finds and deletes worlds, their objects and the contexts of those objects, keeping a
 * registry row for each. Objects and contexts are made by extensions; the row remembers which
 * extension made an object, so that deletion goes back to it. A creation hangs the new object's
 * debug node in the tree and then adds the row, undoing both if the row fails, while a deletion
 * removes the row first. The public methods per kind are thin calls into shared templates. start
 * must come before any other use, and cleanUp before stop, as it works through the registry.
 */
#include "core/CRyLibrary.h"

#include "BRyIndex.h"
#include "BRyIndexContext.h"
#include "BRyInteractor.h"
#include "BRyLayer.h"
#include "BRyLibraryExt.h"
#include "BRyRenderer.h"
#include "BRyRendererContext.h"
#include "BRyRenderingDevice.h"
#include "BRyRenderingDeviceContext.h"
#include "BRyResourceManager.h"
#include "BRyScene.h"
#include "BRySceneContext.h"
#include "BRyView.h"
#include "BRyWindow.h"
#include "CRyDebugNode.h"
#include "CRyString.h"
#include "RyObjectKind.h"
#include "RyPlacement.h"
#include "core/CRyLibraryGlobals.h"
#include "core/CRyPatientTableStore.h"
#include "core/CRyNofityRedrawArea.h"
#include "core/CRyNofityRedrawArea2D.h"
#include "core/CRyNofityRedrawLayer.h"
#include "core/CRyRegistryCursor.h"
#include "core/CRyWorld.h"
#include "platform/win32/kernel32.h"

#include <cstdio>
#include <cstring>

namespace {

IRyCRT* services()
{
    // Read from the globals on each call rather than kept, so a change of host services takes
    // effect at once.
    return libraryGlobals().crt;
}

void reportError(int line)
{
    // Without services there is nowhere to report to, and the error is dropped. The line is the
    // caller's; the file is always this one.
    if (IRyCRT* crt = services()) {
        crt->error(__FILE__, line);
    }
}

// The entry point an extension module exports with C linkage.
typedef int (*ExtensionEntryPoint)(BRyLibrary* library, int reserved);

// Looked up by this exact text, which is why the module has to export it unmangled.
const char* const kExtensionEntryPointName = "initializeRy3dLibraryExtension";

// What the library says about each kind.
struct KindTexts {
    const char* notFound;      // find of an unknown id, with the id
    const char* objectIs;      // find of an object of another kind, then its record line
    const char* deleteUnknown; // delete of an unknown id, with the id
    const char* record;        // the word that starts the record line
};

// Indexed directly by kind, so the rows must stand in the order of the RY_KIND_ values. A new kind
// needs a row at its own place and a wider range in isKnownKind. The notFound and deleteUnknown
// texts are formats that take one int, while objectIs is printed through %s.
const KindTexts kKindTexts[] = {
    {"**Error: findView(), view %d not found\n", "**Error: findView(), object is ",
     "Cant delete unknown view %d\n", "View"},
    {"**Error: findWindow(), window %d not found\n", "**Error: findWindow(), object is ",
     "Cant delete unknown window %d\n", "Window"},
    {"**Error: findRenderingDevice(), renderingDevice %d not found\n", "**Error: findRenderingDevice(), object is ",
     "Cant delete unknown renderingdevice %d\n", "RenderingDevice"},
    {"**Error: findRenderer(), renderer %d not found\n", "**Error: findRenderer(), object is ",
     "Cant delete unknown renderer %d\n", "Renderer"},
    {"**Error: findIndex(), index %d not found\n", "**Error: findIndex(), object is ",
     "Cant delete unknown index %d\n", "Index"},
    {"**Error: findScene(), scene %d not found\n", "**Error: findScene(), object is ",
     "Cant delete unknown scene %d\n", "Scene"},
    {"**Error: findInteractor(), interactor %d not found\n", "**Error: findInteractor(), object is ",
     "Cant delete unknown interactor %d\n", "Interactor"},
    {"**Error: findLayer(), layer %d not found\n", "**Error: findLayer(), object is ",
     "Cant delete unknown layer %d\n", "Layer"},
    {"**Error: findWorld(), world %d not found\n", "**Error: findWorld(), object is ",
     "Cant delete unknown world %d\n", "World"},
    {"**Error: findResourceManager(), resourceManager %d not found\n", "**Error: findResourceManager(), object is ",
     "Cant delete unknown resource manager %d\n", "ResourceManager"},
};

bool isKnownKind(int kind)
{
    // Keeps an unexpected kind in a row from indexing past the text table; it relies on the kinds
    // being consecutive.
    return kind >= RY_KIND_VIEW && kind <= RY_KIND_RESOURCE_MANAGER;
}

// "Layer (12), created file(line)"; empty for a kind without a word.
struct RecordLine {
    explicit RecordLine(const CRyRegistry::ObjectRow& row)
    {
        // Set first, so that an unknown kind leaves an empty string rather than unset characters.
        text[0] = '\0';
        if (isKnownKind(row.kind)) {
            std::snprintf(text, sizeof text, "%s (%d), created %s(%d)", kKindTexts[row.kind].record, row.id, row.file,
                          row.line);
        }
    }
    // The 64 extra characters cover everything but the file name: the longest word,
    // ResourceManager, with two 32-bit numbers of 11 characters and the punctuation comes to 52.
    char text[CRyRegistry::FILE_SIZE + 64];
};

// The order in which the clean-up deletes what the host left: what uses
// other objects goes before what it uses, worlds last.
const int kCleanUpOrder[] = {
    RY_KIND_LAYER, RY_KIND_INDEX, RY_KIND_RENDERER, RY_KIND_WINDOW, RY_KIND_INTERACTOR,
    RY_KIND_VIEW, RY_KIND_SCENE, RY_KIND_RENDERING_DEVICE, RY_KIND_RESOURCE_MANAGER, RY_KIND_WORLD};

// Used by the notices where the caller passes null for a point or an extent.
const double kZero3[3] = {0.0, 0.0, 0.0};
const float kZero2[2] = {0.0f, 0.0f};

} // namespace

CRyLibrary& CRyLibrary::instance()
{
    // Built on first use, not at load time, and destroyed at process exit.
    static CRyLibrary library;
    return library;
}

// The counters get their working values in start, not here, as the instance outlives a single
// start and stop.
CRyLibrary::CRyLibrary() : m_nextId(0), m_nextSerial(0) {}

CRyLibrary::~CRyLibrary()
{
    // At process exit the host's table store may already be gone, so handles
    // a host never released by shutting down are forgotten, not released.
    m_registry.forgetHandles();
}

void CRyLibrary::start()
{
    // Ids begin at 1 because 0 is what a failed creation hands back and what findResource reads as
    // no manager. A second start counts from 1 again, so ids kept from an earlier run may then
    // name other objects.
    m_nextId = 1;
    m_nextSerial = 1;
    // A failed build is reported by the registry; every operation that needs
    // a missing table then fails on its own.
    m_registry.build();
}

void CRyLibrary::stop()
{
    // Objects still registered are not deleted by this method; that is the work of cleanUp, which
    // needs the registry and so has to run earlier.
    m_registry.release();
}

int CRyLibrary::takeId()
{
    // Worlds, objects and contexts all draw from this one counter, so within a run no two of them
    // share an id, whatever their kinds.
    return m_nextId++;
}

int CRyLibrary::nextSerial()
{
    // Counts apart from the ids, so taking a serial leaves no gap in them.
    return m_nextSerial++;
}

// ---- worlds

CRyWorld* CRyLibrary::createWorld(int* id, const char* file, int line)
{
    int unused = 0;
    // Lets the rest write the id without testing the pointer when the caller does not want it.
    int& newId = id != nullptr ? *id : unused;
    // Set before the world is built, as the constructor takes it. A failure below resets the
    // caller's value to 0, but the number stays used.
    newId = takeId();
    IRyCRT* crt = services();
    // A world the registry could not look up and delete again would stay
    // allocated for good.
    if (!m_registry.isComplete()) {
        reportError(__LINE__);
        newId = 0;
        return nullptr;
    }
    CRyWorld* world = ryPlacementNew<CRyWorld>(crt, QVET_POOL, __FILE__, __LINE__, crt, newId, this);
    if (world == nullptr) {
        newId = 0;
        return nullptr;
    }
    CRyDebugNode* root = crt->debugRoot();
    if (root != nullptr) {
        // The node goes in before the row, and comes out again below if the row cannot be added,
        // so the tree keeps no pointer to a freed world.
        root->addChild(world->debugNode());
    }
    // The extension is null: the library makes worlds itself. lateDelete has to allow for that.
    if (m_registry.addObject(newId, RY_KIND_WORLD, nullptr, world, file, line) != 0) {
        if (root != nullptr) {
            root->removeChild(world->debugNode());
        }
        ryPlacementDelete(crt, world, QVET_POOL, __FILE__, __LINE__);
        newId = 0;
        return nullptr;
    }
    return world;
}

CRyWorld* CRyLibrary::findWorld(int worldId)
{
    CRyRegistry::ObjectRow row;
    // An unknown id and an id of another kind are both printed and reported here, so callers
    // merely test for null.
    if (m_registry.findObject(worldId, row) != 0) {
        services()->printf(kKindTexts[RY_KIND_WORLD].notFound, worldId);
        reportError(__LINE__);
        return nullptr;
    }
    // The row holds a base pointer; the cast below is valid only once the kind has been checked.
    if (row.kind != RY_KIND_WORLD) {
        services()->printf("%s%s", kKindTexts[RY_KIND_WORLD].objectIs, RecordLine(row).text);
        reportError(__LINE__);
        return nullptr;
    }
    return static_cast<CRyWorld*>(row.object);
}

int CRyLibrary::deleteWorld(int worldId)
{
    CRyRegistry::ObjectRow row;
    // Here an unknown id and an id of another kind share one message, unlike in findWorld.
    if (m_registry.findObject(worldId, row) != 0 || row.kind != RY_KIND_WORLD) {
        services()->printf(kKindTexts[RY_KIND_WORLD].deleteUnknown, worldId);
        reportError(__LINE__);
        return 1;
    }
    // The row goes first. If it cannot be removed the world stays alive, so no row is left
    // pointing at freed memory.
    if (m_registry.removeObject(row) != 0) {
        reportError(__LINE__);
        return 1;
    }
    destroyWorld(static_cast<CRyWorld*>(row.object));
    return 0;
}

void CRyLibrary::destroyWorld(CRyWorld* world)
{
    IRyCRT* crt = services();
    // Unhooked while the world still exists, since the node is reached through it and the root
    // would otherwise keep a dangling child.
    if (CRyDebugNode* root = crt->debugRoot()) {
        root->removeChild(world->debugNode());
    }
    // Must name the same pool that createWorld allocated from.
    ryPlacementDelete(crt, world, QVET_POOL, __FILE__, __LINE__);
}

// ---- objects

void CRyLibrary::attachToWorld(int worldId, BRyExtensionObject* object)
{
    if (CRyWorld* world = findWorld(worldId)) {
        world->debugNode()->addChild(object->debugNode());
    }
}

void CRyLibrary::detachFromWorld(int worldId, BRyExtensionObject* object)
{
    // If the world is not found, findWorld has already reported it and the node is left alone.
    if (CRyWorld* world = findWorld(worldId)) {
        world->debugNode()->removeChild(object->debugNode());
    }
}

bool CRyLibrary::acceptResourceManager(BRyResourceManager* manager)
{
    // Tests both steps, getting the interface and casting it, because createObject later uses the
    // result of the same two steps without a check.
    IRyResourceManagerInterface* candidate = manager->getInterface(IRyResourceManagerAPI::INTERFACE_ID);
    if (candidate == nullptr) {
        reportError(__LINE__);
        return false;
    }
    if (IRyResourceManagerAPI::cast(services(), candidate) == nullptr) {
        reportError(__LINE__);
        return false;
    }
    return true;
}

// Offers the request to the registered extensions in cursor order, and the first to return an
// object wins: if the first of three answers null and the second makes the object, the third is
// not asked. The object then needs an existing world, a debug node and a registry row. The remove
// argument must be the counterpart of create, as it takes the object back when one of these cannot
// be had.
template <class T>
T* CRyLibrary::createObject(int kind, int type, int worldId, int* id, const char* file, int line,
                            T* (BRyLibraryExt::*create)(int, int, int), int (BRyLibraryExt::*remove)(T*))
{
    int unused = 0;
    int& newId = id != nullptr ? *id : unused;
    // Stays 0 on every failing path; the real id is written at the very end.
    newId = 0;
    // The id is taken whatever comes of the request.
    const int objectId = takeId();
    // An object the registry could not look up, check and delete again
    // would stay allocated for good.
    if (!m_registry.isComplete()) {
        reportError(__LINE__);
        return nullptr;
    }
    // From here to closeCursor there must be no return, or the cursor would stay open.
    CRyRegistryCursor* extensions = m_registry.openExtensionCursor();
    if (extensions == nullptr) {
        return nullptr;
    }
    T* object = nullptr;
    BRyLibraryExt* maker = nullptr;
    CRyRegistry::ExtensionRow row;
    int step = RY_CURSOR_END;
    // The object is tested before stepping, so an accepted object ends the loop without moving the
    // cursor on, and step keeps the value of the last move.
    while (object == nullptr && (step = extensions->step(&row)) == RY_CURSOR_ROW) {
        object = (row.extension->*create)(type, objectId, worldId);
        // Kept apart from the row because both the undo steps and the registry entry need the
        // extension after the scan.
        maker = row.extension;
        // Decided at compile time, since acceptResourceManager takes just this one type and would
        // not compile for the others.
        if constexpr (std::is_same<T, BRyResourceManager>::value) {
            if (object != nullptr && !acceptResourceManager(object)) {
                // Not kept, so not left to leak either: its extension takes
                // it back, and the next extension is asked.
                (maker->*remove)(object);
                object = nullptr;
            }
        }
    }
    // Reaching the end means that no extension knows the type, which is not reported here. Any
    // other stop means the scan itself failed.
    if (object == nullptr && step != RY_CURSOR_END) {
        reportError(__LINE__);
    }
    m_registry.closeCursor(extensions);
    if (object == nullptr) {
        return nullptr;
    }

    // An object outside any world, or one the registry cannot hold, would be
    // out of reach of every later call: its extension takes it back.
    CRyWorld* world = findWorld(worldId);
    if (world == nullptr) {
        (maker->*remove)(object);
        return nullptr;
    }
    world->debugNode()->addChild(object->debugNode());
    // Indices and renderers are created through calls without a file and line, so their rows get
    // null and 0.
    const bool recordsPosition = kind != RY_KIND_INDEX && kind != RY_KIND_RENDERER;
    // Storing the maker is what lets deleteObject and lateDelete return the object to the
    // extension that allocated it.
    if (m_registry.addObject(objectId, kind, maker, object, recordsPosition ? file : nullptr,
                             recordsPosition ? line : 0) != 0) {
        world->debugNode()->removeChild(object->debugNode());
        (maker->*remove)(object);
        return nullptr;
    }

    if constexpr (std::is_same<T, BRyResourceManager>::value) {
        // Not tested for null: acceptResourceManager went through the same two calls for this
        // object before it was kept.
        IRyResourceManagerAPI* api =
            IRyResourceManagerAPI::cast(services(), object->getInterface(IRyResourceManagerAPI::INTERFACE_ID));
        // Done after registration, so a manager that is turned away is not given a pointer to the
        // library.
        api->setManager(this);
    }
    newId = objectId;
    return object;
}

// Looks up a row and checks world and then kind before casting. Each mismatch has its own message,
// and an object of another world is refused even if its kind fits.
template <class T>
T* CRyLibrary::findObject(int kind, int worldId, int id)
{
    CRyRegistry::ObjectRow row;
    if (m_registry.findObject(id, row) != 0) {
        services()->printf(kKindTexts[kind].notFound, id);
        reportError(__LINE__);
        return nullptr;
    }
    if (row.object == nullptr || row.object->worldId() != worldId) {
        services()->printf("**Error: wrong worldID");
        reportError(__LINE__);
        return nullptr;
    }
    // Guards the cast below, as one id counter serves all kinds and a layer's id could be passed
    // where a view is expected.
    if (row.kind != kind) {
        services()->printf("%s%s", kKindTexts[kind].objectIs, RecordLine(row).text);
        reportError(__LINE__);
        return nullptr;
    }
    return static_cast<T*>(row.object);
}

// Checks everything first, then removes the row, then the debug node, and last asks the extension
// to free the object. Returns 1 for a failed check or removal, otherwise the extension's own
// answer.
template <class T>
int CRyLibrary::deleteObject(int kind, int worldId, int id, int (BRyLibraryExt::*remove)(T*))
{
    CRyRegistry::ObjectRow row;
    if (m_registry.findObject(id, row) != 0) {
        services()->printf(kKindTexts[kind].deleteUnknown, id);
        reportError(__LINE__);
        return 1;
    }
    // All tests come before any change, so a refused request leaves the object registered and
    // usable. The extension is needed for the final call.
    if (row.kind != kind || row.object == nullptr || row.object->worldId() != worldId || row.extension == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    if (m_registry.removeObject(row) != 0) {
        reportError(__LINE__);
        return 1;
    }
    // Needs the object alive, as its node is reached through it, and so comes before the
    // extension's delete.
    detachFromWorld(worldId, row.object);
    // The row and the node are gone before the extension is asked; should it
    // refuse, its answer is passed on and nothing is restored.
    return (row.extension->*remove)(static_cast<T*>(row.object));
}

// ---- contexts

CRyDebugNode* CRyLibrary::parentNode(int parentKind, int worldId, int parentId)
{
    // Just the four kinds below have contexts. Any other kind, or a parent that is not found,
    // gives null, and callers then leave the tree alone.
    BRyExtensionObject* parent = nullptr;
    switch (parentKind) {
    case RY_KIND_INDEX: parent = findIndex(worldId, parentId); break;
    case RY_KIND_RENDERER: parent = findRenderer(worldId, parentId); break;
    case RY_KIND_SCENE: parent = findScene(worldId, parentId); break;
    case RY_KIND_RENDERING_DEVICE: parent = findRenderingDevice(worldId, parentId); break;
    default: break;
    }
    return parent != nullptr ? parent->debugNode() : nullptr;
}

void CRyLibrary::announceSceneContext(int worldId, int sceneId, int contextId)
{
    // Tells each layer of the scene about a new context. addLayerToScene covers the opposite
    // order, a layer joining a scene that already has contexts, so a layer hears of a context
    // whichever came first.
    CRyAutoVector<int> layers(services());
    if (!m_registry.getSceneLayers(sceneId, layers)) {
        return;
    }
    for (int index = 0; index < layers.size(); ++index) {
        // addLayerToScene stores a layer id before it looks the layer up, so a listed id may have
        // no layer in this world; it is passed over.
        if (BRyLayer* layer = findLayer(worldId, *layers.at(index))) {
            layer->sceneAttach(sceneId, contextId);
        }
    }
}

// Unlike createObject this asks a single extension, the one that made the parent. The parent must
// exist, lie in the given world and be of the given kind. Failure gives null and an id of 0, and a
// context that cannot be registered goes back to the extension.
template <class T>
T* CRyLibrary::createContext(int parentKind, int worldId, int parentId, int* id, const char* file, int line,
                             T* (BRyLibraryExt::*create)(int, int, int), int (BRyLibraryExt::*remove)(T*))
{
    int unused = 0;
    int& newId = id != nullptr ? *id : unused;
    newId = 0;
    CRyRegistry::ObjectRow parent;
    // The lookup stands first because it fills the row that the other tests read.
    if (m_registry.findObject(parentId, parent) != 0 || parent.object == nullptr ||
        parent.object->worldId() != worldId || parent.kind != parentKind || parent.extension == nullptr) {
        return nullptr;
    }
    // Taken after the parent has been checked, so a bad parent uses up no id, in contrast to
    // createObject.
    const int contextId = takeId();
    // The order here is world, parent, context, while the object functions take type, id, world.
    // All are ints, so the compiler would not notice a swap.
    T* context = (parent.extension->*create)(worldId, parentId, contextId);
    if (context == nullptr) {
        return nullptr;
    }
    CRyDebugNode* node = parentNode(parentKind, worldId, parentId);
    if (node != nullptr) {
        node->addChild(context->debugNode());
    }
    // Contexts of indices and renderers come from calls without a position, so null and 0 are
    // stored for them.
    const bool recordsPosition = parentKind == RY_KIND_SCENE || parentKind == RY_KIND_RENDERING_DEVICE;
    if (m_registry.addContext(worldId, parentId, contextId, context, recordsPosition ? file : nullptr,
                              recordsPosition ? line : 0) != 0) {
        if (node != nullptr) {
            node->removeChild(context->debugNode());
        }
        (parent.extension->*remove)(context);
        return nullptr;
    }
    // Announced once the row exists, so that a layer looking the context up from sceneAttach can
    // find it. The caller's id is still 0 at that moment.
    if (parentKind == RY_KIND_SCENE) {
        announceSceneContext(worldId, parentId, contextId);
    }
    newId = contextId;
    return context;
}

// Checks that the parent fits, finds the context and takes its row out. On success the registry no
// longer knows the context, and the caller has to pass it to the extension. Null means it was not
// taken.
BRyContext* CRyLibrary::takeContext(int parentKind, int worldId, const CRyRegistry::ObjectRow& parent, int contextId)
{
    if (parent.object == nullptr || parent.object->worldId() != worldId) {
        services()->printf("Invalid world for %d\n", parent.id);
        return nullptr;
    }
    if (parent.kind != parentKind) {
        services()->printf("Cant delete %d; not right type\n", parent.id);
        return nullptr;
    }
    BRyContext* context = nullptr;
    // The pointer has to be fetched before removeContext, which drops the row that leads to it.
    if (m_registry.findContext(worldId, parent.id, contextId, &context) != 0) {
        services()->printf("Cant delete context; context %d not found\n", contextId);
        return nullptr;
    }
    if (m_registry.removeContext(worldId, parent.id, contextId) != 0) {
        return nullptr;
    }
    return context;
}

template <class T>
int CRyLibrary::deleteContext(int parentKind, int worldId, int parentId, int contextId,
                              int (BRyLibraryExt::*remove)(T*))
{
    CRyRegistry::ObjectRow parent;
    // The row is needed for more than the check: it names the extension that has to free the
    // context.
    if (m_registry.findObject(parentId, parent) != 0) {
        services()->printf("%d not found\n", parentId);
        return 1;
    }
    BRyContext* context = takeContext(parentKind, worldId, parent, contextId);
    if (context == nullptr || parent.extension == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    // The parent is still registered, so its node can be looked up again; the context's node must
    // leave it before the context is freed.
    if (CRyDebugNode* node = parentNode(parentKind, worldId, parentId)) {
        node->removeChild(context->debugNode());
    }
    // The cast holds because takeContext compared the parent's kind, and each parent kind is
    // paired with one context type in the calls below.
    return (parent.extension->*remove)(static_cast<T*>(context));
}

int CRyLibrary::findContext(int worldId, int parentId, int contextId, BRyContext** context)
{
    BRyContext* found = nullptr;
    const int result = m_registry.findContext(worldId, parentId, contextId, &found);
    // Written on failure too, so the caller gets whatever the lookup left there, which starts as
    // null.
    if (context != nullptr) {
        *context = found;
    }
    if (result != 0) {
        reportError(__LINE__);
        return 1;
    }
    return 0;
}

// ---- the slots of each kind

BRyLayer* CRyLibrary::createLayer(int type, int worldId, int* id, const char* file, int line)
{
    // This and the creators that follow pair the extension's create function with the matching
    // delete function. The template calls the second to undo the first, so the two must belong to
    // the same kind.
    return createObject<BRyLayer>(RY_KIND_LAYER, type, worldId, id, file, line, &BRyLibraryExt::createLayer,
                                  &BRyLibraryExt::deleteLayer);
}

BRyIndex* CRyLibrary::createIndex(int type, int worldId, int* id)
{
    // The null and 0 fill the template's file and line parameters, which it does not record for an
    // index.
    return createObject<BRyIndex>(RY_KIND_INDEX, type, worldId, id, nullptr, 0, &BRyLibraryExt::createIndex,
                                  &BRyLibraryExt::deleteIndex);
}

BRyIndexContext* CRyLibrary::createIndexContext(int worldId, int indexId, int* id)
{
    return createContext<BRyIndexContext>(RY_KIND_INDEX, worldId, indexId, id, nullptr, 0,
                                          &BRyLibraryExt::createIndexContext, &BRyLibraryExt::deleteIndexContext);
}

BRyRenderer* CRyLibrary::createRenderer(int type, int worldId, int* id)
{
    return createObject<BRyRenderer>(RY_KIND_RENDERER, type, worldId, id, nullptr, 0, &BRyLibraryExt::createRenderer,
                                     &BRyLibraryExt::deleteRenderer);
}

BRyRendererContext* CRyLibrary::createRendererContext(int worldId, int rendererId, int* id)
{
    return createContext<BRyRendererContext>(RY_KIND_RENDERER, worldId, rendererId, id, nullptr, 0,
                                             &BRyLibraryExt::createRendererContext,
                                             &BRyLibraryExt::deleteRendererContext);
}

BRyScene* CRyLibrary::createScene(int type, int worldId, int* id, const char* file, int line)
{
    return createObject<BRyScene>(RY_KIND_SCENE, type, worldId, id, file, line, &BRyLibraryExt::createScene,
                                  &BRyLibraryExt::deleteScene);
}

BRySceneContext* CRyLibrary::createSceneContext(int worldId, int sceneId, int* id, const char* file, int line)
{
    // Going through createContext with the scene kind is also what makes the scene's layers hear
    // of the new context.
    return createContext<BRySceneContext>(RY_KIND_SCENE, worldId, sceneId, id, file, line,
                                          &BRyLibraryExt::createSceneContext, &BRyLibraryExt::deleteSceneContext);
}

BRyInteractor* CRyLibrary::createInteractor(int type, int worldId, int* id, const char* file, int line)
{
    return createObject<BRyInteractor>(RY_KIND_INTERACTOR, type, worldId, id, file, line,
                                       &BRyLibraryExt::createInteractor, &BRyLibraryExt::deleteInteractor);
}

BRyRenderingDevice* CRyLibrary::createRenderingDevice(int type, int worldId, int* id, const char* file, int line)
{
    return createObject<BRyRenderingDevice>(RY_KIND_RENDERING_DEVICE, type, worldId, id, file, line,
                                            &BRyLibraryExt::createRenderingDevice,
                                            &BRyLibraryExt::deleteRenderingDevice);
}

BRyRenderingDeviceContext* CRyLibrary::createRenderingDeviceContext(int worldId, int deviceId, int* id,
                                                                    const char* file, int line)
{
    return createContext<BRyRenderingDeviceContext>(RY_KIND_RENDERING_DEVICE, worldId, deviceId, id, file, line,
                                                    &BRyLibraryExt::createRenderingDeviceContext,
                                                    &BRyLibraryExt::deleteRenderingDeviceContext);
}

BRyView* CRyLibrary::createView(int type, int worldId, int* id, const char* file, int line)
{
    return createObject<BRyView>(RY_KIND_VIEW, type, worldId, id, file, line, &BRyLibraryExt::createView,
                                 &BRyLibraryExt::deleteView);
}

BRyWindow* CRyLibrary::createWindow(int type, int worldId, int* id, const char* file, int line)
{
    return createObject<BRyWindow>(RY_KIND_WINDOW, type, worldId, id, file, line, &BRyLibraryExt::createWindow,
                                   &BRyLibraryExt::deleteWindow);
}

BRyResourceManager* CRyLibrary::createResourceManager(int type, int worldId, int* id, const char* file, int line)
{
    return createObject<BRyResourceManager>(RY_KIND_RESOURCE_MANAGER, type, worldId, id, file, line,
                                            &BRyLibraryExt::createResourceManager,
                                            &BRyLibraryExt::deleteResourceManager);
}

int CRyLibrary::deleteLayer(int worldId, int id)
{
    // The delete functions name the same kind constant as the create functions, as it is compared
    // with the kind stored in the row.
    return deleteObject<BRyLayer>(RY_KIND_LAYER, worldId, id, &BRyLibraryExt::deleteLayer);
}

int CRyLibrary::deleteIndex(int worldId, int id)
{
    return deleteObject<BRyIndex>(RY_KIND_INDEX, worldId, id, &BRyLibraryExt::deleteIndex);
}

int CRyLibrary::deleteIndexContext(int worldId, int parentId, int contextId)
{
    // The parent id comes first and selects the extension; the context id alone would not lead to
    // it.
    return deleteContext<BRyIndexContext>(RY_KIND_INDEX, worldId, parentId, contextId,
                                          &BRyLibraryExt::deleteIndexContext);
}

int CRyLibrary::deleteRenderer(int worldId, int id)
{
    return deleteObject<BRyRenderer>(RY_KIND_RENDERER, worldId, id, &BRyLibraryExt::deleteRenderer);
}

int CRyLibrary::deleteRendererContext(int worldId, int parentId, int contextId)
{
    return deleteContext<BRyRendererContext>(RY_KIND_RENDERER, worldId, parentId, contextId,
                                             &BRyLibraryExt::deleteRendererContext);
}

int CRyLibrary::deleteScene(int worldId, int id)
{
    return deleteObject<BRyScene>(RY_KIND_SCENE, worldId, id, &BRyLibraryExt::deleteScene);
}

int CRyLibrary::deleteSceneContext(int worldId, int parentId, int contextId)
{
    return deleteContext<BRySceneContext>(RY_KIND_SCENE, worldId, parentId, contextId,
                                          &BRyLibraryExt::deleteSceneContext);
}

int CRyLibrary::deleteInteractor(int worldId, int id)
{
    return deleteObject<BRyInteractor>(RY_KIND_INTERACTOR, worldId, id, &BRyLibraryExt::deleteInteractor);
}

int CRyLibrary::deleteRenderingDevice(int worldId, int id)
{
    return deleteObject<BRyRenderingDevice>(RY_KIND_RENDERING_DEVICE, worldId, id,
                                            &BRyLibraryExt::deleteRenderingDevice);
}

int CRyLibrary::deleteRenderingDeviceContext(int worldId, int parentId, int contextId)
{
    return deleteContext<BRyRenderingDeviceContext>(RY_KIND_RENDERING_DEVICE, worldId, parentId, contextId,
                                                    &BRyLibraryExt::deleteRenderingDeviceContext);
}

int CRyLibrary::deleteView(int worldId, int id)
{
    return deleteObject<BRyView>(RY_KIND_VIEW, worldId, id, &BRyLibraryExt::deleteView);
}

int CRyLibrary::deleteWindow(int worldId, int id)
{
    return deleteObject<BRyWindow>(RY_KIND_WINDOW, worldId, id, &BRyLibraryExt::deleteWindow);
}

int CRyLibrary::deleteResourceManager(int worldId, int id)
{
    return deleteObject<BRyResourceManager>(RY_KIND_RESOURCE_MANAGER, worldId, id,
                                            &BRyLibraryExt::deleteResourceManager);
}

BRyLayer* CRyLibrary::findLayer(int worldId, int id)
{
    // The finders differ in kind and type only. The constant and the template argument must agree,
    // as the cast rests on the kind comparison.
    return findObject<BRyLayer>(RY_KIND_LAYER, worldId, id);
}

BRyIndex* CRyLibrary::findIndex(int worldId, int id)
{
    return findObject<BRyIndex>(RY_KIND_INDEX, worldId, id);
}

BRyRenderer* CRyLibrary::findRenderer(int worldId, int id)
{
    return findObject<BRyRenderer>(RY_KIND_RENDERER, worldId, id);
}

BRyScene* CRyLibrary::findScene(int worldId, int id)
{
    return findObject<BRyScene>(RY_KIND_SCENE, worldId, id);
}

BRyInteractor* CRyLibrary::findInteractor(int worldId, int id)
{
    return findObject<BRyInteractor>(RY_KIND_INTERACTOR, worldId, id);
}

BRyView* CRyLibrary::findView(int worldId, int id)
{
    return findObject<BRyView>(RY_KIND_VIEW, worldId, id);
}

BRyWindow* CRyLibrary::findWindow(int worldId, int id)
{
    return findObject<BRyWindow>(RY_KIND_WINDOW, worldId, id);
}

BRyRenderingDevice* CRyLibrary::findRenderingDevice(int worldId, int id)
{
    return findObject<BRyRenderingDevice>(RY_KIND_RENDERING_DEVICE, worldId, id);
}

BRyResourceManager* CRyLibrary::findResourceManager(int worldId, int id)
{
    return findObject<BRyResourceManager>(RY_KIND_RESOURCE_MANAGER, worldId, id);
}

int CRyLibrary::reserved32()
{
    // A fixed answer, and 0 where the other reserved slots give 1.
    return 0;
}

// ---- clean-up at shut-down

int CRyLibrary::cleanUp()
{
    // The registry's scans and removals here are the last chance to free
    // what is left, so a call the host refuses is tried once more.
    IRyTableStore*& tables = libraryGlobals().tables;
    // A reference to the global pointer is changed below, so the original value is kept here to be
    // put back.
    IRyTableStore* const host = tables;
    CRyPatientTableStore patient(host);
    // With no host store the pointer stays null rather than leading to a wrapper around nothing.
    if (host != nullptr) {
        tables = &patient;
    }
    for (int kind : kCleanUpOrder) {
        cleanUpKind(kind);
    }
    // Must happen before patient goes out of scope, or the global would point at a dead local
    // object.
    tables = host;
    return 0;
}

void CRyLibrary::cleanUpKind(int kind)
{
    // The scan's cursor is a block of the host's: a refused one is asked for
    // once more, as the kind's objects would stay allocated without it.
    CRyRegistryCursor* objects = m_registry.openObjectCursor();
    if (objects == nullptr) {
        objects = m_registry.openObjectCursor();
    }
    if (objects == nullptr) {
        reportError(__LINE__);
        return;
    }
    // The scan goes on while rows are removed through the objects index.
    CRyRegistry::ObjectRow row;
    // Each kind gets a full scan of all rows and skips the others. Ten passes cost more than one,
    // but they put the deletions in the required order.
    while (objects->step(&row) == RY_CURSOR_ROW) {
        if (row.kind != kind) {
            continue;
        }
        // If the row cannot be removed the object is left alone, since deleting it would leave a
        // row with a dangling pointer for the later passes.
        if (m_registry.removeObject(row) != 0) {
            reportError(__LINE__);
            continue;
        }
        // The row is a local copy, so its id, file and line can still be printed after the
        // removal.
        services()->printf("CRyLibrary::cleanUp(); %s late deleted.\n", RecordLine(row).text);
        lateDelete(row);
    }
    m_registry.closeCursor(objects);
}

void CRyLibrary::lateDelete(const CRyRegistry::ObjectRow& row)
{
    // Handled first because a world has no extension and belongs to no other world, so neither
    // step below applies to it.
    if (row.kind == RY_KIND_WORLD) {
        destroyWorld(static_cast<CRyWorld*>(row.object));
        return;
    }
    // The world can still be found here, as the clean-up order leaves worlds to the last pass.
    detachFromWorld(row.object->worldId(), row.object);
    BRyLibraryExt* extension = row.extension;
    if (extension == nullptr) {
        return;
    }
    // The row holds a base pointer, so the kind has to select both the cast and the delete
    // function. The extension's answer is ignored, as the row and node are already gone.
    switch (row.kind) {
    case RY_KIND_VIEW: extension->deleteView(static_cast<BRyView*>(row.object)); break;
    case RY_KIND_WINDOW: extension->deleteWindow(static_cast<BRyWindow*>(row.object)); break;
    case RY_KIND_RENDERING_DEVICE:
        extension->deleteRenderingDevice(static_cast<BRyRenderingDevice*>(row.object));
        break;
    case RY_KIND_RENDERER: extension->deleteRenderer(static_cast<BRyRenderer*>(row.object)); break;
    case RY_KIND_INDEX: extension->deleteIndex(static_cast<BRyIndex*>(row.object)); break;
    case RY_KIND_SCENE: extension->deleteScene(static_cast<BRyScene*>(row.object)); break;
    case RY_KIND_INTERACTOR: extension->deleteInteractor(static_cast<BRyInteractor*>(row.object)); break;
    case RY_KIND_LAYER: extension->deleteLayer(static_cast<BRyLayer*>(row.object)); break;
    case RY_KIND_RESOURCE_MANAGER:
        extension->deleteResourceManager(static_cast<BRyResourceManager*>(row.object));
        break;
    default: break;
    }
}

// ---- scene membership, observers and notices

bool CRyLibrary::getSceneLayers(int sceneId, CRyAutoVector<int>& layers)
{
    return m_registry.getSceneLayers(sceneId, layers);
}

bool CRyLibrary::getObservers(int worldId, int objectId, int contextId, CRyAutoVector<BRyContextObserver*>& observers)
{
    return m_registry.getObservers(worldId, objectId, contextId, observers);
}

bool CRyLibrary::notifyObservers(int worldId, int objectId, int contextId, const BRyNotifyReason* reason)
{
    m_registry.notifyObservers(worldId, objectId, contextId, reason);
    // The result is fixed and says nothing about whether an observer was reached.
    return true;
}

bool CRyLibrary::getContexts(int worldId, int objectId, CRyAutoVector<int>& contexts)
{
    return m_registry.getContexts(worldId, objectId, contexts);
}

int CRyLibrary::addLayerToScene(int worldId, int sceneId, int layerId)
{
    // The membership is stored first and decides the result. The steps after it only inform the
    // layer, so from here on the method returns 0 even if the layer or the contexts cannot be
    // found.
    if (m_registry.addSceneLayer(sceneId, layerId) != 0) {
        return 1;
    }
    CRyWorld* world = findWorld(worldId);
    // Without a world the layer is not looked up, which spares a second report of the same missing
    // world.
    BRyLayer* layer = world != nullptr ? findLayer(worldId, layerId) : nullptr;
    if (layer == nullptr) {
        return 0;
    }
    CRyAutoVector<int> contexts(services());
    if (!world->getContexts(sceneId, contexts)) {
        return 0;
    }
    // Attaches the layer once per context: a scene with contexts 7 and 9 gives two sceneAttach
    // calls. Contexts created later are covered by announceSceneContext.
    for (int index = 0; index < contexts.size(); ++index) {
        const int contextId = *contexts.at(index);
        // Skips an id whose context cannot be found any more, so the layer is not attached to
        // something it could not reach.
        if (world->findSceneContext(sceneId, contextId) != nullptr) {
            layer->sceneAttach(sceneId, contextId);
        }
    }
    return 0;
}

int CRyLibrary::removeLayerFromScene(int, int sceneId, int layerId)
{
    // Makes no call to the layer itself, and the world id is not used.
    return m_registry.removeSceneLayer(sceneId, layerId);
}

int CRyLibrary::addObserver(int worldId, int objectId, int contextId, BRyContextObserver* observer)
{
    return m_registry.addObserver(worldId, objectId, contextId, observer);
}

int CRyLibrary::removeObserver(int worldId, int objectId, int contextId, BRyContextObserver* observer)
{
    // A failed removal is reported and turned into 1, whereas addObserver and removeObservers pass
    // the registry's answer on as it is.
    if (m_registry.removeObserver(worldId, objectId, contextId, observer) != 0) {
        reportError(__LINE__);
        return 1;
    }
    return 0;
}

int CRyLibrary::removeObservers(int worldId, int objectId, int contextId)
{
    return m_registry.removeObservers(worldId, objectId, contextId);
}

int CRyLibrary::notifyRedrawArea(int worldId, int layerId, const double min[3], const double max[3], const char* text)
{
    // A null corner becomes the origin, so passing null for both gives an empty box at (0, 0, 0).
    // The notice lives on the stack for this call, so a receiver must not keep its address.
    const CRyNofityRedrawArea notice(layerId, min != nullptr ? min : kZero3, max != nullptr ? max : kZero3, text);
    m_registry.notifyLayer(worldId, layerId, &notice);
    return 0;
}

int CRyLibrary::notifyRedrawArea2D(int worldId, int layerId, const double point[3], const float low[2],
                                   const float high[2], const char* text)
{
    // Here the 3D point and the two 2D corners are replaced by zeros independently, so any of them
    // may be left null.
    const CRyNofityRedrawArea2D notice(layerId, point != nullptr ? point : kZero3, low != nullptr ? low : kZero2,
                                       high != nullptr ? high : kZero2, text);
    m_registry.notifyLayer(worldId, layerId, &notice);
    return 0;
}

int CRyLibrary::notifyRedrawLayer(int worldId, int layerId, const char* text)
{
    // Names the layer as a whole, for changes without a known extent.
    const CRyNofityRedrawLayer notice(layerId, text);
    m_registry.notifyLayer(worldId, layerId, &notice);
    return 0;
}

int CRyLibrary::reserved55(int, int)
{
    // Answers 1 whatever it is given, as does reserved56.
    return 1;
}

int CRyLibrary::reserved56(int, int)
{
    return 1;
}

// ---- resources

BRyResource* CRyLibrary::findResource(int worldId, int handle)
{
    // The handle leads to a manager id, and 0 means that none owns it. That case gives null
    // without a report.
    const int managerId = m_registry.findResourceManagerId(worldId, handle);
    if (managerId == 0) {
        return nullptr;
    }
    BRyResourceManager* manager = findResourceManager(worldId, managerId);
    if (manager == nullptr) {
        return nullptr;
    }
    // The library holds no resources itself; it asks the owning manager through its interface, and
    // a manager whose interface does not cast gives null.
    IRyResourceManagerInterface* candidate = manager->getInterface(IRyResourceManagerAPI::INTERFACE_ID);
    IRyResourceManagerAPI* api = IRyResourceManagerAPI::cast(services(), candidate);
    return api != nullptr ? api->findResource(handle) : nullptr;
}

int CRyLibrary::registerResource(int worldId, int managerId)
{
    return m_registry.registerResource(worldId, managerId);
}

int CRyLibrary::reservedManagerSlot2(int, int, int)
{
    return 1;
}

// ---- extensions

int CRyLibrary::loadExtension(const char* moduleName)
{
    // The module stays loaded whatever happens: an extension it registered
    // may still be in use.
    HMODULE module = LoadLibraryExA(moduleName, nullptr, 0);
    // Both a module that cannot be loaded and one without the entry point give 1, so the caller
    // cannot tell them apart by the result.
    if (module == nullptr) {
        return 1;
    }
    FARPROC procedure = GetProcAddress(module, kExtensionEntryPointName);
    if (procedure == nullptr) {
        return 1;
    }
    // Through the generic function type, as any function pointer may be
    // converted to another and back.
    ExtensionEntryPoint entryPoint = reinterpret_cast<ExtensionEntryPoint>(reinterpret_cast<void (*)()>(procedure));
    // The entry point is given this library, so the module can call registerExtension on it. Any
    // non-zero answer becomes 1.
    return entryPoint(this, 0) == 0 ? 0 : 1;
}

int CRyLibrary::registerExtension(BRyLibraryExt* extension, CRyString* name, CRyString* vendor)
{
    CRyRegistry::ExtensionRow row;
    // Zeroes the text fields as well, so a null name or vendor is stored as an empty string.
    std::memset(&row, 0, sizeof(row));
    row.useCount = 0;
    row.reserved1 = 1;
    row.reserved2 = 0;
    row.extension = extension;
    if (name != nullptr) {
        // The copy is told the size of the field, which has to match the array declared in the
        // row.
        name->copyTo(CRyRegistry::TEXT_SIZE, row.name);
    }
    if (vendor != nullptr) {
        vendor->copyTo(CRyRegistry::TEXT_SIZE, row.vendor);
    }
    IRyCRT* crt = services();
    crt->copyString(row.information, "<Not available>", CRyRegistry::TEXT_SIZE);
    m_registry.addExtension(row);
    crt->printf("New extension: %s %s\n", row.name, row.vendor);
    return 0;
}

int CRyLibrary::unregisterExtension(BRyLibraryExt* extension)
{
    CRyRegistry::ExtensionRow row;
    // Identified by pointer, not by name, so the same address that was registered must be passed.
    if (m_registry.findExtension(row, extension) != 0) {
        return 1;
    }
    // An extension still in use is refused, because the objects it made are deleted through the
    // pointer stored in their rows.
    if (row.useCount != 0) {
        reportError(__LINE__);
        return 1;
    }
    return m_registry.removeExtension(extension);
}
