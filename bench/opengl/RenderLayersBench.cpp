// Collection of one frame by the OpenGL context: renderLayers over a
// structural-objects layer of 10^5 members in 8 materials seen whole in an
// orthographic view (no nearest-depth search), beside a bare walk of the
// same items through an index context and a bound renderer context that
// asks materialForItem for each: the work every collection has to do. The
// ratio is the cost of the material cache, the queueing into draw items and
// the depth ranges on top of it.
#include "BRyDataset.h"
#include "BRyIndexContext.h"
#include "BRyRendererContext.h"
#include "IRyIndexContextInterfaceOctree.h"
#include "IRyRendererContextInterfaceMaterialDefs.h"
#include "IRyRendererContextInterfacePresentation.h"
#include "bench/opengl/BenchRatio.h"
#include "bench/support/KorvelBoxLayer.h"
#include "bench/support/PickSession.h"
#include "core/CRyWorld.h"
#include "opengl/CRyRenderingDeviceContextOpenGL.h"
#include "standard/scene/CRyRenderingPolicyLayerContainer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

const int kMembers = 100000;
const int kMaterials = 8;

// Owns the session, the one layer and the OpenGL context. The scene is built once, so collect()
// meets the same context on each call, while walk() makes its own contexts anew.
class RenderLayersScene {
public:
    RenderLayersScene() : m_layer(m_session.world(), m_session.host().services())
    {
        std::vector<int> materials;
        // The factor 30 gives each material its own low byte, from 0 to 7 * 30 = 210, so no colour
        // carries into the next byte and no two are equal.
        for (int i = 0; i < kMaterials; ++i) {
            materials.push_back(m_layer.addMaterial(0xff000000u | static_cast<std::uint32_t>(i * 30)));
        }
        const int side = qvetbench::gridSide(kMembers);
        // x runs fastest, then y, then z: with a side of 10, member 123 would stand in cell (3, 2,
        // 1). Materials go round with the index, so each gets 100000 / 8 = 12500 members.
        for (int i = 0; i < kMembers; ++i) {
            const double low[3] = {(i % side) * qvetbench::kGridSpacing, (i / side % side) * qvetbench::kGridSpacing,
                                   (i / (side * side)) * qvetbench::kGridSpacing};
            m_layer.addUnitBox(low, materials[static_cast<std::size_t>(i % kMaterials)]);
        }
        CRyWorld& world = m_session.world();
        world.createRenderingDevice(1, &m_deviceId, __FILE__, __LINE__);
        world.createRenderingDeviceContext(m_deviceId, &m_contextId, __FILE__, __LINE__);
        // A borrowed pointer: the destructor deletes the context by its id. The cast gives null
        // when the world found none or one of another class, which valid() reports.
        m_context = dynamic_cast<CRyRenderingDeviceContextOpenGL*>(world.findRenderingDeviceContext(m_deviceId, m_contextId));
        m_list = std::make_unique<CRyRenderingPolicyLayerContainer>(m_session.host().services(), 0);
        m_list->addLayer(m_layer.layerId(), m_layer.indexId(), m_layer.rendererId(), m_layer.presentationId(), 0);
        // Seen from below the grid, looking up along +z.
        m_extent = side * qvetbench::kGridSpacing;
        m_eye[0] = m_extent / 2;
        m_eye[1] = m_extent / 2;
        m_eye[2] = -100.0;
    }

    ~RenderLayersScene()
    {
        // The list goes first, while the world and the layer it names still exist. The context is
        // deleted before its device; m_layer and then m_session follow when the members are
        // destroyed.
        m_list.reset();
        m_session.world().deleteRenderingDeviceContext(m_deviceId, m_contextId);
        m_session.world().deleteRenderingDevice(m_deviceId);
    }

    bool valid() const { return m_context != nullptr; }

