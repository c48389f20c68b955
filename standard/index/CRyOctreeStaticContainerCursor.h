#pragma once

#include "standard/index/CRyOctreeStaticContainer.h"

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
    // closes.
    int step();
    CRyOctreeStaticContainer::Entry* current() const;

    // Erases the current entry (leaving its item-map row alone); the next
    // step lands on the entry that followed it.
    void removeCurrent(CRyOctreeStatic& tree);

    // Some cursor or removal erased the entry at (block, index) of the
    // container this cursor is on.
    void entryErased(const CRyOctreeStaticContainer::Block* block, int index);

    int steps() const { return m_steps; }

private:
    CRyOctreeStaticContainer* m_container;
    // Null in the starting state, before the first step.
    CRyOctreeStaticContainer::Block* m_block;
    // The current entry of m_block; -1 before its first entry.
    int m_index;
    int m_steps;
};
