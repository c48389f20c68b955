#pragma once

#include "IRyCRT.h"
#include "IRyRendererContextInterface.h"

#include <cstddef>
#include <cstdint>

// Positions of the switches in materialdef_t::flags.
enum RyMaterialFlag {
    RY_MATERIAL_LIGHTING = 0,
    RY_MATERIAL_FOG = 1,
    RY_MATERIAL_FRONT_BUFFER = 2,
    RY_MATERIAL_TEXTURE_ALPHA = 3,
    RY_MATERIAL_EDGE_LINE_LIGHTING = 4,
    RY_MATERIAL_EDGE_LINE_FRONT_BUFFER = 5,
    RY_MATERIAL_EDGE_LINE_FOG = 6,
    RY_MATERIAL_EDGE_LINE_FORCE_DRAW = 7,
    RY_MATERIAL_DYNAMIC_CLIPPING = 8,
    RY_MATERIAL_FORCE_VISIBILITY = 9,
    RY_MATERIAL_DETAIL_MATERIAL = 10,
    RY_MATERIAL_DOUBLE_SIDED = 11,
    RY_MATERIAL_FLAG_COUNT = 12
};

// A material definition as the drawing side receives it. Colours are four
// bytes R, G, B, A; an alpha below 255 draws transparent. The texture
// resource id (0 for none) comes after the flags.
struct materialdef_t {
    std::uint8_t color[4];
    std::uint8_t edgeLineColor[4];
    std::int32_t shininess; // class 0 to 3
    std::int32_t lineWidth;
    std::uint8_t flags[RY_MATERIAL_FLAG_COUNT];
    std::int32_t texture;
};

static_assert(offsetof(materialdef_t, flags) == 16 && offsetof(materialdef_t, texture) == 28,
              "materialdef_t is laid out as the drawing side reads it");

// How the drawing side asks a layer's presentation renderer for an item's
// material (interface id 2): first a reference for the item, then the
// definition behind the reference. Drawing code caches definitions by
// reference. The declaration order is the slot order.
class IRyRendererContextInterfaceMaterialDefs : public IRyRendererContextInterface {
public:
    enum { INTERFACE_ID = 2 };

    // The definition id of the item's (material, state) pair in the bound
    // presentation; 1 when the context is not bound or the pair does not
    // exist, and then reference is left as it was.
    virtual int materialForItem(int itemId, int materialId, int* reference) = 0; // slot 1
    // 1 when the renderer's world has no definition with that id.
    virtual int materialDef(int reference, materialdef_t* definition) = 0;       // slot 2

    // Null for null; the interface when its id is 2; otherwise an error
    // report here and null.
    static IRyRendererContextInterfaceMaterialDefs* cast(IRyCRT* crt, IRyRendererContextInterface* candidate)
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
        return static_cast<IRyRendererContextInterfaceMaterialDefs*>(candidate);
    }

protected:
    IRyRendererContextInterfaceMaterialDefs() : IRyRendererContextInterface(INTERFACE_ID) {}
};
