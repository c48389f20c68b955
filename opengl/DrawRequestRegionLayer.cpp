/*
 * Gathers what one view needs in one region: plain values, copied arrays of planes and lights, and
 * datasets sorted into items by key and clipped bit. An item has to be added before anything can
 * be queued under it; callers look it up with findItem, add it on a miss, then queue. Each item
 * carries a list of fixed-size chunks that starts with one empty chunk. The layer owns the chunks,
 * the arrays and the clipper datasets, while other queued datasets are only pointed to and outlive
 * clear.
 */
#include "opengl/DrawRequestRegionLayer.h"

#include "IRyCRT.h"
#include "RyPlacement.h"
#include "opengl/CRyClipperDataset.h"
#include "opengl/RyHostBlock.h"


namespace {

// A layer that nothing was queued in has the depth range the depth-range
// computation gives for no items: near beyond far, so nothing is drawn.
const float kEmptyNear = static_cast<float>(100000.0 * 0.9998999834060669);
// This comes to about -100010 against a near depth of about 99990.
const float kEmptyFar = static_cast<float>(-100000.0 * 1.000100016593933);

const std::uint8_t kWhite[4] = {255, 255, 255, 255};
const std::uint8_t kSectionLineWidth = 2;

} // namespace

DrawRequestRegionLayer::DrawRequestRegionLayer(IRyCRT* crt, int pool)
    : m_projectionType(PROJECTION_PERSPECTIVE),
      m_eye{0.0, 0.0, 0.0},
      m_direction{0.0f, 0.0f, 0.0f},
      m_up{0.0f, 0.0f, 0.0f},
      m_detailThreshold(1.0f),
      m_pixelSizeConstant(0.0f),
      m_pixelSizePerDepth(0.0f),
      m_rectangle(),
      m_fieldOfView(45.0f),
      m_orthoScale(1.0f),
      m_fogStart(0.0f),
      m_fogEnd(0.0f),
      m_near(kEmptyNear),
      m_far(kEmptyFar),
      m_ambientColour(0),
      m_clipPlaneCount(0),
      m_clipPlanes(nullptr),
      m_pointLightCount(0),
      m_pointLights(nullptr),
      m_directionalLightCount(0),
      m_directionalLights(nullptr),
      m_itemCount(0),
      m_itemCapacity(0),
      m_items(nullptr),
      m_clipperDatasets(crt),
      m_crt(crt),
      m_pool(pool)
{
    // This runs in the body because addItem reads the item fields, the host and the pool set
    // above. A refusal does not stop construction; it shows as an item count of 0 in isValid.
    addSectionLineItem();
}

DrawRequestRegionLayer::~DrawRequestRegionLayer()
{
    clear();
}

bool DrawRequestRegionLayer::isValid() const
{
    // One item is the state right after a successful construction, so ask before adding more: with
    // a second item, or after clear, the answer is false as well.
    return m_clipperDatasets.isValid() && m_itemCount == 1;
}

// The first item, so that section lines are drawn before the datasets of the
// same pass.
void DrawRequestRegionLayer::addSectionLineItem()
{
    DrawRequestItem item{};
    item.key = DrawRequestItem::SECTION_LINE_KEY;
    for (int k = 0; k < 4; ++k) {
        item.colour[k] = kWhite[k];
        item.edgeColour[k] = kWhite[k];
    }
    item.textureId = 0;
    item.flags = 0;
    item.shininessClass = 0;
    item.lineWidth = kSectionLineWidth;
    item.chunks = nullptr;
    addItem(item);
}

void DrawRequestRegionLayer::setCamera(const double eye[3], const float direction[3], const float up[3])
{
    // All three are checked before any is copied, so a refused call keeps the old camera whole
    // instead of mixing two.
    if (eye == nullptr || direction == nullptr || up == nullptr) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
        return;
    }
    for (int k = 0; k < 3; ++k) {
        m_eye[k] = eye[k];
        m_direction[k] = direction[k];
        m_up[k] = up[k];
    }
}

void DrawRequestRegionLayer::setFogRange(float start, float end)
{
    m_fogStart = start;
    m_fogEnd = end;
}

void DrawRequestRegionLayer::setNearFar(float nearDepth, float farDepth)
{
    m_near = nearDepth;
    m_far = farDepth;
}

