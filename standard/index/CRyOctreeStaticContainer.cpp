/*
 * Stores a node's entries in a ring of blocks and keeps the tree's item map in step with them. New
 * and moved entries both pass through store, which appends to the last block; removal takes the
 * map row away, closes the gap and joins neighbouring blocks whose entries fit in one. The tree is
 * asked about open walks before blocks are joined or dropped, and is told of each erased entry.
 */
#include "standard/index/CRyOctreeStaticContainer.h"

#include "IRyCRT.h"
#include "standard/index/CRyOctreeStatic.h"

#include <cstring>

int CRyOctreeStaticContainer::entryCount() const
{
    int count = 0;
    if (m_head != nullptr) {
        const Block* block = m_head;
        do {
            count += block->count;
            block = block->next;
        } while (block != m_head);
    }
    return count;
}

int CRyOctreeStaticContainer::blockCount() const
{
    int count = 0;
    if (m_head != nullptr) {
        const Block* block = m_head;
        do {
            ++count;
            block = block->next;
        } while (block != m_head);
    }
    return count;
}

int CRyOctreeStaticContainer::add(CRyOctreeStatic& tree, const double minimum[3], const double size[3], RyOctreeItem item)
{
    Entry entry;
    for (int axis = 0; axis < 3; ++axis) {
        entry.minimum[axis] = minimum[axis];
        entry.size[axis] = size[axis];
    }
    entry.item = item;
    return store(tree, entry, false);
}

// The copy in the old container stays until it is taken out there with erase, which leaves alone
// the map row that now points here.
int CRyOctreeStaticContainer::adopt(CRyOctreeStatic& tree, const Entry& entry)
{
    return store(tree, entry, true);
}

int CRyOctreeStaticContainer::store(CRyOctreeStatic& tree, const Entry& entry, bool relocating)
{
    IRyCRT* crt = CRyOctreeStatic::crt();
    Block* last = m_head != nullptr ? m_head->previous : nullptr;

    // The block comes before the map row, and the row before the block is
    // linked, so that a refusal of either leaves neither an empty block nor
    // a row without its entry.
    Block* fresh = nullptr;
    // Only the last block is checked for room, so gaps that removals left in earlier blocks are
    // not refilled here.
    if (last == nullptr || last->count >= BLOCK_CAPACITY) {
        fresh = static_cast<Block*>(crt->alloc(sizeof(Block), CRyOctreeStatic::pool(), __FILE__, __LINE__));
        if (fresh == nullptr) {
            return 1;
        }
        std::memset(fresh, 0, sizeof(Block));
    }

    int refused = relocating ? tree.mapMove(entry.item, this) : tree.mapInsert(entry.item, this);
    if (refused != 0) {
        if (fresh != nullptr) {
            crt->free(fresh, CRyOctreeStatic::pool(), __FILE__, __LINE__);
        }
        return 1;
    }

    if (fresh != nullptr) {
        if (last == nullptr) {
            fresh->next = fresh;
            fresh->previous = fresh;
            m_head = fresh;
        } else {
            fresh->previous = last;
            fresh->next = m_head;
            last->next = fresh;
            m_head->previous = fresh;
        }
        last = fresh;
    }
    last->entries[last->count] = entry;
    ++last->count;
    return 0;
}

int CRyOctreeStaticContainer::remove(CRyOctreeStatic& tree, RyOctreeItem item)
{
    if (m_head == nullptr) {
        return 1;
    }
    Block* block = m_head;
    int index = -1;
    do {
        for (int i = 0; i < block->count; ++i) {
            if (block->entries[i].item == item) {
                index = i;
                break;
            }
        }
        if (index >= 0) {
            break;
        }
        block = block->next;
    } while (block != m_head);
    if (index < 0) {
        return 1;
    }

    // The map row goes first, so that a refusal leaves the entry both stored and mapped.
    if (tree.mapRemove(item) != 0) {
        return 1;
    }
    erase(tree, block, index);

    // A single block stays even with no entries left, so m_head is not null after the last
    // removal.
    if (block->next == block) {
        return 0;
    }
    // A walk standing in this container holds a block pointer; its blocks
    // are merged by a later removal instead.
    if (tree.isBeingWalked(this)) {
        return 0;
    }
    // After an erase that leaves 4 entries, a neighbour with 6 is joined to make 10, while one
    // with 7 stays apart.
    if (block->next->count + block->count <= BLOCK_CAPACITY) {
        merge(block, block->next);
    }
    // With one or two blocks left, next and previous are the same block, so there is no second
    // neighbour to try.
    if (block->next != block->previous && block->previous->count + block->count <= BLOCK_CAPACITY) {
        merge(block->previous, block);
    }
    return 0;
}

void CRyOctreeStaticContainer::erase(CRyOctreeStatic& tree, Block* block, int index)
{
    for (int i = index + 1; i < block->count; ++i) {
        block->entries[i - 1] = block->entries[i];
    }
    --block->count;
    // The walks are told last, when the entries have their new places and count is already lower.
    tree.entryErased(this, block, index);
}

int CRyOctreeStaticContainer::merge(Block* into, Block* next)
{
    IRyCRT* crt = CRyOctreeStatic::crt();
    if (into->count + next->count > BLOCK_CAPACITY) {
        crt->error(__FILE__, __LINE__);
        return 1;
    }
    for (int i = 0; i < next->count; ++i) {
        into->entries[into->count + i] = next->entries[i];
    }
    into->count += next->count;
    // The head may be the block that goes, as the ring joins the last block to the first; in a
    // ring of two the head then becomes into.
    if (next == m_head) {
        m_head = next->next;
    }
    next->previous->next = next->next;
    next->next->previous = next->previous;
    crt->free(next, CRyOctreeStatic::pool(), __FILE__, __LINE__);
    return 0;
}

void CRyOctreeStaticContainer::dropEmptyBlocks(CRyOctreeStatic& tree)
{
    if (m_head == nullptr || tree.isBeingWalked(this)) {
        return;
    }
    IRyCRT* crt = CRyOctreeStatic::crt();
    // The head is left for last, so the loop has a fixed block to stop at.
    Block* block = m_head->next;
    while (block != m_head) {
        Block* next = block->next;
        if (block->count == 0) {
            block->previous->next = next;
            next->previous = block->previous;
            crt->free(block, CRyOctreeStatic::pool(), __FILE__, __LINE__);
        }
        block = next;
    }
    if (m_head->count == 0 && m_head->next != m_head) {
        Block* empty = m_head;
        m_head = empty->next;
        empty->previous->next = m_head;
        m_head->previous = empty->previous;
        crt->free(empty, CRyOctreeStatic::pool(), __FILE__, __LINE__);
    }
}

void CRyOctreeStaticContainer::releaseBlocks()
{
    if (m_head == nullptr) {
        return;
    }
    IRyCRT* crt = CRyOctreeStatic::crt();
    // Cutting the ring behind the last block gives the loop a null to stop at; a lone block is its
    // own previous and is cut the same way. Map rows are not touched.
    m_head->previous->next = nullptr;
    Block* block = m_head;
    m_head = nullptr;
    while (block != nullptr) {
        Block* next = block->next;
        crt->free(block, CRyOctreeStatic::pool(), __FILE__, __LINE__);
        block = next;
    }
}
