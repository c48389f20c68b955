#include "standard/index/CRyIndexContextOctree.h"

#include "RyPlacement.h"
#include "standard/index/CRyIndexOctree.h"
#include "standard/index/CRyOctreeStatic.h"
#include "standard/index/CRyOctreeStaticCursor.h"

namespace {

void clearBox(double minimum[3], double size[3])
{
    for (int axis = 0; axis < 3; ++axis) {
        minimum[axis] = 0.0;
        size[axis] = 0.0;
    }
}

} // namespace

int CRyIndexContextInterfaceOctree::setQuery(unsigned planeCount, int keepCount, const CRyVector4d planes[])
{
    return m_owner->setQuery(planeCount, keepCount, planes);
}

int CRyIndexContextInterfaceOctree::next(std::intptr_t* item, double minimum[3], double size[3])
{
    return m_owner->next(item, minimum, size);
}

int CRyIndexContextInterfaceOctree::getActivePlanes(unsigned maximum, unsigned* count, int* keepCount,
                                                    CRyVector4d planes[])
{
    return m_owner->getActivePlanes(maximum, count, keepCount, planes);
}

CRyIndexContextOctree::CRyIndexContextOctree(CRyIndexOctree* index, int contextId, int parentId, int worldId)
    : BRyIndexContext(CRyOctreeStatic::crt(), contextId, parentId, worldId),
      m_interface(this),
      m_index(index),
      m_keepCount(0),
      m_planeCount(0),
      m_cursor(nullptr),
      m_ended(false)
{
}

CRyIndexContextOctree::~CRyIndexContextOctree()
{
    ryPlacementDelete(CRyOctreeStatic::crt(), m_cursor, CRyOctreeStatic::pool(), __FILE__, __LINE__);
    m_cursor = nullptr;
    m_index = nullptr;
}

IRyIndexContextInterface* CRyIndexContextOctree::getInterface(int interfaceType)
{
    if (interfaceType != IRyIndexContextInterfaceOctree::INTERFACE_ID) {
        CRyOctreeStatic::crt()->error(__FILE__, __LINE__);
        return nullptr;
    }
    return &m_interface;
}

int CRyIndexContextOctree::setQuery(unsigned planeCount, int keepCount, const CRyVector4d planes[])
{
    if (planes == nullptr && planeCount > 0) {
        CRyOctreeStatic::crt()->error(__FILE__, __LINE__);
        return 1;
    }
    unsigned stored = planeCount;
    if (stored > static_cast<unsigned>(IRyIndexContextInterfaceOctree::MAX_QUERY_PLANES)) {
        CRyOctreeStatic::crt()->error(__FILE__, __LINE__);
        stored = IRyIndexContextInterfaceOctree::MAX_QUERY_PLANES;
    }
    for (unsigned i = 0; i < stored; ++i) {
        m_planes[i] = planes[i];
    }
    m_planeCount = planeCount;
    m_keepCount = keepCount;
    return 0;
}

int CRyIndexContextOctree::next(std::intptr_t* item, double minimum[3], double size[3])
{
    *item = 0;
    if (m_ended || m_index == nullptr) {
        clearBox(minimum, size);
        return 1;
    }
    if (m_cursor == nullptr) {
        m_cursor = ryPlacementNew<CRyOctreeStaticCursor>(CRyOctreeStatic::crt(), CRyOctreeStatic::pool(), __FILE__,
                                                        __LINE__, &m_index->tree());
        if (m_cursor == nullptr) {
            // Not the end: the next call tries again.
            CRyOctreeStatic::crt()->error(__FILE__, __LINE__);
            clearBox(minimum, size);
            return 1;
        }
        const unsigned maximum = IRyIndexContextInterfaceOctree::MAX_QUERY_PLANES;
        // The cursor itself keeps only the first twelve of these.
        m_cursor->setPlanes(m_planeCount < maximum ? m_planeCount : maximum, m_keepCount, m_planes);
    }
    const CRyOctreeStaticContainer::Entry* entry = nullptr;
    if (m_cursor->next(&entry) != 0) {
        unsigned unusedCount = 0;
        int unusedKeep = 0;
        if (m_index->tree().root() != nullptr &&
            m_cursor->getActivePlanes(0, &unusedCount, &unusedKeep, nullptr) != 0) {
            // A tree with a root but no node walk: the walk was refused its
            // memory, which is no end of the items. The next call tries again.
            CRyOctreeStatic::crt()->error(__FILE__, __LINE__);
            clearBox(minimum, size);
            return 1;
        }
        m_ended = true;
        clearBox(minimum, size);
        return 1;
    }
    // Read before anything is written: the caller's arrays could alias the
    // entry as far as the compiler knows, which would make it reload the
    // entry after every store.
    const CRyOctreeStaticContainer::Entry found = *entry;
    *item = found.item;
    minimum[0] = found.minimum[0];
    minimum[1] = found.minimum[1];
    minimum[2] = found.minimum[2];
    size[0] = found.size[0];
    size[1] = found.size[1];
    size[2] = found.size[2];
    return 0;
}

int CRyIndexContextOctree::getActivePlanes(unsigned maximum, unsigned* count, int* keepCount, CRyVector4d planes[])
{
    *count = 0;
    *keepCount = 0;
    if (m_cursor == nullptr) {
        CRyOctreeStatic::crt()->error(__FILE__, __LINE__);
        return 1;
    }
    // The cursor has no node walk when the tree had no root at the first
    // next: there never was a node whose planes could be asked for.
    if (m_cursor->getActivePlanes(maximum, count, keepCount, planes) != 0) {
        CRyOctreeStatic::crt()->error(__FILE__, __LINE__);
        *count = 0;
        *keepCount = 0;
        return 1;
    }
    return 0;
}
