/*
 * Puts an octree behind the library's generic index type and keeps a count of the items in it.
 * Callers ask the index for its octree interface, a small forwarding object whose calls come back
 * to the index, which passes them to the tree. Insertion and removal also adjust the count, so
 * both have to go through the index and not straight to the tree. Bounds, depth queries and the
 * dump leave the count alone.
 */
#include "standard/index/CRyIndexOctree.h"

#include "RyPlacement.h"

int CRyIndexInterfaceOctree::insert(const double minimum[3], const double maximum[3], std::intptr_t item)
{
    return m_owner->insert(minimum, maximum, item);
}

int CRyIndexInterfaceOctree::remove(std::intptr_t item)
{
    return m_owner->remove(item);
}

int CRyIndexInterfaceOctree::getBounds(double minimum[3], double maximum[3])
{
    return m_owner->getBounds(minimum, maximum);
}

int CRyIndexInterfaceOctree::queryDepthRange(int planeCount, const CRyVector4d planes[], const double eye[3],
                                             const double direction[3], char fresh, double* depth, double* far,
                                             void* filterArgument, RyIndexItemFilter filter)
{
    return m_owner->queryDepthRange(planeCount, planes, eye, direction, fresh, depth, far, filterArgument, filter);
}

int CRyIndexInterfaceOctree::dump()
{
    return m_owner->dump();
}

CRyIndexOctree::CRyIndexOctree(int id, int worldId)
    : BRyIndex(CRyOctreeStatic::crt(), SUBTYPE, id, worldId),
      m_interface(nullptr),
      m_tree(debugNode()),
      m_itemCount(CRyOctreeStatic::crt(), debugNode(), "item count", 0)
{
}

CRyIndexOctree::~CRyIndexOctree()
{
    // The interface keeps a plain pointer back to this index, so it ends with the index, and a
    // pointer a caller got from getInterface must not be used afterwards.
    ryPlacementDelete(CRyOctreeStatic::crt(), m_interface, CRyOctreeStatic::pool(), __FILE__, __LINE__);
    m_interface = nullptr;
}

bool CRyIndexOctree::isValid() const
{
    return BRyIndex::isValid() && m_tree.isValid();
}

IRyIndexInterface* CRyIndexOctree::getInterface(int interfaceType)
{
    if (interfaceType != IRyIndexInterfaceOctree::INTERFACE_ID) {
        CRyOctreeStatic::crt()->error(__FILE__, __LINE__);
        return nullptr;
    }
    // Made on the first request and kept, so later calls return the same object. If creation
    // yields null, the caller gets null and the next call tries again.
    if (m_interface == nullptr) {
        m_interface = ryPlacementNew<CRyIndexInterfaceOctree>(CRyOctreeStatic::crt(), CRyOctreeStatic::pool(),
                                                              __FILE__, __LINE__, this);
    }
    return m_interface;
}

int CRyIndexOctree::insert(const double minimum[3], const double maximum[3], std::intptr_t item)
{
    // Only what the tree took is counted: a refused item is not in the
    // index, and counting it would leave the count above the items forever.
    if (m_tree.insert(minimum, maximum, item) != 0) {
        return 1;
    }
    m_itemCount.setValue(m_itemCount.value() + 1);
    return 0;
}

int CRyIndexOctree::remove(std::intptr_t item)
{
    if (m_tree.remove(item) != 0) {
        return 1;
    }
    // Reached only when the tree accepted the removal: with three items counted, a successful call
    // leaves two, a refused one still three.
    m_itemCount.setValue(m_itemCount.value() - 1);
    return 0;
}

int CRyIndexOctree::getBounds(double minimum[3], double maximum[3])
{
    return m_tree.getBounds(minimum, maximum);
}

int CRyIndexOctree::queryDepthRange(int planeCount, const CRyVector4d planes[], const double eye[3],
                                    const double direction[3], char fresh, double* depth, double* far,
                                    void* filterArgument, RyIndexItemFilter filter)
{
    return m_tree.queryDepthRange(planeCount, planes, eye, direction, fresh, depth, far, filterArgument, filter);
}

int CRyIndexOctree::dump()
{
    // The answer is 0 whatever the tree's dump did.
    m_tree.dump();
    return 0;
}
