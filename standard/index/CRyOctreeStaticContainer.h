#pragma once

#include <cstdint>

class CRyOctreeStatic;

// The value the tree keeps for an item. The tree never looks into it; layers
// store dataset pointers, so it is as wide as a pointer.
typedef std::intptr_t RyOctreeItem;

// The items a node keeps itself, in a ring of fixed-size blocks so that a
// node costs one allocation per ten items and a removal refills its block
// from the neighbours. Blocks are host memory; the tree hands them back with
// releaseBlocks when it frees the node.
class CRyOctreeStaticContainer {
public:
    enum { BLOCK_CAPACITY = 10 };

    // A box as minimum corner and size, with its item.
    struct Entry {
        double minimum[3];
        double size[3];
        RyOctreeItem item;
    };

    // Allocated and zeroed as one piece. A single block is its own next and
    // previous.
    struct Block {
        std::int32_t count;
        Entry entries[BLOCK_CAPACITY];
        Block* next;
        Block* previous;
    };

    CRyOctreeStaticContainer() : m_head(nullptr) {}

    CRyOctreeStaticContainer(const CRyOctreeStaticContainer&) = delete;
    CRyOctreeStaticContainer& operator=(const CRyOctreeStaticContainer&) = delete;

    Block* head() const { return m_head; }
    bool isEmpty() const { return m_head == nullptr; }
    int entryCount() const;
    int blockCount() const;

    // Stores a new item and registers it in the tree's item map. 1 when the
    // map refuses the item (it is in the tree already) or no block can be
    // had; nothing changes then.
    int add(CRyOctreeStatic& tree, const double minimum[3], const double size[3], RyOctreeItem item);

    // Stores an entry that moves here from another container of the same
    // tree: its item-map row is pointed at this container instead of being
    // made anew, so a refusal leaves the item where it was and still mapped.
    int adopt(CRyOctreeStatic& tree, const Entry& entry);

    // Removes the item and its map row. 1 when the item is not here or the
    // map refuses to let go of it.
    int remove(CRyOctreeStatic& tree, RyOctreeItem item);

    // Takes the entry out of its block without touching the item map; the
    // tree's open walks are told so that they keep their place.
    void erase(CRyOctreeStatic& tree, Block* block, int index);

    // Frees the blocks a split emptied, keeping at least one; not while a
    // walk stands in the container.
    void dropEmptyBlocks(CRyOctreeStatic& tree);

    void releaseBlocks();

private:
    int store(CRyOctreeStatic& tree, const Entry& entry, bool relocating);
    // Appends the entries of block next (the block after into) to into and
    // frees next.
    int merge(Block* into, Block* next);

    Block* m_head;
};
