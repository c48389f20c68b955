/*
 * Runs the library on a test host with one world, one scene and one scene context, whose observer
 * stores what it hears as plain values. The steps of the set-up build on each other, since each
 * needs the id or pointer from the one before, and the tear-down takes the context away before the
 * library shuts down. The helpers share that world: layers are made and added to the scene through
 * it, and an index is read through a context opened just for the walk. Another helper repeats a
 * piece of work while the host refuses one call at a time, to exercise each failure path.
 */
#include "tests/standard/layers/LayerFixture.h"

#include "BRyIndexContext.h"
#include "BRyLayer.h"
#include "BRySceneContext.h"
#include "IRyIndexContextInterfaceOctree.h"
#include "IRyNotifyReasonInvalidateArea.h"
#include "IRyNotifyReasonInvalidateLayer.h"
#include "IRyNotifyReasonInvalidateVolume.h"
#include "IRyNotifyReasonInvalidateWindow.h"
#include "core/CRyWorld.h"
#include "core/QvetExports.h"

#include <cstdint>

namespace {
// The standard extension's scene.
const int kScene = 1;
} // namespace

// Casts the reason by its type and copies what that type carries; fields the type lacks keep their
// zeros. A null reason is stored as type 0, and a reason of another type with its number alone, so
// the count of notices stays true. The answer is 0 in each case.
int NoticeRecorder::onNotify(int objectId, int contextId, const BRyNotifyReason* reason)
{
    HeardNotice notice;
    notice.sceneId = objectId;
    notice.contextId = contextId;
    notice.type = reason != nullptr ? reason->type() : 0;
    if (notice.type == RY_NOTIFY_INVALIDATE_VOLUME) {
        const IRyNotifyReasonInvalidateVolume* volume = IRyNotifyReasonInvalidateVolume::cast(m_crt, reason);
        volume->get(&notice.layerId, notice.minimum.data(), notice.maximum.data());
        notice.text = volume->text();
    } else if (notice.type == RY_NOTIFY_INVALIDATE_AREA) {
        const IRyNotifyReasonInvalidateArea* area = IRyNotifyReasonInvalidateArea::cast(m_crt, reason);
        area->get(&notice.layerId, notice.minimum.data(), notice.low.data(), notice.high.data());
        notice.text = area->text();
    } else if (notice.type == RY_NOTIFY_INVALIDATE_WINDOW) {
        notice.text = IRyNotifyReasonInvalidateWindow::cast(m_crt, reason)->text();
    } else if (notice.type == RY_NOTIFY_INVALIDATE_LAYER) {
        const IRyNotifyReasonInvalidateLayer* layer = IRyNotifyReasonInvalidateLayer::cast(m_crt, reason);
        layer->get(&notice.layerId);
        notice.text = layer->text();
    }
    notices.push_back(notice);
    return 0;
}

void LayerTest::SetUp()
{
    library = initializeQvet(host.services(), host.tables());
    ASSERT_NE(library, nullptr);
    world = library->createWorld(&worldId, __FILE__, __LINE__);
    ASSERT_NE(world, nullptr);
    ASSERT_EQ(world->createScene(kScene, &sceneId, __FILE__, __LINE__), 0);
    ASSERT_EQ(world->createSceneContext(sceneId, &sceneContextId, __FILE__, __LINE__), 0);
    BRySceneContext* context = world->findSceneContext(sceneId, sceneContextId);
    ASSERT_NE(context, nullptr);
    heard = std::make_unique<NoticeRecorder>(host.services());
    ASSERT_EQ(context->attachObserver(heard.get()), 0);
    // Text printed while setting up is dropped, so tests can compare printed text exactly.
    host.clearPrinted();
}

void LayerTest::TearDown()
{
    // Shut-down leaves contexts alone, and a scene with a context stays.
    if (world != nullptr) {
        // The observer belongs to the fixture, so the context has to let go of it first. The
        // lookup allows for a context that is already gone.
        if (BRySceneContext* context = world->findSceneContext(sceneId, sceneContextId)) {
            context->detachObserver(heard.get());
        }
        world->deleteSceneContext(sceneId, sceneContextId);
    }
    shutdownQvet(library);
    // Comes after the shut-down, because until then the library still holds blocks of its own.
    expectNoLiveBlocks(host);
    HostTest::TearDown();
}

// Failures are recorded without stopping, so the caller gets an id even then: 0 if the world wrote
// none.
int LayerTest::createLayer(int type)
{
    int layerId = 0;
    EXPECT_EQ(world->createLayer(type, &layerId, __FILE__, __LINE__), 0);
    EXPECT_EQ(world->addLayerToScene(sceneId, layerId), 0);
    return layerId;
}

