/*
 * Holds how a scene context is shown: a presentation, state block and visibility per layer and
 * index, then the lights, the ambient colour and the clipping planes. Layer states and lights are
 * rows of two host tables, found through an index, and each row carries pointers to the debug node
 * and attributes that mirror it. A setter for a stored row reads it into a local record, changes
 * it and writes it back whole. Successful changes call notify as their last step, because an
 * observer may delete the context and this state with it.
 */
#include "standard/scene/CRySceneMolvaneState.h"

#include "BRyDebugAttribute.h"
#include "BRyLayer.h"
#include "CRyDebugNode.h"
#include "RyPlacement.h"
#include "core/CRyModuleHost.h"
#include "core/CRyWorld.h"
#include "standard/CRyLibExtMolvane.h"
#include "standard/scene/CRyNotifyInvalidateWindow.h"
#include "standard/scene/CRySceneContext.h"
#include "standard/scene/RyPlaneList.h"

#include <cmath>
#include <cstring>

namespace {

using MolvaneHost = CRyModuleHost<molvaneRuntime>;

const int TABLE[] = {200, 200};
const int UNIQUE_INDEX[] = {1, 1};

// Texts of debug nodes and attributes, at most 255 characters.
enum { TEXT_SIZE = 256 };

// Used for x, y and z alike. The vector (-0.7, -0.7, -0.7) has a length of about 1.21, not 1;
// directions are stored here as given, without normalising.
const float NEW_LIGHT_DIRECTION = -0.7f;

// Keeps NaN and infinity out of the light rows. It reads three floats, so the caller must rule out
// null first.
bool isFiniteVector(const float vector[3])
{
    return std::isfinite(vector[0]) && std::isfinite(vector[1]) && std::isfinite(vector[2]);
}

// Picks a byte by its place in memory and not by shifting, so the result depends on byte order: on
// a little-endian machine 0x00332211 gives 0x11 for byte 0 and 0x33 for byte 2. Bytes 0, 1 and 2
// serve as red, green and blue; byte must lie between 0 and 3.
std::uint8_t colourByte(std::uint32_t colour, int byte)
{
    std::uint8_t bytes[4];
    std::memcpy(bytes, &colour, sizeof bytes);
    return bytes[byte];
}

} // namespace

// A constructor cannot answer a failure, so a refused part leaves a 0 handle or a null pointer for
// isValid to find. Callers must check isValid before using the state: methods such as
// setAmbientLight and getDynamicClippingPlanes use these members without testing them.
CRySceneMolvaneState::CRySceneMolvaneState(int worldId, int sceneId, CRySceneContext* owner,
                                           CRyDebugNode* contextNode)
    : m_crt(MolvaneHost::services()),
      m_tables(MolvaneHost::tables()),
      m_pool(MolvaneHost::pool()),
      m_worldId(worldId),
      m_sceneId(sceneId),
      m_owner(owner),
      m_interface(this),
      m_layerStates(0),
      m_layerStateIndex(0),
      m_lastRead{false, 0, 0, {}},
      m_ambient(DEFAULT_AMBIENT),
      m_nextLightId(1),
      m_lights(0),
      m_lightIndex(0),
      m_planes(nullptr),
      m_node(contextNode),
      m_ambientRed(nullptr),
      m_ambientGreen(nullptr),
      m_ambientBlue(nullptr)
{
    // The handles are still 0 and the owned pointers null here, so the destructor finds nothing to
    // give back.
    if (m_crt == nullptr || m_tables == nullptr || m_node == nullptr) {
        return;
    }
    // An index is requested only for a table that exists; a refused table leaves both of its
    // handles 0.
    m_layerStates = m_tables->createTable(TABLE, LAYER_STATE_COLUMNS, __FILE__, __LINE__);
    if (m_layerStates != 0) {
        m_layerStateIndex = m_tables->createIndex(m_layerStates, UNIQUE_INDEX, LAYER_STATE_KEYS, __FILE__, __LINE__);
    }
    m_lights = m_tables->createTable(TABLE, LIGHT_COLUMNS, __FILE__, __LINE__);
    if (m_lights != 0) {
        m_lightIndex = m_tables->createIndex(m_lights, UNIQUE_INDEX, LIGHT_KEYS, __FILE__, __LINE__);
    }
    m_planes = ryPlacementNew<CRyAutoVector<CRyVector4d>>(m_crt, m_pool, __FILE__, __LINE__, m_crt);
    m_ambientRed = makeInt32(m_node, "ambientR", colourByte(m_ambient, 0), __LINE__);
    m_ambientGreen = makeInt32(m_node, "ambientG", colourByte(m_ambient, 1), __LINE__);
    m_ambientBlue = makeInt32(m_node, "ambientB", colourByte(m_ambient, 2), __LINE__);
}

