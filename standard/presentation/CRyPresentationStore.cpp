/*
 * Keeps, in tables of the host's table store, the materials of presentations and the item states
 * of state blocks, both filed by world. A presentation has its own table of pairs (material id,
 * state), and each pair holds just a definition id; the properties themselves lie in a pool that
 * the presentations of one world share, where equal properties share one reference-counted
 * definition. Reading therefore goes from presentation to pair to definition id to pool, and
 * writing moves a pair from one definition to another. The store must be open before it finds or
 * creates anything, and a pair must be made with ensurePair before it can be read or written.
 * Lookups fill local row copies, so a change reaches the tables through an explicit insert, update
 * or remove.
 */
#include "standard/presentation/CRyPresentationStore.h"

#include "BRyDebugAttribute.h"
#include "CRyDebugNode.h"
#include "IRyCRT.h"
#include "RyPlacement.h"
#include "core/CRyTearDownScan.h"

#include <cstring>

namespace {

// Table and index handles kept in pointer columns.
typedef std::intptr_t StoredHandle;

// The counters belong to the process, not to a store, so ids do not repeat between worlds or
// between stores. They are raised before use: the first id is 1, which leaves 0 to mean that
// nothing was created.
std::int32_t s_lastPresentationId = 0;
std::int32_t s_lastStateBlockId = 0;
std::int32_t s_lastMaterialId = 0;

// Each combination of properties exists once per world; definition 0 is
// never counted, so its count stays at the largest value.
const std::int32_t PERMANENT_REFERENCES = 2147483647;

const int SMALL_TABLE[] = {50, 50};
const int TABLE[] = {200, 200};
const int UNIQUE_INDEX[] = {1, 1};

// Key lists name columns by their position in the matching column list, counted from 0. A lookup
// needs just these fields of the row filled in, here world id and presentation id.
const int PRESENTATION_KEYS[] = {0, 1, RY_KEY_LIST_END};
const int POOL_KEYS[] = {0, RY_KEY_LIST_END};
const int STATE_BLOCK_KEYS[] = {0, 1, RY_KEY_LIST_END};
// The definition id is not part of the key, so a pair can be given another definition by an update
// through this index.
const int MATERIAL_KEYS[] = {0, 1, RY_KEY_LIST_END};
const int DEFINITION_ID_KEYS[] = {0, RY_KEY_LIST_END};
// Columns 2 to 6 are colour, edge line colour, shininess, line width and texture, and 7 to 18 are
// the twelve flags. Id and reference count are left out, so that two definitions with equal
// properties collide whatever their ids. A new property column must be added here too, or
// definitions that differ only in it would count as equal.
const int DEFINITION_PROPERTY_KEYS[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, RY_KEY_LIST_END};
const int ITEM_STATE_KEYS[] = {0, RY_KEY_LIST_END};

using MaterialRow = RyPresentationRecords::MaterialRow;
using ItemStateRow = RyPresentationRecords::ItemStateRow;

RyTableHandle handle(StoredHandle stored)
{
    return static_cast<RyTableHandle>(stored);
}

} // namespace

// Entries come in twos, a column type and a byte count that is 0 except for BYTES columns. The
// order must agree with the row type and with the key lists above, which refer to columns by
// position.
const int RyPresentationRecords::PRESENTATION_COLUMNS[] = {
    RY_COLUMN_INT32, 0,   // world id
    RY_COLUMN_INT32, 0,   // presentation id
    RY_COLUMN_POINTER, 0, // material table
    RY_COLUMN_POINTER, 0, // material index
    RY_COLUMN_POINTER, 0, // debug node
    RY_COLUMN_POINTER, 0, // "location" attribute
    RY_COLUMN_END, 0};
const int RyPresentationRecords::POOL_COLUMNS[] = {
    RY_COLUMN_INT32, 0,   // world id
    RY_COLUMN_INT32, 0,   // next definition id
    RY_COLUMN_POINTER, 0, // definition table
    RY_COLUMN_POINTER, 0, // index by id
    RY_COLUMN_POINTER, 0, // index by properties
    RY_COLUMN_END, 0};
const int RyPresentationRecords::STATE_BLOCK_COLUMNS[] = {
    RY_COLUMN_INT32, 0,   // world id
    RY_COLUMN_INT32, 0,   // state-block id
    RY_COLUMN_POINTER, 0, // item-state table
    RY_COLUMN_POINTER, 0, // item-state index
    RY_COLUMN_END, 0};
