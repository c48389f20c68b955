// Whole frames of the OpenGL rendering-device context in a window view of
// the library's own (512 x 512, double-buffered), over a structural-objects
// layer of N compiled H-profile members (84 triangles each, their axis as
// the level-of-detail segment) on a square grid, all in view, seen
// orthographically from above with one directional light (far / near is
// 100, so no nearest-depth search). A frame is what a window asks of the
// context: beginDrawRequest, a region, the camera values, a region layer,
// renderLayers with the region's four side planes (the collection into the
// draw request) and executeDrawRequest (the region renderer), timed until
// the frame's pixels have been read back from the window's front buffer.
// The detail threshold is chosen so that a full frame draws every member
// in full with its edges (on-screen size 95), and a coarse one (a fiftieth
// of it) draws the axes.
//
// - BM_Frame/N/edges: the frame's time, its collection and execution, the
//   execution's triangle rate, and beside it a bare GL program in its own
//   context on the same window (same pixel format, matrices, light and
//   material state, the same swap and read-back) in two forms:
//   "bare per member", every member from arrays of its own, made one member
//   after the other as the layer makes its members' blocks, one
//   glDrawElements each: the storage and granularity a host drawing these
//   members without the library would have, the fair baseline; and
//   "bare grouped", the members' world positions one after the other in
//   one array, one glDrawElements per group of members that fills the
//   drawing interface's mesh batch: the best case. The ratios are the
//   execution's triangle rate over each bare program's (edges off);
// - BM_FrameAfterPreemption: a mouse move waiting in the queue pre-empts a
//   full frame (on the layer's virtual clock, which moves on 1 ms at every
//   reading, so the region is late at its first look at the queue); the
//   frame after it is coarse from its first dataset. Its time over the
//   full frame's, edges on;
// - BM_PartialRedraw: a 64 x 64 partial redraw in the middle of the window
//   over a full frame, edges on.
// Every ratio is of medians of the same run, the frames taking turns.
//
// The library runs on a host whose memory is the C allocator, with the heap
// kept between frames as a host drawing large frames would keep it; every
// line's label says how.
#include "BRyLayer.h"
#include "BRyLibrary.h"
#include "BRyRenderingDeviceContext.h"
#include "BRyView.h"
#include "CRyVector4d.h"
#include "IRyLayerInterfaceKorvelObjects.h"
#include "IRyRenderingInterfaceFrame.h"
#include "IRyRenderingInterfaceOpenGLSettings.h"
#include "IRyRenderingInterfaceWindow.h"
#include "IRyViewInterfaceWin32.h"
#include "bench/opengl/BareGlState.h"
#include "bench/opengl/MallocHost.h"
#include "bench/support/HProfileMember.h"
#include "bench/support/QuietHost.h"
#include "core/CRyWorld.h"
#include "core/QvetExports.h"
#include "opengl/CRyRenderingDeviceOpenGL.h"
#include "opengl/CRyRenderingInterfaceStd3dOpenGL.h"
#include "opengl/RyGLMatrix.h"
#include "opengl/RyGLState.h"
#include "platform/testing/PlatformTestHooks.h"
#include "platform/win32/gl.h"
#include "platform/win32/user32.h"
#include "platform/win32/windows_api.h"
#include "standard/scene/CRyRenderingPolicyLayerContainer.h"
#include "standard/views/CRyViewWin32.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using qvetbench::HProfileMember;

const int kViewSize = 512;
const int kPartialSize = 64;
// On-screen size of a member in a full frame; coarse frames see a fiftieth
// of it, which is below the size at which members show their surfaces.
const double kFullDetailSize = 95.0;
const double kLodWidth = 2.0 * HProfileMember::kHalfWidth;
// Members drawn by one glDrawElements of the bare program: as many as the
// drawing interface's mesh batch takes before it draws (1024 vertices).
const int kMembersPerGroup =
    (CRyRenderingInterfaceStd3dOpenGL::MESH_FLUSH_VERTICES + HProfileMember::kVertices - 1) / HProfileMember::kVertices;

