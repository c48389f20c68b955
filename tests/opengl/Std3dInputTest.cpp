// The OpenGL drawing interface's measures, limits, edges and statistics, and
// what it makes of input that is out of range.
#include "tests/opengl/Std3dFixture.h"

#include "opengl/RyGLState.h"
#include "platform/testing/PlatformTestHooks.h"

#include <cmath>
#include <cstring>
#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <string>

using qvettest::Rgb;
using qvettest::material;
using qvettest::quad;
using View = CRyRenderingInterfaceStd3dOpenGL::View;
using Std3d = CRyRenderingInterfaceStd3dOpenGL;

namespace {

const double kOrigin[3] = {0.0, 0.0, 0.0};
const Rgb kBlack = {0, 0, 0};
const Rgb kWhite = {255, 255, 255};
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

// The x of the centre of a pixel column at 1/16 unit a pixel over 128.
float columnX(int column)
{
    return (column + 0.5f) / 16.0f - 4.0f;
}

// A draw of input that is partly bad, in white over black in the
// orthographic view: whether what is good shows at column 40 (of row goodY)
// and what is bad at column 88 of row 64, and how many reports it gives.
struct BadInputCase {
    const char* what;
    std::function<void(Std3d&)> draw;
    bool good;
    bool bad;
    int reports;
    int goodY = 64;
};

} // namespace

class Std3dInputTest : public Std3dTest {
protected:
    // Each case drawn in a region of its own with lines three pixels wide,
    // both batches flushed.
    template <std::size_t N>
    void expectEachDrawn(const BadInputCase (&cases)[N])
    {
        for (const BadInputCase& c : cases) {
            SCOPED_TRACE(c.what);
            host.clearErrors();
            beginRegion();
            {
                Std3d std3d(nullptr, orthographicView());
                opaquePass(std3d);
                std3dmaterial_t m = material({255, 255, 255, 255});
                m.lineWidth = 3.0f;
                std3d.setMaterial(m);
                std3d.setOrigin(kOrigin);
                c.draw(std3d);
                std3d.flushLines();
                std3d.flushTriangles();
            }
            finish();
            EXPECT_EQ(c.good ? kWhite : kBlack, pixel(40, c.goodY));
            EXPECT_EQ(c.bad ? kWhite : kBlack, pixel(88, 64));
            EXPECT_EQ(c.reports, std3dReports());
        }
    }
};

// The detail measure: the plain size in pixels in orthographic views, its
// square from the segment's point nearest the eye in perspective ones,
// 10000 where nothing can be measured, and a threshold lowered fifty-fold
// in coarse mode.
TEST_F(Std3dTest, DetailIsMeasuredFromTheViewAndUnmeasurableSizesStayLarge)
{
    struct Case {
        const char* what;
        int projection;
        double pixelConstant;
        double pixelPerDepth;
        double origin[3];
        float p0[3];
        float p1[3];
        float size;
        bool coarse;
        float scale;
        float threshold;
        int reports;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"orthographic, not squared", 2, 0.0625, 0.0, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 2.0f, false, 32.0f, 2.0f, 0},
        {"coarse threshold", 2, 0.0625, 0.0, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 2.0f, true, 32.0f, 0.04f, 0},
        {"orthographic pixel size 0", 2, 0.0, 0.0, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 2.0f, false, 10000.0f, 2.0f, 0},
        {"orthographic pixel size NaN", 2, kNaN, 0.0, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 2.0f, false, 10000.0f, 2.0f, 0},
        {"orthographic pixel size negative", 2, -1.0, 0.0, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 2.0f, false, 10000.0f,
         2.0f, 0},
        // Eye (0, 0, 10): the middle of a segment across the view axis at
        // distance 10: 1 / 0.01^2 / 100.
        {"perspective, nearest inside", 1, 0.0, 0.01, {0, 0, 0}, {-5, 0, 0}, {5, 0, 0}, 1.0f, false, 100.0f, 2.0f, 0},
        {"eye beyond p1 measures from p1", 1, 0.0, 0.01, {0, 0, 0}, {0, 0, 0}, {0, 0, 5}, 1.0f, false, 400.0f, 2.0f,
         0},
        {"eye before p0 measures from p0", 1, 0.0, 0.01, {0, 0, 0}, {0, 0, 5}, {0, 0, 0}, 1.0f, false, 400.0f, 2.0f,
         0},
        {"relative to the origin", 1, 0.0, 0.01, {0, 0, 5}, {-5, 0, 0}, {5, 0, 0}, 1.0f, false, 400.0f, 2.0f, 0},
        {"through the eye", 1, 0.0, 0.01, {0, 0, 0}, {0, 0, 9.99f}, {0, 0, 10.01f}, 1.0f, false, 10000.0f, 2.0f, 0},
        {"perspective pixel size 0", 1, 0.0, 0.0, {0, 0, 0}, {-5, 0, 0}, {5, 0, 0}, 1.0f, false, 10000.0f, 2.0f, 0},
        {"perspective pixel size infinite", 1, 0.0, inf, {0, 0, 0}, {-5, 0, 0}, {5, 0, 0}, 1.0f, false, 10000.0f,
         2.0f, 0},
        {"NaN point", 1, 0.0, 0.01, {0, 0, 0}, {kNaN, 0, 0}, {5, 0, 0}, 1.0f, false, 10000.0f, 2.0f, 0},
        {"no projection", 0, 0.0625, 0.01, {0, 0, 0}, {-5, 0, 0}, {5, 0, 0}, 1.0f, false, 10000.0f, 2.0f, 1},
        {"unknown projection", 3, 0.0625, 0.01, {0, 0, 0}, {-5, 0, 0}, {5, 0, 0}, 1.0f, false, 10000.0f, 2.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double eye[3] = {0.0, 0.0, 10.0};
        View view = perspectiveView(eye, 45.0f);
        view.projectionType = c.projection;
        view.pixelSizeConstant = c.pixelConstant;
        view.pixelSizePerDepth = c.pixelPerDepth;
        view.detailThreshold = 2.0;
        Std3d std3d(nullptr, view);
        std3d.setOrigin(c.origin);
        std3d.setCoarse(c.coarse);
        host.clearErrors();
        float scale = -1.0f;
        float threshold = -1.0f;
        std3d.measureDetail(c.p0, c.p1, c.size, &scale, &threshold);
        EXPECT_FLOAT_EQ(c.scale, scale);
        EXPECT_FLOAT_EQ(c.threshold, threshold);
        EXPECT_EQ(c.reports, std3dReports());
    }
}

