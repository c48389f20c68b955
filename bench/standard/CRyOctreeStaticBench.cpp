// Inserting 10^4 to 10^6 boxes into the static octree, and frustum queries
// that keep about 1%, 10% and 50% of them, each beside a scan that tests
// every box against the same planes and beside two loops that only visit
// the boxes the query keeps: from the caller's own array (the least any
// query could cost) and where the tree's blocks hold them (the least a query
// over this tree's storage could cost). The same queries also go through an
// octree index and its context, item by item through the context's
// interface, as the drawing side takes them.
//
// The query reports how many entries the walk reads and tests per kept box;
// the node rules alone fix these numbers, whatever the walk's code does.
//
// Every loop consumes a kept item the same way, as a drawing caller would:
// it reads the whole box and the item value once (Consumer).

#include "CRyDebugNode.h"
#include "core/CRyRuntime.h"
#include "host/ReferenceHost.h"
#include "IRyIndexContextInterfaceOctree.h"
#include "standard/CRyLibExtMolvane.h"
#include "standard/index/CRyIndexContextOctree.h"
#include "standard/index/CRyIndexOctree.h"
#include "standard/index/CRyOctreeStatic.h"
#include "standard/index/CRyOctreeStaticCursor.h"
#include "standard/index/CRyOctreeStaticNode.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

struct Box {
    double minimum[3];
    double maximum[3];
};

// One host for the whole run, with the standard extension's runtime on it.
qvethost::ReferenceHost& host()
{
    static qvethost::ReferenceHost* reference = [] {
        qvethost::ReferenceHost* made = new qvethost::ReferenceHost();
        made->setEcho(false);
        CRyRuntime::instance().fill(nullptr, made->services(), made->tables());
        getLibraryExtFactoryMolvane()->setRuntime(&CRyRuntime::instance());
        return made;
    }();
    return *reference;
}

CRyDebugNode& ownerNode()
{
    static CRyDebugNode* node = new CRyDebugNode(host().services(), "Index 1", __FILE__, __LINE__);
    return *node;
}

// Small boxes (0.05 to 2 units) spread over a cube of 1000 units.
std::vector<Box> makeScene(std::size_t count)
{
    std::mt19937 random(static_cast<unsigned>(count));
    std::uniform_real_distribution<double> position(0.0, 1000.0);
    std::uniform_real_distribution<double> exponent(std::log(0.05), std::log(2.0));
    std::vector<Box> boxes(count);
    for (Box& box : boxes) {
        for (int axis = 0; axis < 3; ++axis) {
            const double size = std::exp(exponent(random));
            box.minimum[axis] = position(random);
            box.maximum[axis] = box.minimum[axis] + size;
        }
    }
    return boxes;
}

const std::vector<Box>& scene(std::size_t count)
{
    static std::map<std::size_t, std::vector<Box>> scenes;
    auto found = scenes.find(count);
    if (found == scenes.end()) {
        found = scenes.emplace(count, makeScene(count)).first;
    }
    return found->second;
}

CRyOctreeStatic& tree(std::size_t count)
{
    static std::map<std::size_t, std::unique_ptr<CRyOctreeStatic>> trees;
    auto found = trees.find(count);
    if (found == trees.end()) {
        std::unique_ptr<CRyOctreeStatic> built(new CRyOctreeStatic(&ownerNode()));
        const std::vector<Box>& boxes = scene(count);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            built->insert(boxes[i].minimum, boxes[i].maximum, reinterpret_cast<RyOctreeItem>(&boxes[i]));
        }
        found = trees.emplace(count, std::move(built)).first;
    }
    return *found->second;
}

CRyIndexOctree& index(std::size_t count)
{
    static std::map<std::size_t, std::unique_ptr<CRyIndexOctree>> indexes;
    auto found = indexes.find(count);
    if (found == indexes.end()) {
        host();
        std::unique_ptr<CRyIndexOctree> built(new CRyIndexOctree(1, 1));
        const std::vector<Box>& boxes = scene(count);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            built->insert(boxes[i].minimum, boxes[i].maximum, reinterpret_cast<std::intptr_t>(&boxes[i]));
        }
        found = indexes.emplace(count, std::move(built)).first;
    }
    return *found->second;
}

