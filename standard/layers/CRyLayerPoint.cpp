/*
 * Stores sets of points as float offsets from a double origin, and keeps each set both in a table
 * by id, which owns it, and in the world's octree under its box. The interface object embedded in
 * the layer passes each call to the layer method of the same name. The layer's origin is copied
 * into each new set, so sets can later move on their own without touching their offsets. Adding,
 * moving and deleting a set also tell the windows which box changed. Presentation and material
 * calls end at the renderer, and getInterface() makes that and the index, so it comes first.
 */
#include "standard/layers/CRyLayerPoint.h"

#include "BRyRuntime.h"
#include "BRyWorld.h"
#include "IRyIndexInterfaceOctree.h"
#include "IRyRendererInterfacePresentation.h"
#include "IRyRenderingInterfaceStd3d.h"
#include "RyPlacement.h"
#include "standard/layers/RyFiniteValues.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

// PointDataset

PointDataset::PointDataset(IRyCRT* crt, int pool, int itemId, int materialId, const double origin[3], int count,
                           const double points[][3])
    : BRyDataset(itemId, materialId),
      m_origin{origin[0], origin[1], origin[2]},
      m_count(count > 0 ? count : 0),
      m_offsets(nullptr),
      m_lowest{0.0f, 0.0f, 0.0f},
      m_highest{0.0f, 0.0f, 0.0f},
      m_finite(true),
      m_crt(crt),
      m_pool(pool)
{
    // A count of zero or less gives an empty set: no memory is taken and the lowest and highest
    // offsets stay 0, which puts both corners of its box on the origin.
    if (m_count == 0) {
        return;
    }
    // On 32-bit builds a large count would wrap the byte size.
    if (crt == nullptr || static_cast<std::size_t>(m_count) > std::numeric_limits<std::size_t>::max() / sizeof(*m_offsets)) {
        return;
    }
    // The count is widened before the multiplication, so the product is not formed in int. One
    // entry is three floats, 12 bytes, so a 32-bit size holds at most 357913941 points.
    m_offsets = static_cast<float(*)[3]>(
        crt->alloc(static_cast<std::size_t>(m_count) * sizeof(*m_offsets), pool, __FILE__, __LINE__));
    if (m_offsets == nullptr) {
        return;
    }
    for (int i = 0; i < m_count; ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            // The subtraction is done in double and only the small difference becomes a float.
            // With an origin of 5000000 and a point at 5000000.125 the offset is exactly 0.125,
            // while the coordinate itself as a float would round to 5000000.
            const float offset = static_cast<float>(points[i][axis] - m_origin[axis]);
            m_offsets[i][axis] = offset;
            // Once false this stays false, so a single bad point takes the box away from the whole
            // set. The lowest and highest values cannot show it reliably, because comparisons with
            // NaN are false.
            m_finite = m_finite && std::isfinite(offset);
            // The first point replaces the starting zeros. Without that, offsets 5 and 7 would
            // give a lowest value of 0 and a box that reaches back to the origin.
            if (i == 0 || offset < m_lowest[axis]) {
                m_lowest[axis] = offset;
            }
            if (i == 0 || offset > m_highest[axis]) {
                m_highest[axis] = offset;
            }
        }
    }
}

PointDataset::~PointDataset()
{
    if (m_offsets != nullptr) {
        // The memory goes back to the same host allocator and pool it came from, which is why the
        // set remembers both.
        m_crt->free(m_offsets, m_pool, __FILE__, __LINE__);
    }
}

int PointDataset::drawEdges(IRyRenderingInterfaceStd3d*, int, int)
{
    return 0;
}

int PointDataset::draw(IRyRenderingInterfaceStd3d* drawing)
{
    if (drawing == nullptr) {
        return 0;
    }
    // The origin must be set before the points are drawn, because the offsets mean nothing without
    // it.
    drawing->setOrigin(m_origin);
    drawing->drawPoints(m_count, m_offsets);
    return 0;
}

void PointDataset::bounds(double minimum[3], double maximum[3]) const
{
    if (!m_finite) {
        // NaN corners fail any finite test, so callers can detect a set without a box without
        // asking for a separate flag.
        const double none = std::numeric_limits<double>::quiet_NaN();
        for (int axis = 0; axis < 3; ++axis) {
            minimum[axis] = none;
            maximum[axis] = none;
        }
        return;
    }
    for (int axis = 0; axis < 3; ++axis) {
        // The box is built from the origin on each call, so it follows a move by itself: origin
        // 100 with offsets from -2 to 3 gives 98 to 103, and after a move by 10 it gives 108 to
        // 113.
        minimum[axis] = m_origin[axis] + m_lowest[axis];
        maximum[axis] = m_origin[axis] + m_highest[axis];
    }
}

void PointDataset::translate(const double offset[3])
{
    for (int axis = 0; axis < 3; ++axis) {
        // This changes the set's own copy of the origin; the layer's origin and the other sets
        // stay where they are.
        m_origin[axis] += offset[axis];
    }
}

// CRyLayerInterfacePoint

