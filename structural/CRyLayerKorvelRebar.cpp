/*
 * Builds bars from points and bend radii, records each accepted bar in an item table and an octree
 * index, and passes states and materials on to a presentation renderer. The first getInterface
 * call makes the renderer and the index and stores their ids, which the later operations look up
 * again through the world. A new bar passes through input checks, construction, geometry checks,
 * table and index, in that order, and a failure undoes the steps before it. Item storage, deletion
 * and redraw notices for single bars come from the base class, which reaches a bar's box through
 * boundsOf.
 */
#include "structural/CRyLayerKorvelRebar.h"

#include "BRyIndex.h"
#include "BRyRenderer.h"
#include "IRyCRT.h"
#include "IRyIndexInterfaceOctree.h"
#include "RyPlacement.h"
#include "core/CRyModuleHost.h"
#include "core/CRyRuntime.h"
#include "core/CRyWorld.h"
#include "standard/layers/RyBoxExtent.h"
#include "structural/CRyDatasetKorvelRebar.h"
#include "structural/CRyLibExtKorvel.h"
#include "structural/RyKorvelInput.h"

#include <cstdint>
#include <limits>

namespace {

using KorvelHost = CRyModuleHost<korvelRuntime>;

const int kPresentationRendererType = 3;
const int kOctreeIndexType = 1;

} // namespace

CRyLayerKorvelRebar::CRyLayerKorvelRebar(int id, int worldId)
    : CRyLayerKorvelItems(TYPE_REINFORCING_BARS, id, worldId, __FILE__),
      m_created(0),
      m_interface(this),
      m_scratch()
{
}

CRyLayerKorvelRebar::~CRyLayerKorvelRebar()
{
    // Called here rather than left to the base destructor, because during that one a virtual call
    // no longer reaches this class's boundsOf.
    releaseItems("deleteRebarObject");
}

// ---- BRyLayer

IRyLayerInterface* CRyLayerKorvelRebar::getInterface(int interfaceType)
{
    // Creation comes before the type check, so even a request for another interface type makes the
    // renderer and the index. After a failed creation m_created is still 0 and the next request
    // tries again.
    if (m_created == 0 && createRendererAndIndex() != 0) {
        return nullptr;
    }
    if (interfaceType != IRyLayerInterfaceKorvelRebar::INTERFACE_ID) {
        reportError(__LINE__);
        return nullptr;
    }
    return &m_interface;
}

// The ids reach the members only after every step has succeeded, so a failure leaves no id of a
// deleted renderer or index behind.
int CRyLayerKorvelRebar::createRendererAndIndex()
{
    CRyWorld* in = world();
    if (in == nullptr) {
        return 1;
    }
    int rendererId = 0;
    if (in->createRenderer(kPresentationRendererType, &rendererId) != 0) {
        reportError(__LINE__);
        return 1;
    }
    int indexId = 0;
    if (in->createIndex(kOctreeIndexType, &indexId) != 0) {
        reportError(__LINE__);
        in->deleteRenderer(rendererId);
        return 1;
    }
    // An id alone is not enough: the world must also find the renderer under it, or both new
    // objects are deleted again.
    if (in->findRenderer(rendererId) == nullptr) {
        reportError(__LINE__);
        in->deleteIndex(indexId);
        in->deleteRenderer(rendererId);
        return 1;
    }
    m_rendererId = rendererId;
    m_indexId = indexId;
    m_created = 1;
    return 0;
}

// ---- bars

CRyDatasetKorvelRebar* CRyLayerKorvelRebar::findRebar(int barId, int line) const
{
    // The cast is unchecked and relies on createRebarObject putting nothing but
    // CRyDatasetKorvelRebar objects into items().
    return static_cast<CRyDatasetKorvelRebar*>(findItem(barId, line));
}