// What every loop does with a kept item: reads its box (minimum corner and
// size) and its value once, into sums the compiler cannot drop.
struct Consumer {
    double coordinates = 0.0;
    std::intptr_t items = 0;
    std::size_t kept = 0;

    void take(const double minimum[3], const double size[3], std::intptr_t item)
    {
        coordinates += minimum[0] + minimum[1] + minimum[2] + size[0] + size[1] + size[2];
        items ^= item;
        ++kept;
    }
    void finish()
    {
        benchmark::DoNotOptimize(coordinates);
        benchmark::DoNotOptimize(items);
    }
};

void takeBox(Consumer& consumer, const Box& box)
{
    const double size[3] = { box.maximum[0] - box.minimum[0], box.maximum[1] - box.minimum[1],
                             box.maximum[2] - box.minimum[2] };
    consumer.take(box.minimum, size, reinterpret_cast<std::intptr_t>(&box));
}

bool notOutside(const Box& box, const std::vector<CRyVector4d>& planes)
{
    for (const CRyVector4d& p : planes) {
        const double value = p.a * (p.a >= 0 ? box.maximum[0] : box.minimum[0])
                             + p.b * (p.b >= 0 ? box.maximum[1] : box.minimum[1])
                             + p.c * (p.c >= 0 ? box.maximum[2] : box.minimum[2]) + p.d;
        if (value < 0) {
            return false;
        }
    }
    return true;
}

// A frustum from below the scene's centre looking up through it along +z.
std::vector<CRyVector4d> frustum(double halfAngle)
{
    const double eye[3] = { 500.0, 500.0, -300.0 };
    const double c = std::cos(halfAngle);
    const double s = std::sin(halfAngle);
    const double normals[4][3] = { { c, 0, s }, { -c, 0, s }, { 0, c, s }, { 0, -c, s } };
    std::vector<CRyVector4d> planes;
    planes.emplace_back(0, 0, 1, -(eye[2] + 1.0));
    planes.emplace_back(0, 0, -1, eye[2] + 1400.0);
    for (const auto& n : normals) {
        planes.emplace_back(n[0], n[1], n[2], -(n[0] * eye[0] + n[1] * eye[1] + n[2] * eye[2]));
    }
    return planes;
}

// The frustum whose half angle keeps the share (percent) of the scene, and
// the boxes it keeps.
struct Query {
    std::vector<CRyVector4d> planes;
    std::vector<const Box*> kept;
};

const Query& query(std::size_t count, int percent)
{
    static std::map<std::pair<std::size_t, int>, Query> queries;
    const auto key = std::make_pair(count, percent);
    auto found = queries.find(key);
    if (found != queries.end()) {
        return found->second;
    }
    const std::vector<Box>& boxes = scene(count);
    double low = 0.0;
    double high = 1.5;
    Query made;
    for (int step = 0; step < 40; ++step) {
        const double angle = (low + high) / 2;
        made.planes = frustum(angle);
        std::size_t inside = 0;
        for (const Box& box : boxes) {
            inside += notOutside(box, made.planes) ? 1 : 0;
        }
        const double share = 100.0 * static_cast<double>(inside) / static_cast<double>(boxes.size());
        if (std::fabs(share - percent) < 0.05 * percent) {
            break;
        }
        (share < percent ? low : high) = angle;
    }
    for (const Box& box : boxes) {
        if (notOutside(box, made.planes)) {
            made.kept.push_back(&box);
        }
    }
    return queries.emplace(key, std::move(made)).first->second;
}

void reportKept(benchmark::State& state, std::size_t kept, std::size_t total)
{
    state.counters["kept"] = static_cast<double>(kept);
    state.counters["kept%"] = 100.0 * static_cast<double>(kept) / static_cast<double>(total);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kept));
}

// The entries a walk reads: those of every node it enters, found with the
// walk's own rules (a child is entered unless its cube lies outside a plane
// still active at its parent; a plane leaves a node whose cube lies wholly
// on its kept side). A query cannot cost less than reading them, so
// read / kept says how far above the kept items any implementation of this
// tree must stay.
struct WalkReads {
    std::size_t read = 0;
    std::size_t tested = 0;
};

