/*
 * Walks one container's entries and moves its index back when an entry at or before it is erased
 * from its block.
 */
#include "standard/index/CRyOctreeStaticContainerCursor.h"

#include "standard/index/CRyOctreeStatic.h"

CRyOctreeStaticContainerCursor::CRyOctreeStaticContainerCursor()
    : m_container(nullptr), m_block(nullptr), m_index(-1), m_steps(0)
{
}

void CRyOctreeStaticContainerCursor::open(CRyOctreeStaticContainer* container)
{
    m_container = container;
    m_block = nullptr;
    m_index = -1;
    m_steps = 0;
}

void CRyOctreeStaticContainerCursor::close()
{
    m_container = nullptr;
    m_block = nullptr;
    m_index = -1;
}

void CRyOctreeStaticContainerCursor::removeCurrent(CRyOctreeStatic& tree)
{
    if (current() == nullptr) {
        return;
    }
    m_container->erase(tree, m_block, m_index);
    --m_index;
}

void CRyOctreeStaticContainerCursor::entryErased(const CRyOctreeStaticContainer::Block* block, int index)
{
    // On index 3, erasing 3 or 1 steps back to 2, so the next step reads index 3; erasing 5
    // changes nothing.
    if (m_block == block && m_index >= index) {
        --m_index;
    }
}
