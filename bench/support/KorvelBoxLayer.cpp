/*
 * Sets up a structural-objects layer in a given world and fills it with unit boxes. The
 * constructor makes the layer, its index, a presentation and a first material, and the ids it
 * stores are what the later calls work with. Each box becomes a member object with compiled
 * geometry, a material and a place in the index.
 */
#include "bench/support/KorvelBoxLayer.h"

#include "BRyLayer.h"
#include "IRyLayerInterfaceKorvelObjects.h"
#include "core/CRyWorld.h"

#include <cstdint>

namespace qvetbench {

KorvelBoxLayer::KorvelBoxLayer(CRyWorld& world, IRyCRT* crt)
{
    world.createLayer(BRyLayer::TYPE_STRUCTURAL_OBJECTS, &m_layerId, __FILE__, __LINE__);
    BRyLayer* layer = world.findLayer(m_layerId);
    m_korvel = IRyLayerInterfaceKorvelObjects::cast(crt, layer->getInterface(IRyLayerInterfaceKorvelObjects::INTERFACE_ID));
    m_korvel->createIndex(&m_indexId);
    // The renderer id comes from the layer, as createIndex hands back just the index id.
    layer->getIndex(0, &m_indexId, &m_rendererId);
    const std::uint32_t colour = 0xffffffffu;
    m_korvel->createPresentation(&m_presentationId, __FILE__, __LINE__);
    m_korvel->createMaterial(&m_materialId, 0, 0);
    m_korvel->setMaterialColor(m_presentationId, m_materialId, 0, &colour);
    // Materials clip dynamically unless told otherwise.
    m_korvel->setMaterialDynamicClipping(m_presentationId, m_materialId, 0, 0);
}

int KorvelBoxLayer::addMaterial(std::uint32_t colour)
{
    int id = 0;
    m_korvel->createMaterial(&id, 0, 0);
    m_korvel->setMaterialColor(m_presentationId, id, 0, &colour);
    m_korvel->setMaterialDynamicClipping(m_presentationId, id, 0, 0);
    return id;
}

void KorvelBoxLayer::addUnitBox(const double low[3])
{
    addUnitBox(low, m_materialId);
}

void KorvelBoxLayer::addUnitBox(const double low[3], int materialId)
{
    double vertices[8][3];
    for (int v = 0; v < 8; ++v) {
        for (int k = 0; k < 3; ++k) {
            // Bit k of v picks the high end on axis k: v = 5 gives low + (1, 0, 1). The face table
            // of BoxArrays relies on this numbering.
            vertices[v][k] = low[k] + (((v >> k) & 1) != 0 ? 1.0 : 0.0);
        }
    }
    int member = 0;
    m_korvel->createObject(&member);
    m_korvel->createCompiledObject(member, 8, vertices, 6, m_box.normals, 0, nullptr, 0, nullptr, 0, nullptr, 24,
                                   m_box.corners, 12, m_box.triangles);
    m_korvel->setMaterialID(member, materialId);
    m_korvel->addKorvelObject(member, m_indexId);
}

} // namespace qvetbench