int CRyLayerInterfacePoint::createPointSet(int* itemId, int materialId, int count, const double points[][3])
{
    return m_owner->createPointSet(itemId, materialId, count, points);
}

int CRyLayerInterfacePoint::deletePointSet(int itemId)
{
    return m_owner->deletePointSet(itemId);
}

int CRyLayerInterfacePoint::createPresentation(int* presentationId, const char* file, int line)
{
    return m_owner->createPresentation(presentationId, file, line);
}

int CRyLayerInterfacePoint::deletePresentation(int presentationId)
{
    return m_owner->deletePresentation(presentationId);
}

int CRyLayerInterfacePoint::createMaterial(int* materialId, int unused1, int unused2)
{
    return m_owner->createMaterial(materialId, unused1, unused2);
}

int CRyLayerInterfacePoint::setPointMaterialColor(int presentationId, int materialId, int state,
                                                  const std::uint32_t* colour)
{
    return m_owner->setPointMaterialColor(presentationId, materialId, state, colour);
}

int CRyLayerInterfacePoint::movePointSet(int itemId, const double offset[3])
{
    return m_owner->movePointSet(itemId, offset);
}

// CRyLayerPoint

CRyLayerPoint::CRyLayerPoint(BRyRuntime* runtime, int id, int worldId)
    : CRyLayerSimple(runtime, TYPE_POINT, id, worldId),
      m_interface(this),
      m_hasOrigin(false),
      m_origin{0.0, 0.0, 0.0},
      m_pointSets(runtime != nullptr ? runtime->tables() : nullptr, __FILE__, __LINE__)
{
}

CRyLayerPoint::~CRyLayerPoint()
{
    // The index may outlive the layer (a context of it still open refuses
    // its deletion), so it must not keep pointers to freed sets.
    IRyIndexInterfaceOctree* index = octree(world(), __FILE__, __LINE__);
    // Each set leaves the octree before it is freed. The interface needs no such step, since it is
    // a member of the layer and goes with it.
    m_pointSets.drain([this, index](BRyDataset* dataset) {
        if (index != nullptr) {
            index->remove(asItem(dataset));
        }
        destroyPointSet(static_cast<PointDataset*>(dataset), __LINE__);
    }, crt());
}

bool CRyLayerPoint::isValid() const
{
    return BRyLayer::isValid() && m_pointSets.isValid();
}

IRyLayerInterface* CRyLayerPoint::getInterface(int interfaceType)
{
    if (initIndexAndRenderer(__FILE__, __LINE__) != 0) {
        return nullptr;
    }
    if (interfaceType != IRyLayerInterfacePoint::INTERFACE_ID) {
        reportError(__FILE__, __LINE__);
        return nullptr;
    }
    // This is the address of a member, so the caller does not own it and it is valid only as long
    // as the layer lives.
    return &m_interface;
}

PointDataset* CRyLayerPoint::findPointSet(int itemId) const
{
    return static_cast<PointDataset*>(m_pointSets.find(itemId));
}

void CRyLayerPoint::destroyPointSet(PointDataset* dataset, int line)
{
    ryPlacementDelete(crt(), dataset, pool(), __FILE__, line);
}

int CRyLayerPoint::createPointSet(int* itemId, int materialId, int count, const double points[][3])
{
    if (itemId == nullptr) {
        return 1;
    }
    *itemId = 0;
    BRyWorld* layerWorld = world();
    // The world has no test of its own here; the code below uses it directly and relies on
    // octree() answering null when there is no world.
    IRyIndexInterfaceOctree* index = octree(layerWorld, __FILE__, __LINE__);
    if (index == nullptr) {
        return 1;
    }
    // Null points are accepted when the count is zero or less, since nothing is read from them
    // then.
    if (count > 0 && points == nullptr) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    // An empty set does not fix the origin and is stored at the current one, at first zero. If the
    // first real set starts at (1000, 2000, 50), that becomes the origin, and a later point at
    // (1003, 2000, 50) is stored as (3, 0, 0).
    if (!m_hasOrigin && count > 0) {
        m_origin[0] = points[0][0];
        m_origin[1] = points[0][1];
        m_origin[2] = points[0][2];
        m_hasOrigin = true;
    }
    // The id is used up even when the set is refused below, so ids may have gaps.
    const int id = layerWorld->nextSerial();

    PointDataset* dataset =
        ryPlacementNew<PointDataset>(crt(), pool(), __FILE__, __LINE__, crt(), pool(), id, materialId, m_origin,
                                     count, points);
    if (dataset == nullptr) {
        reportError(__FILE__, __LINE__);
        return 1;
    }
    double minimum[3];
    double maximum[3];
    // The box comes from the stored set and not from the arguments, so it matches the rounded
    // offsets that are drawn.
    dataset->bounds(minimum, maximum);
    if (refuseBox(minimum, maximum, __FILE__, __LINE__)) {
        // Nobody could ever name the refused set again, so it is not kept.
        destroyPointSet(dataset, __LINE__);
        return 1;
    }
    if (!m_pointSets.insert(id, dataset)) {
        reportError(__FILE__, __LINE__);
        destroyPointSet(dataset, __LINE__);
        return 1;
    }
    // The table already holds the set here, so on failure its row is taken out before the set is
    // freed; otherwise the row would point at freed memory.
    if (index->insert(minimum, maximum, asItem(dataset)) != 0) {
        reportError(__FILE__, __LINE__);
        m_pointSets.remove(id);
        destroyPointSet(dataset, __LINE__);
        return 1;
    }
    // Windows hear of the set only once the table and the octree both hold it, so a redraw can
    // find it.
    notifyVolume(layerWorld, minimum, maximum, "createPointSet");
    *itemId = id;
    return 0;
}

