/*
 * Keeps item boxes in an octree whose cubic root doubles until it takes in each new box. A table
 * with a unique index maps an item to the container holding it, so removal starts there without
 * descending the tree. Bounds and depth queries read the boxes through cursors, which the tree
 * links in a list so that it can tell them about erased entries and about its own end. Memory,
 * tables and error reports come from the Molvane runtime, which must therefore be set before a
 * tree is built and remain until it is destroyed.
 */
#include "standard/index/CRyOctreeStatic.h"

#include "CRyDebugNode.h"
#include "IRyCRT.h"
#include "core/CRyRuntime.h"
#include "standard/CRyLibExtMolvane.h"
#include "standard/index/CRyOctreeStaticCursor.h"
#include "standard/index/CRyOctreeStaticNode.h"
#include "standard/index/CRyOctreeStaticNodeCursor.h"

#include <cmath>
#include <cstdint>
#include <new>

namespace {

// The first box's largest extent spreads over the root cube with this
// margin on both sides.
const double kRootMargin = 0.123456789;
// Must stay exactly twice kRootMargin, so that the largest extent gets the same margin above as
// below. A first box from 0 to 10 gives a cube from about -1.23 to 11.23 on that axis.
const double kRootMarginTwice = 0.246913578;

// What a depth query starts from when asked for a fresh answer.
const double kFarAway = -100000000.0;

const int kItemTableDescriptor[2] = { 2048, 2048 };
const int kUniqueIndex[2] = { 1, 1 };
// The key is column 0, the item. The container in column 1 is only the looked-up value, which is
// why an update can change it without touching the key.
const int kItemKey[] = { 0, RY_KEY_LIST_END };

bool isFinite(const double values[3])
{
    return std::isfinite(values[0]) && std::isfinite(values[1]) && std::isfinite(values[2]);
}

// A box lies wholly on the kept side of a plane when its corner with the
// smallest plane value does.
bool isInside(const CRyOctreeStaticContainer::Entry& entry, const CRyVector4d& plane)
{
    const double coefficients[3] = { plane.a, plane.b, plane.c };
    double value = plane.d;
    for (int axis = 0; axis < 3; ++axis) {
        // A negative coefficient makes the plane value fall along its axis, so the high corner
        // gives the smallest value. With a = -1, d = 10 and a box from 2 to 5 on x, the value is
        // 10 - 5 = 5, and the box is inside.
        const double corner = coefficients[axis] >= 0 ? entry.minimum[axis] : entry.minimum[axis] + entry.size[axis];
        value += coefficients[axis] * corner;
    }
    return value >= 0;
}

// Builds the plane through eye + depth * direction that keeps what lies further along the
// direction. Eye z 5, direction (0, 0, 1) and depth 2 give the plane (0, 0, 1, -7), which keeps z
// >= 7. The offset agrees with the depths measured in queryDepthRange only when the direction has
// unit length.
void setNearPlane(CRyVector4d& plane, const double eye[3], const double direction[3], double depth)
{
    double offset = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        offset += direction[axis] * (eye[axis] + depth * direction[axis]);
    }
    plane.set(direction[0], direction[1], direction[2], -offset);
}

const char kBlanks[] = "                                                                "
                       "                                                                ";
const int kBlankCount = static_cast<int>(sizeof(kBlanks)) - 1;

} // namespace

// The two pointer columns must match the members of ItemRow in order: the item, then its
// container.
const int CRyOctreeStatic::ITEM_COLUMNS[] = { RY_COLUMN_POINTER, 0, RY_COLUMN_POINTER, 0, RY_COLUMN_END, 0 };

IRyCRT* CRyOctreeStatic::crt()
{
    return molvaneRuntime()->crt();
}

IRyTableStore* CRyOctreeStatic::tables()
{
    return molvaneRuntime()->tables();
}

int CRyOctreeStatic::pool()
{
    return molvaneRuntime()->pool();
}

