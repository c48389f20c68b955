#include "standard/layers/CRyLayerObjectLibrary.h"

#include "BRyRuntime.h"
#include "BRyWorld.h"
#include "IRyIndexInterfaceOctree.h"
#include "RyPlacement.h"
#include "standard/layers/RyHostArrayCopy.h"

#include <cmath>
#include <cstdint>

namespace {

const int TEMPLATE_TABLE[] = {500, 500};
const int OBJECT_TABLE[] = {2048, 2048};

// Boxes whose diagonal is shorter than this cannot be placed in the octree.
const double MINIMUM_DIAGONAL = 1e-8;

template <class T>
bool isFinite(const T* v, int n)
{
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(v[i])) {
            return false;
        }
    }
    return true;
}

double diagonal(const double minimum[3], const double maximum[3])
{
    const double dx = maximum[0] - minimum[0];
    const double dy = maximum[1] - minimum[1];
    const double dz = maximum[2] - minimum[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

std::intptr_t asItem(BRyDataset* dataset)
{
    return reinterpret_cast<std::intptr_t>(dataset);
}

} // namespace

CRyLayerObjectLibrary::CRyLayerObjectLibrary(BRyRuntime* runtime, int id, int worldId)
    : CRyLayerSimple(runtime, TYPE_OBJECT_LIBRARY, id, worldId, NO_POSITION_UNTIL_MADE),
      m_interface(nullptr),
      m_nextTemplateId(1),
      m_tables(runtime != nullptr ? runtime->tables() : nullptr, TEMPLATE_TABLE, OBJECT_TABLE, __FILE__, __LINE__)
{
}

CRyLayerObjectLibrary::~CRyLayerObjectLibrary()
{
    // The index may outlive the layer (an open context of it refuses its
    // deletion), so every object leaves it, placed or not as its row says.
    BRyWorld* layerWorld = world();
    IRyIndexInterfaceOctree* index = octree(layerWorld, __FILE__, __LINE__);
    m_tables.drainItems([this, index](const ItemRow& row) {
        ObjectDataset* object = static_cast<ObjectDataset*>(row.dataset);
        if (row.indexed != 0) {
            notifyBox(object, "deleteObject");
        }
        if (index != nullptr) {
            index->remove(asItem(object));
        }
        destroyObject(object, __LINE__);
    });
    m_tables.drainTemplates([this](const CRyLayerLibraryTablesBase::TemplateRow& row) {
        destroyTemplate(static_cast<CRyObjectTemplate*>(row.entry), __LINE__);
    });
    ryPlacementDelete(crt(), m_interface, pool(), __FILE__, __LINE__);
}

bool CRyLayerObjectLibrary::isValid() const
{
    return BRyLayer::isValid() && m_tables.isValid();
}

IRyLayerInterface* CRyLayerObjectLibrary::getInterface(int interfaceType)
{
    if (initIndexAndRenderer(__FILE__, __LINE__) != 0) {
        return nullptr;
    }
    if (interfaceType != IRyLayerInterfaceObjectLibrary::INTERFACE_ID) {
        reportError(__FILE__, __LINE__);
        return nullptr;
    }
    if (m_interface == nullptr) {
        m_interface = ryPlacementNew<CRyLayerInterfaceObjectLibrary>(crt(), pool(), __FILE__, __LINE__, this);
    }
    return m_interface;
}

ObjectDataset* CRyLayerObjectLibrary::findObject(int objectId) const
{
    ItemRow row;
    return m_tables.findItem(objectId, row) ? static_cast<ObjectDataset*>(row.dataset) : nullptr;
}

CRyObjectTemplate* CRyLayerObjectLibrary::lookUpTemplate(int templateId, int line) const
{
    CRyObjectTemplate* found = m_tables.findTemplate(templateId);
    if (found == nullptr) {
        reportError(__FILE__, line);
    }
    return found;
}

bool CRyLayerObjectLibrary::lookUpObject(int objectId, ItemRow& row, int line) const
{
    if (!m_tables.findItem(objectId, row)) {
        reportError(__FILE__, line);
        return false;
    }
    return true;
}

void CRyLayerObjectLibrary::destroyObject(ObjectDataset* object, int line)
{
    ryPlacementDelete(crt(), object, pool(), __FILE__, line);
}

void CRyLayerObjectLibrary::destroyTemplate(CRyObjectTemplate* objectTemplate, int line)
{
    ryPlacementDelete(crt(), objectTemplate, pool(), __FILE__, line);
}

void CRyLayerObjectLibrary::notifyBox(const ObjectDataset* object, const char* text)
{
    double minimum[3];
    double maximum[3];
    object->bounds(minimum, maximum);
    notifyVolume(world(), minimum, maximum, text);
}

int CRyLayerObjectLibrary::createObjectTemplate(int* templateId)
{
    if (templateId == nullptr) {
        return 1;
    }
    *templateId = 0;
    CRyObjectTemplate* made = ryPlacementNew<CRyObjectTemplate>(crt(), pool(), __FILE__, __LINE__, crt(), pool());
    if (made == nullptr) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    if (!m_tables.insertTemplate(m_nextTemplateId, made)) {
        reportError(__FILE__, __LINE__);
        destroyTemplate(made, __LINE__);
        return 1;
    }
    *templateId = m_nextTemplateId++;
    return 0;
}

int CRyLayerObjectLibrary::deleteObjectTemplate(int templateId)
{
    CRyObjectTemplate* found = lookUpTemplate(templateId, __LINE__);
    if (found == nullptr) {
        return 1;
    }
    // A template in use stays; the call still succeeds.
    if (m_tables.templateInUse(templateId)) {
        reportError(__FILE__, __LINE__);
        return 0;
    }
    // The row goes first, so that no row can name a freed template.
    if (!m_tables.removeTemplate(templateId)) {
        reportError(__FILE__, __LINE__);
        return 0;
    }
    destroyTemplate(found, __LINE__);
    return 0;
}

int CRyLayerObjectLibrary::setObjectTemplateMaterial(int templateId, int materialId)
{
    CRyObjectTemplate* found = lookUpTemplate(templateId, __LINE__);
    return found != nullptr ? found->setMaterialID(materialId) : 1;
}

int CRyLayerObjectLibrary::getObjectTemplateMaterial(int templateId, int* materialId)
{
    CRyObjectTemplate* found = lookUpTemplate(templateId, __LINE__);
    if (found == nullptr || materialId == nullptr) {
        return 1;
    }
    *materialId = found->materialId();
    return 0;
}

namespace {

int addRecords(CRyObjectTemplate& to, int count, const float (*records)[9])
{
    return to.addTriangles(count, records);
}

int addRecords(CRyObjectTemplate& to, int count, const float (*records)[15])
{
    return to.addTexturedTriangles(count, records);
}

int addRecords(CRyObjectTemplate& to, int count, const float (*records)[6])
{
    return to.addLines(count, records);
}

} // namespace

template <int N>
int CRyLayerObjectLibrary::addGeometry(int templateId, int count, const float records[][N])
{
    CRyObjectTemplate* found = lookUpTemplate(templateId, __LINE__);
    if (found == nullptr) {
        return 1;
    }
    if (count < 1) {
        // Nothing to copy; the template still refuses a change once used.
        return addRecords(*found, count, static_cast<const float(*)[N]>(nullptr));
    }
    if (records == nullptr) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    float(*copy)[N] = ryCopyHostRecords<float, N>(crt(), pool(), count, records, __FILE__, __LINE__);
    if (copy == nullptr) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    const int result = addRecords(*found, count, copy);
    crt()->free(copy, pool(), __FILE__, __LINE__);
    return result;
}

template int CRyLayerObjectLibrary::addGeometry<9>(int, int, const float[][9]);
template int CRyLayerObjectLibrary::addGeometry<15>(int, int, const float[][15]);
template int CRyLayerObjectLibrary::addGeometry<6>(int, int, const float[][6]);

int CRyLayerObjectLibrary::createObject(int* objectId, int templateId)
{
    if (objectId == nullptr) {
        return 1;
    }
    *objectId = 0;
    BRyWorld* layerWorld = world();
    if (layerWorld == nullptr) {
        return 1;
    }
    CRyObjectTemplate* found = lookUpTemplate(templateId, __LINE__);
    if (found == nullptr) {
        return 1;
    }
    const int id = layerWorld->nextSerial();
    // The box at the origin, which compiles the template; an object without
    // one is refused before anything is kept.
    ObjectDataset* object = ryPlacementNew<ObjectDataset>(crt(), pool(), __FILE__, __LINE__, id, found);
    if (object == nullptr) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    double minimum[3];
    double maximum[3];
    object->bounds(minimum, maximum);
    // Written so that a box with NaN corners is refused too.
    if (!(diagonal(minimum, maximum) >= MINIMUM_DIAGONAL)) {
        crt()->printf("**Error: invalid bounding box size\n");
        reportError(__FILE__, __LINE__);
        destroyObject(object, __LINE__);
        return 1;
    }
    const ItemRow row{id, templateId, 0, object};
    if (!m_tables.insertItem(row)) {
        reportError(__FILE__, __LINE__);
        destroyObject(object, __LINE__);
        return 1;
    }
    *objectId = id;
    notifyVolume(layerWorld, minimum, maximum, "createObject");
    return 0;
}

int CRyLayerObjectLibrary::updateObjectIndex(int objectId)
{
    ItemRow row;
    if (!lookUpObject(objectId, row, __LINE__)) {
        return 1;
    }
    ObjectDataset* object = static_cast<ObjectDataset*>(row.dataset);
    double minimum[3];
    double maximum[3];
    object->bounds(minimum, maximum);
    IRyIndexInterfaceOctree* index = octree(world(), __FILE__, __LINE__);
    if (index == nullptr) {
        return 1;
    }
    if (row.indexed != 0) {
        index->remove(asItem(object));
    } else {
        // Unless the row says so, the object would not leave the index
        // before it is freed.
        row.indexed = 1;
        if (!m_tables.updateItem(row)) {
            reportError(__FILE__, __LINE__);
            return 1;
        }
    }
    if (index->insert(minimum, maximum, asItem(object)) != 0) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    return 0;
}

template <class Change>
int CRyLayerObjectLibrary::changePlacement(int objectId, const char* oldText, const char* newText,
                                           bool oldOnlyWhenPlaced, Change change)
{
    ItemRow row;
    if (!lookUpObject(objectId, row, __LINE__)) {
        return 1;
    }
    ObjectDataset* object = static_cast<ObjectDataset*>(row.dataset);
    if (!oldOnlyWhenPlaced || row.indexed != 0) {
        notifyBox(object, oldText);
    }
    change(*object);
    notifyBox(object, newText);
    // A placement never fails because of the index.
    updateObjectIndex(objectId);
    return 0;
}

int CRyLayerObjectLibrary::setLocation(int objectId, const double location[3])
{
    if (location == nullptr || !isFinite(location, 3)) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    return changePlacement(objectId, "setLocation (old)", "setLocation (new)", true,
                           [location](ObjectDataset& object) { object.setLocation(location); });
}

int CRyLayerObjectLibrary::getLocation(int objectId, double location[3])
{
    ItemRow row;
    if (location == nullptr || !lookUpObject(objectId, row, __LINE__)) {
        return 1;
    }
    const double* stored = static_cast<ObjectDataset*>(row.dataset)->location();
    for (int axis = 0; axis < 3; ++axis) {
        location[axis] = stored[axis];
    }
    return 0;
}

int CRyLayerObjectLibrary::setRotation(int objectId, const float axis[3], float angle)
{
    if (axis == nullptr || !isFinite(axis, 3) || !std::isfinite(angle)) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    return changePlacement(objectId, "setRotation (old)", "setRotation (new)", false,
                           [axis, angle](ObjectDataset& object) { object.setRotation(axis, angle); });
}

int CRyLayerObjectLibrary::setScale(int objectId, const float scale[3])
{
    if (scale == nullptr || !isFinite(scale, 3)) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    // Both notices carry the text "setScale (old)", which hosts may match.
    return changePlacement(objectId, "setScale (old)", "setScale (old)", false,
                           [scale](ObjectDataset& object) { object.setScale(scale); });
}

int CRyLayerObjectLibrary::deleteObject(int objectId)
{
    ItemRow row;
    if (!lookUpObject(objectId, row, __LINE__)) {
        return 1;
    }
    // An object whose index cannot be reached stays, so that the index never
    // holds a freed object; the layer frees it when it goes.
    IRyIndexInterfaceOctree* index = octree(world(), __FILE__, __LINE__);
    if (index == nullptr) {
        return 1;
    }
    ObjectDataset* object = static_cast<ObjectDataset*>(row.dataset);
    if (!m_tables.removeItem(objectId)) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    if (row.indexed != 0) {
        notifyBox(object, "deleteObject");
    }
    // Whatever the row says: the index answers 1 for an object it lacks.
    index->remove(asItem(object));
    destroyObject(object, __LINE__);
    return 0;
}

int CRyLayerObjectLibrary::getObjectTemplate(int objectId, int* templateId)
{
    if (templateId == nullptr) {
        return 1;
    }
    *templateId = 0;
    ItemRow row;
    if (!lookUpObject(objectId, row, __LINE__)) {
        return 1;
    }
    *templateId = row.templateId;
    return 0;
}

int CRyLayerObjectLibrary::setState(int stateBlockId, int objectId, int state)
{
    ItemRow row;
    if (!lookUpObject(objectId, row, __LINE__)) {
        return 1;
    }
    BRyWorld* layerWorld = world();
    IRyRendererInterfacePresentation* renderer = presentationRenderer(layerWorld, __FILE__, __LINE__);
    int current = 0;
    if (renderer == nullptr || renderer->getState(stateBlockId, objectId, &current) != 0) {
        return 1;
    }
    if (current == state) {
        return 0;
    }
    if (renderer->setState(stateBlockId, objectId, state) != 0) {
        return 1;
    }
    notifyBox(static_cast<ObjectDataset*>(row.dataset), "setState");
    return 0;
}

int CRyLayerObjectLibrary::getState(int stateBlockId, int objectId, int* state)
{
    return forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::getState, stateBlockId,
                             objectId, state);
}
