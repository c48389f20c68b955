/*
 * Walks the octree depth first on an explicit stack, dropping subtrees that lie wholly outside a
 * plane. begin allocates the stack and pushes the root; after that next drains the current node's
 * container, and walk moves to a child or back to the parent. The container cursor, m_centre and
 * m_half describe the top of the stack only, so each descent and climb has to update the cube
 * together with the stack. begin must have succeeded before next is called.
 */
#include "standard/index/CRyOctreeStaticNodeCursor.h"

#include "CRyVector4d.h"
#include "IRyCRT.h"
#include "standard/index/CRyOctreeStatic.h"
#include "standard/index/CRyOctreeStaticNode.h"
#include "standard/index/CRyOctreeStaticCursor.h"

#include <cmath>

CRyOctreeStaticNodeCursor::CRyOctreeStaticNodeCursor(const CRyOctreeStaticCursor* owner)
    : m_owner(owner),
      m_centre{ 0.0, 0.0, 0.0 },
      m_half(0.0),
      m_entries(nullptr),
      m_top(0),
      m_capacity(0),
      m_testCount(0),
      m_testsReady(false)
{
}

CRyOctreeStaticNodeCursor::~CRyOctreeStaticNodeCursor()
{
    if (m_entries != nullptr) {
        CRyOctreeStatic::crt()->free(m_entries, CRyOctreeStatic::pool(), __FILE__, __LINE__);
    }
}

int CRyOctreeStaticNodeCursor::begin(CRyOctreeStaticNode* root, const double origin[3], double size, int planeCount,
                                     int keepCount)
{
    m_entries = static_cast<StackEntry*>(CRyOctreeStatic::crt()->alloc(
        sizeof(StackEntry) * INITIAL_CAPACITY, CRyOctreeStatic::pool(), __FILE__, __LINE__));
    if (m_entries == nullptr) {
        return 1;
    }
    m_capacity = INITIAL_CAPACITY;
    m_top = 0;

    m_half = size / 2;
    for (int axis = 0; axis < 3; ++axis) {
        m_centre[axis] = origin[axis] + m_half;
    }
    StackEntry all;
    all.node = root;
    all.nextOctant = 0;
    // A stack entry has room for twelve plane indices, so the count is brought into 0 to 12 before
    // the list is filled.
    all.planeCount = planeCount < 0 ? 0 : (planeCount > MAX_PLANES ? MAX_PLANES : planeCount);
    for (int i = 0; i < all.planeCount; ++i) {
        all.planes[i] = static_cast<std::uint8_t>(i);
    }
    StackEntry first;
    if (classify(m_centre, m_half, all, keepCount, first)) {
        return 0;
    }
    first.node = root;
    first.nextOctant = 0;
    m_entries[m_top++] = first;
    m_containerCursor.open(&root->container);
    m_testsReady = false;
    return 0;
}

bool CRyOctreeStaticNodeCursor::classify(const double centre[3], double half, const StackEntry& list, int keepCount,
                                         StackEntry& result) const
{
    result.planeCount = 0;
    for (int j = 0; j < list.planeCount; ++j) {
        const CRyVector4d& plane = m_owner->planeAt(list.planes[j]);
        const double e = plane.a * centre[0] + plane.b * centre[1] + plane.c * centre[2] + plane.d;
        // r is how far the plane's value can vary from the centre to a corner, so e - r and e + r
        // are its lowest and highest values in the cube. With a = 1, b = c = 0, d = -5, a centre
        // at x = 2 and half = 1, e is -3 and r is 1; e + r = -2, so the cube is outside. The
        // normal need not have unit length, as e and r scale alike.
        const double r = half * (std::fabs(plane.a) + std::fabs(plane.b) + std::fabs(plane.c));
        if (e + r < 0) {
            return true;
        }
        // j is a position in the list, not a plane number. Kept planes are copied first at each
        // level, so they hold the leading positions all the way down. Another plane is dropped
        // once e - r is 0 or more, since no box inside this cube can then lie outside it.
        if (j < keepCount || e - r < 0) {
            result.planes[result.planeCount++] = list.planes[j];
        }
    }
    return false;
}