void countReads(const CRyOctreeStaticNode& node, const double centre[3], double half,
                const std::vector<CRyVector4d>& planes, const std::vector<int>& active, WalkReads& reads)
{
    const std::size_t entries = static_cast<std::size_t>(node.container.entryCount());
    reads.read += entries;
    reads.tested += active.empty() ? 0 : entries;
    for (int octant = 0; octant < CRyOctreeStaticNode::OCTANTS; ++octant) {
        const CRyOctreeStaticNode* child = node.children[octant];
        if (child == nullptr) {
            continue;
        }
        const double childHalf = half / 2;
        double childCentre[3];
        for (int axis = 0; axis < 3; ++axis) {
            childCentre[axis] = centre[axis] + ((octant & (1 << axis)) != 0 ? childHalf : -childHalf);
        }
        std::vector<int> below;
        bool outside = false;
        for (int j : active) {
            const CRyVector4d& p = planes[static_cast<std::size_t>(j)];
            const double e = p.a * childCentre[0] + p.b * childCentre[1] + p.c * childCentre[2] + p.d;
            const double r = childHalf * (std::fabs(p.a) + std::fabs(p.b) + std::fabs(p.c));
            if (e + r < 0) {
                outside = true;
                break;
            }
            if (e - r < 0) {
                below.push_back(j);
            }
        }
        if (!outside) {
            countReads(*child, childCentre, childHalf, planes, below, reads);
        }
    }
}

// The root is entered unconditionally here: the bench's frusta always reach
// into the scene.
WalkReads walkReads(const CRyOctreeStatic& built, const std::vector<CRyVector4d>& planes)
{
    WalkReads reads;
    const double half = built.size() / 2;
    const double centre[3] = { built.origin()[0] + half, built.origin()[1] + half, built.origin()[2] + half };
    std::vector<int> active;
    for (std::size_t j = 0; j < planes.size(); ++j) {
        const CRyVector4d& p = planes[j];
        const double e = p.a * centre[0] + p.b * centre[1] + p.c * centre[2] + p.d;
        if (e - half * (std::fabs(p.a) + std::fabs(p.b) + std::fabs(p.c)) < 0) {
            active.push_back(static_cast<int>(j));
        }
    }
    countReads(*built.root(), centre, half, planes, active, reads);
    return reads;
}

