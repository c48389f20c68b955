#pragma once

#include "CRyAutoVector.h"
#include "IRyTableStore.h"

#include <array>
#include <cstdint>

class BRyContext;
class BRyContextObserver;
class BRyExtensionObject;
class BRyLibraryExt;
class BRyNotifyReason;
class CRyRegistryCursor;

// The library's bookkeeping, kept in the host's table store: which objects
// exist (with the extension that made them and the caller's source
// position), which extensions are registered and how many objects each owns,
// which layers belong to which scenes, which contexts exist under which
// parent, which observers listen to which scene context and which resource
// handles belong to which resource manager. Only the handles are held here;
// a handle of 0 makes every operation that needs it fail.
//
// Results are 0 for success and 1 for failure unless said otherwise.
class CRyRegistry {
public:
    enum { TEXT_SIZE = 256, FILE_SIZE = 512, MAX_NOTIFIED = 1024 };

    // Row records: one field per column, in column order, without gaps
    // (the host places fields by the column lists alone). Fields are copied
    // in and out, never referred to by address.
#pragma pack(push, 1)
    struct ObjectRow {
        std::int32_t id;
        std::int32_t kind;
        BRyLibraryExt* extension;   // null for worlds
        BRyExtensionObject* object;
        std::int32_t line;
        char file[FILE_SIZE];
    };

    struct ExtensionRow {
        std::int32_t useCount;
        std::int32_t reserved1;     // written as 1, never read
        std::int32_t reserved2;     // written as 0, never read
        BRyLibraryExt* extension;
        char name[TEXT_SIZE];
        char vendor[TEXT_SIZE];
        char information[TEXT_SIZE];
    };

    struct MembershipRow {
        std::int32_t layerId;
        std::int32_t sceneId;
    };

    struct ContextRow {
        std::int32_t worldId;
        std::int32_t parentId;
        std::int32_t contextId;
        BRyContext* context;
        std::int32_t line;
        char file[FILE_SIZE];
    };

    struct ObserverRow {
        std::int32_t worldId;
        std::int32_t objectId;
        std::int32_t contextId;
        BRyContextObserver* observer;
    };

    struct ResourceRow {
        std::int32_t handle;
        std::int32_t managerId;
        std::int32_t worldId;
        std::int32_t unused;        // always 0
    };
#pragma pack(pop)

    // The column lists the tables are made with, one per row record above.
    static const int OBJECT_COLUMNS[];
    static const int EXTENSION_COLUMNS[];
    static const int MEMBERSHIP_COLUMNS[];
    static const int CONTEXT_COLUMNS[];
    static const int OBSERVER_COLUMNS[];
    static const int RESOURCE_COLUMNS[];

    CRyRegistry();

    // 0 when all fifteen tables and indexes exist, else the negative number
    // of the step that failed (the failure is reported).
    int build();
    // Destroys whatever exists; answers 0.
    int release();
    // True while any handle is still set.
    bool holdsHandles() const;
    // True when all fifteen tables and indexes exist. Without all of them an
    // object could be recorded but not found, checked or deleted again.
    bool isComplete() const;
    // Forgets the handles without asking the store (for a store that may
    // be gone).
    void forgetHandles();

    int addObject(int id, int kind, BRyLibraryExt* extension, BRyExtensionObject* object, const char* file, int line);
    int findObject(int id, ObjectRow& row);
    // row.id names the object; the registered row is copied into row. 2 when
    // the id is not registered, 1 when the deletion checks refuse or the
    // store fails.
    int removeObject(ObjectRow& row);

    int addExtension(const ExtensionRow& row);
    int findExtension(ExtensionRow& row, BRyLibraryExt* extension);
    // Only while the extension owns no objects.
    int removeExtension(BRyLibraryExt* extension);

    // Scans over all objects or all extensions; null when the scan cannot be
    // opened. Close with closeCursor.
    CRyRegistryCursor* openObjectCursor();
    CRyRegistryCursor* openExtensionCursor();
    void closeCursor(CRyRegistryCursor* cursor);

    int addSceneLayer(int sceneId, int layerId);
    int removeSceneLayer(int sceneId, int layerId);
    bool getSceneLayers(int sceneId, CRyAutoVector<int>& layers);

    int addContext(int worldId, int parentId, int contextId, BRyContext* context, const char* file, int line);
    int removeContext(int worldId, int parentId, int contextId);
    int findContext(int worldId, int parentId, int contextId, BRyContext** context);
    bool getContexts(int worldId, int parentId, CRyAutoVector<int>& contexts);

    int addObserver(int worldId, int objectId, int contextId, BRyContextObserver* observer);
    int removeObserver(int worldId, int objectId, int contextId, BRyContextObserver* observer);
    int removeObservers(int worldId, int objectId, int contextId);
    bool getObservers(int worldId, int objectId, int contextId, CRyAutoVector<BRyContextObserver*>& observers);
    // contextId 0: every observer of the object, whatever its context.
    bool notifyObservers(int worldId, int objectId, int contextId, const BRyNotifyReason* reason);
    bool notifyLayer(int worldId, int layerId, const BRyNotifyReason* reason);

    // A new handle, 0 when it cannot be recorded.
    int registerResource(int worldId, int managerId);
    // 0 (reported) when the handle is not registered.
    int findResourceManagerId(int worldId, int handle);

    static const char* kindWord(int kind);

private:
    friend class CRyRegistryCursor;

    // Refuses deletion of an object that still has a context or, for a
    // world, still holds objects; answers 0 when the object may go.
    // The fifteen handles in the order of the data model.
    std::array<RyTableHandle, 15> handles() const;
    int checkDeletion(const ObjectRow& row);
    int checkNoContexts(const ObjectRow& row, const char* word);
    int checkWorldEmpty(const ObjectRow& row);
    int changeUseCount(BRyLibraryExt* extension, int change);

    RyTableHandle m_objects;
    RyTableHandle m_objectsIndex;
    RyTableHandle m_extensions;
    RyTableHandle m_extensionsIndex;
    RyTableHandle m_membership;
    RyTableHandle m_membershipSceneIndex;
    RyTableHandle m_membershipLayerIndex;
    RyTableHandle m_membershipPairIndex;
    RyTableHandle m_contexts;
    RyTableHandle m_contextsIndex;
    RyTableHandle m_contextsParentIndex;
    RyTableHandle m_observers;
    RyTableHandle m_observersIndex;
    RyTableHandle m_resources;
    RyTableHandle m_resourcesIndex;
};
