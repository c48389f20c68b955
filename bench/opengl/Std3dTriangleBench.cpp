// Triangle rate of the OpenGL drawing interface drawing N H-profile members
// (84 triangles each) as meshes, beside bare GL programs on the same
// platform layer, pixel format, matrices, light and material state, drawing
// the same members from the same memory:
// - "bare per member": vertex arrays, one glDrawElements (32-bit indices)
//   per member from that member's own arrays: what a host drawing these
//   members without the library would do, with the same storage and the
//   same granularity. The fair baseline;
// - "bare grouped": vertex arrays with the drawing interface's own draw
//   granularity: one glDrawElements for every group of members that fills
//   its mesh batch (1024 vertices), straight from the member arrays laid
//   out one after the other. The best case;
// - "bare immediate": immediate mode, one glBegin/glEnd per member.
// Each line prints the rates (million triangles a second, medians of the
// iterations; the programs take turns in an order that rotates from one
// iteration to the next, after one warm-up frame each, every frame ending
// in glFinish), the drawing interface's rate over each baseline's
// ("ratio ..."), and the GL calls a member costs on the drawing interface's
// side and the grouped one's, counted in one traced frame. The edges-on
// line adds each member's silhouette and feature edges.
//
// The library runs on a host whose memory is the C allocator, as an
// application's would be (the reference host fills every fresh block),
// with the heap kept between frames; the line's label says how.
#include "BRyLibrary.h"
#include "core/QvetExports.h"
#include "opengl/CRyRenderingInterfaceStd3dOpenGL.h"
#include "opengl/RyGLMatrix.h"
#include "opengl/RyGLState.h"
#include "bench/opengl/BareGlState.h"
#include "bench/opengl/BenchRatio.h"
#include "bench/opengl/MallocHost.h"
#include "bench/support/HProfileMember.h"
#include "bench/support/QuietHost.h"
#include "platform/testing/PlatformTestHooks.h"
#include "platform/win32/gl.h"
#include "platform/win32/windows_api.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Std3d = CRyRenderingInterfaceStd3dOpenGL;

using qvetbench::HProfileMember;

const int kViewSize = 256;
const int kVertices = HProfileMember::kVertices;
// Members drawn by one glDrawElements of the grouped baseline: as many as
// the drawing interface's mesh batch takes before it draws, which is as
// soon as 1024 vertices wait.
const int kMembersPerGroup = (CRyRenderingInterfaceStd3dOpenGL::MESH_FLUSH_VERTICES + kVertices - 1) / kVertices;

// The static registers the class once per process; a second registration of the name would fail,
// and each benchmark run makes a new Session. CS_OWNDC gives the window a device context of its
// own, which the session keeps for its whole life. Null means that registration failed.
const char* benchClass()
{
    static const ATOM atom = [] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "Std3dBenchWindow";
        return RegisterClassExA(&windowClass);
    }();
    return atom != 0 ? "Std3dBenchWindow" : nullptr;
}

