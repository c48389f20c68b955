/*
 * Keeps the library's books in tables of the host's store: objects, extensions, which layer
 * belongs to which scene, contexts, observers and resource handles. build() makes the tables and
 * indices, and the other methods reach them through the handles kept in the registry and the store
 * kept in libraryGlobals(). Adding an object raises the use count of its extension, and removing
 * it checks for dependents, lowers the count and then drops the row. Notices travel from a layer
 * through its scenes to their contexts, and from there to the observers of each. Apart from
 * g_lastResourceHandle, the registry's data lives in the store, so a refused call there is passed
 * to the caller as an answer.
 */
#include "core/CRyRegistry.h"

#include "BRyContext.h"
#include "BRyContextObserver.h"
#include "BRyExtensionObject.h"
#include "RyObjectKind.h"
#include "RyPlacement.h"
#include "core/CRyLibraryGlobals.h"
#include "core/CRyRegistryCursor.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Read anew on every call, so a store exchanged in the globals takes effect with the next
// operation. Null outside initialise .. shut-down, which is why the public methods test it before
// use.
IRyTableStore* store()
{
    return libraryGlobals().tables;
}

IRyCRT* services()
{
    return libraryGlobals().crt;
}

// Callers pass their own __LINE__, so that the host's record names the step that failed and not
// this helper. Without host services the report is dropped.
void reportError(int line)
{
    if (IRyCRT* crt = services()) {
        crt->error(__FILE__, line);
    }
}

// Copies text into a zero-filled field of size bytes, cut to size - 1.
void copyField(char* field, int size, const char* text)
{
    // Zeroing comes first so that the field is an empty string when there is no text or no host to
    // copy it, and so that no stale stack bytes enter the stored row.
    std::memset(field, 0, static_cast<std::size_t>(size));
    if (text != nullptr && services() != nullptr) {
        services()->copyString(field, text, size);
    }
}

// One scan of the store, closed when it goes out of scope so that no path
// leaves a cursor open.
class StoreScan {
public:
    // Every row of a table.
    StoreScan(RyTableHandle table, int line)
        : m_cursor(table != 0 && store() != nullptr ? store()->openCursor(table, __FILE__, line) : 0)
    {
    }

    // The rows of an index whose key lies between low and high.
    StoreScan(RyTableHandle index, const void* low, const void* high, int line)
        : m_cursor(index != 0 && store() != nullptr ? store()->openRangeCursor(index, low, high, __FILE__, line) : 0)
    {
    }

    // Closes through the store the globals hold at that moment, so libraryGlobals().tables must
    // stay set while a scan is alive.
    ~StoreScan()
    {
        if (m_cursor != 0) {
            store()->closeCursor(m_cursor);
        }
    }

    // A copy would hold the same cursor, and the two destructors would close it twice.
    StoreScan(const StoreScan&) = delete;
    StoreScan& operator=(const StoreScan&) = delete;

    // Tells a refused scan from an empty one, which next() alone cannot do, as it answers false
    // for both.
    bool isOpen() const { return m_cursor != 0; }

    // True with the next row copied out; false at the end or on a failed step.
    bool next(void* row) { return m_cursor != 0 && store()->next(m_cursor, row) == RY_CURSOR_ROW; }

    // Acts on the row the last next() copied out, so it may be called only after next() answered
    // true.
    int removeCurrent() { return store()->removeCurrent(m_cursor); }

private:
    RyTableHandle m_cursor;
};

// Resource handles run on across initialisations: one counter for the life
// of the process.
int g_lastResourceHandle = 0;

// Shared by all the tables, as the next two are by all the indices.
const int kTableDescriptor[2] = {50, 50};
const int kUniqueIndex[2] = {1, 1};
// For keys that many rows share, such as the scene id of a membership row or the world and parent
// of a context.
const int kNonUniqueIndex[2] = {1, 0};

} // namespace

// Pairs of column type and size; the size is 0 except for byte and text columns. The columns must
// follow the fields of the row struct in order, because rows are handed to the store as raw
// memory. The key lists in build() name columns by their position here, so moving a column means
// changing them too.
const int CRyRegistry::OBJECT_COLUMNS[] = {
    RY_COLUMN_INT32, 0, RY_COLUMN_INT32, 0, RY_COLUMN_POINTER, 0, RY_COLUMN_POINTER, 0,
    RY_COLUMN_INT32, 0, RY_COLUMN_BYTES, FILE_SIZE, RY_COLUMN_END, 0};
