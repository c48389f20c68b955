/*
 * Compares the structs used for the presentation store's rows with the column lists that describe
 * the same rows. A test passes the column list, the size of the struct and its fields in column
 * order to one shared check and expects it to hold. The tests keep no state between them and open
 * no store.
 */
#include "standard/presentation/RyPresentationRecords.h"
#include "tests/support/RecordLayoutCheck.h"

// The presentation store's rows as a host sees them: fields where the column
// lists put them, with no padding on either architecture.
namespace {

using Records = RyPresentationRecords;

TEST(PresentationRecordsTest, PresentationRowFollowsItsColumns)
{
    using Row = Records::PresentationRow;
    // The braces repeat the column order by hand, so a new column has to be added to the struct,
    // to the column list and here. The size goes along because field positions alone cannot show
    // padding after the last field.
    EXPECT_TRUE(recordFollowsColumns(Records::PRESENTATION_COLUMNS, sizeof(Row),
                                     {RY_RECORD_FIELD(Row, worldId), RY_RECORD_FIELD(Row, presentationId),
                                      RY_RECORD_FIELD(Row, materialTable), RY_RECORD_FIELD(Row, materialIndex),
                                      RY_RECORD_FIELD(Row, node), RY_RECORD_FIELD(Row, location)}));
}

TEST(PresentationRecordsTest, PoolRowFollowsItsColumns)
{
    using Row = Records::PoolRow;
    // The id counter lies in the pool row itself, next to the table handles, so definition ids
    // count separately for each world: the store tests get definition 1 in both of theirs.
    EXPECT_TRUE(recordFollowsColumns(Records::POOL_COLUMNS, sizeof(Row),
                                     {RY_RECORD_FIELD(Row, worldId), RY_RECORD_FIELD(Row, nextDefinitionId),
                                      RY_RECORD_FIELD(Row, definitionTable), RY_RECORD_FIELD(Row, byId),
                                      RY_RECORD_FIELD(Row, byProperties)}));
}

TEST(PresentationRecordsTest, StateBlockRowFollowsItsColumns)
{
    using Row = Records::StateBlockRow;
    EXPECT_TRUE(recordFollowsColumns(Records::STATE_BLOCK_COLUMNS, sizeof(Row),
                                     {RY_RECORD_FIELD(Row, worldId), RY_RECORD_FIELD(Row, stateBlockId),
                                      RY_RECORD_FIELD(Row, itemTable), RY_RECORD_FIELD(Row, itemIndex)}));
}

TEST(PresentationRecordsTest, MaterialRowFollowsItsColumns)
{
    using Row = Records::MaterialRow;
    // A material row is told apart by material and state together, and it names its properties
    // only through definitionId.
    EXPECT_TRUE(recordFollowsColumns(Records::MATERIAL_COLUMNS, sizeof(Row),
                                     {RY_RECORD_FIELD(Row, materialId), RY_RECORD_FIELD(Row, state),
                                      RY_RECORD_FIELD(Row, definitionId), RY_RECORD_FIELD(Row, node)}));
}

// The properties take one column each, every flag a byte column of its own.
TEST(PresentationRecordsTest, DefinitionRowFollowsItsColumns)
{
    using Row = Records::DefinitionRow;
    // The nested properties are spelled out down to the single flag, indexes 0 to 11, which gives
    // 19 entries in all. A change in the number of flags must be followed here entry by entry.
    EXPECT_TRUE(recordFollowsColumns(
        Records::DEFINITION_COLUMNS, sizeof(Row),
        {RY_RECORD_FIELD(Row, definitionId), RY_RECORD_FIELD(Row, references),
         RY_RECORD_FIELD(Row, properties.color), RY_RECORD_FIELD(Row, properties.edgeLineColor),
         RY_RECORD_FIELD(Row, properties.shininess), RY_RECORD_FIELD(Row, properties.lineWidth),
         RY_RECORD_FIELD(Row, properties.texture), RY_RECORD_FIELD(Row, properties.flags[0]),
         RY_RECORD_FIELD(Row, properties.flags[1]), RY_RECORD_FIELD(Row, properties.flags[2]),
         RY_RECORD_FIELD(Row, properties.flags[3]), RY_RECORD_FIELD(Row, properties.flags[4]),
         RY_RECORD_FIELD(Row, properties.flags[5]), RY_RECORD_FIELD(Row, properties.flags[6]),
         RY_RECORD_FIELD(Row, properties.flags[7]), RY_RECORD_FIELD(Row, properties.flags[8]),
         RY_RECORD_FIELD(Row, properties.flags[9]), RY_RECORD_FIELD(Row, properties.flags[10]),
         RY_RECORD_FIELD(Row, properties.flags[11])}));
}

TEST(PresentationRecordsTest, ItemStateRowFollowsItsColumns)
{
    using Row = Records::ItemStateRow;
    // An item and its state are the whole row; the world and the block stand in the state block
    // row that holds the handles.
    EXPECT_TRUE(recordFollowsColumns(Records::ITEM_STATE_COLUMNS, sizeof(Row),
                                     {RY_RECORD_FIELD(Row, itemId), RY_RECORD_FIELD(Row, state)}));
}

} // namespace
