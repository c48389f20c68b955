/*
 * Builds the world in which the scene tests run, records the notices its two scene contexts send,
 * and takes it all down again. SetUp creates each object before the one that needs its id: device,
 * device context, scene, then both scene contexts with a recorder each. TearDown deletes the scene
 * side before the device side, shuts the library down and checks that the host holds nothing. The
 * render and layer helpers use the ids SetUp stored, so they work only between the two.
 */
#include "tests/standard/scene/SceneFixture.h"

#include "BRyLayer.h"
#include "IRyLayerInterfaceKorvelObjects.h"
#include "IRyNotifyReasonInvalidateWindow.h"
#include "tests/support/ExtensionPriority.h"

int SceneNoticeRecorder::onNotify(int objectId, int contextId, const BRyNotifyReason* reason)
{
    HeardSceneNotice notice;
    notice.sceneId = objectId;
    notice.contextId = contextId;
    notice.type = reason != nullptr ? reason->type() : 0;
    // Only an invalidate-window reason carries a text here; a notice of another type, or one
    // without a reason (type 0), keeps an empty one.
    if (notice.type == RY_NOTIFY_INVALIDATE_WINDOW) {
        notice.text = IRyNotifyReasonInvalidateWindow::cast(m_crt, reason)->text();
    }
    notices.push_back(notice);
    if (onNextNotice) {
        // The action is taken out and the member emptied before the call, so a notice sent from
        // within the action is recorded but does not run it again.
        std::function<void()> action = std::move(onNextNotice);
        onNextNotice = nullptr;
        action();
    }
    return 0;
}

std::vector<std::string> SceneNoticeRecorder::texts() const
{
    std::vector<std::string> out;
    for (const HeardSceneNotice& notice : notices) {
        out.push_back(notice.text);
    }
    return out;
}

void SceneTest::SetUp()
{
    host.setEcho(false);
    QvetLibraryTest::SetUp();
    log = qvettest::RenderingCallLog(host.services());
    devices = std::make_unique<qvettest::RecordingDeviceExtension>(host.services(), log);
    registerAheadOfBuiltIns(library, devices.get());
    world = library->createWorld(&worldId, __FILE__, __LINE__);
    ASSERT_NE(nullptr, world);
    ASSERT_EQ(0, world->createRenderingDevice(qvettest::RecordingDeviceExtension::DEVICE_SUBTYPE, &deviceId,
                                              __FILE__, __LINE__));
    ASSERT_EQ(0, world->createRenderingDeviceContext(deviceId, &deviceContextId, __FILE__, __LINE__));
    ASSERT_EQ(0, world->createScene(qvettest::kStandardScene, &sceneId, __FILE__, __LINE__));
    for (int which = 0; which < 2; ++which) {
        ASSERT_EQ(0, world->createSceneContext(sceneId, &contextIds[which], __FILE__, __LINE__));
        heard[which] = std::make_unique<SceneNoticeRecorder>(host.services());
        const qvettest::SceneAccess scene = access(which);
        ASSERT_TRUE(scene.complete());
        ASSERT_EQ(0, scene.context->attachObserver(heard[which].get()));
    }
    host.clearPrinted();
    host.clearErrors();
}

void SceneTest::TearDown()
{
    // googletest runs TearDown even after a fatal failure in SetUp, so the world may not exist.
    if (world != nullptr) {
        for (int contextId : contextIds) {
            // A test may have deleted a context itself; a second delete would not answer 0.
            if (world->findSceneContext(sceneId, contextId) != nullptr) {
                EXPECT_EQ(0, world->deleteSceneContext(sceneId, contextId));
            }
        }
        EXPECT_EQ(0, world->deleteScene(sceneId));
        EXPECT_EQ(0, world->deleteRenderingDeviceContext(deviceId, deviceContextId));
        EXPECT_EQ(0, world->deleteRenderingDevice(deviceId));
    }
    // Whatever layers the test left go with the library; the device
    // extension outlives it.
    shutdown();
    devices.reset();
    expectNoLiveBlocks(host);
    // A test that clears the flag gets the weaker check, which counts live tables only.
    if (expectsClosedCursors) {
        EXPECT_TRUE(hasNoOpenTables(host));
    } else {
        EXPECT_EQ(0u, host.liveTables());
    }
    HostTest::TearDown();
}

int SceneTest::render(const std::vector<CRyVector4d>& planes)
{
    return access().render(deviceId, deviceContextId, planes);
}

int SceneTest::addPointLayer(bool indexed)
{
    int layerId = 0;
    EXPECT_EQ(0, world->createLayer(BRyLayer::TYPE_POINT, &layerId, __FILE__, __LINE__));
    EXPECT_EQ(0, world->addLayerToScene(sceneId, layerId));
    if (indexed) {
        BRyLayer* layer = world->findLayer(layerId);
        EXPECT_NE(nullptr, layer != nullptr ? layer->getInterface(BRyLayer::TYPE_POINT) : nullptr);
    }
    return layerId;
}

int SceneTest::addStructuralLayer(int count, std::vector<int>* indexIds)
{
    int layerId = 0;
    EXPECT_EQ(0, world->createLayer(BRyLayer::TYPE_STRUCTURAL_OBJECTS, &layerId, __FILE__, __LINE__));
    EXPECT_EQ(0, world->addLayerToScene(sceneId, layerId));
    BRyLayer* layer = world->findLayer(layerId);
    IRyLayerInterfaceKorvelObjects* korvel =
        layer != nullptr ? IRyLayerInterfaceKorvelObjects::cast(
                               host.services(), layer->getInterface(BRyLayer::TYPE_STRUCTURAL_OBJECTS))
                         : nullptr;
    // The early return leaves indexIds as it was, so a caller should check its size before
    // indexing it. On success the ids are appended, not put in place of older ones.
    if (korvel == nullptr) {
        ADD_FAILURE() << "no structural layer interface";
        return layerId;
    }
    for (int i = 0; i < count; ++i) {
        int indexId = 0;
        EXPECT_EQ(0, korvel->createIndex(&indexId));
        indexIds->push_back(indexId);
    }
    return layerId;
}
