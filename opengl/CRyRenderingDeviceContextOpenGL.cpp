/*
 * Collects what one frame should draw and keeps the camera, fog, cursor and view binding it needs.
 * A frame starts with beginDrawRequest, then addRegion and addRegionLayer open places to fill, and
 * renderLayers sorts the datasets of a render list into the newest region layer by material.
 * Camera and fog setters only store values; renderLayers reads them, so they must come before it.
 * Worlds, devices and renderers are looked up by id when needed and not held. executeDrawRequest
 * ends the collection and empties the request.
 */
#include "opengl/CRyRenderingDeviceContextOpenGL.h"

#include "BRyDataset.h"
#include "BRyIndex.h"
#include "BRyIndexContext.h"
#include "BRyLayer.h"
#include "BRyRenderer.h"
#include "BRyRendererContext.h"
#include "BRyView.h"
#include "IRyIndexContextInterfaceOctree.h"
#include "IRyRendererContextInterfacePresentation.h"
#include "IRyViewInterfaceScreen.h"
#include "RyPlacement.h"
#include "core/CRyModuleHost.h"
#include "core/CRyWorld.h"
#include "opengl/CRyClipperDataset.h"
#include "opengl/CRyRenderingDeviceOpenGL.h"
#include "opengl/CRyRenderingInterfaceStd3dClipper.h"
#include "opengl/DrawRequestItem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace {

// Subtypes of the objects a render-list entry names.
const int kOctreeIndex = 1;
// A renderer of this subtype needs its context bound to a presentation before use and unbound
// before deletion; see collectEntry and closeRendererContext.
const int kPresentationRenderer = 3;

const char* const kAttributeNames[CRyRenderingDeviceContextOpenGL::ATTRIBUTE_COUNT] = {
    "Hardware", "Double buffer", "Partial updates", "Preemptive updates",
    // Fog start and end, then near and smallest far depth, under the names
    // hosts and tools already look for.
    "Fog Min", "Fog Min", "Zbuffer Min", "Zbuffer Min"};

// The fog shaping values a region starts with, single-precision constants
// widened to double.
const double kFogMinimumRange = 10.0;
// Widening 0.3f gives about 0.30000001, so writing a plain 0.3 would shift the computed fog start
// slightly.
const double kFogNearFactor = static_cast<double>(0.3f);
const double kFogFarDivisor = static_cast<double>(0.7f);
// Lower limit for the divisor in fogRange. It rules out a division by zero and a fog end in front
// of the start of the range: with a range of 10 the end lies at most 10000 beyond it.
const double kSmallestFarDivisor = static_cast<double>(0.001f);

// A camera that moved less than this (squared) keeps the cursor.
const double kCursorCameraTolerance = 1e-6;
// Cursor line ends closer than this are the same.
const double kCursorLineTolerance = 1e-6;

bool isFiniteValue(double value)
{
    return std::isfinite(value);
}

template <class T>
bool finite3(const T v[3])
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

template <class A, class B>
double squaredDistance3(const A a[3], const B b[3])
{
    double sum = 0.0;
    for (int k = 0; k < 3; ++k) {
        // Widened before subtracting, so float and double vectors can be compared with each other
        // and no precision is lost in the difference.
        const double d = static_cast<double>(a[k]) - static_cast<double>(b[k]);
        sum += d * d;
    }
    return sum;
}

std::uint16_t itemFlags(const materialdef_t& definition, bool clipped)
{
    struct Bit {
        int flag;
        std::uint16_t bit;
    };
    static const Bit kBits[] = {
        {RY_MATERIAL_LIGHTING, DrawRequestItem::LIGHTING},
        {RY_MATERIAL_FOG, DrawRequestItem::FOG},
        {RY_MATERIAL_FRONT_BUFFER, DrawRequestItem::FRONT_BUFFER},
        {RY_MATERIAL_TEXTURE_ALPHA, DrawRequestItem::TEXTURE_WITH_ALPHA},
        {RY_MATERIAL_EDGE_LINE_LIGHTING, DrawRequestItem::EDGE_LIGHTING},
        {RY_MATERIAL_EDGE_LINE_FRONT_BUFFER, DrawRequestItem::EDGE_FRONT_BUFFER},
        {RY_MATERIAL_EDGE_LINE_FOG, DrawRequestItem::EDGE_FOG},
        {RY_MATERIAL_EDGE_LINE_FORCE_DRAW, DrawRequestItem::EDGE_FORCE_DRAW},
        {RY_MATERIAL_DYNAMIC_CLIPPING, DrawRequestItem::DYNAMIC_CLIPPING},
        {RY_MATERIAL_FORCE_VISIBILITY, DrawRequestItem::FORCE_VISIBILITY},
        {RY_MATERIAL_DETAIL_MATERIAL, DrawRequestItem::DETAIL_MATERIAL},
        {RY_MATERIAL_DOUBLE_SIDED, DrawRequestItem::DOUBLE_SIDED},
    };
    // Whether the dataset was clipped is not a property of the material, so it comes in
    // separately; the other bits are derived from the definition.
    std::uint16_t flags = clipped ? DrawRequestItem::CLIPPED : 0;
    for (const Bit& b : kBits) {
        if (definition.flags[b.flag] != 0) {
            flags |= b.bit;
        }
    }
    // Alpha 255 is opaque. A surface also counts as transparent when its texture carries alpha,
    // even if its own colour is opaque; edges have only their colour to go by.
    if (definition.color[3] != 255 || definition.flags[RY_MATERIAL_TEXTURE_ALPHA] != 0) {
        flags |= DrawRequestItem::TRANSPARENT_SURFACES;
    }
    if (definition.edgeLineColor[3] != 255) {
        flags |= DrawRequestItem::TRANSPARENT_EDGES;
    }
    return flags;
}

} // namespace

