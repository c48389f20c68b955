/*
 * Checks that the registry's row structs lie in memory as their column lists say. Each test hands
 * recordFollowsColumns a column list, the size of the struct and the struct's fields in column
 * order. The tests work on types and constants alone, so they need neither a built registry nor a
 * host, and they can run in any order. A field added to a row has to be added to its column list
 * and to the list in its test.
 */
#include "core/CRyRegistry.h"
#include "tests/support/RecordLayoutCheck.h"

// The registry's rows as a host sees them: fields where the column lists put
// them, with no padding on either architecture.
namespace {

using Registry = CRyRegistry;

TEST(RegistryRecordsTest, ObjectRowFollowsItsColumns)
{
    using Row = Registry::ObjectRow;
    // The size is passed as well as the fields, because padding after the last field would not
    // show in any field's offset.
    EXPECT_TRUE(recordFollowsColumns(Registry::OBJECT_COLUMNS, sizeof(Row),
                                     {RY_RECORD_FIELD(Row, id), RY_RECORD_FIELD(Row, kind),
                                      RY_RECORD_FIELD(Row, extension), RY_RECORD_FIELD(Row, object),
                                      RY_RECORD_FIELD(Row, line), RY_RECORD_FIELD(Row, file)}));
}

TEST(RegistryRecordsTest, ExtensionRowFollowsItsColumns)
{
    using Row = Registry::ExtensionRow;
    // The reserved fields are listed too. They take up room in the row, and without them the list
    // would show a gap between useCount and extension.
    EXPECT_TRUE(recordFollowsColumns(Registry::EXTENSION_COLUMNS, sizeof(Row),
                                     {RY_RECORD_FIELD(Row, useCount), RY_RECORD_FIELD(Row, reserved1),
                                      RY_RECORD_FIELD(Row, reserved2), RY_RECORD_FIELD(Row, extension),
                                      RY_RECORD_FIELD(Row, name), RY_RECORD_FIELD(Row, vendor),
                                      RY_RECORD_FIELD(Row, information)}));
}

TEST(RegistryRecordsTest, MembershipRowFollowsItsColumns)
{
    using Row = Registry::MembershipRow;
    // The layer comes first in the row, although addSceneLayer takes the scene first.
    EXPECT_TRUE(recordFollowsColumns(Registry::MEMBERSHIP_COLUMNS, sizeof(Row),
                                     {RY_RECORD_FIELD(Row, layerId), RY_RECORD_FIELD(Row, sceneId)}));
}

TEST(RegistryRecordsTest, ContextRowFollowsItsColumns)
{
    using Row = Registry::ContextRow;
    // Three ids stand before the pointer. If they are four bytes each, a 64-bit build would by
    // default align the pointer to offset 16 and leave a gap after offset 12.
    EXPECT_TRUE(recordFollowsColumns(Registry::CONTEXT_COLUMNS, sizeof(Row),
                                     {RY_RECORD_FIELD(Row, worldId), RY_RECORD_FIELD(Row, parentId),
                                      RY_RECORD_FIELD(Row, contextId), RY_RECORD_FIELD(Row, context),
                                      RY_RECORD_FIELD(Row, line), RY_RECORD_FIELD(Row, file)}));
}

TEST(RegistryRecordsTest, ObserverRowFollowsItsColumns)
{
    using Row = Registry::ObserverRow;
    EXPECT_TRUE(recordFollowsColumns(Registry::OBSERVER_COLUMNS, sizeof(Row),
                                     {RY_RECORD_FIELD(Row, worldId), RY_RECORD_FIELD(Row, objectId),
                                      RY_RECORD_FIELD(Row, contextId), RY_RECORD_FIELD(Row, observer)}));
}

TEST(RegistryRecordsTest, ResourceRowFollowsItsColumns)
{
    using Row = Registry::ResourceRow;
    // The unused field still counts as a column, so it must stay in both lists.
    EXPECT_TRUE(recordFollowsColumns(Registry::RESOURCE_COLUMNS, sizeof(Row),
                                     {RY_RECORD_FIELD(Row, handle), RY_RECORD_FIELD(Row, managerId),
                                      RY_RECORD_FIELD(Row, worldId), RY_RECORD_FIELD(Row, unused)}));
}

} // namespace