// The order matters. The records go while the tables can still be scanned, and each index goes
// before its table. The context's node must still be alive here, because the ambient attributes
// were built on it and the nodes of the rows are removed from it.
CRySceneMolvaneState::~CRySceneMolvaneState()
{
    release(m_ambientRed, __LINE__);
    release(m_ambientGreen, __LINE__);
    release(m_ambientBlue, __LINE__);
    releaseAllRecords();
    if (m_tables != nullptr) {
        if (m_layerStateIndex != 0) {
            m_tables->destroyIndex(m_layerStateIndex);
        }
        if (m_layerStates != 0) {
            m_tables->destroyTable(m_layerStates);
        }
        if (m_lightIndex != 0) {
            m_tables->destroyIndex(m_lightIndex);
        }
        if (m_lights != 0) {
            m_tables->destroyTable(m_lights);
        }
    }
    release(m_planes, __LINE__);
}

// The table handles need no test of their own, since an index handle is set only after its table
// was created.
bool CRySceneMolvaneState::isValid() const
{
    return m_layerStateIndex != 0 && m_lightIndex != 0 && m_planes != nullptr && m_planes->isValid() &&
           m_ambientRed != nullptr && m_ambientGreen != nullptr && m_ambientBlue != nullptr;
}

// The answer points at a member, so it is valid only while this state lives and the caller must
// not delete it.
IRySceneInterface* CRySceneMolvaneState::getInterface(int interfaceType)
{
    if (interfaceType != IRySceneInterfacePresentation::INTERFACE_ID) {
        m_crt->error(__FILE__, __LINE__);
        return nullptr;
    }
    return &m_interface;
}

// ---- layer states

bool CRySceneMolvaneState::findLayerState(int layerId, int indexId, layerstaterecord_t* record)
{
    // The lookup completes the key record itself with the rest of the row. Working on a local one
    // leaves the caller's record as it was on a miss.
    layerstaterecord_t key{};
    key.layerId = layerId;
    key.indexId = indexId;
    if (m_tables->find(m_layerStateIndex, &key) != 0) {
        return false;
    }
    *record = key;
    return true;
}

// The pair's own record wins, then the record of the layer's index 0, then the defaults: visible,
// presentation 0, state block 0. With only (7, 0) stored, a read of (7, 3) gives that record's
// values and answers 0; with nothing stored for layer 7 it gives the defaults and answers 1.
// Non-null outputs are written in both cases.
int CRySceneMolvaneState::readLayerState(int layerId, int indexId, bool* visible, int* presentationId,
                                         int* stateBlockId)
{
    // The scene asks for the three values of a pair one after the other. Only
    // a record found is kept: a host that refused a lookup is asked again.
    layerstaterecord_t record{};
    bool found = true;
    if (m_lastRead.valid && m_lastRead.layerId == layerId && m_lastRead.indexId == indexId) {
        record = m_lastRead.record;
    } else {
        found = findLayerState(layerId, indexId, &record) || findLayerState(layerId, 0, &record);
        // The record is kept under the pair asked for, not the pair that matched, so a second read
        // of (7, 3) needs no lookup even when (7, 0) supplied the values.
        m_lastRead.valid = found;
        m_lastRead.layerId = layerId;
        m_lastRead.indexId = indexId;
        m_lastRead.record = record;
    }
    if (visible != nullptr) {
        *visible = found ? record.visibility != 0 : true;
    }
    if (presentationId != nullptr) {
        *presentationId = found ? record.presentationId : 0;
    }
    if (stateBlockId != nullptr) {
        *stateBlockId = found ? record.stateBlockId : 0;
    }
    return found ? 0 : 1;
}

