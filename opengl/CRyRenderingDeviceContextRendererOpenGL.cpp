/*
 * Draws a collected draw request, or just the cursor, into the window or bitmap behind a GL
 * context. executeDrawRequest activates the context, lets one stack-built renderer draw region
 * after region, releases the context and copies the counts and times into the statistics. Within a
 * region, control runs from layers through passes and items to the datasets, which draw themselves
 * through the Std3d interface made for their layer. The context's busy flag keeps drawCursor out
 * while a request is drawn, its preempted flag carries coarse drawing from one region or frame to
 * the next, and cursorOnScreen remembers which XOR lines are to be taken off again.
 */
#include "opengl/CRyRenderingDeviceContextRendererOpenGL.h"

#include "BRyDataset.h"
#include "core/CRyModuleHost.h"
#include "core/RyPrefetch.h"
#include "opengl/CRyLibExtOpenGL.h"
#include "opengl/CRyRenderingDeviceContextWGL.h"
#include "opengl/CRyRenderingInterfaceStd3dOpenGL.h"
#include "opengl/CursorState.h"
#include "opengl/DrawRequest.h"
#include "opengl/RyGLMatrix.h"
#include "opengl/RyGLState.h"
#include "platform/win32/gl.h"
#include "platform/win32/user32.h"

#include <cstring>

namespace {

using OpenGLHost = CRyModuleHost<openGLRuntime>;

// Pass states of one group, in order: depth writes, colour writes,
// stipple, depth mode (0 EQUAL, 1 LESS), blending; what the pass draws.
struct Pass {
    bool depthMask;
    bool colourMask;
    bool stipple;
    int depthMode;
    bool blend;
    bool surfaces;
    bool edges;
    // Compared with the flag for surfaces or for edges separately, so one item can have its opaque
    // surfaces drawn in the first pass and its transparent edges in the second.
    bool transparent;
};

// The order matters. Transparent surfaces blend first without writing depth, so that they don't
// hide one another; the fourth pass then stores their nearest depth without touching colour, and
// the last one, testing for EQUAL, reaches just those nearest surfaces. Without the fourth pass
// the EQUAL test would have no depth of theirs to match.
const Pass kPasses[] = {
    {true, true, false, 1, false, true, true, false},
    {true, true, false, 1, true, false, true, true},
    {false, true, false, 1, true, true, false, true},
    {true, false, false, 1, true, true, false, true},
    {false, true, true, 0, true, true, false, true},
};

// What the cursor and the outline are drawn with.
const float kOverlayNear = 0.01f;
const float kOverlayFar = 100000.0f;
// Depth of the cursor's 2D lines in window depth units.
const float kCursorDepth = 0.011f;
// XOR with 255 flips red and blue and leaves green alone: a pixel (10, 200, 30) turns into (245,
// 200, 225), and the same line drawn again brings back (10, 200, 30).
const std::uint8_t kCursorColour[4] = {255, 0, 255, 255};

// Datasets lie wherever their layers made them, each visited once a pass:
// asking for the first cache lines of the one this many places ahead while
// the current one draws lets their misses overlap.
const std::uint32_t kDatasetsAhead = 4;
const std::size_t kDatasetBytesFetched = 2 * 64;

void prefetchDataset(const BRyDataset* dataset) { ryPrefetchLines(dataset, kDatasetBytesFetched); }

// Callers pass their own __LINE__, so the entry names the place that failed and not this helper.
// Without the runtime's services the failure goes unreported.
void report(int line)
{
    if (IRyCRT* crt = OpenGLHost::services()) {
        crt->error(__FILE__, line);
    }
}

// The window the current GL context draws into; null for a bitmap.
HWND currentWindow()
{
    return WindowFromDC(wglGetCurrentDC());
}

// Invalidates the whole window, when there is one: a bitmap has none, and
// InvalidateRect without a window would repaint every window there is.
void invalidateCurrentWindow()
{
    HWND window = currentWindow();
    // FALSE keeps the background from being erased, so the picture stays until the repaint. The
    // call only marks the window; the painting comes later, through the message loop.
    if (window != nullptr && !InvalidateRect(window, nullptr, FALSE)) {
        if (IRyCRT* crt = OpenGLHost::services()) {
            crt->printf("PreEmpt -> invalidate failed\n");
        }
    }
}

// Eye, direction, up, projection type and field of view stay zero here; the caller has to fill in
// a camera before it builds a Std3d from the view.
CRyRenderingInterfaceStd3dOpenGL::View overlayView(const CRyRect& request, const CRyRect& view)
{
    CRyRenderingInterfaceStd3dOpenGL::View v{};
    v.request = request;
    v.layer = view;
    v.detailThreshold = 1.0;
    v.fogStart = kOverlayNear;
    v.fogEnd = kOverlayFar;
    v.antialiasing = false;
    v.nearDepth = kOverlayNear;
    v.farDepth = kOverlayFar;
    return v;
}

// Everything not set stays zero, so overlays are drawn without lighting, fog or a texture, and
// both colours are the same.
std3dmaterial_t overlayMaterial(const std::uint8_t colour[4], float width, bool xorDrawing)
{
    std3dmaterial_t m{};
    std::memcpy(m.colour, colour, 4);
    std::memcpy(m.baseColour, colour, 4);
    m.lineWidth = width;
    m.xorDrawing = xorDrawing ? 1 : 0;
    return m;
}

} // namespace