// Ends with the table and its index both present or both 0. The other methods rely on this,
// testing just one of the two handles.
CRyOctreeStatic::CRyOctreeStatic(CRyDebugNode* owner)
    : m_origin{ 0.0, 0.0, 0.0 },
      m_size(0.0),
      m_root(nullptr),
      m_itemTable(0),
      m_itemIndex(0),
      m_owner(owner),
      m_rootNodeSize(crt(), owner, "root node size", 0.0f),
      m_cursors(nullptr)
{
    IRyTableStore* store = tables();
    m_itemTable = store->createTable(kItemTableDescriptor, ITEM_COLUMNS, __FILE__, __LINE__);
    if (m_itemTable == 0) {
        crt()->error(__FILE__, __LINE__);
        return;
    }
    m_itemIndex = store->createIndex(m_itemTable, kUniqueIndex, kItemKey, __FILE__, __LINE__);
    if (m_itemIndex == 0) {
        // Without its unique index the map could neither find items nor
        // refuse a second row for one; the tree then refuses every item.
        crt()->error(__FILE__, __LINE__);
        store->destroyTable(m_itemTable);
        m_itemTable = 0;
    }
}

CRyOctreeStatic::~CRyOctreeStatic()
{
    // Cursors can outlive the tree. Each is unlinked, loses its tree pointer and has its node walk
    // abandoned before any node is freed, so none is left pointing into released memory. The loop
    // ends because detachCursor moves m_cursors on to the next cursor.
    while (m_cursors != nullptr) {
        CRyOctreeStaticCursor* cursor = m_cursors;
        detachCursor(cursor);
        cursor->m_tree = nullptr;
        if (cursor->m_nodeCursor != nullptr) {
            cursor->m_nodeCursor->abandon();
        }
    }
    if (m_root != nullptr) {
        releaseSubtree(m_root);
        m_root = nullptr;
    }
    IRyTableStore* store = tables();
    if (m_itemIndex != 0) {
        // The index goes before the table it was created on.
        store->destroyIndex(m_itemIndex);
    }
    if (m_itemTable != 0) {
        store->destroyTable(m_itemTable);
    }
}

// Frees the children before their parent, since the parent holds the only pointers to them used
// here. The nodes were built with placement new in host memory, so the destructor is called by
// hand and the block goes back to the same pool.
void CRyOctreeStatic::releaseSubtree(CRyOctreeStaticNode* node)
{
    for (int octant = 0; octant < CRyOctreeStaticNode::OCTANTS; ++octant) {
        if (node->children[octant] != nullptr) {
            releaseSubtree(node->children[octant]);
        }
    }
    node->container.releaseBlocks();
    node->~CRyOctreeStaticNode();
    crt()->free(node, pool(), __FILE__, __LINE__);
}

// The one place that changes m_size after construction, so that the debug attribute follows it.
// The attribute holds a float copy; the geometry uses the double.
void CRyOctreeStatic::setSize(double size)
{
    m_size = size;
    m_rootNodeSize.setValue(static_cast<float>(size));
}