BRyLayer* LayerTest::findLayer(int layerId)
{
    return world->findLayer(layerId);
}

// A missing context or query is recorded as a failure and gives an empty list. A caller that
// expects an empty index therefore still fails in that case.
std::vector<IndexedItem> LayerTest::indexedItems(int indexId)
{
    std::vector<IndexedItem> items;
    int contextId = 0;
    if (world->createIndexContext(indexId, &contextId) != 0) {
        ADD_FAILURE() << "no index context for index " << indexId;
        return items;
    }
    BRyIndexContext* context = world->findIndexContext(indexId, contextId);
    IRyIndexContextInterfaceOctree* query =
        context != nullptr ? IRyIndexContextInterfaceOctree::cast(host.services(), context->getInterface(1)) : nullptr;
    if (query == nullptr) {
        ADD_FAILURE() << "index " << indexId << " has no octree query";
    } else {
        query->setQuery(0, 0, nullptr);
        std::intptr_t item = 0;
        double minimum[3];
        double size[3];
        while (query->next(&item, minimum, size) == 0) {
            IndexedItem found;
            // The index hands items back as integers. The cast holds only for indexes whose items
            // are dataset pointers, as the layers tested here store them.
            found.dataset = reinterpret_cast<BRyDataset*>(item);
            for (int axis = 0; axis < 3; ++axis) {
                found.minimum[axis] = minimum[axis];
                // The walk yields a corner and a size, so a box from 4 with size 1 is kept as 4 to
                // 5.
                found.maximum[axis] = minimum[axis] + size[axis];
            }
            items.push_back(found);
        }
    }
    world->deleteIndexContext(indexId, contextId);
    return items;
}

std::size_t LayerTest::blocksOutsideTheIndex() const
{
    std::size_t count = 0;
    for (const auto& block : host.liveBlocks()) {
        // Blocks are told apart by the source path recorded at allocation; npos means the path is
        // not under the index directory and the block counts.
        count += block.file.find("standard/index/") == std::string::npos ? 1 : 0;
    }
    return count;
}

std::vector<std::string> LayerTest::noticeTexts() const
{
    std::vector<std::string> texts;
    for (const HeardNotice& notice : heard->notices) {
        texts.push_back(notice.text);
    }
    return texts;
}

// For work that makes three calls, rounds 1 to 3 each have one refused. Round 4 sees only three
// calls, 3 >= 4 is false, and the loop ends, so the last round is one without a refusal.
void LayerTest::forEachRefusal(const std::function<void()>& attempt)
{
    struct Fault {
        const char* name;
        std::function<long()> calls;
        std::function<void(long)> failNth;
        std::function<void()> clear;
    };
    const Fault faults[] = {
        {"allocation", [this] { return host.allocationCalls(); }, [this](long n) { host.failAllocation(n); },
         [this] { host.clearAllocationFailures(); }},
        {"table call", [this] { return host.tableCalls(); }, [this](long n) { host.failTableCall(n); },
         [this] { host.clearTableFailures(); }},
    };
    for (const Fault& fault : faults) {
        for (long failing = 1;; ++failing) {
            SCOPED_TRACE(std::string(fault.name) + " " + std::to_string(failing));
            const long before = fault.calls();
            fault.failNth(failing);
            attempt();
            // The host's counter runs on across rounds, so only the difference from before tells
            // how far this attempt came. It is read before the checks of the next round can add to
            // it.
            const bool reached = fault.calls() - before >= failing;
            fault.clear();
            host.clearPrinted();
            host.clearErrors();
            // A fatal failure inside attempt only returns from attempt, so it is looked for here
            // to keep the loop from going on with broken state.
            if (!reached || ::testing::Test::HasFatalFailure()) {
                break;
            }
        }
    }
}

void LayerTest::deleteLayerBeforeItsIndex(int layerId, int indexId, int rendererId)
{
    int contextId = 0;
    // This open context is what lets the index outlive its layer; it must be deleted before
    // deleteIndex can be expected to answer 0.
    ASSERT_EQ(world->createIndexContext(indexId, &contextId), 0);
    ASSERT_EQ(world->deleteLayer(layerId), 0);
    EXPECT_EQ(world->findRenderer(rendererId), nullptr);
    ASSERT_NE(world->findIndex(indexId), nullptr);
    // Walks through a second context of its own. An item left behind would point to a freed
    // dataset, hence the check for none at all.
    EXPECT_TRUE(indexedItems(indexId).empty());
    world->deleteIndexContext(indexId, contextId);
    EXPECT_EQ(world->deleteIndex(indexId), 0);
    host.clearPrinted();
    host.clearErrors();
}
