/*
 * Checks the two row structs of the scene state, layer states and lights, against the column
 * tables that describe them. Each test passes the table, the struct's size and the list of its
 * fields, so a change to a struct or its columns has to be repeated here.
 */
#include "standard/scene/RySceneStateRecords.h"
#include "tests/support/RecordLayoutCheck.h"

namespace {

// The scene state's rows as a host sees them.
TEST(SceneStateRecordsTest, LayerStateRowFollowsItsColumns)
{
    using Row = layerstaterecord_t;
    // Five values come first, then the node, then one attribute for each of the five in the same
    // order.
    EXPECT_TRUE(recordFollowsColumns(
        LAYER_STATE_COLUMNS, sizeof(Row),
        {RY_RECORD_FIELD(Row, layerId), RY_RECORD_FIELD(Row, indexId), RY_RECORD_FIELD(Row, presentationId),
         RY_RECORD_FIELD(Row, stateBlockId), RY_RECORD_FIELD(Row, visibility), RY_RECORD_FIELD(Row, node),
         RY_RECORD_FIELD(Row, layerIdAttribute), RY_RECORD_FIELD(Row, indexIdAttribute),
         RY_RECORD_FIELD(Row, presentationIdAttribute), RY_RECORD_FIELD(Row, stateBlockIdAttribute),
         RY_RECORD_FIELD(Row, visibilityAttribute)}));
}

TEST(SceneStateRecordsTest, LightRowFollowsItsColumns)
{
    using Row = lightrecord_t;
    // The colour is a single value among the columns, while red, green and blue follow separately
    // after the node and the type text.
    EXPECT_TRUE(recordFollowsColumns(
        LIGHT_COLUMNS, sizeof(Row),
        {RY_RECORD_FIELD(Row, lightId), RY_RECORD_FIELD(Row, type), RY_RECORD_FIELD(Row, positionX),
         RY_RECORD_FIELD(Row, positionY), RY_RECORD_FIELD(Row, positionZ), RY_RECORD_FIELD(Row, directionX),
         RY_RECORD_FIELD(Row, directionY), RY_RECORD_FIELD(Row, directionZ), RY_RECORD_FIELD(Row, colour),
         RY_RECORD_FIELD(Row, node), RY_RECORD_FIELD(Row, typeText), RY_RECORD_FIELD(Row, red),
         RY_RECORD_FIELD(Row, green), RY_RECORD_FIELD(Row, blue)}));
}

} // namespace