std::uint32_t colourWord(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    const std::uint8_t bytes[4] = {r, g, b, a};
    std::uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

// The library on a host whose memory is the C allocator, a world with the
// layer of members, and an OpenGL context attached to a window view.
class FrameSession {
public:
    FrameSession(int members, bool edges) : m_members(members)
    {
        static qvetbench::MallocHost plain(qvetbench::quietHost().services());
        m_host = &plain;
        m_crt = &plain;
        m_library = initializeQvet(m_crt, qvetbench::quietHost().tables());
        if (m_library == nullptr) {
            return;
        }
        m_world = dynamic_cast<CRyWorld*>(m_library->createWorld(&m_worldId, __FILE__, __LINE__));
        if (m_world == nullptr || !buildLayer(edges) || !buildContext()) {
            m_usable = false;
            return;
        }
        m_usable = true;
        m_list = std::make_unique<CRyRenderingPolicyLayerContainer>(m_crt, 0);
        m_list->addLayer(m_layerId, m_indexId, m_rendererId, m_presentationId, 0);
        const std::uint32_t ambient = colourWord(60, 60, 60, 255);
        m_list->setAmbientLight(&ambient);
        const std::uint32_t light = colourWord(230, 230, 230, 255);
        const float direction[3] = {0.2f, 0.3f, 1.0f};
        m_list->addDirectionalLight(&light, direction);
    }

    ~FrameSession()
    {
        m_list.reset();
        if (m_bareContext != nullptr) {
            wglDeleteContext(m_bareContext);
        }
        if (m_dc != nullptr) {
            ReleaseDC(m_window, m_dc);
        }
        if (m_world != nullptr) {
            if (m_frame != nullptr) {
                m_frame->detachView();
            }
            m_world->deleteRenderingDeviceContext(m_deviceId, m_contextId);
            m_world->deleteRenderingDevice(m_deviceId);
            m_world->deleteView(m_viewId);
        }
        if (m_library != nullptr) {
            shutdownQvet(m_library);
        }
    }

    bool usable() const { return m_usable; }
    HWND window() const { return m_window; }
    int members() const { return m_members; }
    const std::string& heapPolicy() const { return m_host->heapPolicy(); }

    struct Times {
        double collection;
        double execution;
    };

    // One frame over the region; the times of its two halves, the second
    // until the pixels could be read back.
    Times frame(const CRyRect& region, bool fullRedraw, bool allowPreemption)
    {
        const auto begun = std::chrono::steady_clock::now();
        const CRyRect area(0, 0, kViewSize, kViewSize);
        m_frame->beginDrawRequest(&area, fullRedraw, allowPreemption);
        m_frame->addRegion(&region);
        m_view->setCamera(m_eye, kDirection, kUp);
        m_view->setProjectionType(IRyRenderingInterfaceWindow::PROJECTION_ORTHOGRAPHIC);
        m_view->setOrthoHeight(m_unitsPerPixel);
        m_view->setPixelSize(m_unitsPerPixel, 0.0);
        // Members measure their axis segment as twice the LOD width.
        m_view->setDetailThreshold(kFullDetailSize / (2.0 * kLodWidth / m_unitsPerPixel));
        m_view->setFieldOfView(45.0);
        m_frame->addRegionLayer(&area);
        const std::vector<CRyVector4d> planes = sidePlanes(region);
        m_view->renderLayers(static_cast<int>(planes.size()), planes.data(), m_list.get());
        const auto collected = std::chrono::steady_clock::now();
        m_frame->executeDrawRequest();
        // Reading a pixel waits for the drawing to finish.
        std::uint8_t pixel[4];
        qvetTestReadWindowPixels(m_window, QVET_TEST_FRONT_BUFFER, region.left, region.top, 1, 1, pixel, TRUE);
        const auto ended = std::chrono::steady_clock::now();
        return {std::chrono::duration<double>(collected - begun).count(),
                std::chrono::duration<double>(ended - collected).count()};
    }

    // The bare GL program: a context of its own on the window's DC (so the
    // same pixel format), the same matrices, light and material state; the
    // members grouped from one array, or each from its own arrays; shown by
    // the same swap and read back the same way.
    double bareFrame(bool perMember)
    {
        const auto begun = std::chrono::steady_clock::now();
        wglMakeCurrent(m_dc, m_bareContext);
        initGLState();
        const std::uint8_t background[4] = {30, 30, 40, 255};
        clearBackground(0, 0, kViewSize, kViewSize, 1, 1, background);
        const CRyRect area(0, 0, kViewSize, kViewSize);
        const double origin[3] = {0.0, 0.0, 0.0};
        const RyGLMatrix projection =
            RyGLMatrix::orthographic(area, 1.0f, 100.0f, static_cast<float>(m_unitsPerPixel));
        const RyGLMatrix modelview = RyGLMatrix::lookAt(m_eye, origin, kDirection, kUp);
        const GLfloat position[4] = {0.2f, 0.3f, 1.0f, 0.0f};
        const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        // The layer's material: shininess class 0.
        loadBareLitState(projection, modelview, kViewSize, BareLitState{position, black, 128.0f});
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        if (perMember) {
            for (const std::unique_ptr<MemberArrays>& member : m_memberArrays) {
                glNormalPointer(GL_FLOAT, 0, member->normals);
                glVertexPointer(3, GL_FLOAT, 0, member->positions);
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(member->indices.size()), GL_UNSIGNED_INT,
                               member->indices.data());
            }
        } else {
            glNormalPointer(GL_FLOAT, 0, m_groupNormals.data());
            const int indicesPerMember = static_cast<int>(m_groupIndices.size()) / kMembersPerGroup;
            for (int m = 0; m < m_members; m += kMembersPerGroup) {
                const int members = m_members - m < kMembersPerGroup ? m_members - m : kMembersPerGroup;
                glVertexPointer(3, GL_FLOAT, 0,
                                &m_positions[static_cast<std::size_t>(m) * HProfileMember::kVertices * 3]);
                glDrawElements(GL_TRIANGLES, members * indicesPerMember, GL_UNSIGNED_INT, m_groupIndices.data());
            }
        }
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        SwapBuffers(m_dc);
        wglMakeCurrent(nullptr, nullptr);
        std::uint8_t pixel[4];
        qvetTestReadWindowPixels(m_window, QVET_TEST_FRONT_BUFFER, 0, 0, 1, 1, pixel, TRUE);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    }

    int trianglesDrawn()
    {
        int triangles = 0;
        m_settings->getStatistics(nullptr, nullptr, nullptr, &triangles, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr);
        return triangles;
    }

private:
    static constexpr float kDirection[3] = {0.0f, 0.0f, -1.0f};

    // The four side planes of a rectangle of the view as the window hands
    // them to the scene (kept side a x + b y + c z + d >= 0): the view looks
    // down -z with y up, the middle of the view on the eye.
    std::vector<CRyVector4d> sidePlanes(const CRyRect& r) const
    {
        const double half = kViewSize / 2.0;
        const double left = m_eye[0] + (r.left - half) * m_unitsPerPixel;
        const double right = m_eye[0] + (r.right - half) * m_unitsPerPixel;
        const double top = m_eye[1] + (half - r.top) * m_unitsPerPixel;
        const double bottom = m_eye[1] + (half - r.bottom) * m_unitsPerPixel;
        return {{1, 0, 0, -left}, {-1, 0, 0, right}, {0, -1, 0, top}, {0, 1, 0, -bottom}};
    }
    static constexpr float kUp[3] = {0.0f, 1.0f, 0.0f};

    bool buildLayer(bool edges)
    {
        if (m_world->createLayer(BRyLayer::TYPE_STRUCTURAL_OBJECTS, &m_layerId, __FILE__, __LINE__) != 0) {
            return false;
        }
        BRyLayer* layer = m_world->findLayer(m_layerId);
        auto* korvel = IRyLayerInterfaceKorvelObjects::cast(
            m_crt, layer->getInterface(IRyLayerInterfaceKorvelObjects::INTERFACE_ID));
        int materialId = 0;
        const std::uint32_t steel = colourWord(150, 160, 180, 255);
        const std::uint32_t edgeColour = colourWord(20, 20, 30, edges ? 255 : 0);
        if (korvel == nullptr || korvel->createIndex(&m_indexId) != 0 ||
            layer->getIndex(0, &m_indexId, &m_rendererId) != 0 ||
            korvel->createPresentation(&m_presentationId, __FILE__, __LINE__) != 0 ||
            korvel->createMaterial(&materialId, 0, 0) != 0 ||
            korvel->setMaterialColor(m_presentationId, materialId, 0, &steel) != 0 ||
            korvel->setMaterialLighting(m_presentationId, materialId, 0, 1) != 0 ||
            korvel->setMaterialEdgeLineColor(m_presentationId, materialId, 0, &edgeColour) != 0 ||
            korvel->setMaterialDynamicClipping(m_presentationId, materialId, 0, 0) != 0) {
            return false;
        }

        // The member's arrays in the layer's forms: corners (normal,
        // vertex), edges (vertex 0, normal 0, vertex 1, normal 1).
        const HProfileMember profile;
        std::vector<std::uint16_t> corners;
        for (const auto& corner : profile.corners) {
            corners.insert(corners.end(), {corner[1], corner[0]});
        }
        std::vector<std::uint16_t> edgeRecords;
        for (std::size_t e = 0; e + 3 < profile.edges.size(); e += 4) {
            edgeRecords.insert(edgeRecords.end(),
                               {profile.edges[e], profile.edges[e + 2], profile.edges[e + 1], profile.edges[e + 3]});
        }
        const auto* silhouettes = reinterpret_cast<const std::uint16_t(*)[4]>(edgeRecords.data());
        const auto* features = silhouettes + profile.silhouettes;

        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(m_members))));
        profile.groupArrays(kMembersPerGroup, m_groupNormals, m_groupIndices);
        double vertices[HProfileMember::kVertices][3];
        for (int m = 0; m < m_members; ++m) {
            const double x = static_cast<double>(m % side);
            const double y = static_cast<double>(m / side);
            for (int v = 0; v < HProfileMember::kVertices; ++v) {
                vertices[v][0] = x + profile.positions[v][0];
                vertices[v][1] = y + profile.positions[v][1];
                vertices[v][2] = profile.positions[v][2];
                for (int k = 0; k < 3; ++k) {
                    m_positions.push_back(static_cast<float>(vertices[v][k]));
                }
            }
            auto own = std::make_unique<MemberArrays>();
            std::memcpy(own->positions, &m_positions[m_positions.size() - HProfileMember::kVertices * 3],
                        sizeof own->positions);
            std::memcpy(own->normals, profile.normals, sizeof own->normals);
            own->indices = profile.wideIndices;
            m_memberArrays.push_back(std::move(own));
            const double axis[2][3] = {{x, y, 0.0}, {x + HProfileMember::kLength, y, 0.0}};
            int member = 0;
            if (korvel->createObject(&member) != 0 ||
                korvel->createCompiledObject(
                    member, HProfileMember::kVertices, vertices, HProfileMember::kVertices, profile.normals,
                    profile.features, features, profile.silhouettes, silhouettes, 0, nullptr,
                    HProfileMember::kVertices, reinterpret_cast<const std::uint16_t(*)[2]>(corners.data()),
                    profile.triangles(), reinterpret_cast<const std::uint16_t(*)[3]>(profile.indices.data())) != 0 ||
                korvel->setLodSegments(member, 2, axis, kLodWidth) != 0 ||
                korvel->setMaterialID(member, materialId) != 0 || korvel->addKorvelObject(member, m_indexId) != 0) {
                return false;
            }
        }
        // Seen from above the middle of the grid, the grid and a margin in
        // the view.
        m_unitsPerPixel = (side + 2.0) / kViewSize;
        m_eye[0] = (side - 1) / 2.0 + HProfileMember::kLength / 2.0;
        m_eye[1] = (side - 1) / 2.0;
        m_eye[2] = 50.0;
        return true;
    }

    bool buildContext()
    {
        if (m_world->createRenderingDevice(CRyRenderingDeviceOpenGL::SUBTYPE, &m_deviceId, __FILE__, __LINE__) != 0 ||
            m_world->createRenderingDeviceContext(m_deviceId, &m_contextId, __FILE__, __LINE__) != 0 ||
            m_world->createView(Molvane::CRyViewWin32::SUBTYPE, &m_viewId, __FILE__, __LINE__) != 0) {
            return false;
        }
        BRyRenderingDeviceContext* context = m_world->findRenderingDeviceContext(m_deviceId, m_contextId);
        BRyView* view = m_world->findView(m_viewId);
        m_frame = IRyRenderingInterfaceFrame::cast(m_crt, context->getInterface(IRyRenderingInterfaceFrame::INTERFACE_ID));
        m_view = IRyRenderingInterfaceWindow::cast(m_crt, context->getInterface(IRyRenderingInterfaceWindow::INTERFACE_ID));
        m_settings = IRyRenderingInterfaceOpenGLSettings::cast(
            m_crt, context->getInterface(IRyRenderingInterfaceOpenGLSettings::INTERFACE_ID));
        auto* win32 = IRyViewInterfaceWin32::cast(m_crt, view->getInterface(IRyViewInterfaceWin32::INTERFACE_ID));
        if (m_frame == nullptr || m_view == nullptr || m_settings == nullptr || win32 == nullptr) {
            return false;
        }
        const CRyRect placed(0, 0, kViewSize, kViewSize);
        const std::uint32_t background = colourWord(30, 30, 40, 255);
        if (win32->setWindowRect(&placed) != 0 || m_settings->setPartialUpdates(true) != 0 ||
            m_settings->setPreemptiveUpdates(true) != 0 || m_settings->setBackgroundColor(&background) != 0 ||
            m_frame->attachView(m_viewId) != 0) {
            return false;
        }
        m_window = qvetTestLastCreatedWindow();
        m_dc = m_window != nullptr ? GetDC(m_window) : nullptr;
        m_bareContext = m_dc != nullptr ? wglCreateContext(m_dc) : nullptr;
        return m_bareContext != nullptr;
    }

    int m_members;
    const qvetbench::MallocHost* m_host = nullptr;
    IRyCRT* m_crt = nullptr;
    BRyLibrary* m_library = nullptr;
    CRyWorld* m_world = nullptr;
    int m_worldId = 0;
    int m_layerId = 0;
    int m_indexId = 0;
    int m_rendererId = 0;
    int m_presentationId = 0;
    int m_deviceId = 0;
    int m_contextId = 0;
    int m_viewId = 0;
    IRyRenderingInterfaceFrame* m_frame = nullptr;
    IRyRenderingInterfaceWindow* m_view = nullptr;
    IRyRenderingInterfaceOpenGLSettings* m_settings = nullptr;
    HWND m_window = nullptr;
    HDC m_dc = nullptr;
    HGLRC m_bareContext = nullptr;
    std::vector<float> m_positions;
    // Each member's own arrays, made one member after the other as the
    // layer makes its members' blocks.
    struct MemberArrays {
        float positions[HProfileMember::kVertices][3];
        float normals[HProfileMember::kVertices][3];
        std::vector<std::uint32_t> indices;
    };
    std::vector<std::unique_ptr<MemberArrays>> m_memberArrays;
    std::vector<float> m_groupNormals;
    std::vector<std::uint32_t> m_groupIndices;
    std::unique_ptr<CRyRenderingPolicyLayerContainer> m_list;
    double m_unitsPerPixel = 1.0;
    double m_eye[3] = {0.0, 0.0, 0.0};
    bool m_usable = false;
};