// By the block formula below, two points give 24 bytes and one point would give -20. The largest
// count that passes is 48806447, since one more point gives 2147483648, just above the int32
// maximum.
int CRyLayerKorvelRebar::checkInput(double radius, int pointCount, const double points[][3],
                                    const double bendRadii[]) const
{
    // The bar's block of 44 n - 64 bytes must be a positive size that an
    // int32 holds, on every architecture.
    if (pointCount < 2 || CRyDatasetKorvelRebar::blockBytes(pointCount) > std::numeric_limits<std::int32_t>::max() ||
        points == nullptr || bendRadii == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    if (!fitsFloats(&radius, 1) || radius < 0.0 || !fitsFloats(points[0], 3)) {
        reportError(__LINE__);
        return 1;
    }
    // The offset from the first point is checked as well as the point itself: 3e38 and -3e38 are
    // both within float range, but their difference of 6e38 is not.
    for (int k = 1; k < pointCount; ++k) {
        const double offset[3] = {points[k][0] - points[0][0], points[k][1] - points[0][1],
                                  points[k][2] - points[0][2]};
        if (!fitsFloats(points[k], 3) || !fitsFloats(offset, 3)) {
            reportError(__LINE__);
            return 1;
        }
    }
    // Only inner points have a bend, so the first and last radii are not checked. Four points
    // check entries 1 and 2; two points check none.
    if (!fitsFloats(bendRadii + 1, pointCount - 2)) {
        reportError(__LINE__);
        return 1;
    }
    return 0;
}

int CRyLayerKorvelRebar::createRebarObject(int* barId, int materialId, double radius, int pointCount,
                                           const double points[][3], const double bendRadii[])
{
    if (barId == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    *barId = 0;
    CRyWorld* in = world();
    if (in == nullptr) {
        return 1;
    }
    if (checkInput(radius, pointCount, points, bendRadii) != 0) {
        return 1;
    }
    // The serial serves as the bar's id everywhere: in the dataset, as the key of its table row
    // and as the value handed back in barId.
    const int serial = in->nextSerial();
    CRyDatasetKorvelRebar* bar =
        ryPlacementNew<CRyDatasetKorvelRebar>(KorvelHost::services(), KorvelHost::pool(), __FILE__, __LINE__, serial,
                                              materialId, radius, pointCount, points, bendRadii, &m_scratch);
    if (bar == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    // From here on the bar exists, so every failing path has to destroy it before returning.
    IRyIndexInterfaceOctree* index = octree(in);
    if (index == nullptr) {
        destroyItem(bar, __LINE__);
        return 1;
    }
    double minimum[3];
    double maximum[3];
    bar->getBoundingBox(minimum, maximum);
    if (!ryBoxHasExtent(minimum, maximum)) {
        KorvelHost::services()->printf("**Error: invalid bounding box size\n");
        reportError(__LINE__);
        destroyItem(bar, __LINE__);
        return 1;
    }
    // A leg without length has no direction to bend from.
    if (bar->hasEmptyLeg()) {
        reportError(__LINE__);
        destroyItem(bar, __LINE__);
        return 1;
    }
    // A bar without its row could never be named again, and one the index
    // refused would never be drawn: neither is kept.
    if (!items().insert(serial, bar)) {
        reportError(__LINE__);
        destroyItem(bar, __LINE__);
        return 1;
    }
    if (index->insert(minimum, maximum, asItem(bar)) != 0) {
        reportError(__LINE__);
        // The row goes before the bar is destroyed, so the table never holds a pointer to a dead
        // bar.
        items().remove(serial);
        destroyItem(bar, __LINE__);
        return 1;
    }
    // Windows are told only once the bar is in both the table and the index; barId stays 0 on
    // every earlier exit.
    in->notifyRedrawArea(id(), minimum, maximum, "createRebarObject");
    *barId = serial;
    return 0;
}

int CRyLayerKorvelRebar::deleteRebarObject(int barId)
{
    return deleteItem(barId, "deleteRebarObject", __LINE__);
}

// ---- states and materials

int CRyLayerKorvelRebar::setState(int block, int barId, int state)
{
    IRyRendererInterfacePresentation* presentation = presentationInterface(false, __LINE__);
    if (presentation == nullptr || presentation->setState(block, barId, state) != 0) {
        return 1;
    }
    // The bar is needed only for the redraw notice. An id without a bar gives 1 even though the
    // renderer has already accepted the state.
    const CRyDatasetKorvelRebar* bar = findRebar(barId, __LINE__);
    if (bar == nullptr) {
        return 1;
    }
    notifyItem(world(), bar, "setState");
    return 0;
}

int CRyLayerKorvelRebar::getState(int block, int barId, int* state) const
{
    IRyRendererInterfacePresentation* presentation = presentationInterface(false, __LINE__);
    return presentation != nullptr && presentation->getState(block, barId, state) == 0 ? 0 : 1;
}

int CRyLayerKorvelRebar::setMaterialID(int barId, int materialId)
{
    return setItemMaterialId<CRyDatasetKorvelRebar>(barId, materialId, __LINE__);
}

int CRyLayerKorvelRebar::getMaterialID(int barId, int* materialId)
{
    return getItemMaterialId(barId, materialId, __LINE__);
}

// ---- world, renderer, index and notices

void CRyLayerKorvelRebar::boundsOf(const BRyDataset* item, double minimum[3], double maximum[3]) const
{
    static_cast<const CRyDatasetKorvelRebar*>(item)->getBoundingBox(minimum, maximum);
}

// A missing renderer is reported only on request, while a renderer without the presentation
// interface is always reported. Reports carry the caller's line, not one from here.
IRyRendererInterfacePresentation* CRyLayerKorvelRebar::presentationInterface(bool reportMissingRenderer,
                                                                             int line) const
{
    CRyWorld* in = world();
    if (in == nullptr) {
        return nullptr;
    }
    BRyRenderer* renderer = in->findRenderer(m_rendererId);
    if (renderer == nullptr) {
        if (reportMissingRenderer) {
            reportError(line);
        }
        return nullptr;
    }
    IRyRendererInterfacePresentation* presentation = IRyRendererInterfacePresentation::cast(
        KorvelHost::services(), renderer->getInterface(IRyRendererInterfacePresentation::INTERFACE_ID));
    if (presentation == nullptr) {
        reportError(line);
    }
    return presentation;
}

IRyRendererInterfacePresentation* CRyLayerKorvelRebar::findPresentation() const
{
    // Looks the renderer up by world id and renderer id instead of going through world() and
    // presentationInterface, so no line is passed for a report.
    return findPresentationInterface(worldId(), m_rendererId);
}
