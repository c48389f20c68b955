#pragma once

#include "BRyDebugAttribute.h"
#include "BRyIndex.h"
#include "IRyIndexInterfaceOctree.h"
#include "standard/index/CRyOctreeStatic.h"

#include <cstdint>

class CRyIndexOctree;

// The typed interface of an octree index; every slot goes to the index.
class CRyIndexInterfaceOctree : public IRyIndexInterfaceOctree {
public:
    explicit CRyIndexInterfaceOctree(CRyIndexOctree* owner) : m_owner(owner) {}

    int insert(const double minimum[3], const double maximum[3], std::intptr_t item) override;
    int remove(std::intptr_t item) override;
    int getBounds(double minimum[3], double maximum[3]) override;
    int queryDepthRange(int planeCount, const CRyVector4d planes[], const double eye[3], const double direction[3],
                        char fresh, double* depth, double* far, void* filterArgument,
                        RyIndexItemFilter filter) override;
    int dump() override;

private:
    CRyIndexOctree* m_owner;
};

// The spatial index of a layer (index subtype 1): item boxes in a static
// octree, with the number of items published as "item count" on the
// index's debug node. Queries go through index contexts
// (CRyIndexContextOctree), which walk the tree.
class CRyIndexOctree : public BRyIndex {
public:
    enum { SUBTYPE = 1 };

    CRyIndexOctree(int id, int worldId);
    ~CRyIndexOctree() override;

    // False when the host refused the head or the tree's item map.
    bool isValid() const;

    // Type 1: the octree interface, made on the first request and the same
    // on every later one (null while the host refuses its memory). Any other
    // type: an error report and null.
    IRyIndexInterface* getInterface(int interfaceType) override;

    // The operations of the octree interface.
    int insert(const double minimum[3], const double maximum[3], std::intptr_t item);
    int remove(std::intptr_t item);
    int getBounds(double minimum[3], double maximum[3]);
    int queryDepthRange(int planeCount, const CRyVector4d planes[], const double eye[3], const double direction[3],
                        char fresh, double* depth, double* far, void* filterArgument, RyIndexItemFilter filter);
    int dump();

    CRyOctreeStatic& tree() { return m_tree; }
    int itemCount() const { return m_itemCount.value(); }

private:
    CRyIndexInterfaceOctree* m_interface;
    // Declared after the head and before the count, so that the count's
    // attribute leaves the node first and the tree's next.
    CRyOctreeStatic m_tree;
    CRyDebugAttributeInt32ReadOnly m_itemCount;
};