// Returns 0 when the box is stored and 1 when it is refused. The first box fixes the position and
// scale of the root cube; later ones can only enlarge it. A root made here stays even if a later
// step refuses the item.
int CRyOctreeStatic::insert(const double minimum[3], const double maximum[3], RyOctreeItem item)
{
    // A box beyond the double range would turn the root cube and every
    // centre below it into infinities and NaNs.
    if (!isFinite(minimum) || !isFinite(maximum) || m_itemTable == 0) {
        return 1;
    }
    if (m_root == nullptr) {
        double extent = 0.0;
        for (int axis = 0; axis < 3; ++axis) {
            extent = std::fmax(extent, maximum[axis] - minimum[axis]);
        }
        // A root cube of size 0 could never double to take in another box:
        // a point is given a cube of the scale of its coordinates instead.
        if (extent <= 0.0) {
            for (int axis = 0; axis < 3; ++axis) {
                // A point at (-3, 2, 0) gets an extent of 3. A point at the origin has no scale to
                // offer and gets 1.
                extent = std::fmax(extent, std::fabs(minimum[axis]));
            }
            if (extent <= 0.0) {
                extent = 1.0;
            }
        }
        const double margin = extent * kRootMargin;
        const double size = extent + extent * kRootMarginTwice;
        // Finite corners can still lie so far apart that their difference overflows. Testing the
        // size before the allocation leaves the tree without a root when the box is refused.
        if (!std::isfinite(size)) {
            return 1;
        }
        void* block = crt()->alloc(sizeof(CRyOctreeStaticNode), pool(), __FILE__, __LINE__);
        if (block == nullptr) {
            return 1;
        }
        m_root = new (block) CRyOctreeStaticNode();
        for (int axis = 0; axis < 3; ++axis) {
            m_origin[axis] = minimum[axis] - margin;
        }
        setSize(size);
    }
    if (growToFit(minimum, maximum) != 0) {
        return 1;
    }
    const double half = m_size / 2;
    const double centre[3] = { m_origin[0] + half, m_origin[1] + half, m_origin[2] + half };
    // The node is handed its centre and half edge, which are worked out afresh from m_origin and
    // m_size because growToFit may just have changed both.
    return m_root->insert(*this, minimum, maximum, centre, half, item);
}

// Doubles the root cube until the box fits, touching faces included. Each pass puts a new root
// above the old one and leaves the existing nodes and entries where they are. If a pass fails, the
// earlier ones stand: the tree is larger but still consistent.
int CRyOctreeStatic::growToFit(const double minimum[3], const double maximum[3])
{
    for (;;) {
        int direction[3];
        bool fits = true;
        for (int axis = 0; axis < 3; ++axis) {
            // A box that sticks out on both sides of an axis grows upwards first and downwards in
            // a later pass. Origin 0, size 8 and a box from -1 to 9 give 0 to 16, then -16 to 16.
            if (m_origin[axis] + m_size < maximum[axis]) {
                direction[axis] = 1;
            } else if (m_origin[axis] > minimum[axis]) {
                direction[axis] = -1;
            } else {
                direction[axis] = 0;
            }
            fits = fits && direction[axis] == 0;
        }
        if (fits) {
            return 0;
        }
        const double size = m_size * 2;
        if (!std::isfinite(size)) {
            return 1;
        }
        // Allocated before the origin, size or root changes, so a refusal leaves the tree as it
        // was before this pass.
        void* block = crt()->alloc(sizeof(CRyOctreeStaticNode), pool(), __FILE__, __LINE__);
        if (block == nullptr) {
            return 1;
        }
        CRyOctreeStaticNode* grown = new (block) CRyOctreeStaticNode();
        int octant = 0;
        for (int axis = 0; axis < 3; ++axis) {
            if (direction[axis] < 0) {
                // Growing downwards moves the origin by the old size and makes the old root the
                // upper half on that axis; otherwise it is the lower half. With origin 0 and size
                // 8, a box starting at x = -2 moves the x origin to -8, and the old root becomes
                // octant 1. This has to come before setSize, which replaces the old size.
                m_origin[axis] -= m_size;
                octant |= 1 << axis;
            }
        }
        grown->children[octant] = m_root;
        m_root = grown;
        setSize(size);
    }
}

int CRyOctreeStatic::remove(RyOctreeItem item)
{
    CRyOctreeStaticContainer* container = mapFind(item);
    if (container == nullptr) {
        return 1;
    }
    return container->remove(*this, item);
}

