/*
 * Implements the layer that holds bolts, each built in steps: create the bolt, give it a location,
 * add its parts, then insert it, which computes its box and puts it in the octree. Input arrives
 * in doubles and is stored as floats, so values are checked before narrowing, and positions are
 * kept relative to an origin shared by the whole layer. Presentation, state and material calls go
 * to a renderer made in the constructor and looked up by id. Calls returning int give 0 for
 * success, and most of the layer's own failures are reported with a line number.
 */
#include "structural/CRyLayerKorvelBolt.h"

#include "BRyIndex.h"
#include "IRyCRT.h"
#include "IRyIndexInterfaceOctree.h"
#include "RyPlacement.h"
#include "core/CRyModuleHost.h"
#include "core/CRyRuntime.h"
#include "core/CRyWorld.h"
#include "standard/layers/RyBoxExtent.h"
#include "structural/CRyDatasetKorvelBolt.h"
#include "structural/CRyLibExtKorvel.h"
#include "structural/RyKorvelInput.h"

#include <cstdint>
#include <cstring>

namespace {

using KorvelHost = CRyModuleHost<korvelRuntime>;

const int kPresentationRendererType = 3;
const int kOctreeIndexType = 1;

// Callers must run fitsFloats first: converting a double beyond float's range is undefined
// behaviour in C++.
void narrowed(float out[3], const double v[3])
{
    out[0] = static_cast<float>(v[0]);
    out[1] = static_cast<float>(v[1]);
    out[2] = static_cast<float>(v[2]);
}

} // namespace

CRyLayerKorvelBolt::CRyLayerKorvelBolt(int id, int worldId)
    : CRyLayerKorvelItems(TYPE_BOLTS, id, worldId, __FILE__),
      IRyLayerInterfaceKorvelBolt(),
      IBoltLayer(),
      m_originSet(false),
      m_origin{0.0, 0.0, 0.0}
{
    // Without a world there is nowhere to create a renderer or an index, so construction stops
    // here with neither id assigned.
    CRyWorld* in = world();
    if (in == nullptr) {
        reportError(__LINE__);
        return;
    }
    // A layer refused its renderer or index is still made; it draws nothing
    // and answers 1 where it needs them.
    int rendererId = 0;
    if (in->createRenderer(kPresentationRendererType, &rendererId) != 0) {
        reportError(__LINE__);
    } else {
        // The member is assigned only on success, so a refused renderer never leaves a half-valid
        // id behind. The index id below follows the same rule.
        m_rendererId = rendererId;
    }
    int indexId = 0;
    if (in->createIndex(kOctreeIndexType, &indexId) != 0) {
        reportError(__LINE__);
    } else {
        m_indexId = indexId;
    }
    // Confirms that the stored id really leads to a renderer. A miss is only reported; the layer
    // stays in use.
    if (in->findRenderer(m_rendererId) == nullptr) {
        reportError(__LINE__);
    }
}

// The items are released in this destructor rather than left to the base one, because virtual
// calls still reach this class's overrides while this body runs and no longer do once the base
// destructor has begun.
CRyLayerKorvelBolt::~CRyLayerKorvelBolt()
{
    releaseItems("deleteBoltObject");
}

// ---- BRyLayer

IRyLayerInterface* CRyLayerKorvelBolt::getInterface(int interfaceType)
{
    if (interfaceType != IRyLayerInterfaceKorvelBolt::INTERFACE_ID) {
        reportError(__LINE__);
        return nullptr;
    }
    // The class has several bases, so the bolt interface may sit at a different address from the
    // layer itself. The cast picks that part before it is returned as the general interface type.
    return static_cast<IRyLayerInterfaceKorvelBolt*>(this);
}

// ---- bolts

CRyDatasetKorvelBolt* CRyLayerKorvelBolt::findBolt(int boltId, int line) const
{
    // The downcast is sound because createBoltObject puts nothing but CRyDatasetKorvelBolt into
    // the items. The caller's line is passed on so that a failed lookup can be traced to the
    // calling method.
    return static_cast<CRyDatasetKorvelBolt*>(findItem(boltId, line));
}