int CRyRenderingDeviceContextRendererOpenGL::executeDrawRequest(const Context& context)
{
    IRyCRT* crt = OpenGLHost::services();
    DrawRequest& request = *context.request;
    statistics_t& statistics = *context.statistics;
    // Even this early way out empties the request, because it must not hold on to its datasets. No
    // time stamp is written here.
    if (crt == nullptr) {
        request.clear();
        return 1;
    }
    // Taken right beside the stop of the collection timer, so that the wall time from requestBegun
    // and the timer's own reading cover the same stretch when they are divided below.
    crt->getTime(&statistics.executionBegun);
    if (context.collectionTimer != nullptr) {
        context.collectionTimer->stop();
    }
    crt->getTime(&statistics.drawingBegun);

    // Nothing to draw: neither drawn nor swapped, as a swap would show a
    // stale back buffer.
    if (request.getRegionCount() == 0) {
        request.clear();
        return 0;
    }

    *context.busy = 1;
    // A full redraw paints the whole window, so it can take over the current cursor. A partial one
    // must repeat the old cursor: parts of it remain outside the regions, and drawCursor later
    // removes it by drawing cursorOnScreen once more in XOR.
    if (request.getFullRedraw()) {
        *context.cursorOnScreen = *context.cursor;
    }
    const int bufferMode = request.getFullRedraw() ? CRyRenderingDeviceContextWGL::BUFFER_FULL_REDRAW
                                                   : CRyRenderingDeviceContextWGL::BUFFER_PARTIAL_UPDATE;
    if (context.wgl == nullptr || !context.wgl->activate(context.contextId, bufferMode, false)) {
        *context.busy = 0;
        request.clear();
        return 1;
    }

    bool deactivated = false;
    {
        CRyRenderingDeviceContextRendererOpenGL renderer;
        const CRyRect whole = request.getRectangle();
        // Each region's answer is the next one's input. If the first region is pre-empted, the
        // second starts coarse; if that one finishes without being pre-empted, the flag drops to 0
        // and the third starts in full detail again.
        for (int i = 0; i < request.getRegionCount(); ++i) {
            const DrawRequestRegion* region = request.getRegion(i);
            if (region == nullptr) {
                continue;
            }
            // The region is set before the texture proxy is asked for and before anything is
            // drawn, and again for each region, since their rectangles differ.
            context.wgl->setRegion(context.contextId, whole, region->getRectangle());
            CRyRenderingDeviceTextureManagerProxy* proxy = context.wgl->getTextureProxy(context.contextId);
            *context.preempted =
                renderer.renderRegion(proxy, *region, whole, request, *context.preempted != 0, *context.cursorOnScreen)
                    ? 1
                    : 0;
        }
        deactivated = context.wgl->deactivate(context.contextId);
        if (deactivated) {
            // The flag was set before drawing, so a zero here means that something sharing it
            // cleared it in the middle of the frame. That is reported, but the frame still counts
            // as drawn.
            if (*context.busy == 0) {
                report(__LINE__);
            }
            crt->getTime(&statistics.executionEnded);
            // The drawing times are scaled by the share of the frame's
            // time the collection's timer missed; nothing to scale by
            // when it measured nothing.
            const double collected = context.collectionTimer != nullptr ? context.collectionTimer->elapsed() : 0.0;
            double ratio = 1.0;
            if (collected > 0.0) {
                // With 0.030 s between the two stamps and 0.020 s on the timer the ratio is 1.5,
                // and a measured line time of 0.004 s is recorded as 0.006 s. The counts are not
                // scaled.
                ratio = crt->elapsed(&statistics.requestBegun, &statistics.executionBegun) / collected;
            }
            statistics.objectsDrawn = renderer.objectsDrawn();
            statistics.reserved = 0;
            statistics.linesDrawn = renderer.linesDrawn();
            statistics.trianglesDrawn = renderer.trianglesDrawn();
            statistics.lineTime = renderer.lineTime() * ratio;
            statistics.triangleTime = renderer.triangleTime() * ratio;
            statistics.setupTime = renderer.setupTime() * ratio;
            statistics.edgeListTime = renderer.edgeListTime() * ratio;
            statistics.meshTime = renderer.meshTime() * ratio;
            statistics.materialTime = renderer.materialTime() * ratio;
        }
    }
    *context.busy = 0;
    request.clear();
    if (!deactivated) {
        report(__LINE__);
        return 1;
    }
    return 0;
}

