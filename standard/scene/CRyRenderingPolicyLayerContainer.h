#pragma once

#include "IRyRenderingLayerContainer.h"

#include <cstdint>

class IRyCRT;

// The render list a scene fills for one frame of one view and hands to a
// rendering-device context. Its three arrays come from the host allocator
// with room for 64 entries each and double when full, so filling a typical
// frame allocates nothing per entry.
//
// The filling operations answer 0 when the element was appended and 1 when
// the host could not provide room for it; a refused element is left out and
// everything already in the list stays as it was. Reading past a count
// answers a zeroed element instead of reading outside the array.
class CRyRenderingPolicyLayerContainer : public IRyRenderingLayerContainer {
public:
    static constexpr std::uint32_t INITIAL_CAPACITY = 64;

    CRyRenderingPolicyLayerContainer(IRyCRT* crt, int pool);
    ~CRyRenderingPolicyLayerContainer() override;

    CRyRenderingPolicyLayerContainer(const CRyRenderingPolicyLayerContainer&) = delete;
    CRyRenderingPolicyLayerContainer& operator=(const CRyRenderingPolicyLayerContainer&) = delete;

    // Filling side.
    int addLayer(std::int32_t layerId, std::int32_t indexId, std::int32_t rendererId,
                 std::int32_t presentationId, std::int32_t stateBlockId);
    void setAmbientLight(const std::uint32_t* colour);
    int addPointLight(const std::uint32_t* colour, const float position[3]);
    int addDirectionalLight(const std::uint32_t* colour, const float direction[3]);
    // Replaces the list's planes by copies of the given ones, in order; 1,
    // with no planes left, when the host did not take them all.
    int setClippingPlanes(const CRyAutoVector<CRyVector4d>& planes);

    std::uint32_t layerCapacity() const { return m_layers.capacity; }
    std::uint32_t pointLightCapacity() const { return m_pointLights.capacity; }
    std::uint32_t directionalLightCapacity() const { return m_directionalLights.capacity; }

    // IRyRenderingLayerContainer
    std::int32_t getLayerCount() override;
    layerentry_t getLayer(std::int32_t i) override;
    const std::uint32_t* getAmbientLight() override;
    std::int32_t getPointLightCount() override;
    lightentry_t getPointLight(std::int32_t i) override;
    std::int32_t getDirectionalLightCount() override;
    lightentry_t getDirectionalLight(std::int32_t i) override;
    std::int32_t getClippingPlanes(CRyAutoVector<CRyVector4d>& out) override;

private:
    template <class Entry>
    struct EntryArray {
        std::uint32_t count;
        std::uint32_t capacity;
        Entry* entries;
    };

    template <class Entry>
    void allocate(EntryArray<Entry>& array, int line);
    template <class Entry>
    int append(EntryArray<Entry>& array, const Entry& entry, int line);
    template <class Entry>
    Entry entryAt(const EntryArray<Entry>& array, std::int32_t i) const;
    template <class Entry>
    void release(EntryArray<Entry>& array, int line);

    static lightentry_t makeLight(const std::uint32_t* colour, const float vector[3]);

    IRyCRT* m_crt;
    int m_pool;
    EntryArray<layerentry_t> m_layers;
    std::uint32_t m_ambientColour;
    EntryArray<lightentry_t> m_pointLights;
    EntryArray<lightentry_t> m_directionalLights;
    CRyAutoVector<CRyVector4d> m_clippingPlanes;
};