    // One frame collected and given back; the number of datasets queued.
    long collect()
    {
        const CRyRect area(0, 0, 800, 600);
        m_context->beginDrawRequest(&area, true, false);
        m_context->addRegion(&area);
        m_context->setCamera(m_eye, kDirection, kUp);
        // The extent over the 600 rows of the area gives the world units one pixel covers, so the
        // grid's side spans the height and the 800 columns leave room at the sides.
        m_context->setPixelSize(m_extent / 600.0, 0.0);
        m_context->setDetailThreshold(1.0);
        m_context->setProjectionType(IRyRenderingInterfaceWindow::PROJECTION_ORTHOGRAPHIC);
        m_context->setOrthoHeight(m_extent / 600.0);
        m_context->setFieldOfView(45.0);
        m_context->addRegionLayer(&area);
        m_context->renderLayers(0, nullptr, m_list.get());
        // The count is read between renderLayers and executeDrawRequest, while the request still
        // holds its items. Index 0 is the one region and the one region layer added above. This
        // loop is part of the timed work.
        long queued = 0;
        const DrawRequestRegionLayer* layer = m_context->drawRequest().getRegion(0)->getRegionLayer(0);
        for (std::uint32_t i = 0; i < layer->getItemCount(); ++i) {
            for (const DrawRequestChunk* c = layer->getItem(i)->chunks; c != nullptr; c = c->next) {
                queued += c->count;
            }
        }
        m_context->executeDrawRequest();
        return queued;
    }

    // The same items through fresh contexts, one material lookup each.
    long walk()
    {
        CRyWorld& world = m_session.world();
        IRyCRT* crt = m_session.host().services();
        int indexContextId = 0;
        int rendererContextId = 0;
        world.createIndexContext(m_layer.indexId(), &indexContextId);
        world.createRendererContext(m_layer.rendererId(), &rendererContextId);
        BRyIndexContext* indexContext = world.findIndexContext(m_layer.indexId(), indexContextId);
        BRyRendererContext* rendererContext = world.findRendererContext(m_layer.rendererId(), rendererContextId);
        auto* query = IRyIndexContextInterfaceOctree::cast(crt, indexContext->getInterface(1));
        auto* presentation = IRyRendererContextInterfacePresentation::cast(crt, rendererContext->getInterface(1));
        auto* materials = IRyRendererContextInterfaceMaterialDefs::cast(crt, rendererContext->getInterface(2));
        // Material lookups run only between bind and unbind, and unbind comes before the renderer
        // context is deleted.
        presentation->bind(m_layer.layerId(), m_layer.presentationId(), 0);
        query->setQuery(0, 0, nullptr);
        long found = 0;
        std::intptr_t item = 0;
        double minimum[3];
        double size[3];
        // next returns 0 for as long as it delivers an item. The item is an integer that holds the
        // address of a dataset; the bounds filled in with it go unused.
        while (query->next(&item, minimum, size) == 0) {
            const BRyDataset* dataset = reinterpret_cast<const BRyDataset*>(item);
            // Reset for each item, so that a lookup that writes nothing is not counted with the
            // reference of the item before it.
            int reference = -1;
            materials->materialForItem(dataset->itemId(), dataset->materialId(), &reference);
            found += reference >= 0 ? 1 : 0;
        }
        presentation->unbind();
        world.deleteRendererContext(m_layer.rendererId(), rendererContextId);
        world.deleteIndexContext(m_layer.indexId(), indexContextId);
        return found;
    }

private:
    static constexpr float kDirection[3] = {0.0f, 0.0f, 1.0f};
    static constexpr float kUp[3] = {0.0f, 1.0f, 0.0f};

    // Declared before m_layer because the layer is constructed from the session's world and
    // services and must be destroyed before them.
    qvetbench::PickSession m_session;
    qvetbench::KorvelBoxLayer m_layer;
    int m_deviceId = 0;
    int m_contextId = 0;
    CRyRenderingDeviceContextOpenGL* m_context = nullptr;
    std::unique_ptr<CRyRenderingPolicyLayerContainer> m_list;
    double m_extent = 0.0;
    double m_eye[3] = {0.0, 0.0, 0.0};
};

// Before C++17 a static constexpr array passed by address, as both are to setCamera, needs this
// definition outside the class as well.
constexpr float RenderLayersScene::kDirection[3];
constexpr float RenderLayersScene::kUp[3];

void BM_RenderLayers(benchmark::State& state)
{
    RenderLayersScene scene;
    if (!scene.valid()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    qvetbench::IterationTimes times;
    long queued = 0;
    for (auto _ : state) {
        times.time([&] { queued = scene.collect(); });
    }
    long walked = 0;
    const double baseline = qvetbench::medianSeconds(5, [&] { walked = scene.walk(); });
    // Both sides must have handled all the members, or the ratio would compare different amounts
    // of work. queued holds the count of the last iteration.
    if (queued != kMembers || walked != kMembers) {
        state.SkipWithError("the collection or the walk missed members");
        return;
    }
    qvetbench::reportRatio(state, times.median(), baseline);
    state.counters["datasets"] = static_cast<double>(queued);
}

} // namespace

BENCHMARK(BM_RenderLayers)->Unit(benchmark::kMillisecond)->Iterations(5);