const int RyPresentationRecords::MATERIAL_COLUMNS[] = {
    RY_COLUMN_INT32, 0,   // material id
    RY_COLUMN_INT32, 0,   // state
    RY_COLUMN_INT32, 0,   // definition id
    RY_COLUMN_POINTER, 0, // debug node
    RY_COLUMN_END, 0};
// Each flag has a column of its own, which is why the property key has to list twelve flag
// columns. The reference count sits outside that key and can change without moving the definition
// in the property index.
const int RyPresentationRecords::DEFINITION_COLUMNS[] = {
    RY_COLUMN_INT32, 0, // definition id
    RY_COLUMN_INT32, 0, // reference count
    RY_COLUMN_BYTES, 4, // colour
    RY_COLUMN_BYTES, 4, // edge line colour
    RY_COLUMN_INT32, 0, // shininess
    RY_COLUMN_INT32, 0, // line width
    RY_COLUMN_INT32, 0, // texture
    RY_COLUMN_BYTES, 1, RY_COLUMN_BYTES, 1, RY_COLUMN_BYTES, 1, RY_COLUMN_BYTES, 1, // flags 0-3
    RY_COLUMN_BYTES, 1, RY_COLUMN_BYTES, 1, RY_COLUMN_BYTES, 1, RY_COLUMN_BYTES, 1, // flags 4-7
    RY_COLUMN_BYTES, 1, RY_COLUMN_BYTES, 1, RY_COLUMN_BYTES, 1, RY_COLUMN_BYTES, 1, // flags 8-11
    RY_COLUMN_END, 0};
const int RyPresentationRecords::ITEM_STATE_COLUMNS[] = {
    RY_COLUMN_INT32, 0, // item id
    RY_COLUMN_INT32, 0, // state
    RY_COLUMN_END, 0};

// Rows hold table and index handles in columns declared as pointers; a handle type of another
// width would no longer match the column layout.
static_assert(sizeof(StoredHandle) == sizeof(void*), "handles fill a pointer column");

// An id is spent as soon as it is taken. A creation that fails afterwards leaves a gap in the
// numbering, and the id is not handed out again.
int CRyPresentationStore::nextPresentationId()
{
    return ++s_lastPresentationId;
}

int CRyPresentationStore::nextStateBlockId()
{
    return ++s_lastStateBlockId;
}

int CRyPresentationStore::nextMaterialId()
{
    return ++s_lastMaterialId;
}

// Opening an open store changes nothing and returns true, even when the arguments differ from the
// first call. A null crt or table store gives false. The worlds argument may be null;
// presentations then simply have no world node to hang under.
bool CRyPresentationStore::open(IRyCRT* crt, IRyTableStore* tables, int pool, IRyPresentationWorlds* worlds)
{
    if (m_open || crt == nullptr || tables == nullptr) {
        return m_open;
    }
    m_crt = crt;
    m_tables = tables;
    m_pool = pool;
    m_worlds = worlds;

    // Each index is attempted only when its table exists, so a failed table leaves both handles 0.
    m_presentations = m_tables->createTable(SMALL_TABLE, RyPresentationRecords::PRESENTATION_COLUMNS, __FILE__, __LINE__);
    m_presentationIndex = m_presentations != 0
        ? m_tables->createIndex(m_presentations, UNIQUE_INDEX, PRESENTATION_KEYS, __FILE__, __LINE__) : 0;
    m_pools = m_tables->createTable(TABLE, RyPresentationRecords::POOL_COLUMNS, __FILE__, __LINE__);
    m_poolIndex = m_pools != 0 ? m_tables->createIndex(m_pools, UNIQUE_INDEX, POOL_KEYS, __FILE__, __LINE__) : 0;
    m_stateBlocks = m_tables->createTable(TABLE, RyPresentationRecords::STATE_BLOCK_COLUMNS, __FILE__, __LINE__);
    m_stateBlockIndex = m_stateBlocks != 0
        ? m_tables->createIndex(m_stateBlocks, UNIQUE_INDEX, STATE_BLOCK_KEYS, __FILE__, __LINE__) : 0;

    // A nonzero index implies a nonzero table, so these three tests cover all six handles.
    m_open = m_presentationIndex != 0 && m_poolIndex != 0 && m_stateBlockIndex != 0;
    if (!m_open) {
        // The report has to come before close(), which ends by clearing m_crt.
        m_crt->error(__FILE__, __LINE__);
        close();
    }
    return m_open;
}