bool DrawRequestRegionLayer::setClipPlanes(int count, const CRyVector4d planes[])
{
    // The line number goes along so that a report made in replaceArray points at the setter that
    // was called.
    return replaceArray(count, planes, m_clipPlaneCount, m_clipPlanes, __LINE__);
}

bool DrawRequestRegionLayer::setPointLights(int count, const lightentry_t lights[])
{
    return replaceArray(count, lights, m_pointLightCount, m_pointLights, __LINE__);
}

bool DrawRequestRegionLayer::setDirectionalLights(int count, const lightentry_t lights[])
{
    return replaceArray(count, lights, m_directionalLightCount, m_directionalLights, __LINE__);
}

template <class Element>
bool DrawRequestRegionLayer::replaceArray(int count, const Element source[], std::int32_t& heldCount, Element*& held,
                                          int line)
{
    if (count < 0 || (count > 0 && source == nullptr)) {
        ryhostblock::report(m_crt, __FILE__, line);
        return false;
    }
    // The copy is finished before the held array is released. That keeps the old contents when the
    // host refuses, and it lets source be the held array itself.
    Element* copy = nullptr;
    if (count > 0) {
        copy = ryhostblock::allocate<Element>(m_crt, m_pool, static_cast<std::uint64_t>(count), __FILE__, line);
        if (copy == nullptr) {
            ryhostblock::report(m_crt, __FILE__, line);
            return false;
        }
        for (int i = 0; i < count; ++i) {
            copy[i] = source[i];
        }
    }
    // Also 0 elements replace the ones held.
    ryhostblock::release(m_crt, m_pool, held, __FILE__, line);
    held = copy;
    heldCount = count;
    return true;
}

bool DrawRequestRegionLayer::findItem(std::int32_t key, bool clipped, DrawRequestItem* item) const
{
    if (item != nullptr) {
        item->key = key;
        // This overwrites all the flags, so after a miss the caller sets the others, such as
        // LIGHTING, before passing the item to addItem. Its remaining fields keep the caller's
        // values.
        item->flags = clipped ? DrawRequestItem::CLIPPED : 0;
    }
    for (std::uint32_t i = 0; i < m_itemCount; ++i) {
        // The clipped bit is part of the identity: key 7 clipped and key 7 unclipped are two items
        // with separate chunk lists.
        if (m_items[i].key == key && m_items[i].isClipped() == clipped) {
            if (item != nullptr) {
                *item = m_items[i];
            }
            return true;
        }
    }
    return false;
}

bool DrawRequestRegionLayer::addItem(const DrawRequestItem& item)
{
    // The chunk is obtained before the array is touched, so a refusal of either leaves the item
    // count unchanged. Duplicates are not looked for here; of two items with the same key and
    // clipped bit, findItem and queueObject use the first.
    DrawRequestChunk* chunk = ryhostblock::allocate<DrawRequestChunk>(m_crt, m_pool, 1, __FILE__, __LINE__);
    if (chunk == nullptr) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
        return false;
    }
    chunk->next = nullptr;
    chunk->count = 0;
    if (m_itemCount == m_itemCapacity) {
        // The capacity goes 0, 100, 200 and so on, so the 101st item causes the second growth.
        const std::uint64_t grown = static_cast<std::uint64_t>(m_itemCapacity) + ITEM_GROWTH;
        DrawRequestItem* moved = ryhostblock::reallocate(m_crt, m_pool, m_items, grown, __FILE__, __LINE__);
        if (moved == nullptr) {
            // The old array still holds every item.
            ryhostblock::report(m_crt, __FILE__, __LINE__);
            ryhostblock::release(m_crt, m_pool, chunk, __FILE__, __LINE__);
            return false;
        }
        // Growing may move the array, so a pointer from getItem must not be kept across addItem.
        m_items = moved;
        m_itemCapacity = static_cast<std::uint32_t>(grown);
    }
    m_items[m_itemCount] = item;
    // Set after the copy, because an item filled by findItem carries the chunk pointer of the item
    // it was copied from, and two items sharing a list would have it freed twice in clear.
    m_items[m_itemCount].chunks = chunk;
    ++m_itemCount;
    return true;
}

