#pragma once

#include "standard/index/CRyOctreeStaticContainer.h"

#include <cstddef>

class CRyOctreeStatic;

// Steps through the entries of one container in ring order, from the head
// block on. The cursor keeps its place while entries are erased from the
// container, provided it is told (entryErased); blocks are never freed
// under an open cursor of the tree's walks.
class CRyOctreeStaticContainerCursor {
public:
    CRyOctreeStaticContainerCursor();

    void open(CRyOctreeStaticContainer* container);
    void close();
    bool isOpen() const { return m_container != nullptr; }
    bool isOn(const CRyOctreeStaticContainer* container) const { return m_container == container; }

    // 0 and the next entry becomes current; 1 at the end, where the cursor
    // closes. Inline: the walk steps once per entry.
    int step()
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
            enterBlock(head);
        } else {
            ++m_index;
        }
        while (m_index >= m_block->count) {
            if (m_block->next == head) {
                close();
                return 1;
            }
            enterBlock(m_block->next);
        }
        ++m_steps;
        return 0;
    }

    // step and current in one: the next entry, null at the end. Within a
    // block it is an index increment, which is what a walk does most.
    CRyOctreeStaticContainer::Entry* stepEntry()
    {
        if (m_block != nullptr && m_index + 1 < m_block->count) {
            ++m_index;
            ++m_steps;
            return &m_block->entries[m_index];
        }
        return step() == 0 ? &m_block->entries[m_index] : nullptr;
    }

    CRyOctreeStaticContainer::Entry* current() const
    {
        if (m_block == nullptr || m_index < 0 || m_index >= m_block->count) {
            return nullptr;
        }
        return &m_block->entries[m_index];
    }

    // Erases the current entry (leaving its item-map row alone); the next
    // step lands on the entry that followed it.
    void removeCurrent(CRyOctreeStatic& tree);

    // Some cursor or removal erased the entry at (block, index) of the
    // container this cursor is on.
    void entryErased(const CRyOctreeStaticContainer::Block* block, int index);

    int steps() const { return m_steps; }

private:
    // Blocks lie wherever the host put them: the next one is fetched while
    // this one is read.
    void enterBlock(CRyOctreeStaticContainer::Block* block)
    {
        m_block = block;
        m_index = 0;
        const char* next = reinterpret_cast<const char*>(block->next);
        for (std::size_t offset = 0; offset < sizeof(CRyOctreeStaticContainer::Block); offset += 64) {
            __builtin_prefetch(next + offset);
        }
    }

    CRyOctreeStaticContainer* m_container;
    // Null in the starting state, before the first step.
    CRyOctreeStaticContainer::Block* m_block;
    // The current entry of m_block; -1 before its first entry.
    int m_index;
    int m_steps;
};