// The test is on m_tables and not on m_open, so that a store whose open() failed halfway is taken
// down as well. A second call finds m_tables null and does nothing.
void CRyPresentationStore::close()
{
    if (m_tables == nullptr) {
        return;
    }
    // From here on the find functions refuse, so the teardown below works from the scanned rows
    // alone.
    m_open = false;

    {
        // A presentation still present at this point is reported as an error with the place that
        // created it, then released. The message must be printed first, because releasing the
        // records deletes the location attribute it reads.
        CRyTearDownScan scan(m_tables, m_presentations, __FILE__, __LINE__);
        PresentationRow row;
        while (scan.next(&row)) {
            m_crt->printf("**Error: presentationID %d still exists, created at %s\n", row.presentationId,
                          row.location != nullptr ? row.location->value() : "");
            m_crt->error(__FILE__, __LINE__);
            releasePresentationRecords(row.worldId, row);
        }
        scan.reportLeftBehind(m_crt, "the presentations", __FILE__, __LINE__);
    }
    {
        // A pool is made with the first presentation of its world and is not dropped by
        // deletePresentation, even when that was the last one. Finding pools here is therefore
        // normal and gives no message per row.
        CRyTearDownScan scan(m_tables, m_pools, __FILE__, __LINE__);
        PoolRow row;
        while (scan.next(&row)) {
            m_tables->destroyIndex(handle(row.byProperties));
            m_tables->destroyIndex(handle(row.byId));
            m_tables->destroyTable(handle(row.definitionTable));
        }
        scan.reportLeftBehind(m_crt, "the material pools", __FILE__, __LINE__);
    }
    {
        // Leftover state blocks are released without an error per block, unlike leftover
        // presentations.
        CRyTearDownScan scan(m_tables, m_stateBlocks, __FILE__, __LINE__);
        StateBlockRow row;
        while (scan.next(&row)) {
            m_tables->destroyIndex(handle(row.itemIndex));
            m_tables->destroyTable(handle(row.itemTable));
        }
        scan.reportLeftBehind(m_crt, "the state blocks", __FILE__, __LINE__);
    }

    // The outer tables go last, because their rows hold the only handles to the inner tables that
    // the scans above destroy. As with the inner ones, indexes go before the tables they were made
    // on.
    const RyTableHandle indexes[] = {m_presentationIndex, m_poolIndex, m_stateBlockIndex};
    for (RyTableHandle index : indexes) {
        if (index != 0) {
            m_tables->destroyIndex(index);
        }
    }
    const RyTableHandle tables[] = {m_presentations, m_pools, m_stateBlocks};
    for (RyTableHandle table : tables) {
        if (table != 0) {
            m_tables->destroyTable(table);
        }
    }
    reset();
}

void CRyPresentationStore::reset()
{
    m_crt = nullptr;
    m_tables = nullptr;
    m_pool = 0;
    m_worlds = nullptr;
    m_open = false;
    m_presentations = m_presentationIndex = 0;
    m_pools = m_poolIndex = 0;
    m_stateBlocks = m_stateBlockIndex = 0;
}

// Nodes come from the store's memory pool and have to go back through deleteNode, which names the
// same pool. The result can be null, and callers test for it.
CRyDebugNode* CRyPresentationStore::newNode(const char* name)
{
    return ryPlacementNew<CRyDebugNode>(m_crt, m_pool, __FILE__, __LINE__, m_crt, name, __FILE__, __LINE__);
}

void CRyPresentationStore::deleteNode(CRyDebugNode* node)
{
    ryPlacementDelete(m_crt, node, m_pool, __FILE__, __LINE__);
}

// Serves failed lookups as well as failed writes. The caller passes its own __LINE__, so the
// report points at the step that failed, and the fixed result 1 can be returned directly as the
// error code. m_crt is null while the store is not open.
int CRyPresentationStore::reportFailedWrite(int line)
{
    if (m_crt != nullptr) {
        m_crt->error(__FILE__, line);
    }
    return 1;
}

