#pragma once

#include <cstddef>
#include <cstdint>

class IRyCRT;

// Welds points of k float coordinates: every distinct point gets the next
// dense index (0, 1, 2, ... in order of first appearance), and a point that
// lies within a small L1 distance of an earlier one gets that one's index.
//
// The points form a k-d tree that splits on coordinate depth mod k. The tree
// is not a nearest-neighbour search: a point near an earlier one is only
// welded when the walk reaches that one, which the split threshold (a slack
// of 0.00004 towards the first child) makes likely for the small jitter of
// repeated vertex data.
//
// Items live in host-allocated blocks of 256 that never move, so pointers
// from item() stay valid until release().
//
// When the host allocator refuses memory the tree stays as it was: add()
// answers -1 for a point that would need a new item (a point that matches an
// existing one is still answered) and tries to allocate again on the next
// call.
class CRyPointTree {
public:
    static const int kItemsPerBlock = 256;

    // A dimension below 1 makes a tree that accepts nothing. The tolerance is
    // kept for callers that ask; matching uses fixed thresholds.
    CRyPointTree(IRyCRT* crt, int dimension, float tolerance);
    ~CRyPointTree();

    CRyPointTree(const CRyPointTree&) = delete;
    CRyPointTree& operator=(const CRyPointTree&) = delete;

    // The index of point[0..k-1], or -1 when a new item could not be stored.
    int add(const float* point);

    // The k coordinates of the item with that index; null for an index that
    // was never answered by add().
    const float* item(int index) const;

    // Frees every block. The tree is empty afterwards and can be filled anew.
    void release();

    int count() const { return m_count; }
    int dimension() const { return m_dimension; }
    float tolerance() const { return m_tolerance; }

private:
    // Head of an item; its k coordinates follow it in the block storage.
    struct Item {
        std::int32_t index;
        Item* firstChild;
        Item* secondChild;
    };

    struct Block {
        Block* next;
        unsigned char* items;
        std::int32_t used;
    };

    std::size_t itemStride() const;
    Item* itemInBlock(const Block* block, int slot) const;
    static float* coordinatesOf(Item* item);
    bool appendBlock();
    int store(const float* point, Item** link);

    std::int32_t m_count;
    IRyCRT* m_crt;
    std::int32_t m_dimension;
    float m_tolerance;
    Block* m_firstBlock;
    Block* m_lastBlock;
};
