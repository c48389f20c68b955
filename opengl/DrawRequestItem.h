#pragma once

#include <cstdint>

class BRyDataset;

// A block of queued datasets of one draw item. Chunks are host blocks made
// one at a time; the newest chunk heads its item's list, and inside a chunk
// datasets stay in the order they were queued.
struct DrawRequestChunk {
    enum { CAPACITY = 1000 };

    DrawRequestChunk* next;          // older chunk; null at the end of the list
    std::uint32_t count;             // 0 to CAPACITY
    BRyDataset* datasets[CAPACITY];
};

// One material variant of a region layer: what its datasets are drawn with,
// and the datasets. An item is identified by its key together with its
// clipped flag.
struct DrawRequestItem {
    // The key of the section-line item, always the first item of a region
    // layer.
    static constexpr std::int32_t SECTION_LINE_KEY = -1;

    enum Flags : std::uint16_t {
        // Set by the queueing decision: the dynamic clipping planes are on
        // for the datasets, lit two-sided without face culling.
        CLIPPED = 0x0001,
        LIGHTING = 0x0002,
        FOG = 0x0004,
        FRONT_BUFFER = 0x0008,
        // Surfaces drawn in the transparent passes.
        TRANSPARENT_SURFACES = 0x0010,
        TEXTURE_WITH_ALPHA = 0x0020,
        EDGE_LIGHTING = 0x0040,
        EDGE_FRONT_BUFFER = 0x0080,
        TRANSPARENT_EDGES = 0x0100,
        EDGE_FOG = 0x0200,
        EDGE_FORCE_DRAW = 0x0400,
        // Decides at collection whether boxes are classified against the
        // dynamic clipping planes; nothing when drawing.
        DYNAMIC_CLIPPING = 0x0800,
        FORCE_VISIBILITY = 0x1000,
        // No polygon offset for the surfaces.
        DETAIL_MATERIAL = 0x2000,
        DOUBLE_SIDED = 0x4000
    };

    std::int32_t key;            // material reference; SECTION_LINE_KEY for section lines
    std::uint8_t colour[4];      // surface colour R, G, B, A
    std::uint8_t edgeColour[4];  // edge-line colour R, G, B, A
    std::int32_t textureId;      // texture resource id; 0 none
    std::uint16_t flags;
    std::uint8_t shininessClass; // 0 to 3
    std::uint8_t lineWidth;      // pixels
    DrawRequestChunk* chunks;    // head of the chunk list; never null once the item is added

    bool isClipped() const { return (flags & CLIPPED) != 0; }
};
