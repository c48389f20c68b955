// The nearest-depth search of the depth ranges over a structural-objects
// layer of 10^4 and 10^5 members on a grid, with the same few members near
// the eye, through the private picking device; beside a scan that clips
// every triangle of every member to the same planes. The search's slab ends
// at the far side of the nearest member, so its time should stay with the
// few members near the eye whatever the layer's size.
#include "BRyLayer.h"
#include "bench/opengl/BenchRatio.h"
#include "bench/support/BoxArrays.h"
#include "bench/support/KorvelBoxLayer.h"
#include "bench/support/PickSession.h"
#include "core/CRyWorld.h"
#include "opengl/CRyLibExtOpenGL.h"
#include "opengl/ZBufferRanges.h"
#include "standard/scene/CRyRenderingPolicyLayerContainer.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

using Vec = std::array<double, 3>;

const double kSite = 4.0e6;
const int kNearMembers = 5;
const double kHalfAngle = 0.5;

double value(const CRyVector4d& p, const Vec& x) { return p.a * x[0] + p.b * x[1] + p.c * x[2] + p.d; }

// The part of a convex polygon (at most 3 + planes corners) on the kept side.
int clipPolygon(const Vec* in, int count, const CRyVector4d& plane, Vec* out)
{
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const Vec& p = in[i];
        const Vec& q = in[(i + 1) % count];
        const double sp = value(plane, p);
        const double sq = value(plane, q);
        if (sp >= 0) {
            out[kept++] = p;
        }
        if ((sp >= 0) != (sq >= 0)) {
            const double t = sp / (sp - sq);
            out[kept++] = {p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t, p[2] + (q[2] - p[2]) * t};
        }
    }
    return kept;
}

