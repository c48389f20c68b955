// Layers joining scenes, scene contexts and their observers, and the
// invalidation notices layers send.

#include "IRyNotifyReasonInvalidateArea.h"
#include "IRyNotifyReasonInvalidateLayer.h"
#include "IRyNotifyReasonInvalidateVolume.h"
#include "tests/core/LifecycleFixture.h"
#include "tests/core/RegistryFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using Attachments = std::vector<std::pair<int, int>>;

// Keeps a copy of what each notice said, since the notice itself lives only
// for the call.
class NoticeRecorder : public BRyContextObserver {
public:
    // The host services are kept because the casts in onNotify need them.
    explicit NoticeRecorder(IRyCRT* crt) : crt(crt) {}

    int onNotify(int objectId, int contextId, const BRyNotifyReason* reason) override
    {
        // A new notice starts with all its numbers at zero, so fields that a kind does not carry
        // stay zero.
        Notice notice;
        notice.objectId = objectId;
        notice.contextId = contextId;
        notice.type = reason->type();
        // The type decides which cast fits, and the reason is read through that interface alone.
        switch (reason->type()) {
        case RY_NOTIFY_INVALIDATE_VOLUME: {
            auto volume = IRyNotifyReasonInvalidateVolume::cast(crt, reason);
            volume->get(&notice.layerId, notice.min, notice.max);
            notice.text = volume->text();
            break;
        }
        case RY_NOTIFY_INVALIDATE_AREA: {
            // An area has one point in space and two corners in the plane. The point goes into
            // min, and max stays zero.
            auto area = IRyNotifyReasonInvalidateArea::cast(crt, reason);
            area->get(&notice.layerId, notice.min, notice.low, notice.high);
            notice.text = area->text();
            break;
        }
        case RY_NOTIFY_INVALIDATE_LAYER: {
            auto layer = IRyNotifyReasonInvalidateLayer::cast(crt, reason);
            layer->get(&notice.layerId);
            notice.text = layer->text();
            break;
        }
        // Other kinds, such as PlainNotice, are still recorded, with their ids and type but no
        // layer or text.
        default:
            break;
        }
        notices.push_back(notice);
        return 0;
    }

    struct Notice {
        int objectId = 0;
        int contextId = 0;
        int type = 0;
        int layerId = 0;
        double min[3] = {};
        double max[3] = {};
        float low[2] = {};
        float high[2] = {};
        std::string text;
    };

    IRyCRT* crt;
    std::vector<Notice> notices;
};

}  // namespace

class SceneMembershipTest : public LifecycleTest {
protected:
    void SetUp() override
    {
        LifecycleTest::SetUp();
        world = newWorld(&worldId);
        // The ids written through the pointers are what the world's methods take later. The cast
        // holds only while the library makes a TestLayer for these layer kinds.
        first = static_cast<TestLayer*>(library->createLayer(8, worldId, &firstId, "a.cpp", 1));
        second = static_cast<TestLayer*>(library->createLayer(6, worldId, &secondId, "b.cpp", 2));
        library->createScene(1, worldId, &sceneId, "scene.cpp", 3);
        // Drops what the setup printed, so that a test sees its own output alone.
        host.clearPrinted();
    }

    int worldId = 0, firstId = 0, secondId = 0, sceneId = 0;
    CRyWorld* world = nullptr;
    TestLayer* first = nullptr;
    TestLayer* second = nullptr;
};

TEST_F(SceneMembershipTest, ANewSceneContextIsAnnouncedToEveryLayerOfTheScene)
{
    // The scene has no context yet, so joining it tells the layers nothing.
    ASSERT_EQ(world->addLayerToScene(sceneId, firstId), 0);
    ASSERT_EQ(world->addLayerToScene(sceneId, secondId), 0);
    EXPECT_TRUE(first->attached.empty());

    int contextId = 0;
    // Both layers are already in the scene, so creating the context tells each of them once, with
    // the scene's id and the new context's id.
    ASSERT_EQ(world->createSceneContext(sceneId, &contextId, "ctx.cpp", 4), 0);
    EXPECT_EQ(first->attached, (Attachments{{sceneId, contextId}}));
    EXPECT_EQ(second->attached, (Attachments{{sceneId, contextId}}));
    // A scene with a context left refuses deletion, so the context is removed before teardown.
    EXPECT_EQ(world->deleteSceneContext(sceneId, contextId), 0);
}