// A constructor cannot return a failure, so on a missing service or a failed allocation it stops
// early and leaves the remaining pointers null. The object is then destructible but unusable,
// which isValid tells the creator.
CRyRenderingDeviceContextOpenGL::CRyRenderingDeviceContextOpenGL(BRyRuntime* runtime, int contextId, int deviceId,
                                                                 int worldId)
    : BRyRenderingDeviceContext(hostServices(runtime), contextId, deviceId, worldId),
      CRyRenderingInterfaceOpenGLSettings(hostServices(runtime), hostPool(runtime)),
      m_runtime(runtime),
      m_pool(hostPool(runtime)),
      m_viewId(0),
      m_request(hostServices(runtime), hostPool(runtime)),
      m_fieldOfView(45.0),
      m_orthoScale(0.5),
      m_projectionType(PROJECTION_PERSPECTIVE),
      m_pixelSizeConstant(1.0),
      m_pixelSizePerDepth(0.0),
      m_direction{0.0f, 0.0f, 0.0f},
      m_up{0.0f, 0.0f, 0.0f},
      m_eye{0.0, 0.0, 0.0},
      m_detailThreshold(1.0),
      m_fogMode(FOG_NONE),
      m_fog{kFogMinimumRange, kFogNearFactor, kFogFarDivisor},
      m_preempted(0),
      // Answered by getFogRange in fog modes 1 and 2 until a full redraw
      // measured a range: no fog anywhere.
      m_lastFogStart(NO_FOG_START),
      m_lastFogEnd(NO_FOG_END),
      m_busy(0),
      m_cursor(hostServices(runtime)),
      m_cursorOnScreen(hostServices(runtime)),
      m_depthRanges(runtime, worldId),
      m_cacheCount(0),
      m_cacheDefinitions(),
      m_cacheReferences(),
      m_collectionTimer(nullptr),
      m_attributes()
{
    IRyCRT* services = crt();
    if (services == nullptr) {
        return;
    }
    m_collectionTimer = services->createTimer();
    if (m_collectionTimer == nullptr) {
        return;
    }
    const bool switches[] = {hardware(), doubleBuffer(), partialUpdates(), preemptiveUpdates()};
    // The attributes before ATTRIBUTE_FOG_START are integers and the rest are floats.
    // setIntAttribute and setFloatAttribute cast by that same split, and switches must hold one
    // value for each integer attribute in the order of the enum, so all of these change together.
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i) {
        if (i < ATTRIBUTE_FOG_START) {
            m_attributes[i] = ryPlacementNew<CRyDebugAttributeInt32ReadOnly>(
                services, m_pool, __FILE__, __LINE__, services, debugNode(), kAttributeNames[i], switches[i] ? 1 : 0);
        } else {
            m_attributes[i] = ryPlacementNew<CRyDebugAttributeFloatReadOnly>(
                services, m_pool, __FILE__, __LINE__, services, debugNode(), kAttributeNames[i], 0.0f);
        }
        // The later slots are still null from the initializer list, which makes isValid false.
        if (m_attributes[i] == nullptr) {
            return;
        }
    }
}

CRyRenderingDeviceContextOpenGL::~CRyRenderingDeviceContextOpenGL()
{
    // A context deleted while attached gives its WGL record back, so that
    // the GL context, the view's window and the record's texts go with it.
    // A device already gone has released every record itself.
    if (m_viewId != 0) {
        if (CRyRenderingDeviceContextWGL* table = wgl()) {
            table->detach(id());
        }
        m_viewId = 0;
    }
    IRyCRT* services = crt();
    // Deleted in the reverse of the order they were made in, and before the base classes go, since
    // they were created on this object's debug node.
    for (int i = ATTRIBUTE_COUNT - 1; i >= 0; --i) {
        ryPlacementDelete(services, m_attributes[i], m_pool, __FILE__, __LINE__);
        m_attributes[i] = nullptr;
    }
    if (m_collectionTimer != nullptr) {
        m_collectionTimer->release();
        m_collectionTimer = nullptr;
    }
    // The members go in reverse: the depth ranges delete the private
    // picking context and device through the world, then the cursors and
    // the draw request go, and the settings free the background.
}

// True only when both bases, the request, both cursors, the timer and every attribute were built.
// beginDrawRequest uses the timer without a test, so a context that fails this must not be used.
bool CRyRenderingDeviceContextOpenGL::isValid() const
{
    if (!BRyRenderingDeviceContext::isValid() || !CRyRenderingInterfaceOpenGLSettings::isValid() ||
        !m_request.isValid() || !m_cursor.isValid() || !m_cursorOnScreen.isValid() ||
        m_collectionTimer == nullptr) {
        return false;
    }
    return std::all_of(std::begin(m_attributes), std::end(m_attributes),
                       [](const BRyDebugAttribute* attribute) { return attribute != nullptr; });
}

IRyCRT* CRyRenderingDeviceContextOpenGL::crt() const
{
    return hostServices(m_runtime);
}

// The caller passes its own line, because a __LINE__ written here would be the same for every
// error.
void CRyRenderingDeviceContextOpenGL::reportError(int line) const
{
    if (IRyCRT* services = crt()) {
        services->error(__FILE__, line);
    }
}

// Found again by id on each call, so a world that has been deleted gives null and not a stale
// pointer.
CRyWorld* CRyRenderingDeviceContextOpenGL::world() const
{
    return m_runtime != nullptr ? m_runtime->findWorld(worldId()) : nullptr;
}

CRyRenderingDeviceContextWGL* CRyRenderingDeviceContextOpenGL::wgl() const
{
    CRyWorld* w = world();
    BRyRenderingDevice* device = w != nullptr ? w->findRenderingDevice(parentId()) : nullptr;
    // The subtype is checked before the cast, since the parent id alone does not prove that the
    // device is an OpenGL one. The pointer returned belongs to the device and must not be kept
    // beyond it.
    if (device == nullptr || device->subtype() != CRyRenderingDeviceOpenGL::SUBTYPE) {
        return nullptr;
    }
    return &static_cast<CRyRenderingDeviceOpenGL*>(device)->wgl();
}

