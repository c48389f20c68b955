/*
 * Collects what one frame draws: layer entries, point and directional lights, an ambient colour
 * and clipping planes, filled through the add and set methods and read back through the getters.
 * The three entry arrays share one set of templates: allocate takes the first block from the host,
 * append grows it when full, entryAt reads with a range check and release gives it back. An array
 * whose count equals its capacity, zero included, has no room, and that one test drives both a
 * late first allocation and later growth. Single entries are not removed, so a list is filled,
 * read and then destroyed.
 */
#include "standard/scene/CRyRenderingPolicyLayerContainer.h"

#include "IRyCRT.h"
#include "standard/scene/RyPlaneList.h"

#include <cstddef>
#include <limits>

// With a null host no array gets a block: the counts stay 0 and adding a layer or light answers 1.
CRyRenderingPolicyLayerContainer::CRyRenderingPolicyLayerContainer(IRyCRT* crt, int pool)
    : m_crt(crt),
      m_pool(pool),
      m_layers{0, 0, nullptr},
      m_ambientColour(0),
      m_pointLights{0, 0, nullptr},
      m_directionalLights{0, 0, nullptr},
      m_clippingPlanes(crt)
{
    allocate(m_layers, __LINE__);
    allocate(m_pointLights, __LINE__);
    allocate(m_directionalLights, __LINE__);
}

CRyRenderingPolicyLayerContainer::~CRyRenderingPolicyLayerContainer()
{
    release(m_layers, __LINE__);
    release(m_pointLights, __LINE__);
    release(m_directionalLights, __LINE__);
}

template <class Entry>
void CRyRenderingPolicyLayerContainer::allocate(EntryArray<Entry>& array, int line)
{
    if (m_crt == nullptr) {
        return;
    }
    // The block is raw host memory that append later moves with realloc, and no constructor or
    // destructor of Entry runs on it, so Entry must stay a plain, trivially copyable struct.
    array.entries = static_cast<Entry*>(m_crt->alloc(INITIAL_CAPACITY * sizeof(Entry), m_pool, __FILE__, line));
    if (array.entries != nullptr) {
        array.capacity = INITIAL_CAPACITY;
    } else {
        // The first append tries again; until then the list is just empty.
        m_crt->error(__FILE__, line);
    }
}

// The array changes only after room is certain, so a failing return leaves count, capacity and
// entries as they were. The entry must not lie inside the array itself, since realloc may move the
// block before the entry is copied; the callers here pass temporaries.
template <class Entry>
int CRyRenderingPolicyLayerContainer::append(EntryArray<Entry>& array, const Entry& entry, int line)
{
    if (m_crt == nullptr) {
        return 1;
    }
    if (array.count == array.capacity) {
        // Counts are read back as int32, and the byte size must fit a size_t
        // on 32-bit builds too.
        const std::uint32_t largest = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
        // An array without a block goes to 64 and a full one doubles: 64, 128, 256. Past
        // 1073741823 doubling would exceed the int32 maximum, so 1073741824 goes to 2147483647
        // instead.
        const std::uint32_t grown = array.capacity == 0 ? INITIAL_CAPACITY
                                  : (array.capacity > largest / 2 ? largest : array.capacity * 2);
        // The first test catches an array already at the largest count, where grown equals
        // capacity. The second keeps the multiplication below from wrapping: with a 32-bit size_t
        // and 16-byte entries, more than 268435455 would be refused.
        if (grown <= array.capacity || grown > std::numeric_limits<std::size_t>::max() / sizeof(Entry)) {
            m_crt->error(__FILE__, line);
            return 1;
        }
        const std::size_t bytes = static_cast<std::size_t>(grown) * sizeof(Entry);
        void* moved = array.entries == nullptr ? m_crt->alloc(bytes, m_pool, __FILE__, line)
                                               : m_crt->realloc(array.entries, bytes, m_pool, __FILE__, line);
        if (moved == nullptr) {
            // The old block is still ours and still holds every entry.
            m_crt->error(__FILE__, line);
            return 1;
        }
        array.entries = static_cast<Entry*>(moved);
        array.capacity = grown;
    }
    array.entries[array.count] = entry;
    ++array.count;
    return 0;
}

