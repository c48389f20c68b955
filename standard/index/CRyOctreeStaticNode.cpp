#include "standard/index/CRyOctreeStaticNode.h"

#include "IRyCRT.h"
#include "standard/index/CRyOctreeStatic.h"
#include "standard/index/CRyOctreeStaticContainerCursor.h"

#include <new>

CRyOctreeStaticNode::CRyOctreeStaticNode()
{
    for (int octant = 0; octant < OCTANTS; ++octant) {
        children[octant] = nullptr;
        counters[octant] = 0;
    }
}

int CRyOctreeStaticNode::chooseOctant(const double minimum[3], const double maximum[3], const double centre[3],
                                      double half, double childCentre[3], double* childHalf)
{
    // The child cubes' faces are computed exactly as the walk computes them
    // from the child centres, so that a box placed in a child lies in the
    // cube the walk tests.
    const double quarter = half / 2;
    int octant = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const double upper = centre[axis] + quarter;
        const double lower = centre[axis] - quarter;
        if (upper - quarter < minimum[axis] && upper + quarter > maximum[axis]) {
            octant |= 1 << axis;
            childCentre[axis] = upper;
        } else if (minimum[axis] > lower - quarter && maximum[axis] < lower + quarter) {
            childCentre[axis] = lower;
        } else {
            return -1;
        }
    }
    *childHalf = quarter;
    return octant;
}

int CRyOctreeStaticNode::insert(CRyOctreeStatic& tree, const double minimum[3], const double maximum[3],
                                const double centre[3], double half, RyOctreeItem item)
{
    CRyOctreeStaticContainer::Entry entry;
    for (int axis = 0; axis < 3; ++axis) {
        entry.minimum[axis] = minimum[axis];
        entry.size[axis] = maximum[axis] - minimum[axis];
    }
    entry.item = item;
    return place(tree, entry, maximum, centre, half, false);
}

int CRyOctreeStaticNode::relocate(CRyOctreeStatic& tree, const CRyOctreeStaticContainer::Entry& entry,
                                  const double centre[3], double half)
{
    double maximum[3];
    for (int axis = 0; axis < 3; ++axis) {
        maximum[axis] = entry.minimum[axis] + entry.size[axis];
    }
    return place(tree, entry, maximum, centre, half, true);
}

int CRyOctreeStaticNode::place(CRyOctreeStatic& tree, const CRyOctreeStaticContainer::Entry& entry,
                               const double maximum[3], const double centre[3], double half, bool relocating)
{
    CRyOctreeStaticNode* node = this;
    double nodeCentre[3] = { centre[0], centre[1], centre[2] };
    double nodeHalf = half;
    for (;;) {
        double childCentre[3];
        double childHalf = 0.0;
        const int octant = chooseOctant(entry.minimum, maximum, nodeCentre, nodeHalf, childCentre, &childHalf);
        if (octant < 0) {
            return relocating ? node->container.adopt(tree, entry)
                              : node->container.add(tree, entry.minimum, entry.size, entry.item);
        }
        if (node->children[octant] != nullptr) {
            node = node->children[octant];
            for (int axis = 0; axis < 3; ++axis) {
                nodeCentre[axis] = childCentre[axis];
            }
            nodeHalf = childHalf;
            continue;
        }
        // A refused item is not one that gathered here: it neither counts
        // toward the split nor passes for stored.
        const int refused = relocating ? node->container.adopt(tree, entry)
                                       : node->container.add(tree, entry.minimum, entry.size, entry.item);
        if (refused != 0) {
            return refused;
        }
        if (node->counters[octant] < 0xff) {
            ++node->counters[octant];
        }
        // At or past ten: a split refused memory earlier is tried again.
        if (node->counters[octant] >= SPLIT_COUNT) {
            node->split(tree, octant, childCentre, childHalf);
        }
        return 0;
    }
}

void CRyOctreeStaticNode::split(CRyOctreeStatic& tree, int octant, const double childCentre[3], double childHalf)
{
    void* block = CRyOctreeStatic::crt()->alloc(sizeof(CRyOctreeStaticNode), CRyOctreeStatic::pool(), __FILE__, __LINE__);
    if (block == nullptr) {
        return;
    }
    CRyOctreeStaticNode* child = new (block) CRyOctreeStaticNode();
    children[octant] = child;

    CRyOctreeStaticContainerCursor cursor;
    cursor.open(&container);
    while (cursor.step() == 0) {
        const CRyOctreeStaticContainer::Entry entry = *cursor.current();
        bool inside = true;
        for (int axis = 0; axis < 3 && inside; ++axis) {
            inside = entry.minimum[axis] > childCentre[axis] - childHalf
                     && entry.minimum[axis] + entry.size[axis] < childCentre[axis] + childHalf;
        }
        if (!inside) {
            continue;
        }
        // The entry is stored in the child before it leaves this node, so
        // that a refusal on the way keeps it here, still mapped.
        if (child->relocate(tree, entry, childCentre, childHalf) != 0) {
            continue;
        }
        cursor.removeCurrent(tree);
        if (counters[octant] > 0) {
            --counters[octant];
        }
    }
    // The entries left in place without merging, so that the cursor kept
    // its block; blocks they emptied go now.
    container.dropEmptyBlocks(tree);
}
