/*
 * Resolves the materials of drawn items for one renderer context. bind turns a presentation id and
 * a state-block id into table handles, and materialForItem uses them to go from an item's state
 * and material to a definition id, which materialDef turns into properties. materialFlags starts
 * from the bound ids instead and looks both up again on each call. The tables belong to the
 * renderer; the context holds only ids and handles.
 */
#include "standard/presentation/CRyRendererContextPresentation.h"

#include "BRyDataset.h"
#include "BRyRuntime.h"
#include "standard/presentation/CRyRendererPresentation.h"
#include "standard/presentation/RyMaterialRecord.h"

namespace {

// A free function, because the constructor needs it for the base class before m_renderer has been
// set.
IRyCRT* rendererServices(CRyRendererPresentation* renderer)
{
    return renderer != nullptr && renderer->runtime() != nullptr ? renderer->runtime()->crt() : nullptr;
}

} // namespace

CRyRendererContextPresentation::CRyRendererContextPresentation(CRyRendererPresentation* renderer, int contextId,
                                                               int parentId, int worldId)
    : BRyRendererContext(rendererServices(renderer), contextId, parentId, worldId), m_renderer(renderer)
{
}

// Null when there is no renderer or the renderer has no runtime.
IRyCRT* CRyRendererContextPresentation::crt() const
{
    return rendererServices(m_renderer);
}

// The cast picks the base part of this object that belongs to the requested interface. An unknown
// type is reported and answered with null.
IRyRendererContextInterface* CRyRendererContextPresentation::getInterface(int interfaceType)
{
    switch (interfaceType) {
    case IRyRendererContextInterfacePresentation::INTERFACE_ID:
        return static_cast<IRyRendererContextInterfacePresentation*>(this);
    case IRyRendererContextInterfaceMaterialDefs::INTERFACE_ID:
        return static_cast<IRyRendererContextInterfaceMaterialDefs*>(this);
    default:
        if (crt() != nullptr) {
            crt()->error(__FILE__, __LINE__);
        }
        return nullptr;
    }
}

// The old handles are cleared first, so a failed bind cannot leave the previous presentation in
// use. Only a missing presentation makes it fail.
int CRyRendererContextPresentation::bind(int layerId, int presentationId, int stateBlockId)
{
    m_layerId = layerId;
    m_presentationId = presentationId;
    m_stateBlockId = stateBlockId;
    m_itemStateIndex = 0;
    m_materialIndex = 0;
    if (m_renderer == nullptr) {
        return 1;
    }
    // No state block (id 0, or one that does not exist) leaves every item in
    // state 0; a missing presentation is reported by the renderer.
    m_itemStateIndex = m_renderer->findItemStateIndex(stateBlockId);
    m_materialIndex = m_renderer->findMaterialIndex(presentationId);
    return m_materialIndex == 0 ? 1 : 0;
}

// Ids and handles stay as they are until the next bind replaces them.
int CRyRendererContextPresentation::unbind()
{
    return 0;
}

// A handle other than 0 implies a renderer, since bind looks it up only when there is one.
int CRyRendererContextPresentation::stateOf(int itemId)
{
    return m_itemStateIndex != 0 ? m_renderer->itemState(m_itemStateIndex, itemId) : 0;
}

// The outputs are written only when every pointer is given; otherwise the answer is 1 and they
// stay unchanged.
int CRyRendererContextPresentation::materialFlags(const BRyDataset* item, std::uint8_t* transparent,
                                                  std::uint8_t* frontBuffer, std::uint8_t* edgeTransparent,
                                                  std::uint8_t* edgeFrontBuffer, std::uint8_t* edgeForceDraw)
{
    if (item == nullptr || transparent == nullptr || frontBuffer == nullptr || edgeTransparent == nullptr ||
        edgeFrontBuffer == nullptr || edgeForceDraw == nullptr || m_renderer == nullptr) {
        return 1;
    }
    // An item whose pair cannot be read is drawn as the world's defaults
    // would be: opaque, in the back buffer, edges not forced.
    materialrecord_t record;
    record.properties = RyMaterialProperties::defaults();
    const int state = m_renderer->itemState(m_renderer->findItemStateIndex(m_stateBlockId), item->itemId());
    // The result is not checked, because the defaults set above stand in for a pair that cannot be
    // read.
    m_renderer->readMaterial(m_presentationId, item->materialId(), state, &record);

    // Either cause alone makes the item transparent: a colour alpha of 254 does, and so does alpha
    // 255 with the texture-alpha flag set. Edges go by their own alpha only.
    const RyMaterialProperties& properties = record.properties;
    *transparent = properties.color[3] != 255 || properties.flags[RY_MATERIAL_TEXTURE_ALPHA] != 0 ? 1 : 0;
    *frontBuffer = properties.flags[RY_MATERIAL_FRONT_BUFFER];
    *edgeTransparent = properties.edgeLineColor[3] != 255 ? 1 : 0;
    *edgeFrontBuffer = properties.flags[RY_MATERIAL_EDGE_LINE_FRONT_BUFFER];
    *edgeForceDraw = properties.flags[RY_MATERIAL_EDGE_LINE_FORCE_DRAW];
    return 0;
}

int CRyRendererContextPresentation::materialForItem(int itemId, int materialId, int* reference)
{
    if (m_materialIndex == 0 || m_renderer == nullptr) {
        if (crt() != nullptr) {
            crt()->printf("Invalid presentation\n");
            crt()->error(__FILE__, __LINE__);
        }
        return 1;
    }
    // There is no fallback to state 0: an item in state 2 fails here if its material has a pair
    // for state 0 only.
    const int state = stateOf(itemId);
    int definitionId = 0;
    if (!m_renderer->pairDefinition(m_materialIndex, materialId, state, &definitionId)) {
        crt()->printf("**Error; state %d not defined for materialID %d\n", state, materialId);
        crt()->error(__FILE__, __LINE__);
        return 1;
    }
    if (reference != nullptr) {
        *reference = definitionId;
    }
    return reference != nullptr ? 0 : 1;
}

// The reference is a definition id from materialForItem. A material change can remove a definition
// that no other pair uses, so ask for the reference again after changes.
int CRyRendererContextPresentation::materialDef(int reference, materialdef_t* definition)
{
    if (m_renderer == nullptr) {
        return 1;
    }
    return m_renderer->copyDefinition(reference, definition);
}