int CRySceneMolvaneState::getLayerPresentation(int layerId, int indexId, int* presentationId)
{
    if (presentationId == nullptr) {
        return 1;
    }
    return readLayerState(layerId, indexId, nullptr, presentationId, nullptr);
}

int CRySceneMolvaneState::getLayerStateblock(int layerId, int indexId, int* stateBlockId)
{
    if (stateBlockId == nullptr) {
        return 1;
    }
    return readLayerState(layerId, indexId, nullptr, nullptr, stateBlockId);
}

int CRySceneMolvaneState::getLayerVisibility(int layerId, int indexId, bool* visible)
{
    if (visible == nullptr) {
        return 1;
    }
    return readLayerState(layerId, indexId, visible, nullptr, nullptr);
}

int CRySceneMolvaneState::setLayerPresentation(int layerId, int indexId, int presentationId)
{
    return setLayerField(layerId, indexId, FIELD_PRESENTATION, presentationId, "setLayerPresentation", __LINE__);
}

int CRySceneMolvaneState::setLayerStateblock(int layerId, int indexId, int stateBlockId)
{
    return setLayerField(layerId, indexId, FIELD_STATE_BLOCK, stateBlockId, "setLayerStateblock", __LINE__);
}

int CRySceneMolvaneState::setLayerVisibility(int layerId, int indexId, bool visible)
{
    return setLayerField(layerId, indexId, FIELD_VISIBILITY, visible ? 1 : 0, "setLayerVisibility", __LINE__);
}

// Shared by the three layer setters. A missing pair is created even when the value equals what the
// pair already read through index 0 or the defaults. An existing pair whose value does not change
// answers 0 without a write or a notice, so no window redraws for it. The line is that of the
// calling setter, for the host's error report.
int CRySceneMolvaneState::setLayerField(int layerId, int indexId, LayerField field, std::int32_t value,
                                        const char* operation, int line)
{
    // Any change may alter what a pair reads, its own record or the one of
    // its layer's index 0.
    m_lastRead.valid = false;
    layerstaterecord_t record{};
    if (!findLayerState(layerId, indexId, &record)) {
        return createLayerState(layerId, indexId, field, value, operation, line);
    }
    CRyDebugAttributeInt32ReadOnly* attribute = nullptr;
    switch (field) {
    case FIELD_PRESENTATION:
        if (record.presentationId == value) {
            return 0;
        }
        record.presentationId = value;
        attribute = record.presentationIdAttribute;
        break;
    case FIELD_STATE_BLOCK:
        if (record.stateBlockId == value) {
            return 0;
        }
        record.stateBlockId = value;
        attribute = record.stateBlockIdAttribute;
        break;
    case FIELD_VISIBILITY:
        if (record.visibility == value) {
            return 0;
        }
        record.visibility = static_cast<std::uint8_t>(value);
        attribute = record.visibilityAttribute;
        break;
    }
    // The table is written before the attribute, so a refused update leaves the debug view in step
    // with the stored row.
    if (m_tables->update(m_layerStateIndex, &record) != 0) {
        m_crt->error(__FILE__, line);
        return 1;
    }
    if (attribute != nullptr) {
        attribute->setValue(value);
    }
    notify(operation);
    return 0;
}