// Builds the records as a chain in which each step runs only if the one before succeeded: table,
// index, node, location attribute. The caller's id stays 0 until everything is stored, including
// the world's pool.
int CRyPresentationStore::createPresentation(int worldId, int* presentationId, const char* file, int line)
{
    if (presentationId == nullptr || !m_open) {
        return reportFailedWrite(__LINE__);
    }
    *presentationId = 0;
    const int id = nextPresentationId();

    // The row starts zeroed so that releasePresentationRecords can tell the parts that were made
    // from those that were not.
    PresentationRow row = {};
    row.worldId = worldId;
    row.presentationId = id;
    const RyTableHandle materialTable = m_tables->createTable(TABLE, RyPresentationRecords::MATERIAL_COLUMNS, __FILE__, __LINE__);
    const RyTableHandle materialIndex = materialTable != 0
        ? m_tables->createIndex(materialTable, UNIQUE_INDEX, MATERIAL_KEYS, __FILE__, __LINE__) : 0;
    row.materialTable = materialTable;
    row.materialIndex = materialIndex;

    char text[CRyDebugAttributeStringReadOnly::VALUE_SIZE];
    m_crt->formatString(text, static_cast<int>(sizeof text), "PresentationID %d", id);
    row.node = materialIndex != 0 ? newNode(text) : nullptr;
    if (row.node != nullptr) {
        m_crt->formatString(text, static_cast<int>(sizeof text), "%s(%d)", file != nullptr ? file : "", line);
        row.location = ryPlacementNew<CRyDebugAttributeStringReadOnly>(m_crt, m_pool, __FILE__, __LINE__, m_crt,
                                                                        row.node, "location", text);
    }
    // The node joins the world's node before the row is stored; on failure
    // releasePresentationRecords takes it out again. A missing world node does not stop the
    // creation.
    CRyDebugNode* worldNode = m_worlds != nullptr ? m_worlds->worldNode(worldId) : nullptr;
    if (row.node != nullptr && worldNode != nullptr) {
        worldNode->addChild(row.node);
    }

    // A presentation exists only together with its world's definition pool,
    // so a pool that cannot be made takes the new presentation back with it.
    PoolRow pool;
    // The location is the last link of the chain, so testing it alone proves that table, index and
    // node exist too.
    const bool stored = row.location != nullptr && m_tables->insert(m_presentations, &row) == 0;
    // The pool is looked for only after the row is in. A second presentation of the same world
    // finds the pool of the first and creates none.
    if (!stored || (!findPool(worldId, &pool) && !createPool(worldId))) {
        if (stored) {
            // The row must leave the table before its records are freed, or the table would keep
            // handles to destroyed tables. A row that was never inserted needs no removal.
            m_tables->remove(m_presentationIndex, &row);
        }
        releasePresentationRecords(worldId, row);
        return reportFailedWrite(__LINE__);
    }
    *presentationId = id;
    return 0;
}

// Makes the definition table with its two indexes, stores definition 0 in it and enters the pool
// row last, so that findPool cannot find a pool without its defaults.
bool CRyPresentationStore::createPool(int worldId)
{
    PoolRow pool = {};
    pool.worldId = worldId;
    // Id 0 is taken by the default definition, so counted definitions start at 1.
    pool.nextDefinitionId = 1;
    const RyTableHandle table = m_tables->createTable(TABLE, RyPresentationRecords::DEFINITION_COLUMNS, __FILE__, __LINE__);
    const RyTableHandle byId = table != 0
        ? m_tables->createIndex(table, UNIQUE_INDEX, DEFINITION_ID_KEYS, __FILE__, __LINE__) : 0;
    const RyTableHandle byProperties = byId != 0
        ? m_tables->createIndex(table, UNIQUE_INDEX, DEFINITION_PROPERTY_KEYS, __FILE__, __LINE__) : 0;
    pool.definitionTable = table;
    pool.byId = byId;
    pool.byProperties = byProperties;

    // Definition 0 is indexed by its properties like the others. A pair that is later set to
    // exactly the default properties is therefore led back to id 0 instead of getting a definition
    // of its own.
    DefinitionRow defaults = {};
    defaults.definitionId = 0;
    defaults.references = PERMANENT_REFERENCES;
    defaults.properties = RyMaterialProperties::defaults();

    // Without definition 0 no pair of the world could ever be read, so the
    // pool is made whole or not at all.
    if (byProperties != 0 && m_tables->insert(table, &defaults) == 0) {
        if (m_tables->insert(m_pools, &pool) == 0) {
            return true;
        }
    }
    // Undoes the chain in reverse order; definition 0, if it was inserted, goes with its table.
    if (byProperties != 0) {
        m_tables->destroyIndex(byProperties);
    }
    if (byId != 0) {
        m_tables->destroyIndex(byId);
    }
    if (table != 0) {
        m_tables->destroyTable(table);
    }
    return false;
}

// Frees the debug nodes that the pair rows point to, each one detached from the presentation's
// node before it is deleted. The table itself is left to the caller, who must destroy it
// afterwards, since its rows may still hold the freed pointers.
void CRyPresentationStore::destroyPairNodes(RyTableHandle materialTable, CRyDebugNode* presentationNode)
{
    if (materialTable == 0) {
        return;
    }
    CRyTearDownScan scan(m_tables, materialTable, __FILE__, __LINE__);
    MaterialRow pair;
    while (scan.next(&pair)) {
        if (pair.node != nullptr) {
            if (presentationNode != nullptr) {
                presentationNode->removeChild(pair.node);
            }
            deleteNode(pair.node);
        }
    }
    scan.reportLeftBehind(m_crt, "the materials of a presentation", __FILE__, __LINE__);
}

