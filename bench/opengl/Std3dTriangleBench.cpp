// Triangle rate of the OpenGL drawing interface drawing N H-profile members
// (84 triangles each) as meshes, beside two bare GL programs on the same
// platform layer, pixel format, matrices and light: one glDrawElements per
// member from client-side vertex arrays, and immediate mode. Each line
// prints the three rates (million triangles a second, medians of the
// iterations, the three taking turns) and the drawing interface's rate
// over each baseline's. The
// edges-on line adds each member's silhouette and feature edges.
#include "BRyLibrary.h"
#include "core/QvetExports.h"
#include "opengl/CRyRenderingInterfaceStd3dOpenGL.h"
#include "opengl/RyGLMatrix.h"
#include "opengl/RyGLState.h"
#include "bench/opengl/BenchRatio.h"
#include "bench/support/QuietHost.h"
#include "platform/testing/PlatformTestHooks.h"
#include "platform/win32/gl.h"
#include "platform/win32/windows_api.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Std3d = CRyRenderingInterfaceStd3dOpenGL;

const int kViewSize = 256;
// Three segments of 12 quads make 72 triangles and the two ends 6 each: 84 on 48 vertices.
const int kRings = 4;              // three segments along the member
const int kOutline = 12;           // corners of the H section
const int kVertices = kRings * kOutline;

// The H section in the member's (y, z) plane, counter-clockwise.
const float kSection[kOutline][2] = {
    {-0.15f, -0.2f}, {0.15f, -0.2f}, {0.15f, -0.17f}, {0.01f, -0.17f}, {0.01f, 0.17f}, {0.15f, 0.17f},
    {0.15f, 0.2f}, {-0.15f, 0.2f}, {-0.15f, 0.17f}, {-0.01f, 0.17f}, {-0.01f, -0.17f}, {-0.15f, -0.17f},
};

// One member's shape: positions along x from 0 to 0.9, normals from the
// section's centre, the sides as quads between rings and both ends as the
// three rectangles of the H.
struct Profile {
    float positions[kVertices][3];
    float normals[kVertices][3];
    std::uint16_t corners[kVertices][2];
    std::vector<std::uint16_t> indices;
    std::vector<std::uint32_t> wideIndices;
    // Silhouette edges along the member (4 indices each), then the end
    // outlines as feature edges.
    std::vector<std::uint16_t> edges;
    int silhouettes = 0;
    int features = 0;

    Profile()
    {
        for (int ring = 0; ring < kRings; ++ring) {
            for (int k = 0; k < kOutline; ++k) {
                const int v = ring * kOutline + k;
                positions[v][0] = 0.3f * ring;
                positions[v][1] = kSection[k][0];
                positions[v][2] = kSection[k][1];
                // No corner of the section is closer than 0.17 to the centre, so the length is
                // never zero.
                const float length = std::sqrt(kSection[k][0] * kSection[k][0] + kSection[k][1] * kSection[k][1]);
                normals[v][0] = 0.0f;
                normals[v][1] = kSection[k][0] / length;
                normals[v][2] = kSection[k][1] / length;
                // With one normal per vertex a corner names the same number twice. An index into
                // corners is thus also an index into positions and normals, which the two bare
                // programs rely on.
                corners[v][0] = static_cast<std::uint16_t>(v);
                corners[v][1] = static_cast<std::uint16_t>(v);
            }
        }
        // Writes each triangle to both lists, so that the 32-bit list read by glDrawElements holds
        // the same triangles in the same order as the 16-bit one.
        auto triangle = [this](int a, int b, int c) {
            for (int v : {a, b, c}) {
                indices.push_back(static_cast<std::uint16_t>(v));
                wideIndices.push_back(static_cast<std::uint32_t>(v));
            }
        };
        for (int ring = 0; ring + 1 < kRings; ++ring) {
            for (int k = 0; k < kOutline; ++k) {
                const int a = ring * kOutline + k;
                // The modulo closes the ring: on ring 0, k = 11 gives a = 11 and b = 0 and the
                // triangles 11, 0, 12 and 11, 12, 23. This order is counter-clockwise seen from
                // outside, which back-face culling depends on.
                const int b = ring * kOutline + (k + 1) % kOutline;
                triangle(a, b, b + kOutline);
                triangle(a, b + kOutline, a + kOutline);
            }
        }
        // Corners of the lower flange, the web and the upper flange, counter-clockwise seen from
        // +x. At ring 0 the order is reversed, since that end faces -x. The ends reuse the
        // vertices of the sides and so their normals.
        const int rectangles[3][4] = {{0, 1, 2, 11}, {10, 3, 4, 9}, {8, 5, 6, 7}};
        for (int end : {0, kRings - 1}) {
            const int base = end * kOutline;
            for (const auto& r : rectangles) {
                if (end == 0) {
                    triangle(base + r[0], base + r[2], base + r[1]);
                    triangle(base + r[0], base + r[3], base + r[2]);
                } else {
                    triangle(base + r[0], base + r[1], base + r[2]);
                    triangle(base + r[0], base + r[2], base + r[3]);
                }
            }
        }
        for (int k = 0; k < kOutline; ++k) {
            const int last = (kRings - 1) * kOutline + k;
            // An edge takes its two end vertices, then a second pair that names two neighbouring
            // corners for a silhouette and one vertex twice for a feature edge. A silhouette runs
            // from the first ring to the last in one piece, so the inner rings add none.
            edges.insert(edges.end(), {static_cast<std::uint16_t>(k), static_cast<std::uint16_t>(last),
                                       static_cast<std::uint16_t>(k), static_cast<std::uint16_t>((k + 1) % kOutline)});
            ++silhouettes;
        }
        // drawEdgeList gets one list and two counts, so the 12 silhouettes have to be stored
        // before these 24 feature edges.
        for (int end : {0, kRings - 1}) {
            for (int k = 0; k < kOutline; ++k) {
                const int a = end * kOutline + k;
                const int b = end * kOutline + (k + 1) % kOutline;
                edges.insert(edges.end(), {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b),
                                           static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(a)});
                ++features;
            }
        }
    }

    int triangles() const { return static_cast<int>(indices.size() / 3); }
};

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
        qvetbench::quietHost();
        library = initializeQvet(qvetbench::quietHost().services(), qvetbench::quietHost().tables());
        window = CreateWindowExA(0, benchClass(), "bench", WS_POPUP | WS_VISIBLE, 0, 0, kViewSize, kViewSize,
                                 nullptr, nullptr, nullptr, nullptr);
        dc = GetDC(window);
        PIXELFORMATDESCRIPTOR format{};
        int chosen = 0;
        // Formats are numbered from 1, and the call returns the highest number. The search stops
        // at the first match, so format still describes the chosen one when SetPixelFormat gets
        // it. No match leaves 0, and the missing context then ends the program below.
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
        // The smallest square that holds the members: 1000 give a side of 32, 100000 a side of
        // 317. Cells are 1 apart: with side 32, member 45 is moved by x = 13 - 16 = -3 and y = 1 -
        // 16 = -15. Members are 0.9 long and do not reach the next cell.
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
        glViewport(0, 0, kViewSize, kViewSize);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection.m);
        glMatrixMode(GL_MODELVIEW);
        // GL transforms a light position by the modelview matrix current at the call. The identity
        // is loaded first so that the light stays fixed to the eye, and the view matrix only after
        // the light is set; w = 0 makes the light directional.
        glLoadIdentity();
        const lightentry_t l = light();
        const GLfloat position[4] = {l.x, l.y, l.z, 0.0f};
        const GLfloat diffuse[4] = {230 / 255.0f, 230 / 255.0f, 230 / 255.0f, 1.0f};
        const GLfloat ambient[4] = {60 / 255.0f, 60 / 255.0f, 60 / 255.0f, 1.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, position);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        glEnable(GL_LIGHT0);
        glEnable(GL_LIGHTING);
        glLoadMatrixf(modelview.m);
        // glClear obeys the depth mask, so writing must be on before the depth buffer is cleared.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glColor4ub(150, 160, 180, 255);
    }

    void drawVertexArrays()
    {
        beginBare();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, profile.normals);
        const GLsizei count = static_cast<GLsizei>(profile.wideIndices.size());
        for (int m = 0; m < memberCount; ++m) {
            // Indices 0 to 47 mean the same in each member, so only the vertex pointer moves; the
            // normals are shared and set once before the loop.
            glVertexPointer(3, GL_FLOAT, 0, member(m));
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, profile.wideIndices.data());
        }
        // Switched off again so that the next program to take its turn does not inherit the
        // enabled arrays.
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
    Profile profile;
    // One full copy of the 48 positions per member, while the normals, corners and indices in
    // profile serve them all.
    std::vector<float> positions;
    BRyLibrary* library = nullptr;
    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
};