// Works as a swap of XOR lines: the old cursor is drawn a second time to remove it, the new one is
// drawn, and only then is it noted as the one on screen.
int CRyRenderingDeviceContextRendererOpenGL::drawCursor(const Context& context, const CRyRect* viewRectangle)
{
    // Skipping leaves cursorOnScreen as it was, so a later call still knows which lines to remove.
    if (*context.busy != 0) {
        return 0;
    }
    if (viewRectangle == nullptr) {
        report(__LINE__);
        return 1;
    }
    if (context.wgl == nullptr || !context.wgl->activate(context.contextId, 0, true)) {
        report(__LINE__);
        return 1;
    }
    *context.busy = 1;
    const CRyRect rectangle = *viewRectangle;
    context.wgl->setRegion(context.contextId, rectangle, rectangle);
    {
        CRyRenderingDeviceContextRendererOpenGL renderer;
        initGLState();
        // The old cursor goes as it came, in XOR; then the new one.
        drawCursorLines(rectangle, rectangle, *context.cursorOnScreen);
        // Works for an unchanged cursor too: the first drawing restores the picture and the second
        // puts the same lines back.
        drawCursorLines(rectangle, rectangle, *context.cursor);
        *context.cursorOnScreen = *context.cursor;
    }
    *context.busy = 0;
    if (!context.wgl->deactivate(context.contextId)) {
        report(__LINE__);
        return 1;
    }
    return 0;
}

CRyRenderingDeviceContextRendererOpenGL::CRyRenderingDeviceContextRendererOpenGL()
    : m_preempted(0), m_objectCounter(0), m_regionStart(0), m_objectsDrawn(0), m_linesDrawn(0),
      m_trianglesDrawn(0), m_lineTime(0.0), m_triangleTime(0.0), m_setupTime(0.0), m_edgeListTime(0.0),
      m_meshTime(0.0), m_materialTimer(nullptr)
{
    if (IRyCRT* crt = OpenGLHost::services()) {
        // The timer may be missing when there are no services, so each use of m_materialTimer
        // checks for null; the material time is then 0.
        m_materialTimer = crt->createTimer();
    }
}

CRyRenderingDeviceContextRendererOpenGL::~CRyRenderingDeviceContextRendererOpenGL()
{
    if (m_materialTimer != nullptr) {
        m_materialTimer->release();
    }
}

double CRyRenderingDeviceContextRendererOpenGL::materialTime() const
{
    return m_materialTimer != nullptr ? m_materialTimer->elapsed() : 0.0;
}

