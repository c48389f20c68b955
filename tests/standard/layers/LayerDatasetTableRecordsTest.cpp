#include "standard/layers/CRyLayerDatasetTable.h"
#include "tests/support/RecordLayoutCheck.h"

namespace {

// A layer's (item id, dataset) rows as a host sees them.
TEST(LayerDatasetTableRecordsTest, RowFollowsItsColumns)
{
    using Row = CRyLayerDatasetTable::Row;
    EXPECT_TRUE(recordFollowsColumns(CRyLayerDatasetTable::COLUMNS, sizeof(Row),
                                     {RY_RECORD_FIELD(Row, itemId), RY_RECORD_FIELD(Row, dataset)}));
}

} // namespace
