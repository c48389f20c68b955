// The window's attachments and life: what it attaches it detaches exactly,
// refusals change nothing, and a deleted or half-made window leaves nothing.
#include "BRyContextObserver.h"
#include "tests/standard/window/WindowFixture.h"

#include <gtest/gtest.h>

namespace windowtest {
namespace {

// Drives the window through its setters and its view's handler, then judges the result from the
// other side: the world's observer registry, the views' handler pointers and the log of device
// context calls. Tests delete the extra scenes, contexts and views they create, because the
// fixture's tear-down expects the host to hold nothing.
class WindowAttachTest : public WindowTest {
protected:
    // Observers the registry holds for a context of the scene.
    int observerCount(int contextId)
    {
        // Asks the world, not the window, so an observer the window has forgotten still counts.
        // Contexts are looked up under the fixture's scene only.
        CRyAutoVector<BRyContextObserver*> observers(host.services());
        world->getObservers(sceneId, contextId, observers);
        return observers.size();
    }
};

TEST_F(WindowAttachTest, ObserverFollowsTheContextAndLeavesExactlyThePairItJoined)
{
    ASSERT_EQ(0, window->setScene(sceneId));
    ASSERT_EQ(0, window->setSceneContext(contextIds[0]));
    EXPECT_EQ(1, observerCount(contextIds[0]));
    // The same context again attaches nothing twice.
    EXPECT_EQ(0, window->setSceneContext(contextIds[0]));
    EXPECT_EQ(1, observerCount(contextIds[0]));
    ASSERT_EQ(0, window->setSceneContext(contextIds[1]));
    EXPECT_EQ(0, observerCount(contextIds[0]));
    EXPECT_EQ(1, observerCount(contextIds[1]));
    int context = 0;
    EXPECT_EQ(0, window->getSceneContext(&context));
    EXPECT_EQ(contextIds[1], context);

    // The scene changed under the context: clearing still finds the pair.
    int otherScene = 0;
    ASSERT_EQ(0, world->createScene(qvettest::kStandardScene, &otherScene, __FILE__, __LINE__));
    ASSERT_EQ(0, window->setScene(otherScene));
    // Context 0 means none. The observer was joined under (sceneId, contextIds[1]) while the
    // window now holds otherScene, so a detach built from the current scene would miss it and the
    // count below would stay 1.
    ASSERT_EQ(0, window->setSceneContext(0));
    EXPECT_EQ(0, observerCount(contextIds[1]));

    // A context of another scene is refused and nothing changes.
    ASSERT_EQ(0, window->setScene(sceneId));
    // Makes the error expected below belong to the steps that follow, not to earlier ones.
    host.clearErrors();
    int foreign = 0;
    ASSERT_EQ(0, world->createSceneContext(otherScene, &foreign, __FILE__, __LINE__));
    EXPECT_EQ(1, window->setSceneContext(foreign));
    EXPECT_FALSE(host.errors().empty());
    // The context was cleared above, so 1 here means the refused one was not stored.
    EXPECT_EQ(1, window->getSceneContext(&context));
    ASSERT_EQ(0, world->deleteSceneContext(otherScene, foreign));
    ASSERT_EQ(0, world->deleteScene(otherScene));
}

TEST_F(WindowAttachTest, ANewViewTakesTheHandlerFromTheOldOne)
{
    int second = 0;
    ASSERT_EQ(0, world->createView(2, &second, __FILE__, __LINE__));
    ASSERT_EQ(0, window->setView(viewId));
    EXPECT_NE(nullptr, view(viewId)->handler());
    ASSERT_EQ(0, window->setView(second));
    EXPECT_EQ(nullptr, view(viewId)->handler());
    EXPECT_NE(nullptr, view(second)->handler());
    int shown = 0;
    EXPECT_EQ(0, window->getView(&shown));
    EXPECT_EQ(second, shown);
    ASSERT_EQ(0, window->setView(0));
    EXPECT_EQ(nullptr, view(second)->handler());
    // Without a view the getter answers 1 but still writes: shown held the second view's id and
    // becomes 0.
    EXPECT_EQ(1, window->getView(&shown));
    EXPECT_EQ(0, shown);

    // Subtypes 0 and 4 are refused; a stale id is reported.
    int refused = 0;
    // The world creates this view without complaint, so the refusal comes from the window's own
    // check.
    ASSERT_EQ(0, world->createView(4, &refused, __FILE__, __LINE__));
    EXPECT_EQ(1, window->setView(refused));
    EXPECT_EQ(1, window->setView(9999));
    EXPECT_EQ(1, window->getView(&shown));
    ASSERT_EQ(0, world->deleteView(refused));
    ASSERT_EQ(0, world->deleteView(second));
}

TEST_F(WindowAttachTest, DeletedWindowLeavesFrameHandlerAndObserverDetached)
{
    attachAll();
    const CRyRect area(0, 0, 200, 100);
    ASSERT_EQ(0, handler()->onPaint(&area, 1, 0, 1, &area));
    EXPECT_EQ(1, observerCount(contextIds[0]));
    // Drops the calls made by attaching and painting, so the exact string below holds the
    // deletion's calls alone, in order.
    log.clear();
    ASSERT_EQ(0, world->deleteWindow(windowId));
    EXPECT_EQ("detachView unregisterHandler", log.operations());
    EXPECT_EQ(nullptr, view(viewId)->handler());
    EXPECT_EQ(0, observerCount(contextIds[0]));
    // Notices of the context reach no window any more.
    const qvettest::SceneAccess scene(host.services(), world, sceneId, contextIds[0]);
    const std::uint32_t ambient = 0x102030;
    log.clear();
    // With an observer left behind, this change could still reach the deleted window.
    ASSERT_EQ(0, scene.presentation->setAmbientLight(&ambient));
    EXPECT_EQ("", log.operations());
}

TEST_F(WindowAttachTest, ShutDownWithEverythingAttachedLeavesNothing)
{
    attachAll();
    // One segment is two points of three doubles. It gives the cursor stored segments to release
    // at shutdown. The temporary array lives only until this call ends.
    cursor->setCursorPolyline(2, 1, std::array<double, 6>{1, 2, 3, 4, 5, 6}.data());
    // The fixture's tear-down expects the host to hold nothing.
}

TEST_F(WindowAttachTest, DeviceContextAttachRefusalsKeepWhatWasStored)
{
    ASSERT_EQ(0, window->setView(viewId));
    // The view is set first so that storing the device context has something to attach, and this
    // answer makes that attach fail.
    log.setAnswer("attachView", 1);
    EXPECT_EQ(1, window->setRenderingDeviceContext(deviceId, deviceContextId));
    int device = -1;
    int context = -1;
    window->getRenderingDeviceContext(&device, &context);
    // Both start at -1, so 0 shows that the getter wrote them and that the failed pair was not
    // kept.
    EXPECT_EQ(0, device);
    EXPECT_EQ(0, context);
    // Attaching works again, so the next two refusals come from the unknown ids.
    log.setAnswer("attachView", 0);
    EXPECT_EQ(1, window->setRenderingDeviceContext(deviceId, 9999));
    EXPECT_EQ(1, window->setRenderingDeviceContext(9999, deviceContextId));
    ASSERT_EQ(0, window->setRenderingDeviceContext(deviceId, deviceContextId));
    log.clear();
    // A display change detaches and attaches again, then redraws.
    EXPECT_EQ(0, handler()->onDisplayChanged());
    EXPECT_EQ("detachView attachView invalidate", log.operations());
    EXPECT_EQ(0, window->setRenderingDeviceContext(0, 0));
    EXPECT_EQ(0, window->setView(0));
}

TEST_F(WindowAttachTest, EveryRefusedAllocationOrTableCallGivesNoWindowOrAWholeOne)
{
    bool refused[2] = {false, false};
    // Fails the nth allocation, then the nth table call, of one creation. The loop has no
    // condition of its own: the check at its end stops it after round 401, once both kinds have
    // run.
    for (long nth = 1;; ++nth) {
        for (bool tables : {false, true}) {
            SCOPED_TRACE(testing::Message() << (tables ? "table call " : "allocation ") << nth);
            if (tables) {
                host.failTableCall(nth);
            } else {
                host.failAllocation(nth);
            }
            int id = 0;
            const int result = world->createWindow(CRyWindow::SUBTYPE, &id, __FILE__, __LINE__);
            // Cleared before any check, since a failure creation never reached would otherwise
            // strike a later call.
            host.clearAllocationFailures();
            host.clearTableFailures();
            if (result != 0) {
                refused[tables ? 1 : 0] = true;
                EXPECT_EQ(2, result);
                EXPECT_EQ(nullptr, world->findWindow(id));
                continue;
            }
            CRyWindow* made = dynamic_cast<CRyWindow*>(world->findWindow(id));
            ASSERT_NE(nullptr, made);
            // A window reported as created must be complete, with all its attributes and its
            // interface, not merely findable.
            EXPECT_EQ(7, made->debugNode()->attributeCount());
            EXPECT_NE(nullptr, made->getInterface(3));
            EXPECT_EQ(0, world->deleteWindow(id));
        }
        if (nth > 400) {
            break;
        }
    }
    // The loop reached the window's own allocations and table calls.
    EXPECT_TRUE(refused[0]);
    EXPECT_TRUE(refused[1]);
}

} // namespace
} // namespace windowtest
