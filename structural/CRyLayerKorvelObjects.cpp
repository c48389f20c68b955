/*
 * Keeps a structural layer's drawable objects and its octree indexes in two host tables, each a
 * list of (id, pointer) rows with an index on the id. Geometry arrives as world coordinates in
 * doubles and is stored in an object as floats relative to the origin that object has chosen. An
 * object is drawn through an index only after it has been inserted there with its bounding box.
 * The indexes hold bare object addresses, so an object has to leave them before it is freed, and
 * the order of steps in the deletions and the destructor follows from that. World, index and
 * renderer are looked up by id on use, and changes to what is shown end in a redraw notice to the
 * world.
 */
#include "structural/CRyLayerKorvelObjects.h"

#include "BRyIndex.h"
#include "IRyCRT.h"
#include "IRyIndexInterfaceOctree.h"
#include "RyPlacement.h"
#include "core/CRyModuleHost.h"
#include "core/CRyRuntime.h"
#include "core/CRyTearDownScan.h"
#include "core/CRyWorld.h"
#include "standard/layers/RyBoxExtent.h"
#include "structural/CRyDatasetKorvelObject.h"
#include "structural/CRyLibExtKorvel.h"

#include <cstddef>

namespace {

using KorvelHost = CRyModuleHost<korvelRuntime>;

const int LAYER_TABLE[] = {2048, 2048};
const int UNIQUE_INDEX[] = {1, 1};
// The key is column 0, the id, so a row with just its id filled in is enough to find or remove an
// entry.
const int ID_KEY[] = {0, RY_KEY_LIST_END};

const int kPresentationRendererType = 3;
const int kOctreeIndexType = 1;
// The largest count of a packed block's vertex array.
const int kMostVertices = 0xffff;

// Insertion and both ways of removal go through this conversion, so an index sees the same handle
// for an object each time.
std::intptr_t asItem(CRyDatasetKorvelObject* object)
{
    return reinterpret_cast<std::intptr_t>(object);
}

// The subtraction is done in double and only the small difference is narrowed. Near 5000000
// neighbouring floats are 0.5 apart, so 5000000.3 narrowed directly would become 5000000.5, while
// with an origin of 5000000 the offset 0.3 keeps its precision.
void relative(float out[3], const double point[3], const double origin[3])
{
    out[0] = static_cast<float>(point[0] - origin[0]);
    out[1] = static_cast<float>(point[1] - origin[1]);
    out[2] = static_cast<float>(point[2] - origin[2]);
}

// For normals: a direction does not depend on the origin, so nothing is subtracted before
// narrowing.
void narrowed(float out[3], const double vector[3])
{
    out[0] = static_cast<float>(vector[0]);
    out[1] = static_cast<float>(vector[1]);
    out[2] = static_cast<float>(vector[2]);
}

} // namespace

// Both tables use this layout, an int32 followed by a pointer. ObjectRow and IndexRow are read and
// written as raw rows, so their fields must keep this order and these types.
const int CRyLayerKorvelObjects::ID_POINTER_COLUMNS[] = {RY_COLUMN_INT32, 0, RY_COLUMN_POINTER, 0, RY_COLUMN_END, 0};

// A failure here is reported and construction goes on, so the caller has to ask isValid()
// afterwards. That test covers the base layer and the tables but not the renderer: a layer whose
// renderer could not be made keeps renderer id 0 and still counts as valid.
CRyLayerKorvelObjects::CRyLayerKorvelObjects(int id, int worldId)
    : BRyLayer(KorvelHost::services(), TYPE_STRUCTURAL_OBJECTS, id, worldId),
      m_origins(),
      m_interface(this),
      m_rendererId(0),
      m_objectTable(0),
      m_objectIndex(0),
      m_indexTable(0),
      m_indexTableIndex(0),
      m_rendererAttribute(KorvelHost::services(), debugNode(), "rendererID", 0)
{
    if (CRyWorld* in = world()) {
        int rendererId = 0;
        if (in->createRenderer(kPresentationRendererType, &rendererId) != 0) {
            reportError(__LINE__);
        } else {
            m_rendererId = rendererId;
            m_rendererAttribute.setValue(rendererId);
            // The id is kept even when this lookup fails, so the destructor still asks the world
            // to delete that renderer.
            if (in->findRenderer(rendererId) == nullptr) {
                reportError(__LINE__);
            }
        }
    } else {
        reportError(__LINE__);
    }
    createTables();
}