// The node and its attributes are made first, since the row names them; a
// refused row takes them all back, so nothing of the pair stays.
int CRySceneMolvaneState::createLayerState(int layerId, int indexId, LayerField field, std::int32_t value,
                                           const char* operation, int line)
{
    layerstaterecord_t record{};
    record.layerId = layerId;
    record.indexId = indexId;
    // Fields other than the one being set take the defaults, not the values of the layer's index
    // 0. If (5, 0) is hidden and a presentation is set for (5, 2), the new record is visible,
    // because from now on (5, 2) has its own record and no longer falls back.
    record.presentationId = field == FIELD_PRESENTATION ? value : 0;
    record.stateBlockId = field == FIELD_STATE_BLOCK ? value : 0;
    record.visibility = static_cast<std::uint8_t>(field == FIELD_VISIBILITY ? value : 1);

    char name[TEXT_SIZE];
    m_crt->formatString(name, sizeof name, "state %d %d", layerId, indexId);
    CRyDebugNode* node = makeNode(name, line);
    record.node = node;
    if (node != nullptr) {
        record.layerIdAttribute = makeInt32(node, "layerID", record.layerId, line);
        record.indexIdAttribute = makeInt32(node, "indexID", record.indexId, line);
        record.presentationIdAttribute = makeInt32(node, "presentationID", record.presentationId, line);
        record.stateBlockIdAttribute = makeInt32(node, "stateblockID", record.stateBlockId, line);
        record.visibilityAttribute = makeInt32(node, "visibility", record.visibility, line);
    }
    const bool made = node != nullptr && record.layerIdAttribute != nullptr && record.indexIdAttribute != nullptr &&
                      record.presentationIdAttribute != nullptr && record.stateBlockIdAttribute != nullptr &&
                      record.visibilityAttribute != nullptr;
    // The insert is tried only when the node and all five attributes exist, so no row is stored
    // with one of them null.
    if (!made || m_tables->insert(m_layerStates, &record) != 0) {
        m_crt->error(__FILE__, line);
        releaseNodes(record, line);
        return 1;
    }
    // The node joins the context's node only after the insert, so the failure path above has
    // nothing to detach.
    m_node->addChild(node);
    notify(operation);
    return 0;
}

// Answers from the layer in the world, not from the records kept here: a layer's indexes count
// even if no state was ever set for them. When the world or the layer is missing, count is 0 and
// the answer 1.
int CRySceneMolvaneState::getLayerIndexCount(int layerId, int* count)
{
    if (count == nullptr) {
        return 1;
    }
    *count = 0;
    CRyWorld* world = MolvaneHost::findWorld(m_worldId);
    BRyLayer* layer = world != nullptr ? world->findLayer(layerId) : nullptr;
    int layerCount = 0;
    if (layer == nullptr || layer->getIndexCount(&layerCount) != 0) {
        return 1;
    }
    *count = layerCount;
    return 0;
}

int CRySceneMolvaneState::getLayerIndex(int layerId, int position, int* indexId)
{
    if (indexId == nullptr) {
        return 1;
    }
    *indexId = 0;
    // The lookup goes to the layer as in getLayerIndexCount. The layer answers index and renderer
    // together, and the renderer is dropped here.
    CRyWorld* world = MolvaneHost::findWorld(m_worldId);
    BRyLayer* layer = world != nullptr ? world->findLayer(layerId) : nullptr;
    int index = 0;
    int renderer = 0;
    if (layer == nullptr || layer->getIndex(position, &index, &renderer) != 0) {
        return 1;
    }
    *indexId = index;
    return 0;
}

// ---- lights

bool CRySceneMolvaneState::findLight(int lightId, lightrecord_t* record)
{
    lightrecord_t key{};
    key.lightId = lightId;
    if (m_tables->find(m_lightIndex, &key) != 0) {
        return false;
    }
    *record = key;
    return true;
}