// Walks the entries on every call, since the root cube is padded and grows by doubling and so says
// little about the real extent. An empty tree gives zeros and the result 1.
int CRyOctreeStatic::getBounds(double minimum[3], double maximum[3])
{
    bool any = false;
    for (int axis = 0; axis < 3; ++axis) {
        minimum[axis] = 0.0;
        maximum[axis] = 0.0;
    }
    CRyOctreeStaticCursor cursor(this);
    const CRyOctreeStaticContainer::Entry* entry = nullptr;
    while (cursor.next(&entry) == 0) {
        for (int axis = 0; axis < 3; ++axis) {
            const double low = entry->minimum[axis];
            const double high = entry->minimum[axis] + entry->size[axis];
            // The first entry sets both limits whatever the zeros already there; otherwise a lone
            // box from 5 to 6 would report a minimum of 0.
            if (!any || low < minimum[axis]) {
                minimum[axis] = low;
            }
            if (!any || high > maximum[axis]) {
                maximum[axis] = high;
            }
        }
        any = true;
    }
    return any ? 0 : 1;
}

// Raises depth to the largest midpoint depth of a box wholly inside the caller's planes, and far
// to the largest far depth of a visited box that passes the filter. With fresh at 0 both continue
// from the values passed in, so one range can be gathered over several calls. The result is 0 even
// when memory is refused; the starting values are then handed back.
int CRyOctreeStatic::queryDepthRange(int planeCount, const CRyVector4d planes[], const double eye[3],
                                     const double direction[3], char fresh, double* depth, double* far,
                                     void* filterArgument, RyOctreeFilter filter)
{
    double nearest = fresh != 0 ? kFarAway : *depth;
    double farthest = fresh != 0 ? kFarAway : *far;
    const int callerPlanes = planeCount > 0 ? planeCount : 0;

    // The walk takes its near plane and at most eleven of the caller's; only
    // those are copied, whatever the count.
    const int walked = callerPlanes < CRyOctreeStaticCursor::MAX_PLANES - 1 ? callerPlanes
                                                                           : CRyOctreeStaticCursor::MAX_PLANES - 1;
    const unsigned count = static_cast<unsigned>(walked) + 1;
    CRyVector4d* set = static_cast<CRyVector4d*>(crt()->alloc(count * sizeof(CRyVector4d), pool(), __FILE__, __LINE__));
    if (set == nullptr) {
        crt()->error(__FILE__, __LINE__);
        *depth = nearest;
        *far = farthest;
        return 0;
    }
    setNearPlane(set[0], eye, direction, nearest);
    for (int i = 0; i < walked; ++i) {
        set[i + 1] = planes[i];
    }

    {
        // The near plane stays active at every node: it moves as the depth
        // grows, so a node cannot be done with it.
        CRyOctreeStaticCursor cursor(this);
        cursor.setPlanes(count, 1, set);
        const CRyOctreeStaticContainer::Entry* entry = nullptr;
        while (cursor.next(&entry) == 0) {
            if (filter != nullptr && filter(filterArgument, entry->item) == 0) {
                continue;
            }
            double nearDepth = 0.0;
            double farDepth = 0.0;
            for (int axis = 0; axis < 3; ++axis) {
                const double low = entry->minimum[axis];
                const double high = entry->minimum[axis] + entry->size[axis];
                // The sign of each direction component decides which corner is reached first. With
                // direction z -1, eye z 10 and a box from 2 to 6, the near depth is 4, the far
                // depth 8 and the midpoint 6.
                const double nearCorner = direction[axis] >= 0 ? low : high;
                const double farCorner = direction[axis] >= 0 ? high : low;
                nearDepth += direction[axis] * (nearCorner - eye[axis]);
                farDepth += direction[axis] * (farCorner - eye[axis]);
            }
            const double mid = nearDepth + (farDepth - nearDepth) * 0.5;
            if (mid > nearest) {
                bool inside = true;
                // Tests all of the caller's planes, including those beyond the eleven given to the
                // walk, and demands the whole box inside, where the walk only drops what is
                // outside.
                for (int i = 0; i < callerPlanes && inside; ++i) {
                    inside = isInside(*entry, planes[i]);
                }
                if (inside) {
                    nearest = mid;
                    setNearPlane(set[0], eye, direction, nearest);
                    // Handing the raised plane to the running cursor lets the rest of the walk
                    // skip boxes wholly behind the new depth. Their midpoints could not raise it
                    // any further.
                    cursor.setPlanes(count, 1, set);
                }
            }
            if (farDepth > farthest) {
                farthest = farDepth;
            }
        }
    }

    // The cursor's scope has closed by now, so no walk is still using these planes when they are
    // freed.
    crt()->free(set, pool(), __FILE__, __LINE__);
    *depth = nearest;
    *far = farthest;
    return 0;
}

