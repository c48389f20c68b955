#pragma once

#include "CRyDebugNode.h"
#include "CRyVector4d.h"
#include "IRyTableStore.h"
#include "standard/index/CRyOctreeStatic.h"
#include "standard/index/CRyOctreeStaticCursor.h"
#include "tests/support/HostTest.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

// Forwards to the host's table store and keeps what the tree made of it, so
// that tests can look at the item map and see that it is given back.
class RecordingTableStore : public IRyTableStore {
public:
    struct Created {
        RyTableHandle handle;
        std::vector<int> descriptor;
        std::vector<int> columns;
    };

    explicit RecordingTableStore(IRyTableStore* host) : m_host(host) {}

    RyTableHandle createTable(const int* descriptor, const int* columns, const char* file, int line) override;
    int destroyTable(RyTableHandle table) override;
    RyTableHandle createIndex(RyTableHandle table, const int* descriptor, const int* keys, const char* file, int line) override;
    int destroyIndex(RyTableHandle index) override;
    int insert(RyTableHandle table, const void* record) override { return m_host->insert(table, record); }
    int find(RyTableHandle index, void* record) override { return m_host->find(index, record); }
    int update(RyTableHandle index, const void* record) override { return m_host->update(index, record); }
    int remove(RyTableHandle index, const void* record) override { return m_host->remove(index, record); }
    RyTableHandle openCursor(RyTableHandle table, const char* file, int line) override
    {
        return m_host->openCursor(table, file, line);
    }
    RyTableHandle openRangeCursor(RyTableHandle index, const void* low, const void* high, const char* file, int line) override
    {
        return m_host->openRangeCursor(index, low, high, file, line);
    }
    int next(RyTableHandle cursor, void* record) override { return m_host->next(cursor, record); }
    int updateCurrent(RyTableHandle cursor, const void* record) override { return m_host->updateCurrent(cursor, record); }
    int removeCurrent(RyTableHandle cursor) override { return m_host->removeCurrent(cursor); }
    int closeCursor(RyTableHandle cursor) override { return m_host->closeCursor(cursor); }

    // The item -> container rows of a live item map, read with a full scan.
    std::map<RyOctreeItem, const void*> rows(RyTableHandle table);

    std::vector<Created> tables;
    std::vector<Created> indexes;
    std::set<RyTableHandle> liveTables;
    std::set<RyTableHandle> liveIndexes;

private:
    IRyTableStore* m_host;
};

struct Box {
    double minimum[3];
    double maximum[3];
};

// Kind of boxes in a random scene.
struct SceneOptions {
    int count = 500;
    double spread = 100.0;       // centres within [-spread, spread] on every axis
    double largestSize = 20.0;   // sizes log-uniform up to this
    double pointShare = 0.1;     // share of zero-size boxes
    double hugeShare = 0.01;     // share of boxes many times the spread
};

std::vector<Box> randomScene(unsigned seed, const SceneOptions& options);

// The six planes of a frustum from eye looking along +z with the given
// half angle (radians) and near and far distances, kept side inside.
std::vector<CRyVector4d> frustumPlanes(const double eye[3], double halfAngle, double nearDistance, double farDistance);

// The value of the box corner farthest along the plane's normal: negative
// exactly when the box lies wholly outside.
double largestPlaneValue(const Box& box, const CRyVector4d& plane);
double smallestPlaneValue(const Box& box, const CRyVector4d& plane);

// Items (indices into boxes) that a walk with these planes must yield: every
// box not wholly outside one of the first twelve planes.
std::multiset<std::size_t> bruteForce(const std::vector<Box>& boxes, const std::vector<CRyVector4d>& planes);

// Runs the tree on the reference host: the standard extension's runtime
// points at the host, with the table store seen through a recorder.
class OctreeTest : public HostTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Items are addresses of the boxes, as layers store dataset pointers.
    static RyOctreeItem itemOf(const std::vector<Box>& boxes, std::size_t index)
    {
        return reinterpret_cast<RyOctreeItem>(&boxes[index]);
    }
    static std::size_t indexOf(const std::vector<Box>& boxes, RyOctreeItem item)
    {
        return static_cast<std::size_t>(reinterpret_cast<const Box*>(item) - boxes.data());
    }

    // Inserts every box; all must be stored.
    void insertAll(CRyOctreeStatic& tree, const std::vector<Box>& boxes);

    // The indices a fresh walk yields with these planes and keep count.
    std::multiset<std::size_t> walk(CRyOctreeStatic& tree, const std::vector<Box>& boxes,
                                    const std::vector<CRyVector4d>& planes, int keepCount = 0);

    // How many entries a walk without planes yields.
    static int countWalk(CRyOctreeStatic& tree);

    const CRyDebugAttributeFloatReadOnly* rootNodeSize() const;

    std::unique_ptr<RecordingTableStore> store;
    std::unique_ptr<CRyDebugNode> owner;
};
