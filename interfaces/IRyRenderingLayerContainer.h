#pragma once

#include "CRyAutoVector.h"
#include "CRyVector4d.h"

#include <cstdint>

// One visible (layer, index) pair of a frame, with what to draw it with.
// Presentation and state-block ids of 0 mean the scene state chose none.
struct layerentry_t {
    std::int32_t layerId;
    std::int32_t indexId;
    std::int32_t rendererId;
    std::int32_t presentationId;
    std::int32_t stateBlockId;
};

// One light: the colour as the bytes R, G, B, A in memory order, and the
// position of a point light or the direction of a directional light, in world
// coordinates.
struct lightentry_t {
    std::uint32_t colour;
    float x;
    float y;
    float z;
};

static_assert(sizeof(layerentry_t) == 20, "layerentry_t is five 32-bit ids");
static_assert(sizeof(lightentry_t) == 16, "lightentry_t is a colour and three floats");

// The per-frame render list as a rendering-device context reads it while a
// scene's render call hands it over. Entries come back by value; nothing may
// keep pointers into the list past that call. The declaration order is the
// slot order.
class IRyRenderingLayerContainer {
public:
    virtual ~IRyRenderingLayerContainer() {}                                      // slot 0

    virtual std::int32_t getLayerCount() = 0;                                      // slot 1
    // Entry i for 0 <= i < getLayerCount().
    virtual layerentry_t getLayer(std::int32_t i) = 0;                             // slot 2
    virtual const std::uint32_t* getAmbientLight() = 0;                            // slot 3
    virtual std::int32_t getPointLightCount() = 0;                                 // slot 4
    virtual lightentry_t getPointLight(std::int32_t i) = 0;                        // slot 5
    virtual std::int32_t getDirectionalLightCount() = 0;                           // slot 6
    virtual lightentry_t getDirectionalLight(std::int32_t i) = 0;                  // slot 7
    // Clears out, then appends a copy of every plane in order; answers the
    // number of planes.
    virtual std::int32_t getClippingPlanes(CRyAutoVector<CRyVector4d>& out) = 0;   // slot 8
};