// The library on a quiet reference host (the drawing interface takes its
// buffers and timers from it), a double-buffered window whose GL context is
// current, and the members: a square grid in the plane z = 0, each member's
// positions relative to the one layer origin.
struct Session {
    explicit Session(int members) : memberCount(members)
    {
        static qvetbench::MallocHost plain(qvetbench::quietHost().services());
        host = &plain;
        library = initializeQvet(&plain, qvetbench::quietHost().tables());
        window = CreateWindowExA(0, benchClass(), "bench", WS_POPUP | WS_VISIBLE, 0, 0, kViewSize, kViewSize,
                                 nullptr, nullptr, nullptr, nullptr);
        dc = GetDC(window);
        PIXELFORMATDESCRIPTOR format{};
        int chosen = 0;
        const int count = DescribePixelFormat(dc, 1, sizeof format, &format);
        for (int i = 1; i <= count && chosen == 0; ++i) {
            DescribePixelFormat(dc, i, sizeof format, &format);
            const DWORD wanted = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
            if ((format.dwFlags & wanted) == wanted && format.cDepthBits > 0) {
                chosen = i;
            }
        }
        SetPixelFormat(dc, chosen, &format);
        context = wglCreateContext(dc);
        if (library == nullptr || context == nullptr || !wglMakeCurrent(dc, context)) {
            std::abort();
        }
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(members))));
        extent = static_cast<float>(side);
        positions.resize(static_cast<std::size_t>(members) * kVertices * 3);
        for (int m = 0; m < members; ++m) {
            const float x = static_cast<float>(m % side) - extent / 2.0f;
            const float y = static_cast<float>(m / side) - extent / 2.0f;
            float* out = &positions[static_cast<std::size_t>(m) * kVertices * 3];
            for (int v = 0; v < kVertices; ++v) {
                out[v * 3 + 0] = profile.positions[v][0] + x;
                out[v * 3 + 1] = profile.positions[v][1] + y;
                out[v * 3 + 2] = profile.positions[v][2];
            }
        }
        profile.groupArrays(kMembersPerGroup, groupNormals, groupIndices);
    }

    ~Session()
    {
        // The context is made non-current before it is deleted; the device context and the window
        // go after it, and the library, made first, goes last.
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context);
        ReleaseDC(window, dc);
        DestroyWindow(window);
        shutdownQvet(library);
    }

    // m must lie between 0 and memberCount - 1. The pointer leads into positions, which is not
    // resized after the constructor.
    const float (*member(int m) const)[3]
    {
        return reinterpret_cast<const float(*)[3]>(&positions[static_cast<std::size_t>(m) * kVertices * 3]);
    }

    Std3d::View view() const
    {
        Std3d::View v{};
        v.request = CRyRect(0, 0, kViewSize, kViewSize);
        v.layer = v.request;
        v.eye[2] = 10.0;
        v.direction[0] = 0.3f;
        v.direction[1] = 0.2f;
        v.direction[2] = -1.0f;
        const float length = std::sqrt(0.09f + 0.04f + 1.0f);
        for (float& d : v.direction) {
            d /= length;
        }
        // Up perpendicular to the direction.
        v.up[0] = 0.0f;
        // Swapping y and z and negating one gives a right angle: y * z + z * -y = 0. The result is
        // about (0, -0.98, -0.20), and it needs normalising because the x part of the direction is
        // left out.
        v.up[1] = v.direction[2];
        v.up[2] = -v.direction[1];
        const float upLength = std::sqrt(v.up[1] * v.up[1] + v.up[2] * v.up[2]);
        v.up[1] /= upLength;
        v.up[2] /= upLength;
        v.detailThreshold = 1.0;
        // World units per pixel, with 4 cells added to the side: 10000 members give (100 + 4) /
        // 256 = 0.41, so a cell is about 2.5 pixels wide and few pixels are filled per triangle.
        v.orthoUnitsPerPixel = (extent + 4.0f) / kViewSize;
        v.pixelSizeConstant = v.orthoUnitsPerPixel;
        v.fogStart = 1.0f;
        v.fogEnd = 1000.0f;
        v.nearDepth = 1.0f;
        v.farDepth = 50.0f;
        v.projectionType = Std3d::PROJECTION_ORTHOGRAPHIC;
        v.fieldOfView = 45.0f;
        return v;
    }

    // The state every variant draws with: the region's fixed state, one
    // directional light along the eye's view, cleared buffers.
    void beginFrame()
    {
        initGLState();
        const std::uint8_t background[4] = {30, 30, 40, 255};
        clearBackground(0, 0, kViewSize, kViewSize, 1, 1, background);
    }

    void endFrame()
    {
        // Waits until GL has carried out the commands, so the timed call covers the drawing and
        // not just the issuing of it. No buffers are swapped, so no display refresh enters the
        // time.
        glFinish();
    }

    static lightentry_t light()
    {
        // This colour, the ambient 60 and the colour in steel() are repeated as literals in
        // beginBare. They must change together, or the programs no longer draw with the same light
        // and material.
        lightentry_t l{};
        const std::uint8_t white[4] = {230, 230, 230, 255};
        std::memcpy(&l.colour, white, 4);
        l.x = 0.2f;
        l.y = 0.3f;
        l.z = 1.0f;
        return l;
    }

    static std3dmaterial_t steel()
    {
        std3dmaterial_t m{};
        m.lighting = 1;
        const std::uint8_t colour[4] = {150, 160, 180, 255};
        std::memcpy(m.colour, colour, 4);
        std::memcpy(m.baseColour, colour, 4);
        m.lineWidth = 1.0f;
        m.shininessClass = 1;
        return m;
    }

    void drawStd3d(bool edges)
    {
        beginFrame();
        // Made anew for each frame, so its construction and destruction count in its time.
        Std3d std3d(nullptr, view());
        const lightentry_t l = light();
        const std::uint8_t ambient[4] = {60, 60, 60, 255};
        std::uint32_t ambientWord;
        std::memcpy(&ambientWord, ambient, 4);
        std3d.setLights(ambientWord, 0, nullptr, 1, &l);
        std3d.clearDepth();
        std3d.setPass(true, true, false, 1, false);
        std3d.setMaterial(steel());
        const double origin[3] = {0.0, 0.0, 0.0};
        for (int m = 0; m < memberCount; ++m) {
            // The origin is the same for all members but is still set for each, so the rate
            // includes that call.
            std3d.setOrigin(origin);
            std3d.drawMesh(kVertices, kVertices, kVertices, static_cast<int>(profile.indices.size()), member(m),
                           profile.normals, profile.corners, profile.indices.data());
            if (edges) {
                std3d.drawEdgeList(kVertices, kVertices, profile.silhouettes, profile.features, 0, member(m),
                                   profile.normals, profile.edges.data(), false, 1.0f);
            }
        }
        // Both flushes come before glFinish, so that lines and triangles the interface still holds
        // reach GL within the timed frame.
        std3d.flushLines();
        std3d.flushTriangles();
        endFrame();
    }

    // The bare programs load what the drawing interface loads: the same
    // matrices, light and material state.
    void beginBare()
    {
        beginFrame();
        const Std3d::View v = view();
        const double origin[3] = {0.0, 0.0, 0.0};
        const RyGLMatrix projection = RyGLMatrix::orthographic(v.layer, v.nearDepth, v.farDepth, v.orthoUnitsPerPixel);
        const RyGLMatrix modelview = RyGLMatrix::lookAt(v.eye, origin, v.direction, v.up);
        const lightentry_t l = light();
        const GLfloat position[4] = {l.x, l.y, l.z, 0.0f};
        const GLfloat specular[4] = {0.3f, 0.3f, 0.3f, 1.0f};
        // The steel material's shininess class.
        loadBareLitState(projection, modelview, kViewSize, BareLitState{position, specular, 4.0f});
    }

    // One draw for every group of members, from the member arrays.
    void drawGroupedArrays()
    {
        beginBare();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, groupNormals.data());
        const int indicesPerMember = static_cast<int>(profile.wideIndices.size());
        for (int m = 0; m < memberCount; m += kMembersPerGroup) {
            const int members = memberCount - m < kMembersPerGroup ? memberCount - m : kMembersPerGroup;
            glVertexPointer(3, GL_FLOAT, 0, member(m));
            glDrawElements(GL_TRIANGLES, members * indicesPerMember, GL_UNSIGNED_INT, groupIndices.data());
        }
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        endFrame();
    }

    void drawArraysPerMember()
    {
        beginBare();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, profile.normals);
        const GLsizei count = static_cast<GLsizei>(profile.wideIndices.size());
        for (int m = 0; m < memberCount; ++m) {
            glVertexPointer(3, GL_FLOAT, 0, member(m));
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, profile.wideIndices.data());
        }
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        endFrame();
    }

    void drawImmediate()
    {
        beginBare();
        for (int m = 0; m < memberCount; ++m) {
            const float(*positions)[3] = member(m);
            glBegin(GL_TRIANGLES);
            for (std::uint16_t v : profile.indices) {
                // The normal has to come first, since glVertex takes the current one. A member
                // sends 84 * 3 = 252 pairs, with no vertex reused.
                glNormal3fv(profile.normals[v]);
                glVertex3fv(positions[v]);
            }
            glEnd();
        }
        endFrame();
    }

    int memberCount;
    float extent = 1.0f;
    HProfileMember profile;
    std::vector<float> positions;
    std::vector<float> groupNormals;
    std::vector<std::uint32_t> groupIndices;
    const qvetbench::MallocHost* host = nullptr;
    BRyLibrary* library = nullptr;
    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
};

