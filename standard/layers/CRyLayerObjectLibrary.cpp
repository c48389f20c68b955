/*
 * Manages objects placed in the world from shared templates and tells the world which volumes to
 * redraw. Creating an object files it in the tables with its box at the origin; its first
 * placement call also puts it into the octree index. Location, rotation and scale all run through
 * changePlacement, which announces the old and new boxes and then refreshes the index. Visual
 * state lives in the renderer, so state calls go there instead.
 */
#include "standard/layers/CRyLayerObjectLibrary.h"

#include "BRyRuntime.h"
#include "BRyWorld.h"
#include "RyPlacement.h"
#include "standard/layers/RyFiniteValues.h"

namespace {

const int TEMPLATE_TABLE[] = {500, 500};
const int OBJECT_TABLE[] = {2048, 2048};

} // namespace

CRyLayerObjectLibrary::CRyLayerObjectLibrary(BRyRuntime* runtime, int id, int worldId)
    : CRyLayerLibrary(runtime, TYPE_OBJECT_LIBRARY, id, worldId, TEMPLATE_TABLE, OBJECT_TABLE, __FILE__, __LINE__),
      m_interface(nullptr),
      m_nextTemplateId(1)
{
}

CRyLayerObjectLibrary::~CRyLayerObjectLibrary()
{
    // Must run in this destructor and not in a base one: it calls announceDeleted, which is pure
    // virtual in the base and can only be reached while this class is still alive.
    releaseAll(true);
    destroy(m_interface, __LINE__);
}

bool CRyLayerObjectLibrary::isValid() const
{
    return BRyLayer::isValid() && tablesAreValid();
}

IRyLayerInterface* CRyLayerObjectLibrary::getInterface(int interfaceType)
{
    // Runs on every request, before the type is checked, so no caller gets the interface unless
    // index and renderer are ready.
    if (initIndexAndRenderer(__FILE__, __LINE__) != 0) {
        return nullptr;
    }
    if (interfaceType != IRyLayerInterfaceObjectLibrary::INTERFACE_ID) {
        reportError(__FILE__, __LINE__);
        return nullptr;
    }
    // Made on the first request and then shared: later calls return the same pointer, which the
    // layer owns and frees in its destructor. If creation gives null, the next request tries
    // again.
    if (m_interface == nullptr) {
        m_interface = ryPlacementNew<CRyLayerInterfaceObjectLibrary>(crt(), pool(), __FILE__, __LINE__, this);
    }
    return m_interface;
}

void CRyLayerObjectLibrary::notifyBox(const ObjectDataset* object, const char* text)
{
    double minimum[3];
    double maximum[3];
    object->bounds(minimum, maximum);
    notifyVolume(world(), minimum, maximum, text);
}

void CRyLayerObjectLibrary::announceDeleted(const ObjectDataset* object)
{
    // Reads the box from the object itself, so it has to be called before the object is freed.
    notifyBox(object, "deleteObject");
}

bool CRyLayerObjectLibrary::indexBox(const ObjectDataset* object, double minimum[3], double maximum[3])
{
    object->bounds(minimum, maximum);
    return true;
}

int CRyLayerObjectLibrary::createObjectTemplate(int* templateId)
{
    if (templateId == nullptr) {
        return 1;
    }
    *templateId = 0;
    // The first crt and pool allocate the template; the second pair are arguments for its
    // constructor.
    CRyObjectTemplate* made = ryPlacementNew<CRyObjectTemplate>(crt(), pool(), __FILE__, __LINE__, crt(), pool());
    // Also handles a null template and frees a refused one. The counter moves only after success:
    // if storing id 2 fails, the next attempt uses 2 again.
    if (storeTemplate(made, m_nextTemplateId) != 0) {
        return 1;
    }
    *templateId = m_nextTemplateId++;
    return 0;
}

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
    // Object ids come from the world's serial, while template ids are counted by this layer alone.
    const int id = layerWorld->nextSerial();
    ObjectDataset* object = ryPlacementNew<ObjectDataset>(crt(), pool(), __FILE__, __LINE__, id, found);
    if (object == nullptr) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    // The box at the origin, which compiles the template; an object without
    // one is refused before anything is kept.
    double minimum[3];
    double maximum[3];
    object->bounds(minimum, maximum);
    if (refuseBox(minimum, maximum, __FILE__, __LINE__)) {
        // No table knows the object yet, so it has to be freed here.
        destroy(object, __LINE__);
        return 1;
    }
    // On failure storeItem has already freed the object; destroying it again here would be a
    // double free.
    if (storeItem(id, templateId, object) != 0) {
        return 1;
    }
    *objectId = id;
    // The item row still says not indexed, so this notice is what announces the new object; the
    // octree gets it with the first placement.
    notifyVolume(layerWorld, minimum, maximum, "createObject");
    return 0;
}