void BM_OctreeInsert(benchmark::State& state)
{
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    const std::vector<Box>& boxes = scene(count);
    for (auto _ : state) {
        std::unique_ptr<CRyOctreeStatic> built(new CRyOctreeStatic(&ownerNode()));
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            built->insert(boxes[i].minimum, boxes[i].maximum, reinterpret_cast<RyOctreeItem>(&boxes[i]));
        }
        state.PauseTiming();
        built.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

void BM_OctreeQuery(benchmark::State& state)
{
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    const Query& q = query(count, static_cast<int>(state.range(1)));
    CRyOctreeStatic& built = tree(count);
    std::size_t kept = 0;
    for (auto _ : state) {
        CRyOctreeStaticCursor cursor(&built);
        cursor.setPlanes(static_cast<unsigned>(q.planes.size()), 0, q.planes.data());
        const CRyOctreeStaticContainer::Entry* entry = nullptr;
        Consumer consumer;
        while (cursor.next(&entry) == 0) {
            consumer.take(entry->minimum, entry->size, entry->item);
        }
        consumer.finish();
        kept = consumer.kept;
    }
    if (kept != q.kept.size()) {
        state.SkipWithError("the octree kept other boxes than the scan");
    }
    reportKept(state, kept, count);
    const WalkReads reads = walkReads(built, q.planes);
    state.counters["read/kept"] = static_cast<double>(reads.read) / static_cast<double>(kept);
    state.counters["tested/kept"] = static_cast<double>(reads.tested) / static_cast<double>(kept);
}

// One context per query, as every frame makes one per layer.
void BM_IndexContextQuery(benchmark::State& state)
{
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    const Query& q = query(count, static_cast<int>(state.range(1)));
    CRyIndexOctree& built = index(count);
    std::size_t kept = 0;
    for (auto _ : state) {
        CRyIndexContextOctree context(&built, 2, 1, 1);
        IRyIndexContextInterfaceOctree* walk =
            IRyIndexContextInterfaceOctree::cast(host().services(), context.getInterface(1));
        walk->setQuery(static_cast<unsigned>(q.planes.size()), 0, q.planes.data());
        std::intptr_t item = 0;
        double minimum[3];
        double size[3];
        Consumer consumer;
        while (walk->next(&item, minimum, size) == 0) {
            consumer.take(minimum, size, item);
        }
        consumer.finish();
        kept = consumer.kept;
    }
    if (kept != q.kept.size()) {
        state.SkipWithError("the index kept other boxes than the scan");
    }
    reportKept(state, kept, count);
}

// What a query costs before it yields anything: a plane that leaves the
// whole tree outside, so that only the walk's set-up and tear-down remain
// (range 0: the tree's cursor; 1: an index context, made and deleted).
void BM_QueryFixedCost(benchmark::State& state)
{
    const CRyVector4d nothing(1, 0, 0, -1e9);
    const bool throughContext = state.range(0) != 0;
    CRyOctreeStatic& built = tree(10000);
    CRyIndexOctree& indexed = index(10000);
    std::size_t kept = 0;
    for (auto _ : state) {
        if (throughContext) {
            CRyIndexContextOctree context(&indexed, 2, 1, 1);
            IRyIndexContextInterfaceOctree* walk =
                IRyIndexContextInterfaceOctree::cast(host().services(), context.getInterface(1));
            walk->setQuery(1, 0, &nothing);
            std::intptr_t item = 0;
            double minimum[3];
            double size[3];
            while (walk->next(&item, minimum, size) == 0) {
                ++kept;
            }
        } else {
            CRyOctreeStaticCursor cursor(&built);
            cursor.setPlanes(1, 0, &nothing);
            const CRyOctreeStaticContainer::Entry* entry = nullptr;
            while (cursor.next(&entry) == 0) {
                ++kept;
            }
        }
    }
    if (kept != 0) {
        state.SkipWithError("a plane beyond the scene kept boxes");
    }
}

void BM_BruteForceScan(benchmark::State& state)
{
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    const Query& q = query(count, static_cast<int>(state.range(1)));
    const std::vector<Box>& boxes = scene(count);
    std::size_t kept = 0;
    for (auto _ : state) {
        Consumer consumer;
        for (const Box& box : boxes) {
            if (notOutside(box, q.planes)) {
                takeBox(consumer, box);
            }
        }
        consumer.finish();
        kept = consumer.kept;
    }
    reportKept(state, kept, count);
}

void BM_VisitKeptOnly(benchmark::State& state)
{
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    const Query& q = query(count, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        Consumer consumer;
        for (const Box* box : q.kept) {
            takeBox(consumer, *box);
        }
        consumer.finish();
    }
    reportKept(state, q.kept.size(), count);
}

// The kept entries where the tree keeps them, in the order a walk meets
// them: the least a query over the tree's own storage could cost.
void BM_VisitKeptInPlace(benchmark::State& state)
{
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    const Query& q = query(count, static_cast<int>(state.range(1)));
    std::vector<const CRyOctreeStaticContainer::Entry*> entries;
    {
        CRyOctreeStaticCursor cursor(&tree(count));
        cursor.setPlanes(static_cast<unsigned>(q.planes.size()), 0, q.planes.data());
        const CRyOctreeStaticContainer::Entry* entry = nullptr;
        while (cursor.next(&entry) == 0) {
            entries.push_back(entry);
        }
    }
    for (auto _ : state) {
        Consumer consumer;
        for (const CRyOctreeStaticContainer::Entry* entry : entries) {
            consumer.take(entry->minimum, entry->size, entry->item);
        }
        consumer.finish();
    }
    reportKept(state, entries.size(), count);
}

void sizes(benchmark::internal::Benchmark* benchmark)
{
    for (long count : { 10000L, 100000L, 1000000L }) {
        for (long percent : { 1L, 10L, 50L }) {
            benchmark->Args({ count, percent });
        }
    }
}

} // namespace

BENCHMARK(BM_OctreeInsert)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OctreeQuery)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexContextQuery)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueryFixedCost)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VisitKeptOnly)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VisitKeptInPlace)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BruteForceScan)->Apply(sizes)->Unit(benchmark::kMicrosecond);
