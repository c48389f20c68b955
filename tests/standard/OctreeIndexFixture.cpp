/*
 * Builds a world with one octree index through the library for each test and takes it down again
 * in the reverse order. SetUp fills the shared members from the outside in, world, index object,
 * typed interface, and the other methods rely on them. Contexts come from openContext, which notes
 * their ids so that closeContexts can delete them while the index still exists. The remaining
 * helpers turn walked items back into box indices, or read the error reports and debug attributes
 * the tests compare.
 */
#include "OctreeIndexFixture.h"

#include "CRyDebugNode.h"

#include <cstring>

void OctreeIndexTest::SetUp()
{
    host.setEcho(false);
    QvetLibraryTest::SetUp();
    world = library->createWorld(&worldId, __FILE__, __LINE__);
    // A failed assertion leaves SetUp at once, so the later members keep their null or 0, which
    // TearDown tests before it deletes.
    ASSERT_NE(world, nullptr);
    ASSERT_EQ(world->createIndex(1, &indexId), 0);
    indexObject = world->findIndex(indexId);
    ASSERT_NE(indexObject, nullptr);
    index = IRyIndexInterfaceOctree::cast(host.services(), indexObject->getInterface(1));
    ASSERT_NE(index, nullptr);
    // Output and errors from the setup are dropped, so tests can expect exact counts from here on.
    host.clearPrinted();
    host.clearErrors();
}

void OctreeIndexTest::TearDown()
{
    if (world != nullptr) {
        closeContexts();
        if (indexId != 0) {
            EXPECT_EQ(world->deleteIndex(indexId), 0);
        }
        EXPECT_EQ(library->deleteWorld(worldId), 0);
    }
    QvetLibraryTest::TearDown();
}

IRyIndexContextInterfaceOctree* OctreeIndexTest::openContext()
{
    int contextId = 0;
    if (world->createIndexContext(indexId, &contextId) != 0) {
        return nullptr;
    }
    // The id is noted before the interface is asked for, so the context is deleted even when this
    // returns null.
    contextIds.push_back(contextId);
    BRyIndexContext* context = world->findIndexContext(indexId, contextId);
    return context != nullptr ? IRyIndexContextInterfaceOctree::cast(host.services(), context->getInterface(1))
                              : nullptr;
}

void OctreeIndexTest::closeContexts()
{
    for (int contextId : contextIds) {
        EXPECT_EQ(world->deleteIndexContext(indexId, contextId), 0);
    }
    contextIds.clear();
}

void OctreeIndexTest::insertAll(const std::vector<Box>& boxes)
{
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        ASSERT_EQ(index->insert(boxes[i].minimum, boxes[i].maximum, itemOf(boxes, i)), 0) << "box " << i;
    }
}

std::vector<WalkedItem> OctreeIndexTest::drain(IRyIndexContextInterfaceOctree* context, const std::vector<Box>& boxes)
{
    std::vector<WalkedItem> walked;
    WalkedItem item;
    // A failed call ends the loop just as the end of the walk does, so callers compare the result
    // with the expected items.
    while (context->next(&item.item, item.minimum, item.size) == 0) {
        const Box& box = boxes[indexOf(boxes, item.item)];
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(item.minimum[axis], box.minimum[axis]);
            // Exact equality holds because the expected size is the same subtraction of the same
            // doubles.
            EXPECT_EQ(item.size[axis], box.maximum[axis] - box.minimum[axis]);
        }
        walked.push_back(item);
    }
    return walked;
}

// A multiset keeps duplicates, so an item yielded twice differs from a scan that names it once.
std::multiset<std::size_t> OctreeIndexTest::indicesOf(const std::vector<WalkedItem>& walked,
                                                      const std::vector<Box>& boxes)
{
    std::multiset<std::size_t> indices;
    for (const WalkedItem& item : walked) {
        indices.insert(indexOf(boxes, item.item));
    }
    return indices;
}

std::size_t OctreeIndexTest::errorsFrom(const std::string& fragment) const
{
    std::size_t count = 0;
    for (const auto& report : host.errors()) {
        count += report.file.find(fragment) != std::string::npos ? 1 : 0;
    }
    return count;
}

// Gives the first attribute of that name, or null; callers cast the result to the type they
// expect.
const BRyDebugAttribute* OctreeIndexTest::indexAttribute(const char* name)
{
    CRyDebugNode* node = indexObject->debugNode();
    for (int i = 0; i < node->attributeCount(); ++i) {
        if (std::strcmp(node->attribute(i)->name(), name) == 0) {
            return node->attribute(i);
        }
    }
    return nullptr;
}