// A new light is directional, with its position at the origin. Ids start at 1 and only grow, so
// the 0 written on failure names no light and the id of a deleted light is not given out again.
int CRySceneMolvaneState::createLight(int* lightId)
{
    if (lightId == nullptr) {
        return 1;
    }
    *lightId = 0;
    lightrecord_t record{};
    record.lightId = m_nextLightId;
    record.type = TYPE_DIRECTIONAL;
    record.directionX = NEW_LIGHT_DIRECTION;
    record.directionY = NEW_LIGHT_DIRECTION;
    record.directionZ = NEW_LIGHT_DIRECTION;
    record.colour = DEFAULT_LIGHT_COLOUR;

    char name[TEXT_SIZE];
    m_crt->formatString(name, sizeof name, "lightID %d", record.lightId);
    CRyDebugNode* node = makeNode(name, __LINE__);
    record.node = node;
    if (node != nullptr) {
        // The text spells out the value of NEW_LIGHT_DIRECTION by hand, so the two must be changed
        // together.
        record.typeText = ryPlacementNew<CRyDebugAttributeStringReadOnly>(
            m_crt, m_pool, __FILE__, __LINE__, m_crt, node, "type", "directional (-0.7, -0.7, -0.7)");
        record.red = makeInt32(node, "r", colourByte(record.colour, 0), __LINE__);
        record.green = makeInt32(node, "g", colourByte(record.colour, 1), __LINE__);
        record.blue = makeInt32(node, "b", colourByte(record.colour, 2), __LINE__);
    }
    const bool made = node != nullptr && record.typeText != nullptr && record.red != nullptr &&
                      record.green != nullptr && record.blue != nullptr;
    if (!made || m_tables->insert(m_lights, &record) != 0) {
        // The id was never handed out, so the next light takes it.
        releaseNodes(record, __LINE__);
        return 1;
    }
    ++m_nextLightId;
    m_node->addChild(node);
    *lightId = record.lightId;
    notify("createLight");
    return 0;
}

// The row goes first: while it cannot be removed, the light stays whole.
int CRySceneMolvaneState::deleteLight(int lightId)
{
    // This copy still holds the node and attribute pointers after the row is gone, and the
    // clean-up below needs them.
    lightrecord_t record{};
    if (!findLight(lightId, &record)) {
        return 1;
    }
    if (m_tables->remove(m_lightIndex, &record) != 0) {
        m_crt->error(__FILE__, __LINE__);
        return 1;
    }
    // The node is detached before it is freed, or the context's node would keep a pointer to a
    // dead child.
    detachNode(record.node);
    releaseNodes(record, __LINE__);
    notify("deleteLight");
    return 0;
}

// Unlike the layer setters, this one notifies even when the colour is the same as before. The
// three attributes are used without a null test, so the state must have passed isValid.
int CRySceneMolvaneState::setAmbientLight(const std::uint32_t* colour)
{
    if (colour == nullptr) {
        return 1;
    }
    m_ambient = *colour;
    m_ambientRed->setValue(colourByte(m_ambient, 0));
    m_ambientGreen->setValue(colourByte(m_ambient, 1));
    m_ambientBlue->setValue(colourByte(m_ambient, 2));
    notify("setAmbientLight");
    return 0;
}

int CRySceneMolvaneState::getAmbientLight(std::uint32_t* colour)
{
    if (colour == nullptr) {
        return 1;
    }
    *colour = m_ambient;
    return 0;
}

// Overwrites the whole row found by the record's light id. Callers must therefore start from a
// record read with findLight, or the other columns and the debug pointers would be lost.
bool CRySceneMolvaneState::writeLight(const lightrecord_t& record, int line)
{
    if (m_tables->update(m_lightIndex, &record) != 0) {
        m_crt->error(__FILE__, line);
        return false;
    }
    return true;
}

// Any number is stored, not just the types for points and directions. The debug text is not
// rebuilt here but at the next getLightType.
int CRySceneMolvaneState::setLightType(int lightId, int type)
{
    lightrecord_t record{};
    if (!findLight(lightId, &record)) {
        return 1;
    }
    record.type = type;
    if (!writeLight(record, __LINE__)) {
        return 1;
    }
    notify("setLightType");
    return 0;
}

int CRySceneMolvaneState::getLightType(int lightId, int* type)
{
    lightrecord_t record{};
    if (type == nullptr || !findLight(lightId, &record)) {
        return 1;
    }
    *type = record.type;
    // Reading the type also brings the debug text up to date. The scene reads the type of each
    // light it collects, so a change made by setLightType shows up there when a frame is built.
    refreshTypeText(record);
    return 0;
}

