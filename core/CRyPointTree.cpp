#include "core/CRyPointTree.h"

#include "IRyCRT.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Two points whose L1 distance is below this are the same point.
const double kMatchDistance = 0.00001;
// A point goes to the first child unless it lies clearly below the node on
// the split coordinate, so that a point jittered just under a node still
// follows the way its twin took.
const double kFirstChildSlack = -0.00004;

} // namespace

CRyPointTree::CRyPointTree(IRyCRT* crt, int dimension, float tolerance)
    : m_count(0),
      m_crt(crt),
      m_dimension(dimension),
      m_tolerance(tolerance),
      m_firstBlock(nullptr),
      m_lastBlock(nullptr)
{
    // A failure here is retried by the first add().
    appendBlock();
}

CRyPointTree::~CRyPointTree()
{
    release();
}

std::size_t CRyPointTree::itemStride() const
{
    const std::size_t align = alignof(Item);
    const std::size_t bytes = sizeof(Item) + static_cast<std::size_t>(m_dimension) * sizeof(float);
    return (bytes + align - 1) / align * align;
}

CRyPointTree::Item* CRyPointTree::itemInBlock(const Block* block, int slot) const
{
    return reinterpret_cast<Item*>(block->items + static_cast<std::size_t>(slot) * itemStride());
}

float* CRyPointTree::coordinatesOf(Item* item)
{
    return reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(item) + sizeof(Item));
}

bool CRyPointTree::appendBlock()
{
    if (m_crt == nullptr || m_dimension < 1) {
        return false;
    }
    const std::size_t maxDimension =
        (std::numeric_limits<std::size_t>::max() / kItemsPerBlock - sizeof(Item) - alignof(Item)) / sizeof(float);
    if (static_cast<std::size_t>(m_dimension) > maxDimension) {
        return false;
    }

    void* blockMemory = m_crt->alloc(sizeof(Block), 0, __FILE__, __LINE__);
    if (blockMemory == nullptr) {
        return false;
    }
    void* storage = m_crt->alloc(itemStride() * kItemsPerBlock, 0, __FILE__, __LINE__);
    if (storage == nullptr) {
        m_crt->free(blockMemory, 0, __FILE__, __LINE__);
        return false;
    }

    Block* block = new (blockMemory) Block;
    block->next = nullptr;
    block->items = static_cast<unsigned char*>(storage);
    block->used = 0;
    if (m_lastBlock != nullptr) {
        m_lastBlock->next = block;
    } else {
        m_firstBlock = block;
    }
    m_lastBlock = block;
    return true;
}

// Stores point as the next item and hangs it on *link (the root has none).
int CRyPointTree::store(const float* point, Item** link)
{
    if (m_count == std::numeric_limits<std::int32_t>::max()) {
        return -1;
    }
    if (m_lastBlock == nullptr || m_lastBlock->used == kItemsPerBlock) {
        if (!appendBlock()) {
            return -1;
        }
    }
    Item* item = new (itemInBlock(m_lastBlock, m_lastBlock->used)) Item;
    item->index = m_count;
    item->firstChild = nullptr;
    item->secondChild = nullptr;
    std::memcpy(coordinatesOf(item), point, static_cast<std::size_t>(m_dimension) * sizeof(float));
    if (link != nullptr) {
        *link = item;
    }
    ++m_lastBlock->used;
    return m_count++;
}

int CRyPointTree::add(const float* point)
{
    if (m_dimension < 1) {
        return -1;
    }
    if (m_count == 0) {
        return store(point, nullptr);
    }

    // The walk needs no new item until it ends at an empty child, so a point
    // that matches never allocates, not even when the last block is full.
    Item* node = itemInBlock(m_firstBlock, 0);
    int depth = 0;
    for (;;) {
        const float* nodeCoordinates = coordinatesOf(node);
        float distance = 0.0f;
        for (int i = 0; i < m_dimension; ++i) {
            distance += std::fabs(nodeCoordinates[i] - point[i]);
        }
        if (distance < kMatchDistance) {
            return node->index;
        }

        const int axis = depth % m_dimension;
        const float offset = point[axis] - nodeCoordinates[axis];
        Item** child = offset >= kFirstChildSlack ? &node->firstChild : &node->secondChild;
        if (*child == nullptr) {
            return store(point, child);
        }
        node = *child;
        ++depth;
    }
}

const float* CRyPointTree::item(int index) const
{
    if (index < 0 || index >= m_count) {
        return nullptr;
    }
    const Block* block = m_firstBlock;
    while (index >= kItemsPerBlock && block->next != nullptr) {
        index -= kItemsPerBlock;
        block = block->next;
    }
    return coordinatesOf(itemInBlock(block, index));
}

void CRyPointTree::release()
{
    Block* block = m_firstBlock;
    while (block != nullptr) {
        Block* next = block->next;
        m_crt->free(block->items, 0, __FILE__, __LINE__);
        block->~Block();
        m_crt->free(block, 0, __FILE__, __LINE__);
        block = next;
    }
    m_firstBlock = nullptr;
    m_lastBlock = nullptr;
    m_count = 0;
}