// Draws in a fixed order: background, layers, cursor, outline. The cursor has to follow the
// layers, because XOR works on the finished pixels beneath it.
bool CRyRenderingDeviceContextRendererOpenGL::renderRegion(CRyRenderingDeviceTextureManagerProxy* textureProxy,
                                                           const DrawRequestRegion& region, const CRyRect& request,
                                                           const DrawRequest& drawRequest, bool preemptedBefore,
                                                           const CursorState& cursor)
{
    IRyCRT* crt = OpenGLHost::services();
    if (m_materialTimer != nullptr) {
        m_materialTimer->reset();
    }
    // Counts and times start over with each region, and the layers then add to them.
    m_objectsDrawn = m_linesDrawn = m_trianglesDrawn = 0;
    m_lineTime = m_triangleTime = m_setupTime = m_edgeListTime = m_meshTime = 0.0;
    m_objectCounter = 0;
    if (crt != nullptr) {
        // The 0.1 s before a look at the queue is measured from here, so each region gets its own
        // allowance.
        crt->getTime(&m_regionStart);
    }

    const bool preemptible = drawRequest.getPreemptible();
    const bool startedCoarse = preemptible && preemptedBefore;
    m_preempted = 0;

    initGLState();
    const int requestHeight = request.bottom - request.top;
    clearBackground(request.left, requestHeight - request.bottom, request.right - request.left, requestHeight,
                    drawRequest.getBackgroundWidth(), drawRequest.getBackgroundHeight(),
                    drawRequest.getBackgroundPixels());

    for (int i = 0; i < region.getRegionLayerCount(); ++i) {
        if (const DrawRequestRegionLayer* layer = region.getRegionLayer(i)) {
            renderRegionLayer(textureProxy, *layer, request, drawRequest.getAntialiasing(), preemptible,
                              startedCoarse);
        }
    }

    // The cursor on screen again, so that it stays as it is on the rest of
    // the window.
    drawCursorLines(request, request, cursor);
    if (drawRequest.getShowRegions()) {
        const std::uint8_t red[4] = {255, 0, 0, 255};
        drawRegionOutline(request, request, 4.0f, red);
    }
    // A coarse picture must not be the last one. If the region was pre-empted again,
    // checkPreemption has already invalidated the window; otherwise it is done here, and the false
    // returned lets the next frame start in full detail.
    if (startedCoarse && m_preempted == 0) {
        invalidateCurrentWindow();
    }
    return m_preempted != 0;
}

void CRyRenderingDeviceContextRendererOpenGL::renderRegionLayer(CRyRenderingDeviceTextureManagerProxy* textureProxy,
                                                                const DrawRequestRegionLayer& layer,
                                                                const CRyRect& request, bool antialiasing,
                                                                bool preemptible, bool coarse)
{
    // A layer gets its own Std3d, built from this view. Lights, clip planes and the coarse switch
    // have to be set before the first pass draws with them.
    Std3d::View view{};
    view.request = request;
    view.layer = layer.getRectangle();
    // The size copied is that of the view's array, so the layer's getters must point to at least
    // as many elements. The same holds for direction and up.
    std::memcpy(view.eye, layer.getEye(), sizeof view.eye);
    std::memcpy(view.direction, layer.getDirection(), sizeof view.direction);
    std::memcpy(view.up, layer.getUp(), sizeof view.up);
    view.detailThreshold = layer.getDetailThreshold();
    view.pixelSizeConstant = layer.getPixelSizeConstant();
    view.pixelSizePerDepth = layer.getPixelSizePerDepth();
    view.fogStart = layer.getFogStart();
    view.fogEnd = layer.getFogEnd();
    view.antialiasing = antialiasing;
    view.nearDepth = layer.getNear();
    view.farDepth = layer.getFar();
    view.projectionType = layer.getProjectionType();
    view.fieldOfView = layer.getFieldOfView();
    view.orthoUnitsPerPixel = layer.getOrthoScale();

    Std3d std3d(textureProxy, view);
    if (!std3d.hasBatches()) {
        // Reported by the drawing interface; the layer stays empty.
        return;
    }
    std3d.setLights(layer.getAmbientColour(), layer.getPointLightCount(), layer.getPointLights(),
                    layer.getDirectionalLightCount(), layer.getDirectionalLights());
    std3d.setClipPlanes(layer.getClipPlaneCount(), layer.getClipPlanes());
    std3d.setCoarse(coarse);

    // Depth is cleared before each group, so items of the front group are tested only against one
    // another and cover the others even where they lie farther from the eye.
    for (bool front : {false, true}) {
        std3d.clearDepth();
        for (const Pass& pass : kPasses) {
            std3d.setPass(pass.depthMask, pass.colourMask, pass.stipple, pass.depthMode, pass.blend);
            drawPass(std3d, layer, preemptible, pass.surfaces, pass.edges, front, pass.transparent);
        }
    }

    // Added, not assigned, because a region can have several layers, each with a Std3d that counts
    // for itself.
    m_linesDrawn += std3d.linesDrawn();
    m_trianglesDrawn += std3d.trianglesDrawn();
    m_lineTime += std3d.timerSeconds(Std3d::TIMER_LINE);
    m_triangleTime += std3d.timerSeconds(Std3d::TIMER_TRIANGLE);
    m_setupTime += std3d.timerSeconds(Std3d::TIMER_SETUP);
    m_edgeListTime += std3d.timerSeconds(Std3d::TIMER_EDGE_LIST);
    m_meshTime += std3d.timerSeconds(Std3d::TIMER_MESH);
}