int CRySceneMolvaneState::setLightColor(int lightId, const std::uint8_t colour[3])
{
    lightrecord_t record{};
    if (colour == nullptr || !findLight(lightId, &record)) {
        return 1;
    }
    std::uint8_t bytes[4];
    const std::uint32_t old = record.colour;
    // Only the first three bytes in memory are replaced: {10, 20, 30, 255} with the new colour {1,
    // 2, 3} becomes {1, 2, 3, 255}. Copying by memory order matches the way colourByte reads the
    // value.
    std::memcpy(bytes, &old, sizeof bytes);
    bytes[0] = colour[0];
    bytes[1] = colour[1];
    bytes[2] = colour[2];
    std::uint32_t changed = 0;
    std::memcpy(&changed, bytes, sizeof changed);
    record.colour = changed;
    if (!writeLight(record, __LINE__)) {
        return 1;
    }
    CRyDebugAttributeInt32ReadOnly* const red = record.red;
    CRyDebugAttributeInt32ReadOnly* const green = record.green;
    CRyDebugAttributeInt32ReadOnly* const blue = record.blue;
    red->setValue(colour[0]);
    green->setValue(colour[1]);
    blue->setValue(colour[2]);
    notify("setLightColor");
    return 0;
}

int CRySceneMolvaneState::getLightColor(int lightId, std::uint32_t* colour)
{
    lightrecord_t record{};
    if (colour == nullptr || !findLight(lightId, &record)) {
        return 1;
    }
    *colour = record.colour;
    return 0;
}

// A light's position or direction, copied field by field: the record is
// packed and its fields are never addressed.
void CRySceneMolvaneState::writeVector(lightrecord_t& record, LightVector which, const float vector[3])
{
    if (which == POSITION) {
        record.positionX = vector[0];
        record.positionY = vector[1];
        record.positionZ = vector[2];
    } else {
        record.directionX = vector[0];
        record.directionY = vector[1];
        record.directionZ = vector[2];
    }
}

void CRySceneMolvaneState::readVector(const lightrecord_t& record, LightVector which, float vector[3])
{
    vector[0] = which == POSITION ? record.positionX : record.directionX;
    vector[1] = which == POSITION ? record.positionY : record.directionY;
    vector[2] = which == POSITION ? record.positionZ : record.directionZ;
}

// Both vectors are stored whatever the type is, so a position set on a directional light is there
// when the light becomes a point light. The null test must come first because isFiniteVector reads
// the array.
int CRySceneMolvaneState::setLightVector(int lightId, const float vector[3], LightVector which,
                                         const char* operation, int line)
{
    lightrecord_t record{};
    if (vector == nullptr || !isFiniteVector(vector) || !findLight(lightId, &record)) {
        return 1;
    }
    writeVector(record, which, vector);
    if (!writeLight(record, line)) {
        return 1;
    }
    // The "type" text shows the position of a point light and the direction
    // of a directional one.
    if (record.type == (which == POSITION ? TYPE_POINT : TYPE_DIRECTIONAL)) {
        refreshTypeText(record);
    }
    notify(operation);
    return 0;
}

int CRySceneMolvaneState::getLightVector(int lightId, float vector[3], LightVector which)
{
    lightrecord_t record{};
    if (vector == nullptr || !findLight(lightId, &record)) {
        return 1;
    }
    readVector(record, which, vector);
    return 0;
}

int CRySceneMolvaneState::setLightPosition(int lightId, const float position[3])
{
    return setLightVector(lightId, position, POSITION, "setLightPosition", __LINE__);
}

int CRySceneMolvaneState::getLightPosition(int lightId, float position[3])
{
    return getLightVector(lightId, position, POSITION);
}

int CRySceneMolvaneState::setLightDirection(int lightId, const float direction[3])
{
    return setLightVector(lightId, direction, DIRECTION, "setLightDirection", __LINE__);
}

int CRySceneMolvaneState::getLightDirection(int lightId, float direction[3])
{
    return getLightVector(lightId, direction, DIRECTION);
}

