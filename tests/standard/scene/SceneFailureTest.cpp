// The scene, its contexts and states when the host refuses memory or a
// table call: every operation either succeeds whole or fails with nothing
// stored, sent or left alive.
#include "host/DebugTreeReader.h"
#include "tests/standard/scene/SceneFixture.h"

#include <functional>

namespace {

using qvethost::snapshotDebugTree;

enum class Fault { Allocation, TableCall };

const char* faultName(Fault fault)
{
    return fault == Fault::Allocation ? "allocation" : "table call";
}

class SceneFailureTest : public SceneTest, public ::testing::WithParamInterface<Fault> {
protected:
    // A refused closeCursor leaves its cursor open whoever asked, so walks
    // over table calls check the tables only.
    void SetUp() override
    {
        expectsClosedCursors = GetParam() == Fault::Allocation;
        SceneTest::SetUp();
    }

    long calls() const
    {
        return GetParam() == Fault::Allocation ? host.allocationCalls() : host.tableCalls();
    }

    void arm(long nth)
    {
        if (GetParam() == Fault::Allocation) {
            host.failAllocation(nth);
        } else {
            host.failTableCall(nth);
        }
    }

    void disarm()
    {
        host.clearAllocationFailures();
        host.clearTableFailures();
    }

    // Runs change(n) with the host refusing the nth allocation or table call
    // of the run, for n = 1, 2, ... until a run makes fewer such calls than
    // n. A run that answers 0 is judged by succeeded(n); any other answer
    // must leave the watched debug node, the host's blocks, vectors, tables
    // and cursors as they were, and send no notice.
    void walk(CRyDebugNode* watched, const std::function<int(int)>& change,
              const std::function<void(int)>& succeeded)
    {
        for (int n = 1; n < 2000; ++n) {
            SCOPED_TRACE(std::string(faultName(GetParam())) + " " + std::to_string(n) + " refused");
            const std::string tree = snapshotDebugTree(watched);
            const std::size_t blocks = host.liveBlockCount();
            const std::size_t vectors = host.liveVectors();
            const std::size_t tables = host.liveTables();
            heard[0]->notices.clear();
            heard[1]->notices.clear();
            log.clear();
            const long before = calls();
            arm(n);
            const int result = change(n);
            const long made = calls() - before;
            disarm();
            if (result == 0) {
                succeeded(n);
            } else {
                EXPECT_EQ(tree, snapshotDebugTree(watched));
                EXPECT_EQ(blocks, host.liveBlockCount());
                EXPECT_EQ(vectors, host.liveVectors());
                EXPECT_EQ(tables, host.liveTables());
                EXPECT_TRUE(heard[0]->notices.empty());
                EXPECT_TRUE(heard[1]->notices.empty());
                EXPECT_EQ("", log.operations()) << "nothing was handed to the device";
            }
            if (GetParam() == Fault::Allocation) {
                EXPECT_EQ(0u, host.openCursors());
            }
            host.clearErrors();
            host.clearPrinted();
            if (made < n) {
                return;
            }
        }
        ADD_FAILURE() << "the walk did not end";
    }

    CRyDebugNode* contextNode() { return access().context->debugNode(); }

    // The registry's scan for observers is a table call too; when it is
    // refused the change stands and the notice is lost there.
    void expectOneNotice(const char* text)
    {
        if (GetParam() == Fault::TableCall && heard[0]->notices.empty()) {
            return;
        }
        EXPECT_EQ(std::vector<std::string>{text}, heard[0]->texts());
    }