void CRyRenderingDeviceContextRendererOpenGL::drawPass(Std3d& std3d, const DrawRequestRegionLayer& layer,
                                                       bool preemptible, bool surfaces, bool edges, bool front,
                                                       bool transparent)
{
    // Goes through all items of the layer in every pass and picks those whose flags fit. An item
    // with only TRANSPARENT_SURFACES set has its edges drawn in the first pass of the back group
    // and its surfaces in the third, fourth and fifth.
    for (std::uint32_t i = 0; i < layer.getItemCount(); ++i) {
        const DrawRequestItem* item = layer.getItem(i);
        if (item == nullptr) {
            continue;
        }
        const std::uint16_t flags = item->flags;
        // Edges have their own transparency and front-buffer flags, so they may land in another
        // pass or group than the surfaces of the same item. An alpha of 0 leaves them out
        // altogether.
        if (edges && ((flags & DrawRequestItem::TRANSPARENT_EDGES) != 0) == transparent &&
            ((flags & DrawRequestItem::EDGE_FRONT_BUFFER) != 0) == front && item->edgeColour[3] != 0) {
            setupEdgeMaterial(std3d, *item);
            const bool transparentInvolved =
                (flags & (DrawRequestItem::TRANSPARENT_EDGES | DrawRequestItem::TRANSPARENT_SURFACES)) != 0;
            drawChunkEdges(std3d, item->chunks, transparentInvolved, (flags & DrawRequestItem::EDGE_FORCE_DRAW) != 0,
                           preemptible);
            // Whatever is batched must go out before the next material or pass state is set, or it
            // would be drawn with the wrong one.
            std3d.flushLines();
            std3d.flushTriangles();
        }
        if (surfaces && ((flags & DrawRequestItem::TRANSPARENT_SURFACES) != 0) == transparent &&
            ((flags & DrawRequestItem::FRONT_BUFFER) != 0) == front && item->colour[3] != 0) {
            setupSurfaceMaterial(std3d, *item);
            drawChunkSurfaces(std3d, item->chunks, preemptible);
            std3d.flushLines();
            std3d.flushTriangles();
        }
    }
}

