/*
 * Picks by redrawing: each layer of the render list has its index queried with the pick planes,
 * and each item found is drawn through an interface that reports geometry to the host instead of
 * painting it. Per item, the box test builds the list of planes that can still cut it, the
 * material decides whether clipping planes join that list, and the clipper's surviving pieces come
 * back through reportTriangle and reportLine. The active planes, the origin and the current layer
 * and item ids are members shared by all these steps, so the steps depend on their order.
 */
#include "standard/picking/CRyRenderingDeviceContextPicker.h"

#include "BRyDataset.h"
#include "BRyIndex.h"
#include "BRyIndexContext.h"
#include "BRyRenderer.h"
#include "BRyRendererContext.h"
#include "BRyRuntime.h"
#include "IRyIndexContextInterfaceOctree.h"
#include "IRyRendererContextInterfaceMaterialDefs.h"
#include "IRyRendererContextInterfacePresentation.h"
#include "core/CRyModuleHost.h"
#include "core/CRyWorld.h"

#include <cmath>

namespace RenderingDevicePicker {

namespace {

// Subtypes of the objects a render-list entry names.
const int kOctreeIndex = 1;
const int kPresentationRenderer = 3;

// Where a box lies against one plane: s is the plane's value at the box's
// centre, r the largest change of that value within the box.
struct BoxSide {
    double s;
    double r;

    BoxSide(const CRyVector4d& plane, const double minimum[3], const double size[3])
    {
        const double hx = size[0] * 0.5;
        const double hy = size[1] * 0.5;
        const double hz = size[2] * 0.5;
        // Example: the plane a = 1, d = -5 and a box from x = 4 with size 4 give hx = 2, r = 2 and
        // s = 6 - 5 = 1. The plane's value then runs from s - r = -1 to s + r = 3, so the box
        // straddles the plane.
        r = std::fabs(plane.a) * hx + std::fabs(plane.b) * hy + std::fabs(plane.c) * hz;
        s = plane.a * (minimum[0] + hx) + plane.b * (minimum[1] + hy) + plane.c * (minimum[2] + hz) + plane.d;
    }