constexpr float FrameSession::kDirection[3];
constexpr float FrameSession::kUp[3];

const CRyRect kWhole(0, 0, kViewSize, kViewSize);
const CRyRect kPartial((kViewSize - kPartialSize) / 2, (kViewSize - kPartialSize) / 2, (kViewSize + kPartialSize) / 2,
                       (kViewSize + kPartialSize) / 2);

double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Medians of the frames' halves and of their sums.
struct FrameTimes {
    std::vector<double> collection;
    std::vector<double> execution;
    std::vector<double> whole;

    void add(const FrameSession::Times& times)
    {
        collection.push_back(times.collection);
        execution.push_back(times.execution);
        whole.push_back(times.collection + times.execution);
    }
};

void BM_Frame(benchmark::State& state)
{
    const bool edges = state.range(1) != 0;
    FrameSession session(static_cast<int>(state.range(0)), edges);
    if (!session.usable()) {
        state.SkipWithError("no window, context or layer");
        return;
    }
    session.frame(kWhole, true, false);  // warm-up
    session.bareFrame(false);
    session.bareFrame(true);
    FrameTimes times;
    std::vector<double> bare;
    std::vector<double> barePerMember;
    for (auto _ : state) {
        times.add(session.frame(kWhole, true, false));
        bare.push_back(session.bareFrame(false));
        barePerMember.push_back(session.bareFrame(true));
    }
    const double triangles = static_cast<double>(session.trianglesDrawn());
    const double execution = median(times.execution);
    const double bareSeconds = median(bare);
    const double perMemberSeconds = median(barePerMember);
    state.counters["frame ms"] = median(times.whole) * 1e3;
    state.counters["collection ms"] = median(times.collection) * 1e3;
    state.counters["execution ms"] = execution * 1e3;
    state.counters["execution Mtri/s"] = execution > 0.0 ? triangles / execution / 1e6 : 0.0;
    state.counters["bare per member ms"] = perMemberSeconds * 1e3;
    state.counters["bare per member Mtri/s"] = perMemberSeconds > 0.0 ? triangles / perMemberSeconds / 1e6 : 0.0;
    state.counters["bare grouped ms"] = bareSeconds * 1e3;
    state.counters["bare grouped Mtri/s"] = bareSeconds > 0.0 ? triangles / bareSeconds / 1e6 : 0.0;
    // Execution's triangle rate over each bare program's (surfaces only).
    if (!edges && execution > 0.0) {
        state.counters["ratio per member"] = perMemberSeconds / execution;
        state.counters["ratio grouped"] = bareSeconds / execution;
    }
    state.counters["triangles"] = triangles;
    state.SetLabel(session.heapPolicy());
}

