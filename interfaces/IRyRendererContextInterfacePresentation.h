#pragma once

#include "IRyCRT.h"
#include "IRyRendererContextInterface.h"

#include <cstdint>

class BRyDataset;

// Binds a presentation renderer's context (interface id 1) to the layer,
// presentation and state block of one render-list entry before the drawing
// side asks it for materials. The declaration order is the slot order.
class IRyRendererContextInterfacePresentation : public IRyRendererContextInterface {
public:
    enum { INTERFACE_ID = 1 };

    // 0 bound; 1 when the presentation does not exist in the renderer's
    // world. State block 0 (or one that does not exist) gives every item
    // state 0.
    virtual int bind(int layerId, int presentationId, int stateBlockId) = 0;     // slot 1
    // The binding stays until the next bind or the context's end; answers 0.
    virtual int unbind() = 0;                                                    // slot 2
    // How an item's current material draws: transparent (colour alpha below
    // 255 or a texture with alpha), front buffer, edge transparent, edge
    // front buffer, edge force draw. Answers 0.
    virtual int materialFlags(const BRyDataset* item, std::uint8_t* transparent, std::uint8_t* frontBuffer,
                              std::uint8_t* edgeTransparent, std::uint8_t* edgeFrontBuffer,
                              std::uint8_t* edgeForceDraw) = 0;                  // slot 3

    // Null for null; the interface when its id is 1; otherwise an error
    // report here and null.
    static IRyRendererContextInterfacePresentation* cast(IRyCRT* crt, IRyRendererContextInterface* candidate)
    {
        if (candidate == nullptr) {
            return nullptr;
        }
        if (candidate->interfaceType() != INTERFACE_ID) {
            if (crt != nullptr) {
                crt->error(__FILE__, __LINE__);
            }
            return nullptr;
        }
        return static_cast<IRyRendererContextInterfacePresentation*>(candidate);
    }

protected:
    IRyRendererContextInterfacePresentation() : IRyRendererContextInterface(INTERFACE_ID) {}
};