// Lights of type 1 and 2 describe themselves in their "type" text.
void CRySceneMolvaneState::refreshTypeText(const lightrecord_t& record)
{
    CRyDebugAttributeStringReadOnly* const text = record.typeText;
    // Room enough for extreme values: a finite float prints as at most 39 digits, a sign and two
    // decimals with their point, 43 characters in all. Three of them with the words around them
    // stay under 160.
    char value[TEXT_SIZE];
    if (record.type == TYPE_DIRECTIONAL) {
        // A direction of (0, -1, 0.5) gives "local directional (0.00, -1.00, 0.50)".
        m_crt->formatString(value, sizeof value, "local directional (%2.2lf, %2.2lf, %2.2lf)",
                            static_cast<double>(record.directionX), static_cast<double>(record.directionY),
                            static_cast<double>(record.directionZ));
    } else if (record.type == TYPE_POINT) {
        m_crt->formatString(value, sizeof value, "local point (%2.2lf, %2.2lf, %2.2lf)",
                            static_cast<double>(record.positionX), static_cast<double>(record.positionY),
                            static_cast<double>(record.positionZ));
    } else {
        // A light of another type keeps the text it had.
        return;
    }
    if (text != nullptr) {
        text->setValue(m_crt, value);
    }
}

// A scan the host breaks off answers 1: the scene must not draw a frame
// without the lights that were not read.
int CRySceneMolvaneState::getLights(int* lightIds, int capacity, int* count)
{
    if (count == nullptr) {
        return 1;
    }
    *count = 0;
    // A null array or a capacity of 0 is no way to ask for the total: count is 0 and the answer is
    // still 0.
    if (lightIds == nullptr || capacity <= 0) {
        return 0;
    }
    const RyTableHandle cursor = m_tables->openCursor(m_lights, __FILE__, __LINE__);
    if (cursor == 0) {
        m_crt->error(__FILE__, __LINE__);
        return 1;
    }
    int taken = 0;
    int step = RY_CURSOR_ROW;
    lightrecord_t record{};
    // The capacity is tested before next is called, so when the array is full step still says row,
    // and the check after the loop takes that as success. With 20 lights and a capacity of 16, 16
    // ids are written and count becomes 16.
    while (taken < capacity && (step = m_tables->next(cursor, &record)) == RY_CURSOR_ROW) {
        lightIds[taken] = record.lightId;
        ++taken;
    }
    // Closed before the result is judged, so the failing return does not leave the cursor open.
    m_tables->closeCursor(cursor);
    if (step != RY_CURSOR_ROW && step != RY_CURSOR_END) {
        m_crt->error(__FILE__, __LINE__);
        return 1;
    }
    *count = taken;
    return 0;
}

// ---- dynamic clipping planes

int CRySceneMolvaneState::setDynamicClippingPlanes(const CRyAutoVector<CRyVector4d>& planes)
{
    const int count = planes.size();
    for (int i = 0; i < count; ++i) {
        if (!isFinitePlane(*planes.at(i))) {
            return 1;
        }
    }
    // The new list is complete before the old one is released. A failure thus keeps the old
    // planes, and passing the state's own list works too, since it is still there while it is
    // copied.
    CRyAutoVector<CRyVector4d>* copy =
        ryPlacementNew<CRyAutoVector<CRyVector4d>>(m_crt, m_pool, __FILE__, __LINE__, m_crt);
    if (copy == nullptr || !appendPlanes(*copy, planes, __FILE__, __LINE__)) {
        m_crt->error(__FILE__, __LINE__);
        release(copy, __LINE__);
        return 1;
    }
    release(m_planes, __LINE__);
    m_planes = copy;
    notify("setDynamicClippingPlanes");
    return 0;
}

int CRySceneMolvaneState::getDynamicClippingPlanes(CRyAutoVector<CRyVector4d>& planes)
{
    // The caller passed the state's own list; clearing it below would lose the planes.
    if (&planes == m_planes) {
        return 0;
    }
    planes.clear();
    if (!appendPlanes(planes, *m_planes, __FILE__, __LINE__)) {
        // A partial list would cut away less than the state says.
        planes.clear();
        m_crt->error(__FILE__, __LINE__);
        return 1;
    }
    return 0;
}

// ---- debug nodes

