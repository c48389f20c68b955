#pragma once

#include "CRyVector4d.h"
#include "standard/index/CRyOctreeStaticContainer.h"
#include "standard/index/CRyOctreeStaticNodeCursor.h"
#include "standard/index/IRyOctreeCursor.h"

#include <cstdint>

class CRyOctreeStatic;

// A walk over a tree that yields, depth first (a node's own items, then its
// children in octant order), every item whose box is not wholly on the
// negative side of any of at most twelve planes; a box touching a plane is
// yielded. The first keep-count planes stay active at every node; any other
// plane leaves a node whose cube lies wholly on its kept side.
//
// The walk stays safe while items are removed from the tree: every item that
// stays in the tree is yielded once. Items inserted meanwhile may or may not
// show up. A tree destroyed before its cursor ends the walk.
class CRyOctreeStaticCursor : public IRyOctreeCursor {
public:
    enum { MAX_PLANES = 12 };

    explicit CRyOctreeStaticCursor(CRyOctreeStatic* tree);
    ~CRyOctreeStaticCursor() override;

    CRyOctreeStaticCursor(const CRyOctreeStaticCursor&) = delete;
    CRyOctreeStaticCursor& operator=(const CRyOctreeStaticCursor&) = delete;

    // Takes the first min(count, 12) planes; the keep count is stored as
    // given. A running walk tests with the new planes from now on. 0.
    int setPlanes(unsigned count, int keepCount, const CRyVector4d planes[]);

    // 0 and the next entry (valid until the tree changes); 1 at the end, at
    // once for a tree without root or when the walk cannot be allocated.
    // Inline: a walk calls it once per item.
    int next(const CRyOctreeStaticContainer::Entry** entry)
    {
        if (m_nodeCursor == nullptr) {
            return start(entry);
        }
        CRyOctreeStaticContainer::Entry* found = nullptr;
        if (m_nodeCursor->next(&found, m_keepCount) != 0) {
            return 1;
        }
        *entry = found;
        return 0;
    }

    // The planes still active at the node of the entry next gave last, at
    // most maximum, in their order. 1 with count and keep count 0 before the
    // walk has begun.
    int getActivePlanes(unsigned maximum, unsigned* count, int* keepCount, CRyVector4d planes[]) const;

    const CRyVector4d& plane(int index) const override;
    // plane without the range check, for the walk's own indices (0 to 11).
    const CRyVector4d& planeAt(int index) const { return m_planes[index]; }

    int planeCount() const { return m_planeCount; }
    int keepCount() const { return m_keepCount; }

private:
    friend class CRyOctreeStatic;

    // The first next: makes the node walk and takes its first entry.
    int start(const CRyOctreeStaticContainer::Entry** entry);

    CRyOctreeStatic* m_tree;
    CRyOctreeStaticNodeCursor* m_nodeCursor;
    std::int32_t m_planeCount;
    std::int32_t m_keepCount;
    CRyVector4d m_planes[MAX_PLANES];
    // The tree's list of open cursors.
    CRyOctreeStaticCursor* m_nextOpen;
    CRyOctreeStaticCursor* m_previousOpen;
};