void CRyOctreeStatic::dump()
{
    if (m_root == nullptr) {
        return;
    }
    dumpSubtree(m_root, m_origin, m_size, 0);
}

// Prints a node before its children. The corner and edge are passed down and halved at each level,
// following the same octant bits as growToFit.
void CRyOctreeStatic::dumpSubtree(const CRyOctreeStaticNode* node, const double corner[3], double edge, int depth)
{
    IRyCRT* services = crt();
    const std::uint8_t* c = node->counters;
    services->printf("%d %d %d %d %d %d %d %d ", c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);

    // Indents beyond the blank line come first as a print of their own.
    int indent = depth;
    if (indent > kBlankCount) {
        services->printf("%*s", indent - kBlankCount, "");
        indent = kBlankCount;
    }
    // Points into the tail of the blank string, so that exactly indent blanks remain before its
    // terminator.
    const char* blanks = kBlanks + (kBlankCount - indent);

    const CRyOctreeStaticContainer::Block* head = node->container.head();
    if (head == nullptr) {
        services->printf("%sempty container\n", blanks);
    } else {
        const double half = edge / 2;
        const double centre[3] = { corner[0] + half, corner[1] + half, corner[2] + half };
        int fitting[CRyOctreeStaticNode::OCTANTS] = { 0, 0, 0, 0, 0, 0, 0, 0 };
        const CRyOctreeStaticContainer::Block* block = head;
        // The blocks form a ring, so the walk ends on returning to the head and must handle the
        // head before testing for it.
        do {
            for (int i = 0; i < block->count; ++i) {
                const CRyOctreeStaticContainer::Entry& entry = block->entries[i];
                int octant = 0;
                for (int axis = 0; axis < 3 && octant >= 0; ++axis) {
                    const double low = entry.minimum[axis];
                    const double high = entry.minimum[axis] + entry.size[axis];
                    // Counts the entries that would fit whole into one child. With a centre of 4,
                    // a box from 4 to 6 belongs to the upper half and one from 3 to 4 to the
                    // lower, while one from 3 to 5 straddles the centre and counts for no octant.
                    if (low < corner[axis] || high > corner[axis] + edge) {
                        octant = -1;
                    } else if (low >= centre[axis] && high > centre[axis]) {
                        octant |= 1 << axis;
                    } else if (high > centre[axis]) {
                        octant = -1;
                    }
                }
                if (octant >= 0) {
                    ++fitting[octant];
                }
            }
            block = block->next;
        } while (block != head);
        services->printf("%s%d/%d - [%d %d %d %d %d %d %d %d] (used/allocated, subnodeables)\n", blanks,
                         node->container.entryCount(), CRyOctreeStaticContainer::BLOCK_CAPACITY * node->container.blockCount(),
                         fitting[0], fitting[1], fitting[2], fitting[3], fitting[4], fitting[5], fitting[6], fitting[7]);
    }

    const double half = edge / 2;
    for (int octant = 0; octant < CRyOctreeStaticNode::OCTANTS; ++octant) {
        const CRyOctreeStaticNode* child = node->children[octant];
        if (child == nullptr) {
            continue;
        }
        double childCorner[3];
        for (int axis = 0; axis < 3; ++axis) {
            // Bit 0 stands for the upper half on x, bit 1 on y and bit 2 on z. Octant 5 of a cube
            // at 0 with edge 8 starts at (4, 0, 4).
            childCorner[axis] = (octant & (1 << axis)) != 0 ? corner[axis] + half : corner[axis];
        }
        dumpSubtree(child, childCorner, half, depth + 1);
    }
}