TEST_F(SceneMembershipTest, AJoiningLayerHearsOfEveryContextOfTheSceneOnce)
{
    int contextA = 0, contextB = 0;
    world->createSceneContext(sceneId, &contextA, "ctx.cpp", 4);
    world->createSceneContext(sceneId, &contextB, "ctx.cpp", 5);

    // The contexts are older than the membership. Joining has to catch up on both of them, since
    // the layer was not in the scene when they were made.
    EXPECT_EQ(world->addLayerToScene(sceneId, firstId), 0);
    Attachments heard = first->attached;
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (Attachments{{sceneId, contextA}, {sceneId, contextB}}));

    // A second join of the same pair is refused and tells nothing more.
    EXPECT_EQ(world->addLayerToScene(sceneId, firstId), 1);
    EXPECT_EQ(first->attached.size(), 2u);

    // Leaving the scene is not announced through attached, so the count stays at 2.
    EXPECT_EQ(world->removeLayerFromScene(sceneId, firstId), 0);
    EXPECT_EQ(world->removeLayerFromScene(sceneId, firstId), 1);
    EXPECT_EQ(first->attached.size(), 2u);
    world->deleteSceneContext(sceneId, contextA);
    world->deleteSceneContext(sceneId, contextB);
}

TEST_F(SceneMembershipTest, NoticesReachTheObserversOfEveryContextShowingTheLayer)
{
    int contextId = 0;
    world->createSceneContext(sceneId, &contextId, "ctx.cpp", 4);
    world->addLayerToScene(sceneId, firstId);
    NoticeRecorder recorder(host.services());
    // The observer is tied to the scene's context and never names the layer. Notices find it
    // through the layer's membership of the scene.
    ASSERT_EQ(world->addObserver(sceneId, contextId, &recorder), 0);

    const double min[3] = {1, 2, 3};
    const double max[3] = {4, 5, 6};
    const double point[3] = {7, 8, 9};
    const float low[2] = {-1.5f, -2.5f};
    const float high[2] = {3.5f, 4.5f};
    // Longer than a notice keeps: 300 characters go in and the first 255 come out.
    const std::string longText(300, 't');
    // The three calls differ in kind and text, and the recorder keeps them in the order sent,
    // which the indexes below rely on.
    EXPECT_EQ(world->notifyRedrawArea(firstId, min, max, "setLocation (new)"), 0);
    EXPECT_EQ(world->notifyRedrawArea2D(firstId, point, low, high, longText.c_str()), 0);
    EXPECT_EQ(world->notifyRedrawLayer(firstId, "setMaterialColor"), 0);
    // The other layer is in no scene: nobody hears of it.
    EXPECT_EQ(world->notifyRedrawLayer(secondId, "unseen"), 0);

    ASSERT_EQ(recorder.notices.size(), 3u);
    for (const auto& notice : recorder.notices) {
        EXPECT_EQ(notice.objectId, sceneId);
        EXPECT_EQ(notice.contextId, contextId);
        EXPECT_EQ(notice.layerId, firstId);
    }
    EXPECT_EQ(recorder.notices[0].type, 1);
    EXPECT_EQ(recorder.notices[0].text, "setLocation (new)");
    EXPECT_EQ(recorder.notices[0].min[2], 3.0);
    EXPECT_EQ(recorder.notices[0].max[0], 4.0);
    EXPECT_EQ(recorder.notices[1].type, 4);
    EXPECT_EQ(recorder.notices[1].text, longText.substr(0, 255));
    // This is the second coordinate of the point, since the recorder keeps an area's point in min.
    EXPECT_EQ(recorder.notices[1].min[1], 8.0);
    EXPECT_EQ(recorder.notices[1].low[1], -2.5f);
    EXPECT_EQ(recorder.notices[1].high[0], 3.5f);
    EXPECT_EQ(recorder.notices[2].type, 3);
    EXPECT_EQ(recorder.notices[2].text, "setMaterialColor");
    EXPECT_TRUE(host.errors().empty());

    // The recorder is a local, so its row has to go before the function ends.
    EXPECT_EQ(world->removeObserver(sceneId, contextId, &recorder), 0);
    world->deleteSceneContext(sceneId, contextId);
}

