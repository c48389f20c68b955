/*
 * Supports the octree tests with recorded table calls, generated boxes, plane lists and a plain
 * reference answer to compare walks with. SetUp puts a recorder in front of the host's table store
 * and hands it to the shared runtime, so table calls made through that runtime can be inspected. A
 * typical check builds a scene, inserts it, walks the tree with some planes and compares the
 * indices with those of bruteForce. Items are addresses of the boxes, so one unmoved vector must
 * serve both insertion and walk.
 */
#include "OctreeFixture.h"

#include "core/CRyRuntime.h"
#include "standard/CRyLibExtMolvane.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Copies whole groups of stride values up to and including the group whose first value is end. The
// terminating group must be complete too: with stride 2, {7, 1, end, 0} gives all four values.
// Without a terminator the loop has no bound.
std::vector<int> copyList(const int* list, int stride, int end)
{
    std::vector<int> copied;
    for (int i = 0;; i += stride) {
        for (int j = 0; j < stride; ++j) {
            copied.push_back(list[i + j]);
        }
        if (list[i] == end) {
            return copied;
        }
    }
}

} // namespace

RyTableHandle RecordingTableStore::createTable(const int* descriptor, const int* columns, const char* file, int line)
{
    RyTableHandle handle = m_host->createTable(descriptor, columns, file, line);
    if (handle != 0) {
        tables.push_back({ handle, { descriptor[0], descriptor[1] }, copyList(columns, 2, RY_COLUMN_END) });
        liveTables.insert(handle);
    }
    return handle;
}

int RecordingTableStore::destroyTable(RyTableHandle table)
{
    // Only the live set shrinks, whatever the host answers; the entry in tables stays as a history
    // of what was created.
    liveTables.erase(table);
    return m_host->destroyTable(table);
}

RyTableHandle RecordingTableStore::createIndex(RyTableHandle table, const int* descriptor, const int* keys,
                                               const char* file, int line)
{
    RyTableHandle handle = m_host->createIndex(table, descriptor, keys, file, line);
    if (handle != 0) {
        indexes.push_back({ handle, { descriptor[0], descriptor[1] }, copyList(keys, 1, RY_KEY_LIST_END) });
        liveIndexes.insert(handle);
    }
    return handle;
}

int RecordingTableStore::destroyIndex(RyTableHandle index)
{
    liveIndexes.erase(index);
    return m_host->destroyIndex(index);
}

std::map<RyOctreeItem, const void*> RecordingTableStore::rows(RyTableHandle table)
{
    std::map<RyOctreeItem, const void*> found;
    RyTableHandle cursor = m_host->openCursor(table, __FILE__, __LINE__);
    CRyOctreeStatic::ItemRow row;
    while (cursor != 0 && m_host->next(cursor, &row) == RY_CURSOR_ROW) {
        // A later row with the same item replaces the earlier one, so the map's size counts
        // distinct items, not rows.
        found[reinterpret_cast<RyOctreeItem>(row.item)] = row.container;
    }
    if (cursor != 0) {
        m_host->closeCursor(cursor);
    }
    return found;
}

std::vector<Box> randomScene(unsigned seed, const SceneOptions& options)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> position(-options.spread, options.spread);
    // Drawing the logarithm evenly makes small and large sizes equally common per factor of ten.
    // largestSize must not be below 0.01, or the range is reversed.
    std::uniform_real_distribution<double> exponent(std::log(0.01), std::log(options.largestSize));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Box> boxes(static_cast<std::size_t>(options.count));
    for (Box& box : boxes) {
        // Drawn once per box so that all three axes share a kind. With the default shares, below
        // 0.1 is a point, from 0.1 to below 0.11 is huge, and the rest are ordinary.
        const double kind = unit(random);
        for (int axis = 0; axis < 3; ++axis) {
            double size = std::exp(exponent(random));
            if (kind < options.pointShare) {
                size = 0.0;
            } else if (kind < options.pointShare + options.hugeShare) {
                size = options.spread * (10.0 + 40.0 * unit(random));
            }
            const double centre = position(random);
            box.minimum[axis] = centre - size / 2;
            box.maximum[axis] = box.minimum[axis] + size;
        }
    }
    return boxes;
}

std::vector<CRyVector4d> frustumPlanes(const double eye[3], double halfAngle, double nearDistance, double farDistance)
{
    const double c = std::cos(halfAngle);
    const double s = std::sin(halfAngle);
    // The side normals point inward and have unit length. At 45 degrees c equals s, so from an eye
    // at the origin the point (d, 0, d) gives -c*d + s*d = 0 and lies on the second plane.
    const double normals[4][3] = { { c, 0, s }, { -c, 0, s }, { 0, c, s }, { 0, -c, s } };
    std::vector<CRyVector4d> planes;
    planes.emplace_back(0, 0, 1, -(eye[2] + nearDistance));
    planes.emplace_back(0, 0, -1, eye[2] + farDistance);
    for (const auto& n : normals) {
        planes.emplace_back(n[0], n[1], n[2], -(n[0] * eye[0] + n[1] * eye[1] + n[2] * eye[2]));
    }
    return planes;
}