// Answers a copy, so a later append that moves the block cannot leave the caller with a dangling
// reference. With three entries, 0 to 2 read the array while -1 and 3 give the zeroed entry.
template <class Entry>
Entry CRyRenderingPolicyLayerContainer::entryAt(const EntryArray<Entry>& array, std::int32_t i) const
{
    if (i < 0 || static_cast<std::uint32_t>(i) >= array.count) {
        return Entry{};
    }
    return array.entries[i];
}

// Blocks come only from m_crt, so a non-null block proves that m_crt is not null and free needs no
// further check.
template <class Entry>
void CRyRenderingPolicyLayerContainer::release(EntryArray<Entry>& array, int line)
{
    if (array.entries != nullptr) {
        m_crt->free(array.entries, m_pool, __FILE__, line);
    }
    array.entries = nullptr;
    array.count = 0;
    array.capacity = 0;
}

// Reads through both pointers without a check; the two callers refuse null first.
lightentry_t CRyRenderingPolicyLayerContainer::makeLight(const std::uint32_t* colour, const float vector[3])
{
    return lightentry_t{*colour, vector[0], vector[1], vector[2]};
}

int CRyRenderingPolicyLayerContainer::addLayer(std::int32_t layerId, std::int32_t indexId, std::int32_t rendererId,
                                               std::int32_t presentationId, std::int32_t stateBlockId)
{
    return append(m_layers, layerentry_t{layerId, indexId, rendererId, presentationId, stateBlockId}, __LINE__);
}

// Null keeps the colour set before, or 0 if none was set.
void CRyRenderingPolicyLayerContainer::setAmbientLight(const std::uint32_t* colour)
{
    if (colour != nullptr) {
        m_ambientColour = *colour;
    }
}

int CRyRenderingPolicyLayerContainer::addPointLight(const std::uint32_t* colour, const float position[3])
{
    if (colour == nullptr || position == nullptr) {
        return 1;
    }
    return append(m_pointLights, makeLight(colour, position), __LINE__);
}

int CRyRenderingPolicyLayerContainer::addDirectionalLight(const std::uint32_t* colour, const float direction[3])
{
    if (colour == nullptr || direction == nullptr) {
        return 1;
    }
    return append(m_directionalLights, makeLight(colour, direction), __LINE__);
}

int CRyRenderingPolicyLayerContainer::setClippingPlanes(const CRyAutoVector<CRyVector4d>& planes)
{
    // Without this test, clearing the list would also empty the source.
    if (&planes == &m_clippingPlanes) {
        return 0;
    }
    m_clippingPlanes.clear();
    if (!appendPlanes(m_clippingPlanes, planes, __FILE__, __LINE__)) {
        // A list missing a plane would show what the scene cuts away.
        m_clippingPlanes.clear();
        if (m_crt != nullptr) {
            m_crt->error(__FILE__, __LINE__);
        }
        return 1;
    }
    return 0;
}

std::int32_t CRyRenderingPolicyLayerContainer::getLayerCount()
{
    return static_cast<std::int32_t>(m_layers.count);
}

layerentry_t CRyRenderingPolicyLayerContainer::getLayer(std::int32_t i)
{
    return entryAt(m_layers, i);
}

// The address is that of the member: it is valid as long as the container lives and shows a later
// setAmbientLight.
const std::uint32_t* CRyRenderingPolicyLayerContainer::getAmbientLight()
{
    return &m_ambientColour;
}

std::int32_t CRyRenderingPolicyLayerContainer::getPointLightCount()
{
    return static_cast<std::int32_t>(m_pointLights.count);
}

lightentry_t CRyRenderingPolicyLayerContainer::getPointLight(std::int32_t i)
{
    return entryAt(m_pointLights, i);
}

std::int32_t CRyRenderingPolicyLayerContainer::getDirectionalLightCount()
{
    return static_cast<std::int32_t>(m_directionalLights.count);
}

lightentry_t CRyRenderingPolicyLayerContainer::getDirectionalLight(std::int32_t i)
{
    return entryAt(m_directionalLights, i);
}

std::int32_t CRyRenderingPolicyLayerContainer::getClippingPlanes(CRyAutoVector<CRyVector4d>& out)
{
    out.clear();
    const int count = m_clippingPlanes.size();
    for (int i = 0; i < count; ++i) {
        out.add(*m_clippingPlanes.at(i), __FILE__, __LINE__);
    }
    return count;
}
