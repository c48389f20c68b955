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
    // on every later call. The entries of the current node are taken here,
    // inline, as a walk spends most of its calls on them; walk moves
    // between nodes.
    int next(CRyOctreeStaticContainer::Entry** entry, int keepCount)
    {
        if (m_testsReady) {
            while (CRyOctreeStaticContainer::Entry* candidate = m_containerCursor.stepEntry()) {
                // A node without active planes lies wholly on the kept side
                // of every plane: its entries need no test.
                if (m_testCount == 0 || !isOutside(*candidate)) {
                    *entry = candidate;
                    return 0;
                }
            }
        }
        return walk(entry, keepCount);
    }

    // The owner's planes took new values: the entry tests are taken from
    // them again before the next entry.
    void planesChanged() { m_testsReady = false; }

    // The node whose entry next gave last, null after the end.
    const StackEntry* top() const { return m_top > 0 ? &m_entries[m_top - 1] : nullptr; }

    // Ends the walk at once; for a tree that goes before its cursors.
    void abandon();

    CRyOctreeStaticContainerCursor& containerCursor() { return m_containerCursor; }

private:
    // next once the current node's entries are done or its tests are out
    // of date: loads the tests, descends into the octants and climbs back.
    int walk(CRyOctreeStaticContainer::Entry** entry, int keepCount);

    // True when the cube lies wholly outside a plane of list; otherwise
    // result holds the planes of list that still cut the cube, the first
    // keepCount positions always kept.
    bool classify(const double centre[3], double half, const StackEntry& list, int keepCount,
                  StackEntry& result) const;
    // True when the entry's box lies wholly outside one of the top node's
    // active planes (the tests loaded by loadTests).
    bool isOutside(const CRyOctreeStaticContainer::Entry& entry)
    {
        const double hx = entry.size[0] / 2;
        const double hy = entry.size[1] / 2;
        const double hz = entry.size[2] / 2;
        const double cx = entry.minimum[0] + hx;
        const double cy = entry.minimum[1] + hy;
        const double cz = entry.minimum[2] + hz;
        for (int j = 0; j < m_testCount; ++j) {
            const PlaneTest& test = m_tests[j];
            const double reach = test.absA * hx + test.absB * hy + test.absC * hz;
            if (reach + (test.a * cx + test.b * cy + test.c * cz + test.d) < 0) {
                // Neighbouring entries tend to lie outside the same plane.
                if (j > 0) {
                    const PlaneTest rejecting = test;
                    m_tests[j] = m_tests[0];
                    m_tests[0] = rejecting;
                }
                return true;
            }
        }
        return false;
    }
    // Gathers the planes of list, with their absolute coefficients, for the
    // entry tests of one node.
    void loadTests(const StackEntry& list);
    bool push(const StackEntry& entry);

    // A plane as the entry test reads it: the absolute coefficients are
    // taken once per node instead of once per entry.
    struct PlaneTest {
        double a, b, c, d;
        double absA, absB, absC;
    };

    // Its planes are read on every test, so that new planes reach a running
    // walk.
    const CRyOctreeStaticCursor* m_owner;
    CRyOctreeStaticContainerCursor m_containerCursor;
    double m_centre[3];
    double m_half;
    StackEntry* m_entries;
    std::int32_t m_top;
    std::int32_t m_capacity;

    // The top node's active planes, in the order that rejected entries last
    // (an entry is outside when any plane rejects it, so the order changes
    // no answer). Ready while they hold for the top node and the owner's
    // current planes.
    PlaneTest m_tests[MAX_PLANES];
    std::int32_t m_testCount;
    bool m_testsReady;
};
