#pragma once

#include "standard/index/CRyOctreeStaticContainer.h"

#include <cstdint>

class CRyOctreeStatic;

// A cube of the tree: the items that fit none of its octants strictly, and a
// child per octant once ten items that fit that octant have gathered here.
// Octant bits: 1 upper half in x, 2 in y, 4 in z.
class CRyOctreeStaticNode {
public:
    enum { OCTANTS = 8, SPLIT_COUNT = 10 };

    CRyOctreeStaticNode();

    CRyOctreeStaticNode(const CRyOctreeStaticNode&) = delete;
    CRyOctreeStaticNode& operator=(const CRyOctreeStaticNode&) = delete;

    // The octant of the node (centre, half edge) that holds the box strictly,
    // with its child cube; -1 when the box touches or crosses a centre plane
    // or the node's faces.
    static int chooseOctant(const double minimum[3], const double maximum[3], const double centre[3], double half,
                            double childCentre[3], double* childHalf);

    // Stores the item in this subtree. 0 stored; 1 refused by the item map
    // or for want of memory, nothing changed.
    int insert(CRyOctreeStatic& tree, const double minimum[3], const double maximum[3], const double centre[3],
               double half, RyOctreeItem item);

    // Moves an entry of another container of the tree into this subtree; 1
    // leaves it where it was.
    int relocate(CRyOctreeStatic& tree, const CRyOctreeStaticContainer::Entry& entry, const double centre[3],
                 double half);

    CRyOctreeStaticNode* children[OCTANTS];
    // Items that fit an octant without child and were kept here; not lowered
    // by removals.
    std::uint8_t counters[OCTANTS];
    CRyOctreeStaticContainer container;

private:
    int place(CRyOctreeStatic& tree, const CRyOctreeStaticContainer::Entry& entry, const double maximum[3],
              const double centre[3], double half, bool relocating);
    void split(CRyOctreeStatic& tree, int octant, const double childCentre[3], double childHalf);
};