// Tears down in the order indexes, objects, tables, renderer. The first step may still need the
// object rows to empty an index, and both scans need their tables.
CRyLayerKorvelObjects::~CRyLayerKorvelObjects()
{
    IRyTableStore* tables = KorvelHost::tables();
    CRyWorld* in = world();

    // Indexes go before the objects: an index the world cannot delete yet (a
    // context of it is still open) must not be left holding freed objects.
    {
        CRyTearDownScan scan(tables, m_indexTable, __FILE__, __LINE__);
        IndexRow row = {};
        while (scan.next(&row)) {
            if (in != nullptr) {
                // Fetched before the deletion and used only if the world refuses it, in which case
                // the index is still alive and so is its interface.
                IRyIndexInterfaceOctree* octree = octreeOf(in, row.indexId);
                if (in->deleteIndex(row.indexId) != 0 && octree != nullptr) {
                    detachAll(octree);
                }
            }
            // The debug attribute belongs to the row, so it is destroyed even when there is no
            // world to delete the index from.
            destroyAttribute(row.attribute, __LINE__);
        }
        scan.reportLeftBehind(KorvelHost::services(), "the indexes of a structural layer", __FILE__, __LINE__);
    }
    {
        CRyTearDownScan scan(tables, m_objectTable, __FILE__, __LINE__);
        ObjectRow row = {};
        while (scan.next(&row)) {
            // No detaching per object is needed here, as the scan above has dealt with the
            // indexes.
            destroyObject(row.object, __LINE__);
        }
        scan.reportLeftBehind(KorvelHost::services(), "the objects of a structural layer", __FILE__, __LINE__);
    }
    // The handles must outlive both scans, which read their rows through them.
    destroyTables();
    if (in != nullptr && m_rendererId != 0) {
        in->deleteRenderer(m_rendererId);
    }
}

bool CRyLayerKorvelObjects::isValid() const
{
    return BRyLayer::isValid() && m_objectTable != 0 && m_objectIndex != 0 && m_indexTable != 0 &&
           m_indexTableIndex != 0;
}

// Handles that could not be made stay 0, which isValid() and the lookups test for. An index is
// asked for only once its table exists.
void CRyLayerKorvelObjects::createTables()
{
    IRyTableStore* tables = KorvelHost::tables();
    if (tables == nullptr) {
        return;
    }
    m_objectTable = tables->createTable(LAYER_TABLE, ID_POINTER_COLUMNS, __FILE__, __LINE__);
    if (m_objectTable != 0) {
        m_objectIndex = tables->createIndex(m_objectTable, UNIQUE_INDEX, ID_KEY, __FILE__, __LINE__);
    }
    m_indexTable = tables->createTable(LAYER_TABLE, ID_POINTER_COLUMNS, __FILE__, __LINE__);
    if (m_indexTable != 0) {
        m_indexTableIndex = tables->createIndex(m_indexTable, UNIQUE_INDEX, ID_KEY, __FILE__, __LINE__);
    }
}

// Each index goes before the table it is built on. Handles are tested one by one and set back to
// 0, so a half-finished createTables() is undone correctly and a second call does nothing.
void CRyLayerKorvelObjects::destroyTables()
{
    IRyTableStore* tables = KorvelHost::tables();
    if (tables == nullptr) {
        return;
    }
    if (m_objectIndex != 0) {
        tables->destroyIndex(m_objectIndex);
        m_objectIndex = 0;
    }
    if (m_objectTable != 0) {
        tables->destroyTable(m_objectTable);
        m_objectTable = 0;
    }
    if (m_indexTableIndex != 0) {
        tables->destroyIndex(m_indexTableIndex);
        m_indexTableIndex = 0;
    }
    if (m_indexTable != 0) {
        tables->destroyTable(m_indexTable);
        m_indexTable = 0;
    }
}