// The output id is cleared first and filled in last, so after a failure past the null check the
// caller reads 0 and never an id that has no bolt. The new bolt is not in the octree yet;
// insertBoltObject does that.
int CRyLayerKorvelBolt::createBoltObject(int* boltId, int materialId)
{
    if (boltId == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    *boltId = 0;
    CRyWorld* in = world();
    if (in == nullptr) {
        return 1;
    }
    // Ids are drawn from the world rather than counted by the layer.
    const int id = in->nextSerial();
    // The layer is cast to IBoltLayer explicitly so that the bolt is handed that base and not the
    // whole layer type. Memory comes from the module's pool, so it must be given back through
    // destroyItem, as the failed insert below does.
    CRyDatasetKorvelBolt* bolt = ryPlacementNew<CRyDatasetKorvelBolt>(
        KorvelHost::services(), KorvelHost::pool(), __FILE__, __LINE__, static_cast<IBoltLayer*>(this), id, materialId);
    if (bolt == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    // A bolt without its row could never be named again.
    if (!items().insert(id, bolt)) {
        reportError(__LINE__);
        destroyItem(bolt, __LINE__);
        return 1;
    }
    *boltId = id;
    return 0;
}

// Stores the bolt's frame with its position measured from the layer's origin. The first bolt
// located successfully sets that origin. If it lies at (1000, 2000, 0), its own stored position is
// (0, 0, 0), and a later bolt at (1003.5, 2000, 0) is stored as (3.5, 0, 0). The octree is not
// touched, so a bolt that has been moved needs insertBoltObject again.
int CRyLayerKorvelBolt::setBoltLocation(int boltId, const double position[3], const double xAxis[3],
                                        const double yAxis[3])
{
    CRyDatasetKorvelBolt* bolt = findBolt(boltId, __LINE__);
    if (bolt == nullptr) {
        return 1;
    }
    // The null tests come first, as the later tests and the subtraction below read through these
    // pointers.
    if (position == nullptr || xAxis == nullptr || yAxis == nullptr || !fitsFloats(xAxis, 3) ||
        !fitsFloats(yAxis, 3)) {
        reportError(__LINE__);
        return 1;
    }
    // While no origin is set, the position serves as its own origin and the difference is zero.
    const double* origin = m_originSet ? m_origin : position;
    const double relative[3] = {position[0] - origin[0], position[1] - origin[1], position[2] - origin[2]};
    // Both forms are tested because a difference can leave float's range although both positions
    // fit: 3e38 minus -3e38 is 6e38, above the float maximum of about 3.4e38.
    if (!fitsFloats(position, 3) || !fitsFloats(relative, 3)) {
        reportError(__LINE__);
        return 1;
    }
    // The origin is fixed only after every check has passed, so a rejected position cannot become
    // the origin. It then stays put, since frames already stored are relative to it.
    if (!m_originSet) {
        std::memcpy(m_origin, position, sizeof m_origin);
        m_originSet = true;
    }
    float p[3];
    float x[3];
    float y[3];
    // The subtraction was done in doubles and only the result is narrowed. Near 1,000,000
    // neighbouring floats are 0.0625 apart, so narrowing first would lose small distances between
    // bolts.
    narrowed(p, relative);
    narrowed(x, xAxis);
    narrowed(y, yAxis);
    bolt->setFrame(p, x, y);
    return 0;
}

// Common path for all part kinds: find the bolt, check the values, narrow them into five floats
// and let the bolt take them. valueCount must not exceed 5, the size of the local array. The line
// comes from the calling method, so a report shows which kind of part failed.
int CRyLayerKorvelBolt::addPart(int boltId, int type, const double values[], int valueCount, float unusedValue,
                                int line)
{
    CRyDatasetKorvelBolt* bolt = findBolt(boltId, line);
    if (bolt == nullptr) {
        return 1;
    }
    if (!fitsFloats(values, valueCount)) {
        reportError(line);
        return 1;
    }
    // The fifth float starts as unusedValue and survives only when four values are given. With
    // five, as for a slot, the loop overwrites it.
    float part[5] = {0.0f, 0.0f, 0.0f, 0.0f, unusedValue};
    for (int i = 0; i < valueCount; ++i) {
        part[i] = static_cast<float>(values[i]);
    }
    if (bolt->addPart(type, part) != 0) {
        reportError(line);
        return 1;
    }
    return 0;
}

int CRyLayerKorvelBolt::addBoltBody(int boltId, int unused, double headAcrossFlats, double headHeight,
                                    double shankDiameter, double shankLength, double)
{
    // The host's integer is kept bit for bit in the fifth value.
    float kept;
    static_assert(sizeof kept == sizeof unused, "the host's integer fills one value");
    // Copying the bytes avoids a numeric conversion, which would round large integers: 16777217
    // would become 16777216 as a float. The result is a bit pattern and not a quantity, so it is
    // passed apart from the values that get range checked.
    std::memcpy(&kept, &unused, sizeof kept);
    const double values[4] = {headAcrossFlats, headHeight, shankDiameter, shankLength};
    return addPart(boltId, boltpart_t::BODY, values, 4, kept, __LINE__);
}

int CRyLayerKorvelBolt::addBoltWasher(int boltId, double axialOffset, double innerDiameter, double outerDiameter,
                                      double thickness)
{
    // The order of this array is the order in which the part's floats are stored, so it has to
    // match what the bolt expects for this type.
    const double values[4] = {axialOffset, innerDiameter, outerDiameter, thickness};
    return addPart(boltId, boltpart_t::WASHER, values, 4, 0.0f, __LINE__);
}

int CRyLayerKorvelBolt::addBoltNut(int boltId, double axialOffset, double holeDiameter, double acrossFlats,
                                   double thickness)
{
    const double values[4] = {axialOffset, holeDiameter, acrossFlats, thickness};
    return addPart(boltId, boltpart_t::NUT, values, 4, 0.0f, __LINE__);
}

int CRyLayerKorvelBolt::addBoltSlot(int boltId, double axialOffset, double thickness, double, double halfLength,
                                    double halfWidth)
{
    // The third value is not used and stays 0.
    const double values[5] = {axialOffset, thickness, 0.0, halfLength, halfWidth};
    return addPart(boltId, boltpart_t::SLOT, values, 5, 0.0f, __LINE__);
}

// Computes the bolt's box, enters it in the octree and asks for a redraw of that area. Call it
// after the location and parts are set, and again after changing them. If the box is rejected, the
// method returns before touching the octree, so an entry from an earlier insertion stays as it
// was.
int CRyLayerKorvelBolt::insertBoltObject(int boltId)
{
    CRyDatasetKorvelBolt* bolt = static_cast<CRyDatasetKorvelBolt*>(items().find(boltId));
    if (bolt == nullptr) {
        return 1;
    }
    IRyCRT* crt = KorvelHost::services();
    // The extents must be computed before getBounds is read, or the box would not reflect the
    // parts and frame as they now stand.
    if (bolt->computeExtents() != 0) {
        crt->printf("**error: invalid bolt object\n");
        reportError(__LINE__);
        return 1;
    }
    double minimum[3];
    double maximum[3];
    bolt->getBounds(minimum, maximum);
    if (!ryBoxHasExtent(minimum, maximum)) {
        crt->printf("**Error: invalid bounding box size\n");
        reportError(__LINE__);
        return 1;
    }
    CRyWorld* in = world();
    // A missing world and a missing octree both end up as a null index, so the single test below
    // covers them, and the world can be used without a further check afterwards.
    IRyIndexInterfaceOctree* index = in != nullptr ? octree(in) : nullptr;
    if (index == nullptr) {
        return 1;
    }
    // Inserting again replaces the entry, so that the index holds the box
    // just computed; a bolt not yet inserted is simply not found there.
    index->remove(asItem(bolt));
    // The old entry is already gone at this point, so if the insert fails the bolt is in no index
    // until a later call succeeds.
    if (index->insert(minimum, maximum, asItem(bolt)) != 0) {
        reportError(__LINE__);
        return 1;
    }
    // Sent last, so that a redraw prompted by it finds the bolt already in the octree.
    in->notifyRedrawArea(id(), minimum, maximum, "createBoltObject");
    return 0;
}

int CRyLayerKorvelBolt::deleteBoltObject(int boltId)
{
    return deleteItem(boltId, "deleteBoltObject", __LINE__);
}

// ---- presentation, states and materials

int CRyLayerKorvelBolt::createPresentation(int* p, const char* file, int line)
{
    return forwardToRenderer(&IRyRendererInterfacePresentation::createPresentation, p, file, line);
}

int CRyLayerKorvelBolt::deletePresentation(int p)
{
    return forwardToRenderer(&IRyRendererInterfacePresentation::deletePresentation, p);
}

int CRyLayerKorvelBolt::createStateBlock(int* block)
{
    return forwardToRenderer(&IRyRendererInterfacePresentation::createStateBlock, block);
}

int CRyLayerKorvelBolt::deleteStateBlock(int block)
{
    return forwardToRenderer(&IRyRendererInterfacePresentation::deleteStateBlock, block);
}

int CRyLayerKorvelBolt::getState(int block, int boltId, int* state)
{
    // The id goes straight to the renderer; unlike setState, this does not look the bolt up in the
    // layer.
    return forwardToRenderer(&IRyRendererInterfacePresentation::getState, block, boltId, state);
}

int CRyLayerKorvelBolt::createMaterial(int* m, int unused1, int unused2)
{
    return forwardToRenderer(&IRyRendererInterfacePresentation::createMaterial, m, unused1, unused2);
}

// The renderer is asked first, and a redraw notice for the bolt follows only if it accepted. The
// bolt is looked up after that, so a return of 1 for an id the layer does not hold does not mean
// that the renderer refused the state.
int CRyLayerKorvelBolt::setState(int block, int boltId, int state)
{
    if (forwardToRenderer(&IRyRendererInterfacePresentation::setState, block, boltId, state) != 0) {
        return 1;
    }
    const CRyDatasetKorvelBolt* bolt = findBolt(boltId, __LINE__);
    if (bolt == nullptr) {
        return 1;
    }
    notifyItem(world(), bolt, "setState");
    return 0;
}

int CRyLayerKorvelBolt::setMaterialID(int boltId, int materialId)
{
    // The dataset type is named explicitly because the shared template cannot deduce it from two
    // ints and a line number. Reading the id back needs no such type.
    return setItemMaterialId<CRyDatasetKorvelBolt>(boltId, materialId, __LINE__);
}

int CRyLayerKorvelBolt::getMaterialID(int boltId, int* materialId)
{
    return getItemMaterialId(boltId, materialId, __LINE__);
}

using Presentation = IRyRendererInterfacePresentation;

int CRyLayerKorvelBolt::setMaterialColor(int p, int m, int s, const std::uint32_t* color)
{
    // Material setters go through setMaterialProperty with their own qualified name as text, while
    // the getters further down use forwardToRenderer without one. When adding a setter, keep the
    // member pointer and the text in step, as the compiler compares neither with the method around
    // them.
    return setMaterialProperty(&Presentation::setMaterialColor, "CRyLayerKorvelBolt::setMaterialColor", p, m, s, color);
}

int CRyLayerKorvelBolt::setMaterialDynamicClipping(int p, int m, int s, std::uint8_t on)
{
    return setMaterialProperty(&Presentation::setMaterialDynamicClipping, "CRyLayerKorvelBolt::setMaterialDynamicClipping",
                               p, m, s, on);
}

int CRyLayerKorvelBolt::setMaterialForceVisibility(int p, int m, int s, std::uint8_t on)
{
    return setMaterialProperty(&Presentation::setMaterialForceVisibility, "CRyLayerKorvelBolt::setMaterialForceVisibility",
                               p, m, s, on);
}

int CRyLayerKorvelBolt::setMaterialDetailMaterial(int p, int m, int s, std::uint8_t on)
{
    return setMaterialProperty(&Presentation::setMaterialDetailMaterial, "CRyLayerKorvelBolt::setMaterialDetailMaterial",
                               p, m, s, on);
}

int CRyLayerKorvelBolt::setMaterialEdgeLineColor(int p, int m, int s, const std::uint32_t* color)
{
    return setMaterialProperty(&Presentation::setMaterialEdgeLineColor, "CRyLayerKorvelBolt::setMaterialEdgeLineColor",
                               p, m, s, color);
}

int CRyLayerKorvelBolt::setMaterialEdgeLineLighting(int p, int m, int s, std::uint8_t on)
{
    return setMaterialProperty(&Presentation::setMaterialEdgeLineLighting,
                               "CRyLayerKorvelBolt::setMaterialEdgeLineLighting", p, m, s, on);
}

int CRyLayerKorvelBolt::setMaterialEdgeLineFog(int p, int m, int s, std::uint8_t on)
{
    return setMaterialProperty(&Presentation::setMaterialEdgeLineFog, "CRyLayerKorvelBolt::setMaterialEdgeLineFog", p, m,
                               s, on);
}

int CRyLayerKorvelBolt::setMaterialEdgeLineFrontBuffer(int p, int m, int s, std::uint8_t on)
{
    return setMaterialProperty(&Presentation::setMaterialEdgeLineFrontBuffer,
                               "CRyLayerKorvelBolt::setMaterialEdgeLineFrontBuffer", p, m, s, on);
}

int CRyLayerKorvelBolt::setMaterialEdgeLineForceDraw(int p, int m, int s, std::uint8_t on)
{
    return setMaterialProperty(&Presentation::setMaterialEdgeLineForceDraw,
                               "CRyLayerKorvelBolt::setMaterialEdgeLineForceDraw", p, m, s, on);
}

int CRyLayerKorvelBolt::setMaterialShininess(int p, int m, int s, int shininess)
{
    return setMaterialProperty(&Presentation::setMaterialShininess, "CRyLayerKorvelBolt::setMaterialShininess", p, m, s,
                               shininess);
}

int CRyLayerKorvelBolt::setMaterialLineWidth(int p, int m, int s, int width)
{
    return setMaterialProperty(&Presentation::setMaterialLineWidth, "CRyLayerKorvelBolt::setMaterialLineWidth", p, m, s,
                               width);
}

int CRyLayerKorvelBolt::setMaterialLighting(int p, int m, int s, std::uint8_t on)
{
    return setMaterialProperty(&Presentation::setMaterialLighting, "CRyLayerKorvelBolt::setMaterialLighting", p, m, s, on);
}

int CRyLayerKorvelBolt::setMaterialFog(int p, int m, int s, std::uint8_t on)
{
    return setMaterialProperty(&Presentation::setMaterialFog, "CRyLayerKorvelBolt::setMaterialFog", p, m, s, on);
}

int CRyLayerKorvelBolt::setMaterialFrontBuffer(int p, int m, int s, std::uint8_t on)
{
    return setMaterialProperty(&Presentation::setMaterialFrontBuffer, "CRyLayerKorvelBolt::setMaterialFrontBuffer", p, m,
                               s, on);
}

int CRyLayerKorvelBolt::getMaterialColor(int p, int m, int s, std::uint32_t* color)
{
    // Reading changes nothing on screen, so the getters call the renderer directly and pass no
    // reason text.
    return forwardToRenderer(&Presentation::getMaterialColor, p, m, s, color);
}

int CRyLayerKorvelBolt::getMaterialDynamicClipping(int p, int m, int s, std::uint8_t* on)
{
    return forwardToRenderer(&Presentation::getMaterialDynamicClipping, p, m, s, on);
}

int CRyLayerKorvelBolt::getMaterialForceVisibility(int p, int m, int s, std::uint8_t* on)
{
    return forwardToRenderer(&Presentation::getMaterialForceVisibility, p, m, s, on);
}

int CRyLayerKorvelBolt::getMaterialDetailMaterial(int p, int m, int s, std::uint8_t* on)
{
    return forwardToRenderer(&Presentation::getMaterialDetailMaterial, p, m, s, on);
}

int CRyLayerKorvelBolt::getMaterialEdgeLineColor(int p, int m, int s, std::uint32_t* color)
{
    return forwardToRenderer(&Presentation::getMaterialEdgeLineColor, p, m, s, color);
}

int CRyLayerKorvelBolt::getMaterialEdgeLineLighting(int p, int m, int s, std::uint8_t* on)
{
    return forwardToRenderer(&Presentation::getMaterialEdgeLineLighting, p, m, s, on);
}

int CRyLayerKorvelBolt::getMaterialEdgeLineFog(int p, int m, int s, std::uint8_t* on)
{
    return forwardToRenderer(&Presentation::getMaterialEdgeLineFog, p, m, s, on);
}

int CRyLayerKorvelBolt::getMaterialEdgeLineFrontBuffer(int p, int m, int s, std::uint8_t* on)
{
    return forwardToRenderer(&Presentation::getMaterialEdgeLineFrontBuffer, p, m, s, on);
}

int CRyLayerKorvelBolt::getMaterialEdgeLineForceDraw(int p, int m, int s, std::uint8_t* on)
{
    return forwardToRenderer(&Presentation::getMaterialEdgeLineForceDraw, p, m, s, on);
}

int CRyLayerKorvelBolt::getMaterialShininess(int p, int m, int s, std::int32_t* shininess)
{
    return forwardToRenderer(&Presentation::getMaterialShininess, p, m, s, shininess);
}

int CRyLayerKorvelBolt::getMaterialLineWidth(int p, int m, int s, std::int32_t* width)
{
    return forwardToRenderer(&Presentation::getMaterialLineWidth, p, m, s, width);
}

int CRyLayerKorvelBolt::getMaterialLighting(int p, int m, int s, std::uint8_t* on)
{
    return forwardToRenderer(&Presentation::getMaterialLighting, p, m, s, on);
}

int CRyLayerKorvelBolt::getMaterialFog(int p, int m, int s, std::uint8_t* on)
{
    return forwardToRenderer(&Presentation::getMaterialFog, p, m, s, on);
}

int CRyLayerKorvelBolt::getMaterialFrontBuffer(int p, int m, int s, std::uint8_t* on)
{
    return forwardToRenderer(&Presentation::getMaterialFrontBuffer, p, m, s, on);
}

// ---- world, index and notices

IRyRendererInterfacePresentation* CRyLayerKorvelBolt::presentationInterface() const
{
    // The renderer is looked up by world id and renderer id on each call. No pointer is kept that
    // could be left dangling if the renderer goes away first.
    return findPresentationInterface(worldId(), m_rendererId);
}

void CRyLayerKorvelBolt::boundsOf(const BRyDataset* item, double minimum[3], double maximum[3]) const
{
    // Valid only for items of this layer, which are all bolts. It returns the box as last computed
    // and does not recompute it, so it can lag behind a bolt changed since its last insertion.
    static_cast<const CRyDatasetKorvelBolt*>(item)->getBounds(minimum, maximum);
}

// Asks for a redraw of the whole layer, in contrast to the single box that insertBoltObject
// reports. The world is used without a null check, so the caller must pass a valid one.
void CRyLayerKorvelBolt::notifyLayer(CRyWorld* in, const char* reason)
{
    in->notifyRedrawLayer(id(), reason);
}