void CRyRenderingDeviceContextRendererOpenGL::drawChunkSurfaces(Std3d& std3d, const DrawRequestChunk* chunks,
                                                                bool preemptible)
{
    for (const DrawRequestChunk* chunk = chunks; chunk != nullptr; chunk = chunk->next) {
        // A count above the capacity is treated as 0: the chunk is skipped rather than read past
        // the end of its array, and the list goes on with the next chunk.
        const std::uint32_t count = chunk->count <= DrawRequestChunk::CAPACITY ? chunk->count : 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            // With 10 datasets, places 4 to 9 are fetched while 0 to 5 are drawn. The bound keeps
            // the look ahead inside the filled part of this chunk.
            if (i + kDatasetsAhead < count) {
                prefetchDataset(chunk->datasets[i + kDatasetsAhead]);
            }
            // Counts draw calls for surfaces, not distinct datasets: a transparent one goes
            // through three passes and adds 3, an opaque one adds 1. Edges are not counted.
            ++m_objectsDrawn;
            chunk->datasets[i]->draw(&std3d);
            checkPreemption(std3d, preemptible);
        }
    }
}

void CRyRenderingDeviceContextRendererOpenGL::drawChunkEdges(Std3d& std3d, const DrawRequestChunk* chunks,
                                                             bool transparentInvolved, bool force, bool preemptible)
{
    for (const DrawRequestChunk* chunk = chunks; chunk != nullptr; chunk = chunk->next) {
        const std::uint32_t count = chunk->count <= DrawRequestChunk::CAPACITY ? chunk->count : 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            if (i + kDatasetsAhead < count) {
                prefetchDataset(chunk->datasets[i + kDatasetsAhead]);
            }
            chunk->datasets[i]->drawEdges(&std3d, transparentInvolved ? 1 : 0, force ? 1 : 0);
            checkPreemption(std3d, preemptible);
        }
    }
}

// The cheap tests come first, so most calls end at a flag or a counter; clock and message queue
// are reached only now and then. Once the region is pre-empted the function does nothing more, so
// it invalidates at most once a region.
void CRyRenderingDeviceContextRendererOpenGL::checkPreemption(Std3d& std3d, bool preemptible)
{
    if (!preemptible || m_preempted != 0) {
        return;
    }
    // The counter runs on across passes, items and layers, for surfaces and edges alike. After 350
    // datasets the clock has been read three times, at 100, 200 and 300.
    if (++m_objectCounter < PREEMPTION_CHECK_INTERVAL) {
        return;
    }
    m_objectCounter = 0;
    IRyCRT* crt = OpenGLHost::services();
    if (crt == nullptr) {
        return;
    }
    RyTimeStamp now = 0;
    crt->getTime(&now);
    if (!(crt->elapsed(&m_regionStart, &now) > PREEMPTION_DELAY)) {
        return;
    }
    HWND window = currentWindow();
    MSG message{};
    // PM_NOREMOVE leaves the message for the application's own loop. Two calls are needed because
    // one range from move to wheel would also let in the button messages between them. PeekMessage
    // can deliver sent messages as well, so window procedures may run in mid-frame; the busy flag
    // makes drawCursor return at once then.
    const bool waiting = PeekMessageA(&message, window, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE) ||
                         PeekMessageA(&message, window, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_NOREMOVE);
    if (!waiting) {
        return;
    }
    invalidateCurrentWindow();
    // Affects the datasets still to come in the layer being drawn; what is already on the buffer
    // stays as it is.
    std3d.setCoarse(true);
    m_preempted = 1;
}

void CRyRenderingDeviceContextRendererOpenGL::setupSurfaceMaterial(Std3d& std3d, const DrawRequestItem& item)
{
    const std::uint16_t flags = item.flags;
    MaterialParts parts{};
    // Surfaces set the points switch each time, on or off. Edges leave parts.points false and so
    // keep whatever the last surface set.
    parts.points = true;
    parts.pointsEnabled = (flags & DrawRequestItem::FORCE_VISIBILITY) != 0;
    parts.noPolygonOffset = (flags & DrawRequestItem::DETAIL_MATERIAL) != 0;
    parts.lighting = (flags & DrawRequestItem::LIGHTING) != 0;
    parts.fog = (flags & DrawRequestItem::FOG) != 0;
    parts.colour = item.colour;
    setupMaterial(std3d, item, parts);
}