// The layer's virtual clock, moved on at every reading while a frame is to
// be pre-empted.
std::int64_t movingClock()
{
    qvetTestAdvanceClockMs(1);
    return qvetTestClockNanoseconds();
}

void BM_FrameAfterPreemption(benchmark::State& state)
{
    FrameSession session(static_cast<int>(state.range(0)), true);
    if (!session.usable()) {
        state.SkipWithError("no window, context or layer");
        return;
    }
    qvethost::ReferenceHost& host = qvetbench::quietHost();
    session.frame(kWhole, true, true);  // warm-up
    const int fullTriangles = session.trianglesDrawn();
    FrameTimes full;
    FrameTimes coarse;
    int coarseTriangles = 0;
    for (auto _ : state) {
        full.add(session.frame(kWhole, true, true));

        // A mouse move waits, unpumped, while a frame runs late: the frame
        // finishes coarsely and the move is taken from the queue after.
        qvetTestUseVirtualClock(TRUE);
        host.setClock(movingClock);
        qvetTestMouseMove(session.window(), 5, 5);
        session.frame(kWhole, true, true);
        host.setClock({});
        qvetTestUseVirtualClock(FALSE);
        MSG message{};
        while (PeekMessageA(&message, session.window(), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
        }

        coarse.add(session.frame(kWhole, true, true));
        coarseTriangles = session.trianglesDrawn();
    }
    if (coarseTriangles >= fullTriangles) {
        state.SkipWithError("the frame after the pre-emption was not coarse");
        return;
    }
    state.counters["full ms"] = median(full.whole) * 1e3;
    state.counters["coarse ms"] = median(coarse.whole) * 1e3;
    state.counters["coarse execution ms"] = median(coarse.execution) * 1e3;
    state.counters["full execution ms"] = median(full.execution) * 1e3;
    state.counters["ratio"] = median(coarse.whole) / median(full.whole);
    state.counters["full triangles"] = fullTriangles;
    state.counters["coarse triangles"] = coarseTriangles;
    state.SetLabel(session.heapPolicy());
}

void BM_PartialRedraw(benchmark::State& state)
{
    FrameSession session(static_cast<int>(state.range(0)), true);
    if (!session.usable()) {
        state.SkipWithError("no window, context or layer");
        return;
    }
    session.frame(kWhole, true, false);  // warm-up
    session.frame(kPartial, false, false);
    FrameTimes full;
    FrameTimes partial;
    for (auto _ : state) {
        full.add(session.frame(kWhole, true, false));
        partial.add(session.frame(kPartial, false, false));
    }
    state.counters["full ms"] = median(full.whole) * 1e3;
    state.counters["partial ms"] = median(partial.whole) * 1e3;
    state.counters["partial collection ms"] = median(partial.collection) * 1e3;
    state.counters["partial execution ms"] = median(partial.execution) * 1e3;
    state.counters["ratio"] = median(partial.whole) / median(full.whole);
    state.counters["partial triangles"] = session.trianglesDrawn();
    state.SetLabel(session.heapPolicy());
}

} // namespace

BENCHMARK(BM_Frame)->Args({1000, 0})->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame)->Args({10000, 0})->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame)->Args({100000, 0})->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame)->Args({10000, 1})->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAfterPreemption)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartialRedraw)->Arg(10000)->Iterations(10)->Unit(benchmark::kMillisecond);