class DepthSearchScene {
public:
    explicit DepthSearchScene(int count) : m_layer(m_session.world(), m_session.host().services())
    {
        const int side = qvetbench::gridSide(count);
        m_farthest = static_cast<std::size_t>(side - 1);
        for (int i = 0; i < count; ++i) {
            m_lows.push_back({kSite + (i % side) * qvetbench::kGridSpacing,
                              kSite + (i / side % side) * qvetbench::kGridSpacing,
                              (i / (side * side)) * qvetbench::kGridSpacing});
        }
        // The eye in front of the grid's middle, looking along +x; a few
        // members right before it.
        const double middle = (side / 2) * qvetbench::kGridSpacing + 0.5;
        m_eye = {kSite - 20.0, kSite + middle, middle};
        for (int i = 0; i < kNearMembers; ++i) {
            m_lows.push_back({m_eye[0] + 2.0 + i, m_eye[1] - 0.5 + 0.3 * i, m_eye[2] - 0.5 - 0.2 * i});
        }
        for (const Vec& low : m_lows) {
            m_layer.addUnitBox(low.data());
        }

        const Vec f{1, 0, 0};
        const Vec sides[4] = {{0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const Vec& s : sides) {
            const Vec n{f[0] * std::sin(kHalfAngle) + s[0] * std::cos(kHalfAngle),
                        f[1] * std::sin(kHalfAngle) + s[1] * std::cos(kHalfAngle),
                        f[2] * std::sin(kHalfAngle) + s[2] * std::cos(kHalfAngle)};
            m_sides.emplace_back(n[0], n[1], n[2], -(n[0] * m_eye[0] + n[1] * m_eye[1] + n[2] * m_eye[2]));
        }
        m_list = std::make_unique<CRyRenderingPolicyLayerContainer>(m_session.host().services(), 0);
        m_list->addLayer(m_layer.layerId(), m_layer.indexId(), m_layer.rendererId(), m_layer.presentationId(), 0);
        m_ranges = std::make_unique<ZBufferRanges>(openGLRuntime(), m_session.world().id());
    }

    // The boxes' depths as a frame's collection leaves them: the members
    // near the eye and the farthest member of the grid.
    void queueBoxes()
    {
        m_ranges->reset();
        const double size[3] = {1, 1, 1};
        for (std::size_t i = m_lows.size() - kNearMembers; i < m_lows.size(); ++i) {
            m_ranges->add(1, BRyLayer::TYPE_STRUCTURAL_OBJECTS, m_eye.data(), kDirection, m_lows[i].data(), size,
                          false);
        }
        m_ranges->add(1, BRyLayer::TYPE_STRUCTURAL_OBJECTS, m_eye.data(), kDirection, m_lows[m_farthest].data(), size,
                      false);
    }

    bool needsSearch()
    {
        queueBoxes();
        return m_ranges->farDepth() / std::max(m_ranges->nearDepth(), 0.001) > 100.0;
    }

    double search()
    {
        queueBoxes();
        double nearDepth = 0;
        double farDepth = 0;
        double fogNear = 0;
        double fogFar = 0;
        m_ranges->compute(m_eye.data(), kDirection, kUp, 1, 60.0, 1.0, 1.0e4, 0.0, 0.0005,
                          static_cast<int>(m_sides.size()), m_sides.data(), m_list.get(), &nearDepth, &farDepth,
                          &fogNear, &fogFar);
        return nearDepth;
    }

    // Every triangle of every member clipped to the side planes and the same
    // slab; the nearest corner left.
    double scan()
    {
        queueBoxes();
        const double n = std::max(m_ranges->nearDepth(), 0.001);
        const double f = m_ranges->smallestFarDepth();
        std::vector<CRyVector4d> planes = m_sides;
        planes.emplace_back(1, 0, 0, -m_eye[0] - n);
        planes.emplace_back(-1, 0, 0, m_eye[0] + f);
        const qvetbench::BoxArrays box;
        double best = 0;
        bool found = false;
        for (const Vec& low : m_lows) {
            Vec corners[8];
            for (int v = 0; v < 8; ++v) {
                for (int k = 0; k < 3; ++k) {
                    corners[v][k] = low[k] + (((v >> k) & 1) != 0 ? 1.0 : 0.0);
                }
            }
            for (const auto& triangle : box.triangles) {
                Vec polygon[2][12];
                int count = 3;
                for (int k = 0; k < 3; ++k) {
                    polygon[0][k] = corners[box.corners[triangle[k]][1]];
                }
                int current = 0;
                for (const CRyVector4d& plane : planes) {
                    count = clipPolygon(polygon[current], count, plane, polygon[1 - current]);
                    current = 1 - current;
                    if (count == 0) {
                        break;
                    }
                }
                for (int k = 0; k < count; ++k) {
                    const double depth = polygon[current][k][0] - m_eye[0];
                    if (!found || depth < best) {
                        best = depth;
                        found = true;
                    }
                }
            }
        }
        return found ? best * 0.9998999834060669 : 0.0010000000474974513;
    }

private:
    static constexpr float kDirection[3] = {1.0f, 0.0f, 0.0f};
    static constexpr float kUp[3] = {0.0f, 0.0f, 1.0f};

    qvetbench::PickSession m_session;
    qvetbench::KorvelBoxLayer m_layer;
    std::vector<Vec> m_lows;
    // The member of the grid farthest along the view.
    std::size_t m_farthest = 0;
    Vec m_eye{};
    std::vector<CRyVector4d> m_sides;
    std::unique_ptr<CRyRenderingPolicyLayerContainer> m_list;
    std::unique_ptr<ZBufferRanges> m_ranges;
};

constexpr float DepthSearchScene::kDirection[3];
constexpr float DepthSearchScene::kUp[3];

void BM_NearestDepthSearch(benchmark::State& state)
{
    // The search's median per layer size, for the ratio to the smallest.
    static std::map<long, double> searchSeconds;
    DepthSearchScene scene(static_cast<int>(state.range(0)));
    qvetbench::IterationTimes times;
    double found = 0;
    if (!scene.needsSearch()) {
        state.SkipWithError("far over near does not ask for the search");
        return;
    }
    for (auto _ : state) {
        times.time([&] { found = scene.search(); });
    }
    double scanned = 0;
    const double baseline = qvetbench::medianSeconds(3, [&] { scanned = scene.scan(); });
    if (std::fabs(found - scanned) > 1e-3) {
        state.SkipWithError("the search and the scan found different depths");
        return;
    }
    const double seconds = times.median();
    searchSeconds[state.range(0)] = seconds;
    qvetbench::reportRatio(state, seconds, baseline);
    state.counters["near"] = found;
    state.counters["vs 10^4 members"] = seconds / searchSeconds.begin()->second;
}

} // namespace

BENCHMARK(BM_NearestDepthSearch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