// Also accepts a row that was only partly built, testing each part before releasing it. It does
// not touch the row in the presentation table; a caller that stored the row removes it first.
void CRyPresentationStore::releasePresentationRecords(int worldId, const PresentationRow& row)
{
    // The pair nodes are children of the presentation's node and their pointers are held in the
    // material table, so they must go before both.
    destroyPairNodes(handle(row.materialTable), row.node);
    if (row.node != nullptr) {
        CRyDebugNode* worldNode = m_worlds != nullptr ? m_worlds->worldNode(worldId) : nullptr;
        if (worldNode != nullptr) {
            worldNode->removeChild(row.node);
        }
        ryPlacementDelete(m_crt, row.location, m_pool, __FILE__, __LINE__);
        deleteNode(row.node);
    }
    if (row.materialIndex != 0) {
        m_tables->destroyIndex(handle(row.materialIndex));
    }
    if (row.materialTable != 0) {
        m_tables->destroyTable(handle(row.materialTable));
    }
}

int CRyPresentationStore::deletePresentation(int worldId, int presentationId)
{
    // This copy carries the handles and node pointers, which is what allows the records to be
    // released after the table row is gone.
    PresentationRow row;
    if (!findPresentation(worldId, presentationId, &row)) {
        if (m_crt != nullptr) {
            m_crt->printf("**Error; invalid presentation for deletePresentation %d\n", presentationId);
        }
        return reportFailedWrite(__LINE__);
    }
    // The row goes first: when the host refuses to remove it, the
    // presentation stays whole instead of pointing at freed records.
    if (m_tables->remove(m_presentationIndex, &row) != 0) {
        return reportFailedWrite(__LINE__);
    }
    releasePresentationRecords(worldId, row);
    return 0;
}

// The row serves as both key and result: the two ids go in, and a successful find fills the rest.
// After false the other fields hold nothing usable.
bool CRyPresentationStore::findPresentation(int worldId, int presentationId, PresentationRow* row)
{
    if (!m_open) {
        return false;
    }
    row->worldId = worldId;
    row->presentationId = presentationId;
    return m_tables->find(m_presentationIndex, row) == 0;
}

// The caller gets a copy. A changed nextDefinitionId has to be written back with an update through
// m_poolIndex, as acquireDefinition does.
bool CRyPresentationStore::findPool(int worldId, PoolRow* row)
{
    if (!m_open) {
        return false;
    }
    row->worldId = worldId;
    return m_tables->find(m_poolIndex, row) == 0;
}

// An existing pair is left as it is, whatever its definition, so the call can be repeated freely.
// A new pair starts on definition 0, the defaults, which takes no reference.
bool CRyPresentationStore::ensurePair(int worldId, int presentationId, int materialId, int state)
{
    PresentationRow presentation;
    if (!findPresentation(worldId, presentationId, &presentation)) {
        reportFailedWrite(__LINE__);
        return false;
    }
    MaterialRow pair = {};
    pair.materialId = materialId;
    pair.state = state;
    if (m_tables->find(handle(presentation.materialIndex), &pair) == 0) {
        return true;
    }

    // The longest text fits: 11 characters of "materialID ", 9 of " stateID " and two numbers of
    // up to 11 characters each make 42, or 43 with the terminator.
    char name[64];
    m_crt->formatString(name, static_cast<int>(sizeof name), "materialID %d stateID %d", materialId, state);
    pair.definitionId = 0;
    pair.node = newNode(name);
    if (pair.node == nullptr) {
        reportFailedWrite(__LINE__);
        return false;
    }
    if (presentation.node != nullptr) {
        presentation.node->addChild(pair.node);
    }
    // The node is already attached at this point, so a refused insert has to detach it before
    // deleting it.
    if (m_tables->insert(handle(presentation.materialTable), &pair) != 0) {
        if (presentation.node != nullptr) {
            presentation.node->removeChild(pair.node);
        }
        deleteNode(pair.node);
        reportFailedWrite(__LINE__);
        return false;
    }
    return true;
}