bool DrawRequestRegionLayer::queueObject(std::int32_t key, bool clipped, BRyDataset* dataset)
{
    if (dataset == nullptr) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
        return false;
    }
    for (std::uint32_t i = 0; i < m_itemCount; ++i) {
        DrawRequestItem& item = m_items[i];
        if (item.key != key || item.isClipped() != clipped) {
            continue;
        }
        DrawRequestChunk* head = item.chunks;
        if (head->count < DrawRequestChunk::CAPACITY) {
            head->datasets[head->count++] = dataset;
            return true;
        }
        // The head is full, so a new chunk goes in front of it. After 1001 datasets the list holds
        // a chunk of 1 followed by a chunk of 1000, and a walk from the head meets the 1001st
        // dataset first.
        DrawRequestChunk* chunk = ryhostblock::allocate<DrawRequestChunk>(m_crt, m_pool, 1, __FILE__, __LINE__);
        if (chunk == nullptr) {
            ryhostblock::report(m_crt, __FILE__, __LINE__);
            return false;
        }
        chunk->next = head;
        chunk->count = 1;
        chunk->datasets[0] = dataset;
        item.chunks = chunk;
        return true;
    }
    // A missing item is answered without a report, unlike a null dataset or a refused chunk.
    return false;
}

CRyClipperDataset* DrawRequestRegionLayer::createClipperDataset()
{
    CRyClipperDataset* dataset = ryPlacementNew<CRyClipperDataset>(m_crt, m_pool, __FILE__, __LINE__, m_crt, m_pool);
    if (dataset == nullptr) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
        return nullptr;
    }
    const int before = m_clipperDatasets.size();
    m_clipperDatasets.add(dataset, __FILE__, __LINE__);
    if (m_clipperDatasets.size() != before + 1) {
        ryhostblock::report(m_crt, __FILE__, __LINE__);
        ryPlacementDelete(m_crt, dataset, m_pool, __FILE__, __LINE__);
        return nullptr;
    }
    // Drawn with the section-line item's material.
    if (!queueObject(DrawRequestItem::SECTION_LINE_KEY, false, dataset)) {
        // The new dataset sits at index before: with 4 held earlier, at index 4. It must leave the
        // list before it is deleted, or clear would delete it again.
        m_clipperDatasets.erase(before);
        ryPlacementDelete(m_crt, dataset, m_pool, __FILE__, __LINE__);
        return nullptr;
    }
    return dataset;
}

CRyClipperDataset* DrawRequestRegionLayer::getClipperDataset(int i) const
{
    CRyClipperDataset* const* dataset = m_clipperDatasets.at(i);
    return dataset != nullptr ? *dataset : nullptr;
}

// The camera, colour and depth values stay. Afterwards createClipperDataset answers null until an
// item with the section-line key is added again, since it has nothing to queue under.
void DrawRequestRegionLayer::clear()
{
    for (std::uint32_t i = 0; i < m_itemCount; ++i) {
        DrawRequestChunk* chunk = m_items[i].chunks;
        while (chunk != nullptr) {
            // The link is read first because it lies inside the block being released.
            DrawRequestChunk* next = chunk->next;
            ryhostblock::release(m_crt, m_pool, chunk, __FILE__, __LINE__);
            chunk = next;
        }
    }
    ryhostblock::release(m_crt, m_pool, m_items, __FILE__, __LINE__);
    m_itemCount = 0;
    m_itemCapacity = 0;
    ryhostblock::release(m_crt, m_pool, m_clipPlanes, __FILE__, __LINE__);
    m_clipPlaneCount = 0;
    ryhostblock::release(m_crt, m_pool, m_pointLights, __FILE__, __LINE__);
    m_pointLightCount = 0;
    ryhostblock::release(m_crt, m_pool, m_directionalLights, __FILE__, __LINE__);
    m_directionalLightCount = 0;
    const int count = m_clipperDatasets.size();
    // These go after the chunks that pointed at them, and before the list, which holds just their
    // addresses.
    for (int i = 0; i < count; ++i) {
        ryPlacementDelete(m_crt, getClipperDataset(i), m_pool, __FILE__, __LINE__);
    }
    m_clipperDatasets.clear();
}