void CRyRenderingDeviceContextOpenGL::setIntAttribute(Attribute which, bool value)
{
    // The static_cast is right only for the integer attributes, those before ATTRIBUTE_FOG_START.
    // A null slot is skipped.
    if (auto* attribute = static_cast<CRyDebugAttributeInt32ReadOnly*>(m_attributes[which])) {
        attribute->setValue(value ? 1 : 0);
    }
}

void CRyRenderingDeviceContextOpenGL::setFloatAttribute(Attribute which, double value)
{
    // The counterpart for the attributes from ATTRIBUTE_FOG_START on; the value is narrowed to
    // float.
    if (auto* attribute = static_cast<CRyDebugAttributeFloatReadOnly*>(m_attributes[which])) {
        attribute->setValue(static_cast<float>(value));
    }
}

IRyRenderingInterface* CRyRenderingDeviceContextOpenGL::getInterface(int interfaceType)
{
    // Each cast selects the base that belongs to the requested type, so the caller has to cast the
    // result back to that same interface. An unknown type gives null without an error report.
    switch (interfaceType) {
    case IRyRenderingInterface::TYPE_WINDOW:
        return static_cast<IRyRenderingInterfaceWindow*>(this);
    case IRyRenderingInterface::TYPE_CURSOR:
        return static_cast<IRyRenderingInterfaceCursor*>(this);
    case IRyRenderingInterface::TYPE_FRAME:
        return static_cast<IRyRenderingInterfaceFrame*>(this);
    case IRyRenderingInterface::TYPE_OPENGL_SETTINGS:
        return static_cast<CRyRenderingInterfaceOpenGLSettings*>(this);
    default:
        return nullptr;
    }
}

// ---- view binding and palette

int CRyRenderingDeviceContextOpenGL::attachView(int viewId)
{
    if (m_viewId != 0) {
        // One view per context: the binding held stays.
        reportError(__LINE__);
        return 1;
    }
    CRyWorld* w = world();
    if (w == nullptr) {
        return 1;
    }
    BRyView* view = w->findView(viewId);
    if (view == nullptr) {
        return 1;
    }
    // A view that offers no screen interface is refused before the WGL table is touched.
    if (IRyViewInterfaceScreen::cast(crt(), view->getInterface(IRyViewInterfaceScreen::INTERFACE_ID)) == nullptr) {
        return 1;
    }
    CRyRenderingDeviceContextWGL* table = wgl();
    if (table == nullptr || !table->attach(id(), viewId, hardware(), doubleBuffer(), partialUpdates())) {
        return 1;
    }
    // Set only once the table has accepted the view. A failed attach therefore leaves the context
    // unbound, and attachView can be tried again.
    m_viewId = viewId;
    setIntAttribute(ATTRIBUTE_DOUBLE_BUFFER, doubleBuffer());
    setIntAttribute(ATTRIBUTE_PARTIAL_UPDATES, partialUpdates());
    return 0;
}

int CRyRenderingDeviceContextOpenGL::detachView()
{
    // Forgotten first, so the context accepts a new view even when the table is gone or refuses
    // the detach; the return value still reports that case as 1.
    m_viewId = 0;
    CRyRenderingDeviceContextWGL* table = wgl();
    return table != nullptr && table->detach(id()) ? 0 : 1;
}

int CRyRenderingDeviceContextOpenGL::queryNewPalette()
{
    // Nothing to realize without a table, and that is not an error: the answer is 0 either way.
    if (CRyRenderingDeviceContextWGL* table = wgl()) {
        table->realizePalette(id());
    }
    return 0;
}

int CRyRenderingDeviceContextOpenGL::paletteChanged()
{
    return queryNewPalette();
}

int CRyRenderingDeviceContextOpenGL::applySettings()
{
    if (m_viewId != 0) {
        // The view id stays even when the binding cannot be made again: the
        // context then draws nothing until the next successful attach, and
        // the failure is reported here rather than only by a blank window.
        CRyRenderingDeviceContextWGL* table = wgl();
        if (table == nullptr) {
            reportError(__LINE__);
        } else {
            // Hardware, double buffer and partial updates reach the table only as arguments of
            // attach, so changed settings take effect by giving the binding up and making it again
            // for the same view.
            table->detach(id());
            if (!table->attach(id(), m_viewId, hardware(), doubleBuffer(), partialUpdates())) {
                reportError(__LINE__);
            }
        }
    }
    // Updated with or without a view, so the debug attributes show the settings chosen and not
    // whether an attach succeeded.
    setIntAttribute(ATTRIBUTE_HARDWARE, hardware());
    setIntAttribute(ATTRIBUTE_DOUBLE_BUFFER, doubleBuffer());
    setIntAttribute(ATTRIBUTE_PARTIAL_UPDATES, partialUpdates());
    setIntAttribute(ATTRIBUTE_PREEMPTIVE_UPDATES, preemptiveUpdates());
    return 0;
}

// Antialiasing and the region outline are read at the next request.
int CRyRenderingDeviceContextOpenGL::settingsChanged()
{
    return 0;
}

// ---- frame