// Unlike writing to a new pair through ensurePair, reading creates nothing: an unknown pair is an
// error. The record is filled only after every lookup has succeeded, so a failure leaves it
// unchanged.
int CRyPresentationStore::readPair(int worldId, int presentationId, int materialId, int state,
                                   materialrecord_t* record)
{
    PresentationRow presentation;
    if (!findPresentation(worldId, presentationId, &presentation)) {
        if (m_crt != nullptr) {
            m_crt->printf("**Error: setting material failed, no such presentation %d\n", presentationId);
        }
        return reportFailedWrite(__LINE__);
    }
    PoolRow pool;
    if (!findPool(worldId, &pool)) {
        // No null test is needed here, because a found presentation means the store is open and
        // m_crt is set.
        m_crt->printf("**Error: setting material failed\n");
        return reportFailedWrite(__LINE__);
    }
    MaterialRow pair = {};
    pair.materialId = materialId;
    pair.state = state;
    if (m_tables->find(handle(presentation.materialIndex), &pair) != 0) {
        return reportFailedWrite(__LINE__);
    }
    // A pair fresh from ensurePair has definition id 0 and so reads back the default properties.
    DefinitionRow definition = {};
    definition.definitionId = pair.definitionId;
    if (m_tables->find(handle(pool.byId), &definition) != 0) {
        return reportFailedWrite(__LINE__);
    }
    record->materialId = materialId;
    record->state = state;
    record->properties = definition.properties;
    return 0;
}

// Hands out the id of a definition with these properties, with one reference taken for the caller,
// who must give it back if the id ends up unused. The pool row is changed in place when a new id
// is needed.
bool CRyPresentationStore::acquireDefinition(PoolRow& pool, const RyMaterialProperties& properties,
                                             int* definitionId)
{
    DefinitionRow definition = {};
    definition.properties = properties;
    if (m_tables->find(handle(pool.byProperties), &definition) == 0) {
        // Definition 0 is not counted. Its count already stands at 2147483647, and one more would
        // overflow.
        if (definition.definitionId != 0) {
            ++definition.references;
            if (m_tables->update(handle(pool.byId), &definition) != 0) {
                reportFailedWrite(__LINE__);
                return false;
            }
        }
        *definitionId = definition.definitionId;
        return true;
    }

    // The lookup by properties failed, so this is a new definition whose single reference is the
    // caller's.
    definition.definitionId = pool.nextDefinitionId;
    definition.references = 1;
    definition.properties = properties;
    ++pool.nextDefinitionId;
    // The raised counter is stored before the definition is inserted. If the insert then fails, an
    // id is merely skipped; in the opposite order a failed counter update would leave a definition
    // whose id would be given out a second time and be refused by the unique id index.
    if (m_tables->update(m_poolIndex, &pool) != 0) {
        --pool.nextDefinitionId;
        reportFailedWrite(__LINE__);
        return false;
    }
    if (m_tables->insert(handle(pool.definitionTable), &definition) != 0) {
        reportFailedWrite(__LINE__);
        return false;
    }
    *definitionId = definition.definitionId;
    return true;
}