// Adds a row for an item that has none yet; the unique index refuses a second. Like mapMove and
// mapRemove, it turns the store's result into 0 for success and 1 for failure.
int CRyOctreeStatic::mapInsert(RyOctreeItem item, CRyOctreeStaticContainer* container)
{
    if (m_itemTable == 0) {
        return 1;
    }
    ItemRow row = { reinterpret_cast<const void*>(item), container };
    return tables()->insert(m_itemTable, &row) == 0 ? 0 : 1;
}

// Finds the row by its item and replaces the container, so the item must already be in the map.
int CRyOctreeStatic::mapMove(RyOctreeItem item, CRyOctreeStaticContainer* container)
{
    if (m_itemIndex == 0) {
        return 1;
    }
    ItemRow row = { reinterpret_cast<const void*>(item), container };
    return tables()->update(m_itemIndex, &row) == 0 ? 0 : 1;
}

int CRyOctreeStatic::mapRemove(RyOctreeItem item)
{
    if (m_itemIndex == 0) {
        return 1;
    }
    ItemRow row = { reinterpret_cast<const void*>(item), nullptr };
    return tables()->remove(m_itemIndex, &row) == 0 ? 0 : 1;
}

CRyOctreeStaticContainer* CRyOctreeStatic::mapFind(RyOctreeItem item)
{
    if (m_itemIndex == 0) {
        return nullptr;
    }
    // The row serves both ways: its item is the key for the search, and a successful find fills in
    // the container.
    ItemRow row = { reinterpret_cast<const void*>(item), nullptr };
    if (tables()->find(m_itemIndex, &row) != 0) {
        return nullptr;
    }
    return row.container;
}

// Links the cursor in at the head through its own members, so opening a walk needs no allocation
// and cannot fail.
void CRyOctreeStatic::attachCursor(CRyOctreeStaticCursor* cursor)
{
    cursor->m_previousOpen = nullptr;
    cursor->m_nextOpen = m_cursors;
    if (m_cursors != nullptr) {
        m_cursors->m_previousOpen = cursor;
    }
    m_cursors = cursor;
}

// The cursor must be on the list. One without a previous link is taken for the head, so passing an
// unlinked cursor would set m_cursors to null and lose the others.
void CRyOctreeStatic::detachCursor(CRyOctreeStaticCursor* cursor)
{
    if (cursor->m_previousOpen != nullptr) {
        cursor->m_previousOpen->m_nextOpen = cursor->m_nextOpen;
    } else {
        m_cursors = cursor->m_nextOpen;
    }
    if (cursor->m_nextOpen != nullptr) {
        cursor->m_nextOpen->m_previousOpen = cursor->m_previousOpen;
    }
    cursor->m_nextOpen = nullptr;
    cursor->m_previousOpen = nullptr;
}

bool CRyOctreeStatic::isBeingWalked(const CRyOctreeStaticContainer* container) const
{
    for (const CRyOctreeStaticCursor* cursor = m_cursors; cursor != nullptr; cursor = cursor->m_nextOpen) {
        // A cursor has no node walk before one is made, or when its memory was refused, and then
        // stands on no container.
        if (cursor->m_nodeCursor != nullptr && cursor->m_nodeCursor->containerCursor().isOn(container)) {
            return true;
        }
    }
    return false;
}

// Tells every open walk standing on this container which slot was erased, so that it can correct
// its position. Walks on other containers are unaffected and are passed over.
void CRyOctreeStatic::entryErased(const CRyOctreeStaticContainer* container,
                                  const CRyOctreeStaticContainer::Block* block, int index)
{
    for (CRyOctreeStaticCursor* cursor = m_cursors; cursor != nullptr; cursor = cursor->m_nextOpen) {
        if (cursor->m_nodeCursor != nullptr && cursor->m_nodeCursor->containerCursor().isOn(container)) {
            cursor->m_nodeCursor->containerCursor().entryErased(block, index);
        }
    }
}
