#include "structural/CRyDatasetKorvelObject.h"
#include "structural/CRyLayerKorvelObjects.h"
#include "tests/support/RecordLayoutCheck.h"

// The structural extension's rows as a host sees them: fields where the
// column lists put them, with no padding on either architecture.
namespace {

TEST(KorvelRecordsTest, LayerObjectRowFollowsItsColumns)
{
    using Row = CRyLayerKorvelObjects::ObjectRow;
    EXPECT_TRUE(recordFollowsColumns(CRyLayerKorvelObjects::ID_POINTER_COLUMNS, sizeof(Row),
                                     {RY_RECORD_FIELD(Row, objectId), RY_RECORD_FIELD(Row, object)}));
}

TEST(KorvelRecordsTest, LayerIndexRowFollowsItsColumns)
{
    using Row = CRyLayerKorvelObjects::IndexRow;
    EXPECT_TRUE(recordFollowsColumns(CRyLayerKorvelObjects::ID_POINTER_COLUMNS, sizeof(Row),
                                     {RY_RECORD_FIELD(Row, indexId), RY_RECORD_FIELD(Row, attribute)}));
}

TEST(KorvelRecordsTest, CornerRowFollowsItsColumns)
{
    using Row = CRyDatasetKorvelObject::CornerRow;
    EXPECT_TRUE(recordFollowsColumns(CRyDatasetKorvelObject::CORNER_COLUMNS, sizeof(Row),
                                     {RY_RECORD_FIELD(Row, corner), RY_RECORD_FIELD(Row, vertex),
                                      RY_RECORD_FIELD(Row, normal)}));
}

} // namespace