// Moves an existing pair to the definition for the record's properties in three steps: release the
// old reference, acquire the new one, store the new id in the pair. A failure after the first step
// is rolled back, and the result is then 1.
int CRyPresentationStore::writePair(int worldId, int presentationId, const materialrecord_t& record)
{
    PresentationRow presentation;
    if (!findPresentation(worldId, presentationId, &presentation)) {
        if (m_crt != nullptr) {
            m_crt->printf("**Error: setting material failed, no such presentation %d\n", presentationId);
        }
        return reportFailedWrite(__LINE__);
    }
    MaterialRow pair = {};
    pair.materialId = record.materialId;
    pair.state = record.state;
    if (m_tables->find(handle(presentation.materialIndex), &pair) != 0) {
        return reportFailedWrite(__LINE__);
    }
    PoolRow pool;
    if (!findPool(worldId, &pool)) {
        m_crt->printf("**Error: setting material failed\n");
        return reportFailedWrite(__LINE__);
    }

    // The old definition is let go before the new one is looked up, so that
    // a definition only this pair used is not found again: rewriting equal
    // properties over it yields an equal definition with a new id. What is
    // let go is kept here to be put back should a later step fail.
    DefinitionRow previous = {};
    // These tell the rollback which way the old reference was released. Both stay false for a pair
    // on definition 0, which has nothing to restore.
    bool previousRemoved = false;
    bool previousLowered = false;
    if (pair.definitionId != 0) {
        previous.definitionId = pair.definitionId;
        if (m_tables->find(handle(pool.byId), &previous) != 0) {
            return reportFailedWrite(__LINE__);
        }
        // The lowered count goes into a second copy, because previous must keep the original count
        // for the rollback.
        DefinitionRow lowered = previous;
        --lowered.references;
        // Suppose the pair uses definition 5 and the next id is 6. With a count of 1 the
        // definition is removed, and writing equal properties creates definition 6. With a count
        // of 3 it drops to 2, the same write finds definition 5 again, and the count returns to 3.
        if (lowered.references <= 0) {
            previousRemoved = m_tables->remove(handle(pool.byId), &lowered) == 0;
            if (!previousRemoved) {
                return reportFailedWrite(__LINE__);
            }
        } else {
            previousLowered = m_tables->update(handle(pool.byId), &lowered) == 0;
            if (!previousLowered) {
                return reportFailedWrite(__LINE__);
            }
        }
    }

    int definitionId = 0;
    bool acquired = acquireDefinition(pool, record.properties, &definitionId);
    if (acquired) {
        MaterialRow updated = pair;
        updated.definitionId = definitionId;
        if (m_tables->update(handle(presentation.materialIndex), &updated) == 0) {
            return 0;
        }
        // Give back the reference just taken; the pair keeps its old one.
        DefinitionRow taken = {};
        taken.definitionId = definitionId;
        // A reference to definition 0 was never counted, so there is none to return. A count that
        // falls to 0 here belongs to a definition created by this very call, which is removed; its
        // id stays used up.
        if (definitionId != 0 && m_tables->find(handle(pool.byId), &taken) == 0) {
            if (--taken.references <= 0) {
                m_tables->remove(handle(pool.byId), &taken);
            } else {
                m_tables->update(handle(pool.byId), &taken);
            }
        }
    }
    // This has to follow the return of the new reference. If definition 5 was replaced by an equal
    // definition 6, the unique property index would refuse 5 while 6 is still stored. In the
    // lowered case the update simply writes the original count back.
    if (previousRemoved) {
        m_tables->insert(handle(pool.definitionTable), &previous);
    } else if (previousLowered) {
        m_tables->update(handle(pool.byId), &previous);
    }
    return reportFailedWrite(__LINE__);
}

// The new block has an empty item table, which means state 0 for every item. Its row is stored
// last, so a failure only has to undo the inner table and index.
int CRyPresentationStore::createStateBlock(int worldId, int* stateBlockId)
{
    if (stateBlockId == nullptr || !m_open) {
        return reportFailedWrite(__LINE__);
    }
    *stateBlockId = 0;
    StateBlockRow row = {};
    row.worldId = worldId;
    row.stateBlockId = nextStateBlockId();
    const RyTableHandle table = m_tables->createTable(TABLE, RyPresentationRecords::ITEM_STATE_COLUMNS, __FILE__, __LINE__);
    const RyTableHandle index = table != 0
        ? m_tables->createIndex(table, UNIQUE_INDEX, ITEM_STATE_KEYS, __FILE__, __LINE__) : 0;
    row.itemTable = table;
    row.itemIndex = index;
    if (index == 0 || m_tables->insert(m_stateBlocks, &row) != 0) {
        if (index != 0) {
            m_tables->destroyIndex(index);
        }
        if (table != 0) {
            m_tables->destroyTable(table);
        }
        return reportFailedWrite(__LINE__);
    }
    *stateBlockId = row.stateBlockId;
    return 0;
}

bool CRyPresentationStore::findStateBlock(int worldId, int stateBlockId, StateBlockRow* row)
{
    if (!m_open) {
        return false;
    }
    row->worldId = worldId;
    row->stateBlockId = stateBlockId;
    return m_tables->find(m_stateBlockIndex, row) == 0;
}

// Gives the handle that itemState takes, so that a caller reading many items needs to look up the
// block only once. An unknown block gives 0, for which itemState answers 0.
RyTableHandle CRyPresentationStore::findItemStateIndex(int worldId, int stateBlockId)
{
    StateBlockRow row;
    return findStateBlock(worldId, stateBlockId, &row) ? handle(row.itemIndex) : 0;
}

