// What a scene hands a rendering-device context: the render list built from
// the scene's layers and the state of one of its contexts, compared entry by
// entry with the list the test derives from what it set.
#include "BRyLayer.h"
#include "IRySceneInterface.h"
#include "tests/standard/scene/SceneFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace {

// A light as the test set it.
struct SetLight {
    int type;
    lightentry_t point;
    lightentry_t directional;
};

// The list a scene should hand over. Layers and lights come in the order of
// the scene's members and of the light table, which the store decides; the
// cases give them in any order and the test puts them in that one.
struct ExpectedList {
    std::vector<layerentry_t> layers;
    std::uint32_t ambient = 0xff191919u;
    std::map<int, SetLight> lights;
    std::vector<lightentry_t> pointLights;
    std::vector<lightentry_t> directionalLights;
    std::vector<CRyVector4d> clippingPlanes;
    std::string printed;  // a message the render prints
    std::size_t errors = 0;  // reports of the render
};

std::string describe(const layerentry_t& e)
{
    return "{" + std::to_string(e.layerId) + ", " + std::to_string(e.indexId) + ", " + std::to_string(e.rendererId) +
           ", " + std::to_string(e.presentationId) + ", " + std::to_string(e.stateBlockId) + "}";
}

std::string describe(const lightentry_t& e)
{
    return "{" + std::to_string(e.colour) + ", " + std::to_string(e.x) + ", " + std::to_string(e.y) + ", " +
           std::to_string(e.z) + "}";
}

std::string describe(const CRyVector4d& p)
{
    return "{" + std::to_string(p.a) + ", " + std::to_string(p.b) + ", " + std::to_string(p.c) + ", " +
           std::to_string(p.d) + "}";
}

template <class T>
std::vector<std::string> described(const std::vector<T>& items)
{
    std::vector<std::string> out;
    for (const T& item : items) {
        out.push_back(describe(item));
    }
    return out;
}

// The four side planes of a region as a window hands them over.
const std::vector<CRyVector4d> kSides = {{1, 0, 0, 5}, {-1, 0, 0, 5}, {0, 1, 0, 5}, {0, -1, 0, 5}};

class SceneRenderTest : public SceneTest, public ::testing::WithParamInterface<int> {
protected:
    typedef void (SceneRenderTest::*Build)(ExpectedList&);
    struct Case {
        const char* what;
        Build build;
    };
public:
    static const Case kCases[];
    static int caseCount();

protected:
    layerentry_t pair(int layerId, int position, int presentationId, int stateBlockId)
    {
        layerentry_t entry{layerId, 0, 0, presentationId, stateBlockId};
        BRyLayer* layer = world->findLayer(layerId);
        EXPECT_EQ(0, layer != nullptr ? layer->getIndex(position, &entry.indexId, &entry.rendererId) : 1);
        return entry;
    }

    void emptyScene(ExpectedList&) {}

    // A point layer asked for nothing has no index yet and adds no entry;
    // the layers around it are listed as they are.
    void pointLayers(ExpectedList& expected)
    {
        const int first = addPointLayer(true);
        addPointLayer(false);
        const int third = addPointLayer(true);
        const layerentry_t chosen = pair(third, 0, 77, 5);
        ASSERT_EQ(0, state()->setLayerPresentation(third, chosen.indexId, 77));
        ASSERT_EQ(0, state()->setLayerStateblock(third, chosen.indexId, 5));
        expected.layers = {pair(first, 0, 0, 0), chosen};
    }

    // Three indexes: one hidden, one with a record of its own, one drawn
    // with the record of the layer's index 0.
    void structuralLayer(ExpectedList& expected)
    {
        std::vector<int> indexes;
        const int layerId = addStructuralLayer(3, &indexes);
        ASSERT_EQ(3u, indexes.size());
        ASSERT_EQ(0, state()->setLayerPresentation(layerId, 0, 9));
        ASSERT_EQ(0, state()->setLayerStateblock(layerId, 0, 4));
        ASSERT_EQ(0, state()->setLayerVisibility(layerId, indexes[1], false));
        ASSERT_EQ(0, state()->setLayerPresentation(layerId, indexes[2], 12));
        BRyLayer* layer = world->findLayer(layerId);
        int count = 0;
        ASSERT_EQ(0, layer->getIndexCount(&count));
        ASSERT_EQ(3, count);
        for (int position = 0; position < count; ++position) {
            layerentry_t entry = pair(layerId, position, 0, 0);
            if (entry.indexId == indexes[0]) {
                entry.presentationId = 9;
                entry.stateBlockId = 4;
                expected.layers.push_back(entry);
            } else if (entry.indexId == indexes[2]) {
                entry.presentationId = 12;
                expected.layers.push_back(entry);
            }
        }
    }