CRyDebugNode* CRySceneMolvaneState::makeNode(const char* name, int line)
{
    return ryPlacementNew<CRyDebugNode>(m_crt, m_pool, __FILE__, line, m_crt, name, __FILE__, line);
}

// The node must not be null; the callers test it first. A null answer means the host gave no
// memory, which the callers treat as a failure of the whole record or, for the ambient colour,
// leave to isValid.
CRyDebugAttributeInt32ReadOnly* CRySceneMolvaneState::makeInt32(CRyDebugNode* node, const char* name,
                                                                std::int32_t value, int line)
{
    return ryPlacementNew<CRyDebugAttributeInt32ReadOnly>(m_crt, m_pool, __FILE__, line, m_crt, node, name, value);
}

// Takes the pointer by reference and clears it, so releasing the same variable twice does nothing
// the second time. It serves nodes and plane lists as well as attributes.
template <class Attribute>
void CRySceneMolvaneState::release(Attribute*& attribute, int line)
{
    if (attribute != nullptr) {
        ryPlacementDelete(m_crt, attribute, m_pool, __FILE__, line);
        attribute = nullptr;
    }
}

// The pointers are copied to locals because release binds a reference to them, which the fields of
// a packed record do not allow. The attributes go before the node they were built on, and null
// ones from a half-made record are skipped. Only node is cleared in the record; the attribute
// fields still hold old addresses and must not be used afterwards.
void CRySceneMolvaneState::releaseNodes(layerstaterecord_t& record, int line)
{
    CRyDebugNode* node = record.node;
    CRyDebugAttributeInt32ReadOnly* attributes[] = {record.layerIdAttribute, record.indexIdAttribute,
                                                    record.presentationIdAttribute, record.stateBlockIdAttribute,
                                                    record.visibilityAttribute};
    for (CRyDebugAttributeInt32ReadOnly*& attribute : attributes) {
        release(attribute, line);
    }
    release(node, line);
    record.node = nullptr;
}

// Follows the same order and rules as the layer version, with the text attribute released on its
// own because its type differs.
void CRySceneMolvaneState::releaseNodes(lightrecord_t& record, int line)
{
    CRyDebugNode* node = record.node;
    CRyDebugAttributeStringReadOnly* text = record.typeText;
    CRyDebugAttributeInt32ReadOnly* bytes[] = {record.red, record.green, record.blue};
    release(text, line);
    for (CRyDebugAttributeInt32ReadOnly*& attribute : bytes) {
        release(attribute, line);
    }
    release(node, line);
    record.node = nullptr;
}

void CRySceneMolvaneState::detachNode(CRyDebugNode* node)
{
    if (node != nullptr) {
        m_node->removeChild(node);
    }
}

// Frees the debug nodes and attributes but leaves the rows, whose pointers are dead from then on.
// It is therefore fit only for the destructor, which destroys the tables right after.
void CRySceneMolvaneState::releaseAllRecords()
{
    if (m_tables == nullptr) {
        return;
    }
    if (m_layerStates != 0) {
        const RyTableHandle cursor = m_tables->openCursor(m_layerStates, __FILE__, __LINE__);
        layerstaterecord_t record{};
        while (cursor != 0 && m_tables->next(cursor, &record) == RY_CURSOR_ROW) {
            detachNode(record.node);
            releaseNodes(record, __LINE__);
        }
        if (cursor != 0) {
            m_tables->closeCursor(cursor);
        }
    }
    if (m_lights != 0) {
        const RyTableHandle cursor = m_tables->openCursor(m_lights, __FILE__, __LINE__);
        lightrecord_t record{};
        while (cursor != 0 && m_tables->next(cursor, &record) == RY_CURSOR_ROW) {
            detachNode(record.node);
            releaseNodes(record, __LINE__);
        }
        if (cursor != 0) {
            m_tables->closeCursor(cursor);
        }
    }
}

void CRySceneMolvaneState::notify(const char* operation)
{
    // The notice lives on this stack frame and holds its own copy of the operation name. This
    // state may be gone when the call comes back, so a setter must touch no member after notify
    // and only return.
    const CRyNotifyInvalidateWindow notice(operation);
    m_owner->notify(&notice);
}
