#include "standard/index/CRyOctreeStatic.h"
#include "tests/support/RecordLayoutCheck.h"

namespace {

// The octree's item map rows as a host sees them.
TEST(OctreeRecordsTest, ItemRowFollowsItsColumns)
{
    using Row = CRyOctreeStatic::ItemRow;
    EXPECT_TRUE(recordFollowsColumns(CRyOctreeStatic::ITEM_COLUMNS, sizeof(Row),
                                     {RY_RECORD_FIELD(Row, item), RY_RECORD_FIELD(Row, container)}));
}

} // namespace