// ---- BRyLayer

int CRyLayerKorvelObjects::getIndexCount(int* count)
{
    // The rows are counted by walking the table. A layer without a table or cursor reports 0
    // indexes and still succeeds, and a null count is accepted.
    int counted = 0;
    IRyTableStore* tables = KorvelHost::tables();
    RyTableHandle cursor = (tables != nullptr && m_indexTable != 0)
        ? tables->openCursor(m_indexTable, __FILE__, __LINE__) : 0;
    if (cursor != 0) {
        IndexRow row = {};
        while (tables->next(cursor, &row) == RY_CURSOR_ROW) {
            ++counted;
        }
        tables->closeCursor(cursor);
    }
    if (count != nullptr) {
        *count = counted;
    }
    return 0;
}

// Positions follow the cursor's order, not the ids, so deleting an index can shift the positions
// of others. Either out pointer may be null.
int CRyLayerKorvelObjects::getIndex(int position, int* indexId, int* rendererId)
{
    IRyTableStore* tables = KorvelHost::tables();
    RyTableHandle cursor = (tables != nullptr && m_indexTable != 0)
        ? tables->openCursor(m_indexTable, __FILE__, __LINE__) : 0;
    if (cursor == 0) {
        if (indexId != nullptr) {
            *indexId = 0;
        }
        if (rendererId != nullptr) {
            *rendererId = 0;
        }
        return 1;
    }
    IndexRow row = {};
    int result = 1;
    // With two rows, position 1 skips the first row (at = 0) and answers from the second; position
    // 2 runs out of rows and leaves the result at 1. A negative position fails the test before any
    // row is read, and the cursor is still closed below.
    for (int at = 0; position >= 0 && tables->next(cursor, &row) == RY_CURSOR_ROW; ++at) {
        if (at == position) {
            if (indexId != nullptr) {
                *indexId = row.indexId;
            }
            // All indexes of the layer are drawn by its one renderer, so each position pairs its
            // own index with the same renderer id.
            if (rendererId != nullptr) {
                *rendererId = m_rendererId;
            }
            result = 0;
            break;
        }
    }
    tables->closeCursor(cursor);
    return result;
}

int CRyLayerKorvelObjects::sceneAttach(int, int)
{
    return 0;
}

IRyLayerInterface* CRyLayerKorvelObjects::getInterface(int interfaceType)
{
    if (interfaceType != IRyLayerInterfaceKorvelObjects::INTERFACE_ID) {
        reportError(__LINE__);
        return nullptr;
    }
    // The interface is a member of the layer, so the pointer is good only as long as the layer
    // lives and must not be freed by the caller.
    return &m_interface;
}

// ---- origins and objects

int CRyLayerKorvelObjects::addOrigin(const double point[3])
{
    return m_origins.addOrigin(KorvelHost::services(), point);
}

void CRyLayerKorvelObjects::getOrigin(int index, double origin[3]) const
{
    m_origins.getOrigin(index, origin);
}

// The line is the caller's, so that the report points at the operation that was given the bad id.
// Callers need no report of their own when this returns null.
CRyDatasetKorvelObject* CRyLayerKorvelObjects::findObject(int objectId, int line)
{
    IRyTableStore* tables = KorvelHost::tables();
    // Goes in with the id as the key and comes back with the pointer filled in by the store.
    ObjectRow row = {objectId, nullptr};
    if (tables == nullptr || m_objectIndex == 0 || tables->find(m_objectIndex, &row) != 0 || row.object == nullptr) {
        reportError(line);
        return nullptr;
    }
    return row.object;
}

// The quiet counterpart of findObject(), for callers that treat an unknown id as a plain refusal
// and not as an error.
bool CRyLayerKorvelObjects::hasObjectRow(int objectId) const
{
    IRyTableStore* tables = KorvelHost::tables();
    ObjectRow row = {objectId, nullptr};
    return tables != nullptr && m_objectIndex != 0 && tables->find(m_objectIndex, &row) == 0;
}