TEST_F(SceneMembershipTest, ObserversAreKeptPerContextAndRemovedExactly)
{
    int contextA = 0, contextB = 0;
    world->createSceneContext(sceneId, &contextA, "ctx.cpp", 4);
    world->createSceneContext(sceneId, &contextB, "ctx.cpp", 5);
    NoticeRecorder onA(host.services()), onB(host.services());
    world->addObserver(sceneId, contextA, &onA);
    world->addObserver(sceneId, contextB, &onB);

    CRyAutoVector<BRyContextObserver*> observers(host.services());
    ASSERT_TRUE(world->getObservers(sceneId, contextA, observers));
    ASSERT_EQ(observers.size(), 1);
    EXPECT_EQ(*observers.at(0), &onA);

    // Context 0 reaches every context of the scene.
    PlainNotice notice;
    // The plain notice has no layer, so the recorders' counts are what matters: one each after
    // context 0, and a second for onB alone after contextB.
    EXPECT_TRUE(world->notifyObservers(sceneId, 0, &notice));
    EXPECT_EQ(onA.notices.size(), 1u);
    EXPECT_EQ(onB.notices.size(), 1u);
    EXPECT_TRUE(world->notifyObservers(sceneId, contextB, &notice));
    EXPECT_EQ(onA.notices.size(), 1u);
    EXPECT_EQ(onB.notices.size(), 2u);

    // onB is registered under the other context. The call answers 1 and raises an error, and onB's
    // own row stays, as the listing of contextB shows further down.
    EXPECT_EQ(world->removeObserver(sceneId, contextA, &onB), 1);
    EXPECT_EQ(host.errors().size(), 1u);
    EXPECT_EQ(world->removeObservers(sceneId, contextA), 0);
    ASSERT_TRUE(world->getObservers(sceneId, contextA, observers));
    EXPECT_EQ(observers.size(), 0);
    ASSERT_TRUE(world->getObservers(sceneId, contextB, observers));
    EXPECT_EQ(observers.size(), 1);

    CRyAutoVector<int> contexts(host.services());
    ASSERT_TRUE(world->getContexts(sceneId, contexts));
    EXPECT_EQ(contexts.size(), 2);
    // The observers go before their contexts and before the recorders leave scope.
    world->removeObservers(sceneId, contextB);
    world->deleteSceneContext(sceneId, contextA);
    world->deleteSceneContext(sceneId, contextB);
}

TEST_F(SceneMembershipTest, LayerNoticesFanOutToAtMost1024Pairs)
{
    world->addLayerToScene(sceneId, firstId);
    std::vector<int> contexts(1025);
    for (int& contextId : contexts)
        world->createSceneContext(sceneId, &contextId, "ctx.cpp", 1);
    // All recorders are made at once, so the addresses given to the world stay valid.
    std::vector<NoticeRecorder> recorders(contexts.size(), NoticeRecorder(host.services()));
    for (std::size_t index = 0; index < contexts.size(); ++index)
        world->addObserver(sceneId, contexts[index], &recorders[index]);
    // Clears what the preparation printed, so that the check below covers the notice alone.
    host.clearPrinted();

    // The fan-out lists are the library's own: sending allocates nothing.
    const long allocationsBefore = host.allocationCalls();
    world->notifyRedrawLayer(firstId, "setMaterialColor");
    EXPECT_EQ(host.allocationCalls(), allocationsBefore);
    std::size_t told = 0;
    for (const NoticeRecorder& recorder : recorders)
        told += recorder.notices.size();
    // One context more than the limit means that one recorder hears nothing, and nothing is
    // printed about it.
    EXPECT_EQ(told, 1024u);
    EXPECT_EQ(host.printedText(), "");

    // Goes through all 1025 contexts, including the one whose observer was not told.
    for (int contextId : contexts) {
        world->removeObservers(sceneId, contextId);
        world->deleteSceneContext(sceneId, contextId);
    }
}

TEST_F(SceneMembershipTest, SceneLayersAreListedByScene)
{
    world->addLayerToScene(sceneId, firstId);
    world->addLayerToScene(sceneId, secondId);
    CRyAutoVector<int> layers(host.services());
    ASSERT_TRUE(world->getSceneLayers(sceneId, layers));
    std::vector<int> listed = {*layers.at(0), *layers.at(1)};
    std::sort(listed.begin(), listed.end());
    // The expected list is not sorted itself, so it relies on the first layer having the smaller
    // id.
    EXPECT_EQ(listed, (std::vector<int>{firstId, secondId}));
    // A scene id that has no layers is not an error. The answer is true, and the two layers from
    // the last query are cleared from the list.
    ASSERT_TRUE(library->getSceneLayers(sceneId + 100, layers));
    EXPECT_EQ(layers.size(), 0);
}