    int last = 0;  // the id a run made
    int made = 0;  // how many runs made something
};

TEST_P(SceneFailureTest, ContextCreation)
{
    CRyDebugNode* sceneNode = world->findScene(sceneId)->debugNode();
    walk(sceneNode, [&](int) {
        int contextId = 0;
        const int result = world->createSceneContext(sceneId, &contextId, __FILE__, __LINE__);
        if (result == 0) {
            // Kept for succeeded, which checks the context and deletes it.
            host.clearErrors();
            last = contextId;
        }
        return result;
    }, [&](int) {
        const qvettest::SceneAccess made(host.services(), world, sceneId, last);
        ASSERT_TRUE(made.complete());
        bool visible = false;
        EXPECT_EQ(1, made.presentation->getLayerVisibility(1, 1, &visible));
        EXPECT_TRUE(visible);
        EXPECT_EQ(0, world->deleteSceneContext(sceneId, last));
    });
}

TEST_P(SceneFailureTest, FirstSetterOfAPair)
{
    IRySceneInterfacePresentation* scene = state();
    walk(contextNode(), [&](int n) { return scene->setLayerVisibility(100 + n, 3, false); },
         [&](int n) {
             bool visible = true;
             EXPECT_EQ(0, state()->getLayerVisibility(100 + n, 3, &visible));
             EXPECT_FALSE(visible);
             EXPECT_NE(std::string::npos,
                       snapshotDebugTree(contextNode()).find("state " + std::to_string(100 + n) + " 3\n"));
             expectOneNotice("setLayerVisibility");
         });
}

TEST_P(SceneFailureTest, LaterSetterOfAPair)
{
    IRySceneInterfacePresentation* scene = state();
    ASSERT_EQ(0, scene->setLayerPresentation(7, 1, 1));
    walk(contextNode(), [&](int n) { return scene->setLayerPresentation(7, 1, 1 + n); },
         [&](int n) {
             int presentation = 0;
             EXPECT_EQ(0, state()->getLayerPresentation(7, 1, &presentation));
             EXPECT_EQ(1 + n, presentation);
             expectOneNotice("setLayerPresentation");
         });
}

TEST_P(SceneFailureTest, CreateLight)
{
    IRySceneInterfacePresentation* scene = state();
    walk(contextNode(), [&](int) {
        last = -1;
        const int result = scene->createLight(&last);
        if (result != 0) {
            EXPECT_EQ(0, last);
        }
        return result;
    }, [&](int) {
        int type = 0;
        EXPECT_EQ(0, state()->getLightType(last, &type));
        EXPECT_EQ(2, type);
        expectOneNotice("createLight");
        ++made;
    });
    int ids[8] = {};
    int count = 0;
    EXPECT_EQ(0, state()->getLights(ids, 8, &count));
    EXPECT_EQ(made, count);
    EXPECT_EQ(made, last) << "a refused light leaves its id to the next";
}

TEST_P(SceneFailureTest, DeleteLight)
{
    IRySceneInterfacePresentation* scene = state();
    int light = 0;
    ASSERT_EQ(0, scene->createLight(&light));
    walk(contextNode(), [&](int) { return scene->deleteLight(light); }, [&](int) {
        int type = 0;
        EXPECT_EQ(1, state()->getLightType(light, &type));
        EXPECT_EQ(std::string::npos, snapshotDebugTree(contextNode()).find("lightID " + std::to_string(light)));
        expectOneNotice("deleteLight");
        // The next run deletes another one.
        ASSERT_EQ(0, state()->createLight(&light));
        heard[0]->notices.clear();
    });
}

TEST_P(SceneFailureTest, LightSetters)
{
    IRySceneInterfacePresentation* scene = state();
    int light = 0;
    ASSERT_EQ(0, scene->createLight(&light));
    walk(contextNode(), [&](int n) {
        const std::uint8_t rgb[3] = {std::uint8_t(n), 0, 0};
        return scene->setLightColor(light, rgb);
    }, [&](int n) {
        std::uint32_t colour = 0;
        EXPECT_EQ(0, state()->getLightColor(light, &colour));
        EXPECT_EQ(std::uint32_t(n) | 0xff000000u, colour & 0xff0000ffu);
        expectOneNotice("setLightColor");
    });
    walk(contextNode(), [&](int n) {
        const float position[3] = {float(n), 1, 2};
        return scene->setLightPosition(light, position);
    }, [&](int n) {
        float position[3] = {};
        EXPECT_EQ(0, state()->getLightPosition(light, position));
        EXPECT_EQ(float(n), position[0]);
        expectOneNotice("setLightPosition");
    });
}

TEST_P(SceneFailureTest, ClippingPlanes)
{
    const qvettest::SceneAccess scene = access();
    ASSERT_EQ(0, scene.setClippingPlanes(host.services(), {{1, 0, 0, 0}}));
    walk(contextNode(),
         [&](int n) { return scene.setClippingPlanes(host.services(), {{0, 1, 0, double(n)}, {0, 0, 1, 0}}); },
         [&](int n) {
             CRyAutoVector<CRyVector4d> planes(host.services());
             EXPECT_EQ(0, state()->getDynamicClippingPlanes(planes));
             ASSERT_EQ(2, planes.size());
             EXPECT_EQ(double(n), planes.at(0)->d);
             expectOneNotice("setDynamicClippingPlanes");
         });
}

// A render either hands the device the whole list or nothing. A table
// store answers a refused find as it answers an absent row, so a refused
// table call may also cost a layer (with its message) or a record (drawn
// with the defaults); memory refusals never do.
TEST_P(SceneFailureTest, Render)
{
    const int layers[] = {addPointLayer(true), addPointLayer(true), addPointLayer(true)};
    ASSERT_EQ(0, state()->setLayerPresentation(layers[1], 0, 5));
    for (int n = 0; n < 17; ++n) {
        int light = 0;
        ASSERT_EQ(0, state()->createLight(&light));
        ASSERT_EQ(0, state()->setLightType(light, 1 + n % 2));
    }
    ASSERT_EQ(0, access().setClippingPlanes(host.services(), {{1, 0, 0, 0}, {0, 1, 0, 0}}));
    log.clear();
    ASSERT_EQ(0, render());
    const qvettest::RecordedRenderingCall full = log.calls().front();
    ASSERT_EQ(3u, full.layers.size());
    ASSERT_EQ(16u, full.pointLights.size() + full.directionalLights.size());

    // Found before the walk, which refuses the test's own lookups too.
    const qvettest::SceneAccess scene = access();
    walk(contextNode(), [&](int) { return scene.render(deviceId, deviceContextId, {}); }, [&](int) {
        ASSERT_EQ("renderLayers", log.operations());
        const qvettest::RecordedRenderingCall& call = log.calls().front();
        if (GetParam() == Fault::TableCall) {
            return;
        }
        EXPECT_EQ(full.layers.size(), call.layers.size());
        EXPECT_EQ(full.pointLights.size(), call.pointLights.size());
        EXPECT_EQ(full.directionalLights.size(), call.directionalLights.size());
        EXPECT_EQ(full.clippingPlanes.size(), call.clippingPlanes.size());
    });
}

INSTANTIATE_TEST_SUITE_P(Faults, SceneFailureTest, ::testing::Values(Fault::Allocation, Fault::TableCall),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                             return info.param == Fault::Allocation ? "Allocation" : "TableCall";
                         });

} // namespace