const int CRyRegistry::EXTENSION_COLUMNS[] = {
    RY_COLUMN_INT32, 0, RY_COLUMN_INT32, 0, RY_COLUMN_INT32, 0, RY_COLUMN_POINTER, 0,
    RY_COLUMN_TEXT, TEXT_SIZE, RY_COLUMN_TEXT, TEXT_SIZE, RY_COLUMN_TEXT, TEXT_SIZE, RY_COLUMN_END, 0};
// Layer id first, then scene id. addSceneLayer() takes its arguments the other way round, so take
// care when filling a row.
const int CRyRegistry::MEMBERSHIP_COLUMNS[] = {RY_COLUMN_INT32, 0, RY_COLUMN_INT32, 0, RY_COLUMN_END, 0};
const int CRyRegistry::CONTEXT_COLUMNS[] = {
    RY_COLUMN_INT32, 0, RY_COLUMN_INT32, 0, RY_COLUMN_INT32, 0, RY_COLUMN_POINTER, 0,
    RY_COLUMN_INT32, 0, RY_COLUMN_BYTES, FILE_SIZE, RY_COLUMN_END, 0};
const int CRyRegistry::OBSERVER_COLUMNS[] = {
    RY_COLUMN_INT32, 0, RY_COLUMN_INT32, 0, RY_COLUMN_INT32, 0, RY_COLUMN_POINTER, 0, RY_COLUMN_END, 0};
const int CRyRegistry::RESOURCE_COLUMNS[] = {
    RY_COLUMN_INT32, 0, RY_COLUMN_INT32, 0, RY_COLUMN_INT32, 0, RY_COLUMN_INT32, 0, RY_COLUMN_END, 0};

// Handle 0 stands for "not made"; the methods, release() and the two handle checks rely on it.
CRyRegistry::CRyRegistry()
    : m_objects(0), m_objectsIndex(0), m_extensions(0), m_extensionsIndex(0),
      m_membership(0), m_membershipSceneIndex(0), m_membershipLayerIndex(0), m_membershipPairIndex(0),
      m_contexts(0), m_contextsIndex(0), m_contextsParentIndex(0),
      m_observers(0), m_observersIndex(0), m_resources(0), m_resourcesIndex(0)
{
}