void reportRates(benchmark::State& state, const Session& session, double seconds, double arraySeconds,
                 double immediateSeconds)
{
    // 10000 members make 840000 triangles; in 0.02 s that is 42 million a second. Edges are not
    // counted, so their cost shows as a lower rate. A time of 0 gives rate 0, and a ratio over
    // rate 0 is reported as 0. A ratio above 1 means the drawing interface was faster.
    const double triangles = static_cast<double>(session.memberCount) * session.profile.triangles();
    auto rate = [triangles](double s) { return s > 0.0 ? triangles / s / 1e6 : 0.0; };
    state.counters["Mtri/s"] = rate(seconds);
    state.counters["arrays Mtri/s"] = rate(arraySeconds);
    state.counters["immediate Mtri/s"] = rate(immediateSeconds);
    state.counters["ratio arrays"] = rate(arraySeconds) > 0.0 ? rate(seconds) / rate(arraySeconds) : 0.0;
    state.counters["ratio immediate"] = rate(immediateSeconds) > 0.0 ? rate(seconds) / rate(immediateSeconds) : 0.0;
}

// The three programs take turns within every iteration, so that a machine
// whose load changes meanwhile slows all three alike.
void membersDrawn(benchmark::State& state, bool edges)
{
    Session session(static_cast<int>(state.range(0)));
    session.drawStd3d(edges);  // warm-up
    qvetbench::IterationTimes std3d;
    qvetbench::IterationTimes arrays;
    qvetbench::IterationTimes immediate;
    for (auto _ : state) {
        std3d.time([&] { session.drawStd3d(edges); });
        // Pausing keeps the baselines out of the benchmark's own time column; the reported rates
        // come from the three separate medians.
        state.PauseTiming();
        arrays.time([&] { session.drawVertexArrays(); });
        immediate.time([&] { session.drawImmediate(); });
        state.ResumeTiming();
    }
    reportRates(state, session, std3d.median(), arrays.median(), immediate.median());
}

void BM_Std3dMembers(benchmark::State& state)
{
    membersDrawn(state, false);
}

void BM_Std3dMembersWithEdges(benchmark::State& state)
{
    membersDrawn(state, true);
}

// A fixed count bounds the run: each iteration also draws both baselines in paused time, which an
// automatic choice by measured time would not take into account.
BENCHMARK(BM_Std3dMembers)->Arg(1000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Std3dMembers)->Arg(10000)->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Std3dMembers)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Std3dMembersWithEdges)->Arg(10000)->Iterations(8)->Unit(benchmark::kMillisecond);

} // namespace
