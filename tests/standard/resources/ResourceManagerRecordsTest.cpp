#include "standard/resources/CRyResourceManagerExternal.h"
#include "tests/support/RecordLayoutCheck.h"

namespace {

// The rows of a resource manager's file and data tables as a host sees them.
TEST(ResourceManagerRecordsTest, ResourceRowFollowsItsColumns)
{
    using Row = CRyResourceManagerExternal::ResourceRow;
    EXPECT_TRUE(recordFollowsColumns(CRyResourceManagerExternal::RESOURCE_COLUMNS, sizeof(Row),
                                     {RY_RECORD_FIELD(Row, resourceId), RY_RECORD_FIELD(Row, resource)}));
}

} // namespace