// Makes each table before its indices, since an index needs the table's handle. The first refusal
// ends the build with a negative code that tells the step, and what was made until then stays in
// the members for release() to drop. Call it only on a registry without handles: the members are
// overwritten, and earlier tables could no longer be reached.
int CRyRegistry::build()
{
    IRyTableStore* tables = store();
    if (tables == nullptr) {
        reportError(__LINE__);
        return -1;
    }

    static const int objectKey[] = {0, RY_KEY_LIST_END};
    // Column 3 is the extension pointer, so an extension is looked up by its address and not by
    // its name.
    static const int extensionKey[] = {3, RY_KEY_LIST_END};
    static const int sceneKey[] = {1, RY_KEY_LIST_END};
    static const int layerKey[] = {0, RY_KEY_LIST_END};
    static const int pairKey[] = {0, 1, RY_KEY_LIST_END};
    static const int contextKey[] = {0, 1, 2, RY_KEY_LIST_END};
    // The first two columns of contextKey: finds the contexts of one parent in one world without
    // knowing their ids.
    static const int parentKey[] = {0, 1, RY_KEY_LIST_END};
    // The observer pointer is not part of the key, and the index is not unique, so several
    // observers can watch the same context. removeObserver() therefore has to compare pointers row
    // by row.
    static const int observerKey[] = {0, 1, 2, RY_KEY_LIST_END};
    static const int resourceKey[] = {0, RY_KEY_LIST_END};

    if ((m_objects = tables->createTable(kTableDescriptor, OBJECT_COLUMNS, __FILE__, __LINE__)) == 0) {
        reportError(__LINE__);
        return -1;
    }
    if ((m_objectsIndex = tables->createIndex(m_objects, kUniqueIndex, objectKey, __FILE__, __LINE__)) == 0) {
        reportError(__LINE__);
        return -2;
    }
    if ((m_extensions = tables->createTable(kTableDescriptor, EXTENSION_COLUMNS, __FILE__, __LINE__)) == 0) {
        reportError(__LINE__);
        return -4;
    }
    if ((m_extensionsIndex = tables->createIndex(m_extensions, kUniqueIndex, extensionKey, __FILE__, __LINE__)) == 0) {
        reportError(__LINE__);
        return -5;
    }
    if ((m_membership = tables->createTable(kTableDescriptor, MEMBERSHIP_COLUMNS, __FILE__, __LINE__)) == 0) {
        reportError(__LINE__);
        return -6;
    }
    if ((m_membershipSceneIndex = tables->createIndex(m_membership, kNonUniqueIndex, sceneKey, __FILE__, __LINE__)) == 0 ||
        (m_membershipLayerIndex = tables->createIndex(m_membership, kNonUniqueIndex, layerKey, __FILE__, __LINE__)) == 0) {
        reportError(__LINE__);
        return -7;
    }
    if ((m_membershipPairIndex = tables->createIndex(m_membership, kUniqueIndex, pairKey, __FILE__, __LINE__)) == 0) {
        reportError(__LINE__);
        return -8;
    }
    if ((m_contexts = tables->createTable(kTableDescriptor, CONTEXT_COLUMNS, __FILE__, __LINE__)) == 0) {
        reportError(__LINE__);
        return -9;
    }
    if ((m_contextsIndex = tables->createIndex(m_contexts, kUniqueIndex, contextKey, __FILE__, __LINE__)) == 0 ||
        (m_contextsParentIndex = tables->createIndex(m_contexts, kNonUniqueIndex, parentKey, __FILE__, __LINE__)) == 0) {
        reportError(__LINE__);
        return -10;
    }
    if ((m_observers = tables->createTable(kTableDescriptor, OBSERVER_COLUMNS, __FILE__, __LINE__)) == 0) {
        reportError(__LINE__);
        return -11;
    }
    if ((m_observersIndex = tables->createIndex(m_observers, kNonUniqueIndex, observerKey, __FILE__, __LINE__)) == 0) {
        reportError(__LINE__);
        return -12;
    }
    if ((m_resources = tables->createTable(kTableDescriptor, RESOURCE_COLUMNS, __FILE__, __LINE__)) == 0) {
        reportError(__LINE__);
        return -13;
    }
    if ((m_resourcesIndex = tables->createIndex(m_resources, kUniqueIndex, resourceKey, __FILE__, __LINE__)) == 0) {
        reportError(__LINE__);
        return -14;
    }
    return 0;
}

// Drops whatever handles are set, so it also clears up after a build() that stopped halfway. Each
// index goes before the table it belongs to. A handle is zeroed even when the store is gone or
// refuses, so a second call does nothing.
int CRyRegistry::release()
{
    IRyTableStore* tables = store();
    auto dropIndex = [tables](RyTableHandle& handle) {
        if (handle != 0 && tables != nullptr) {
            tables->destroyIndex(handle);
        }
        handle = 0;
    };
    auto dropTable = [tables](RyTableHandle& handle) {
        if (handle != 0 && tables != nullptr) {
            tables->destroyTable(handle);
        }
        handle = 0;
    };
    dropIndex(m_objectsIndex);
    dropTable(m_objects);
    dropIndex(m_extensionsIndex);
    dropTable(m_extensions);
    dropIndex(m_membershipSceneIndex);
    dropIndex(m_membershipLayerIndex);
    dropIndex(m_membershipPairIndex);
    dropTable(m_membership);
    dropIndex(m_contextsIndex);
    dropIndex(m_contextsParentIndex);
    dropTable(m_contexts);
    dropIndex(m_observersIndex);
    dropTable(m_observers);
    dropIndex(m_resourcesIndex);
    dropTable(m_resources);
    return 0;
}

// The one list behind isComplete() and holdsHandles(). A new table or index must be added here, in
// the constructor and in release(), and the array size raised with it.
std::array<RyTableHandle, 15> CRyRegistry::handles() const
{
    return {m_objects, m_objectsIndex, m_extensions, m_extensionsIndex, m_membership,
            m_membershipSceneIndex, m_membershipLayerIndex, m_membershipPairIndex, m_contexts,
            m_contextsIndex, m_contextsParentIndex, m_observers, m_observersIndex, m_resources, m_resourcesIndex};
}

