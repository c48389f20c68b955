#pragma once

#include "BRyIndexContext.h"
#include "CRyVector4d.h"
#include "IRyIndexContextInterfaceOctree.h"

#include <cstdint>

class CRyIndexContextOctree;
class CRyIndexOctree;
class CRyOctreeStaticCursor;

// The typed interface of an octree index context, embedded in the context;
// every slot goes to the context.
class CRyIndexContextInterfaceOctree : public IRyIndexContextInterfaceOctree {
public:
    explicit CRyIndexContextInterfaceOctree(CRyIndexContextOctree* owner) : m_owner(owner) {}

    int setQuery(unsigned planeCount, int keepCount, const CRyVector4d planes[]) override;
    int next(std::intptr_t* item, double minimum[3], double size[3]) override;
    int getActivePlanes(unsigned maximum, unsigned* count, int* keepCount, CRyVector4d planes[]) override;

private:
    CRyIndexContextOctree* m_owner;
};

// One walk over an octree index, as the drawing side and the picking device
// take it once per frame and layer: a query of planes, then the items not
// outside them one at a time. The library refuses to delete an index while
// a context of it exists, which keeps the index pointer valid for the
// context's life.
class CRyIndexContextOctree : public BRyIndexContext {
public:
    CRyIndexContextOctree(CRyIndexOctree* index, int contextId, int parentId, int worldId);
    ~CRyIndexContextOctree() override;

    // Type 1: the octree context interface. Any other type: an error report
    // and null.
    IRyIndexContextInterface* getInterface(int interfaceType) override;

    // The operations of the octree context interface.
    int setQuery(unsigned planeCount, int keepCount, const CRyVector4d planes[]);
    int next(std::intptr_t* item, double minimum[3], double size[3]);
    int getActivePlanes(unsigned maximum, unsigned* count, int* keepCount, CRyVector4d planes[]);

private:
    CRyIndexContextInterfaceOctree m_interface;
    CRyIndexOctree* m_index;
    std::int32_t m_keepCount;
    // As passed to setQuery; only the first 16 planes are stored.
    std::uint32_t m_planeCount;
    CRyVector4d m_planes[IRyIndexContextInterfaceOctree::MAX_QUERY_PLANES];
    // Made by the first next, over the planes stored then.
    CRyOctreeStaticCursor* m_cursor;
    // Set once next has answered the end: the walk stays over even when
    // items arrive afterwards.
    bool m_ended;
};
