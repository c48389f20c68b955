#pragma once

#include "BRyDebugAttribute.h"
#include "CRyVector4d.h"
#include "IRyTableStore.h"
#include "standard/index/CRyOctreeStaticContainer.h"

class CRyDebugNode;
class CRyOctreeStaticCursor;
class CRyOctreeStaticNode;
class IRyCRT;

// Decides whether a depth query looks at an item: 0 ignores it.
typedef unsigned char (*RyOctreeFilter)(void* argument, RyOctreeItem item);

// A static octree of axis-aligned item boxes. A node keeps the items that do
// not fit strictly inside one of its octants; an octant gets a child once ten
// items that fit it have gathered. The root cube is sized from the first box
// and doubles outward whenever a box does not fit. Items are walked with
// CRyOctreeStaticCursor.
//
// Every piece of the tree reaches the host through the standard scene
// extension's runtime (crt, tables, pool below), which must be set before
// the first tree is built.
class CRyOctreeStatic {
public:
    // owner carries the "root node size" attribute; it must outlive the tree.
    explicit CRyOctreeStatic(CRyDebugNode* owner);
    ~CRyOctreeStatic();

    CRyOctreeStatic(const CRyOctreeStatic&) = delete;
    CRyOctreeStatic& operator=(const CRyOctreeStatic&) = delete;

    // 0 stored; 1 refused: the item is in the tree already, a coordinate is
    // not finite, the box would need a root cube beyond the double range, or
    // the host refused memory or the item map.
    int insert(const double minimum[3], const double maximum[3], RyOctreeItem item);
    // 0 removed; 1 when the item is not in the tree.
    int remove(RyOctreeItem item);
    // 0 and the union box of all items; 1 and both corners zero when empty.
    int getBounds(double minimum[3], double maximum[3]);
    // Largest mid-depth (depth) of the boxes wholly inside the planes and
    // largest far depth (far) of all boxes not outside them, along direction
    // from eye; fresh starts both at -1e8, otherwise at their values. 0.
    int queryDepthRange(int planeCount, const CRyVector4d planes[], const double eye[3], const double direction[3],
                        char fresh, double* depth, double* far, void* filterArgument, RyOctreeFilter filter);
    // Prints every node through IRyCRT::printf.
    void dump();

    // False when the host refused the item map: such a tree refuses every
    // item, so its owner is not worth building.
    bool isValid() const { return m_itemTable != 0; }

    const double* origin() const { return m_origin; }
    double size() const { return m_size; }
    CRyOctreeStaticNode* root() const { return m_root; }

    // One row of the item map: which container holds the item. One field
    // per column of ITEM_COLUMNS, without gaps (the host places fields by
    // the column list alone).
#pragma pack(push, 1)
    struct ItemRow {
        const void* item;
        CRyOctreeStaticContainer* container;
    };
#pragma pack(pop)
    static const int ITEM_COLUMNS[];

    static IRyCRT* crt();
    static IRyTableStore* tables();
    static int pool();

private:
    friend class CRyOctreeStaticContainer;
    friend class CRyOctreeStaticCursor;

    int growToFit(const double minimum[3], const double maximum[3]);
    void setSize(double size);
    void releaseSubtree(CRyOctreeStaticNode* node);
    void dumpSubtree(const CRyOctreeStaticNode* node, const double corner[3], double edge, int depth);

    // Item map.
    int mapInsert(RyOctreeItem item, CRyOctreeStaticContainer* container);
    int mapMove(RyOctreeItem item, CRyOctreeStaticContainer* container);
    int mapRemove(RyOctreeItem item);
    CRyOctreeStaticContainer* mapFind(RyOctreeItem item);

    // Open walks, so that removals keep them on their entries and the tree
    // can end them when it goes first.
    void attachCursor(CRyOctreeStaticCursor* cursor);
    void detachCursor(CRyOctreeStaticCursor* cursor);
    bool isBeingWalked(const CRyOctreeStaticContainer* container) const;
    void entryErased(const CRyOctreeStaticContainer* container, const CRyOctreeStaticContainer::Block* block, int index);

    double m_origin[3];
    double m_size;
    CRyOctreeStaticNode* m_root;
    RyTableHandle m_itemTable;
    RyTableHandle m_itemIndex;
    CRyDebugNode* m_owner;
    CRyDebugAttributeFloatReadOnly m_rootNodeSize;
    CRyOctreeStaticCursor* m_cursors;
};