    void deletedMember(ExpectedList& expected)
    {
        const int before = addPointLayer(true);
        const int gone = addPointLayer(true);
        const int after = addPointLayer(true);
        ASSERT_EQ(0, world->deleteLayer(gone));
        expected.layers = {pair(before, 0, 0, 0), pair(after, 0, 0, 0)};
        expected.printed = "Layer " + std::to_string(gone) + " attached to Scene " + std::to_string(sceneId) +
                           " but not found.\n";
    }

    // 17 lights of the types 1, 2, 0, 3 in turn: the first 16 are looked
    // at, type 0 is reported and type 3 left out silently.
    void lights(ExpectedList& expected)
    {
        const std::uint32_t ambient = 0x80402010u;
        ASSERT_EQ(0, state()->setAmbientLight(&ambient));
        expected.ambient = ambient;
        const int types[] = {1, 2, 0, 3};
        for (int n = 0; n < 17; ++n) {
            int id = 0;
            ASSERT_EQ(0, state()->createLight(&id));
            const int type = types[n % 4];
            const std::uint8_t rgb[3] = {std::uint8_t(n), std::uint8_t(2 * n), std::uint8_t(3 * n)};
            const float position[3] = {float(n), 0.5f, -float(n)};
            const float direction[3] = {0.0f, -1.0f, float(n) / 4};
            ASSERT_EQ(0, state()->setLightType(id, type));
            ASSERT_EQ(0, state()->setLightColor(id, rgb));
            ASSERT_EQ(0, state()->setLightPosition(id, position));
            ASSERT_EQ(0, state()->setLightDirection(id, direction));
            // Bytes R, G, B, A in memory order, the alpha of a new light.
            const std::uint8_t bytes[4] = {rgb[0], rgb[1], rgb[2], 0xff};
            std::uint32_t colour = 0;
            std::memcpy(&colour, bytes, sizeof colour);
            expected.lights[id] = {type, {colour, position[0], position[1], position[2]},
                                   {colour, direction[0], direction[1], direction[2]}};
        }
    }

    // The first 16 lights of the light table go to the device: point lights
    // with their position, directional ones with their direction; type 0 is
    // reported.
    void orderLights(ExpectedList& expected)
    {
        int ids[32] = {};
        int count = 0;
        ASSERT_EQ(0, state()->getLights(ids, 32, &count));
        ASSERT_EQ(expected.lights.size(), static_cast<std::size_t>(count));
        for (int i = 0; i < count && i < 16; ++i) {
            const SetLight& light = expected.lights.at(ids[i]);
            if (light.type == 1) {
                expected.pointLights.push_back(light.point);
            } else if (light.type == 2) {
                expected.directionalLights.push_back(light.directional);
            } else if (light.type == 0) {
                ++expected.errors;
            }
        }
    }

    // Entries of a layer keep the order of its pairs; the layers come in the
    // order of the scene's members.
    void orderLayers(ExpectedList& expected)
    {
        CRyAutoVector<int> members(host.services());
        ASSERT_TRUE(world->getSceneLayers(sceneId, members));
        std::map<int, int> rank;
        for (int i = 0; i < members.size(); ++i) {
            rank[*members.at(i)] = i;
        }
        std::stable_sort(expected.layers.begin(), expected.layers.end(),
                         [&](const layerentry_t& a, const layerentry_t& b) {
                             return rank.at(a.layerId) < rank.at(b.layerId);
                         });
    }

    void planes(ExpectedList& expected)
    {
        expected.clippingPlanes = {{0, 0, 1, 2.5}, {-1, 0.5, 0, 1e6}, {0, 0, -1, -0.25}};
        ASSERT_EQ(0, access().setClippingPlanes(host.services(), expected.clippingPlanes));
    }
};

const SceneRenderTest::Case SceneRenderTest::kCases[] = {
    {"empty scene", &SceneRenderTest::emptyScene},
    {"point layers with and without their interface", &SceneRenderTest::pointLayers},
    {"structural layer with three indexes", &SceneRenderTest::structuralLayer},
    {"deleted member", &SceneRenderTest::deletedMember},
    {"17 lights", &SceneRenderTest::lights},
    {"clipping planes", &SceneRenderTest::planes},
};