void CRyRenderingDeviceContextRendererOpenGL::setupEdgeMaterial(Std3d& std3d, const DrawRequestItem& item)
{
    const std::uint16_t flags = item.flags;
    MaterialParts parts{};
    parts.lighting = (flags & DrawRequestItem::EDGE_LIGHTING) != 0;
    parts.fog = (flags & DrawRequestItem::EDGE_FOG) != 0;
    parts.colour = item.edgeColour;
    setupMaterial(std3d, item, parts);
}

// Clipped items are drawn with the clip planes on, lit on both sides
// without culling, since the cut opens them up.
void CRyRenderingDeviceContextRendererOpenGL::setupMaterial(Std3d& std3d, const DrawRequestItem& item,
                                                            const MaterialParts& parts)
{
    if (m_materialTimer != nullptr) {
        m_materialTimer->start();
    }
    const bool clipped = (item.flags & DrawRequestItem::CLIPPED) != 0;
    // Set for each item, off as well as on, so that the planes of a clipped item don't cut the one
    // after it.
    std3d.enableClipPlanes(clipped);
    if (parts.points) {
        std3d.setPointsEnabled(parts.pointsEnabled);
    }
    std3dmaterial_t m{};
    m.noPolygonOffset = parts.noPolygonOffset ? 1 : 0;
    m.lighting = parts.lighting ? 1 : 0;
    m.fog = parts.fog ? 1 : 0;
    std::memcpy(m.colour, parts.colour, 4);
    // The base colour is the surface colour even when an edge is set up; only m.colour differs
    // between the two.
    std::memcpy(m.baseColour, item.colour, 4);
    m.lineWidth = item.lineWidth;
    m.shininessClass = item.shininessClass;
    m.doubleSided = (clipped || (item.flags & DrawRequestItem::DOUBLE_SIDED) != 0) ? 1 : 0;
    m.textureId = item.textureId;
    std3d.setMaterial(m);
    if (m_materialTimer != nullptr) {
        m_materialTimer->stop();
    }
}

void CRyRenderingDeviceContextRendererOpenGL::drawCursorLines(const CRyRect& request, const CRyRect& view,
                                                              const CursorState& cursor)
{
    const auto& lines2D = cursor.getLines2D();
    const auto& lines3D = cursor.getLines3D();
    // An empty cursor returns before a Std3d is built, which makes the call cheap for frames
    // without one.
    if (lines2D.size() == 0 && lines3D.size() == 0) {
        return;
    }
    Std3d::View v = overlayView(request, view);
    std::memcpy(v.eye, cursor.getEye(), sizeof v.eye);
    std::memcpy(v.direction, cursor.getDirection(), sizeof v.direction);
    std::memcpy(v.up, cursor.getUp(), sizeof v.up);
    v.pixelSizeConstant = 0.0;
    v.pixelSizePerDepth = 0.0;
    v.projectionType = cursor.getProjectionType();
    v.fieldOfView = cursor.getFieldOfView();
    v.orthoUnitsPerPixel = cursor.getOrthoScale();

    Std3d std3d(nullptr, v);
    // No depth writes, no stipple and no blending: the overlay changes colour only and leaves the
    // depth buffer as the scene left it.
    std3d.setPass(false, true, false, 2, false);
    std3d.setMaterial(overlayMaterial(kCursorColour, static_cast<float>(cursor.getLineWidth()), true));
    // Line ends are given relative to this origin. unprojectPoint gets the same one, so 2D and 3D
    // lines share a single space.
    std3d.setOrigin(cursor.getOrigin());

    const float viewHeight = static_cast<float>(view.bottom - view.top);
    for (int i = 0; i < lines2D.size(); ++i) {
        const CursorState::Line2D* at = lines2D.at(i);
        if (at == nullptr) {
            continue;
        }
        const CursorState::Line2D line = *at;
        // Cursor lines count y from the top, unprojectPoint from the bottom: in a view 600 high,
        // y0 = 100 becomes 500.
        const float ends[2][3] = {{line.x0, viewHeight - line.y0, kCursorDepth},
                                  {line.x1, viewHeight - line.y1, kCursorDepth}};
        float points[2][3];
        bool usable = true;
        // Stops at the first end that fails, since a line needs both and points would hold unset
        // values.
        for (int k = 0; k < 2 && usable; ++k) {
            usable = unprojectPoint(cursor.getEye(), cursor.getOrigin(), cursor.getDirection(), cursor.getUp(),
                                    cursor.getProjectionType(), cursor.getFieldOfView(), cursor.getOrthoScale(), view,
                                    request, kOverlayNear, kOverlayFar, ends[k], points[k]);
        }
        // A camera that cannot be inverted leaves the line out.
        if (usable) {
            std3d.drawLines(2, points);
        }
    }
    for (int i = 0; i < lines3D.size(); ++i) {
        const CursorState::Line3D* at = lines3D.at(i);
        if (at == nullptr) {
            continue;
        }
        const CursorState::Line3D line = *at;
        const float points[2][3] = {{line.x0, line.y0, line.z0}, {line.x1, line.y1, line.z1}};
        std3d.drawLines(2, points);
    }
}

