/*
 * Runs a plane-bounded walk over an octree for a caller that takes one entry at a time. The planes
 * live here, while a node cursor does the traversal; start allocates it on the first next, and
 * later calls go straight to it. The node cursor names planes by index into this object, so new
 * values reach a walk already running.
 */
#include "standard/index/CRyOctreeStaticCursor.h"

#include "IRyCRT.h"
#include "RyPlacement.h"
#include "standard/index/CRyOctreeStatic.h"
#include "standard/index/CRyOctreeStaticNodeCursor.h"

CRyOctreeStaticCursor::CRyOctreeStaticCursor(CRyOctreeStatic* tree)
    : m_tree(tree), m_nodeCursor(nullptr), m_planeCount(0), m_keepCount(0), m_nextOpen(nullptr), m_previousOpen(nullptr)
{
    if (m_tree != nullptr) {
        m_tree->attachCursor(this);
    }
}

CRyOctreeStaticCursor::~CRyOctreeStaticCursor()
{
    if (m_tree != nullptr) {
        m_tree->detachCursor(this);
    }
    ryPlacementDelete(CRyOctreeStatic::crt(), m_nodeCursor, CRyOctreeStatic::pool(), __FILE__, __LINE__);
}

int CRyOctreeStaticCursor::setPlanes(unsigned count, int keepCount, const CRyVector4d planes[])
{
    // Cut to the array's size: 20 planes passed in keep the first 12.
    const unsigned kept = count < static_cast<unsigned>(MAX_PLANES) ? count : static_cast<unsigned>(MAX_PLANES);
    for (unsigned i = 0; i < kept; ++i) {
        m_planes[i] = planes[i];
    }
    m_planeCount = static_cast<std::int32_t>(kept);
    m_keepCount = keepCount;
    if (m_nodeCursor != nullptr) {
        // The node cursor holds copies of the coefficients, so without this the current node's
        // remaining entries would be tested against the old planes.
        m_nodeCursor->planesChanged();
    }
    return 0;
}

int CRyOctreeStaticCursor::start(const CRyOctreeStaticContainer::Entry** entry)
{
    if (m_tree == nullptr || m_tree->root() == nullptr) {
        return 1;
    }
    CRyOctreeStaticNodeCursor* nodeCursor = ryPlacementNew<CRyOctreeStaticNodeCursor>(
        CRyOctreeStatic::crt(), CRyOctreeStatic::pool(), __FILE__, __LINE__, this);
    if (nodeCursor == nullptr) {
        return 1;
    }
    if (nodeCursor->begin(m_tree->root(), m_tree->origin(), m_tree->size(), m_planeCount, m_keepCount) != 0) {
        ryPlacementDelete(CRyOctreeStatic::crt(), nodeCursor, CRyOctreeStatic::pool(), __FILE__, __LINE__);
        return 1;
    }
    // Set only once begin has succeeded; after a failure it stays null and a later next tries
    // again from the root.
    m_nodeCursor = nodeCursor;
    return next(entry);
}

int CRyOctreeStaticCursor::getActivePlanes(unsigned maximum, unsigned* count, int* keepCount, CRyVector4d planes[]) const
{
    if (m_nodeCursor == nullptr) {
        *count = 0;
        *keepCount = 0;
        return 1;
    }
    unsigned copied = 0;
    const CRyOctreeStaticNodeCursor::StackEntry* top = m_nodeCursor->top();
    if (top != nullptr) {
        for (int j = 0; j < top->planeCount && copied < maximum; ++j) {
            planes[copied++] = m_planes[top->planes[j]];
        }
    }
    *count = copied;
    *keepCount = m_keepCount;
    return 0;
}

const CRyVector4d& CRyOctreeStaticCursor::plane(int index) const
{
    // Static, because the caller gets a reference that must outlive this call.
    static const CRyVector4d none;
    if (index < 0 || index >= MAX_PLANES) {
        return none;
    }
    return m_planes[index];
}