TEST_P(SceneRenderTest, TheListHoldsTheVisiblePairsTheAmbientColourTheLightsAndThePlanes)
{
    const Case& c = kCases[GetParam()];
    SCOPED_TRACE(c.what);
    ExpectedList expected;
    (this->*c.build)(expected);
    orderLayers(expected);
    orderLights(expected);
    ASSERT_FALSE(HasFatalFailure());
    host.clearPrinted();
    host.clearErrors();
    log.clear();

    ASSERT_EQ(0, render(kSides));
    ASSERT_EQ("renderLayers", log.operations());
    const qvettest::RecordedRenderingCall& call = log.calls().front();
    EXPECT_EQ(described(kSides), described(call.planes));
    EXPECT_EQ(described(expected.layers), described(call.layers));
    EXPECT_EQ(expected.ambient, call.ambientColour);
    EXPECT_EQ(described(expected.pointLights), described(call.pointLights));
    EXPECT_EQ(described(expected.directionalLights), described(call.directionalLights));
    EXPECT_EQ(described(expected.clippingPlanes), described(call.clippingPlanes));
    if (!expected.printed.empty()) {
        EXPECT_NE(std::string::npos, host.printedText().find(expected.printed)) << host.printedText();
    }
    std::size_t sceneErrors = 0;
    for (const auto& report : host.errors()) {
        sceneErrors += std::string(report.file).find("CRyScene.cpp") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(expected.errors, sceneErrors);
    host.clearErrors();
    host.clearPrinted();
}

int SceneRenderTest::caseCount()
{
    return static_cast<int>(sizeof kCases / sizeof kCases[0]);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneRenderTest, ::testing::Range(0, SceneRenderTest::caseCount()));

// A state that serves no presentation interface, or one of a foreign type.
class ForeignState : public BRySceneState {
public:
    explicit ForeignState(IRySceneInterface* served) : m_served(served) {}
    IRySceneInterface* getInterface(int) override { return m_served; }

private:
    IRySceneInterface* m_served;
};

class ForeignInterface : public IRySceneInterface {
public:
    ForeignInterface() : IRySceneInterface(7) {}
};

TEST_F(SceneTest, RefusedRendersHandNothingToTheDevice)
{
    addPointLayer(true);
    const qvettest::SceneAccess scene = access();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<CRyVector4d> nanPlane = {{1, 0, 0, 5}, {0, nan, 0, 5}};
    const std::vector<CRyVector4d> infPlane = {{1, 0, 0, inf}};
    ForeignInterface foreign;
    ForeignState silent(nullptr);
    ForeignState wrong(&foreign);
    struct Case {
        const char* what;
        int deviceContextId;
        BRySceneState* state;
        int planeCount;
        const CRyVector4d* planes;
        bool reported;
    };
    const Case cases[] = {
        // The library's find reports what it does not find.
        {"missing device context", deviceContextId + 1000, scene.state, 4, kSides.data(), true},
        {"missing device", deviceContextId, scene.state, 4, kSides.data(), true},
        {"null state", deviceContextId, nullptr, 4, kSides.data(), true},
        {"negative plane count", deviceContextId, scene.state, -1, kSides.data(), true},
        {"null planes", deviceContextId, scene.state, 4, nullptr, true},
        {"NaN side plane", deviceContextId, scene.state, 2, nanPlane.data(), true},
        {"infinite side plane", deviceContextId, scene.state, 1, infPlane.data(), true},
        {"state without presentation interface", deviceContextId, &silent, 4, kSides.data(), false},
        {"state with a foreign interface", deviceContextId, &wrong, 4, kSides.data(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        host.clearErrors();
        const std::size_t blocks = host.liveBlockCount();
        const std::size_t vectors = host.liveVectors();
        const int device = std::string(c.what) == "missing device" ? deviceId + 1000 : deviceId;
        EXPECT_EQ(1, scene.scene->render(device, c.deviceContextId, c.state, c.planeCount, c.planes));
        EXPECT_EQ("", log.operations());
        EXPECT_EQ(c.reported, !host.errors().empty());
        EXPECT_EQ(blocks, host.liveBlockCount()) << "the render list went back";
        EXPECT_EQ(vectors, host.liveVectors());
    }
    // Without side planes the list still goes over.
    log.clear();
    EXPECT_EQ(0, scene.scene->render(deviceId, deviceContextId, scene.state, 0, nullptr));
    EXPECT_EQ("renderLayers", log.operations());
    host.clearErrors();
    host.clearPrinted();
}

} // namespace