// Not the opposite of holdsHandles(). If build() stops with -5, the objects table, its index and
// the extensions table are set: isComplete() is false while holdsHandles() is true. Only before
// build() or after release() are both false.
bool CRyRegistry::isComplete() const
{
    const std::array<RyTableHandle, 15> all = handles();
    return std::none_of(all.begin(), all.end(), [](RyTableHandle handle) { return handle == 0; });
}

bool CRyRegistry::holdsHandles() const
{
    const std::array<RyTableHandle, 15> all = handles();
    return std::any_of(all.begin(), all.end(), [](RyTableHandle handle) { return handle != 0; });
}

// Resets the members without calling the store, unlike release(); tables still standing are not
// destroyed by it.
void CRyRegistry::forgetHandles()
{
    *this = CRyRegistry();
}

// Inserts the row, then counts the object at its extension. Answers 0 only when both are done. A
// null extension is allowed and nothing is counted. The creation file and line are kept for the
// messages of a refused deletion.
int CRyRegistry::addObject(int id, int kind, BRyLibraryExt* extension, BRyExtensionObject* object, const char* file, int line)
{
    if (m_objects == 0 || store() == nullptr) {
        return 1;
    }
    ObjectRow row;
    row.id = id;
    row.kind = kind;
    row.extension = extension;
    row.object = object;
    row.line = line;
    copyField(row.file, FILE_SIZE, file);
    if (store()->insert(m_objects, &row) != 0) {
        reportError(__LINE__);
        return 1;
    }
    if (extension != nullptr && changeUseCount(extension, +1) != 0) {
        // An object whose extension does not count it could never be
        // unregistered cleanly: take the row back.
        if (m_objectsIndex != 0) {
            // The index is keyed by the object id, so the row just inserted serves as its own key.
            store()->remove(m_objectsIndex, &row);
        }
        return 1;
    }
    return 0;
}

// The row is both key and answer: its id is set here, and the store fills in the rest when the
// object is found.
int CRyRegistry::findObject(int id, ObjectRow& row)
{
    if (m_objectsIndex == 0 || store() == nullptr) {
        return 1;
    }
    row.id = id;
    return store()->find(m_objectsIndex, &row) == 0 ? 0 : 1;
}

// The caller sets row.id; on success the row holds the full record of the removed object. Answers
// 2 when the id is not registered, and 1 when the deletion is refused or the store fails.
int CRyRegistry::removeObject(ObjectRow& row)
{
    if (m_objects == 0 || m_objectsIndex == 0 || store() == nullptr) {
        return 1;
    }
    // Must come first: the checks and the use count below need the kind, object and extension read
    // from the store.
    if (store()->find(m_objectsIndex, &row) != 0) {
        return 2;
    }
    if (checkDeletion(row) != 0) {
        return 1;
    }
    // The use count goes first: should the store refuse either step, the
    // object stays registered and counted, and its caller keeps it.
    if (row.extension != nullptr && changeUseCount(row.extension, -1) != 0) {
        return 1;
    }
    if (store()->remove(m_objectsIndex, &row) != 0) {
        reportError(__LINE__);
        if (row.extension != nullptr) {
            // Puts back the count lowered above, as the object is still registered.
            changeUseCount(row.extension, +1);
        }
        return 1;
    }
    return 0;
}

// Answers 0 when the object may go. Renderers, indices and scenes must have no contexts left, and
// a world no objects; the other kinds have no such condition. A kind outside the known range is
// reported but does not block the deletion.
int CRyRegistry::checkDeletion(const ObjectRow& row)
{
    switch (row.kind) {
    case RY_KIND_RENDERER:
        return checkNoContexts(row, "Renderer");
    case RY_KIND_INDEX:
        return checkNoContexts(row, "Index");
    case RY_KIND_SCENE:
        return checkNoContexts(row, "Scene");
    case RY_KIND_WORLD:
        return checkWorldEmpty(row);
    default:
        if (row.kind < RY_KIND_VIEW || row.kind > RY_KIND_RESOURCE_MANAGER) {
            reportError(__LINE__);
        }
        return 0;
    }
}