// Silhouette edges show where exactly one face looks at the eye, feature
// edges where either does or always when asked, lines always; the colour
// runs from the base colour to the colour by the fade, clamped, with a fade
// that is not a number taken as 1.
TEST_F(Std3dTest, EdgeListsKeepTheEdgesTheRulesSelectInTheirFadedColour)
{
    const float vertices[][3] = {
        {columnX(20), -1, 0}, {columnX(20), 1, 0}, {columnX(30), -1, 0}, {columnX(30), 1, 0},
        {columnX(40), -1, 0}, {columnX(40), 1, 0}, {columnX(50), -1, 0}, {columnX(50), 1, 0},
        {columnX(60), -1, 0}, {columnX(60), 1, 0}, {columnX(70), -1, 0}, {columnX(70), 1, 0},
    };
    const float normals[][3] = {{0, 0, 1}, {0, 0, -1}};
    const std::uint16_t edges[] = {
        0, 1, 0, 1,  // silhouette: one face each way, drawn
        2, 3, 0, 0,  // silhouette: both facing, not drawn
        4, 5, 1, 1,  // feature facing away: drawn only with features always
        6, 7, 0, 1,  // feature, one facing: drawn
        8, 9,        // line
        10, 11,      // line
    };
    struct Case {
        const char* what;
        float fade;
        bool featuresAlways;
        Rgb colour;
    };
    // Base (40, 20, 200), colour (200, 100, 50).
    const Case cases[] = {
        {"half way", 0.5f, false, {120, 60, 125}},
        {"beyond the colour", 2.0f, true, {255, 180, 0}},
        {"before the base", -1.0f, false, {0, 0, 255}},
        {"not a number", kNaN, true, {200, 100, 50}},
        {"infinite", std::numeric_limits<float>::infinity(), false, {255, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        beginRegion();
        int lines = 0;
        {
            Std3d std3d(nullptr, orthographicView());
            opaquePass(std3d);
            std3dmaterial_t m = material({200, 100, 50, 255});
            const std::uint8_t base[4] = {40, 20, 200, 255};
            std::memcpy(m.baseColour, base, 4);
            std3d.setMaterial(m);
            std3d.setOrigin(kOrigin);
            std3d.drawEdgeList(12, 2, 2, 2, 2, vertices, normals, edges, c.featuresAlways, c.fade);
            std3d.flushLines();
            lines = std3d.linesDrawn();
        }
        finish();
        EXPECT_EQ(c.featuresAlways ? 5 : 4, lines);
        EXPECT_EQ(c.colour, pixel(20, 64));
        EXPECT_EQ(kBlack, pixel(30, 64));
        EXPECT_EQ(c.featuresAlways ? c.colour : kBlack, pixel(40, 64));
        EXPECT_EQ(c.colour, pixel(50, 64));
        EXPECT_EQ(c.colour, pixel(60, 64));
        EXPECT_EQ(c.colour, pixel(70, 64));
    }
    EXPECT_EQ(0, std3dReports());
}

// More edges than the line batch holds are drawn as the batch fills, the
// last ones at the flush.
TEST_F(Std3dTest, EdgeListsLongerThanTheLineBatchAreDrawnWhole)
{
    const int lines = 3000;
    std::vector<float> vertices;
    std::vector<std::uint16_t> edges;
    for (int i = 0; i < lines; ++i) {
        // The first edge in column 10, the last in column 100, the others
        // in column 60, each half a unit long.
        const float x = columnX(i == 0 ? 10 : (i == lines - 1 ? 100 : 60));
        const float y = -3.0f + 6.0f * i / lines;
        vertices.insert(vertices.end(), {x, y, 0.0f, x, y + 0.5f, 0.0f});
        edges.push_back(static_cast<std::uint16_t>(2 * i));
        edges.push_back(static_cast<std::uint16_t>(2 * i + 1));
    }
    const float normal[1][3] = {{0, 0, 1}};
    beginRegion();
    int drawn = 0;
    {
        Std3d std3d(nullptr, orthographicView());
        opaquePass(std3d);
        std3d.setMaterial(material({255, 255, 255, 255}));
        std3d.setOrigin(kOrigin);
        std3d.drawEdgeList(2 * lines, 1, 0, 0, lines, reinterpret_cast<const float(*)[3]>(vertices.data()), normal,
                           edges.data(), false, 1.0f);
        std3d.flushLines();
        drawn = std3d.linesDrawn();
    }
    finish();
    EXPECT_EQ(lines, drawn);
    // The first and the last edge.
    EXPECT_EQ(kWhite, pixel(10, 108));
    EXPECT_EQ(kWhite, pixel(100, 12));
    EXPECT_EQ(kWhite, pixel(60, 64));
}

// A mesh of 65535 corners fits behind 1023 pending vertices; a mesh with
// more indices than the index batch holds keeps the whole triangles that
// fit and says so.
TEST_F(Std3dTest, MeshBatchesTakeTheLargestMeshAndReportOneTooLarge)
{
    const float vertices[][3] = {{-3, -3, 0}, {-1, -3, 0}, {-1, -1, 0}, {1, 1, 0}, {3, 1, 0}, {3, 3, 0}};
    const float normals[][3] = {{0, 0, 1}};
    // Corner 0 is a degenerate stand-in, corners 1-3 the left triangle,
    // 4-6 the right one; every other corner repeats vertex 0.
    std::vector<std::uint16_t> corners(2 * 65535, 0);
    for (int c = 1; c <= 6; ++c) {
        corners[2 * c] = static_cast<std::uint16_t>(c - 1);
    }
    const auto* cornerPairs = reinterpret_cast<const std::uint16_t(*)[2]>(corners.data());

    // The index list: degenerate triangles, then the visible one last.
    auto meshIndices = [](int triangles, std::uint16_t first) {
        std::vector<std::uint16_t> indices(static_cast<std::size_t>(triangles) * 3, 0);
        for (int k = 0; k < 3; ++k) {
            indices[indices.size() - 3 + k] = static_cast<std::uint16_t>(first + k);
        }
        return indices;
    };
    struct Case {
        const char* what;
        int pendingCorners;
        int triangles;
        bool drawn;
        int message;
    };
    const Case cases[] = {
        {"largest mesh behind 1023 pending vertices", 1023, 65536, true, 0},
        {"one triangle too many", 0, 65537, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.clearErrors();
        host.clearPrinted();
        beginRegion();
        int triangles = 0;
        {
            Std3d std3d(nullptr, orthographicView());
            opaquePass(std3d);
            std3d.setMaterial(material({255, 255, 255, 255}));
            std3d.setOrigin(kOrigin);
            if (c.pendingCorners > 0) {
                const std::vector<std::uint16_t> left = meshIndices(1, 1);
                std3d.drawMesh(6, 1, static_cast<std::uint16_t>(c.pendingCorners), 3, vertices, normals, cornerPairs,
                               left.data());
            }
            const std::vector<std::uint16_t> right = meshIndices(c.triangles, 4);
            std3d.drawMesh(6, 1, 65535, static_cast<int>(right.size()), vertices, normals, cornerPairs, right.data());
            std3d.flushTriangles();
            triangles = std3d.trianglesDrawn();
        }
        finish();
        const int expectedTriangles = (c.pendingCorners > 0 ? 1 : 0) + (c.drawn ? c.triangles : 65536);
        EXPECT_EQ(expectedTriangles, triangles);
        EXPECT_EQ(c.pendingCorners > 0 ? kWhite : kBlack, pixel(40, 104));
        EXPECT_EQ(c.drawn ? kWhite : kBlack, pixel(104, 40));
        EXPECT_EQ(c.message, static_cast<int>(std::count(host.printed().begin(), host.printed().end(),
                                                         std::string("**Error: too large dataset\n"))));
        EXPECT_EQ(c.message, std3dReports());
    }
}

// Input out of range: a triangle or edge that indexes beyond the counts
// given, or has coordinates that are not finite, is left out with one
// report for the call and the good ones are drawn; negative counts and
// missing arrays draw nothing.
TEST_F(Std3dInputTest, BadInputDropsWhatIsBadAndDrawsTheRest)
{
    // The good triangle covers pixel (40, 64), the bad one pixel (88, 64).
    float vertices[][3] = {{-2, -1, 0}, {-1, -1, 0}, {-1.5f, 1, 0}, {1, -1, 0}, {2, -1, 0}, {1.5f, 1, 0}};
    const float normals[][3] = {{0, 0, 1}};
    std::uint16_t corners[][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
    std::uint16_t indices[] = {0, 1, 2, 3, 4, 5};
    float indexed[6][6];
    for (int v = 0; v < 6; ++v) {
        const float normal[3] = {0, 0, 1};
        std::memcpy(indexed[v], normal, sizeof normal);
        std::memcpy(indexed[v] + 3, vertices[v], sizeof vertices[v]);
    }
    std::uint32_t wide[] = {0, 1, 2, 3, 4, 5};
    std::vector<triangle3D_t> triangles = quad(-2.0f, -1.0f, -1.0f, 1.0f, 0.0f);
    const std::vector<triangle3D_t> right = quad(1.0f, -1.0f, 2.0f, 1.0f, 0.0f);
    triangles.insert(triangles.end(), right.begin(), right.end());
    const std::uint16_t lineEdges[] = {0, 1, 3, 99};

    const auto mesh = [&](int vertexCount, int normalCount, int indexCount) {
        return [&, vertexCount, normalCount, indexCount](Std3d& s) {
            s.drawMesh(vertexCount, normalCount, 6, indexCount, vertices, normals, corners, indices);
        };
    };
    // Two normals, so that corners on the first have an element after it:
    // the second is never referred to.
    float twoNormals[][3] = {{0, 0, 1}, {0, 0, 1}};
    const auto meshTwoNormals = [&](Std3d& s) { s.drawMesh(6, 2, 6, 6, vertices, twoNormals, corners, indices); };
    // Each triangle twice, so that the index past the corners lies among
    // the first eight.
    std::uint16_t twice[] = {0, 1, 2, 3, 6, 5, 0, 1, 2, 3, 4, 5};
    // The edge line past the vertices runs along y = -1, below row 64.
    const BadInputCase cases[] = {
        {"all good", mesh(6, 1, 6), true, true, 0},
        {"mesh index past the corners", [&](Std3d& s) { indices[4] = 6; mesh(6, 1, 6)(s); indices[4] = 4; }, true,
         false, 1},
        {"mesh vertex index past the vertices", mesh(5, 1, 6), true, false, 1},
        {"mesh normal index past the normals", [&](Std3d& s) { corners[5][1] = 1; mesh(6, 1, 6)(s); corners[5][1] = 0; },
         true, false, 1},
        {"mesh NaN vertex", [&](Std3d& s) { vertices[4][1] = kNaN; mesh(6, 1, 6)(s); vertices[4][1] = -1; }, true,
         false, 1},
        {"mesh infinite vertex",
         [&](Std3d& s) { vertices[4][2] = -kInfinity; mesh(6, 1, 6)(s); vertices[4][2] = 0; }, true, false, 1},
        {"mesh NaN after a good vertex",
         [&](Std3d& s) { vertices[3][0] = kNaN; meshTwoNormals(s); vertices[3][0] = 1; }, true, false, 1},
        {"mesh NaN in a normal no corner uses",
         [&](Std3d& s) { twoNormals[1][0] = kNaN; meshTwoNormals(s); twoNormals[1][0] = 0; }, true, true, 0},
        {"mesh index past the corners among twelve",
         [&](Std3d& s) { s.drawMesh(6, 1, 6, 12, vertices, normals, corners, twice); }, true, true, 1},
        {"mesh of part of a triangle", mesh(6, 1, 5), true, false, 1},
        {"mesh of a negative count", mesh(6, 1, -3), false, false, 0},
        {"mesh of negative vertex counts", mesh(-6, -1, 6), false, false, 1},
        {"mesh without arrays",
         [&](Std3d& s) { s.drawMesh(6, 1, 6, 6, nullptr, normals, nullptr, indices); }, false, false, 0},
        {"indexed past the vertices", [&](Std3d& s) { wide[5] = 1u << 30; s.drawIndexedTriangles(6, indexed, 6, wide);
                                                      wide[5] = 5; }, true, false, 1},
        {"indexed NaN vertex", [&](Std3d& s) { indexed[3][4] = kNaN; s.drawIndexedTriangles(6, indexed, 6, wide);
                                               indexed[3][4] = -1; }, true, false, 1},
        {"indexed part of a triangle", [&](Std3d& s) { s.drawIndexedTriangles(6, indexed, 4, wide); }, true, false,
         1},
        {"indexed negative count", [&](Std3d& s) { s.drawIndexedTriangles(6, indexed, -6, wide); }, false, false, 0},
        {"triangles with a NaN normal",
         [&](Std3d& s) { triangles[2].normal[1][0] = kNaN; triangles[3].position[0][0] = kNaN;
                         s.drawTriangles(4, triangles.data()); triangles[2].normal[1][0] = 0;
                         triangles[3].position[0][0] = 1; }, true, false, 0},
        {"triangles negative count", [&](Std3d& s) { s.drawTriangles(-4, triangles.data()); }, false, false, 0},
        {"edge line past the vertices",
         [&](Std3d& s) { s.drawEdgeList(6, 1, 0, 0, 2, vertices, normals, lineEdges, false, 1.0f); s.flushLines(); },
         true, false, 1, 80},
        {"edge list of negative counts",
         [&](Std3d& s) { s.drawEdgeList(6, 1, -1, -1, -2, vertices, normals, lineEdges, false, 1.0f); },
         false, false, 0},
    };
    expectEachDrawn(cases);
}

// The immediate slots and the edge list with points that are not finite,
// missing arrays or odd counts: the bad primitive is left out (an edge
// indexing past the normals with one report), the good one drawn.
TEST_F(Std3dInputTest, ImmediatePrimitivesLeaveOutWhatIsNotFiniteOrMissing)
{
    // Good primitives cross pixel (40, 64), bad ones would cross (88, 64).
    const float good[2][3] = {{columnX(40), -1, 0}, {columnX(40), 1, 0}};
    const float bad[2][3] = {{columnX(88), -1, 0}, {columnX(88), kNaN, 0}};
    const float both[4][3] = {{columnX(40), -1, 0}, {columnX(40), 1, 0}, {columnX(88), -1, 0}, {columnX(88), 1, 0}};
    const float normals[][3] = {{0, 0, 1}, {0, 0, -1}};
    const float row64 = -1.0f / 32.0f;
    // In pixels around the origin: column 40 is 24 to the left of the middle.
    const float good2D[2][2] = {{-23.5f, -16}, {-23.5f, 16}};
    const float bad2D[2][2] = {{24.5f, -16}, {24.5f, kNaN}};
    const BadInputCase cases[] = {
        {"lines, one end not a number",
         [&](Std3d& s) {
             const float points[4][3] = {{good[0][0], good[0][1], good[0][2]}, {good[1][0], good[1][1], good[1][2]},
                                         {bad[0][0], bad[0][1], bad[0][2]}, {bad[1][0], bad[1][1], bad[1][2]}};
             s.drawLines(4, points);
         },
         true, false, 0},
        {"lines, an odd point left over", [&](Std3d& s) { s.drawLines(3, both); }, true, false, 0},
        {"lines without points", [&](Std3d& s) { s.drawLines(2, nullptr); }, false, false, 0},
        {"points, one not a number",
         [&](Std3d& s) {
             const float points[2][3] = {{columnX(40), row64, 0}, {columnX(88), row64, kNaN}};
             s.drawPoints(2, points);
         },
         true, false, 0},
        {"points without points", [&](Std3d& s) { s.drawPoints(3, nullptr); s.drawPoint(nullptr); }, false, false,
         0},
        {"edges, one end not a number",
         [&](Std3d& s) {
             s.drawEdge(good[0], good[1], normals[0], normals[0], true, 1.0f);
             s.drawEdge(bad[0], bad[1], normals[0], normals[0], true, 1.0f);
             s.drawEdge(both[2], both[3], nullptr, nullptr, false, 1.0f);
         },
         true, false, 0},
        {"silhouette edges, one end not a number",
         [&](Std3d& s) {
             s.drawSilhouetteEdge(good[0], good[1], normals[0], normals[1], 1.0f);
             s.drawSilhouetteEdge(bad[0], bad[1], normals[0], normals[1], 1.0f);
             s.drawSilhouetteEdge(both[2], both[3], normals[0], nullptr, 1.0f);
         },
         true, false, 0},
        {"screen-aligned lines, one not a number",
         [&](Std3d& s) {
             s.drawLines2D(1.0f, 2, good2D);
             s.drawLines2D(1.0f, 2, bad2D);
             s.drawLines2D(1.0f, 5, nullptr);
         },
         true, false, 0},
        {"screen-aligned triangle not a number or missing",
         [&](Std3d& s) {
             const float a[2] = {-30, -16}, b[2] = {-18, -16}, c[2] = {-24, 16};
             const float d[2] = {18, -16}, e[2] = {30, -16}, f[2] = {24, kNaN};
             s.drawTriangle2D(1.0f, a, b, c);
             s.drawTriangle2D(1.0f, d, e, f);
             s.drawTriangle2D(1.0f, d, e, nullptr);
         },
         true, false, 0},
        {"edge list, a silhouette edge past the normals",
         [&](Std3d& s) {
             const std::uint16_t edges[] = {2, 3, 0, 2, 0, 1};
             s.drawEdgeList(4, 2, 1, 0, 1, both, normals, edges, false, 1.0f);
         },
         true, false, 1},
        {"edge list, a feature edge without normals",
         [&](Std3d& s) {
             const std::uint16_t edges[] = {2, 3, 0, 1, 0, 1};
             s.drawEdgeList(4, 2, 0, 1, 1, both, nullptr, edges, false, 1.0f);
         },
         true, false, 1},
        {"edge list, a line not a number",
         [&](Std3d& s) {
             const float points[4][3] = {{good[0][0], good[0][1], good[0][2]}, {good[1][0], good[1][1], good[1][2]},
                                         {bad[0][0], bad[0][1], bad[0][2]}, {bad[1][0], bad[1][1], bad[1][2]}};
             const std::uint16_t edges[] = {0, 1, 2, 3};
             s.drawEdgeList(4, 0, 0, 0, 2, points, nullptr, edges, false, 1.0f);
         },
         true, false, 0},
        {"edge list without vertices or edges",
         [&](Std3d& s) {
             const std::uint16_t edges[] = {0, 1};
             s.drawEdgeList(4, 0, 0, 0, 1, nullptr, nullptr, edges, false, 1.0f);
             s.drawEdgeList(4, 0, 0, 0, 1, both, nullptr, nullptr, false, 1.0f);
         },
         false, false, 0},
    };
    expectEachDrawn(cases);
}

// Lights and clip planes beyond what GL takes, with counts that are
// negative or far larger than the arrays, or values that are not finite:
// at most eight lights and eight planes are read, six planes applied, and
// what is not finite is left out with a report.
TEST_F(Std3dTest, LightsAndPlanesBeyondTheirLimitsOrNotFiniteAreLeftOut)
{
    const std::array<std::uint8_t, 4> colour = {200, 150, 100, 255};
    const std::uint8_t ambient[4] = {40, 40, 40, 255};
    std::uint32_t ambientWord;
    std::memcpy(&ambientWord, ambient, 4);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    lightentry_t towardViewer{};
    std::memcpy(&towardViewer.colour, white, 4);
    towardViewer.z = 1.0f;
    lightentry_t notFinite = towardViewer;
    notFinite.x = kNaN;
    const std::vector<lightentry_t> eightDark(8, lightentry_t{});

    // Everything kept by the first six planes; the seventh and eighth would
    // cut at x = 0.5.
    std::vector<CRyVector4d> planes(6, CRyVector4d(0.0, 0.0, 1.0, 100.0));
    planes.push_back(CRyVector4d(-1.0, 0.0, 0.0, 0.5));
    planes.push_back(CRyVector4d(-1.0, 0.0, 0.0, 0.5));
    const CRyVector4d nanThenCut[2] = {CRyVector4d(kNaN, 0.0, 0.0, 0.0), CRyVector4d(-1.0, 0.0, 0.0, 0.5)};

    struct Case {
        const char* what;
        std::function<void(Std3d&)> setUp;
        bool lit;
        bool cut;
        int reports;
        int planesApplied;
    };
    const Case cases[] = {
        {"negative point-light count without lights",
         [&](Std3d& s) { s.setLights(ambientWord, -3, nullptr, 1, &towardViewer); }, true, false, 0, 0},
        {"counts far beyond the eight lights read",
         [&](Std3d& s) { s.setLights(ambientWord, 1000, eightDark.data(), 1000, nullptr); }, false, false, 0, 0},
        {"a light not finite",
         [&](Std3d& s) { s.setLights(ambientWord, 1, &notFinite, 1, &towardViewer); }, true, false, 1, 0},
        {"a count far beyond the eight planes read, six applied",
         [&](Std3d& s) {
             s.setLights(ambientWord, 0, nullptr, 1, &towardViewer);
             s.setClipPlanes(1000, planes.data());
             s.enableClipPlanes(true);
         },
         true, false, 0, 6},
        {"a negative plane count",
         [&](Std3d& s) {
             s.setLights(ambientWord, 0, nullptr, 1, &towardViewer);
             s.setClipPlanes(-2, planes.data() + 6);
             s.enableClipPlanes(true);
         },
         true, false, 0, 0},
        {"a plane not finite",
         [&](Std3d& s) {
             s.setLights(ambientWord, 0, nullptr, 1, &towardViewer);
             s.setClipPlanes(2, nanThenCut);
             s.enableClipPlanes(true);
         },
         true, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.clearErrors();
        beginRegion();
        qvetTestClearGlTrace();
        qvetTestEnableGlTrace(TRUE);
        {
            Std3d std3d(nullptr, orthographicView());
            c.setUp(std3d);
            opaquePass(std3d);
            std3d.setMaterial(material(colour, true));
            std3d.setOrigin(kOrigin);
            const std::vector<triangle3D_t> square = quad(-2.0f, -2.0f, 2.0f, 2.0f, 0.0f);
            std3d.drawTriangles(static_cast<int>(square.size()), square.data());
        }
        qvetTestEnableGlTrace(FALSE);
        finish();
        Rgb expected;
        for (int k = 0; k < 3; ++k) {
            const float m = colour[k] / 255.0f;
            const float value = m * ambient[k] / 255.0f + (c.lit ? m : 0.0f);
            expected[k] = static_cast<int>(std::lround(std::fmin(1.0f, value) * 255.0f));
        }
        const Rgb shown = pixel(40, 64);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(expected[k], shown[k], 2) << "channel " << k;
        }
        EXPECT_EQ(c.cut ? kBlack : shown, pixel(88, 64));
        EXPECT_EQ(c.reports, std3dReports());
        const std::vector<std::string> trace = qvetTestGlTrace();
        auto enabled = [&trace](unsigned capability) {
            return std::count(trace.begin(), trace.end(), "glEnable(" + std::to_string(capability) + ")") > 0;
        };
        for (int plane = 0; plane < 8; ++plane) {
            EXPECT_EQ(plane < c.planesApplied, enabled(GL_CLIP_PLANE0 + plane)) << "plane " << plane;
        }
        EXPECT_FALSE(enabled(GL_LIGHT0 + 8));
    }
}

// Camera values that make no projection, and origins that are no place,
// draw nothing and say so once, instead of handing GL infinities.
TEST_F(Std3dTest, UnusableCamerasAndOriginsDrawNothing)
{
    const std::vector<triangle3D_t> square = quad(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f);
    const double eye[3] = {0.0, 0.0, 10.0};
    struct Case {
        const char* what;
        std::function<void(View&)> change;
        double origin[3];
        bool drawn;
    };
    const Case cases[] = {
        {"a usable perspective", [](View&) {}, {0, 0, 0}, true},
        {"view angle 0", [](View& v) { v.fieldOfView = 0.0f; }, {0, 0, 0}, false},
        {"view angle 180", [](View& v) { v.fieldOfView = 180.0f; }, {0, 0, 0}, false},
        {"NaN eye", [](View& v) { v.eye[1] = kNaN; }, {0, 0, 0}, false},
        {"far before near", [](View& v) { v.farDepth = 0.1f; }, {0, 0, 0}, false},
        {"orthographic scale 0", [](View& v) { v.projectionType = 2; v.orthoUnitsPerPixel = 0.0f; }, {0, 0, 0},
         false},
        {"NaN origin", [](View&) {}, {kNaN, 0, 0}, false},
        {"zero-sized view", [](View& v) { v.layer = CRyRect(64, 64, 64, 64); }, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.clearErrors();
        beginRegion();
        {
            View view = perspectiveView(eye, 45.0f);
            c.change(view);
            Std3d std3d(nullptr, view);
            opaquePass(std3d);
            std3d.setMaterial(material({255, 255, 255, 255}));
            std3d.setOrigin(c.origin);
            std3d.drawTriangles(2, square.data());
        }
        finish();
        EXPECT_EQ(c.drawn ? kWhite : kBlack, pixel(64, 64));
        if (!c.drawn && std::string(c.what) != "zero-sized view") {
            EXPECT_LE(1, std3dReports());
        }
    }
}

// A batch buffer the host refuses: what was got goes back, the failure is
// reported, and edge lists and meshes draw nothing; nothing leaks.
TEST_F(Std3dTest, RefusedBatchBuffersLeaveAnInterfaceThatDrawsNoBatches)
{
    const float vertices[][3] = {{-2, -2, 0}, {2, -2, 0}, {0, 2, 0}};
    const float normals[][3] = {{0, 0, 1}};
    const std::uint16_t corners[][2] = {{0, 0}, {1, 0}, {2, 0}};
    const std::uint16_t indices[] = {0, 1, 2};
    const std::uint16_t lines[] = {0, 1};
    const std::size_t blocksBefore = host.liveBlockCount();
    for (long refused = 1; refused <= 3; ++refused) {
        SCOPED_TRACE("allocation " + std::to_string(refused) + " refused");
        host.clearErrors();
        beginRegion();
        host.failAllocation(refused);
        {
            Std3d std3d(nullptr, orthographicView());
            host.clearAllocationFailures();
            EXPECT_FALSE(std3d.hasBatches());
            EXPECT_EQ(1, std3dReports());
            opaquePass(std3d);
            std3d.setMaterial(material({255, 255, 255, 255}));
            std3d.setOrigin(kOrigin);
            std3d.drawMesh(3, 1, 3, 3, vertices, normals, corners, indices);
            std3d.drawEdgeList(3, 1, 0, 0, 1, vertices, normals, lines, false, 1.0f);
            std3d.flushLines();
            std3d.flushTriangles();
            EXPECT_EQ(0, std3d.trianglesDrawn());
            EXPECT_EQ(0, std3d.linesDrawn());
        }
        finish();
        EXPECT_EQ(kBlack, pixel(64, 64));
        EXPECT_EQ(blocksBefore, host.liveBlockCount());
    }
}

// Each stopwatch measures its own kind of work: meshes their preparation
// and drawing, single edges the line timer, textured triangles no timer at
// all and no triangle count.
TEST_F(Std3dTest, TimersMeasureTheirOwnWorkOnly)
{
    std::int64_t now = 0;
    host.setClock([&now] { return now += 1000000; });  // 1 ms a reading
    const float vertices[][3] = {{-2, -2, 0}, {2, -2, 0}, {0, 2, 0}};
    const float normals[][3] = {{0, 0, 1}};
    const std::uint16_t corners[][2] = {{0, 0}, {1, 0}, {2, 0}};
    const std::uint16_t indices[] = {0, 1, 2};
    beginRegion();
    {
        Std3d std3d(nullptr, orthographicView());
        opaquePass(std3d);
        std3d.setMaterial(material({255, 255, 255, 255}));
        std3d.setOrigin(kOrigin);
        texturedtriangle3D_t textured;
        std3d.drawTexturedTriangles(1, &textured);
        EXPECT_EQ(0.0, std3d.timerSeconds(Std3d::TIMER_TRIANGLE));
        EXPECT_EQ(0, std3d.trianglesDrawn());
        std3d.drawMesh(3, 1, 3, 3, vertices, normals, corners, indices);
        EXPECT_GT(std3d.timerSeconds(Std3d::TIMER_MESH), 0.0);
        EXPECT_EQ(0.0, std3d.timerSeconds(Std3d::TIMER_TRIANGLE));
        std3d.flushTriangles();
        EXPECT_GT(std3d.timerSeconds(Std3d::TIMER_TRIANGLE), 0.0);
        EXPECT_EQ(1, std3d.trianglesDrawn());
        EXPECT_EQ(0.0, std3d.timerSeconds(Std3d::TIMER_LINE));
        std3d.drawEdge(vertices[0], vertices[1], normals[0], normals[0], true, 1.0f);
        EXPECT_GT(std3d.timerSeconds(Std3d::TIMER_LINE), 0.0);
        EXPECT_EQ(0.0, std3d.timerSeconds(Std3d::TIMER_EDGE_LIST));
        float scale = 0.0f;
        float threshold = 0.0f;
        const double before = std3d.timerSeconds(Std3d::TIMER_SETUP);
        std3d.measureDetail(vertices[0], vertices[1], 1.0f, &scale, &threshold);
        EXPECT_GT(std3d.timerSeconds(Std3d::TIMER_SETUP), before);
    }
    host.setClock({});
}
