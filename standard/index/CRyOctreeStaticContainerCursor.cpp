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

int CRyOctreeStaticContainerCursor::step()
{
    if (m_container == nullptr) {
        return 1;
    }
    CRyOctreeStaticContainer::Block* head = m_container->head();
    if (m_block == nullptr) {
        if (head == nullptr) {
            close();
            return 1;
        }
        m_block = head;
        m_index = 0;
    } else {
        ++m_index;
    }
    while (m_index >= m_block->count) {
        m_block = m_block->next;
        m_index = 0;
        if (m_block == head) {
            close();
            return 1;
        }
    }
    ++m_steps;
    return 0;
}

CRyOctreeStaticContainer::Entry* CRyOctreeStaticContainerCursor::current() const
{
    if (m_block == nullptr || m_index < 0 || m_index >= m_block->count) {
        return nullptr;
    }
    return &m_block->entries[m_index];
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
    if (m_block == block && m_index >= index) {
        --m_index;
    }
}