// The word only serves the message. Answers 1 at the first context that still hangs on the object.
int CRyRegistry::checkNoContexts(const ObjectRow& row, const char* word)
{
    StoreScan scan(m_contexts, __LINE__);
    // Without a scan nothing shows that the contexts are gone, so the deletion is refused.
    if (!scan.isOpen()) {
        reportError(__LINE__);
        return 1;
    }
    // The object row has no world column, so the world id is asked of the object itself.
    const int worldId = row.object != nullptr ? row.object->worldId() : 0;
    ContextRow context;
    while (scan.next(&context)) {
        // The parent id alone is not enough, because contexts are keyed by world and parent
        // together: with worldId 2, a context of parent 5 in world 1 does not hold back object 5.
        if (context.parentId == row.id && context.worldId == worldId) {
            services()->printf("Invalid delete try for %s %d: Context %d remaining. %s(%d)\n",
                               word, row.id, context.contextId, context.file, context.line);
            reportError(__LINE__);
            return 1;
        }
    }
    return 0;
}

int CRyRegistry::checkWorldEmpty(const ObjectRow& row)
{
    // A world that cannot be checked cannot be deleted, and its block would
    // outlive the library: a refused cursor block is asked for once more.
    CRyRegistryCursor* cursor = openObjectCursor();
    if (cursor == nullptr) {
        cursor = openObjectCursor();
    }
    if (cursor == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    int refused = 0;
    ObjectRow member;
    while (cursor->step(&member) == RY_CURSOR_ROW) {
        // The world has a row in the same table, so its own id is skipped. For world 4, an object
        // 9 whose worldId() is 4 refuses the deletion, while objects of other worlds are passed
        // over.
        if (member.id != row.id && member.object != nullptr && member.object->worldId() == row.id) {
            services()->printf("Invalid delete world try for world: %d; extensionobject %d (%s) exists, created at %s(%d)\n",
                               row.id, member.id, kindWord(member.kind), member.file, member.line);
            reportError(__LINE__);
            refused = 1;
            // Leaves only the loop, so that the cursor is still closed below.
            break;
        }
    }
    closeCursor(cursor);
    return refused;
}

// Reads the whole extension row, changes the count and writes the row back. The change is +1 for
// an added object and -1 for a removed one; an extension that is not registered answers 1.
int CRyRegistry::changeUseCount(BRyLibraryExt* extension, int change)
{
    ExtensionRow row;
    if (findExtension(row, extension) != 0) {
        reportError(__LINE__);
        return 1;
    }
    row.useCount += change;
    if (store()->update(m_extensionsIndex, &row) != 0) {
        reportError(__LINE__);
        return 1;
    }
    return 0;
}

int CRyRegistry::addExtension(const ExtensionRow& row)
{
    if (m_extensions == 0 || store() == nullptr) {
        return 1;
    }
    if (store()->insert(m_extensions, &row) != 0) {
        reportError(__LINE__);
        return 1;
    }
    return 0;
}

// Works like findObject(), with the extension's address as the key.
int CRyRegistry::findExtension(ExtensionRow& row, BRyLibraryExt* extension)
{
    if (m_extensionsIndex == 0 || store() == nullptr) {
        return 1;
    }
    row.extension = extension;
    return store()->find(m_extensionsIndex, &row) == 0 ? 0 : 1;
}

// An extension is removed only at use count 0, that is once its counted objects are unregistered.
// An unknown extension and one still in use both answer 1, without an error report.
int CRyRegistry::removeExtension(BRyLibraryExt* extension)
{
    ExtensionRow row;
    if (findExtension(row, extension) != 0 || row.useCount != 0) {
        return 1;
    }
    if (store()->remove(m_extensionsIndex, &row) != 0) {
        reportError(__LINE__);
        return 1;
    }
    return 0;
}

// Wraps a store cursor in a host-allocated object that the caller must hand back to closeCursor().
// Null when there is no table, or when the cursor or the block is refused.
CRyRegistryCursor* CRyRegistry::openObjectCursor()
{
    if (m_objects == 0 || store() == nullptr) {
        return nullptr;
    }
    RyTableHandle cursor = store()->openCursor(m_objects, __FILE__, __LINE__);
    if (cursor == 0) {
        return nullptr;
    }
    CRyRegistryCursor* scan = ryPlacementNew<CRyRegistryCursor>(services(), QVET_POOL, __FILE__, __LINE__, this, cursor);
    if (scan == nullptr) {
        // No wrapper exists to own the cursor, so it is closed here, or it would stay open in the
        // store.
        store()->closeCursor(cursor);
    }
    return scan;
}

CRyRegistryCursor* CRyRegistry::openExtensionCursor()
{
    if (m_extensions == 0 || store() == nullptr) {
        return nullptr;
    }
    RyTableHandle cursor = store()->openCursor(m_extensions, __FILE__, __LINE__);
    if (cursor == 0) {
        return nullptr;
    }
    CRyRegistryCursor* scan = ryPlacementNew<CRyRegistryCursor>(services(), QVET_POOL, __FILE__, __LINE__, this, cursor);
    if (scan == nullptr) {
        store()->closeCursor(cursor);
    }
    return scan;
}

// Closes the store's cursor before the block that holds its handle is freed. Null is accepted.
void CRyRegistry::closeCursor(CRyRegistryCursor* cursor)
{
    if (cursor != nullptr) {
        cursor->close();
        ryPlacementDelete(services(), cursor, QVET_POOL, __FILE__, __LINE__);
    }
}

int CRyRegistry::addSceneLayer(int sceneId, int layerId)
{
    if (m_membership == 0 || store() == nullptr) {
        return 1;
    }
    const MembershipRow row = {layerId, sceneId};
    if (store()->insert(m_membership, &row) != 0) {
        reportError(__LINE__);
        return 1;
    }
    return 0;
}

int CRyRegistry::removeSceneLayer(int sceneId, int layerId)
{
    // Removal goes through the pair index because a layer may be in several scenes and a scene may
    // hold several layers; only both ids together name one row.
    if (m_membershipPairIndex == 0 || store() == nullptr) {
        return 1;
    }
    const MembershipRow row = {layerId, sceneId};
    if (store()->remove(m_membershipPairIndex, &row) != 0) {
        reportError(__LINE__);
        return 1;
    }
    return 0;
}

// True with an empty list means a scene without layers; false means that the membership could not
// be read. The list is replaced, not extended.
bool CRyRegistry::getSceneLayers(int sceneId, CRyAutoVector<int>& layers)
{
    if (m_membershipSceneIndex == 0 || store() == nullptr) {
        return false;
    }
    layers.clear();
    // The index is keyed by the scene id alone, so the scene id, equal in both bounds, is what
    // selects the rows.
    const MembershipRow low = {0, sceneId};
    const MembershipRow high = {INT_MAX, sceneId};
    StoreScan scan(m_membershipSceneIndex, &low, &high, __LINE__);
    if (!scan.isOpen()) {
        return false;
    }
    MembershipRow row;
    while (scan.next(&row)) {
        const int layerId = row.layerId; // add takes a reference; rows are packed
        layers.add(layerId, __FILE__, __LINE__);
    }
    return true;
}

int CRyRegistry::addContext(int worldId, int parentId, int contextId, BRyContext* context, const char* file, int line)
{
    if (m_contexts == 0 || store() == nullptr) {
        return 1;
    }
    ContextRow row;
    row.worldId = worldId;
    row.parentId = parentId;
    row.contextId = contextId;
    row.context = context;
    row.line = line;
    copyField(row.file, FILE_SIZE, file);
    if (store()->insert(m_contexts, &row) != 0) {
        reportError(__LINE__);
        return 1;
    }
    return 0;
}

int CRyRegistry::removeContext(int worldId, int parentId, int contextId)
{
    if (m_contextsIndex == 0 || store() == nullptr) {
        return 1;
    }
    // Only the three key fields are filled, as the index looks at nothing else.
    ContextRow row;
    row.worldId = worldId;
    row.parentId = parentId;
    row.contextId = contextId;
    if (store()->remove(m_contextsIndex, &row) != 0) {
        reportError(__LINE__);
        return 1;
    }
    return 0;
}

// Answers 0 when the context is registered. The pointer is optional, so a caller can pass null
// just to test for existence.
int CRyRegistry::findContext(int worldId, int parentId, int contextId, BRyContext** context)
{
    // Cleared before any early return, so that a failed search never leaves the caller an old
    // pointer.
    if (context != nullptr) {
        *context = nullptr;
    }
    if (m_contextsIndex == 0 || store() == nullptr) {
        return 1;
    }
    ContextRow row;
    row.worldId = worldId;
    row.parentId = parentId;
    row.contextId = contextId;
    if (store()->find(m_contextsIndex, &row) != 0) {
        return 1;
    }
    if (context != nullptr) {
        *context = row.context;
    }
    return 0;
}

bool CRyRegistry::getContexts(int worldId, int parentId, CRyAutoVector<int>& contexts)
{
    if (m_contextsParentIndex == 0 || store() == nullptr) {
        return false;
    }
    contexts.clear();
    // Low and high bound are the same key, which selects exactly the contexts of this world and
    // parent. The context id is left unset because the parent index does not contain it.
    ContextRow key;
    key.worldId = worldId;
    key.parentId = parentId;
    StoreScan scan(m_contextsParentIndex, &key, &key, __LINE__);
    if (!scan.isOpen()) {
        return false;
    }
    ContextRow row;
    while (scan.next(&row)) {
        const int contextId = row.contextId; // add takes a reference; rows are packed
        contexts.add(contextId, __FILE__, __LINE__);
    }
    return true;
}

int CRyRegistry::addObserver(int worldId, int objectId, int contextId, BRyContextObserver* observer)
{
    if (m_observers != 0 && store() != nullptr) {
        const ObserverRow row = {worldId, objectId, contextId, observer};
        store()->insert(m_observers, &row);
    }
    return 0;
}

// Removes one matching row per call: an observer entered twice for the same context needs two
// calls. Answers 1 when none matches, and also when the scan could not be opened.
int CRyRegistry::removeObserver(int worldId, int objectId, int contextId, BRyContextObserver* observer)
{
    if (m_observersIndex == 0 || store() == nullptr) {
        return 1;
    }
    const ObserverRow key = {worldId, objectId, contextId, nullptr};
    StoreScan scan(m_observersIndex, &key, &key, __LINE__);
    ObserverRow row;
    while (scan.next(&row)) {
        if (row.observer == observer) {
            return scan.removeCurrent() == 0 ? 0 : 1;
        }
    }
    return 1;
}

// Finding no observers is no failure, so it answers 0 as well. The loop counts on the cursor
// moving on after its current row was removed.
int CRyRegistry::removeObservers(int worldId, int objectId, int contextId)
{
    if (m_observersIndex == 0 || store() == nullptr) {
        return 0;
    }
    const ObserverRow key = {worldId, objectId, contextId, nullptr};
    StoreScan scan(m_observersIndex, &key, &key, __LINE__);
    ObserverRow row;
    while (scan.next(&row)) {
        scan.removeCurrent();
    }
    return 0;
}

// Matches the exact context id, so 0 has no special meaning here, unlike in notifyObservers().
bool CRyRegistry::getObservers(int worldId, int objectId, int contextId, CRyAutoVector<BRyContextObserver*>& observers)
{
    if (m_observersIndex == 0 || store() == nullptr) {
        return false;
    }
    observers.clear();
    const ObserverRow key = {worldId, objectId, contextId, nullptr};
    StoreScan scan(m_observersIndex, &key, &key, __LINE__);
    if (!scan.isOpen()) {
        return false;
    }
    ObserverRow row;
    while (scan.next(&row)) {
        // Copied out first: a packed row's field may not be aligned.
        BRyContextObserver* observer = row.observer;
        observers.add(observer, __FILE__, __LINE__);
    }
    return true;
}

// Collects observers with their contexts first and calls them afterwards. Context id 0 addresses
// every context of the object, any other id just that one.
bool CRyRegistry::notifyObservers(int worldId, int objectId, int contextId, const BRyNotifyReason* reason)
{
    // A fixed list: sending a notice allocates nothing, and the observers are
    // called only once the scan is closed, so that they may change the
    // observer rows themselves.
    struct Pair {
        BRyContextObserver* observer;
        int contextId;
    };
    Pair pairs[MAX_NOTIFIED];
    int count = 0;
    {
        const ObserverRow key = {worldId, objectId, contextId, nullptr};
        // The observer index includes the context id and cannot answer for an open one, so this
        // case reads the whole table and picks the object's rows in the loop.
        const bool everyContext = contextId == 0;
        // Both arms create a temporary, so the chosen scan is built directly in place although
        // StoreScan cannot be copied.
        StoreScan scan = everyContext ? StoreScan(m_observers, __LINE__) : StoreScan(m_observersIndex, &key, &key, __LINE__);
        ObserverRow row;
        while (scan.next(&row)) {
            if (everyContext && row.objectId != objectId) {
                continue;
            }
            pairs[count].observer = row.observer;
            // Taken from the row and not from the argument, so that with context id 0 each
            // observer is still told its own context.
            pairs[count].contextId = row.contextId;
            ++count;
            if (count == MAX_NOTIFIED) {
                services()->printf("too many observers\n");
                reportError(__LINE__);
                // Ends the scan at a full list, which keeps the next write inside the array; the
                // observers gathered so far are still called.
                break;
            }
        }
    }
    for (int index = 0; index < count; ++index) {
        if (pairs[index].observer != nullptr) {
            pairs[index].observer->onNotify(objectId, pairs[index].contextId, reason);
        }
    }
    return true;
}

// Looks up the scenes that hold the layer, then the contexts of each scene in the given world, and
// notifies per pair. If layer 7 is in scene 3 with contexts 1 and 2 and in scene 5 with context 4,
// the pairs are (3,1), (3,2) and (5,4).
bool CRyRegistry::notifyLayer(int worldId, int layerId, const BRyNotifyReason* reason)
{
    struct Pair {
        int sceneId;
        int contextId;
    };
    Pair pairs[MAX_NOTIFIED];
    int count = 0;
    {
        const MembershipRow layerKey = {layerId, 0};
        StoreScan scenes(m_membershipLayerIndex, &layerKey, &layerKey, __LINE__);
        MembershipRow membership;
        while (scenes.next(&membership)) {
            ContextRow key;
            key.worldId = worldId;
            key.parentId = membership.sceneId;
            StoreScan contexts(m_contextsParentIndex, &key, &key, __LINE__);
            ContextRow context;
            while (contexts.next(&context)) {
                // Further pairs are dropped, but the scans run to their end.
                if (count < MAX_NOTIFIED) {
                    pairs[count].sceneId = membership.sceneId;
                    pairs[count].contextId = context.contextId;
                    ++count;
                }
            }
        }
    }
    // Runs after both scans are closed, since the observers reached from here may change the
    // registry's rows.
    for (int index = 0; index < count; ++index) {
        notifyObservers(worldId, pairs[index].sceneId, pairs[index].contextId, reason);
    }
    return true;
}

// Answers the new handle, or 0 on failure; the first handle of the process is 1, so 0 is free to
// mean none.
int CRyRegistry::registerResource(int worldId, int managerId)
{
    if (m_resources == 0 || store() == nullptr) {
        reportError(__LINE__);
        return 0;
    }
    const ResourceRow row = {g_lastResourceHandle + 1, managerId, worldId, 0};
    if (store()->insert(m_resources, &row) != 0) {
        reportError(__LINE__);
        return 0;
    }
    // The counter moves only after the row is stored: if the insert of handle 8 is refused, the
    // next attempt uses 8 again.
    g_lastResourceHandle = row.handle;
    return row.handle;
}

// The world id is ignored, as the handle alone is the key and the counter is shared by all worlds.
// Answers 0, with an error report, for an unknown handle.
int CRyRegistry::findResourceManagerId(int, int handle)
{
    ResourceRow row = {handle, 0, 0, 0};
    if (m_resourcesIndex == 0 || store() == nullptr || store()->find(m_resourcesIndex, &row) != 0) {
        reportError(__LINE__);
        return 0;
    }
    return row.managerId;
}

// The words go into the message of a refused world deletion; an unlisted kind still gets a
// printable word there.
const char* CRyRegistry::kindWord(int kind)
{
    switch (kind) {
    case RY_KIND_VIEW: return "view";
    case RY_KIND_WINDOW: return "window";
    case RY_KIND_RENDERING_DEVICE: return "renderingdevice";
    case RY_KIND_RENDERER: return "renderer";
    case RY_KIND_INDEX: return "index";
    case RY_KIND_SCENE: return "scene";
    case RY_KIND_INTERACTOR: return "interactor";
    case RY_KIND_LAYER: return "layer";
    case RY_KIND_WORLD: return "world";
    case RY_KIND_RESOURCE_MANAGER: return "resourcemanager";
    default: return "unknown";
    }
}
