#pragma once

#include "IRyRendererContextInterfaceMaterialDefs.h"

#include <cstdint>

// The seventeen drawing properties of a material, in the order the
// definition rows store them. Two materials with the same properties share
// one definition of their world. Packed like the rows that hold it: one field
// per column of the definition table, without gaps.
#pragma pack(push, 1)
struct RyMaterialProperties {
    std::uint8_t color[4];
    std::uint8_t edgeLineColor[4];
    std::int32_t shininess;
    std::int32_t lineWidth;
    std::int32_t texture; // resource id, 0 for none
    std::uint8_t flags[RY_MATERIAL_FLAG_COUNT]; // indexed by RyMaterialFlag

    // The properties of a world's definition 0: opaque white, opaque black
    // edges, shininess 0, line width 1, lit surfaces and edges, dynamic
    // clipping and forced visibility, no texture.
    static RyMaterialProperties defaults()
    {
        RyMaterialProperties properties = {};
        properties.color[0] = properties.color[1] = properties.color[2] = properties.color[3] = 0xFF;
        properties.edgeLineColor[3] = 0xFF;
        properties.lineWidth = 1;
        properties.flags[RY_MATERIAL_LIGHTING] = 1;
        properties.flags[RY_MATERIAL_EDGE_LINE_LIGHTING] = 1;
        properties.flags[RY_MATERIAL_DYNAMIC_CLIPPING] = 1;
        properties.flags[RY_MATERIAL_FORCE_VISIBILITY] = 1;
        return properties;
    }
};
#pragma pack(pop)

// The working copy of one (material, state) pair of a presentation.
struct materialrecord_t {
    std::int32_t materialId;
    std::int32_t state;
    RyMaterialProperties properties;
};