// Keeps rows only for items with a nonzero state. For an item without an entry, setting 2 inserts
// a row, then 3 updates it, then 0 removes it, and a further 0 succeeds without touching the
// table. Failures return 1 without an error report.
int CRyPresentationStore::setState(int worldId, int stateBlockId, int itemId, int state)
{
    StateBlockRow block;
    if (!findStateBlock(worldId, stateBlockId, &block)) {
        if (m_crt != nullptr) {
            m_crt->printf("**Error: setState(), no stateblockid %d\n", stateBlockId);
        }
        return 1;
    }
    const RyTableHandle index = handle(block.itemIndex);

    // State 0 is what an item without an entry has, so it is never stored.
    ItemStateRow row = {itemId, 0};
    // When the item has an entry, the find overwrites row.state with the stored value, so the new
    // state is assigned after it in both branches.
    if (m_tables->find(index, &row) != 0) {
        if (state == 0) {
            return 0;
        }
        row.state = state;
        return m_tables->insert(handle(block.itemTable), &row) != 0 ? 1 : 0;
    }
    row.state = state;
    if (state != 0) {
        return m_tables->update(index, &row) != 0 ? 1 : 0;
    }
    return m_tables->remove(index, &row) != 0 ? 1 : 0;
}

// The state is 0 both for an item without an entry and for an unknown block; only the result, 0 or
// 1, tells them apart.
int CRyPresentationStore::getState(int worldId, int stateBlockId, int itemId, int* state)
{
    if (state == nullptr) {
        return 1;
    }
    *state = 0;
    const RyTableHandle index = findItemStateIndex(worldId, stateBlockId);
    if (index == 0) {
        return 1;
    }
    *state = itemState(index, itemId);
    return 0;
}

int CRyPresentationStore::itemState(RyTableHandle itemStateIndex, int itemId)
{
    if (itemStateIndex == 0 || m_tables == nullptr) {
        return 0;
    }
    ItemStateRow row = {itemId, 0};
    return m_tables->find(itemStateIndex, &row) == 0 ? row.state : 0;
}

// The counterpart of findItemStateIndex for materials: resolve the presentation once, then ask
// pairDefinition for each pair. An unknown presentation is reported here and gives 0, which
// pairDefinition answers with false.
RyTableHandle CRyPresentationStore::findMaterialIndex(int worldId, int presentationId)
{
    PresentationRow row;
    if (!findPresentation(worldId, presentationId, &row)) {
        if (m_crt != nullptr) {
            m_crt->printf("**Error: setting material failed, no such presentation %d\n", presentationId);
        }
        reportFailedWrite(__LINE__);
        return 0;
    }
    return handle(row.materialIndex);
}

// A missing pair is an ordinary answer here and is not reported, unlike in readPair. The caller's
// id is written only when the result is true.
bool CRyPresentationStore::pairDefinition(RyTableHandle materialIndex, int materialId, int state, int* definitionId)
{
    if (materialIndex == 0 || m_tables == nullptr) {
        return false;
    }
    MaterialRow pair = {};
    pair.materialId = materialId;
    pair.state = state;
    if (m_tables->find(materialIndex, &pair) != 0) {
        return false;
    }
    *definitionId = pair.definitionId;
    return true;
}

// Turns a definition id, such as one from pairDefinition, into properties. Ids are counted per
// world, so the id must come from a presentation of the same world; elsewhere the same number may
// name other properties.
int CRyPresentationStore::copyDefinition(int worldId, int definitionId, materialdef_t* definition)
{
    PoolRow pool;
    if (!findPool(worldId, &pool)) {
        if (m_crt != nullptr) {
            m_crt->printf("**Error: setting material failed, no material def %d\n", definitionId);
        }
        return reportFailedWrite(__LINE__);
    }
    DefinitionRow row = {};
    row.definitionId = definitionId;
    // A null target is refused before anything is written to it.
    if (definition == nullptr || m_tables->find(handle(pool.byId), &row) != 0) {
        return reportFailedWrite(__LINE__);
    }
    const RyMaterialProperties& properties = row.properties;
    // The sizes are those of the target's arrays, so the arrays in the stored properties must be
    // at least as long.
    std::memcpy(definition->color, properties.color, sizeof definition->color);
    std::memcpy(definition->edgeLineColor, properties.edgeLineColor, sizeof definition->edgeLineColor);
    definition->shininess = properties.shininess;
    definition->lineWidth = properties.lineWidth;
    std::memcpy(definition->flags, properties.flags, sizeof definition->flags);
    definition->texture = properties.texture;
    return 0;
}

// Returns -1 when the world has no pool or the pool no such definition. Definition 0 shows its
// fixed count of 2147483647, while a definition just created for one pair shows 1.
int CRyPresentationStore::definitionReferences(int worldId, int definitionId)
{
    PoolRow pool;
    if (!findPool(worldId, &pool)) {
        return -1;
    }
    DefinitionRow row = {};
    row.definitionId = definitionId;
    return m_tables->find(handle(pool.byId), &row) == 0 ? row.references : -1;
}
