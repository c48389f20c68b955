#pragma once

#include "BRyRendererContext.h"
#include "IRyRendererContextInterfaceMaterialDefs.h"
#include "IRyRendererContextInterfacePresentation.h"
#include "IRyTableStore.h"

#include <cstdint>

class CRyRendererPresentation;

// The drawing side's short-lived handle on a presentation renderer: bound to
// one render-list entry's layer, presentation and state block, it turns each
// item into a material reference and a reference into a definition. The
// library refuses to delete the renderer while a context of it exists, so
// the renderer pointer stays valid for the context's life.
class CRyRendererContextPresentation : public BRyRendererContext,
                                       public IRyRendererContextInterfacePresentation,
                                       public IRyRendererContextInterfaceMaterialDefs {
public:
    CRyRendererContextPresentation(CRyRendererPresentation* renderer, int contextId, int parentId, int worldId);

    IRyRendererContextInterface* getInterface(int interfaceType) override;

    int bind(int layerId, int presentationId, int stateBlockId) override;
    int unbind() override;
    int materialFlags(const BRyDataset* item, std::uint8_t* transparent, std::uint8_t* frontBuffer,
                      std::uint8_t* edgeTransparent, std::uint8_t* edgeFrontBuffer,
                      std::uint8_t* edgeForceDraw) override;

    int materialForItem(int itemId, int materialId, int* reference) override;
    int materialDef(int reference, materialdef_t* definition) override;

    int layerId() const { return m_layerId; }
    int presentationId() const { return m_presentationId; }
    int stateBlockId() const { return m_stateBlockId; }

private:
    IRyCRT* crt() const;
    int stateOf(int itemId);

    CRyRendererPresentation* m_renderer;
    std::int32_t m_layerId = 0;
    std::int32_t m_presentationId = 0;
    std::int32_t m_stateBlockId = 0;
    RyTableHandle m_itemStateIndex = 0;
    RyTableHandle m_materialIndex = 0;
};