// Shared path of the placement setters. The old box must be announced before the change runs, as
// the object keeps only its current placement. The index is updated last, so that it receives the
// new box.
template <class Change>
int CRyLayerObjectLibrary::changePlacement(int objectId, const char* oldText, const char* newText,
                                           bool oldOnlyWhenPlaced, Change change)
{
    ItemRow row;
    if (!lookUpItem(objectId, row, __LINE__)) {
        return 1;
    }
    ObjectDataset* object = static_cast<ObjectDataset*>(row.dataset);
    // For a new object, setLocation sends only its "(new)" notice, as the row is not yet indexed;
    // setRotation and setScale pass false and always send both. The first call of any of them sets
    // the flag, so a later setLocation sends both too.
    if (!oldOnlyWhenPlaced || row.indexed != 0) {
        notifyBox(object, oldText);
    }
    change(*object);
    notifyBox(object, newText);
    // A placement never fails because of the index.
    updateItemIndex(objectId);
    return 0;
}

int CRyLayerObjectLibrary::setLocation(int objectId, const double location[3])
{
    // NaN and infinity are refused before anything changes, so a failed call leaves the object,
    // its box and the index as they were.
    if (location == nullptr || !ryAllFinite(location, 3)) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    // The lambda captures the caller's pointer, not the values; that works because changePlacement
    // runs it before returning.
    return changePlacement(objectId, "setLocation (old)", "setLocation (new)", true,
                           [location](ObjectDataset& object) { object.setLocation(location); });
}

int CRyLayerObjectLibrary::getLocation(int objectId, double location[3])
{
    ItemRow row;
    // A null location gives 1 without a report, an unknown object gives 1 with one. In both cases
    // nothing is written.
    if (location == nullptr || !lookUpItem(objectId, row, __LINE__)) {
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
    // The angle is tested as an array of one value.
    if (axis == nullptr || !ryAllFinite(axis, 3) || !ryAllFinite(&angle, 1)) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    return changePlacement(objectId, "setRotation (old)", "setRotation (new)", false,
                           [axis, angle](ObjectDataset& object) { object.setRotation(axis, angle); });
}

int CRyLayerObjectLibrary::setScale(int objectId, const float scale[3])
{
    if (scale == nullptr || !ryAllFinite(scale, 3)) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    // Both notices carry the text "setScale (old)", which hosts may match.
    return changePlacement(objectId, "setScale (old)", "setScale (old)", false,
                           [scale](ObjectDataset& object) { object.setScale(scale); });
}

int CRyLayerObjectLibrary::setState(int stateBlockId, int objectId, int state)
{
    ItemRow row;
    // The lookup stops ids that this layer does not hold before they reach the renderer, and
    // supplies the object whose box is announced below.
    if (!lookUpItem(objectId, row, __LINE__)) {
        return 1;
    }
    IRyRendererInterfacePresentation* renderer = presentationRenderer(world(), __FILE__, __LINE__);
    int current = 0;
    if (renderer == nullptr || renderer->getState(stateBlockId, objectId, &current) != 0) {
        return 1;
    }
    // Setting the state it already has succeeds without a redraw: setting 2 twice in a row sends
    // one notice.
    if (current == state) {
        return 0;
    }
    if (renderer->setState(stateBlockId, objectId, state) != 0) {
        return 1;
    }
    // One notice is enough, as a state change does not move the box. It is sent only once the
    // renderer has accepted the state.
    notifyBox(static_cast<ObjectDataset*>(row.dataset), "setState");
    return 0;
}

int CRyLayerObjectLibrary::getState(int stateBlockId, int objectId, int* state)
{
    // Unlike setState, this does not look the object up in the layer's tables first.
    return forwardToRenderer(__FILE__, __LINE__, &IRyRendererInterfacePresentation::getState, stateBlockId,
                             objectId, state);
}