void CRyRenderingDeviceContextRendererOpenGL::drawRegionOutline(const CRyRect& request, const CRyRect& view,
                                                                float width, const std::uint8_t colour[4])
{
    Std3d::View v = overlayView(request, view);
    // The view starts with zero vectors, from which no camera axes can be formed; this gives it a
    // plain camera at zero, looking along z with y up.
    v.direction[2] = 1.0f;
    v.up[1] = 1.0f;
    v.pixelSizeConstant = 1.0;
    v.pixelSizePerDepth = 1.0;
    v.projectionType = Std3d::PROJECTION_PERSPECTIVE;
    v.fieldOfView = 45.0f;
    v.orthoUnitsPerPixel = 1.0f;
    Std3d std3d(nullptr, v);
    std3d.setPass(false, true, false, 2, false);
    std3d.setMaterial(overlayMaterial(colour, width, false));
    std3d.drawFrame(view, width);
}

// Runs the GL transformation backwards: window point to normalised coordinates, through the
// inverse of projection times modelview, then division by w. The view must have a width and height
// other than 0, as both are divisors. On false, worldPoint is left untouched.
bool CRyRenderingDeviceContextRendererOpenGL::unprojectPoint(const double eye[3], const double origin[3],
                                                             const float direction[3], const float up[3],
                                                             int projectionType, float fieldOfView, float orthoScale,
                                                             const CRyRect& view, const CRyRect& request,
                                                             float nearDepth, float farDepth,
                                                             const float windowPoint[3], float worldPoint[3])
{
    const RyGLMatrix modelview = RyGLMatrix::lookAt(eye, origin, direction, up);
    // Any type other than orthographic is treated as perspective.
    const RyGLMatrix projection = projectionType == Std3d::PROJECTION_ORTHOGRAPHIC
                                      ? RyGLMatrix::orthographic(view, nearDepth, farDepth, orthoScale)
                                      : RyGLMatrix::perspective(view, nearDepth, farDepth, fieldOfView);
    RyGLMatrix inverse;
    if (!projection.times(modelview).inverse(&inverse)) {
        report(__LINE__);
        return false;
    }
    const float requestHeight = static_cast<float>(request.bottom - request.top);
    const float width = static_cast<float>(view.right - view.left);
    const float height = static_cast<float>(view.bottom - view.top);
    // Maps each axis to -1 to 1. In a view from left 0 to right 800, x = 200 gives -0.5. For y the
    // view's bottom edge is first turned into a distance from the request's bottom: a bottom of
    // 300 in a request 600 high lies at 300, so y = 300 gives -1.
    const float normalised[4] = {
        (windowPoint[0] - view.left) / width * 2.0f - 1.0f,
        (windowPoint[1] - (requestHeight - view.bottom)) / height * 2.0f - 1.0f,
        windowPoint[2] * 2.0f - 1.0f,
        1.0f,
    };
    float point[4];
    inverse.transform(normalised, point);
    // With w = 0 the point lies at infinity and can't be divided out. The result is then the
    // origin itself, and still counts as a success.
    if (point[3] == 0.0f) {
        worldPoint[0] = worldPoint[1] = worldPoint[2] = 0.0f;
        return true;
    }
    for (int k = 0; k < 3; ++k) {
        worldPoint[k] = point[k] / point[3];
    }
    return true;
}
