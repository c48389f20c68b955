#pragma once

#include "standard/index/CRyOctreeStaticContainerCursor.h"

#include <cstdint>

class CRyOctreeStaticNode;
class CRyOctreeStaticCursor;

// The depth-first part of a walk: a stack of the nodes between the root and
// the current node, each with the planes that can still cut something below
// it. Planes are named by their index in the owning cursor's set.
class CRyOctreeStaticNodeCursor {
public:
    enum { MAX_PLANES = 12, INITIAL_CAPACITY = 128 };

    struct StackEntry {
        CRyOctreeStaticNode* node;
        std::int32_t nextOctant;
        std::int32_t planeCount;
        std::uint8_t planes[MAX_PLANES];
    };

    explicit CRyOctreeStaticNodeCursor(const CRyOctreeStaticCursor* owner);
    ~CRyOctreeStaticNodeCursor();

    CRyOctreeStaticNodeCursor(const CRyOctreeStaticNodeCursor&) = delete;
    CRyOctreeStaticNodeCursor& operator=(const CRyOctreeStaticNodeCursor&) = delete;

    // Starts at the root cube with the planes 0 .. planeCount-1 active. 0 when
    // the walk can run (it is empty when the root lies outside); 1 when the
    // stack cannot be allocated.
    int begin(CRyOctreeStaticNode* root, const double origin[3], double size, int planeCount, int keepCount);

    // 0 and the next entry not outside the active planes; 1 at the end and
    // on every later call.
    int next(CRyOctreeStaticContainer::Entry** entry, int keepCount);

    // The node whose entry next gave last, null after the end.
    const StackEntry* top() const { return m_top > 0 ? &m_entries[m_top - 1] : nullptr; }

    // Ends the walk at once; for a tree that goes before its cursors.
    void abandon();

    CRyOctreeStaticContainerCursor& containerCursor() { return m_containerCursor; }

private:
    // True when the cube lies wholly outside a plane of list; otherwise
    // result holds the planes of list that still cut the cube, the first
    // keepCount positions always kept.
    bool classify(const double centre[3], double half, const StackEntry& list, int keepCount,
                  StackEntry& result) const;
    bool isOutside(const CRyOctreeStaticContainer::Entry& entry, const StackEntry& list) const;
    bool push(const StackEntry& entry);

    // Its planes are read on every test, so that new planes reach a running
    // walk.
    const CRyOctreeStaticCursor* m_owner;
    CRyOctreeStaticContainerCursor m_containerCursor;
    double m_centre[3];
    double m_half;
    StackEntry* m_entries;
    std::int32_t m_top;
    std::int32_t m_capacity;
};