    // Even the corner farthest along the normal is below zero. A box that just touches the plane,
    // with s + r = 0, is not outside.
    bool outside() const { return s + r < 0.0; }
};

} // namespace

// The clipper points at the sink and the sink points back at this context, so they are members and
// live exactly as long as it does.
CRyRenderingDeviceContextPicker::CRyRenderingDeviceContextPicker(BRyRuntime* runtime, int contextId, int parentId,
                                                                 int worldId)
    : BRyRenderingDeviceContext(hostServices(runtime), contextId, parentId, worldId),
      m_runtime(runtime),
      m_clipperSink(this),
      m_clipper(&m_clipperSink),
      m_drawing(this),
      m_picker(this),
      m_window(this),
      m_dynamicPlanes(hostServices(runtime))
{
}

CRyRenderingDeviceContextPicker::~CRyRenderingDeviceContextPicker() = default;

bool CRyRenderingDeviceContextPicker::isValid() const
{
    return BRyRenderingDeviceContext::isValid() && m_dynamicPlanes.isValid();
}

IRyCRT* CRyRenderingDeviceContextPicker::crt() const
{
    return hostServices(m_runtime);
}

void CRyRenderingDeviceContextPicker::reportError(int line) const
{
    // The file passed on is always this one; only the line tells the callers apart.
    if (IRyCRT* services = crt()) {
        services->error(__FILE__, line);
    }
}

// The interfaces handed out are members of the context: the caller does not own them, and they end
// with it.
IRyRenderingInterface* CRyRenderingDeviceContextPicker::getInterface(int interfaceType)
{
    switch (interfaceType) {
    case IRyRenderingInterfaceWindow::INTERFACE_ID:
        return &m_window;
    case IRyRenderingInterfacePicker::INTERFACE_ID:
        return &m_picker;
    default:
        return nullptr;
    }
}

void CRyRenderingDeviceContextPicker::pickLayers(int planeCount, const CRyVector4d planes[],
                                                 IRyRenderingLayerContainer* renderList)
{
    if (renderList == nullptr) {
        reportError(__LINE__);
        return;
    }
    // Read once per pick, before any layer, so all layers are clipped by the same planes.
    loadDynamicPlanes(renderList);
    const int layerCount = renderList->getLayerCount();
    if (layerCount <= 0) {
        return;
    }
    // A null array counts as no planes at all: the layers are still walked, but no pick plane
    // culls or cuts anything.
    const unsigned pickPlaneCount = planeCount > 0 && planes != nullptr ? static_cast<unsigned>(planeCount) : 0;
    if (pickPlaneCount > MAX_NODE_PLANES) {
        reportError(__LINE__); // the index walk takes part with its first planes only
    }
    for (int i = 0; i < layerCount; ++i) {
        // Looked up for every layer: a callback may have changed the world.
        CRyWorld* world = m_runtime != nullptr ? m_runtime->findWorld(worldId()) : nullptr;
        // A world that has gone ends the whole pick, whereas a failure inside pickLayer gives up
        // only that layer.
        if (world == nullptr) {
            reportError(__LINE__);
            return;
        }
        pickLayer(*world, renderList->getLayer(i), pickPlaneCount, planes);
    }
}

// Opens an index context and then a renderer context, walks the items between them and closes both
// again. Each early return below has to close whatever is open by then, as an open context keeps
// its index or renderer, and so the world, from being deleted.
void CRyRenderingDeviceContextPicker::pickLayer(CRyWorld& world, const layerentry_t& entry, unsigned planeCount,
                                                const CRyVector4d planes[])
{
    BRyIndex* index = world.findIndex(entry.indexId);
    if (index == nullptr) {
        reportError(__LINE__);
        return;
    }
    int indexContextId = 0;
    BRyIndexContext* indexContext = nullptr;
    // The id means something only after a create that returned 0. A context that was created but
    // cannot be found is deleted at once, so that it does not stay behind.
    if (world.createIndexContext(entry.indexId, &indexContextId) == 0) {
        indexContext = world.findIndexContext(entry.indexId, indexContextId);
        if (indexContext == nullptr) {
            closeIndexContext(world, entry.indexId, indexContextId);
        }
    }
    if (indexContext == nullptr) {
        reportError(__LINE__);
        return;
    }
    IRyIndexContextInterfaceOctree* query = IRyIndexContextInterfaceOctree::cast(
        crt(), indexContext->getInterface(IRyIndexContextInterfaceOctree::INTERFACE_ID));
    if (query == nullptr) {
        reportError(__LINE__);
        closeIndexContext(world, entry.indexId, indexContextId);
        return;
    }
    query->setQuery(planeCount, 0, planes);

    BRyRenderer* renderer = world.findRenderer(entry.rendererId);
    int rendererContextId = 0;
    BRyRendererContext* rendererContext = nullptr;
    if (renderer != nullptr && world.createRendererContext(entry.rendererId, &rendererContextId) == 0) {
        rendererContext = world.findRendererContext(entry.rendererId, rendererContextId);
        if (rendererContext == nullptr) {
            world.deleteRendererContext(entry.rendererId, rendererContextId);
        }
    }
    if (rendererContext == nullptr) {
        reportError(__LINE__);
        closeIndexContext(world, entry.indexId, indexContextId);
        return;
    }

    // Only a presentation renderer needs a bind before its materials are asked for; subtypes 1 and
    // 2 go straight on. An unknown subtype is reported, but the layer still goes on to the
    // material lookup. A refused bind gives up the layer without reporting an error.
    switch (renderer->subtype()) {
    case kPresentationRenderer: {
        IRyRendererContextInterfacePresentation* presentation = IRyRendererContextInterfacePresentation::cast(
            crt(), rendererContext->getInterface(IRyRendererContextInterfacePresentation::INTERFACE_ID));
        if (presentation == nullptr) {
            reportError(__LINE__);
        } else if (presentation->bind(entry.layerId, entry.presentationId, entry.stateBlockId) != 0) {
            // A presentation the renderer does not know draws nothing on
            // screen either.
            closeRendererContext(world, entry.rendererId, rendererContextId);
            closeIndexContext(world, entry.indexId, indexContextId);
            return;
        }
        break;
    }
    case 1:
    case 2:
        break;
    default:
        reportError(__LINE__);
        break;
    }

    IRyRendererContextInterfaceMaterialDefs* materials = IRyRendererContextInterfaceMaterialDefs::cast(
        crt(), rendererContext->getInterface(IRyRendererContextInterfaceMaterialDefs::INTERFACE_ID));
    if (materials == nullptr) {
        reportError(__LINE__);
    } else {
        beginLayer(entry.layerId);
        // Only an octree index is walked. Subtype 0 is reported as an error, and the other
        // subtypes yield no items and no error.
        switch (index->subtype()) {
        case 0:
            reportError(__LINE__);
            break;
        case kOctreeIndex:
            walkItems(*query, entry.indexId, planeCount, planes, materials);
            break;
        default:
            break;
        }
        endLayer();
    }
    closeIndexContext(world, entry.indexId, indexContextId);
    closeRendererContext(world, entry.rendererId, rendererContextId);
}

void CRyRenderingDeviceContextPicker::walkItems(IRyIndexContextInterfaceOctree& query, int indexId,
                                                unsigned planeCount, const CRyVector4d planes[],
                                                IRyRendererContextInterfaceMaterialDefs* materials)
{
    std::intptr_t item = 0;
    double minimum[3];
    double size[3];
    CRyVector4d nodePlanes[MAX_NODE_PLANES];
    // Any result other than 0 ends the walk. Each item is tested against the planes the query
    // reports as active for its node, which spares it the pick planes that the index has already
    // settled.
    while (query.next(&item, minimum, size) == 0) {
        unsigned nodePlaneCount = 0;
        int keepCount = 0;
        if (query.getActivePlanes(MAX_NODE_PLANES, &nodePlaneCount, &keepCount, nodePlanes) != 0) {
            // Without the node's planes every pick plane may still cut.
            nodePlaneCount = planeCount < MAX_NODE_PLANES ? planeCount : static_cast<unsigned>(MAX_NODE_PLANES);
            for (unsigned k = 0; k < nodePlaneCount; ++k) {
                nodePlanes[k] = planes[k];
            }
        }
        // The layers keep their datasets in the index as the items' values.
        pickItem(indexId, reinterpret_cast<BRyDataset*>(item), minimum, size, nodePlaneCount, nodePlanes,
                 materials);
    }
}

// Looks the renderer up again by its id instead of taking a pointer, since host callbacks may have
// run since the context was opened. The presentation is unbound first, while the context still
// exists to do it.
void CRyRenderingDeviceContextPicker::closeRendererContext(CRyWorld& world, int rendererId, int contextId)
{
    BRyRenderer* renderer = world.findRenderer(rendererId);
    if (renderer != nullptr && renderer->subtype() == kPresentationRenderer) {
        BRyRendererContext* context = world.findRendererContext(rendererId, contextId);
        IRyRendererContextInterfacePresentation* presentation =
            context != nullptr
                ? IRyRendererContextInterfacePresentation::cast(
                      crt(), context->getInterface(IRyRendererContextInterfacePresentation::INTERFACE_ID))
                : nullptr;
        if (presentation != nullptr) {
            presentation->unbind();
        } else {
            reportError(__LINE__);
        }
    }
    // A context left behind would keep its renderer, and with it the world,
    // from ever being deleted: a refused delete is tried once more.
    if (world.deleteRendererContext(rendererId, contextId) != 0) {
        world.deleteRendererContext(rendererId, contextId);
    }
}

void CRyRenderingDeviceContextPicker::closeIndexContext(CRyWorld& world, int indexId, int contextId)
{
    // As for renderer contexts: a context left behind would keep its index
    // and world from being deleted.
    if (world.deleteIndexContext(indexId, contextId) != 0) {
        world.deleteIndexContext(indexId, contextId);
    }
}

void CRyRenderingDeviceContextPicker::setProjectionType(int projectionType)
{
    m_projectionType = projectionType;
}

void CRyRenderingDeviceContextPicker::setDetailThreshold(double threshold)
{
    m_detailThreshold = static_cast<float>(threshold);
}

void CRyRenderingDeviceContextPicker::setPixelSize(double constant, double perDepth)
{
    m_pixelSizeConstant = static_cast<float>(constant);
    m_pixelSizePerDepth = static_cast<float>(perDepth);
}

void CRyRenderingDeviceContextPicker::setCamera(const double eye[3], const float direction[3], const float up[3])
{
    for (int k = 0; k < 3; ++k) {
        m_eye[k] = eye[k];
        m_viewDirection[k] = direction[k];
        // Subtracted in double and only then narrowed. With an origin of 6000000 and an eye at
        // 6000001.25 the difference 1.25 is exact, while a float near six million has steps of 0.5
        // and could not hold the eye itself.
        m_up[k] = up[k];
        // Kept in step with the eye, so that facing tests and detail
        // measures never see the eye of an earlier camera.
        m_eyeRelative[k] = static_cast<float>(eye[k] - m_origin[k]);
    }
}

void CRyRenderingDeviceContextPicker::loadDynamicPlanes(IRyRenderingLayerContainer* renderList)
{
    // Cleared first, so that the planes of an earlier pick never linger, even when the list is
    // null.
    m_dynamicPlanes.clear();
    if (renderList != nullptr) {
        renderList->getClippingPlanes(m_dynamicPlanes);
    }
}

void CRyRenderingDeviceContextPicker::beginLayer(int layerId)
{
    // The callbacks made while the layer is walked report this id. The plane count stays at -1
    // until testNodeBox starts on the layer's first item.
    m_layerId = layerId;
    m_activePlaneCount = -1;
}

void CRyRenderingDeviceContextPicker::endLayer()
{
    m_activePlaneCount = -1;
}

// Takes one item from box test to done callback. An item that the box test or the host's node
// callback turns down gets no done callback; one that is accepted gets it even if nothing was
// drawn, with both flags 0.
void CRyRenderingDeviceContextPicker::pickItem(int indexId, BRyDataset* dataset, const double minimum[3],
                                               const double size[3], unsigned planeCount, const CRyVector4d planes[],
                                               IRyRendererContextInterfaceMaterialDefs* materials)
{
    if (dataset == nullptr) {
        return;
    }
    if (!testNodeBox(planeCount, planes, m_layerId, dataset->itemId(), indexId, minimum, size)) {
        return;
    }
    // Makes the flags speak for this item alone. It has to come before drawItem, because it also
    // zeroes the level that drawItem sets.
    m_clipper.reset();
    drawItem(dataset, minimum, size, materials);
    unsigned char emitted = 0;
    unsigned char clipped = 0;
    m_clipper.getFlags(&emitted, &clipped);
    if (m_nodeDoneCallback != nullptr) {
        m_nodeDoneCallback(worldId(), parentId(), id(), m_layerId, m_itemId, m_tag, emitted, clipped);
    }
}

// Decides whether an item is worth drawing and leaves m_activePlanes holding just the planes that
// its box straddles. One plane with the whole box outside is enough to refuse the item, before the
// host hears of it.
bool CRyRenderingDeviceContextPicker::testNodeBox(unsigned planeCount, const CRyVector4d planes[], int layerId,
                                                  int itemId, int indexId, const double minimum[3],
                                                  const double size[3])
{
    m_activePlaneCount = 0;
    bool overflow = false;
    for (unsigned i = 0; i < planeCount; ++i) {
        const BoxSide side(planes[i], minimum, size);
        if (side.outside()) {
            return false;
        }
        // Strictly greater: a box that touches the plane from inside, with s - r = 0, keeps the
        // plane active, because the clipper counts points on a plane as outside.
        if (side.s - side.r > 0.0) {
            continue; // wholly inside: this plane cannot cut the item
        }
        if (m_activePlaneCount < MAX_ACTIVE_PLANES) {
            m_activePlanes[m_activePlaneCount++] = planes[i];
        } else {
            overflow = true;
        }
    }
    if (overflow) {
        reportError(__LINE__); // planes beyond the active list do not cut this item
    }
    // The active list was just rebuilt, and the clipper's float planes have to follow it.
    updateRelativePlanes();

    if (m_nodeCallback != nullptr) {
        const int whollyInside = m_activePlaneCount == 0 ? 1 : 0;
        // Only a return value of 1 skips the item. The last argument tells the host that no pick
        // plane crosses the box, so the item lies inside all of the planes given.
        if (m_nodeCallback(worldId(), parentId(), id(), layerId, itemId, indexId, m_tag, minimum[0], minimum[1],
                           minimum[2], size[0], size[1], size[2], whollyInside) == 1) {
            return false;
        }
    }
    // Set only once the item is accepted; the triangle, line and done callbacks that follow all
    // report this id.
    m_itemId = itemId;
    return true;
}

void CRyRenderingDeviceContextPicker::drawItem(BRyDataset* dataset, const double minimum[3], const double size[3],
                                               IRyRendererContextInterfaceMaterialDefs* materials)
{
    // An item without a material is not drawn on screen either, so it has
    // nothing to be picked by; its item done callback still comes.
    int reference = 0;
    materialdef_t material;
    // The order matters: the first call fills in the reference that the second one reads, and a
    // failure of the first skips the second.
    if (materials == nullptr || materials->materialForItem(dataset->itemId(), dataset->materialId(), &reference) != 0 ||
        materials->materialDef(reference, &material) != 0) {
        return;
    }
    // Opaque takes both a full alpha of 255 and no texture alpha. The result goes to drawEdges as
    // its always argument.
    const int transparent =
        material.color[3] == 255 && material.flags[RY_MATERIAL_TEXTURE_ALPHA] == 0 ? 0 : 1;

    if (material.flags[RY_MATERIAL_DYNAMIC_CLIPPING] == 0) {
        // Without dynamic clipping the active list holds pick planes only, so a cut by any of them
        // sets the clipped flag.
        m_clipper.setLevel(0, m_activePlaneCount);
    } else if (!addClipPlanes(minimum, size)) {
        return;
    }
    dataset->draw(&m_drawing);
    dataset->drawEdges(&m_drawing, transparent, material.flags[RY_MATERIAL_EDGE_LINE_FORCE_DRAW]);
}

// Adds the render list's clipping planes that cross the box to the active list, ahead of the pick
// planes. False means that the box lies wholly outside one of them, and the item is then not
// drawn.
bool CRyRenderingDeviceContextPicker::addClipPlanes(const double minimum[3], const double size[3])
{
    int inserted = 0;
    bool overflow = false;
    const int count = m_dynamicPlanes.size();
    for (int i = 0; i < count; ++i) {
        const CRyVector4d* plane = m_dynamicPlanes.at(i);
        const BoxSide side(*plane, minimum, size);
        if (side.outside()) {
            return false;
        }
        // Here a value of 0 also counts as inside, unlike for the pick planes, so a face lying
        // exactly on a clipping plane is not cut away.
        if (side.s - side.r >= 0.0) {
            continue;
        }
        // A full list keeps the pick planes: a straddled clipping plane that
        // finds no room is not applied to this item.
        if (m_activePlaneCount >= MAX_ACTIVE_PLANES) {
            overflow = true;
            continue;
        }
        // Moves the entries up from the last one down, so that none is overwritten before it has
        // been copied. The room check above keeps the highest index within the array.
        for (int k = m_activePlaneCount; k > 0; --k) {
            m_activePlanes[k] = m_activePlanes[k - 1];
        }
        m_activePlanes[0] = *plane;
        ++m_activePlaneCount;
        ++inserted;
    }
    if (overflow) {
        reportError(__LINE__);
    }
    // Only the pick planes, now at the end, may set the clipped flag. With pick planes A, B and
    // clipping planes X, Y the list becomes Y, X, A, B and the level is 4 - 2 = 2, so a cut by X
    // or Y does not tell the host that the pick volume cut the item.
    m_clipper.setLevel(0, m_activePlaneCount - inserted);
    updateRelativePlanes();
    return true;
}

// Restates the active planes for coordinates relative to the origin: the normal stays and d takes
// up the shift. For a = 1, d = -1000 and an origin at x = 1002 the new d is 2, so the relative
// point -1 (world 1001) is inside, as -1 > -2, and -3 (world 999) is outside. The sum is formed in
// double so that large terms cancel before narrowing. It has to run again whenever the list or the
// origin changes.
void CRyRenderingDeviceContextPicker::updateRelativePlanes()
{
    for (int i = 0; i < m_activePlaneCount; ++i) {
        const CRyVector4d& plane = m_activePlanes[i];
        m_relativePlanes[i][0] = static_cast<float>(plane.a);
        m_relativePlanes[i][1] = static_cast<float>(plane.b);
        m_relativePlanes[i][2] = static_cast<float>(plane.c);
        m_relativePlanes[i][3] =
            static_cast<float>(plane.a * m_origin[0] + plane.b * m_origin[1] + plane.c * m_origin[2] + plane.d);
    }
}

// In perspective the normal is held against the direction from p to the eye, so p must be relative
// to the same origin as m_eyeRelative. In orthographic projection p plays no part: a view
// direction of (0, 0, -1) and a normal of (0, 0, 1) give -1, which faces the viewer. A surface
// seen edge-on gives 0 and does not count as front-facing; neither does anything under an unknown
// projection type, which is also reported.
bool CRyRenderingDeviceContextPicker::isFrontFacing(const float p[3], const float n[3]) const
{
    switch (m_projectionType) {
    case PROJECTION_PERSPECTIVE:
        return n[0] * (m_eyeRelative[0] - p[0]) + n[1] * (m_eyeRelative[1] - p[1]) +
                   n[2] * (m_eyeRelative[2] - p[2]) > 0.0f;
    case PROJECTION_ORTHOGRAPHIC:
        return n[0] * m_viewDirection[0] + n[1] * m_viewDirection[1] + n[2] * m_viewDirection[2] < 0.0f;
    default:
        reportError(__LINE__);
        return false;
    }
}

void CRyRenderingDeviceContextPicker::reportTriangle(const float p0[3], const float p1[3], const float p2[3],
                                                     unsigned char flag0, unsigned char flag1, unsigned char flag2)
{
    if (m_triangleCallback == nullptr) {
        return;
    }
    const double* o = m_origin;
    // The origin is a double, so each sum is formed in double and the world position keeps more
    // precision than the relative floats could carry alone.
    m_triangleCallback(worldId(), parentId(), id(), m_layerId, m_itemId, m_tag,
                       o[0] + p0[0], o[1] + p0[1], o[2] + p0[2], flag0,
                       o[0] + p1[0], o[1] + p1[1], o[2] + p1[2], flag1,
                       o[0] + p2[0], o[1] + p2[1], o[2] + p2[2], flag2);
}

void CRyRenderingDeviceContextPicker::reportLine(const float p0[3], const float p1[3], unsigned char flag0,
                                                 unsigned char flag1)
{
    const double* o = m_origin;
    const double x0 = o[0] + p0[0];
    const double y0 = o[1] + p0[1];
    const double z0 = o[2] + p0[2];
    const double x1 = o[0] + p1[0];
    const double y1 = o[1] + p1[1];
    const double z1 = o[2] + p1[2];
    if (m_lineCallback != nullptr) {
        m_lineCallback(worldId(), parentId(), id(), m_layerId, m_itemId, m_tag, x0, y0, z0, flag0, x1, y1, z1,
                       flag1);
    }
    // Both line callbacks may be set, and then both hear of each piece. This one gets no corner
    // flags but the end points in m_lineStart and m_lineEnd, which are passed on as they stand,
    // without the origin added, and so must be set before the line reaches the clipper.
    if (m_lineExCallback != nullptr) {
        m_lineExCallback(worldId(), parentId(), id(), m_layerId, m_itemId, m_tag, x0, y0, z0, x1, y1, z1,
                         m_lineStart[0], m_lineStart[1], m_lineStart[2], m_lineEnd[0], m_lineEnd[1], m_lineEnd[2]);
    }
}

} // namespace RenderingDevicePicker