void CRyOctreeStaticNodeCursor::loadTests(const StackEntry& list)
{
    for (int j = 0; j < list.planeCount; ++j) {
        const CRyVector4d& plane = m_owner->planeAt(list.planes[j]);
        // A copy, because isOutside reorders the tests. The stack entry's own order must stay as
        // it is, since classify applies the keep count by position.
        PlaneTest& test = m_tests[j];
        test.a = plane.a;
        test.b = plane.b;
        test.c = plane.c;
        test.d = plane.d;
        test.absA = std::fabs(plane.a);
        test.absB = std::fabs(plane.b);
        test.absC = std::fabs(plane.c);
    }
    m_testCount = list.planeCount;
    m_testsReady = true;
}

bool CRyOctreeStaticNodeCursor::push(const StackEntry& entry)
{
    if (m_top == m_capacity) {
        // The double range bounds the tree to a few thousand levels, so the
        // doubling stays far from overflowing the size.
        const std::int32_t capacity = m_capacity * 2;
        void* grown = CRyOctreeStatic::crt()->realloc(m_entries, sizeof(StackEntry) * static_cast<std::size_t>(capacity),
                                                      CRyOctreeStatic::pool(), __FILE__, __LINE__);
        if (grown == nullptr) {
            return false;
        }
        // The old pointer and capacity stay in force until the larger block is known to exist, so
        // a refused growth leaves the present stack usable.
        m_entries = static_cast<StackEntry*>(grown);
        m_capacity = capacity;
    }
    m_entries[m_top++] = entry;
    return true;
}

int CRyOctreeStaticNodeCursor::walk(CRyOctreeStaticContainer::Entry** entry, int keepCount)
{
    while (m_top > 0) {
        StackEntry& top = m_entries[m_top - 1];
        // A node whose entries are done (its container cursor closed) goes
        // on to its octants without loading tests.
        if (m_containerCursor.isOpen()) {
            // Not ready after a descent or a change of planes. The container cursor keeps its
            // place, so after a change only the entries still to come meet the new planes.
            if (!m_testsReady) {
                loadTests(top);
            }
            while (CRyOctreeStaticContainer::Entry* candidate = m_containerCursor.stepEntry()) {
                if (m_testCount == 0 || !isOutside(*candidate)) {
                    *entry = candidate;
                    return 0;
                }
            }
        }

        bool descended = false;
        while (!descended && top.nextOctant < CRyOctreeStaticNode::OCTANTS) {
            // Advanced before the child is examined, so a skipped child is not tried again, and
            // nextOctant - 1 names the octant to climb out of later.
            const int octant = top.nextOctant++;
            CRyOctreeStaticNode* child = top.node->children[octant];
            if (child == nullptr) {
                continue;
            }
            const double childHalf = m_half / 2;
            double childCentre[3];
            for (int axis = 0; axis < 3; ++axis) {
                childCentre[axis] = (octant & (1 << axis)) != 0 ? m_centre[axis] + childHalf : m_centre[axis] - childHalf;
            }
            StackEntry below;
            if (classify(childCentre, childHalf, top, keepCount, below)) {
                continue;
            }
            below.node = child;
            below.nextOctant = 0;
            // push may move the stack: top is not read again once it did.
            if (!push(below)) {
                // Without room for the child its subtree cannot be walked;
                // the rest of the walk goes on.
                CRyOctreeStatic::crt()->error(__FILE__, __LINE__);
                continue;
            }
            for (int axis = 0; axis < 3; ++axis) {
                m_centre[axis] = childCentre[axis];
            }
            m_half = childHalf;
            m_containerCursor.open(&child->container);
            m_testsReady = false;
            descended = true;
        }
        if (descended) {
            continue;
        }

        --m_top;
        if (m_top == 0) {
            break;
        }
        const int octant = m_entries[m_top - 1].nextOctant - 1;
        for (int axis = 0; axis < 3; ++axis) {
            // Reverses the descent while m_half is still the child's. A parent centred at 8 with
            // half 8 has its upper child at 12 with half 4; climbing gives 12 - 4 = 8, and the
            // doubling below restores half 8.
            m_centre[axis] = (octant & (1 << axis)) != 0 ? m_centre[axis] - m_half : m_centre[axis] + m_half;
        }
        m_half *= 2;
    }
    m_containerCursor.close();
    return 1;
}

void CRyOctreeStaticNodeCursor::abandon()
{
    // With an empty stack and no tests ready, next goes straight to walk, which returns 1 without
    // touching a node of the tree.
    m_top = 0;
    m_containerCursor.close();
    m_testsReady = false;
}