bool CRyLayerKorvelObjects::hasIndexRow(int indexId) const
{
    IRyTableStore* tables = KorvelHost::tables();
    IndexRow row = {indexId, nullptr};
    return tables != nullptr && m_indexTableIndex != 0 && tables->find(m_indexTableIndex, &row) == 0;
}

int CRyLayerKorvelObjects::createObject(int* objectId)
{
    if (objectId == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    *objectId = -1;
    CRyWorld* in = world();
    if (in == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    // Ids come from the world's serial counter, not from one of this layer.
    const int id = in->nextSerial();
    // Each object is given the address of the layer's origin list. The list is a member, destroyed
    // after the destructor's body has freed the objects, so it outlives them.
    CRyDatasetKorvelObject* object =
        ryPlacementNew<CRyDatasetKorvelObject>(KorvelHost::services(), KorvelHost::pool(), __FILE__, __LINE__, id, &m_origins);
    if (object == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    const ObjectRow row = {id, object};
    // Without a row nothing would ever find or free the object, so it is destroyed here and the
    // caller keeps the -1 set above.
    if (m_objectTable == 0 || KorvelHost::tables()->insert(m_objectTable, &row) != 0) {
        reportError(__LINE__);
        destroyObject(object, __LINE__);
        return 1;
    }
    *objectId = id;
    return 0;
}

int CRyLayerKorvelObjects::deleteObject(int objectId)
{
    CRyDatasetKorvelObject* object = findObject(objectId, __LINE__);
    if (object == nullptr) {
        return 1;
    }
    // The row goes first: an object whose row the store keeps must stay
    // whole, or the layer would free it a second time later.
    const ObjectRow row = {objectId, object};
    if (KorvelHost::tables()->remove(m_objectIndex, &row) != 0) {
        reportError(__LINE__);
        return 1;
    }
    // The indexes know the object by its address alone, so it has to leave them while that address
    // is still its own.
    detachFromAllIndexes(object);
    destroyObject(object, __LINE__);
    return 0;
}

int CRyLayerKorvelObjects::compileObject(int objectId)
{
    CRyDatasetKorvelObject* object = findObject(objectId, __LINE__);
    if (object == nullptr) {
        return 1;
    }
    // A refused compilation keeps the records, which are drawn as they are.
    object->compile();
    return 0;
}

void CRyLayerKorvelObjects::destroyObject(CRyDatasetKorvelObject* object, int line)
{
    ryPlacementDelete(KorvelHost::services(), object, KorvelHost::pool(), __FILE__, line);
}

// ---- geometry

int CRyLayerKorvelObjects::addTriangle(int objectId, const double p0[3], const double n0[3], const double p1[3],
                                       const double n1[3], const double p2[3], const double n2[3])
{
    // The pointers are tested before the object is touched, so a refused call leaves its origin as
    // it was.
    if (p0 == nullptr || n0 == nullptr || p1 == nullptr || n1 == nullptr || p2 == nullptr || n2 == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    CRyDatasetKorvelObject* object = findObject(objectId, __LINE__);
    if (object == nullptr) {
        return 1;
    }
    // The origin has to be chosen before it is read back, because all three corners are stored as
    // offsets from it.
    object->chooseOrigin(p0);
    double origin[3];
    object->getOrigin(origin);
    objecttriangle_t triangle;
    const double* positions[3] = {p0, p1, p2};
    const double* normals[3] = {n0, n1, n2};
    for (int k = 0; k < 3; ++k) {
        relative(triangle.corner[k].position, positions[k], origin);
        narrowed(triangle.corner[k].normal, normals[k]);
    }
    return object->addTriangle(triangle) != 0 ? 1 : 0;
}

int CRyLayerKorvelObjects::addEdge(int type, int objectId, const double p0[3], const double p1[3],
                                   const double n0[3], const double n1[3])
{
    // Only a plain line may come without normals; for any other type both are required.
    const bool plain = type == objectline_t::PLAIN_LINE;
    if (p0 == nullptr || p1 == nullptr || (!plain && (n0 == nullptr || n1 == nullptr))) {
        reportError(__LINE__);
        return 1;
    }
    CRyDatasetKorvelObject* object = findObject(objectId, __LINE__);
    if (object == nullptr) {
        return 1;
    }
    object->chooseOrigin(p0);
    double origin[3];
    object->getOrigin(origin);
    // Zeroed first, so that a plain line carries zero normals instead of leftover stack contents.
    objectline_t line = {};
    line.type = type;
    relative(line.p0, p0, origin);
    relative(line.p1, p1, origin);
    if (!plain) {
        narrowed(line.n0, n0);
        narrowed(line.n1, n1);
    }
    return object->addLine(line) != 0 ? 1 : 0;
}

int CRyLayerKorvelObjects::createCompiledObject(int objectId, int vertexCount, const double vertices[][3],
                                                int normalCount, const float normals[][3], int featureEdgeCount,
                                                const std::uint16_t featureEdges[][4], int silhouetteEdgeCount,
                                                const std::uint16_t silhouetteEdges[][4], int lineCount,
                                                const std::uint16_t lines[][2], int cornerCount,
                                                const std::uint16_t corners[][2], int triangleCount,
                                                const std::uint16_t triangles[][3])
{
    IRyCRT* crt = KorvelHost::services();
    // An empty vertex list gets its own message. It must not get further in any case, since
    // vertices[0] is read below to choose the origin.
    if (vertexCount == 0) {
        crt->printf("**Error: createCompiledObject(), nVertexes = 0\n");
        reportError(__LINE__);
        return 1;
    }
    // The vertices are copied before the object looks at any count, so a
    // count the block cannot hold is refused before it sizes that copy.
    if (vertexCount < 0 || vertexCount > kMostVertices || vertices == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    CRyDatasetKorvelObject* object = findObject(objectId, __LINE__);
    if (object == nullptr) {
        return 1;
    }
    object->chooseOrigin(vertices[0]);
    double origin[3];
    object->getOrigin(origin);
    // At 12 bytes a vertex this copy takes at most 65535 x 12 = 786420 bytes. It is temporary: it
    // is freed as soon as createCompiled() returns, so the object must have taken over what it
    // needs by then.
    float (*relativeVertices)[3] = static_cast<float(*)[3]>(
        crt->alloc(sizeof(float[3]) * static_cast<std::size_t>(vertexCount), KorvelHost::pool(), __FILE__, __LINE__));
    if (relativeVertices == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    for (int i = 0; i < vertexCount; ++i) {
        relative(relativeVertices[i], vertices[i], origin);
    }
    // Just the vertices are converted. Normals, edges, lines, corners and triangles go to the
    // object as the caller gave them, the index arrays still referring to vertices by their
    // unchanged order.
    CRyDatasetKorvelObject::CompiledArrays arrays;
    arrays.vertexCount = vertexCount;
    arrays.vertices = relativeVertices;
    arrays.normalCount = normalCount;
    arrays.normals = normals;
    arrays.featureEdgeCount = featureEdgeCount;
    arrays.featureEdges = featureEdges;
    arrays.silhouetteEdgeCount = silhouetteEdgeCount;
    arrays.silhouetteEdges = silhouetteEdges;
    arrays.lineCount = lineCount;
    arrays.lines = lines;
    arrays.cornerCount = cornerCount;
    arrays.corners = corners;
    arrays.triangleCount = triangleCount;
    arrays.triangles = triangles;
    // The result is held back until the copy has been freed, so success and refusal release it
    // alike.
    const int result = object->createCompiled(arrays);
    crt->free(relativeVertices, KorvelHost::pool(), __FILE__, __LINE__);
    return result;
}

int CRyLayerKorvelObjects::setLodSegments(int objectId, int pointCount, const double points[][3], double width)
{
    // Fewer than two points make no segment. This is refused without an error report, unlike the
    // bad input below.
    if (pointCount < 2) {
        return 1;
    }
    // The points pass through a buffer of kMaxLodPoints; more are refused
    // rather than written past it.
    if (pointCount > kMaxLodPoints || points == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    CRyDatasetKorvelObject* object = findObject(objectId, __LINE__);
    if (object == nullptr) {
        return 1;
    }
    object->chooseOrigin(points[0]);
    double origin[3];
    object->getOrigin(origin);
    // A fixed buffer on the stack, so there is no allocation that could fail or need freeing on
    // the way out.
    float converted[kMaxLodPoints][3];
    for (int i = 0; i < pointCount; ++i) {
        relative(converted[i], points[i], origin);
    }
    return object->setLodSegments(pointCount, converted, static_cast<float>(width)) != 0 ? 1 : 0;
}

// ---- indexes

IRyIndexInterfaceOctree* CRyLayerKorvelObjects::octreeOf(CRyWorld* in, int indexId) const
{
    // The index is looked up by id on each use, so no pointer to an index is kept beyond the
    // operation. Callers have to expect null.
    BRyIndex* index = in->findIndex(indexId);
    if (index == nullptr) {
        return nullptr;
    }
    return IRyIndexInterfaceOctree::cast(KorvelHost::services(), index->getInterface(IRyIndexInterfaceOctree::INTERFACE_ID));
}

// Takes three steps: an index in the world, a debug attribute showing its id, and a row tying the
// two together. The caller sees an id other than 0 only when all three have succeeded.
int CRyLayerKorvelObjects::createIndex(int* indexId)
{
    if (indexId == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    *indexId = 0;
    CRyWorld* in = world();
    int id = 0;
    if (in == nullptr || in->createIndex(kOctreeIndexType, &id) != 0) {
        reportError(__LINE__);
        return 1;
    }
    CRyDebugAttributeInt32ReadOnly* attribute = ryPlacementNew<CRyDebugAttributeInt32ReadOnly>(
        KorvelHost::services(), KorvelHost::pool(), __FILE__, __LINE__, KorvelHost::services(), debugNode(), "IndexID", id);
    // From here on the row owns the attribute; deleteIndex() or the destructor destroys it when
    // the row goes.
    const IndexRow row = {id, attribute};
    if (attribute == nullptr || m_indexTable == 0 || KorvelHost::tables()->insert(m_indexTable, &row) != 0) {
        // An index the layer cannot list would never be drawn or deleted.
        destroyAttribute(attribute, __LINE__);
        in->deleteIndex(id);
        reportError(__LINE__);
        return 1;
    }
    *indexId = id;
    return 0;
}

// An id the layer does not list is refused without a report. Once the row is gone the call
// succeeds, even if the world keeps the index for now.
int CRyLayerKorvelObjects::deleteIndex(int indexId)
{
    IRyTableStore* tables = KorvelHost::tables();
    // The lookup is needed before the removal because the row holds the only pointer to the
    // attribute.
    IndexRow row = {indexId, nullptr};
    if (tables == nullptr || m_indexTableIndex == 0 || tables->find(m_indexTableIndex, &row) != 0) {
        return 1;
    }
    // If the store keeps the row, nothing else has been touched yet, so the index stays listed
    // with a live attribute.
    if (tables->remove(m_indexTableIndex, &row) != 0) {
        reportError(__LINE__);
        return 1;
    }
    destroyAttribute(row.attribute, __LINE__);
    if (CRyWorld* in = world()) {
        // An index the world keeps (a context of it is still open) outlives
        // the layer's objects, so it must hold none of them.
        IRyIndexInterfaceOctree* octree = octreeOf(in, indexId);
        if (in->deleteIndex(indexId) != 0 && octree != nullptr) {
            detachAll(octree);
        }
    }
    return 0;
}

void CRyLayerKorvelObjects::destroyAttribute(CRyDebugAttributeInt32ReadOnly* attribute, int line)
{
    ryPlacementDelete(KorvelHost::services(), attribute, KorvelHost::pool(), __FILE__, line);
}

// The layer does not record which indexes an object is in, and it may be in several, so each
// listed index is asked to drop it.
void CRyLayerKorvelObjects::detachFromAllIndexes(CRyDatasetKorvelObject* object)
{
    CRyWorld* in = world();
    IRyTableStore* tables = KorvelHost::tables();
    if (in == nullptr || m_indexTable == 0) {
        return;
    }
    RyTableHandle cursor = tables->openCursor(m_indexTable, __FILE__, __LINE__);
    if (cursor == 0) {
        reportError(__LINE__);
        return;
    }
    IndexRow row = {};
    while (tables->next(cursor, &row) == RY_CURSOR_ROW) {
        // Most indexes do not hold the object; their refusal says so.
        if (IRyIndexInterfaceOctree* octree = octreeOf(in, row.indexId)) {
            octree->remove(asItem(object));
        }
    }
    tables->closeCursor(cursor);
}

// The reverse of detachFromAllIndexes(): one index is emptied of every object of the layer. It
// works from the object table, so it has to run while the rows and the addresses in them are still
// there.
void CRyLayerKorvelObjects::detachAll(IRyIndexInterfaceOctree* octree)
{
    IRyTableStore* tables = KorvelHost::tables();
    RyTableHandle cursor = m_objectTable != 0 ? tables->openCursor(m_objectTable, __FILE__, __LINE__) : 0;
    if (cursor == 0) {
        reportError(__LINE__);
        return;
    }
    ObjectRow row = {};
    while (tables->next(cursor, &row) == RY_CURSOR_ROW) {
        octree->remove(asItem(row.object));
    }
    tables->closeCursor(cursor);
}

// A result other than 0 means the object has no geometry to measure.
int CRyLayerKorvelObjects::boundsOf(const CRyDatasetKorvelObject* object, double minimum[3], double maximum[3])
{
    return object->getBounds(&minimum[0], &minimum[1], &minimum[2], &maximum[0], &maximum[1], &maximum[2]);
}

// The object must have geometry before it can be added. It stays owned by the layer; the index
// receives its box and address.
int CRyLayerKorvelObjects::addKorvelObject(int objectId, int indexId)
{
    // Both ids must be listed by this layer, so an index that belongs to another layer is refused
    // even though the world could find it.
    if (!hasIndexRow(indexId) || !hasObjectRow(objectId)) {
        return 1;
    }
    CRyWorld* in = world();
    IRyIndexInterfaceOctree* octree = in != nullptr ? octreeOf(in, indexId) : nullptr;
    if (octree == nullptr) {
        return 1;
    }
    CRyDatasetKorvelObject* object = findObject(objectId, __LINE__);
    if (object == nullptr) {
        return 1;
    }
    // The box is measured once, at insertion, and the geometry calls above do not pass changes on
    // to an index. Detaching the object and adding it again gives the index a fresh box.
    double minimum[3];
    double maximum[3];
    if (boundsOf(object, minimum, maximum) != 0) {
        KorvelHost::services()->printf("**Error: no geometry\n");
        reportError(__LINE__);
        return 1;
    }
    if (!ryBoxHasExtent(minimum, maximum)) {
        KorvelHost::services()->printf("**Error: invalid bounding box size\n");
        reportError(__LINE__);
        return 1;
    }
    // The index refuses an object it holds already, a box that is not
    // finite, and a box it has no memory for; none of them is drawn.
    if (octree->insert(minimum, maximum, asItem(object)) != 0) {
        reportError(__LINE__);
        return 1;
    }
    // Sent after the insertion, so that the redraw it causes already finds the object in the
    // index.
    notifyArea(in, minimum, maximum, "addKorvelObject");
    return 0;
}

// Takes the object out of this one index. The object and its row remain, so it can be added again
// or stay in other indexes.
int CRyLayerKorvelObjects::detachKorvelObject(int objectId, int indexId)
{
    if (!hasIndexRow(indexId) || !hasObjectRow(objectId)) {
        return 1;
    }
    CRyWorld* in = world();
    IRyIndexInterfaceOctree* octree = in != nullptr ? octreeOf(in, indexId) : nullptr;
    if (octree == nullptr) {
        return 1;
    }
    CRyDatasetKorvelObject* object = findObject(objectId, __LINE__);
    if (object == nullptr) {
        return 1;
    }
    double minimum[3];
    double maximum[3];
    boundsOf(object, minimum, maximum);
    // An index that does not hold the object refuses here, and no redraw is asked for because
    // nothing has changed on screen.
    if (octree->remove(asItem(object)) != 0) {
        return 1;
    }
    notifyArea(in, minimum, maximum, "detachKorvelObject");
    return 0;
}

// ---- materials and states

int CRyLayerKorvelObjects::setMaterialID(int objectId, int materialId)
{
    CRyDatasetKorvelObject* object = findObject(objectId, __LINE__);
    if (object == nullptr) {
        return 1;
    }
    // The material id lives in the object and not in the index, so nothing has to be inserted
    // again; redrawing the object's box is enough.
    object->setMaterialId(materialId);
    double minimum[3];
    double maximum[3];
    boundsOf(object, minimum, maximum);
    notifyArea(world(), minimum, maximum, "setMaterialID");
    return 0;
}

int CRyLayerKorvelObjects::getMaterialID(int objectId, int* materialId)
{
    CRyDatasetKorvelObject* object = findObject(objectId, __LINE__);
    if (object == nullptr) {
        return 1;
    }
    if (materialId == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    *materialId = object->materialId();
    return 0;
}

// States are kept by the presentation renderer under the block and the object's id, not in the
// object. The layer adds the check of the id and the redraw notice.
int CRyLayerKorvelObjects::setState(int block, int objectId, int state)
{
    IRyRendererInterfacePresentation* presentation = presentationInterface();
    if (presentation == nullptr) {
        return 1;
    }
    int present = 0;
    if (presentation->getState(block, objectId, &present) != 0) {
        return 1;
    }
    // Setting the state it already has is a success without a notice, so repeated calls cause no
    // needless redraws.
    if (present == state) {
        return 0;
    }
    // The object is looked up before the state is stored, so that a state
    // for an object the layer does not hold is refused and kept nowhere.
    CRyDatasetKorvelObject* object = findObject(objectId, __LINE__);
    if (object == nullptr) {
        return 1;
    }
    if (presentation->setState(block, objectId, state) != 0) {
        return 1;
    }
    double minimum[3];
    double maximum[3];
    boundsOf(object, minimum, maximum);
    notifyArea(world(), minimum, maximum, "setState");
    return 0;
}

IRyRendererInterfacePresentation* CRyLayerKorvelObjects::presentationInterface() const
{
    // Resolved from the two ids on each call; callers test for null.
    return findPresentationInterface(worldId(), m_rendererId);
}

// ---- world and notices

CRyWorld* CRyLayerKorvelObjects::world() const
{
    // Looked up by id each time instead of being kept as a pointer. The result can be null, which
    // callers test or leave to the notify methods.
    return KorvelHost::findWorld(worldId());
}

// Accepts a null world and then does nothing, so callers may pass world() straight in. The box is
// in world coordinates, and reason names the operation behind the redraw.
void CRyLayerKorvelObjects::notifyArea(CRyWorld* in, const double minimum[3], const double maximum[3],
                                       const char* reason)
{
    if (in != nullptr) {
        in->notifyRedrawArea(id(), minimum, maximum, reason);
    }
}

// For a change that cannot be narrowed down to one box: the whole layer is redrawn. A null world
// is accepted here too.
void CRyLayerKorvelObjects::notifyLayer(CRyWorld* in, const char* reason)
{
    if (in != nullptr) {
        in->notifyRedrawLayer(id(), reason);
    }
}

// Does nothing when the host services are gone, so it can be called at any stage, the constructor
// included.
void CRyLayerKorvelObjects::reportError(int line) const
{
    if (IRyCRT* crt = KorvelHost::services()) {
        crt->error(__FILE__, line);
    }
}