int CRyRenderingDeviceContextOpenGL::beginDrawRequest(const CRyRect* area, bool fullRedraw, bool allowPreemption)
{
    if (area == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    statistics() = statistics_t();
    // Measures the time spent collecting; executeDrawRequest stops it.
    m_collectionTimer->reset();
    m_collectionTimer->start();
    if (IRyCRT* services = crt()) {
        services->getTime(&statistics().requestBegun);
    }
    if (m_request.getRegionCount() > 0) {
        // A request collected but never executed: its datasets belong to an
        // earlier frame and may since have been freed by their layers.
        reportError(__LINE__);
    }
    // Emptied even after the error above, so the new frame starts without the datasets of the old
    // one.
    m_request.clear();
    m_request.setRectangle(*area);
    m_request.setFullRedraw(fullRedraw);
    // Preemption needs all three: the caller's permission, the user's setting and a full redraw. A
    // partial redraw is never preemptible, whatever the other two say.
    m_request.setPreemptible(allowPreemption && preemptiveUpdates() && fullRedraw);
    m_request.setAntialiasing(antialiasing());
    m_request.setShowRegions(showRegions());
    m_request.setBackground(backgroundWidth(), backgroundHeight(), backgroundPixels());
    // Cached materials are matched by reference number alone, so they are dropped for each
    // request; otherwise a definition that changed between frames would go unnoticed.
    m_cacheCount = 0;
    return 0;
}

int CRyRenderingDeviceContextOpenGL::setFogRelative(double minimumRange, double nearFactor, double farDivisor)
{
    // The slots of m_fog depend on the mode. Here they are the minimum range, the near factor and
    // the far divisor; setFogRange puts a start and an end in slots 1 and 2. The mode is switched
    // only after all values are accepted, so a refused call leaves the earlier fog working.
    if (!storeFinite({{&m_fog[0], minimumRange}, {&m_fog[1], nearFactor}, {&m_fog[2], farDivisor}}, __LINE__)) {
        return 1;
    }
    m_fogMode = FOG_RELATIVE;
    return 0;
}

int CRyRenderingDeviceContextOpenGL::setFogRange(double start, double end)
{
    if (!storeFinite({{&m_fog[1], start}, {&m_fog[2], end}}, __LINE__)) {
        return 1;
    }
    m_fogMode = FOG_RANGE;
    return 0;
}

// Answers with the range of the last full redraw, not with the values passed to setFogRange, so a
// new setting shows only after renderLayers has run for a full redraw. Either pointer may be null.
int CRyRenderingDeviceContextOpenGL::getFogRange(double* start, double* end)
{
    const bool none = m_fogMode == FOG_NONE;
    if (start != nullptr) {
        *start = none ? NO_FOG_START : m_lastFogStart;
    }
    if (end != nullptr) {
        *end = none ? NO_FOG_END : m_lastFogEnd;
    }
    return 0;
}

int CRyRenderingDeviceContextOpenGL::addRegion(const CRyRect* region)
{
    if (region == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    DrawRequestRegion* added = m_request.addRegion();
    if (added == nullptr) {
        return 1;
    }
    added->setRectangle(*region);
    // Each region starts without fog and with the default shaping values. The fog setters must
    // therefore be called after addRegion and before renderLayers; set earlier, their values are
    // lost here.
    m_fogMode = FOG_NONE;
    m_fog[0] = kFogMinimumRange;
    m_fog[1] = kFogNearFactor;
    m_fog[2] = kFogFarDivisor;
    return 0;
}

int CRyRenderingDeviceContextOpenGL::addRegionLayer(const CRyRect* viewRectangle)
{
    // A layer goes into the region added last, so there has to be one. Testing the count first
    // also keeps lastRegion from being asked on an empty request.
    if (viewRectangle == nullptr || m_request.getRegionCount() == 0) {
        reportError(__LINE__);
        return 1;
    }
    DrawRequestRegionLayer* layer = m_request.lastRegion(__FILE__, __LINE__)->addRegionLayer();
    if (layer == nullptr) {
        return 1;
    }
    layer->setRectangle(*viewRectangle);
    return 0;
}

// Drawing the collected regions comes with the region renderer. Until then
// nothing is drawn: the answer is 1, and what was collected is given back
// so that no dataset pointer outlives its frame.
int CRyRenderingDeviceContextOpenGL::executeDrawRequest()
{
    m_collectionTimer->stop();
    m_request.clear();
    return 1;
}

// ---- window

int CRyRenderingDeviceContextOpenGL::setProjectionType(int projectionType)
{
    if (projectionType != PROJECTION_PERSPECTIVE && projectionType != PROJECTION_ORTHOGRAPHIC) {
        reportError(__LINE__);
        return 1;
    }
    m_projectionType = projectionType;
    return 0;
}

bool CRyRenderingDeviceContextOpenGL::storeFinite(std::initializer_list<std::pair<double*, double>> values, int line)
{
    // Checks every value before writing any, so a call either stores the whole set or nothing.
    // setFogRange(5, NaN), for example, keeps the old start as well as the old end.
    for (const auto& value : values) {
        if (!isFiniteValue(value.second)) {
            reportError(line);
            return false;
        }
    }
    for (const auto& value : values) {
        *value.first = value.second;
    }
    return true;
}

int CRyRenderingDeviceContextOpenGL::setOrthoHeight(double orthoHeight)
{
    // Kept under the name of a scale but stored unchanged; renderLayers hands the same number to
    // the layer and to the depth ranges.
    return storeFinite({{&m_orthoScale, orthoHeight}}, __LINE__) ? 0 : 1;
}

int CRyRenderingDeviceContextOpenGL::setFieldOfView(double fieldOfView)
{
    return storeFinite({{&m_fieldOfView, fieldOfView}}, __LINE__) ? 0 : 1;
}

int CRyRenderingDeviceContextOpenGL::setDetailThreshold(double threshold)
{
    return storeFinite({{&m_detailThreshold, threshold}}, __LINE__) ? 0 : 1;
}

int CRyRenderingDeviceContextOpenGL::setPixelSize(double constant, double perDepth)
{
    return storeFinite({{&m_pixelSizeConstant, constant}, {&m_pixelSizePerDepth, perDepth}}, __LINE__) ? 0 : 1;
}

int CRyRenderingDeviceContextOpenGL::setCamera(const double eye[3], const float direction[3], const float up[3])
{
    // All nine components are checked before the first is stored, so the camera is never half old
    // and half new. The vectors are kept as given, without normalising them.
    if (eye == nullptr || direction == nullptr || up == nullptr || !finite3(eye) || !finite3(direction) ||
        !finite3(up)) {
        reportError(__LINE__);
        return 1;
    }
    for (int k = 0; k < 3; ++k) {
        m_eye[k] = eye[k];
        m_direction[k] = direction[k];
        m_up[k] = up[k];
    }
    return 0;
}

int CRyRenderingDeviceContextOpenGL::renderLayers(int planeCount, const CRyVector4d planes[],
                                                  IRyRenderingLayerContainer* renderList)
{
    // The order of the tests matters: lastRegion is asked only after the region count is known not
    // to be zero. No planes at all is allowed, and then the plane pointer may be null.
    if (renderList == nullptr || planeCount < 0 || (planeCount > 0 && planes == nullptr) ||
        m_request.getRegionCount() == 0 ||
        m_request.lastRegion(__FILE__, __LINE__)->getRegionLayerCount() == 0) {
        reportError(__LINE__);
        return 1;
    }
    DrawRequestRegionLayer& layer = *m_request.lastRegion(__FILE__, __LINE__)->lastRegionLayer(__FILE__, __LINE__);
    // Has to come before the entries are collected, because queueItem adds each queued box to
    // these ranges and compute reads them afterwards.
    m_depthRanges.reset();

    // Null means the list sets no ambient light, and the layer keeps the colour it has.
    if (const std::uint32_t* ambient = renderList->getAmbientLight()) {
        layer.setAmbientColour(*ambient);
    }
    lightentry_t lights[MAX_LIGHTS];
    // The clamp protects the fixed array: a negative count is taken as 0, and lights past
    // MAX_LIGHTS are dropped.
    const int pointCount = std::clamp<int>(renderList->getPointLightCount(), 0, MAX_LIGHTS);
    for (int i = 0; i < pointCount; ++i) {
        lights[i] = renderList->getPointLight(i);
    }
    layer.setPointLights(pointCount, lights);
    const int directionalCount = std::clamp<int>(renderList->getDirectionalLightCount(), 0, MAX_LIGHTS);
    for (int i = 0; i < directionalCount; ++i) {
        lights[i] = renderList->getDirectionalLight(i);
    }
    layer.setDirectionalLights(directionalCount, lights);

    CRyAutoVector<CRyVector4d> dynamicPlanes(crt());
    renderList->getClippingPlanes(dynamicPlanes);
    CRyVector4d clipPlanes[MAX_CLIP_PLANES];
    // Planes past MAX_CLIP_PLANES are left out, so they neither cut nor reject anything.
    const int clipPlaneCount = std::min<int>(dynamicPlanes.size(), MAX_CLIP_PLANES);
    for (int i = 0; i < clipPlaneCount; ++i) {
        clipPlanes[i] = *dynamicPlanes.at(i);
    }
    layer.setClipPlanes(clipPlaneCount, clipPlanes);

    // These values must be in the layer before any entry is collected, since clipDataset reads
    // projection, camera, field of view, scale and pixel size back from it to set up the clipper.
    // All but the projection type and camera are narrowed to float here, while the depth ranges
    // below get the full doubles.
    layer.setProjectionType(m_projectionType);
    layer.setCamera(m_eye, m_direction, m_up);
    layer.setDetailThreshold(static_cast<float>(m_detailThreshold));
    layer.setPixelSizeConstant(static_cast<float>(m_pixelSizeConstant));
    layer.setPixelSizePerDepth(static_cast<float>(m_pixelSizePerDepth));
    layer.setFieldOfView(static_cast<float>(m_fieldOfView));
    layer.setOrthoScale(static_cast<float>(m_orthoScale));

    const int entryCount = renderList->getLayerCount();
    for (int i = 0; i < entryCount; ++i) {
        // Looked up for every entry: a layer's drawing may change the world.
        CRyWorld* w = world();
        // Without the world no further entry can be resolved, so collecting stops; what was queued
        // so far stays in the layer.
        if (w == nullptr) {
            break;
        }
        collectEntry(*w, renderList->getLayer(i), layer, planeCount, planes, clipPlaneCount, clipPlanes);
    }

    double nearDepth = 0.0;
    double farDepth = 0.0;
    double fogNear = 0.0;
    double fogFar = 0.0;
    // Runs after the loop, when the boxes of all queued datasets are in. The render list is passed
    // as well, so the result can depend on more than those boxes.
    m_depthRanges.compute(m_eye, m_direction, m_up, m_projectionType, m_fieldOfView, m_orthoScale, m_detailThreshold,
                          m_pixelSizeConstant, m_pixelSizePerDepth, planeCount, planes, renderList, &nearDepth,
                          &farDepth, &fogNear, &fogFar);
    layer.setNearFar(static_cast<float>(nearDepth), static_cast<float>(farDepth));

    double fogStart = 0.0;
    double fogEnd = 0.0;
    fogRange(nearDepth, farDepth, fogNear, fogFar, &fogStart, &fogEnd);
    layer.setFogRange(static_cast<float>(fogStart), static_cast<float>(fogEnd));
    // A partial redraw uses its own range for the layer but leaves the remembered one alone, so
    // getFogRange and the debug attributes keep showing that of the last full redraw.
    if (m_request.getFullRedraw()) {
        m_lastFogStart = fogStart;
        m_lastFogEnd = fogEnd;
    }
    setFloatAttribute(ATTRIBUTE_FOG_START, m_lastFogStart);
    setFloatAttribute(ATTRIBUTE_FOG_END, m_lastFogEnd);
    setFloatAttribute(ATTRIBUTE_NEAR, m_depthRanges.nearDepth());
    setFloatAttribute(ATTRIBUTE_SMALLEST_FAR, m_depthRanges.smallestFarDepth());
    return 0;
}

void CRyRenderingDeviceContextOpenGL::fogRange(double nearDepth, double farDepth, double fogNear, double fogFar,
                                               double* start, double* end) const
{
    switch (m_fogMode) {
    case FOG_RELATIVE: {
        // Fogged and unfogged depths together span the range. With depths 5 to 105, fogged depths
        // 10 to 95 and the default values, lo is 5 and range is 100, so fog starts at 5 + 100 *
        // 0.3 = 35 and ends at 5 + 100 / 0.7, about 147.9.
        const double lo = std::min(nearDepth, fogNear);
        const double hi = std::max(farDepth, fogFar);
        // Keeps a shallow scene from being squeezed into a thin band of fog: depths 2 to 4 span
        // only 2, which the default minimum raises to 10, giving a start of 5 and an end of about
        // 16.3.
        const double range = std::max(hi - lo, m_fog[0]);
        const double divisor = std::max(m_fog[2], kSmallestFarDivisor);
        *start = lo + range * m_fog[1];
        *end = lo + range / divisor;
        return;
    }
    // The caller's own start and end are used as they are; the measured depths play no part.
    case FOG_RANGE:
        *start = m_fog[1];
        *end = m_fog[2];
        return;
    // An unknown mode is reported and then treated as no fog, so both outputs are set on every
    // path.
    default:
        reportError(__LINE__);
        [[fallthrough]];
    // The end is put 1.0 past the start because linear fog divides by the distance between them.
    case FOG_NONE:
        // Fog begins behind everything drawn.
        *start = farDepth;
        *end = farDepth + 1.0;
        return;
    }
}

// Queues the datasets of one render-list entry. It opens a context on the entry's index and one on
// its renderer, walks the index for items inside the view planes and hands each to queueItem. Both
// contexts are temporary: every exit after their creation has to close what was opened, or they
// would pile up in the world with each frame.
void CRyRenderingDeviceContextOpenGL::collectEntry(CRyWorld& world, const layerentry_t& entry,
                                                   DrawRequestRegionLayer& layer, int viewPlaneCount,
                                                   const CRyVector4d viewPlanes[], int clipPlaneCount,
                                                   const CRyVector4d clipPlanes[])
{
    BRyIndex* index = world.findIndex(entry.indexId);
    if (index == nullptr) {
        reportError(__LINE__);
        return;
    }
    // Zero stands for no context made yet; the cleanup below relies on that.
    int indexContextId = 0;
    BRyIndexContext* indexContext = nullptr;
    if (world.createIndexContext(entry.indexId, &indexContextId) == 0) {
        indexContext = world.findIndexContext(entry.indexId, indexContextId);
    }
    auto closeIndexContext = [&] {
        // The index is looked up again because drawing a dataset may have changed the world. The
        // id is captured by reference, so the lambda sees the value current when it runs.
        if (indexContextId != 0 && world.findIndex(entry.indexId) != nullptr) {
            world.deleteIndexContext(entry.indexId, indexContextId);
        }
    };
    if (indexContext == nullptr) {
        reportError(__LINE__);
        closeIndexContext();
        return;
    }
    IRyIndexContextInterfaceOctree* query = IRyIndexContextInterfaceOctree::cast(
        crt(), indexContext->getInterface(IRyIndexContextInterfaceOctree::INTERFACE_ID));
    if (query == nullptr) {
        reportError(__LINE__);
        closeIndexContext();
        return;
    }
    // The view planes limit the walk to boxes that can be visible. The clip planes are not given
    // to the query; queueItem applies them per material.
    query->setQuery(static_cast<unsigned>(viewPlaneCount), 0, viewPlanes);

    BRyRenderer* renderer = world.findRenderer(entry.rendererId);
    int rendererContextId = 0;
    BRyRendererContext* rendererContext = nullptr;
    // A missing renderer, or one that gives no context, skips the entry without an error report,
    // unlike a missing index.
    if (renderer != nullptr && world.createRendererContext(entry.rendererId, &rendererContextId) == 0) {
        rendererContext = world.findRendererContext(entry.rendererId, rendererContextId);
    }
    // Closes both contexts. Despite its name it also runs at the normal end of the function, so it
    // must stay correct after a successful walk. The renderer context is skipped while its id is
    // still 0.
    auto fail = [&] {
        closeIndexContext();
        if (rendererContextId != 0) {
            closeRendererContext(world, entry.rendererId, rendererContextId);
        }
    };
    if (rendererContext == nullptr) {
        fail();
        return;
    }
    switch (renderer->subtype()) {
    case kPresentationRenderer: {
        IRyRendererContextInterfacePresentation* presentation = presentationOf(rendererContext);
        if (presentation == nullptr) {
            reportError(__LINE__);
            fail();
            return;
        }
        // After a refused bind the cleanup still calls unbind, through closeRendererContext, so a
        // presentation has to accept an unbind without a completed bind.
        if (presentation->bind(entry.layerId, entry.presentationId, entry.stateBlockId) != 0) {
            fail();
            return;
        }
        break;
    }
    // These subtypes need no binding. An unknown subtype is reported, but its materials are tried
    // all the same.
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
        fail();
        return;
    }
    BRyLayer* source = world.findLayer(entry.layerId);
    // A layer that no longer exists queues nothing and is not reported; the contexts are still
    // closed below.
    if (source != nullptr) {
        switch (index->subtype()) {
        case kOctreeIndex: {
            std::intptr_t item = 0;
            double minimum[3];
            double size[3];
            // Each successful call fills in the item and its box; any other answer ends the walk.
            while (query->next(&item, minimum, size) == 0) {
                // The layers keep their datasets in the index as the items'
                // values.
                queueItem(layer, source->subtype(), reinterpret_cast<BRyDataset*>(item), minimum, size, *materials,
                          clipPlaneCount, clipPlanes);
            }
            break;
        }
        // Subtype 0 is reported, while other kinds of index that cannot be walked here are passed
        // over silently.
        case 0:
            reportError(__LINE__);
            break;
        default:
            break;
        }
    }
    fail();
}

IRyRendererContextInterfacePresentation* CRyRenderingDeviceContextOpenGL::presentationOf(BRyRendererContext* context) const
{
    return context != nullptr
               ? IRyRendererContextInterfacePresentation::cast(
                     crt(), context->getInterface(IRyRendererContextInterfacePresentation::INTERFACE_ID))
               : nullptr;
}

void CRyRenderingDeviceContextOpenGL::closeRendererContext(CRyWorld& world, int rendererId, int contextId)
{
    BRyRenderer* renderer = world.findRenderer(rendererId);
    // With the renderer gone there is nothing left to reach the context through, so there is
    // nothing to unbind or delete.
    if (renderer == nullptr) {
        return;
    }
    switch (renderer->subtype()) {
    case kPresentationRenderer: {
        IRyRendererContextInterfacePresentation* presentation =
            presentationOf(world.findRendererContext(rendererId, contextId));
        if (presentation != nullptr) {
            // Must come before deleteRendererContext below, as the presentation is reached through
            // the context.
            presentation->unbind();
        } else {
            reportError(__LINE__);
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
    world.deleteRendererContext(rendererId, contextId);
}

const materialdef_t* CRyRenderingDeviceContextOpenGL::materialDefinition(
    IRyRendererContextInterfaceMaterialDefs& materials, int reference, materialdef_t* uncached)
{
    // A linear search over the references met in this request. Many datasets share few materials,
    // so the renderer is asked once per reference as long as the cache has room.
    for (int i = 0; i < m_cacheCount; ++i) {
        if (m_cacheReferences[i] == reference) {
            return &m_cacheDefinitions[i];
        }
    }
    // The definition is written straight into the next free slot. Once the cache is full it goes
    // into the caller's storage, so the returned pointer is good only as long as that variable
    // lives.
    materialdef_t* into = m_cacheCount < MATERIAL_CACHE_SIZE ? &m_cacheDefinitions[m_cacheCount] : uncached;
    if (materials.materialDef(reference, into) != 0) {
        reportError(__LINE__);
        return nullptr;
    }
    // The count moves on only after a successful lookup, so a failed one leaves its slot free for
    // the next material. Failures are not remembered: the same bad reference is asked for and
    // reported again with the next dataset.
    if (into != uncached) {
        m_cacheReferences[m_cacheCount++] = reference;
    }
    return into;
}

void CRyRenderingDeviceContextOpenGL::queueItem(DrawRequestRegionLayer& layer, int layerType, BRyDataset* dataset,
                                                const double minimum[3], const double size[3],
                                                IRyRendererContextInterfaceMaterialDefs& materials,
                                                int clipPlaneCount, const CRyVector4d clipPlanes[])
{
    // An index item may carry no dataset; there is nothing to draw for it.
    if (dataset == nullptr) {
        return;
    }
    int reference = -1;
    // A failed lookup leaves -1, which has no definition: the dataset is
    // then skipped below.
    materials.materialForItem(dataset->itemId(), dataset->materialId(), &reference);
    materialdef_t uncached;
    const materialdef_t* definition = materialDefinition(materials, reference, &uncached);
    if (definition == nullptr) {
        return;
    }
    bool clipped = false;
    // Clipping is up to the material: without the dynamic-clipping flag the dataset is queued
    // whole, even if it lies outside a clip plane.
    if (clipPlaneCount > 0 && definition->flags[RY_MATERIAL_DYNAMIC_CLIPPING] != 0) {
        CRyVector4d straddled[CRyRenderingInterfaceStd3dClipper::MAX_PLANES];
        int straddledCount = 0;
        const int side = classifyBox(minimum, size, clipPlaneCount, clipPlanes, straddled, &straddledCount);
        // Wholly on the outer side of one plane, so it is not queued and does not widen the depth
        // ranges.
        if (side < 0) {
            return;
        }
        if (side > 0) {
            // The clipped state is part of the item's key, so one material can have two items in a
            // layer, one for whole datasets and one for cut ones. Only the planes that cut the box
            // are passed to the clipper.
            clipped = true;
            clipDataset(layer, dataset, straddledCount, straddled);
        }
    }
    // Most datasets join an item that exists: the queue is tried first, and
    // only when it finds no item of this key is one made.
    if (!layer.queueObject(reference, clipped, dataset)) {
        DrawRequestItem item;
        // queueObject fails both when the item is missing and when it cannot take another dataset.
        // This lookup tells the two apart, so a second item with the same key is never added.
        if (layer.findItem(reference, clipped, &item)) {
            return; // the item is there, its next chunk was refused
        }
        item.key = reference;
        std::memcpy(item.colour, definition->color, 4);
        std::memcpy(item.edgeColour, definition->edgeLineColor, 4);
        item.textureId = definition->texture;
        item.flags = itemFlags(*definition, clipped);
        // Only the low byte is kept, here and for the line width: 255 stays 255, but 300 would
        // become 44.
        item.shininessClass = static_cast<std::uint8_t>(definition->shininess & 0xff);
        item.lineWidth = static_cast<std::uint8_t>(definition->lineWidth & 0xff);
        item.chunks = nullptr;
        // The dataset is queued again once the item exists; the first attempt had nowhere to put
        // it.
        if (!layer.addItem(item) || !layer.queueObject(reference, clipped, dataset)) {
            reportError(__LINE__);
            return;
        }
    }
    const bool fogged =
        (definition->flags[RY_MATERIAL_FOG] != 0 || definition->flags[RY_MATERIAL_EDGE_LINE_FOG] != 0) &&
        m_fogMode == FOG_RELATIVE;
    // Reached only by datasets that were queued, so one that was skipped or refused has no
    // influence on the near and far depths.
    m_depthRanges.add(m_projectionType, layerType, m_eye, m_direction, minimum, size, fogged);
}

// Returns -1 when the box lies wholly outside some plane, 0 when it is inside all of them and 1
// when at least one cuts it. The inner side is where a*x + b*y + c*z + d is positive. The count is
// written only for 0 and 1, so the caller must not read it after -1.
int CRyRenderingDeviceContextOpenGL::classifyBox(const double minimum[3], const double size[3], int planeCount,
                                                 const CRyVector4d planes[], CRyVector4d straddled[],
                                                 int* straddledCount)
{
    const double h[3] = {size[0] / 2.0, size[1] / 2.0, size[2] / 2.0};
    const double c[3] = {minimum[0] + h[0], minimum[1] + h[1], minimum[2] + h[2]};
    int count = 0;
    for (int i = 0; i < planeCount; ++i) {
        const CRyVector4d& p = planes[i];
        // r is how far the box reaches from its centre along the plane's normal, and s is the
        // plane's value at the centre. Both grow with the length of the normal, so it need not be
        // 1. A box from 0 to 2 on each axis against x - 1 has r = 1 and s = 0 and is cut; against
        // x - 3, s is -2 and s + r = -1 puts it outside. Against x, s - r is 0: touching counts as
        // inside.
        const double r = h[0] * std::fabs(p.a) + h[1] * std::fabs(p.b) + h[2] * std::fabs(p.c);
        const double s = p.a * c[0] + p.b * c[1] + p.c * c[2] + p.d;
        if (s + r < 0.0) {
            return -1;
        }
        // Past the eighth straddled plane the box is still tested against
        // the rest for lying outside, but no further plane is kept.
        if (s - r < 0.0 && count < CRyRenderingInterfaceStd3dClipper::MAX_PLANES) {
            straddled[count++] = p;
        }
    }
    *straddledCount = count;
    return count > 0 ? 1 : 0;
}

// Cuts one dataset by having it draw itself into a clipper, which writes to a clipper dataset made
// by the layer. When the layer cannot make one, the cut is left out and queueItem still queues the
// dataset as clipped.
void CRyRenderingDeviceContextOpenGL::clipDataset(DrawRequestRegionLayer& layer, BRyDataset* dataset, int planeCount,
                                                  const CRyVector4d planes[])
{
    CRyClipperDataset* sections = layer.createClipperDataset();
    if (sections == nullptr) {
        return;
    }
    CRyRenderingInterfaceStd3dClipper clipper(crt(), m_pool, sections);
    // The clipper gets the layer's own view values, so a dataset that picks its detail by camera
    // or pixel size makes the same choice here as it would in the layer.
    clipper.setProjectionType(layer.getProjectionType());
    clipper.setCamera(layer.getEye(), layer.getDirection(), layer.getUp());
    clipper.setDetailThreshold(layer.getDetailThreshold());
    clipper.setFieldOfView(layer.getFieldOfView());
    clipper.setOrthoHeight(layer.getOrthoScale());
    clipper.setPixelSize(layer.getPixelSizeConstant(), layer.getPixelSizePerDepth());
    clipper.setPlanes(planeCount, planes);
    dataset->draw(&clipper);
}

// ---- cursor

int CRyRenderingDeviceContextOpenGL::updateCursor(int projectionType, const double eye[3], const float direction[3],
                                                  const float up[3], double fieldOfView, double orthoHeight,
                                                  int lineWidth, const CRyAutoVector<cursorline2D_t>* lines2D,
                                                  const double origin[3],
                                                  const CRyAutoVector<cursorline3D_t>* lines3D, bool* changed)
{
    if (eye == nullptr || direction == nullptr || up == nullptr || origin == nullptr || changed == nullptr) {
        reportError(__LINE__);
        return 1;
    }
    // A null list counts as an empty one, so the lists are not touched in the loops below when
    // they are absent.
    const int new2D = lines2D != nullptr ? lines2D->size() : 0;
    const int new3D = lines3D != nullptr ? lines3D->size() : 0;
    const CRyAutoVector<cursorline2D_t>& held2D = m_cursor.getLines2D();
    const CRyAutoVector<cursorline3D_t>& held3D = m_cursor.getLines3D();
    // With no lines before and none now there is nothing to show, so a moving camera does not
    // count as a change, and the held camera is left as it was.
    if (new2D == 0 && new3D == 0 && held2D.size() == 0 && held3D.size() == 0) {
        *changed = false;
        return 0;
    }
    // The tolerance is squared, so it stands for a move of 0.001. The comparison is with the held
    // cursor, which is not replaced by smaller moves, so slow motion adds up: a step of 0.0006 is
    // ignored, and a second one makes 0.0012 and counts.
    const bool cameraMoved = squaredDistance3(eye, m_cursor.getEye()) > kCursorCameraTolerance ||
                             squaredDistance3(direction, m_cursor.getDirection()) > kCursorCameraTolerance ||
                             squaredDistance3(up, m_cursor.getUp()) > kCursorCameraTolerance;
    bool differs = cameraMoved || projectionType != m_cursor.getProjectionType() ||
                   fieldOfView != static_cast<double>(m_cursor.getFieldOfView()) ||
                   orthoHeight != static_cast<double>(m_cursor.getOrthoScale());
    if (!differs) {
        // Equal sizes are established first, which is what allows both lists to be indexed with
        // the same i.
        if (new2D == held2D.size() && new3D == held3D.size() && lineWidth == m_cursor.getLineWidth()) {
            for (int i = 0; i < new2D && !differs; ++i) {
                const cursorline2D_t& a = *lines2D->at(i);
                const cursorline2D_t& b = *held2D.at(i);
                // Either end moving is enough. Lines are compared by position in the list, so the
                // same lines in another order count as a change.
                differs = std::hypot(a.x0 - b.x0, a.y0 - b.y0) >= kCursorLineTolerance ||
                          std::hypot(a.x1 - b.x1, a.y1 - b.y1) >= kCursorLineTolerance;
            }
            for (int i = 0; i < new3D && !differs; ++i) {
                const cursorline3D_t& a = *lines3D->at(i);
                const cursorline3D_t& b = *held3D.at(i);
                const float a0[3] = {a.x0, a.y0, a.z0};
                const float b0[3] = {b.x0, b.y0, b.z0};
                const float a1[3] = {a.x1, a.y1, a.z1};
                const float b1[3] = {b.x1, b.y1, b.z1};
                // squaredDistance3 gives a square, so the root is taken to compare with a
                // tolerance that is a plain distance, as in the 2D case.
                differs = std::sqrt(squaredDistance3(a0, b0)) >= kCursorLineTolerance ||
                          std::sqrt(squaredDistance3(a1, b1)) >= kCursorLineTolerance;
            }
        } else {
            differs = true;
        }
    }
    if (differs) {
        CursorState next(crt(), lines2D, origin, lines3D, eye, direction, up, projectionType,
                         static_cast<float>(fieldOfView), static_cast<float>(orthoHeight), lineWidth);
        // The whole state is replaced at once, so lines, camera and projection held for the cursor
        // belong together. held2D and held3D refer into m_cursor and show the new lines from here
        // on.
        m_cursor = next;
    }
    *changed = differs;
    return 0;
}

// Drawing the cursor comes with the region renderer; until then nothing is
// drawn and the answer is 1.
int CRyRenderingDeviceContextOpenGL::drawCursor(const CRyRect*)
{
    return 1;
}