double largestPlaneValue(const Box& box, const CRyVector4d& plane)
{
    const double coefficients[3] = { plane.a, plane.b, plane.c };
    double value = plane.d;
    for (int axis = 0; axis < 3; ++axis) {
        // Each axis adds its largest possible term, so no corner search is needed. For plane (1,
        // -1, 0, -5) and a box from 0 to 2 this gives 2 - 0 - 5 = -3, wholly outside.
        value += coefficients[axis] * (coefficients[axis] >= 0 ? box.maximum[axis] : box.minimum[axis]);
    }
    return value;
}

double smallestPlaneValue(const Box& box, const CRyVector4d& plane)
{
    const double coefficients[3] = { plane.a, plane.b, plane.c };
    double value = plane.d;
    for (int axis = 0; axis < 3; ++axis) {
        // The opposite corner: the same plane and box give 0 - 2 - 5 = -7. A result of zero or
        // more means the whole box is on the kept side.
        value += coefficients[axis] * (coefficients[axis] >= 0 ? box.minimum[axis] : box.maximum[axis]);
    }
    return value;
}

std::multiset<std::size_t> bruteForce(const std::vector<Box>& boxes, const std::vector<CRyVector4d>& planes)
{
    const std::size_t used = std::min<std::size_t>(planes.size(), CRyOctreeStaticCursor::MAX_PLANES);
    std::multiset<std::size_t> kept;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        bool outside = false;
        for (std::size_t j = 0; j < used && !outside; ++j) {
            // A box that just touches a plane has value 0 and is kept. Planes are tested singly,
            // so a box outside the frustum but not wholly behind one plane is kept too.
            outside = largestPlaneValue(boxes[i], planes[j]) < 0;
        }
        if (!outside) {
            kept.insert(i);
        }
    }
    return kept;
}

void OctreeTest::SetUp()
{
    store.reset(new RecordingTableStore(host.tables()));
    // The runtime is given a raw pointer to the recorder, so the recorder has to exist first and
    // each SetUp must fill the runtime anew.
    CRyRuntime::instance().fill(nullptr, host.services(), store.get());
    getLibraryExtFactoryMolvane()->setRuntime(&CRyRuntime::instance());
    owner.reset(new CRyDebugNode(host.services(), "Index 1", __FILE__, __LINE__));
}

void OctreeTest::TearDown()
{
    // The node was built on the host's services, so it goes before the base class tears down.
    owner.reset();
    HostTest::TearDown();
}

void OctreeTest::insertAll(CRyOctreeStatic& tree, const std::vector<Box>& boxes)
{
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // A failed assertion leaves only this function; the calling test carries on with the boxes
        // stored so far.
        ASSERT_EQ(0, tree.insert(boxes[i].minimum, boxes[i].maximum, itemOf(boxes, i))) << "box " << i;
    }
}

std::multiset<std::size_t> OctreeTest::walk(CRyOctreeStatic& tree, const std::vector<Box>& boxes,
                                            const std::vector<CRyVector4d>& planes, int keepCount)
{
    CRyOctreeStaticCursor cursor(&tree);
    cursor.setPlanes(static_cast<unsigned>(planes.size()), keepCount, planes.data());
    std::multiset<std::size_t> yielded;
    const CRyOctreeStaticContainer::Entry* entry = nullptr;
    // Any non-zero answer ends the walk. Collecting into a multiset keeps an item yielded twice
    // visible as a difference.
    while (cursor.next(&entry) == 0) {
        yielded.insert(indexOf(boxes, entry->item));
    }
    return yielded;
}

int OctreeTest::countWalk(CRyOctreeStatic& tree)
{
    CRyOctreeStaticCursor cursor(&tree);
    const CRyOctreeStaticContainer::Entry* entry = nullptr;
    int count = 0;
    while (cursor.next(&entry) == 0) {
        ++count;
    }
    return count;
}

const CRyDebugAttributeFloatReadOnly* OctreeTest::rootNodeSize() const
{
    for (int i = 0; i < owner->attributeCount(); ++i) {
        const BRyDebugAttribute* attribute = owner->attribute(i);
        // The type is checked first because the downcast below is unchecked.
        if (attribute->type() == RY_DEBUG_ATTRIBUTE_FLOAT && std::string(attribute->name()) == "root node size") {
            return static_cast<const CRyDebugAttributeFloatReadOnly*>(attribute);
        }
    }
    return nullptr;
}