// GL calls of one frame of work, counted through the layer's trace.
long glCallsOf(const std::function<void()>& work)
{
    qvetTestClearGlTrace();
    qvetTestEnableGlTrace(TRUE);
    work();
    qvetTestEnableGlTrace(FALSE);
    const long calls = static_cast<long>(qvetTestGlTraceLength());
    qvetTestClearGlTrace();
    return calls;
}

// The programs take turns within every iteration, each iteration starting
// one further along, so that a machine whose load changes meanwhile slows
// all of them alike.
void membersDrawn(benchmark::State& state, bool edges)
{
    Session session(static_cast<int>(state.range(0)));
    struct Program {
        std::function<void()> draw;
        qvetbench::IterationTimes times;
    };
    Program programs[] = {
        {[&] { session.drawStd3d(edges); }, {}},
        {[&] { session.drawGroupedArrays(); }, {}},
        {[&] { session.drawArraysPerMember(); }, {}},
        {[&] { session.drawImmediate(); }, {}},
    };
    const int programCount = static_cast<int>(sizeof programs / sizeof programs[0]);
    for (Program& program : programs) {
        program.draw();  // warm-up
    }
    const double members = static_cast<double>(session.memberCount);
    state.counters["std3d GL calls/member"] = static_cast<double>(glCallsOf(programs[0].draw)) / members;
    state.counters["bare grouped GL calls/member"] = static_cast<double>(glCallsOf(programs[1].draw)) / members;
    int first = 0;
    for (auto _ : state) {
        for (int k = 0; k < programCount; ++k) {
            Program& program = programs[(first + k) % programCount];
            program.times.time(program.draw);
        }
        first = (first + 1) % programCount;
    }
    const double triangles = members * session.profile.triangles();
    auto rate = [triangles](double seconds) { return seconds > 0.0 ? triangles / seconds / 1e6 : 0.0; };
    const double std3d = rate(programs[0].times.median());
    const double grouped = rate(programs[1].times.median());
    const double perMember = rate(programs[2].times.median());
    const double immediate = rate(programs[3].times.median());
    state.counters["std3d Mtri/s"] = std3d;
    state.counters["bare per member Mtri/s"] = perMember;
    state.counters["bare grouped Mtri/s"] = grouped;
    state.counters["bare immediate Mtri/s"] = immediate;
    state.counters["ratio per member"] = perMember > 0.0 ? std3d / perMember : 0.0;
    state.counters["ratio grouped"] = grouped > 0.0 ? std3d / grouped : 0.0;
    state.counters["ratio immediate"] = immediate > 0.0 ? std3d / immediate : 0.0;
    state.SetLabel(session.host->heapPolicy());
}

void BM_Std3dMembers(benchmark::State& state)
{
    membersDrawn(state, false);
}

void BM_Std3dMembersWithEdges(benchmark::State& state)
{
    membersDrawn(state, true);
}

BENCHMARK(BM_Std3dMembers)->Arg(1000)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Std3dMembers)->Arg(10000)->Iterations(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Std3dMembers)->Arg(100000)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Std3dMembersWithEdges)->Arg(10000)->Iterations(16)->Unit(benchmark::kMillisecond);

} // namespace
