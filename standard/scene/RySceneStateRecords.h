#pragma once

#include "IRyTableStore.h"

#include <cstdint>

class CRyDebugAttributeInt32ReadOnly;
class CRyDebugAttributeStringReadOnly;
class CRyDebugNode;

// The rows a scene state keeps in the host's table store. Each record holds
// one field per column of its column list, in that order, without padding,
// so a host that knows only the column list finds every field. Fields are
// copied in and out, never addressed in place.

#pragma pack(push, 1)

// The state of one (layer, index) pair and its debug node "state %d %d".
struct layerstaterecord_t {
    std::int32_t layerId;
    std::int32_t indexId;
    std::int32_t presentationId;  // 0: none
    std::int32_t stateBlockId;    // 0: none
    std::uint8_t visibility;      // 1 visible, 0 hidden
    CRyDebugNode* node;
    CRyDebugAttributeInt32ReadOnly* layerIdAttribute;
    CRyDebugAttributeInt32ReadOnly* indexIdAttribute;
    CRyDebugAttributeInt32ReadOnly* presentationIdAttribute;
    CRyDebugAttributeInt32ReadOnly* stateBlockIdAttribute;
    CRyDebugAttributeInt32ReadOnly* visibilityAttribute;
};

// One light and its debug node "lightID %d".
struct lightrecord_t {
    std::int32_t lightId;
    std::int32_t type;            // 1 point, 2 directional; others kept as set
    float positionX;
    float positionY;
    float positionZ;
    float directionX;
    float directionY;
    float directionZ;
    std::uint32_t colour;         // bytes R, G, B, A in memory order
    CRyDebugNode* node;
    CRyDebugAttributeStringReadOnly* typeText;
    CRyDebugAttributeInt32ReadOnly* red;
    CRyDebugAttributeInt32ReadOnly* green;
    CRyDebugAttributeInt32ReadOnly* blue;
};

#pragma pack(pop)

// The column lists handed to the table store, one entry per field above.
inline constexpr int LAYER_STATE_COLUMNS[] = {
    RY_COLUMN_INT32, 0,    // layer id
    RY_COLUMN_INT32, 0,    // index id
    RY_COLUMN_INT32, 0,    // presentation id
    RY_COLUMN_INT32, 0,    // state-block id
    RY_COLUMN_BYTES, 1,    // visibility
    RY_COLUMN_POINTER, 0,  // debug node
    RY_COLUMN_POINTER, 0,  // "layerID"
    RY_COLUMN_POINTER, 0,  // "indexID"
    RY_COLUMN_POINTER, 0,  // "presentationID"
    RY_COLUMN_POINTER, 0,  // "stateblockID"
    RY_COLUMN_POINTER, 0,  // "visibility"
    RY_COLUMN_END, 0};
inline constexpr int LAYER_STATE_KEYS[] = {0, 1, RY_KEY_LIST_END};

inline constexpr int LIGHT_COLUMNS[] = {
    RY_COLUMN_INT32, 0,    // light id
    RY_COLUMN_INT32, 0,    // type
    RY_COLUMN_FLOAT, 0,    // position x
    RY_COLUMN_FLOAT, 0,    // position y
    RY_COLUMN_FLOAT, 0,    // position z
    RY_COLUMN_FLOAT, 0,    // direction x
    RY_COLUMN_FLOAT, 0,    // direction y
    RY_COLUMN_FLOAT, 0,    // direction z
    RY_COLUMN_BYTES, 4,    // colour
    RY_COLUMN_POINTER, 0,  // debug node
    RY_COLUMN_POINTER, 0,  // "type"
    RY_COLUMN_POINTER, 0,  // "r"
    RY_COLUMN_POINTER, 0,  // "g"
    RY_COLUMN_POINTER, 0,  // "b"
    RY_COLUMN_END, 0};
inline constexpr int LIGHT_KEYS[] = {0, RY_KEY_LIST_END};