int CRyLayerPoint::deletePointSet(int itemId)
{
    PointDataset* dataset = findPointSet(itemId);
    if (dataset == nullptr) {
        return 1;
    }
    // A set whose index cannot be reached stays, so that the index never
    // holds a freed set; the layer frees it when it goes.
    BRyWorld* layerWorld = world();
    IRyIndexInterfaceOctree* index = octree(layerWorld, __FILE__, __LINE__);
    if (index == nullptr) {
        return 1;
    }
    // A row the host refuses to remove stays with its set, which the layer
    // frees when it goes; freeing the set now would free it twice.
    if (m_pointSets.remove(itemId) == nullptr) {
        return 1;
    }
    index->remove(asItem(dataset));
    double minimum[3];
    double maximum[3];
    // The box is read while the set still exists, and the windows are told after it has left the
    // octree, so a redraw of that box no longer meets it.
    dataset->bounds(minimum, maximum);
    notifyVolume(layerWorld, minimum, maximum, "deletePointSet");
    destroyPointSet(dataset, __LINE__);
    return 0;
}

int CRyLayerPoint::movePointSet(int itemId, const double offset[3])
{
    PointDataset* dataset = findPointSet(itemId);
    if (dataset == nullptr || offset == nullptr || !ryAllFinite(offset, 3)) {
        return 1;
    }
    BRyWorld* layerWorld = world();
    IRyIndexInterfaceOctree* index = octree(layerWorld, __FILE__, __LINE__);
    if (index == nullptr) {
        return 1;
    }
    double oldMinimum[3];
    double oldMaximum[3];
    // The box has to be taken before the move, since translate() overwrites the origin it is built
    // from. A move that fails later has sent this first notice but not the second.
    dataset->bounds(oldMinimum, oldMaximum);
    notifyVolume(layerWorld, oldMinimum, oldMaximum, "movePointSet (old)");

    // The octree is given a box only on insertion, so a move means taking the set out, shifting it
    // and putting it in again. Shifting it in place would leave it filed under its old box.
    index->remove(asItem(dataset));
    dataset->translate(offset);
    double minimum[3];
    double maximum[3];
    dataset->bounds(minimum, maximum);
    if (!ryAllFinite(minimum, 3) || !ryAllFinite(maximum, 3) || index->insert(minimum, maximum, asItem(dataset)) != 0) {
        // Back where it was, so the set is still drawn and found.
        const double back[3] = {-offset[0], -offset[1], -offset[2]};
        dataset->translate(back);
        dataset->bounds(minimum, maximum);
        index->insert(minimum, maximum, asItem(dataset));
        reportError(__FILE__, __LINE__);
        return 1;
    }
    // Both boxes need a redraw: a set spanning 0 to 1 in x and moved by 10 leaves 0 to 1 and
    // appears in 10 to 11.
    notifyVolume(layerWorld, minimum, maximum, "movePointSet (new)");
    return 0;
}

int CRyLayerPoint::createPresentation(int* presentationId, const char* file, int line)
{
    BRyWorld* layerWorld = world();
    IRyRendererInterfacePresentation* renderer = presentationRenderer(layerWorld, __FILE__, __LINE__);
    // The caller's file and line go on to the renderer, while a failure to get the renderer is
    // located by the ones given above.
    return renderer != nullptr ? renderer->createPresentation(presentationId, file, line) : 1;
}

int CRyLayerPoint::deletePresentation(int presentationId)
{
    IRyRendererInterfacePresentation* renderer = presentationRenderer(world(), __FILE__, __LINE__);
    return renderer != nullptr ? renderer->deletePresentation(presentationId) : 1;
}

int CRyLayerPoint::createMaterial(int* materialId, int unused1, int unused2)
{
    IRyRendererInterfacePresentation* renderer = presentationRenderer(world(), __FILE__, __LINE__);
    return renderer != nullptr ? renderer->createMaterial(materialId, unused1, unused2) : 1;
}

int CRyLayerPoint::setPointMaterialColor(int presentationId, int materialId, int state, const std::uint32_t* colour)
{
    // Fog and colour go to the same presentation, material and state. A state that is not coloured
    // through this call does not get its fog switched on here either.
    IRyRendererInterfacePresentation* renderer = presentationRenderer(world(), __FILE__, __LINE__);
    if (renderer == nullptr) {
        return 1;
    }
    // Points take part in the fog; the fog setting's own answer does not
    // decide the outcome.
    renderer->setMaterialFog(presentationId, materialId, state, 1);
    return renderer->setMaterialColor(presentationId, materialId, state, colour);
}
